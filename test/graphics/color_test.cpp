#include "graphics/2d.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphicsColor, InitAlphaColorClampsAndMarksTheRecord)
{
	color c;
	gr_init_alpha_color(&c, -5, 300, 128, 256, 1);
	EXPECT_EQ(c.red, 0);
	EXPECT_EQ(c.green, 255);
	EXPECT_EQ(c.blue, 128);
	EXPECT_EQ(c.alpha, 255);
	EXPECT_EQ(c.blend_type, 1);
	EXPECT_EQ(c.is_alpha_color, 1);
	EXPECT_EQ(c.alpha_color_index, -1);
	EXPECT_EQ(c.magic, 0xAC01);
}

} // namespace
