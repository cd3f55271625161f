// Keys of the network, sound, editor and other sections: checked and clamped values, named choices,
// appended lists, the in-game options override and the rich-presence option.

#include "mod_table/mod_table_fixture.h"

#include "cmdline/cmdline.h"
#include "gamesnd/eventmusic.h"
#include "mod_table/mod_table.h"
#include "network/discord.h"
#include "options/option_fixture.h"
#include "ship/shipfx.h"
#include "sound/sound.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using ModTableOtherTest = ModTableTest;

const char* const FILE_NAME = "game_settings.tbl";

std::vector<int> rgba(const color& c)
{
	return {c.red, c.green, c.blue, c.alpha};
}

TEST_F(ModTableOtherTest, NetworkSoundAndEditorKeys)
{
	run_cases({
		{"update level out of range", "$Default object update level for multiplayer: 4\n",
			[] { EXPECT_EQ(Default_object_update_level, 2); }, {}},
		{"volumes within 0..1", "$Default Music Volume: 1.0\n$Default Voice Volume: 0\n",
			[] {
				EXPECT_EQ(Default_music_volume, 1.0f);
				EXPECT_EQ(Default_voice_volume, 0.0f);
			},
			{}},
		{"volume above 1", "$Default Sound Volume: 1.01\n", [] { EXPECT_EQ(Default_sound_volume, 1.0f); },
			{parse_warning(1, "$Default Sound Volume is 1.010000. It is not within 0-1.0 and will not be used. ",
				FILE_NAME)}},
		{"head animations and ignored music lose their extensions",
			"$Add Message Head Ani Files:\n+Head: head-a.ani\n+Head: head-b\n"
			"$Ignore Music Files In Music Player:\n+File: theme.ogg\n",
			[] {
				EXPECT_EQ(Added_head_anis, (ZRK_vector<ZRK_string>{"head-a", "head-b"}));
				EXPECT_EQ(Music_player_ignored_files, (ZRK_vector<ZRK_string>{"theme"}));
			},
			{}},
		{"editor scripting and briefing window", "$Enable scripting in MIVREL: yes\n"
												 "$MIVREL Briefing window resolution: (800, 600)\n",
			[] {
				EXPECT_TRUE(Enable_editor_scripting);
				EXPECT_EQ(Editor_briefing_window_res[0], 800);
				EXPECT_EQ(Editor_briefing_window_res[1], 600);
			},
			{}},
		{"briefing window with one value", "$MIVREL Briefing window resolution: (800)\n",
			[] { EXPECT_EQ(Editor_briefing_window_res[0], 888); },
			{{"Warning", "$MIVREL Briefing window resolution: must specify two arguments"}}},
		{"space mouse axes", "$MIVREL spacemouse nonlinearities:\n+Pitch exponent: 2\n+Pitch scale: 0.5\n"
							 "+Heading scale: 3\n",
			[] {
				EXPECT_EQ(Spacemouse_nonlinearity[SPACEMOUSE_PITCH].exponent, 2.0f);
				EXPECT_EQ(Spacemouse_nonlinearity[SPACEMOUSE_PITCH].scale, 0.5f);
				EXPECT_EQ(Spacemouse_nonlinearity[SPACEMOUSE_HEADING].scale, 3.0f);
				EXPECT_EQ(Spacemouse_nonlinearity[SPACEMOUSE_SIDEWAYS].scale, 1.0f);
			},
			{}},
	});
	EXPECT_TRUE(logged("Game Settings Table: '$Default object update level for multiplayer:' value of 4 is not "
					   "between 0 and 3. Using default value of 2.\n"));
	EXPECT_TRUE(logged("Game Settings Table: Removed extension on head ani file name head-a\n"));
	EXPECT_FALSE(logged("theme"));
	EXPECT_TRUE(logged("Game Settings Table: MIVREL - Scripts will be executed when running MIVREL.\n"));
	EXPECT_TRUE(logged("Game Settings Table: MIVREL briefing window resolution is (800x600)\n"));
}

