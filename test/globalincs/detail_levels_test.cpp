// The graphics detail: presets, the six detail options with their option-table levels, and the busy
// hook's pacing.

#include "options/option_fixture.h"

#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "util/recording_presenter.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<int> levels(const detail_levels& detail)
{
	return {detail.setting, detail.nebula_detail, detail.detail_distance, detail.hardware_textures,
		detail.num_small_debris, detail.num_particles, detail.num_stars, detail.shield_effects, detail.lighting,
		detail.targetview_model, detail.planets_suns, detail.weapon_extras};
}

class DetailLevels : public test::OptionFixture {
  protected:
	void SetUp() override
	{
		OptionFixture::SetUp();
		detail_levels_reset();
	}
	void TearDown() override
	{
		detail_levels_reset();
		OptionFixture::TearDown();
	}
};

TEST_F(DetailLevels, PresetsAndSettingThem)
{
	EXPECT_EQ(levels(Detail), (std::vector<int>{3, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1, 1}));
	EXPECT_EQ(Game_detail_flags, -1);
	EXPECT_EQ(Game_detail_level, 0);

	detail_level_set(0);
	EXPECT_EQ(levels(Detail), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
	detail_level_set(2);
	EXPECT_EQ(levels(Detail), (std::vector<int>{2, 2, 2, 3, 3, 3, 4, 3, 4, 1, 1, 1}));
	// Changed by hand: the levels stay.
	detail_level_set(-1);
	EXPECT_EQ(levels(Detail), (std::vector<int>{-1, 2, 2, 3, 3, 3, 4, 3, 4, 1, 1, 1}));

	// Field 7 is the lighting level; the presets change, Detail only when one is applied again.
	detail_level_set_value(1, 7, 1);
	detail_level_set_value(1, 0, 4);
	EXPECT_EQ(levels(Detail_defaults[1]), (std::vector<int>{1, 4, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1}));
	EXPECT_EQ(Detail.lighting, 4);
	detail_level_set(1);
	EXPECT_EQ(Detail.lighting, 1);
}

TEST_F(DetailLevels, BadPresetOrFieldChangesNothing)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	const std::vector<int> before = levels(Detail);
	detail_level_set_value(0, 8, 3);
	detail_level_set_value(4, 0, 3);
	detail_level_set(4);
	EXPECT_EQ(levels(Detail), before);
	for (int preset = 0; preset < NUM_DEFAULT_DETAIL_LEVELS; ++preset) {
		EXPECT_EQ(Detail_defaults[preset].nebula_detail, preset == 0 ? 0 : (preset == 3 ? 4 : 2)) << preset;
	}
	ASSERT_FALSE(presenter->boxes.empty());
	EXPECT_NE(presenter->boxes[0].message.find("Invalid detail selection 8. Get a coder!"), std::string::npos);
}

TEST_F(DetailLevels, OptionsReadAndSetTheirLevel)
{
	test::ScopedLog log;
	const struct {
		const char* key;
		int detail_levels::*field;
	} options_and_fields[] = {
		{"Graphics.Detail", &detail_levels::detail_distance},
		{"Graphics.Texture", &detail_levels::hardware_textures},
		{"Graphics.Particles", &detail_levels::num_particles},
		{"Graphics.SmallDebris", &detail_levels::num_small_debris},
		{"Graphics.ShieldEffects", &detail_levels::shield_effects},
		{"Graphics.Stars", &detail_levels::num_stars},
	};
	for (const auto& entry : options_and_fields) {
		SCOPED_TRACE(entry.key);
		const auto* option = registry.findOption(entry.key);
		ASSERT_NE(option, nullptr);
		const std::string name = std::string(entry.key).substr(9);

		// Without a stored level the preset in force is the default.
		detail_level_set(1);
		EXPECT_EQ(option->getCurrentValueDescription().display, "Medium");
		EXPECT_EQ(option->getValidValues().size(), 5u);

		storeProfile("[Graphics]\n" + name + "=0\n");
		option->loadInitialValue();
		EXPECT_EQ(Detail.*entry.field, 0);
		EXPECT_EQ(option->getCurrentValueDescription().display, "Minimum");

		// A level the renderers do not have never reaches the record.
		storeProfile("[Graphics]\n" + name + "=9\n");
		option->loadInitialValue();
		EXPECT_EQ(Detail.*entry.field, 0);

		option->setValueDescription({"Ultra", "4"});
		EXPECT_TRUE(registry.persistOptionChanges(option));
		EXPECT_EQ(Detail.*entry.field, 4);
	}
	EXPECT_NE(log.contents().find("Ignoring value 9 of option Graphics.Stars, which takes 0 to 4"), std::string::npos);
}

TEST_F(DetailLevels, OptionTableSetsThePresetLevels)
{
	const auto* option = registry.findOption("Graphics.Particles");
	ASSERT_NE(option, nullptr);
	const struct {
		const char* text;
		std::vector<int> presets; // num_particles of presets 0 to 3 afterwards
		std::vector<std::string> warnings;
	} cases[] = {
		{"(1 2 3 4)", {1, 2, 3, 4}, {}},
		{"(4 4 5 4)", {4, 4, 3, 4}, {"5 is an invalid detail level value!"}},
		{"(-1 0 0 0)", {0, 0, 0, 0}, {"-1 is an invalid detail level value!"}},
		{"(2 2)", {2, 2, 3, 4}, {}},
	};
	for (const auto& c : cases) {
		detail_levels_reset();
		const auto messages = parseDefault(*option, c.text);
		std::vector<int> presets;
		for (const auto& preset : Detail_defaults) {
			presets.push_back(preset.num_particles);
		}
		EXPECT_EQ(presets, c.presets) << c.text;
		ASSERT_EQ(messages.size(), c.warnings.size()) << c.text;
		for (size_t i = 0; i < messages.size(); ++i) {
			EXPECT_NE(messages[i].find(c.warnings[i]), std::string::npos) << messages[i];
		}
	}
}

