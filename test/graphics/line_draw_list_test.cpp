// The line draw list: points in the active colour with the clip origin and resize scaling, the
// gradient's faded end, and the one line draw of a flush.

#include "graphics/line_draw_list.h"

#include "draw_fixture.h"
#include "scripting/api/libs/graphics.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using LineDrawList = test::DrawTest;

TEST_F(LineDrawList, SegmentsAreDrawnAsOneLinePrimitive)
{
	gr_screen.offset_x = 5;
	gr_screen.offset_y = 6;
	gr_init_alpha_color(&gr_screen.current_color, 255, 0, 51, 102);

	line_draw_list list;
	list.add_line(10, 20, 30, 40);
	list.add_gradient(1, 2, 3, 4);
	ASSERT_EQ(list.size(), 4u);
	list.flush();
	EXPECT_EQ(list.size(), 0u);

	ASSERT_EQ(draws.size(), 1u);
	const auto& d = draws[0];
	EXPECT_EQ(d.prim, PRIM_TYPE_LINES);
	EXPECT_EQ(d.count, 4);
	EXPECT_EQ(d.components(), (std::vector<std::pair<int, size_t>>{{vertex_format::SCREEN_POS, 0},
								  {vertex_format::COLOR4F, 8}}));
	EXPECT_EQ(d.stride(), 24u);
	using Point = line_draw_list::point;
	EXPECT_FLOAT_EQ(d.vertex_at<Point>(0).x, 15.0f);
	EXPECT_FLOAT_EQ(d.vertex_at<Point>(1).y, 46.0f);
	EXPECT_FLOAT_EQ(d.vertex_at<Point>(0).r, 1.0f);
	EXPECT_FLOAT_EQ(d.vertex_at<Point>(0).b, 0.2f);
	EXPECT_FLOAT_EQ(d.vertex_at<Point>(0).a, 0.4f);
	// The gradient fades to nothing at its second end.
	EXPECT_FLOAT_EQ(d.vertex_at<Point>(2).a, 0.4f);
	EXPECT_FLOAT_EQ(d.vertex_at<Point>(3).a, 0.0f);
	EXPECT_FLOAT_EQ(d.vertex_at<Point>(3).x, 8.0f);

	EXPECT_EQ(d.mat.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	EXPECT_EQ(d.mat.get_depth_mode(), ZBUFFER_TYPE_NONE);
	EXPECT_FALSE(d.mat.get_cull_mode());
	EXPECT_EQ(d.mat.get_color(), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
	EXPECT_EQ(debug_groups().front(), "\"Line draw list flush\"");
	EXPECT_TRUE(renderer->open_debug_groups.empty());
}

TEST_F(LineDrawList, AnOpaqueGradientStaysOpaque)
{
	gr_init_color(&gr_screen.current_color, 10, 20, 30);
	line_draw_list list;
	list.add_gradient(0, 0, 10, 10);
	EXPECT_FLOAT_EQ(list.points()[0].a, 1.0f);
	EXPECT_FLOAT_EQ(list.points()[1].a, 1.0f) << "the alpha byte means nothing to an opaque colour";
}

TEST_F(LineDrawList, ScaledLinesScaleTheUnscaledOriginToo)
{
	gr_screen.nonstandard_size = true;
	full_scale_x = 2.0f;
	full_scale_y = 0.5f;
	gr_screen.offset_x_unscaled = 10;
	gr_screen.offset_y_unscaled = 20;
	gr_screen.offset_x = 999;

	line_draw_list list;
	list.add_line(5, 7, 5, 7);
	list.add_gradient(5, 7, 5, 7);
	gr_screen.nonstandard_size = false;
	full_scale_x = full_scale_y = 1.0f;

	EXPECT_FLOAT_EQ(list.points()[0].x, 30.0f);
	EXPECT_FLOAT_EQ(list.points()[0].y, 13.5f);
	// The gradient is in pixels: the scaled origin, no scaling.
	EXPECT_FLOAT_EQ(list.points()[2].x, 1004.0f);
}

TEST_F(LineDrawList, AScriptDrawingInItsOwnContextUsesItsColour)
{
	test::ScopedValue<bool> drawing(lua_graphics_drawing, true);
	test::ScopedValue<bool> engine(lua_graphics_engine_context, false);
	test::ScopedValue<color> scripted(lua_graphics_color, color{});
	gr_init_alpha_color(&lua_graphics_color, 0, 255, 0, 255);
	gr_init_alpha_color(&gr_screen.current_color, 255, 0, 0, 255);

	line_draw_list list;
	list.add_line(0, 0, 1, 1);
	EXPECT_FLOAT_EQ(list.points()[0].g, 1.0f);
	EXPECT_FLOAT_EQ(list.points()[0].r, 0.0f);
}

TEST_F(LineDrawList, AnEmptyFlushDoesNothingAndTheStubStillEmpties)
{
	line_draw_list list;
	list.flush();
	EXPECT_TRUE(renderer->calls.empty());

	gr_screen.mode = GraphicsAPI::Stub;
	list.add_line(0, 0, 1, 1);
	list.flush();
	EXPECT_EQ(list.size(), 0u);
	EXPECT_EQ(count("render_primitives"), 0u);
	EXPECT_EQ(count("update_buffer_data_offset"), 0u);
}

} // namespace
