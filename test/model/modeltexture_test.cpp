// Texture maps of models: which companion textures a base name loads and when, the flags taken
// from the name, the frames of animated textures, finding a texture by file name, and team colours
// with their fade.

#include "model_fixture.h"

#include "globalincs/alphacolors.h"
#include "io/timer.h"
#include "util/scoped_value.h"

#include <algorithm>

namespace {

using test::ModelTest;
namespace brm = test::brm;

class TextureMaps : public ModelTest {
  protected:
	// Loads the base name into texture map 0 of a model record of its own.
	const texture_map& load_map(const std::string& name)
	{
		m_model = std::make_unique<polymodel>();
		strcpy(m_model->filename, "owner.brm");
		model_load_texture_map(m_model.get(), 0, name.c_str());
		return m_model->maps[0];
	}

	// The names the readers were asked for, without the reader.
	std::vector<std::string> asked() const
	{
		std::vector<std::string> names;
		for (const std::string& call : readers.calls) {
			names.push_back(call.substr(call.find(':') + 1));
		}
		return names;
	}
	bool asked_for(const std::string& file) const
	{
		const auto names = asked();
		return std::find(names.begin(), names.end(), file) != names.end();
	}

	std::unique_ptr<polymodel> m_model;
};

TEST_F(TextureMaps, NamesAreLowerCasedAndGiveTheTransparencyAndAmbientFlags)
{
	for (const char* name : {"hull01-trans", "hull-transport", "shockwave", "nameplate", "deck-amb"}) {
		write_texture(name);
	}
	start();
	const struct {
		const char* name;
		bool transparent;
		bool ambient;
	} cases[] = {{"Hull01-Trans", true, false}, {"hull-transport", false, false}, {"ShockWave", true, false},
		{"nameplate", true, false}, {"deck-AMB", false, true}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const texture_map& map = load_map(c.name);
		EXPECT_EQ(map.is_transparent, c.transparent);
		EXPECT_EQ(map.is_ambient, c.ambient);
		EXPECT_GE(map.textures[TM_DIFFUSE].GetTexture(), 0) << "found under its lower-case name";
	}
}

TEST_F(TextureMaps, CompanionsLoadWhenTheirSettingIsOnOrInTheEditor)
{
	for (const char* name : {"plate", "plate-glow", "plate-shine", "plate-reflect", "plate-normal", "plate-height",
			 "plate-ao", "plate-misc"}) {
		write_texture(name);
	}
	start();
	const texture_map& all = load_map("plate");
	for (int type = 0; type < TM_NUM_TYPES; ++type) {
		EXPECT_GE(all.textures[type].GetTexture(), 0) << type;
	}

	test::ScopedValue<bool> glow(Cmdline_glow, false);
	test::ScopedValue<bool> spec(Cmdline_spec, false);
	const texture_map& game = load_map("plate");
	EXPECT_EQ(game.textures[TM_GLOW].GetTexture(), -1);
	EXPECT_EQ(game.textures[TM_SPECULAR].GetTexture(), -1);
	EXPECT_EQ(game.textures[TM_SPEC_GLOSS].GetTexture(), -1);
	EXPECT_GE(game.textures[TM_NORMAL].GetTexture(), 0);

	test::ScopedValue<bool> editor(Mivrel_running, true);
	const texture_map& editor_map = load_map("plate");
	EXPECT_GE(editor_map.textures[TM_GLOW].GetTexture(), 0) << "the editor loads every kind";
}

TEST_F(TextureMaps, GeometryThatIsNeverDrawnStillLooksForItsMiscAndOcclusionMaps)
{
	start();
	readers.calls.clear();
	const texture_map& map = load_map("enginethruster");
	EXPECT_EQ(map.textures[TM_DIFFUSE].GetTexture(), -1);
	EXPECT_TRUE(presenter->boxes.empty()) << "no warning for a texture that is never drawn";
	EXPECT_TRUE(model_logged("For \"owner.brm\" I couldn't find enginethruster-ao.ani"));
	EXPECT_TRUE(model_logged("For \"owner.brm\" I couldn't find enginethruster-misc.ani"));
	EXPECT_FALSE(model_logged("enginethruster-glow"));
	EXPECT_FALSE(model_logged("I couldn't find enginethruster.ani"));
}

TEST_F(TextureMaps, NamesWithoutRoomForAnExtensionAreSkipped)
{
	const std::string twenty = "abcdefghijklmnopqrst";
	write_texture(twenty);
	write_texture(twenty + "u");
	start();
	load_map(twenty);
	EXPECT_TRUE(model_logged("Generated texture name " + twenty + "-reflect is too long. Skipping...\n"));
	EXPECT_FALSE(model_logged(twenty + "-normal is too long"));
	load_map(twenty + "u");
	EXPECT_TRUE(model_logged(twenty + "u-normal is too long"));
	EXPECT_TRUE(model_logged(twenty + "u-height is too long"));
	EXPECT_FALSE(model_logged(twenty + "u-ao is too long"));

	texture_info info;
	EXPECT_EQ(info.LoadTexture("abcdefghijklmnopqrstuvwxyz1", "m"), -1) << "27 characters are looked for";
	EXPECT_FALSE(model_logged("abcdefghijklmnopqrstuvwxyz1 is too long"));
	EXPECT_EQ(info.LoadTexture("abcdefghijklmnopqrstuvwxyz12", "m"), -1);
	EXPECT_TRUE(model_logged("Generated texture name abcdefghijklmnopqrstuvwxyz12 is too long. Skipping...\n"));
}

TEST_F(TextureMaps, AnimatedTexturesKnowTheirFramesAndTime)
{
	write_game("data/maps/flicker.ani", test::fake_ani(4, 4, 10, 20));
	write_texture("still");
	start();
	const texture_map& map = load_map("flicker");
	const texture_info& base = map.textures[TM_DIFFUSE];
	ASSERT_GE(base.GetTexture(), 0);
	EXPECT_EQ(base.GetNumFrames(), 10);
	EXPECT_FLOAT_EQ(base.GetTotalTime(), 0.5f);
	EXPECT_EQ(base.GetTexture(260), base.GetTexture() + 5);

	texture_info one_second(base.GetTexture());
	EXPECT_EQ(one_second.GetNumFrames(), 10);

	const texture_info& still = load_map("still").textures[TM_DIFFUSE];
	EXPECT_EQ(still.GetNumFrames(), 1);
	EXPECT_EQ(still.GetTexture(12345), still.GetTexture());
}

TEST_F(TextureMaps, SettingAndResettingTextures)
{
	write_texture("one");
	write_texture("two");
	start();
	texture_info info;
	const int one = bm_load("one", CF_TYPE_MAPS);
	const int two = bm_load("two", CF_TYPE_MAPS);
	info.LoadTexture("one", "m");
	EXPECT_EQ(info.GetOriginalTexture(), info.GetTexture());
	EXPECT_EQ(info.SetTexture(two), two);
	EXPECT_EQ(info.GetOriginalTexture(), one);
	EXPECT_EQ(info.ResetTexture(), one);
	EXPECT_EQ(info.SetTexture(-1), -1);
	EXPECT_EQ(info.GetNumFrames(), 0);
	EXPECT_FLOAT_EQ(info.GetTotalTime(), 1.0f);
	info.SetTexture(one);
	bm_release(two);
	bm_release(two);
	EXPECT_EQ(info.SetTexture(two), one) << "a stale handle changes nothing";

	texture_map map;
	map.textures[TM_GLOW].SetTexture(one);
	EXPECT_EQ(map.FindTexture("ONE.dds"), TM_GLOW) << "letter case and extension do not count";
	EXPECT_EQ(map.FindTexture("on"), -1);
	EXPECT_EQ(map.FindTexture(""), -1);
}

TEST_F(TextureMaps, AnimationFramesFollowTheElapsedTime)
{
	write_game("data/maps/ten.ani", test::fake_ani(4, 4, 10, 10));
	start();
	texture_info info;
	const int first = info.LoadTexture("ten", "m");
	ASSERT_GE(first, 0);
	ASSERT_FLOAT_EQ(info.GetTotalTime(), 1.0f);
	EXPECT_EQ(info.GetTexture(1050), first + 1);
	EXPECT_EQ(info.GetTexture(990), first + 9) << "frame 10 is clamped to the last";
	EXPECT_EQ(info.GetTexture(0), first);
}

TEST_F(TextureMaps, TeamColoursFadeFromTheTeamToTheSecondTeam)
{
	const auto saved = Team_Colors;
	team_color red = {};
	red.base_color = {1.0f, 0.0f, 0.0f};
	red.stripe_color = {0.5f, 0.0f, 0.0f};
	team_color blue = {};
	blue.base_color = {0.0f, 0.0f, 1.0f};
	blue.stripe_color = {0.0f, 0.0f, 0.5f};
	Team_Colors["Red"] = red;
	Team_Colors["Blue"] = blue;
	const int64_t saved_clock = Mission_clock;

	team_color out = {};
	EXPECT_TRUE(model_get_team_color(&out, "Red", "None", 0, 0));
	EXPECT_FLOAT_EQ(out.base_color.r, 1.0f);
	EXPECT_FALSE(model_get_team_color(&out, "Green", "none", 0, 0));
	EXPECT_FALSE(model_get_team_color(&out, "Red", "Green", 0, 1000));

	Mission_clock = 10 * 65536;
	const int64_t start = Mission_clock - 65536 / 2;
	EXPECT_TRUE(model_get_team_color(&out, "Red", "Blue", start, 1000));
	EXPECT_NEAR(out.base_color.r, 0.5f, 1e-3f);
	EXPECT_NEAR(out.base_color.b, 0.5f, 1e-3f);
	EXPECT_NEAR(out.stripe_color.b, 0.25f, 1e-3f);

	EXPECT_TRUE(model_get_team_color(&out, "Red", "Blue", Mission_clock + 65536, 1000));
	EXPECT_FLOAT_EQ(out.base_color.r, 1.0f) << "a fade that has not started yet shows the team's colour";
	EXPECT_TRUE(model_get_team_color(&out, "Red", "Blue", start, 0));
	EXPECT_FLOAT_EQ(out.base_color.r, 1.0f) << "no fade time: the start colours";
	EXPECT_TRUE(model_get_team_color(&out, "Nobody", "Blue", start, 100));
	EXPECT_FLOAT_EQ(out.base_color.b, 1.0f);

	Mission_clock = saved_clock;
	Team_Colors = saved;
}

TEST_F(TextureMaps, PagingOutReleasesOnlyUnusedModels)
{
	write_model("m.brm", small_model());
	start();
	const int id = model_load("m.brm");
	const int handle = model_get(id)->maps[0].textures[TM_DIFFUSE].GetTexture();
	ASSERT_GE(handle, 0);
	model_page_out_textures(id, true);
	EXPECT_EQ(model_get(id)->maps[0].textures[TM_DIFFUSE].GetTexture(), handle) << "the model is still in use";
	model_get(id)->used_this_mission = 0;
	model_page_out_textures(id, true);
	EXPECT_EQ(model_get(id)->maps[0].textures[TM_DIFFUSE].GetTexture(), -1);
	EXPECT_FALSE(bm_is_valid(handle));
	model_reset_textures(id);
	EXPECT_EQ(model_get(id)->maps[0].textures[TM_DIFFUSE].GetTexture(), -1) << "the original is gone with it";
}

} // namespace
