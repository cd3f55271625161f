// Keys of the HUD, mission-logic and graphics sections: deprecated keys, checked values and colours,
// the shadow cascades with their check after loading, and the draw distances.

#include "mod_table/mod_table_fixture.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/shadows.h"
#include "hud/hud.h"
#include "mod_table/mod_table.h"
#include "nebula/neb.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using ModTableGraphicsTest = ModTableTest;

const char* const FILE_NAME = "game_settings.tbl";

std::vector<int> rgba(const color& c)
{
	return {c.red, c.green, c.blue, c.alpha};
}

TEST_F(ModTableGraphicsTest, HudAndMissionLogicKeys)
{
	run_cases({
		{"deprecated key stores the negation", "$Cutscene camera disables HUD: NO\n",
			[] { EXPECT_TRUE(Cutscene_camera_displays_hud); }, {}},
		{"deprecated colour spelling", "$Colour head animations with hud colours: no\n",
			[] { EXPECT_TRUE(Full_color_head_anis); }, {}},
		{"drop shadows belong to the HUD", "$HUD drop shadows enabled by default: yes\n",
			[] { EXPECT_TRUE(Hud_shadows_default); }, {}},
		{"base resolutions", "$Show-subtitle base resolution: (1024, 768)\n$HUD-set-coords base resolution: (1280 720)\n",
			[] {
				EXPECT_EQ(Show_subtitle_base_res[0], 1024);
				EXPECT_EQ(Show_subtitle_base_res[1], 768);
				EXPECT_EQ(Hud_set_coords_base_res[0], 1280);
				EXPECT_EQ(Hud_set_coords_base_res[1], 720);
			},
			{}},
		{"base resolution with one value", "$Show-subtitle base resolution: (800)\n",
			[] { EXPECT_EQ(Show_subtitle_base_res[0], -1); },
			{{"Warning", "$Show-subtitle base resolution: must specify two arguments"}}},
		{"base resolution too small", "$HUD-set-coords base resolution: (600, 400)\n",
			[] { EXPECT_EQ(Hud_set_coords_base_res[0], -1); },
			{{"Warning", "$HUD-set-coords base resolution: arguments must be at least 640x480!"}}},
	});
	EXPECT_TRUE(logged("Game Settings Table: \"$$Cutscene camera disables HUD\" is deprecated in favor of "
					   "\"$Cutscene camera displays HUD\"\n"));
	EXPECT_TRUE(logged("Game Settings Table: Show-subtitle base resolution is (1024, 768)\n"));
}

