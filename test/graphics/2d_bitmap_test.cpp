// Screen bitmaps and line strips: the current-bitmap state, the quads of gr_bitmap and gr_bitmap_uv
// with their sizes, origins and blending, and the bands and joints of a line strip.

#include "graphics/2d.h"

#include "draw_fixture.h"
#include "graphics/material.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ScreenBitmaps : public test::DrawTest {
  protected:
	vertex corner(size_t draw, int i) const { return draws.at(draw).vertex_at<vertex>(i); }
};

TEST_F(ScreenBitmaps, SetBitmapKeepsTheFourValues)
{
	gr_set_bitmap(42, 1, 2, 0.25f);
	EXPECT_EQ(gr_screen.current_bitmap, 42);
	EXPECT_EQ(gr_screen.current_bitmap_blend_mode, 1);
	EXPECT_EQ(gr_screen.current_blit_mode, 2);
	EXPECT_FLOAT_EQ(gr_screen.current_alpha, 0.25f);

	gr_set_bitmap(7);
	EXPECT_EQ(gr_screen.current_bitmap_blend_mode, 0);
	EXPECT_EQ(gr_screen.current_blit_mode, 0);
	EXPECT_FLOAT_EQ(gr_screen.current_alpha, 1.0f);
}

TEST_F(ScreenBitmaps, ABitmapIsAFanOfItsScaledSize)
{
	gr_set_bitmap(make_bitmap(100, 50));
	gr_bitmap(10, 20, GR_RESIZE_NONE, false, 0.5f);
	ASSERT_EQ(draws.size(), 1u);
	const auto& d = draws[0];
	EXPECT_EQ(d.prim, PRIM_TYPE_TRIFAN);
	EXPECT_EQ(d.count, 4);
	EXPECT_EQ(d.components(), (std::vector<std::pair<int, size_t>>{{vertex_format::SCREEN_POS, 12},
								  {vertex_format::TEX_COORD2, 24}}));
	// Clockwise from the top-left, 50 x 25.
	const float expected[4][4] = {{10, 20, 0, 0}, {60, 20, 1, 0}, {60, 45, 1, 1}, {10, 45, 0, 1}};
	for (int i = 0; i < 4; ++i) {
		EXPECT_FLOAT_EQ(corner(0, i).screen_x, expected[i][0]) << i;
		EXPECT_FLOAT_EQ(corner(0, i).screen_y, expected[i][1]) << i;
		EXPECT_FLOAT_EQ(corner(0, i).u, expected[i][2]) << i;
		EXPECT_FLOAT_EQ(corner(0, i).v, expected[i][3]) << i;
	}
	EXPECT_EQ(debug_groups().front(), "\"2D Bitmap\"");
	EXPECT_TRUE(renderer->open_debug_groups.empty());

	// Mirrored: the u coordinates swap.
	gr_bitmap(10, 20, GR_RESIZE_NONE, true);
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_FLOAT_EQ(corner(1, 0).u, 1.0f);
	EXPECT_FLOAT_EQ(corner(1, 1).u, 0.0f);
	EXPECT_FLOAT_EQ(corner(1, 2).screen_x, 110.0f);
}

TEST_F(ScreenBitmaps, TheClipOriginMovesTheBitmap)
{
	gr_set_bitmap(make_bitmap(8, 8));

	// Unscaled: the unscaled origin is added.
	gr_screen.offset_x_unscaled = 10;
	gr_screen.offset_y_unscaled = 20;
	gr_bitmap(5, 6, GR_RESIZE_NONE);
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_FLOAT_EQ(corner(0, 0).screen_x, 15.0f);
	EXPECT_FLOAT_EQ(corner(0, 0).screen_y, 26.0f);

	// Resized: the position and size are scaled, then the scaled origin is added.
	gr_screen.nonstandard_size = true;
	full_scale_x = 2.0f;
	full_scale_y = 3.0f;
	gr_screen.offset_x = 100;
	gr_screen.offset_y = 200;
	gr_bitmap(5, 6, GR_RESIZE_FULL);
	gr_screen.nonstandard_size = false;
	full_scale_x = full_scale_y = 1.0f;
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_FLOAT_EQ(corner(1, 0).screen_x, 110.0f);
	EXPECT_FLOAT_EQ(corner(1, 0).screen_y, 218.0f);
	EXPECT_FLOAT_EQ(corner(1, 2).screen_x, 126.0f);
	EXPECT_FLOAT_EQ(corner(1, 2).screen_y, 242.0f);
}