uint64_t Fake_ms = 0;
uint64_t fake_counter()
{
	return Fake_ms;
}

std::vector<int> Busy_calls;
void record_busy(int count)
{
	Busy_calls.push_back(count);
	// A callback that is itself busy must not run again inside itself.
	game_busy("nested");
}

class BusyHook : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_ms = 0;
		Busy_calls.clear();
		timer_set_counter_source(fake_counter, 1000);
		timer_init();
	}
	void TearDown() override
	{
		game_busy_callback(nullptr, 0);
		timer_set_counter_source(nullptr, 0);
	}
};

TEST_F(BusyHook, CallbackRunsAtMostEveryHundredMilliseconds)
{
	game_busy("** before any callback **");
	EXPECT_EQ(game_busy_callback(record_busy, -1), 0);
	EXPECT_EQ(Busy_calls, std::vector<int>{0});

	for (int i = 0; i < 1000; ++i) {
		Fake_ms = static_cast<uint64_t>(i) / 10; // 1000 calls within 100 ms
		game_busy("loading");
	}
	EXPECT_EQ(Busy_calls, std::vector<int>{0});

	Fake_ms = 101;
	game_busy(nullptr);
	game_busy(nullptr);
	EXPECT_EQ(Busy_calls, (std::vector<int>{0, 1001}));
	Fake_ms = 250;
	game_busy(nullptr);
	EXPECT_EQ(Busy_calls, (std::vector<int>{0, 1001, 1003}));
}

TEST_F(BusyHook, APositiveStepAlsoCountsCalls)
{
	game_busy_callback(record_busy, 1);
	for (int i = 0; i < 155; ++i) {
		game_busy(nullptr);
	}
	EXPECT_EQ(Busy_calls, std::vector<int>{0});
	game_busy(nullptr);
	EXPECT_EQ(Busy_calls, (std::vector<int>{0, 156}));
}


// The "detail" and "detail_level" console commands: what each argument does to the two debug
// variables and what the console shows.
class DetailCommands : public ::testing::Test {
  protected:
	void SetUp() override
	{
		detail_levels_reset();
		dc_output_reset();
	}
	void TearDown() override
	{
		detail_levels_reset();
		dc_output_reset();
	}

	static std::string run(const char* name, const char* arguments)
	{
		const dc_command* command = dc_find_command(name);
		EXPECT_NE(command, nullptr) << name;
		if (command == nullptr) {
			return {};
		}
		dc_output_reset();
		Cp = arguments;
		command->function();
		std::string text;
		for (const auto& line : Dc_output_lines) {
			text += std::string(line.c_str()) + "\n";
		}
		return text;
	}
};

TEST_F(DetailCommands, DetailFlagsToggleAndReport)
{
	struct Case {
		int flags_before;
		const char* arguments;
		int flags_after;
		const char* output_contains;
	};
	const Case cases[] = {
		{~0, "", 64, "Detail flags set lowest (except has screen clear)"},
		{64, "", ~0, "Detail flags set highest"},
		{~0, " 0x100", ~0x100, ""},
		{~0x100, "256", ~0, ""},
		{0x41, "status", 0x41, "Detail flags set to 0x00000041"},
		{0x41, "?", 0x41, "   1: draw the stars: on"},
		{0x41, "--status", 0x41, "   2: draw the nebulas: off"},
		{~0, "help", ~0, "No argument will toggle between highest/lowest detail settings"},
		{~0, "--help", ~0, " 512: do collision detection"},
	};
	for (const Case& c : cases) {
		Game_detail_flags = c.flags_before;
		const std::string output = run("detail", c.arguments);
		EXPECT_EQ(Game_detail_flags, c.flags_after) << "'" << c.arguments << "'";
		EXPECT_NE(output.find(c.output_contains), std::string::npos) << "'" << c.arguments << "': " << output;
	}

	// A word that is not a number abandons the command and leaves the flags alone.
	Game_detail_flags = 5;
	EXPECT_THROW(run("detail", "stars"), errParse);
	EXPECT_EQ(Game_detail_flags, 5);
}

TEST_F(DetailCommands, DetailLevelSetsResetsAndReports)
{
	struct Case {
		int level_before;
		const char* arguments;
		int level_after;
		const char* output_contains;
	};
	const Case cases[] = {
		{0, "-2", -2, "Detail level set to -2"},
		{0, "0x3", 3, "Detail level set to 3"},
		{4, "", 0, "Detail level reset"},
		{7, "status", 7, "Detail level set to 7"},
		{7, "help", 7, "No parameter resets it to default."},
	};
	for (const Case& c : cases) {
		Game_detail_level = c.level_before;
		const std::string output = run("detail_level", c.arguments);
		EXPECT_EQ(Game_detail_level, c.level_after) << "'" << c.arguments << "'";
		EXPECT_NE(output.find(c.output_contains), std::string::npos) << "'" << c.arguments << "': " << output;
	}
	EXPECT_STREQ(dc_find_command("detail_level")->help, "Change the detail level");
	EXPECT_STREQ(dc_find_command("detail")->help, "Turns on/off parts of the game for speed testing");
}

} // namespace
