// The colour tables, over small table fixtures.

#include "globalincs/alphacolors.h"

#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "mission/missionbriefcommon.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

::testing::AssertionResult has_rgba(const color* c, int r, int g, int b, int a)
{
	if (c == nullptr) {
		return ::testing::AssertionFailure() << "no colour";
	}
	if (c->red == r && c->green == g && c->blue == b && c->alpha == a) {
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "(" << int(c->red) << ", " << int(c->green) << ", " << int(c->blue) << ", "
										 << int(c->alpha) << ")";
}

class ColorTables : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		presenter->setDefaultAnswer(0); // every report returns
	}
	void TearDown() override
	{
		CFileTest::TearDown();
		// Back to the defaults, for the tests that follow in this process.
		alpha_colors_init();
	}

	void load(std::initializer_list<std::pair<std::string, std::string>> tables)
	{
		for (const auto& table : tables) {
			write_game("data/tables/" + table.first, table.second);
		}
		ASSERT_EQ(init(), 0);
		alpha_colors_init();
	}

	static const color* tag(char t)
	{
		const auto found = Tagged_Colors.find(t);
		return found != Tagged_Colors.end() ? found->second : nullptr;
	}
};

TEST_F(ColorTables, WithoutATableTheDefaultsHold)
{
	load({});
	EXPECT_TRUE(has_rgba(&Color_white, 105, 105, 105, 255));
	EXPECT_TRUE(has_rgba(tag('w'), 105, 105, 105, 255));
	EXPECT_EQ(Color_Tags.size(), 21u);
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(ColorTables, RedefinedBaseColoursCarryIntoInterfaceColoursAndTags)
{
	load({{"colors.tbl", "#Start Colors\n"
						 "$Blue: (10 20 30 40)\n"
						 "$Red: (300 -5 7)\n"
						 "#End\n"}});
	EXPECT_TRUE(has_rgba(&Color_blue, 10, 20, 30, 40));
	EXPECT_TRUE(has_rgba(&Color_text_subselected, 10, 20, 30, 40));
	EXPECT_TRUE(has_rgba(tag('b'), 10, 20, 30, 40));
	// Capped, and a shortened list is opaque black where it is short.
	EXPECT_TRUE(has_rgba(&Color_red, 255, 0, 7, 255));
	EXPECT_TRUE(box_contains("RGBA value for 'Red' in colors.tbl too high (300), capping to 255."));
	EXPECT_TRUE(box_contains("RGBA value for 'Red' in colors.tbl too low (-5), capping to 0."));
	EXPECT_NE(log_text().find("TABLES => Starting parse of 'colors.tbl' (checking '#Start Colors' section only)...\n"),
		std::string::npos);
	EXPECT_NE(log_text().find("'Blue' has been redefined.\n"), std::string::npos);
}

TEST_F(ColorTables, BaseColoursMustComeInTableOrder)
{
	load({{"colors.tbl", "#Start Colors\n"
						 "$Green: (1 2 3 4)\n"
						 "$Blue: (10 20 30 40)\n"
						 "#End\n"}});
	EXPECT_TRUE(has_rgba(&Color_green, 1, 2, 3, 4));
	EXPECT_TRUE(has_rgba(&Color_blue, 93, 93, 128, 255));
	EXPECT_TRUE(box_contains("Missing required token: [#End]. Found [$Blue: (10 20 30 40)"));
}

TEST_F(ColorTables, InterfaceColoursByNameOrValue)
{
	load({{"colors.tbl", "#Interface Colors\n"
						 "$Text Normal: Bright Red\n"
						 "$Text Error: Crimson\n"
						 "$Briefing Grid: (1 2 3 4)\n"
						 "#End\n"}});
	EXPECT_TRUE(has_rgba(&Color_text_normal, 200, 0, 0, 255));
	EXPECT_TRUE(has_rgba(&Color_text_error, 126, 6, 6, 255));
	EXPECT_TRUE(box_contains("Unknown color 'Crimson' in colors.tbl, for definition of '$Text Error:'; using default ('Red')."));
	EXPECT_TRUE(has_rgba(&Color_briefing_grid, 1, 2, 3, 4));
}

TEST_F(ColorTables, TagsAddOrRepoint)
{
	load({{"colors.tbl", "#Color Tags\n"
						 "$Tag: $q\n"
						 "+Color: (10 20 30)\n"
						 "$Tag: r\n"
						 "+Color: Bright Red\n"
						 "$Tag: $z\n"
						 "+Friendly\n"
						 "$Tag: $xy\n"
						 "+Hostile\n"
						 "#End\n"}});
	EXPECT_EQ(Color_Tags.size(), 24u);
	EXPECT_EQ(Tagged_Colors.size(), Color_Tags.size());
	EXPECT_EQ(Color_Tags[21], 'q');
	EXPECT_TRUE(has_rgba(tag('q'), 10, 20, 30, 255));
	EXPECT_EQ(tag('r'), &Color_bright_red);
	EXPECT_EQ(tag('z'), &Brief_color_friendly);
	EXPECT_EQ(tag('x'), &Brief_color_hostile);
	EXPECT_TRUE(box_contains("colors.tbl - tag '$x' has extra text in its definition."));
}

TEST_F(ColorTables, TagWithoutAColourIsNotAdded)
{
	load({{"colors.tbl", "#Color Tags\n"
						 "$Tag: $s\n"
						 "+Neutral\n"
						 "$Tag: $q\n"
						 "#End\n"}});
	EXPECT_EQ(tag('s'), &Brief_color_neutral);
	EXPECT_EQ(tag('q'), nullptr);
	EXPECT_EQ(Tagged_Colors.size(), Color_Tags.size());
	EXPECT_EQ(Color_Tags.back(), 's');
}

struct FatalTagCase {
	const char* value;
	const char* message;
};

TEST_F(ColorTables, BadTagsAreTheAuthorsFatalErrors)
{
	const FatalTagCase cases[] = {
		{"$", "colors.tbl - found a '\\$Tag:' entry with a solitary '\\$'."},
		{"", "colors.tbl - found a '\\$Tag:' entry with no tag."},
	};
	write_game("data/tables/colors.tbl", "");
	ASSERT_EQ(init(), 0);
	for (const FatalTagCase& c : cases) {
		write_game("data/tables/colors.tbl", std::string("#Color Tags\n$Tag: ") + c.value + "\n+Color: Red\n#End\n");
		test::ScopedValue<bool> quiet(Cmdline_noninteractive, true);
		EXPECT_DEATH(alpha_colors_init(), c.message) << c.value;
	}
	write_game("data/tables/colors.tbl", "#Color Tags\n$Tag: q\n+Color: Crimson\n#End\n");
	test::ScopedValue<bool> quiet(Cmdline_noninteractive, true);
	EXPECT_DEATH(alpha_colors_init(), "Unknown color 'Crimson' in colors.tbl, for definition of tag '\\$q'.");
}

TEST_F(ColorTables, TeamColours)
{
	load({{"colors.tbl", "#Team Colors\n"
						 "$Team Name: Red Team\n"
						 "$Team Stripe Color: (255 0 0)\n"
						 "$Team Base Colour: (0 51 400)\n"
						 "$Team Name: None\n"
						 "$Team Stripe Colour: (1 1 1)\n"
						 "$Team Base Color: (2 2 2)\n"
						 "#End\n"},
		{"extra-clr.tbm", "#Team Colors\n"
						  "$Team Name: Red Team\n"
						  "$Team Stripe Color: (0 255 0)\n"
						  "$Team Base Color: (0 0 0)\n"
						  "#End\n"}});
	ASSERT_EQ(Team_Names.size(), 2u);
	EXPECT_EQ(Team_Names[0], "Red Team");
	EXPECT_EQ(Team_Names[1], "None");
	// The modular table replaced the first definition and kept its place.
	const team_color& red = Team_Colors["Red Team"];
	EXPECT_FLOAT_EQ(red.stripe_color.r, 0.0f);
	EXPECT_FLOAT_EQ(red.stripe_color.g, 1.0f);
	EXPECT_TRUE(box_contains("Team color in 'colors.tbl' defined with a name of 'None'; this won't be usable due to "
							 "'None' being used for a lack of a team color by the engine."));
}

TEST_F(ColorTables, TeamColourComponentsAreClampedQuietly)
{
	load({{"colors.tbl", "#Team Colors\n"
						 "$Team Name: Blue\n"
						 "$Team Stripe Color: (0 51 400)\n"
						 "$Team Base Color: (-3 255 0)\n"
						 "#End\n"}});
	const team_color& blue = Team_Colors["Blue"];
	EXPECT_FLOAT_EQ(blue.stripe_color.g, 0.2f);
	EXPECT_FLOAT_EQ(blue.stripe_color.b, 1.0f);
	EXPECT_FLOAT_EQ(blue.base_color.r, 0.0f);
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(ColorTables, DefaultTextColours)
{
	load({{"colors.tbl", "#Default Text Colors\n"
						 "$Briefing: $G\n"
						 "$Recommendation: Q\n"
						 "$Loop Briefing: $Ww\n"
						 "#End\n"}});
	const std::string tags(Default_text_color_tags, Default_text_color_tags + DEFAULT_TEXT_COLOR_KINDS);
	EXPECT_EQ(tags, "wwGwwQW");
	EXPECT_NE(log_text().find("colors.tbl - default text color '$Recommendation:' set to non-existant tag '$Q'.\n"),
		std::string::npos);
	EXPECT_TRUE(box_contains("colors.tbl - default text color '$Loop Briefing:' has extra text after the tag '$W'."));
}

TEST_F(ColorTables, SectionsReadFromModularTablesToo)
{
	load({{"colors.tbl", "#Start Colors\n$Silver: (1 1 1 1)\n#End\n"},
		{"mod-clr.tbm", "#Start Colors\n$Orange: (2 2 2 2)\n#End\n#Color Tags\n$Tag: $m\n+Color: Orange\n#End\n"}});
	EXPECT_TRUE(has_rgba(&Color_silver, 1, 1, 1, 1));
	EXPECT_TRUE(has_rgba(tag('m'), 2, 2, 2, 2));
	EXPECT_EQ(tag('m'), &Color_orange);
}

} // namespace