TEST_F(ModTableGraphicsTest, CheckedGraphicsValues)
{
	run_cases({
		{"detail preset out of range", "$Default Detail Preset: 4\n", [] { EXPECT_EQ(Default_detail_preset, 3); },
			{parse_warning(1, "Invalid detail preset: 4, setting to 3", FILE_NAME)}},
		{"detail preset by its other name", "$Default Detail Level: 1\n", [] { EXPECT_EQ(Default_detail_preset, 1); },
			{}},
		{"negative pain flash factor is ignored", "$Generic Pain Flash Factor: -1\n$Shield Pain Flash Factor: 0.5\n",
			[] {
				EXPECT_EQ(Generic_pain_flash_factor, 1.0f);
				EXPECT_EQ(Shield_pain_flash_factor, 0.5f);
			},
			{}},
		{"pain flash colour in 0..1", "$EMP Pain Flash Colour: (255, 128, 0)\n",
			[] {
				EXPECT_FLOAT_EQ(Emp_pain_flash_color[0], 1.0f);
				EXPECT_FLOAT_EQ(Emp_pain_flash_color[1], 128.0f / 255.0f);
				EXPECT_FLOAT_EQ(Emp_pain_flash_color[2], 0.0f);
			},
			{}},
		{"pain flash colour out of range", "$EMP Pain Flash Color: (256, 0, 0)\n",
			[] { EXPECT_FLOAT_EQ(Emp_pain_flash_color[2], 0.5f); },
			{parse_warning(1,
				"$EMP Pain Flash Color is 256, 0, 0. One or more of these values is not within the range of 0-255. "
				"Assuming default color.",
				FILE_NAME)}},
		{"arc colours", "$EMP Arc Colour:\n+Primary Colour Option 2: (1, 2, 3)\n+Secondary Color Option 1: (-1, 0, 0)\n"
						"$Damage Arc Color:\n+Primary Color Option 1: (300, 0, 0)\n",
			[] {
				EXPECT_EQ(rgba(Emp_arc_color_primary_2), (std::vector<int>{1, 2, 3, 255}));
				EXPECT_EQ(rgba(Emp_arc_color_secondary_1), (std::vector<int>{255, 255, 10, 255}));
				EXPECT_EQ(rgba(Damage_arc_color_primary_1), (std::vector<int>{64, 64, 255, 255}));
			},
			{parse_warning(3,
				 "$EMP Arc Color: +Secondary Color Option 1 is -1, 0, 0. One or more of these values is not within the "
				 "range of 0-255. Assuming default color.",
				 FILE_NAME),
				parse_warning(5,
					"Damage Arc Color: +Primary Color Option 1 is 300, 0, 0. One or more of these values is not within "
					"the range of 0-255. Assuming default color.",
					FILE_NAME)}},
		{"arc sub-keys count only after their group", "+Width Default: 5\n$Damage Arc Width:\n+Width Default: 2\n",
			[] {
				EXPECT_EQ(Emp_arc_width_default, 0.9f);
				EXPECT_EQ(Damage_arc_width_default, 2.0f);
			},
			{}},
		{"required features by name", "$Requires Rendering Feature: (\"shadows\" \"NO_SUCH_FEATURE\" \"FSR\")\n"
									  "$Requires Rendering Feature: (\"bptc texture compression\")\n",
			[] { EXPECT_EQ(Required_rendering_features, (ZRK_vector<int>{7, 21, 13})); }, {}},
		{"nebula visibility groups",
			"$Glowpoint nebula visibility factor: 2\n$Beams affected by nebula visibility: yes\n"
			"+Scaled visibility factor: 0.5\n$Fireballs affected by nebula visibility: no\n+Constant visibility factor: 3\n",
			[] {
				EXPECT_EQ(Neb2_visibility_factors.glowpoint, 2.0f);
				EXPECT_TRUE(Neb_affects_beams);
				EXPECT_EQ(Neb2_visibility_factors.beam_const, 4.0f);
				EXPECT_EQ(Neb2_visibility_factors.beam_scaled, 0.5f);
				EXPECT_FALSE(Neb_affects_fireballs);
				EXPECT_EQ(Neb2_visibility_factors.fireball_const, 3.0f);
			},
			{}},
		{"thruster easing of 0 is kept with a warning", "$Thruster easing value: 0\n",
			[] { EXPECT_EQ(Thruster_easing, 0.0f); },
			{{"Warning", "A 'Thruster easing value' less than or equal to 0 will not be used.\n"}}},
	});
}

TEST_F(ModTableGraphicsTest, DrawDistances)
{
	const Report min_not_below_max{"Warning",
		"The $Min draw distance must be strictly less than the $Max draw distance. Using default values for both.\n"};
	run_cases({
		{"minimum below the default maximum", "$Min draw distance: 5000\n",
			[] { EXPECT_EQ(Min_draw_distance, 5000.0f); }, {}},
		{"minimum above the maximum", "$Max draw distance: 10\n$Min draw distance: 20\n",
			[] {
				EXPECT_EQ(Min_draw_distance, 1.0f);
				EXPECT_EQ(Max_draw_distance, 1000000.0f);
			},
			{min_not_below_max}},
		{"checked again in a later pass", "$Min draw distance: 20\n$Max draw distance: 10\n",
			[] { EXPECT_EQ(Max_draw_distance, 1000000.0f); }, {min_not_below_max}},
		{"negative maximum", "$Max draw distance: -3\n", [] { EXPECT_EQ(Max_draw_distance, 1000000.0f); },
			{{"Warning", "The $Max draw distance must be above 0. Using default value.\n"}}},
		{"zero minimum", "$Min draw distance: 0.0\n", [] { EXPECT_EQ(Min_draw_distance, 1.0f); },
			{{"Warning", "The $Min draw distance must be above 0. Using default value.\n"}}},
	});
}

