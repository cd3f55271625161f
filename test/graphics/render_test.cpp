// The immediate buffer's growth and reset, and the clipped 2D bitmap, quad and flash drawing built
// on it, checked through the recording renderer.

#include "graphics/render.h"

#include "draw_fixture.h"
#include "graphics/material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The 16-byte vertex of the 2D quads.
struct QuadVertex {
	float x;
	float y;
	float u;
	float v;
};

class ImmediateDrawing : public test::DrawTest {
  protected:
	std::vector<QuadVertex> quad_of(const test::CapturedDraw& d)
	{
		std::vector<QuadVertex> out;
		for (int i = 0; i < d.count; ++i) {
			out.push_back(d.vertex_at<QuadVertex>(i));
		}
		return out;
	}
};

TEST_F(ImmediateDrawing, TheBufferGrowsByFreshStorageAndHandsOutOffsets)
{
	const std::vector<std::uint8_t> hundred(100, 0xAB);
	EXPECT_EQ(gr_add_to_immediate_buffer(hundred.size(), hundred.data()), 0u);
	EXPECT_EQ(gr_add_to_immediate_buffer(hundred.size(), hundred.data()), 100u);
	EXPECT_EQ(immediate_buffer_size, 2048u);
	EXPECT_EQ(immediate_buffer_offset, 200u);
	ASSERT_EQ(count("create_buffer"), 1u);
	EXPECT_EQ(renderer->calls_of("create_buffer")[0].args, "vertex, dynamic, false");
	ASSERT_EQ(count("update_buffer_data"), 1u);
	EXPECT_EQ(renderer->calls_of("update_buffer_data")[0].args, "0, 2048, null");

	// Too big for what is left: new storage of size + max(size, 2048), filled from its start.
	const std::vector<std::uint8_t> big(5000, 0x5C);
	EXPECT_EQ(gr_add_to_immediate_buffer(big.size(), big.data()), 0u);
	EXPECT_EQ(immediate_buffer_size, 7048u);
	EXPECT_EQ(immediate_buffer_offset, 5000u);
	EXPECT_EQ(renderer->calls_of("update_buffer_data").back().args, "0, 7048, null");
	EXPECT_EQ(renderer->calls_of("update_buffer_data_offset").back().args, "0, 0, 5000, ptr");
	EXPECT_EQ(renderer->buffer(gr_immediate_buffer_handle).contents[4999], 0x5C);

	// Every copy sits inside the debug group.
	EXPECT_EQ(debug_groups(), std::vector<std::string>(3, "\"Add data to immediate buffer\""));
	EXPECT_TRUE(renderer->open_debug_groups.empty());
}

TEST_F(ImmediateDrawing, ResetStartsTheStorageAgainAndNeedsABuffer)
{
	gr_reset_immediate_buffer();
	EXPECT_TRUE(renderer->calls.empty()) << "nothing to reset before the first use";

	const char data[300] = {};
	gr_add_to_immediate_buffer(sizeof(data), data);
	gr_reset_immediate_buffer();
	EXPECT_EQ(renderer->calls_of("update_buffer_data").back().args, "0, 2048, null");
	EXPECT_EQ(immediate_buffer_offset, 0u);
	EXPECT_EQ(immediate_buffer_size, 2048u);
	EXPECT_EQ(gr_add_to_immediate_buffer(sizeof(data), data), 0u);

	// The end of the frame resets it too, so it does not keep growing from frame to frame.
	gr_flip();
	EXPECT_EQ(immediate_buffer_offset, 0u);
	EXPECT_EQ(immediate_buffer_size, 2048u);
}

TEST_F(ImmediateDrawing, NothingToCopyIsAnAssertionAndCopiesNothing)
{
	const char data[4] = {};
	EXPECT_EQ(gr_add_to_immediate_buffer(0, data), 0u);
	EXPECT_EQ(gr_add_to_immediate_buffer(4, nullptr), 0u);
	EXPECT_TRUE(reported("size > 0 && data != NULL"));
	EXPECT_EQ(count("update_buffer_data_offset"), 0u);
	EXPECT_EQ(immediate_buffer_offset, 0u);
}

