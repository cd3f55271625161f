#include "mission/missionbriefcommon.h"

#include "globalincs/alphacolors.h"
#include "util/recording_presenter.h"

#include <gtest/gtest.h>

namespace {

TEST(BriefingColors, TeamColours)
{
	brief_init_colors(3);
	EXPECT_EQ(Brief_color_friendly.red, 50);
	EXPECT_EQ(Brief_color_friendly.green, 100);
	EXPECT_EQ(Brief_color_friendly.blue, 50);
	EXPECT_EQ(Brief_color_friendly.alpha, 255);
	EXPECT_EQ(Brief_color_hostile.red, 140);
	EXPECT_EQ(Brief_color_hostile.alpha, 255);
	EXPECT_EQ(Brief_color_neutral.red, 255);
	EXPECT_EQ(Brief_color_neutral.alpha, 16 * 12);
	// The alpha stays within a byte whatever the level.
	brief_init_colors(-10);
	EXPECT_EQ(Brief_color_neutral.alpha, 255);
	brief_init_colors(20);
	EXPECT_EQ(Brief_color_neutral.alpha, 0);
}

TEST(BriefingColors, UndefinedTagsAreReportedWithTheMission)
{
	alpha_colors_init();
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(1); // Continue
	EXPECT_TRUE(brief_check_color_tag('w', "m1.hc2"));
	EXPECT_TRUE(presenter->boxes.empty());
	EXPECT_FALSE(brief_check_color_tag('q', "m1.hc2"));
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Invalid text color tag '$q' used in mission: 'm1.hc2'."),
		std::string::npos);
}

TEST(BriefingColors, TextsStartInTheirDefaultOrTheFirstTag)
{
	alpha_colors_init();
	EXPECT_EQ(brief_starting_color_tag('r'), 'r');
	EXPECT_EQ(brief_starting_color_tag('q'), 'w');
	Color_Tags.clear();
	Tagged_Colors.clear();
	EXPECT_EQ(brief_starting_color_tag('w'), '\0');
	alpha_colors_init();
}

} // namespace
