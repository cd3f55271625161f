// Keys of the game, localisation and campaign sections: splash screens, the default campaign and
// the ignore lists.

#include "mod_table/mod_table_fixture.h"

#include "mission/missioncampaign.h"
#include "mod_table/mod_table.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using ModTableGeneralTest = ModTableTest;

TEST_F(ModTableGeneralTest, SplashScreensKeepTheirAspectRatios)
{
	settings("$Splash screens:\n"
			 "+Bitmap: everywhere.png\n"
			 "+Bitmap: wide\n"
			 "+Aspect Ratio Min: 1.5\n"
			 "+Aspect Ratio Max: 2.5\n"
			 "+Bitmap: both\n"
			 "+Aspect Ratio: 1.6\n"
			 "+Aspect Ratio Min: 1.0\n"
			 "$Splash fade in time: -5\n"
			 "$Splash fade out time: 300\n");
	read_settings();

	ASSERT_EQ(Splash_screens.size(), 3u);
	EXPECT_EQ(Splash_screens[0].filename, "everywhere");
	EXPECT_TRUE(Splash_screens[0].any_aspect);
	EXPECT_EQ(Splash_screens[1].filename, "wide");
	EXPECT_FALSE(Splash_screens[1].any_aspect);
	EXPECT_FLOAT_EQ(Splash_screens[1].aspect_ratio_min, 1.5f);
	EXPECT_FLOAT_EQ(Splash_screens[1].aspect_ratio_max, 2.5f);
	EXPECT_FLOAT_EQ(Splash_screens[2].aspect_ratio, 1.6f);
	EXPECT_EQ(Splash_screens[2].aspect_ratio_min, 0.0f);
	EXPECT_FALSE(Splash_screens[2].any_aspect);

	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0], (Report{"Warning", "Game Settings Table: An exact aspect ratio and either a min or max "
											   "aspect ratio were supplied for 'both'.  Only the exact value will be used."}));
	EXPECT_TRUE(logged("Game Settings Table: Removed extension on splash screen file name everywhere\n"));
	EXPECT_TRUE(logged("Game Settings Table: Got splash fade in time of -5. It must be >= 0! Ignoring!"));
	EXPECT_FALSE(logged("fade out time of"));
}

TEST_F(ModTableGeneralTest, DefaultCampaignNameLosesItsExtensionAndFitsItsField)
{
	const std::string forty(40, 'N');
	struct Case {
		std::string value;
		std::string stored;
		std::vector<Report> reports;
	};
	const Case cases[] = {
		{"Story.part.hg2", "Story.part", {}},
		{"ExactlyTwentySevenCharsLong", "ExactlyTwentySevenCharsLong", {}},
		{"ThirtyCharactersInThisNameXYZ", "ThirtyCharactersInThisNameX",
			{parse_warning(1, "Token too long: [ThirtyCharactersInThisNameXYZ].  Length = 29.  Max is 27.",
				"game_settings.tbl")}},
		// Longer than the name field itself: the reader cuts it first.
		{forty, forty.substr(0, 27),
			{parse_warning(1, "Token too long: [" + forty + "].  Length = 40.  Max is 31.\n", "game_settings.tbl"),
				parse_warning(1, "Token too long: [" + forty.substr(0, 31) + "].  Length = 31.  Max is 27.",
					"game_settings.tbl")}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.value);
		presenter->boxes.clear();
		settings("$Default Campaign File Name: " + c.value + "\n");
		read_settings();
		cfile_close();
		EXPECT_EQ(std::string(Default_campaign_file_name), c.stored);
		EXPECT_EQ(reports(), c.reports);
	}
	EXPECT_TRUE(logged("Game Settings Table: Removed extension on default campaign file name Story.part\n"));
}

TEST_F(ModTableGeneralTest, IgnoredNamesAreLowerCaseWithoutExtension)
{
	settings("#Ignored Campaign File Names\n"
			 "$Campaign File Name: Side Story.HG2\n"
			 "$Campaign File Name: plain\n"
			 "#Ignored Mission File Names\n"
			 "$Mission File Name: Training-01.hc2\n");
	read_settings();
	EXPECT_EQ(Ignored_campaigns, (ZRK_vector<ZRK_string>{"side story", "plain"}));
	EXPECT_EQ(Ignored_missions, (ZRK_vector<ZRK_string>{"training-01"}));
	EXPECT_TRUE(logged("Game Settings Table: Removed extension on ignored campaign file name Side Story\n"));
	EXPECT_TRUE(logged("Game Settings Table: Removed extension on ignored mission file name Training-01\n"));
}

TEST_F(ModTableGeneralTest, IdentityAndLocalisationKeys)
{
	settings("$Window title: Sample Window\n"
			 "$Mod title: Sample Mod\n"
			 "$Unicode mode: YES\n"
			 "$Lua API returns nil instead of invalid object: true\n"
			 "#LOCALIZATION SETTINGS\n"
			 "$Use tabled strings for the default language: yes\n"
			 "$Don't initalize built-in languages by default: yes\n"
			 "#CAMPAIGN SETTINGS\n"
			 "$Red-alert applies to delayed ships: yes\n");
	read_settings();
	EXPECT_EQ(Window_title, "Sample Window");
	EXPECT_EQ(Mod_title, "Sample Mod");
	EXPECT_TRUE(Unicode_mode);
	// The text readers follow the same switch.
	EXPECT_TRUE(Unicode_text_mode);
	EXPECT_TRUE(Lua_api_returns_nil);
	EXPECT_TRUE(Use_tabled_strings_for_default_language);
	EXPECT_TRUE(Dont_init_builtin_languages);
	EXPECT_TRUE(Red_alert_applies_to_delayed_ships);
	EXPECT_TRUE(logged("Game Settings Table: Lua API returns nil instead of invalid object: yes\n"));
	EXPECT_TRUE(logged("Game Settings Table: Don't initialize built-in languages by default: yes\n"));
	EXPECT_TRUE(logged("Game Settings Table: Pre-empting training message voice\n"));
	EXPECT_TRUE(logged("Game Settings Table: Red-alert stats will be loaded for ships that arrive later in missions\n"));
}

} // namespace
} // namespace test