TEST_F(ImmediateDrawing, TheStubRendererDrawsAndUploadsNothing)
{
	const int bitmap = make_bitmap(64, 64);
	gr_screen.current_bitmap = bitmap;
	renderer->clear_calls();
	gr_screen.mode = GraphicsAPI::Stub;

	material mat;
	bitmap_rect rect;
	const float verts[8] = {};
	vertex_layout layout;
	layout.add_vertex_component(vertex_format::SCREEN_POS, 8, 0);
	const std::vector<std::pair<const char*, std::function<void()>>> entry_points = {
		{"gr_add_to_immediate_buffer", [&] { EXPECT_EQ(gr_add_to_immediate_buffer(sizeof(verts), verts), 0u); }},
		{"gr_aabitmap", [] { gr_aabitmap(0, 0); }},
		{"gr_aabitmap_ex", [] { gr_aabitmap_ex(0, 0, 10, 10, 0, 0); }},
		{"gr_bitmap_part", [] { gr_bitmap_part(0, 0, 10, 10); }},
		{"gr_bitmap_quad_internal",
			[] { gr_bitmap_quad_internal(0, 0, 10, 10, 0, 0, GR_RESIZE_NONE, false, false, gr_screen.current_color, 1.0f); }},
		{"gr_bitmap_list", [&] { gr_bitmap_list(&rect, GR_RESIZE_NONE, &mat); }},
		{"gr_textured_quad", [&] { gr_textured_quad(&mat, 0, 0, 0, 0, 1, 1, 1, 1); }},
		{"gr_flash", [] { gr_flash(10, 0, 0); }},
		{"gr_flash_alpha", [] { gr_flash_alpha(10, 0, 0, 10); }},
		{"gr_render_primitives_immediate",
			[&] { gr_render_primitives_immediate(&mat, PRIM_TYPE_TRISTRIP, &layout, 4, verts, sizeof(verts)); }},
		{"gr_render_primitives_2d_immediate",
			[&] { gr_render_primitives_2d_immediate(&mat, PRIM_TYPE_TRISTRIP, &layout, 4, verts, sizeof(verts)); }},
	};
	for (const auto& entry : entry_points) {
		entry.second();
		EXPECT_TRUE(renderer->calls.empty()) << entry.first;
		renderer->clear_calls();
	}
	EXPECT_FALSE(gr_immediate_buffer_handle.isValid());
}

