#include "globalincs/alphacolors.h"

#include "mission/missionbriefcommon.h"

#include <gtest/gtest.h>

#include <string>

namespace {

::testing::AssertionResult has_rgba(const color& c, int r, int g, int b, int a)
{
	if (c.red == r && c.green == g && c.blue == b && c.alpha == a && c.magic == COLOR_MAGIC &&
		c.is_alpha_color == 1 && c.blend_type == AC_TYPE_BLEND) {
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ", "
										 << int(c.alpha) << ") magic " << c.magic;
}

class AlphaColors : public ::testing::Test {
  protected:
	void SetUp() override { alpha_colors_init(); }
};

TEST_F(AlphaColors, BaseColoursStartAtTheirDefaults)
{
	EXPECT_TRUE(has_rgba(Color_white, 105, 105, 105, 255));
	EXPECT_TRUE(has_rgba(Color_bright_white, 255, 255, 255, 255));
	EXPECT_TRUE(has_rgba(Color_blue, 93, 93, 128, 255));
	EXPECT_TRUE(has_rgba(Color_ui_pink, 228, 190, 190, 255));
	for (const base_color_def& base : Base_colors) {
		EXPECT_TRUE(has_rgba(*base.record, base.red, base.green, base.blue, base.alpha)) << base.name;
		EXPECT_EQ(std::string("$") + base.name + ":", base.entry);
	}
}

TEST_F(AlphaColors, InterfaceColoursAreCopiesTakenAtInit)
{
	EXPECT_TRUE(has_rgba(Color_text_normal, 105, 105, 105, 255));
	EXPECT_TRUE(has_rgba(Color_text_subselected, 93, 93, 128, 255));
	EXPECT_TRUE(has_rgba(Color_text_error_hi, 200, 0, 0, 255));
	EXPECT_TRUE(has_rgba(Color_briefing_grid, 65, 65, 65, 255));
	// Copies, not references: changing a base colour later leaves them.
	gr_init_alpha_color(&Color_blue, 1, 2, 3, 4);
	EXPECT_TRUE(has_rgba(Color_text_subselected, 93, 93, 128, 255));
}

TEST_F(AlphaColors, DefaultTagsInOrder)
{
	const std::string order = "wWrogybfhnBGRYkeEvVpP";
	ASSERT_EQ(Color_Tags.size(), order.size());
	EXPECT_EQ(std::string(Color_Tags.begin(), Color_Tags.end()), order);
	EXPECT_EQ(Tagged_Colors.size(), Color_Tags.size());
	EXPECT_EQ(Tagged_Colors['w'], &Color_white);
	EXPECT_EQ(Tagged_Colors['R'], &Color_bright_red);
	EXPECT_EQ(Tagged_Colors['e'], &Color_grey);
	EXPECT_EQ(Tagged_Colors['f'], &Brief_color_friendly);
	EXPECT_EQ(Tagged_Colors['h'], &Brief_color_hostile);
	EXPECT_EQ(Tagged_Colors['n'], &Brief_color_neutral);
	EXPECT_TRUE(has_rgba(*Tagged_Colors['w'], 105, 105, 105, 255));

	// Tags hold pointers: a colour changed later shows through its tag.
	gr_init_alpha_color(&Color_orange, 10, 20, 30, 40);
	EXPECT_TRUE(has_rgba(*Tagged_Colors['o'], 10, 20, 30, 40));
}

TEST_F(AlphaColors, InitStartsOver)
{
	Color_Tags.push_back('q');
	Custom_Tag_Colors['q'] = color();
	Tagged_Colors['q'] = &Custom_Tag_Colors['q'];
	Team_Names.push_back("Red");
	Default_text_color_tags[0] = 'q';
	alpha_colors_init();
	EXPECT_EQ(Color_Tags.size(), 21u);
	EXPECT_EQ(Tagged_Colors.count('q'), 0u);
	EXPECT_TRUE(Custom_Tag_Colors.empty());
	EXPECT_TRUE(Team_Names.empty());
	EXPECT_TRUE(Team_Colors.empty());
	const std::string defaults(Default_text_color_tags, Default_text_color_tags + DEFAULT_TEXT_COLOR_KINDS);
	EXPECT_EQ(defaults, "wwwwwrw");
}

} // namespace