TEST_F(ScreenBitmaps, AFilteredBitmapWithoutAlphaIsAdded)
{
	struct Case {
		int bpp;
		int blend_mode;
		int expected_blend;
		std::array<float, 4> colour;
	};
	const Case cases[] = {
		{24, 1, ALPHA_BLEND_ADDITIVE, {0.4f, 0.4f, 0.4f, 1.0f}},
		{32, 1, ALPHA_BLEND_ALPHA_BLEND_ALPHA, {1.0f, 1.0f, 1.0f, 0.4f}},
		{24, 0, ALPHA_BLEND_ALPHA_BLEND_ALPHA, {1.0f, 1.0f, 1.0f, 0.4f}},
	};
	for (const auto& c : cases) {
		draws.clear();
		gr_set_bitmap(make_bitmap(4, 4, c.bpp), c.blend_mode, 0, 0.4f);
		gr_bitmap(0, 0, GR_RESIZE_NONE);
		ASSERT_EQ(draws.size(), 1u);
		EXPECT_EQ(draws[0].mat.get_blend_mode(), c.expected_blend) << c.bpp << " " << c.blend_mode;
		EXPECT_EQ(draws[0].mat.get_color(), c.colour) << c.bpp << " " << c.blend_mode;
		EXPECT_EQ(draws[0].mat.get_texture_map(TM_BASE), gr_screen.current_bitmap);
	}
}

TEST_F(ScreenBitmaps, ATextureRectangleIsStretchedWithoutTheClipOrigin)
{
	gr_set_bitmap(make_bitmap(8, 8));
	gr_screen.offset_x = gr_screen.offset_x_unscaled = 50;
	gr_screen.nonstandard_size = true;
	full_scale_x = 2.0f;
	full_scale_y = 2.0f;
	gr_bitmap_uv(10, 10, 20, 30, 0.25f, 0.5f, 0.75f, 1.0f, GR_RESIZE_FULL);
	gr_screen.nonstandard_size = false;
	full_scale_x = full_scale_y = 1.0f;

	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].prim, PRIM_TYPE_TRIFAN);
	EXPECT_EQ(draws[0].stride(), sizeof(vertex));
	EXPECT_FLOAT_EQ(corner(0, 0).screen_x, 20.0f);
	EXPECT_FLOAT_EQ(corner(0, 2).screen_x, 60.0f);
	EXPECT_FLOAT_EQ(corner(0, 2).screen_y, 80.0f);
	EXPECT_FLOAT_EQ(corner(0, 1).u, 0.75f);
	EXPECT_FLOAT_EQ(corner(0, 1).v, 0.5f);
	EXPECT_FLOAT_EQ(corner(0, 3).u, 0.25f);
	EXPECT_FLOAT_EQ(corner(0, 3).v, 1.0f);
	EXPECT_EQ(debug_groups().front(), "\"2D Bitmap UV\"");
	EXPECT_TRUE(renderer->open_debug_groups.empty());
}

TEST_F(ScreenBitmaps, TheStubRendererOnlyOpensAndClosesTheGroups)
{
	gr_set_bitmap(make_bitmap(8, 8));
	renderer->clear_calls();
	gr_screen.mode = GraphicsAPI::Stub;

	gr_bitmap(0, 0, GR_RESIZE_NONE);
	gr_bitmap_uv(0, 0, 4, 4, 0, 0, 1, 1, GR_RESIZE_NONE);
	gr_line_strip({vm_make_vec(0, 0, 0), vm_make_vec(10, 10, 0)});
	EXPECT_EQ(renderer->names(), (std::vector<std::string>{"push_debug_group", "pop_debug_group",
									 "push_debug_group", "pop_debug_group"}));
}