TEST_F(ImmediateDrawing, AnAlphaMaskIsClippedAtTheLeftEdge)
{
	gr_screen.current_bitmap = make_bitmap(64, 64, 8);

	gr_aabitmap(-10, 5, GR_RESIZE_NONE);
	ASSERT_EQ(draws.size(), 1u);
	const auto& d = draws[0];
	EXPECT_EQ(d.prim, PRIM_TYPE_TRISTRIP);
	EXPECT_EQ(d.count, 4);
	EXPECT_EQ(d.components(), (std::vector<std::pair<int, size_t>>{{vertex_format::SCREEN_POS, 0}, {vertex_format::TEX_COORD2, 8}}));
	const auto quad = quad_of(d);
	// 54 columns from screen column 0, source columns 10 to 63.
	EXPECT_FLOAT_EQ(quad[0].x, 0.0f);
	EXPECT_FLOAT_EQ(quad[2].x, 54.0f);
	EXPECT_FLOAT_EQ(quad[0].y, 5.0f);
	EXPECT_FLOAT_EQ(quad[1].y, 69.0f);
	EXPECT_FLOAT_EQ(quad[0].u, 10.0f / 64.0f);
	EXPECT_FLOAT_EQ(quad[2].u, 1.0f);
	EXPECT_FLOAT_EQ(quad[0].v, 0.0f);
	EXPECT_FLOAT_EQ(quad[1].v, 1.0f);

	// The material: an alpha mask in the colour, alpha-blended, no depth, no culling.
	EXPECT_EQ(d.mat.get_texture_type(), TEX_TYPE_AABITMAP);
	EXPECT_EQ(d.mat.get_texture_map(TM_BASE), gr_screen.current_bitmap);
	EXPECT_EQ(d.mat.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	EXPECT_EQ(d.mat.get_depth_mode(), ZBUFFER_TYPE_NONE);
	EXPECT_FALSE(d.mat.get_cull_mode());
	EXPECT_FLOAT_EQ(d.mat.get_color()[0], 10.0f / 255.0f);
	EXPECT_FLOAT_EQ(d.mat.get_color()[3], 128.0f / 255.0f);
	EXPECT_EQ(debug_groups(), (std::vector<std::string>{"\"Draw AA-bitmap\"", "\"Draw textured quad\"",
								  "\"Add data to immediate buffer\""}));
	EXPECT_TRUE(renderer->open_debug_groups.empty());

	// Mirrored, the cut falls on the other side of the source: columns 0 to 53, flipped.
	draws.clear();
	gr_aabitmap(-10, 5, GR_RESIZE_NONE, true);
	ASSERT_EQ(draws.size(), 1u);
	const auto mirrored = quad_of(draws[0]);
	EXPECT_FLOAT_EQ(mirrored[0].u, 54.0f / 64.0f);
	EXPECT_FLOAT_EQ(mirrored[2].u, 0.0f);
}

TEST_F(ImmediateDrawing, AnAlphaMaskNeedsAnAlphaColourAndTheClipArea)
{
	gr_screen.current_bitmap = make_bitmap(64, 64, 8);
	gr_init_color(&gr_screen.current_color, 255, 255, 255);
	gr_aabitmap(0, 0, GR_RESIZE_NONE);
	EXPECT_TRUE(draws.empty()) << "an opaque colour has no alpha to draw the mask with";

	gr_init_alpha_color(&gr_screen.current_color, 255, 255, 255, 200);
	const int outside[][2] = {{1024, 0}, {-64, 0}, {0, 768}, {0, -64}};
	for (const auto& p : outside) {
		gr_aabitmap(p[0], p[1], GR_RESIZE_NONE);
	}
	EXPECT_TRUE(draws.empty());
}

TEST_F(ImmediateDrawing, APartWithANegativeSourceOriginMovesRight)
{
	gr_screen.current_bitmap = make_bitmap(64, 64, 8);
	gr_aabitmap_ex(100, 50, 20, 10, -5, 3, GR_RESIZE_NONE);
	ASSERT_EQ(draws.size(), 1u);
	const auto quad = quad_of(draws[0]);
	EXPECT_FLOAT_EQ(quad[0].x, 105.0f);
	EXPECT_FLOAT_EQ(quad[2].x, 120.0f);
	EXPECT_FLOAT_EQ(quad[0].u, 0.0f);
	EXPECT_FLOAT_EQ(quad[2].u, 15.0f / 64.0f);
	EXPECT_FLOAT_EQ(quad[0].v, 3.0f / 64.0f);
	EXPECT_FLOAT_EQ(quad[1].v, 13.0f / 64.0f);
}

TEST_F(ImmediateDrawing, APartIsCutToTheClipAreaAndTheBitmap)
{
	gr_screen.current_bitmap = make_bitmap(64, 32);
	gr_screen.current_alpha = 0.5f;
	struct Case {
		int x, y, w, h;
		float x1, x2, y1, y2, u_right, v_bottom;
	};
	const Case cases[] = {
		// Wider than the bitmap: cut to its 64 columns.
		{10, 10, 100, 20, 10, 74, 10, 30, 1.0f, 20.0f / 32.0f},
		// Past the clip area's right and bottom edges.
		{1000, 760, 64, 32, 1000, 1024, 760, 768, 24.0f / 64.0f, 8.0f / 32.0f},
	};
	for (const auto& c : cases) {
		draws.clear();
		gr_bitmap_part(c.x, c.y, c.w, c.h);
		ASSERT_EQ(draws.size(), 1u) << c.x;
		const auto quad = quad_of(draws[0]);
		EXPECT_FLOAT_EQ(quad[0].x, c.x1) << c.x;
		EXPECT_FLOAT_EQ(quad[2].x, c.x2) << c.x;
		EXPECT_FLOAT_EQ(quad[0].y, c.y1) << c.x;
		EXPECT_FLOAT_EQ(quad[1].y, c.y2) << c.x;
		EXPECT_FLOAT_EQ(quad[2].u, c.u_right) << c.x;
		EXPECT_FLOAT_EQ(quad[1].v, c.v_bottom) << c.x;
		// White at the current alpha; a bitmap with its own alpha channel.
		EXPECT_EQ(draws[0].mat.get_color(), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 127.0f / 255.0f}));
		EXPECT_EQ(draws[0].mat.get_texture_type(), TEX_TYPE_XPARENT);
	}

	draws.clear();
	gr_bitmap_part(-100, 0, 50, 10);
	EXPECT_TRUE(draws.empty());
}

