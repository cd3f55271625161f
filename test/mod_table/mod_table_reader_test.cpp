// How tables are read: the built-in table first, then the game's table and its modular tables, each
// in passes until no key is left, with unknown keys and broken tables reported and passed over.

#include "mod_table/mod_table_fixture.h"

#include "mission/missioncampaign.h"
#include "mod_table/mod_table.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using ModTableReaderTest = ModTableTest;

TEST_F(ModTableReaderTest, BuiltInTableAloneGivesTheDefaults)
{
	read_settings();
	EXPECT_STREQ(Default_campaign_file_name, "Halcyra2");
	EXPECT_EQ(Directive_wait_time, 3000);
	EXPECT_EQ(Default_ship_select_effect, SELECT_EFFECT_SECOND_TITLE);
	EXPECT_EQ(Default_weapon_select_effect, SELECT_EFFECT_SECOND_TITLE);
	EXPECT_EQ(Window_icon, "app_icon_sse");
	EXPECT_FALSE(Fixed_turret_collisions);
	EXPECT_TRUE(Enable_ingame_options);
	EXPECT_EQ(version_to_string(Mod_target_version), "2.0.0");
	EXPECT_TRUE(reports().empty());
	EXPECT_FALSE(logged("Unable to parse"));
	EXPECT_FALSE(logged("Unrecognized parameter"));
}

TEST_F(ModTableReaderTest, KeysOutOfOrderAndUnderOtherHeadersAreStillRead)
{
	settings("#OTHER SETTINGS\n"
			 "$Use 3d ship select: YES\n"
			 "#GAME SETTINGS\n"
			 "$Mod version: 1.2\n"
			 "$Window title: Out of order\n"
			 "#HUD SETTINGS\n"
			 "$Mod title: Under the HUD header\n"
			 "$Directive Wait Time: 1234\n"
			 "$Default Campaign File Name: Later\n");
	read_settings();
	EXPECT_TRUE(Use_3d_ship_select);
	EXPECT_EQ(Mod_version, "1.2");
	EXPECT_EQ(Window_title, "Out of order");
	EXPECT_EQ(Mod_title, "Under the HUD header");
	EXPECT_EQ(Directive_wait_time, 1234);
	EXPECT_STREQ(Default_campaign_file_name, "Later");
	EXPECT_FALSE(logged("Unrecognized parameter"));
	EXPECT_TRUE(reports().empty());
}

TEST_F(ModTableReaderTest, UnknownKeyIsLoggedOnceAndSkippedToTheNextKey)
{
	settings("$No such key: 12\n"
			 "  carried on here\n"
			 "$Window title: First\n"
			 "$Also unknown: yes\n"
			 "$Mod title: Second\n");
	read_settings();
	EXPECT_EQ(Window_title, "First");
	EXPECT_EQ(Mod_title, "Second");
	EXPECT_EQ(times_logged("WARNING: Unrecognized parameter in game_settings.tbl: "), 2u);
	EXPECT_TRUE(logged("WARNING: Unrecognized parameter in game_settings.tbl: $No such key: 12\n"));
	EXPECT_TRUE(logged("WARNING: Unrecognized parameter in game_settings.tbl: $Also unknown: yes\n"));
	EXPECT_TRUE(reports().empty());
}

TEST_F(ModTableReaderTest, UnknownTextIsQuotedWithAtMost59Characters)
{
	const std::string long_key = "$" + std::string(80, 'x') + ":";
	settings(long_key + " 1\n");
	read_settings();
	EXPECT_TRUE(logged("WARNING: Unrecognized parameter in game_settings.tbl: " + long_key.substr(0, 59) + "\n"));
	EXPECT_FALSE(logged(long_key.substr(0, 60)));
}

