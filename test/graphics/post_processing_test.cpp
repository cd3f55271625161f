// The post-processing table: the built-in copy, the 32-effect limit, uniform names, light shafts
// and their weight sum, ship effects, tables that end early, the reset, and the three queries that
// say whether bloom, sun glare and light shafts are in effect.

#include "graphics/post_processing.h"

#include "cfile/cfile_fixture.h"
#include "graphics/2d.h"
#include "parse/parse_fixture.h"
#include "parse/sexp.h"
#include "starfield/supernova.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string effect(const std::string& name, const std::string& uniform, const std::string& rgb = "")
{
	return "$Name: " + name + "\n$Uniform: " + uniform + "\n$Define: FLAG_" + name +
		   "\n$AlwaysOn: true\n$Default: 40\n$Div: 100\n$Add: 0.5\n" + rgb;
}

std::vector<std::string> ship_effect_names()
{
	std::vector<std::string> names;
	for (const auto& entry : Ship_effects) {
		names.emplace_back(entry.name);
	}
	return names;
}

void expect_built_in_lightshafts(const lightshaft_parameters& p)
{
	EXPECT_TRUE(p.on);
	EXPECT_FLOAT_EQ(p.density, 0.5f);
	EXPECT_FLOAT_EQ(p.weight, 0.02f);
	EXPECT_FLOAT_EQ(p.falloff, 1.0f);
	EXPECT_FLOAT_EQ(p.intensity, 0.5f);
	// The table computes it: 50 single-precision additions of 0.02.
	EXPECT_NEAR(p.weight_sum, 1.0f, 1e-5f);
	EXPECT_EQ(p.samples, 50);
}

class PostProcessingTable : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		presenter->setDefaultAnswer(0);
		Ship_effects.clear();
	}
	void TearDown() override
	{
		Ship_effects.clear();
		Mp = nullptr;
		rewind_parse(nullptr);
		CFileTest::TearDown();
	}

	// Writes the game's own table and reads it.
	bool read(const std::string& contents)
	{
		write_game("data/tables/post_processing.tbl", contents);
		return read_without_file();
	}
	bool read_without_file()
	{
		EXPECT_EQ(init(), 0);
		presenter->boxes.clear();
		return post_processing_read_table(&settings);
	}
	std::vector<test::Report> reports() { return test::reports_of(presenter.get()); }

	post_processing_settings settings;
};

TEST_F(PostProcessingTable, BuiltInTableWhenTheGameDataHasNone)
{
	ASSERT_TRUE(read_without_file());

	struct Case {
		const char* name;
		int uniform;
		bool always_on;
	};
	const Case cases[] = {
		{"distort noise", PP_UNIFORM_NOISE_AMOUNT, false},
		{"saturation", PP_UNIFORM_SATURATION, true},
		{"brightness", PP_UNIFORM_BRIGHTNESS, true},
		{"contrast", PP_UNIFORM_CONTRAST, true},
		{"grain", PP_UNIFORM_FILM_GRAIN, false},
		{"stripes", PP_UNIFORM_TV_STRIPES, false},
		{"cutoff", PP_UNIFORM_CUTOFF, false},
		{"dithering", PP_UNIFORM_DITHER, false},
		{"tint", PP_UNIFORM_TINT, false},
	};
	ASSERT_EQ(settings.effects.size(), std::size(cases));
	for (size_t i = 0; i < std::size(cases); ++i) {
		SCOPED_TRACE(cases[i].name);
		const post_effect& e = settings.effects[i];
		EXPECT_EQ(e.name, cases[i].name);
		EXPECT_EQ(e.uniform_type, cases[i].uniform);
		EXPECT_EQ(e.always_on, cases[i].always_on);
		EXPECT_FALSE(e.define.empty());
		EXPECT_EQ(e.intensity, e.default_intensity);
	}
	EXPECT_FLOAT_EQ(settings.effects.back().rgb[1], 1.0f);
	EXPECT_EQ(ship_effect_names(),
		(std::vector<std::string>{"HC1 Ship select", "Phase in", "Phase out", "Cloak", "Decloak"}));
	expect_built_in_lightshafts(settings.lightshafts);
	expect_built_in_lightshafts(settings.lightshafts_default);
	EXPECT_TRUE(reports().empty()) << reports()[0];
}

TEST_F(PostProcessingTable, ATableWithOnlyItsEndHasNoEffectsAndTheBuiltInShipEffect)
{
	ASSERT_TRUE(read("#End\n"));
	EXPECT_TRUE(settings.effects.empty());
	EXPECT_EQ(ship_effect_names(), std::vector<std::string>{"HC1 Ship select"});
	expect_built_in_lightshafts(settings.lightshafts);
	expect_built_in_lightshafts(settings.lightshafts_default);

	// Each read appends the built-in entry again; look-ups take the first.
	ASSERT_TRUE(post_processing_read_table(&settings));
	EXPECT_EQ(ship_effect_names(), (std::vector<std::string>{"HC1 Ship select", "HC1 Ship select"}));
}