TEST_F(ImmediateDrawing, TheQuadsTextureKindFollowsTheBitmap)
{
	struct Case {
		int bpp;
		bool aabitmap;
		int texture_type;
	};
	const Case cases[] = {
		{32, false, TEX_TYPE_XPARENT},
		{24, false, TEX_TYPE_NORMAL},
		{16, false, TEX_TYPE_NORMAL},
		{8, true, TEX_TYPE_AABITMAP},
	};
	color clr;
	gr_init_alpha_color(&clr, 1, 2, 3, 4);
	for (const auto& c : cases) {
		draws.clear();
		gr_screen.current_bitmap = make_bitmap(16, 16, c.bpp);
		gr_bitmap_quad_internal(0, 0, 16, 16, 0, 0, GR_RESIZE_NONE, c.aabitmap, false, clr, 1.0f);
		ASSERT_EQ(draws.size(), 1u) << c.bpp;
		EXPECT_EQ(draws[0].mat.get_texture_type(), c.texture_type) << c.bpp;
	}

	// Nothing for an empty size, and nothing for a handle without an image.
	draws.clear();
	gr_bitmap_quad_internal(0, 0, 0, 16, 0, 0, GR_RESIZE_NONE, false, false, clr, 1.0f);
	gr_screen.current_bitmap = -1;
	gr_bitmap_quad_internal(0, 0, 16, 16, 0, 0, GR_RESIZE_NONE, false, false, clr, 1.0f);
	EXPECT_TRUE(draws.empty());
}

TEST_F(ImmediateDrawing, AResizedQuadUsesTheUnscaledOriginAndTheModesFactors)
{
	gr_screen.current_bitmap = make_bitmap(64, 64, 8);
	gr_screen.nonstandard_size = true;
	full_scale_x = 2.0f;
	full_scale_y = 1.5f;
	gr_screen.offset_x_unscaled = 5;
	gr_screen.offset_y_unscaled = 10;
	gr_screen.offset_x = 99;

	gr_bitmap_quad_internal(20, 30, 10, 20, 0, 0, GR_RESIZE_FULL, true, false, gr_screen.current_color, 1.0f);
	gr_screen.nonstandard_size = false;
	full_scale_x = full_scale_y = 1.0f;

	ASSERT_EQ(draws.size(), 1u);
	const auto quad = quad_of(draws[0]);
	EXPECT_FLOAT_EQ(quad[0].x, 50.0f);
	EXPECT_FLOAT_EQ(quad[0].y, 60.0f);
	EXPECT_FLOAT_EQ(quad[3].x, 70.0f);
	EXPECT_FLOAT_EQ(quad[3].y, 90.0f);
}