TEST_F(ModTableGraphicsTest, ShadowQualityIsTheTablesOnlyWithEnableShadows)
{
	struct Case {
		const char* name;
		bool by_flag;
		int command_line_quality;
		const char* value;
		int expected;
	};
	const Case cases[] = {
		{"no shadow option", false, 0, "3", 0},
		{"-shadow_quality decides", false, 1, "3", 1},
		{"-enable_shadows leaves it to the table", true, 2, "3", 3},
		{"invalid quality keeps the command line's", true, 2, "7", 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		ScopedValue<bool> by_flag(Cmdline_shadows_by_flag, c.by_flag);
		ScopedValue<ShadowQuality> quality(Shadow_quality, static_cast<ShadowQuality>(c.command_line_quality));
		settings(std::string("$Shadow Quality Default: ") + c.value + "\n");
		read_settings();
		cfile_close();
		EXPECT_EQ(static_cast<int>(Shadow_quality), c.expected);
	}
	EXPECT_EQ(times_logged("Game Settings Table: '$Shadow Quality Default:' value for default shadow quality 7 is "
						   "invalid. Using default quality of 2...\n"),
		1u);
}

TEST_F(ModTableGraphicsTest, ShadowCascadesAreCheckedAndMergedAfterLoading)
{
	const float third = 1.0f / 300.0f;
	struct Case {
		const char* name;
		std::string body;
		ZRK_vector<float> distances;
		int main_count;
		int cockpit_count;
		ZRK_vector<float> smoothness;
		std::vector<Report> reports;
	};
	const Case cases[] = {
		{"defaults", "", {0.25f, 0.75f, 1.5f, 3.0f, 200, 600, 2500, 8000}, 4, 4,
			{third, 0.004f, 0.005f, 0.005f, third, 0.004f, 0.005f, 0.005f}, {}},
		{"repeated distance is refused", "$Shadow Cascade Distances: (100, 100)\n",
			{0.25f, 0.75f, 1.5f, 3.0f, 200, 600, 2500, 8000}, 4, 4,
			{third, 0.004f, 0.005f, 0.005f, third, 0.004f, 0.005f, 0.005f},
			{parse_warning(1,
				"$Shadow Cascade Distances: values must be non-negative and strictly increasing. Assuming default "
				"distances.",
				FILE_NAME)}},
		{"negative cockpit distance is refused", "$Shadow Cascade Distances Cockpit: (-1, 2)\n",
			{0.25f, 0.75f, 1.5f, 3.0f, 200, 600, 2500, 8000}, 4, 4,
			{third, 0.004f, 0.005f, 0.005f, third, 0.004f, 0.005f, 0.005f},
			{parse_warning(1,
				"$Shadow Cascade Distances Cockpit: values must be non-negative and strictly increasing. Assuming "
				"default distances.",
				FILE_NAME)}},
		{"two main cascades cut the factors", "$Shadow Cascade Distances: (0, 10)\n",
			{0.25f, 0.75f, 1.5f, 3.0f, 0, 10}, 2, 4, {third, 0.004f, 0.005f, 0.005f, third, 0.004f},
			{{"Warning", "$Shadow Smoothness Factor: number of values (currently 8) must match number of total "
						 "cascades (4 cockpit cascades + 2 main scene cascades = 6 total cascades)."}}},
		{"five main cascades extend the factors", "$Shadow Cascade Distances: (1, 2, 3, 4, 5)\n",
			{0.25f, 0.75f, 1.5f, 3.0f, 1, 2, 3, 4, 5}, 5, 4,
			{third, 0.004f, 0.005f, 0.005f, third, 0.004f, 0.005f, 0.005f, third},
			{{"Warning", "$Shadow Smoothness Factor: number of values (currently 8) must match number of total "
						 "cascades (4 cockpit cascades + 5 main scene cascades = 9 total cascades)."}}},
		{"cockpit shadows off drop the cockpit cascades",
			"$Shadow Smoothness Factor: (0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8)\n$Shadow Disable Cockpit: yes\n",
			{200, 600, 2500, 8000}, 4, 0, {0.5f, 0.6f, 0.7f, 0.8f}, {}},
		{"smoothness factors must be above 0", "$Shadow Smoothness Factor: (0.1, 0)\n",
			{0.25f, 0.75f, 1.5f, 3.0f, 200, 600, 2500, 8000}, 4, 4,
			{third, 0.004f, 0.005f, 0.005f, third, 0.004f, 0.005f, 0.005f},
			{parse_warning(1, "$Shadow Smoothness Factor: all values must be > 0. Using defaults.", FILE_NAME)}},
		{"more than 16 cascades",
			"$Shadow Cascade Distances: (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13)\n"
			"$Shadow Smoothness Factor: (1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)\n",
			{0.25f, 0.75f, 1.5f, 3.0f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 13, 4, ZRK_vector<float>(17, 1.0f),
			{{"Warning", "Requested number of shadow cascades total is 17. Not all systems may support that, and "
						 "performance will degrade with many shadow cascades."}}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		reset_game_settings();
		presenter->boxes.clear();
		settings(c.body);
		read_settings();
		cfile_close();
		EXPECT_EQ(Shadow_cascade_distances, c.distances);
		EXPECT_TRUE(Shadow_cascade_distances_cockpit.empty());
		EXPECT_EQ(Shadow_cascade_counts.main, c.main_count);
		EXPECT_EQ(Shadow_cascade_counts.cockpit, c.cockpit_count);
		EXPECT_EQ(Shadow_smoothness_factors, c.smoothness);
		EXPECT_EQ(reports(), c.reports);
	}
}

} // namespace
} // namespace test