TEST_F(PostProcessingTable, EffectsPastThe32ndAreDroppedWithOneLogLine)
{
	std::string table = "#Effects\n";
	for (int i = 0; i < 35; ++i) {
		table += effect("e" + std::to_string(i), "saturation");
	}
	ASSERT_TRUE(read(table + "#End\n"));

	ASSERT_EQ(settings.effects.size(), 32u);
	EXPECT_EQ(settings.effects.back().name, "e31");
	const std::string line = "WARNING: post_processing.tbl can only have a max of 32 effects! Ignoring extra...\n";
	const std::string log = log_text();
	const size_t first = log.find(line);
	ASSERT_NE(first, std::string::npos) << log;
	EXPECT_EQ(log.find(line, first + 1), std::string::npos);
}

TEST_F(PostProcessingTable, UniformNamesIgnoreCaseAndUnknownOnesWarn)
{
	const struct {
		const char* name;
		int type;
	} cases[] = {
		{"Dither", PP_UNIFORM_DITHER},
		{"TINT", PP_UNIFORM_TINT},
		{"noise_amount", PP_UNIFORM_NOISE_AMOUNT},
		{"Custom_Effect_Vec3_A", PP_UNIFORM_CUSTOM_EFFECT_VEC3_A},
		{"custom_effect_float_b", PP_UNIFORM_CUSTOM_EFFECT_FLOAT_B},
		{"glow", PP_UNIFORM_UNKNOWN},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(post_processing_uniform_type(c.name), c.type) << c.name;
	}

	ASSERT_TRUE(read("#Effects\n" + effect("odd", "glow") + "#End\n"));
	ASSERT_EQ(settings.effects.size(), 1u);
	EXPECT_EQ(settings.effects[0].uniform_type, PP_UNIFORM_UNKNOWN);
	EXPECT_EQ(reports(),
		(std::vector<test::Report>{test::parse_warning(3, "Unknown uniform name 'glow'!", "post_processing.tbl")}));
}

TEST_F(PostProcessingTable, EffectValuesAndColours)
{
	ASSERT_TRUE(read("#Effects\n" + effect("plain", "brightness") + effect("red", "tint", "$RGB: 1.0 0.25 0\n") +
					 "#End\n"));
	ASSERT_EQ(settings.effects.size(), 2u);
	const post_effect& plain = settings.effects[0];
	EXPECT_EQ(plain.define, "FLAG_plain");
	EXPECT_TRUE(plain.always_on);
	EXPECT_FLOAT_EQ(plain.default_intensity, 40.0f);
	EXPECT_FLOAT_EQ(plain.intensity, 40.0f);
	EXPECT_FLOAT_EQ(plain.div, 100.0f);
	EXPECT_FLOAT_EQ(plain.add, 0.5f);
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(plain.rgb[i], 0.0f);
		EXPECT_EQ(plain.default_rgb[i], 0.0f);
	}
	const post_effect& red = settings.effects[1];
	EXPECT_EQ(std::vector<float>(red.rgb, red.rgb + 3), (std::vector<float>{1.0f, 0.25f, 0.0f}));
	EXPECT_EQ(std::vector<float>(red.default_rgb, red.default_rgb + 3), (std::vector<float>{1.0f, 0.25f, 0.0f}));
}

TEST_F(PostProcessingTable, LightShaftsAndTheirWeightSum)
{
	const struct {
		const char* on;
		float weight;
		float falloff;
		int samples;
		float weight_sum;
	} cases[] = {
		{"true", 0.02f, 0.5f, 3, 0.035f},
		{"true", 0.04f, 0.9f, 1, 0.04f},
		{"false", 0.02f, 1.0f, 0, 0.02f},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.samples);
		post_processing_reset(&settings);
		// The light shafts follow the ship effects, even when there are none.
		const std::string table = "#Ship Effects\n#Light Shafts\n$AlwaysOn: " + std::string(c.on) +
								  "\n$Density: 0.7\n$Falloff: " + std::to_string(c.falloff) +
								  "\n$Weight: " + std::to_string(c.weight) +
								  "\n$Intensity: 0.3\n$Sample Number: " + std::to_string(c.samples) + "\n#End\n";
		ASSERT_TRUE(read(table));
		const lightshaft_parameters& p = settings.lightshafts;
		EXPECT_EQ(p.on, std::string(c.on) == "true");
		EXPECT_FLOAT_EQ(p.density, 0.7f);
		EXPECT_FLOAT_EQ(p.intensity, 0.3f);
		EXPECT_EQ(p.samples, c.samples);
		EXPECT_NEAR(p.weight_sum, c.weight_sum, 1e-6f);
		EXPECT_EQ(settings.lightshafts_default.weight_sum, p.weight_sum);
		EXPECT_EQ(settings.lightshafts_default.on, p.on);
		cfile_close();
	}
}