TEST_F(ImmediateDrawing, ABitmapListRectangleTakesTheBitmapSizeAndTurnsAboutItsCentre)
{
	gr_screen.current_bitmap = make_bitmap(40, 20);
	material mat;
	bitmap_rect rect;
	rect.x = 100;
	rect.y = 100;

	gr_bitmap_list(&rect, GR_RESIZE_NONE, &mat, 0.0f);
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].prim, PRIM_TYPE_TRIS);
	EXPECT_EQ(draws[0].count, 6);
	auto corner = [&](int draw, int i) { return draws[draw].vertex_at<vertex>(i); };
	EXPECT_FLOAT_EQ(corner(0, 2).screen_x, 140.0f);
	EXPECT_FLOAT_EQ(corner(0, 2).screen_y, 120.0f);
	EXPECT_FLOAT_EQ(corner(0, 5).u, 0.0f);
	EXPECT_FLOAT_EQ(corner(0, 5).v, 1.0f);
	EXPECT_EQ(corner(0, 0).flags, PF_PROJECTED);
	EXPECT_FLOAT_EQ(corner(0, 0).screen_w, 0.1f);

	// A quarter turn about (120, 110): the top-left corner goes to (130, 90).
	gr_bitmap_list(&rect, GR_RESIZE_NONE, &mat, 3.14159265f / 2.0f);
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_NEAR(corner(1, 0).screen_x, 130.0f, 1e-4);
	EXPECT_NEAR(corner(1, 0).screen_y, 90.0f, 1e-4);
	EXPECT_NEAR(corner(1, 2).screen_x, 110.0f, 1e-4);
	EXPECT_NEAR(corner(1, 2).screen_y, 130.0f, 1e-4);
}

TEST_F(ImmediateDrawing, ATexturedQuadIsAStripOfItsCorners)
{
	material mat;
	gr_textured_quad(&mat, 1, 2, 0.1f, 0.2f, 3, 4, 0.3f, 0.4f);
	ASSERT_EQ(draws.size(), 1u);
	const auto quad = quad_of(draws[0]);
	EXPECT_EQ(draws[0].prim, PRIM_TYPE_TRISTRIP);
	ASSERT_EQ(quad.size(), 4u);
	EXPECT_FLOAT_EQ(quad[1].y, 4.0f);
	EXPECT_FLOAT_EQ(quad[1].v, 0.4f);
	EXPECT_FLOAT_EQ(quad[2].x, 3.0f);
	EXPECT_FLOAT_EQ(quad[2].u, 0.3f);
}

TEST_F(ImmediateDrawing, AFlashCoversTheClipAreaAddedOrBlended)
{
	gr_flash(0, 0, 0);
	gr_flash_alpha(0, 0, 0, 0);
	EXPECT_TRUE(draws.empty());

	gr_screen.offset_x = 10;
	gr_screen.offset_y = 20;
	gr_screen.clip_right = 99;
	gr_screen.clip_bottom = 49;
	gr_flash(300, 51, -4);
	ASSERT_EQ(draws.size(), 1u);
	const auto& add = draws[0];
	EXPECT_EQ(add.mat.get_blend_mode(), ALPHA_BLEND_ALPHA_ADDITIVE);
	EXPECT_EQ(add.mat.get_color(), (std::array<float, 4>{1.0f, 0.2f, 0.0f, 1.0f}));
	EXPECT_EQ(add.mat.get_depth_mode(), ZBUFFER_TYPE_NONE);
	EXPECT_EQ(add.prim, PRIM_TYPE_TRISTRIP);
	EXPECT_EQ(add.stride(), 8u);
	using Point = std::array<float, 2>;
	EXPECT_EQ(add.vertex_at<Point>(0), (Point{10.0f, 20.0f}));
	EXPECT_EQ(add.vertex_at<Point>(3), (Point{110.0f, 70.0f}));

	gr_flash_alpha(0, 0, 0, 255);
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[1].mat.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	EXPECT_EQ(draws[1].mat.get_color(), (std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}));
}

} // namespace
