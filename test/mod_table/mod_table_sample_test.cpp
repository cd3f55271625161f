// The sample mod's game settings, read in-process and through the headless probe.

#include "mod_table/mod_table_fixture.h"

#include "cmdline/cmdline.h"
#include "mod_table/mod_table.h"
#include "tools/engine_probe/dump_game_settings.h"
#include "util/probe_runner.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <string>
#include <vector>

namespace test {
namespace {

const char SAMPLE_MOD[] = "sample_mod\0";

struct JsonDeleter {
	void operator()(json_t* value) const { json_decref(value); }
};
using Json = std::unique_ptr<json_t, JsonDeleter>;

std::vector<double> numbers(json_t* array)
{
	std::vector<double> values;
	for (size_t i = 0; i < json_array_size(array); ++i) {
		values.push_back(json_number_value(json_array_get(array, i)));
	}
	return values;
}

std::vector<std::string> texts(json_t* array)
{
	std::vector<std::string> values;
	for (size_t i = 0; i < json_array_size(array); ++i) {
		values.emplace_back(json_string_value(json_array_get(array, i)));
	}
	return values;
}

// The values the sample mod's two tables give, checked on a dump of the settings.
void expect_sample_settings(json_t* d)
{
	const auto text = [d](const char* key) {
		json_t* value = json_object_get(d, key);
		return std::string(json_is_string(value) ? json_string_value(value) : "<missing>");
	};
	const auto number = [d](const char* key) { return json_number_value(json_object_get(d, key)); };
	const auto flag = [d](const char* key) { return json_is_true(json_object_get(d, key)); };

	EXPECT_EQ(numbers(json_object_get(d, "Mod_target_version")), (std::vector<double>{24, 0, 0, 0}));
	EXPECT_EQ(text("Window_title"), "Mivrel Sample Mod (extended)");
	EXPECT_EQ(text("Mod_title"), "Sample Mod");
	EXPECT_EQ(text("Default_campaign_file_name"), "sample_campaign");
	EXPECT_EQ(texts(json_object_get(d, "Ignored_campaigns")), (std::vector<std::string>{"unfinished"}));
	EXPECT_EQ(texts(json_object_get(d, "Ignored_missions")), (std::vector<std::string>{"scratch"}));
	json_t* splashes = json_object_get(d, "Splash_screens");
	ASSERT_EQ(json_array_size(splashes), 2u);
	EXPECT_FALSE(json_is_true(json_object_get(json_array_get(splashes, 0), "any_aspect")));
	EXPECT_STREQ(json_string_value(json_object_get(json_array_get(splashes, 1), "filename")), "sample_splash_any");
	EXPECT_EQ(number("Directive_wait_time"), 2500);
	EXPECT_TRUE(flag("Hud_shadows_default"));
	EXPECT_EQ(number("Default_detail_preset"), 2);
	EXPECT_EQ(numbers(json_object_get(d, "Shadow_cascade_distances")),
		(std::vector<double>{0.25, 0.75, 1.5, 3.0, 150, 500, 2000, 7000}));
	EXPECT_EQ(number("Max_draw_distance"), 500000);
	EXPECT_FLOAT_EQ(static_cast<float>(number("Default_music_volume")), 0.4f);
	EXPECT_EQ(number("Default_ship_select_effect"), SELECT_EFFECT_FIRST_TITLE);
	EXPECT_EQ(number("Lead_indicator_behavior"), LEAD_INDICATOR_AVERAGE);
	EXPECT_TRUE(flag("Use_3d_ship_select"));
	// Switched on by the target version 24.0, but not what 24.2 switches on.
	EXPECT_TRUE(flag("Subsystem_hitpoints_after_parsing"));
	EXPECT_FALSE(flag("Fix_scripted_velocity"));
	EXPECT_TRUE(flag("Enable_editor_scripting"));
}

using ModTableSampleTest = ModTableTest;

TEST_F(ModTableSampleTest, SampleModReadsInProcess)
{
	ScopedValue<const char*> mods(Cmdline_mod, SAMPLE_MOD);
	ASSERT_EQ(cfile_init((std::string(HCO_SAMPLE_DATA_DIR) + "\\qtmivrel.exe").c_str()), 0);
	mod_table_init();

	const Json dump(probe::dump_game_settings());
	expect_sample_settings(dump.get());
	EXPECT_TRUE(reports().empty());
	EXPECT_FALSE(logged("Unrecognized parameter"));
	EXPECT_FALSE(logged("Unable to parse"));
}

TEST(ModTableSampleProbe, SampleModThroughTheStartUp)
{
	const std::string preferences = make_temp_folder("game-settings-probe");
	const ProbeResult result =
		run_probe({"-mod", "sample_mod", "--dump", "game_settings"}, HCO_SAMPLE_DATA_DIR, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;

	json_error_t error;
	const Json root(json_loads(result.out.c_str(), 0, &error));
	ASSERT_NE(root, nullptr) << result.out;
	json_t* dump = json_object_get(root.get(), "game_settings");
	ASSERT_TRUE(json_is_object(dump));
	expect_sample_settings(dump);
}

} // namespace
} // namespace test