TEST_F(ModTableOtherTest, SelectionScreenKeys)
{
	run_cases({
		{"select effects by name, unknown words ignored",
			"$Default ship select effect: hc1\n$Default ship select effect: sideways\n"
			"$Default weapon select effect: OFF\n",
			[] {
				EXPECT_EQ(Default_ship_select_effect, SELECT_EFFECT_FIRST_TITLE);
				EXPECT_EQ(Default_weapon_select_effect, SELECT_EFFECT_OFF);
			},
			{}},
		{"effect colours are clamped", "$HC2 effect grid colour: (-5, 300, 10)\n$HC2 effect wireframe color: (1, 2)\n",
			[] {
				EXPECT_EQ(rgba(Select_effect_grid_color), (std::vector<int>{0, 255, 10, 255}));
				EXPECT_EQ(rgba(Select_effect_wireframe_color), (std::vector<int>{80, 49, 160, 255}));
			},
			{}},
		{"grid density below 1", "$HC2 effect grid density: 0\n", [] { EXPECT_EQ(Select_effect_grid_density, 7); },
			{{"Warning", "The $HC2 effect grid density must be above 0.\n"}}},
		{"unknown overhead style after a known one", "$Default overhead ship style: ROTATE\n"
													 "$Default overhead ship style: sideways\n",
			[] { EXPECT_EQ(Default_overhead_ship_style, OVERHEAD_STYLE_TOPVIEW); },
			{parse_warning(2, "Unknown Select Overhead Ship Style sideways, using TOPVIEW instead.", FILE_NAME)}},
		{"overhead line colours", "+Overhead Line Color 2: (10, 20, 30)\n+Overhead Line Colour 4: (1, 2, 3, 4)\n",
			[] {
				EXPECT_EQ(rgba(Overhead_line_colors[1]), (std::vector<int>{10, 20, 30, 0}));
				EXPECT_EQ(rgba(Overhead_line_colors[3]), (std::vector<int>{1, 2, 3, 4}));
				EXPECT_EQ(rgba(Overhead_line_colors[0]), (std::vector<int>{64, 192, 192, 255}));
			},
			{}},
		{"fiction viewer by style name", "$Default fiction viewer UI: zod\n",
			[] { EXPECT_EQ(Default_fiction_viewer_ui, 1); }, {}},
		{"unknown fiction viewer", "$Default fiction viewer UI: HC2\n$Default fiction viewer UI: fancy\n",
			[] { EXPECT_EQ(Default_fiction_viewer_ui, 0); },
			{parse_warning(2, "Unrecognized fiction viewer UI: fancy", FILE_NAME)}},
		{"movie subtitle colour is clamped", "$Movie subtitle colour: (300, -5, 128)\n",
			[] {
				EXPECT_EQ(std::vector<int>(Movie_subtitle_color, Movie_subtitle_color + 4),
					(std::vector<int>{255, 0, 128, 255}));
			},
			{}},
		{"movie subtitle colour needs three values", "$Movie subtitle color: (1, 2)\n",
			[] { EXPECT_EQ(Movie_subtitle_color[0], -1); },
			{{"Warning", "Movie subtitle color requires 3 or 4 values from 0 to 255"}}},
	});
}