TEST_F(ScreenBitmaps, ALineStripIsABandOnOneSideWithJoints)
{
	gr_init_alpha_color(&gr_screen.current_color, 1, 2, 3, 4);

	gr_line_strip({vm_make_vec(5, 5, 0)});
	EXPECT_TRUE(renderer->calls.empty()) << "one point is no line";

	// Right, then down: n = (dy, -dx) / |d| puts the first band above its segment (n = (0, -1)) and
	// the second to the right of its own (n = (1, 0)).
	gr_line_strip({vm_make_vec(10, 10, 0), vm_make_vec(20.5f, 10, 0), vm_make_vec(20.5f, 20, 0)});
	ASSERT_EQ(draws.size(), 3u);
	EXPECT_EQ(draws[0].count, 4);
	EXPECT_EQ(draws[1].count, 4);
	EXPECT_EQ(draws[2].count, 3);
	for (const auto& d : draws) {
		EXPECT_EQ(d.prim, PRIM_TYPE_TRIFAN);
		EXPECT_EQ(d.components(), (std::vector<std::pair<int, size_t>>{{vertex_format::SCREEN_POS, 12},
									  {vertex_format::COLOR4, 32}}));
		EXPECT_EQ(d.mat.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
		EXPECT_FLOAT_EQ(d.mat.get_color()[3], 4.0f / 255.0f);
	}
	// Corners P, P + 2n, Q + 2n, Q, each rounded up to a whole pixel.
	const float first[4][2] = {{10, 10}, {10, 8}, {21, 8}, {21, 10}};
	const float second[4][2] = {{21, 10}, {23, 10}, {23, 20}, {21, 20}};
	for (int i = 0; i < 4; ++i) {
		EXPECT_FLOAT_EQ(corner(0, i).screen_x, first[i][0]) << i;
		EXPECT_FLOAT_EQ(corner(0, i).screen_y, first[i][1]) << i;
		EXPECT_FLOAT_EQ(corner(1, i).screen_x, second[i][0]) << i;
		EXPECT_FLOAT_EQ(corner(1, i).screen_y, second[i][1]) << i;
	}
	const vertex v = corner(0, 1);
	EXPECT_FLOAT_EQ(v.screen_w, 0.1f);
	EXPECT_FLOAT_EQ(v.u, 0.5f);
	EXPECT_EQ(v.flags, PF_PROJECTED);
	EXPECT_EQ(v.r, 1);
	EXPECT_EQ(v.a, 4);
	// The joint: P, P + 2n of the second segment, and Q + 2n of the first.
	const float joint[3][2] = {{21, 10}, {23, 10}, {21, 8}};
	for (int i = 0; i < 3; ++i) {
		EXPECT_FLOAT_EQ(corner(2, i).screen_x, joint[i][0]) << i;
		EXPECT_FLOAT_EQ(corner(2, i).screen_y, joint[i][1]) << i;
	}

	// Drawn outside a 3D frame, the strip opens one for itself and closes it again.
	EXPECT_EQ(count("zbuffer_clear"), 1u);
	EXPECT_EQ(G3_count, 0);
}

TEST_F(ScreenBitmaps, ALineStripSegmentOfEqualPointsCollapses)
{
	gr_line_strip({vm_make_vec(3, 4, 0), vm_make_vec(3, 4, 0)});
	ASSERT_EQ(draws.size(), 1u);
	for (int i = 0; i < 4; ++i) {
		EXPECT_FLOAT_EQ(corner(0, i).screen_x, 3.0f);
		EXPECT_FLOAT_EQ(corner(0, i).screen_y, 4.0f);
	}
}

} // namespace