TEST_F(PostProcessingTable, ShipEffectsFollowTheBuiltInOne)
{
	ASSERT_TRUE(read("#Ship Effects\n$Name: Shimmer\n$Shader Effect: 3\n$Disables Rendering: yes\n"
					 "$Invert timer: false\n#End\n"));
	ASSERT_EQ(Ship_effects.size(), 2u);
	EXPECT_STREQ(Ship_effects[0].name, "HC1 Ship select");
	EXPECT_EQ(Ship_effects[0].shader_effect, 0);
	EXPECT_FALSE(Ship_effects[0].disables_rendering);
	EXPECT_STREQ(Ship_effects[1].name, "Shimmer");
	EXPECT_EQ(Ship_effects[1].shader_effect, 3);
	EXPECT_TRUE(Ship_effects[1].disables_rendering);
	EXPECT_FALSE(Ship_effects[1].invert_timer);
}

TEST_F(PostProcessingTable, AMissingKeyFailsTheReadAndKeepsWhatCameBefore)
{
	const std::string table = "#Effects\n" + effect("first", "contrast") +
							  "$Name: second\n$Uniform: contrast\n$AlwaysOn: true\n#End\n";
	EXPECT_FALSE(read(table));

	ASSERT_EQ(settings.effects.size(), 1u);
	EXPECT_EQ(settings.effects[0].name, "first");
	EXPECT_NE(log_text().find("Unable to parse 'post_processing.tbl'!  Error message = Required string not found."),
		std::string::npos)
		<< log_text();
}

TEST_F(PostProcessingTable, ResetAndRestore)
{
	ASSERT_TRUE(read("#Effects\n" + effect("a", "tint") +
					 "#Ship Effects\n#Light Shafts\n$AlwaysOn: false\n$Density: 0.1\n$Falloff: 0.5\n$Weight: 0.1\n"
					 "$Intensity: 0.2\n$Sample Number: 2\n#End\n"));

	settings.lightshafts.density = 0.9f;
	post_processing_restore_lightshafts(&settings);
	EXPECT_FLOAT_EQ(post_processing_get_lightshafts(&settings)->density, 0.1f);
	EXPECT_FALSE(settings.lightshafts.on);

	post_processing_reset(&settings);
	EXPECT_TRUE(settings.effects.empty());
	expect_built_in_lightshafts(settings.lightshafts);
	expect_built_in_lightshafts(settings.lightshafts_default);
}

// The three queries under every combination that matters: renderer, supernova, the settings record
// and the mission's override.
TEST(PostProcessingQueries, CombineOptionsRendererAndGameState)
{
	test::ScopedScreen screen;
	post_processing_settings settings;
	test::ScopedValue<post_processing_settings*> record(Post_processing_settings, &settings);
	test::ScopedValue<int> supernova(Supernova_status, 0);
	test::ScopedValue<bool> override(lightshafts_override, false);
	test::ScopedValue<bool> shafts(Post_processing_lightshafts, true);
	test::ScopedValue<bool> glare(Post_processing_sunglare, false);
	test::ScopedValue<int> bloom(Post_processing_bloom_intensity, 80);

	struct Case {
		const char* what;
		GraphicsAPI mode;
		int supernova;
		bool has_record;
		bool bloom_available;
		bool table_shafts_on;
		bool mission_override;
		int bloom;
		bool sunglare;
		bool lightshafts;
	};
	const Case cases[] = {
		{"OpenGL, plain", GraphicsAPI::OpenGL, 0, true, true, true, false, 80, false, true},
		{"stub renderer", GraphicsAPI::Stub, 3, true, true, true, false, 0, false, false},
		{"countdown running", GraphicsAPI::OpenGL, 1, true, true, true, false, 80, false, true},
		{"supernova strikes", GraphicsAPI::Vulkan, 2, true, true, true, false, 80, true, false},
		{"no settings record", GraphicsAPI::OpenGL, 0, false, true, true, false, 0, false, false},
		{"no bloom stage", GraphicsAPI::OpenGL, 0, true, false, true, false, 0, false, true},
		{"table switches shafts off", GraphicsAPI::OpenGL, 0, true, true, false, false, 80, false, false},
		{"mission hides shafts", GraphicsAPI::OpenGL, 0, true, true, true, true, 80, false, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		gr_screen.mode = c.mode;
		Supernova_status = c.supernova;
		Post_processing_settings = c.has_record ? &settings : nullptr;
		settings.bloom_available = c.bloom_available;
		settings.lightshafts.on = c.table_shafts_on;
		lightshafts_override = c.mission_override;
		EXPECT_EQ(gr_bloom_intensity(), c.bloom);
		EXPECT_EQ(gr_sunglare_enabled(), c.sunglare);
		EXPECT_EQ(gr_lightshafts_enabled(), c.lightshafts);
	}

	gr_screen.mode = GraphicsAPI::OpenGL;
	Post_processing_settings = &settings;
	settings = post_processing_settings();
	lightshafts_override = false;
	Supernova_status = 0;
	Post_processing_lightshafts = false;
	Post_processing_sunglare = true;
	EXPECT_FALSE(gr_lightshafts_enabled());
	EXPECT_TRUE(gr_sunglare_enabled());
	post_processing_disable_bloom(&settings);
	EXPECT_FALSE(post_processing_bloom_available(&settings));
	EXPECT_EQ(gr_bloom_intensity(), 0);
}

} // namespace