TEST_F(ModTableReaderTest, ModularTablesOverrideKeysAndExtendLists)
{
	settings("$Window title: Base\n"
			 "$Mod title: Base title\n"
			 "$Splash screens:\n"
			 "+Bitmap: first\n"
			 "#Ignored Campaign File Names\n"
			 "$Campaign File Name: old\n");
	settings("$Window title: Modular\n"
			 "$Splash screens:\n"
			 "+Bitmap: second\n"
			 "#Ignored Campaign File Names\n"
			 "$Campaign File Name: older\n",
		"late-mod.tbm");
	table("empty-mod.tbm", "");
	table("bare-mod.tbm", "#END\n");
	read_settings();

	EXPECT_EQ(Window_title, "Modular");
	EXPECT_EQ(Mod_title, "Base title");
	ASSERT_EQ(Splash_screens.size(), 2u);
	EXPECT_EQ(Splash_screens[0].filename, "first");
	EXPECT_EQ(Splash_screens[1].filename, "second");
	EXPECT_EQ(Ignored_campaigns, (ZRK_vector<ZRK_string>{"old", "older"}));
	// The built-in table is still the ground the others change.
	EXPECT_STREQ(Default_campaign_file_name, "Halcyra2");
}

TEST_F(ModTableReaderTest, BrokenTableEndsItsOwnReadingOnly)
{
	settings("$Window title: Kept\n");
	table("broken-mod.tbm", "$Mod title: Read before the break\n$Mod version: 3\n");
	settings("$Window icon: other_icon\n", "zz-mod.tbm");
	read_settings();

	EXPECT_EQ(Window_title, "Kept");
	EXPECT_EQ(Mod_title, "Read before the break");
	EXPECT_EQ(Mod_version, "3");
	EXPECT_EQ(Window_icon, "other_icon");
	EXPECT_TRUE(logged("TABLES: Unable to parse 'broken-mod.tbm'!  Error message = Required string not found.\n"));
	ASSERT_FALSE(reports().empty());
	EXPECT_EQ(reports().front(), parse_error(3, "Missing required token: [#END]. Found [] instead.\n", "broken-mod.tbm"));
}

TEST_F(ModTableReaderTest, BadValueIsReportedWithFileAndLineAndReadingGoesOn)
{
	settings("$Window title: Before\n"
			 "$Unicode mode: perhaps\n"
			 "$Mod title: After\n");
	read_settings();
	EXPECT_EQ(Window_title, "Before");
	EXPECT_EQ(Mod_title, "After");
	EXPECT_FALSE(Unicode_mode);
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0], parse_warning(2, "Boolean 'perhaps' type unknown; assuming 'no/false'", "game_settings.tbl"));
}

TEST_F(ModTableReaderTest, SettingsLogFollowsTheKeyOrderWithTheChosenTexts)
{
	settings("$Unicode mode: yes\n"
			 "$Don't pre-empt training message voice: yes\n"
			 "$Use 3d ship select: no\n"
			 "$Weapons inherit parent collision group: yes\n"
			 "$HC2NetD port: 0\n");
	read_settings();
	const std::string log = log_text();
	const size_t unicode = log.find("Game Settings Table: Unicode mode: yes\n");
	const size_t voice = log.find("Game Settings Table: Not pre-empting training message voice\n");
	const size_t shaders = log.find("Game Settings Table: External shaders are DISABLED\n");
	const size_t collision = log.find("Game Settings Table: Weapons inherit parent collision group\n");
	const size_t moi = log.find("Game Settings Table: Using retail collision moment of inertia");
	ASSERT_NE(unicode, std::string::npos);
	ASSERT_NE(voice, std::string::npos);
	ASSERT_NE(shaders, std::string::npos);
	ASSERT_NE(collision, std::string::npos);
	ASSERT_NE(moi, std::string::npos);
	EXPECT_LT(unicode, voice);
	EXPECT_LT(voice, shaders);
	EXPECT_LT(shaders, collision);
	EXPECT_LT(collision, moi);
	// Settings logged only when on, or only under a condition, leave no line otherwise.
	EXPECT_FALSE(logged("Using 3D ship select"));
	EXPECT_FALSE(logged("HC2NetD connecting"));
	EXPECT_FALSE(logged("base resolution is"));
}

} // namespace
} // namespace test