TEST_F(ModTableOtherTest, GameplayKeys)
{
	const Report lead_warning{"Warning",
		"$Lead indicator behavior: Invalid selection. Must be default, multiple or average. Reverting to default."};
	const Report turning_warning{"Warning",
		"'AI respect tabled turn time and rotdamp' requires 'AI use framerate independent turning' in order to "
		"function.\n"};
	run_cases({
		{"choice in any letter case with a trailing blank", "$Lead indicator behavior: Average \n",
			[] { EXPECT_EQ(Lead_indicator_behavior, LEAD_INDICATOR_AVERAGE); }, {}},
		{"unknown choice reverts to the first", "$Lead indicator behavior: multiple\n$Lead indicator behavior: most\n",
			[] { EXPECT_EQ(Lead_indicator_behavior, LEAD_INDICATOR_DEFAULT); }, {lead_warning}},
		{"other choices", "$Behavior for pressing Escape key in options menu: SAVE\n"
						  "$Objects targeted with 'Target Hostile Bomb or Bomber' control: Only Bombers\n",
			[] {
				EXPECT_EQ(Options_escape_behavior, OPTIONS_ESCAPE_SAVE);
				EXPECT_EQ(Bomb_target_objects, BOMB_TARGET_ONLY_BOMBERS);
			},
			{}},
		{"tabled turn time with framerate-independent turning", "+AI respect tabled turn time and rotdamp: yes\n",
			[] { EXPECT_TRUE(Ai_respect_tabled_turn_time); }, {}},
		{"tabled turn time without it", "$AI use framerate independent turning: NO\n"
										"+AI respect tabled turn time and rotdamp: yes\n",
			[] { EXPECT_TRUE(Ai_respect_tabled_turn_time); }, {turning_warning}},
		{"shield threshold out of range", "$Threshold below which shield skips damage: 0.3\n"
										  "$Threshold below which shield skips damage: 1.5\n",
			[] { EXPECT_FLOAT_EQ(Shield_skip_damage_threshold, 0.1f); }, {}},
		{"shockwave damage types set their dinky twins",
			"$Default Shockwave Damage Type: Blast\n$Inherited Shockwave Damage Type Added Suffix: -wave\n"
			"$Inherited Dinky Shockwave Damage Type Added Suffix: -ripple\n",
			[] {
				EXPECT_EQ(Default_shockwave_damage_type, "Blast");
				EXPECT_EQ(Default_dinky_shockwave_damage_type, "Blast");
				EXPECT_EQ(Inherited_shockwave_damage_type_suffix, "-wave");
				EXPECT_EQ(Inherited_dinky_shockwave_damage_type_suffix, "-ripple");
			},
			{}},
		{"player warp-out", "$Player warpout speed: 55\n$Target warpout match percent: 0.1\n"
							"$Minimum player warpout time: 2\n",
			[] {
				EXPECT_EQ(Player_warpout_speed, 55.0f);
				EXPECT_FLOAT_EQ(Player_warpout_match_fraction, 0.1f);
				EXPECT_EQ(Player_warpout_min_time, 2.0f);
			},
			{}},
		{"rich presence is only stored", "$Enable Discord rich presence: no\n",
			[] {
				EXPECT_FALSE(Discord_presence);
				EXPECT_FALSE(discord_rpc_is_running());
			},
			{}},
	});
	EXPECT_TRUE(logged("Game Settings Table: '$Threshold below which shield skips damage' value of 1.50 is not between "
					   "0 and 1. Using default value of 0.10.\n"));
}

TEST_F(ModTableOtherTest, CommandLineSwitchesTheInGameOptionsOff)
{
	ScopedValue<bool> no_ingame_options(Cmdline_no_ingame_options, true);
	read_settings();
	EXPECT_FALSE(Enable_ingame_options);
	EXPECT_FALSE(In_game_options_enabled);
	const std::string log = log_text();
	const size_t disabled =
		log.find("Game Settings Table: Disabling in-game options system because the commandline override was detected!.\n");
	ASSERT_NE(disabled, std::string::npos);
	EXPECT_GT(log.find("Game Settings Table: Not using in-game options system.\n"), disabled);
}

class DiscordOptionTest : public OptionFixture {
  protected:
	void TearDown() override
	{
		discord_rpc_shutdown();
		OptionFixture::TearDown();
	}
};

TEST_F(DiscordOptionTest, OptionStartsAndStopsRichPresenceOnChange)
{
	const options::OptionBase* option = registry.findOption("Game.Discord");
	ASSERT_NE(option, nullptr);
	EXPECT_EQ(option->getTitle(), "Discord Presence");
	EXPECT_EQ(option->getDescription(), "Toggle Discord Rich Presence");
	EXPECT_EQ(option->getCategory(), "Game");
	EXPECT_EQ(option->getImportance(), 55);
	EXPECT_EQ(option->getCurrentValueDescription().serialized, "false");

	ScopedValue<bool> presence(Discord_presence, false);
	ScopedLog log;
	const auto change = [&](bool value) {
		registry.setPendingChange("Game.Discord", json_boolean(value));
		return registry.persistChanges();
	};
	EXPECT_TRUE(change(true).empty());
	EXPECT_TRUE(Discord_presence);
	EXPECT_TRUE(discord_rpc_is_running());
	EXPECT_TRUE(change(true).empty());
	EXPECT_NE(profileText().find("Discord"), std::string::npos);

	EXPECT_TRUE(change(false).empty());
	EXPECT_FALSE(Discord_presence);
	EXPECT_FALSE(discord_rpc_is_running());

	const std::string text = log.contents();
	size_t starts = 0;
	for (size_t at = text.find("Rich presence started"); at != std::string::npos;
		 at = text.find("Rich presence started", at + 1)) {
		++starts;
	}
	EXPECT_EQ(starts, 1u);
}

} // namespace
} // namespace test
