// 3D drawing: world lines, rods and their vertex limit, the horizon's crossings, bitmaps placed at
// points and their clipped quads, oriented rectangles, spheres, the shield icon, the generic vertex
// draws and what the stub renderer does with all of them.

#include "render/3ddraw.h"

#include "graphics/draw_fixture.h"
#include "graphics/material.h"
#include "graphics/paths/PathRenderer.h"
#include "render/3dclipper.h"
#include "render/3ddraw_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A 3D frame on an 800 x 600 canvas, the eye at the origin looking along +z with a 90 degree view.
class Draw3D : public test::DrawTest {
  protected:
	Draw3D()
	{
		set_screen(800, 600);
		g3_start_frame(0);
		set_view(vm_identity_matrix);
		renderer->clear_calls();
	}

	void set_view(const matrix& orient)
	{
		const fov_t fov = 1.5707964f / PROJ_FOV_FACTOR;
		g3_set_view_matrix(&vm_zero_vector, &orient, &fov);
	}

	vertex rotated(float x, float y, float z)
	{
		vertex v{};
		const vec3d p = vm_make_vec(x, y, z);
		g3_rotate_vertex(&v, &p);
		return v;
	}

	vertex corner(size_t draw, int i) const { return draws.at(draw).vertex_at<vertex>(i); }
};

TEST_F(Draw3D, AWorldLineIsTwoPositionsInTheColour)
{
	const vec3d a = vm_make_vec(1, 2, 3);
	const vec3d b = vm_make_vec(4, 5, 6);
	color opaque;
	gr_init_color(&opaque, 255, 0, 51);
	g3_draw_line_3d(&opaque, true, &a, &b);

	color translucent;
	gr_init_alpha_color(&translucent, 0, 255, 0, 51);
	g3_draw_line_3d(&translucent, false, &a, &b);

	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[0].prim, PRIM_TYPE_LINES);
	EXPECT_EQ(draws[0].count, 2);
	EXPECT_EQ(draws[0].components(), (std::vector<std::pair<int, size_t>>{{vertex_format::POSITION3, 0}}));
	EXPECT_EQ(draws[0].stride(), 12u);
	EXPECT_FLOAT_EQ(draws[0].vertex_at<vec3d>(1).z, 6.0f);
	EXPECT_EQ(draws[0].mat.get_depth_mode(), ZBUFFER_TYPE_READ);
	EXPECT_EQ(draws[0].mat.get_blend_mode(), ALPHA_BLEND_NONE);
	EXPECT_EQ(draws[0].mat.get_color(), (std::array<float, 4>{1.0f, 0.0f, 0.2f, 1.0f}));
	EXPECT_FALSE(draws[0].mat.get_cull_mode());
	EXPECT_EQ(draws[1].mat.get_depth_mode(), ZBUFFER_TYPE_NONE);
	EXPECT_EQ(draws[1].mat.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	EXPECT_EQ(draws[1].mat.get_color(), (std::array<float, 4>{0.0f, 1.0f, 0.0f, 0.2f}));

	// The current-colour form tests depth unless told otherwise.
	gr_screen.current_color = translucent;
	g3_draw_line_3d_current(&a, &b);
	ASSERT_EQ(draws.size(), 3u);
	EXPECT_EQ(draws[2].mat.get_depth_mode(), ZBUFFER_TYPE_READ);
	EXPECT_EQ(draws[2].mat.get_color(), draws[1].mat.get_color());
}

TEST_F(Draw3D, ARodFacesTheEye)
{
	const vec3d points[2] = {vm_make_vec(0, 0, 10), vm_make_vec(10, 0, 10)};
	color c;
	gr_init_alpha_color(&c, 9, 8, 7, 6);
	g3_draw_rod(&c, 2, points, 4.0f);

	ASSERT_EQ(draws.size(), 1u);
	const auto& d = draws[0];
	EXPECT_EQ(d.prim, PRIM_TYPE_TRISTRIP);
	EXPECT_EQ(d.count, 4);
	EXPECT_EQ(d.components(), (std::vector<std::pair<int, size_t>>{{vertex_format::POSITION3, 0},
								  {vertex_format::COLOR4, 32}}));
	EXPECT_EQ(d.mat.get_depth_mode(), ZBUFFER_TYPE_READ);
	EXPECT_EQ(d.mat.get_blend_mode(), ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	// At the first point the eye lies along -z: the side (1, 0, 0) x (0, 0, -1) = (0, 1, 0).
	EXPECT_NEAR(corner(0, 0).view_pos.y, 2.0f, 1e-5);
	EXPECT_NEAR(corner(0, 1).view_pos.y, -2.0f, 1e-5);
	EXPECT_FLOAT_EQ(corner(0, 0).u, 1.0f);
	EXPECT_FLOAT_EQ(corner(0, 1).u, 0.0f);
	EXPECT_FLOAT_EQ(corner(0, 3).v, 1.0f);
	EXPECT_EQ(corner(0, 2).r, 9);
	EXPECT_EQ(corner(0, 2).a, 6);
}

TEST_F(Draw3D, ARodStopsAtItsVertexLimit)
{
	std::vector<vec3d> points;
	for (int i = 0; i < 51; ++i) {
		points.push_back(vm_make_vec(static_cast<float>(i), 0, 10));
	}
	color c;
	gr_init_color(&c, 1, 1, 1);

	g3_draw_rod(&c, 50, points.data(), 1.0f);
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].count, 100);
	EXPECT_TRUE(presenter->boxes.empty());

	g3_draw_rod(&c, 51, points.data(), 1.0f);
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[1].count, 100);
	EXPECT_TRUE(reported("(num_points * 2) <= MAX_ROD_VERTS"));
	EXPECT_TRUE(reported("Hit high-water mark (100) in g3_draw_rod()!!"));

	// One point is no rod: reported, and nothing is drawn.
	g3_draw_rod(&c, 1, points.data(), 1.0f);
	EXPECT_EQ(draws.size(), 2u);
	EXPECT_TRUE(reported("num_points >= 2"));
}

TEST_F(Draw3D, TheHorizonCrossesTheCanvasWhereTheViewAllows)
{
	horizon_point points[4];
	// Level: straight across the middle.
	ASSERT_EQ(g3_horizon_crossings(points), 2);
	EXPECT_FLOAT_EQ(points[0].x, 0.0f);
	EXPECT_FLOAT_EQ(points[0].y, 300.0f);
	EXPECT_FLOAT_EQ(points[1].x, 799.0f);
	EXPECT_FLOAT_EQ(points[1].y, 300.0f);

	// Looking straight up or down, the whole screen lies on one side.
	matrix up;
	vm_matrix_from_rows(&up, &vm_identity_matrix.rvec, &vm_identity_matrix.fvec, &vm_identity_matrix.uvec);
	vm_scale_in_place(&up.uvec, -1.0f);
	set_view(up);
	EXPECT_EQ(g3_horizon_crossings(points), 0);

	// Banked a little: still two crossings, now at different heights on the two sides.
	matrix banked;
	const pbh_angles bank = {0.0f, 0.2f, 0.0f};
	vm_matrix_from_pbh(&banked, &bank);
	set_view(banked);
	ASSERT_EQ(g3_horizon_crossings(points), 2);
	EXPECT_NE(points[0].y, points[1].y);
	EXPECT_NEAR(points[0].y + points[1].y, 600.0f, 1.0f) << "the line passes through the centre";
}

TEST_F(Draw3D, LinesTheHorizonAndSphereMarkersAreDrawnAsScreenPaths)
{
	renderer->int_properties[gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT] = 4;
	gr_init_uniform_buffer_manager();
	graphics::paths::PathRenderer::init();
	gr_screen.line_width = 1.0f;
	// The vertices of the path renderer's last upload.
	auto last_path = [this]() {
		std::vector<NVGvertex> result;
		const auto uploads = renderer->calls_of("update_buffer_data");
		if (!uploads.empty()) {
			result.resize(uploads.back().data.size() / sizeof(NVGvertex));
			memcpy(result.data(), uploads.back().data.data(), result.size() * sizeof(NVGvertex));
		}
		return result;
	};

	// Level: across the whole canvas at its middle.
	g3_draw_horizon_line();
	auto verts = last_path();
	ASSERT_FALSE(verts.empty());
	float min_x = 1e9f, max_x = -1e9f;
	for (const auto& v : verts) {
		EXPECT_NEAR(v.y, 300.0f, 1.0f);
		min_x = std::min(min_x, v.x);
		max_x = std::max(max_x, v.x);
	}
	EXPECT_LE(min_x, 1.0f);
	EXPECT_GE(max_x, 798.0f);

	// A unit sphere at depth 10: a disc of the projected diameter, 60 pixels (x scaled by 0.75).
	renderer->clear_calls();
	vertex p = rotated(0, 0, 10);
	g3_draw_sphere(&p, 1.0f);
	verts = last_path();
	ASSERT_FALSE(verts.empty());
	float farthest = 0.0f;
	for (const auto& v : verts) {
		farthest = std::max(farthest, std::hypot(v.x - 400.0f, v.y - 300.0f));
	}
	EXPECT_NEAR(farthest, 30.0f, 1.0f);

	// Off to the side the marker is still drawn: its visible part shows.
	renderer->clear_calls();
	vertex side = rotated(14, 0, 10);
	g3_draw_sphere(&side, 1.0f);
	EXPECT_FALSE(last_path().empty());

	// A line between rotated points: drawn between their projections; nothing when both ends lie
	// off the same side.
	renderer->clear_calls();
	vertex a = rotated(-5, 0, 10);
	vertex b = rotated(5, 0, 10);
	g3_draw_line(&a, &b);
	verts = last_path();
	ASSERT_FALSE(verts.empty());
	for (const auto& v : verts) {
		EXPECT_NEAR(v.y, 300.0f, 1.0f);
		EXPECT_GE(v.x, 249.0f);
		EXPECT_LE(v.x, 551.0f);
	}
	renderer->clear_calls();
	vertex c = rotated(-50, 0, 10);
	vertex d = rotated(-60, 0, 20);
	g3_draw_line(&c, &d);
	EXPECT_EQ(renderer->count("render_nanovg"), 0u);

	graphics::paths::PathRenderer::shutdown();
	gr_shutdown_uniform_buffer_manager();
}

TEST_F(Draw3D, ABitmapsScreenSizeFollowsItsAspectAndDepth)
{
	const int wide = make_bitmap(64, 32);
	vertex p = rotated(0, 0, 100);
	int x, y, w, h, size;
	ASSERT_EQ(g3_get_bitmap_dims(wide, &p, 10.0f, &x, &y, &w, &h, &size), 0);
	// Height 2r = 20, width 40, at depth 100; x is scaled by 600 / 800 for the canvas's aspect.
	EXPECT_EQ(w, 120);
	EXPECT_EQ(h, 60);
	EXPECT_EQ(x, 340);
	EXPECT_EQ(y, 270);
	EXPECT_EQ(size, 64);

	vertex behind = rotated(0, 0, -100);
	EXPECT_EQ(g3_get_bitmap_dims(wide, &behind, 10.0f, &x, &y, &w, &h, &size), 1);
}

TEST_F(Draw3D, ABitmapAtAPointIsAClippedScreenQuad)
{
	material mat;
	mat.set_texture_map(TM_BASE, make_bitmap(16, 16));
	renderer->clear_calls();

	vertex behind = rotated(0, 0, -50);
	g3_draw_bitmap(&mat, &behind, 1.0f, false);
	EXPECT_TRUE(draws.empty());

	// 2 x 2 units at depth 10: 60 x 60 pixels around the centre, at depth 10 - r/2.
	vertex p = rotated(0, 0, 10);
	g3_draw_bitmap(&mat, &p, 1.0f, false);
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].prim, PRIM_TYPE_TRIFAN);
	EXPECT_EQ(draws[0].components(), (std::vector<std::pair<int, size_t>>{{vertex_format::SCREEN_POS, 12},
										 {vertex_format::TEX_COORD2, 24}}));
	EXPECT_FLOAT_EQ(corner(0, 0).screen_x, 370.0f);
	EXPECT_FLOAT_EQ(corner(0, 0).screen_y, 270.0f);
	EXPECT_FLOAT_EQ(corner(0, 2).screen_x, 430.0f);
	EXPECT_FLOAT_EQ(corner(0, 2).screen_y, 330.0f);
	EXPECT_FLOAT_EQ(corner(0, 2).u, 1.0f);
	EXPECT_FLOAT_EQ(corner(0, 3).view_pos.z, 9.5f);
	EXPECT_FLOAT_EQ(corner(0, 3).screen_w, 1.0f / 9.5f);
}

TEST_F(Draw3D, AScreenQuadIsCutToTheClipAreaWithItsTextureCoordinates)
{
	material mat;
	vertex tl{};
	vertex br{};
	tl.screen_x = -100.0f;
	tl.screen_y = 500.0f;
	br.screen_x = 100.0f;
	br.screen_y = 700.0f;
	br.u = 1.0f;
	br.v = 1.0f;
	g3_draw_2d_quad_clipped(&mat, &tl, &br);
	ASSERT_EQ(draws.size(), 1u);
	// Half of it lies left of column 0, and its lower half below row 599.
	EXPECT_FLOAT_EQ(corner(0, 0).screen_x, 0.0f);
	EXPECT_FLOAT_EQ(corner(0, 0).u, 0.5f);
	EXPECT_FLOAT_EQ(corner(0, 2).screen_y, 599.0f);
	EXPECT_FLOAT_EQ(corner(0, 2).v, 0.495f);

	struct Case {
		float x0, y0, x1, y1;
	};
	const Case nothing[] = {{10, 10, 10, 20}, {-50, 10, -1, 20}, {900, 10, 950, 20}, {10, 10.2f, 20, 10.8f}};
	for (const auto& c : nothing) {
		tl.screen_x = c.x0;
		tl.screen_y = c.y0;
		br.screen_x = c.x1;
		br.screen_y = c.y1;
		g3_draw_2d_quad_clipped(&mat, &tl, &br);
	}
	EXPECT_EQ(draws.size(), 1u) << "empty, outside, and under a pixel high";
}

TEST_F(Draw3D, AnOrientedRectangleIsAFanOfItsCorners)
{
	material mat;
	const vec3d pos = vm_make_vec(1, 2, 3);
	g3_render_rect_oriented(&mat, &pos, &vm_identity_matrix, 0.0f, 5.0f);
	EXPECT_TRUE(draws.empty());

	g3_render_rect_oriented(&mat, &pos, &vm_identity_matrix, 2.0f, 1.0f);
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].prim, PRIM_TYPE_TRIFAN);
	EXPECT_EQ(draws[0].components(), (std::vector<std::pair<int, size_t>>{{vertex_format::POSITION3, 0},
										 {vertex_format::TEX_COORD2, 24}}));
	const float expected[4][4] = {{3, 3, 1, 0}, {-1, 3, 0, 0}, {-1, 1, 0, 1}, {3, 1, 1, 1}};
	for (int i = 0; i < 4; ++i) {
		EXPECT_FLOAT_EQ(corner(0, i).view_pos.x, expected[i][0]) << i;
		EXPECT_FLOAT_EQ(corner(0, i).view_pos.y, expected[i][1]) << i;
		EXPECT_FLOAT_EQ(corner(0, i).view_pos.z, 3.0f) << i;
		EXPECT_FLOAT_EQ(corner(0, i).u, expected[i][2]) << i;
		EXPECT_FLOAT_EQ(corner(0, i).v, expected[i][3]) << i;
	}

	// Facing along a normal, at the instance origin: the corners lie in the plane through 0.
	const vec3d normal = vm_make_vec(0, 0, 1);
	g3_render_rect_oriented_normal(&mat, &normal, 1.0f, 1.0f);
	ASSERT_EQ(draws.size(), 2u);
	for (int i = 0; i < 4; ++i) {
		EXPECT_NEAR(corner(1, i).view_pos.z, 0.0f, 1e-6);
		const vec3d p = corner(1, i).view_pos;
		EXPECT_NEAR(vm_vec_length(&p), std::sqrt(2.0f), 1e-5);
	}
	const vec3d slanted = vm_make_vec(0, 0, 2);
	g3_render_rect_oriented_normal(&mat, &slanted, 1.0f, 1.0f);
	EXPECT_TRUE(reported("norm != nullptr && vm_vec_is_normalized(norm)"));
}

TEST_F(Draw3D, SphereMeshesAreScaledToTheirRadius)
{
	color c;
	gr_init_color(&c, 255, 0, 0);
	const vec3d pos = vm_make_vec(1, 2, 3);
	gr_set_view_matrix(&vm_zero_vector, &vm_identity_matrix);
	const std::vector<std::function<void()>> forms = {
		[&] { g3_draw_sphere_scaled(&c, &pos, 5.0f); },
		[&] { g3_draw_sphere_color(&c, &pos, 5.0f); },
		[&] {
			gr_screen.current_color = c;
			g3_draw_sphere_current(&pos, 5.0f);
		},
	};
	for (size_t i = 0; i < forms.size(); ++i) {
		matrix4 seen{};
		material mat;
		renderer->on_call = [&](const test::RecordedCall& call) {
			if (call.name == "sphere") {
				seen = gr_model_matrix_stack.get_transform();
				mat = *static_cast<const material*>(call.pointers[0]);
			}
		};
		renderer->clear_calls();
		forms[i]();
		ASSERT_EQ(renderer->calls_of("sphere").size(), 1u) << i;
		EXPECT_EQ(renderer->calls_of("sphere")[0].args, "ptr, 5") << i;
		// The model matrix at the draw: translated to the point, scaled by the radius.
		EXPECT_FLOAT_EQ(seen.a1d[0], 5.0f) << i;
		EXPECT_FLOAT_EQ(seen.a1d[10], 5.0f) << i;
		EXPECT_FLOAT_EQ(seen.a1d[12], 1.0f) << i;
		EXPECT_FLOAT_EQ(seen.a1d[14], 3.0f) << i;
		EXPECT_EQ(mat.get_depth_mode(), ZBUFFER_TYPE_FULL);
		EXPECT_EQ(mat.get_blend_mode(), ALPHA_BLEND_NONE);
		EXPECT_FALSE(mat.get_cull_mode());
		EXPECT_EQ(mat.get_color(), (std::array<float, 4>{1.0f, 0.0f, 0.0f, 1.0f}));
		EXPECT_EQ(instance_depth, 0) << i;
		EXPECT_EQ(gr_model_matrix_stack.depth(), 1u) << i;
	}
	gr_end_view_matrix();
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(Draw3D, TheShieldIconFadesAtItsOuterCorners)
{
	shield_icon_coords coords;
	for (int i = 0; i < 6; ++i) {
		coords.x[i] = i * 10;
		coords.y[i] = i * 20;
	}
	color c;
	gr_init_alpha_color(&c, 100, 150, 200, 250);
	g3_render_shield_icon(&c, &coords);

	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].prim, PRIM_TYPE_TRISTRIP);
	EXPECT_EQ(draws[0].count, 6);
	EXPECT_EQ(draws[0].components(), (std::vector<std::pair<int, size_t>>{{vertex_format::SCREEN_POS, 12},
										 {vertex_format::COLOR4, 32}}));
	const int alphas[6] = {0, 250, 0, 250, 0, 0};
	for (int i = 0; i < 6; ++i) {
		EXPECT_EQ(corner(0, i).a, alphas[i]) << i;
		EXPECT_EQ(corner(0, i).g, 150) << i;
		EXPECT_FLOAT_EQ(corner(0, i).screen_x, static_cast<float>(i * 10)) << i;
		EXPECT_FLOAT_EQ(corner(0, i).screen_y, static_cast<float>(i * 20)) << i;
	}
	EXPECT_EQ(draws[0].mat.get_color(), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
	EXPECT_EQ(debug_groups(), (std::vector<std::string>{"\"Render shield icon\"", "\"Add data to immediate buffer\""}));
}

TEST_F(Draw3D, LinesBetweenRotatedPointsLeaveNoTemporaryPoints)
{
	// Both ends off the left: nothing to clip.
	vertex a = rotated(-50, 0, 10);
	vertex b = rotated(-60, 0, 20);
	EXPECT_EQ(g3_draw_line(&a, &b), 0);
	EXPECT_EQ(g3_temp_points_in_use(), 0);

	// One end behind the eye: clipped, and its temporary end given back.
	vertex front = rotated(0, 0, 10);
	vertex back = rotated(5, 0, -10);
	g3_clip_and_draw_line(&front, &back, front.codes | back.codes);
	EXPECT_EQ(g3_temp_points_in_use(), 0);
	g3_draw_line(&front, &back);
	EXPECT_EQ(g3_temp_points_in_use(), 0);
}

TEST_F(Draw3D, SmallHelpers)
{
	const vec3d v = vm_make_vec(0, 0, 10);
	const vec3d towards = vm_make_vec(0, 0, -1);
	const vec3d away = vm_make_vec(0, 0, 1);
	EXPECT_TRUE(g3_check_normal_facing(&v, &towards));
	EXPECT_FALSE(g3_check_normal_facing(&v, &away));

	vec3d out;
	g3_spherical_to_cartesian(&out, 2.0f, 0.5f, 0.25f);
	EXPECT_NEAR(out.x, 0.0f, 1e-6);
	EXPECT_NEAR(out.y, 2.0f, 1e-6);
	EXPECT_NEAR(out.z, 0.0f, 1e-6);
}

TEST_F(Draw3D, TheGenericDrawsChooseTheirLayouts)
{
	material mat;
	vertex verts[3] = {};
	using Components = std::vector<std::pair<int, size_t>>;
	struct Case {
		std::function<void()> draw;
		primitive_type prim;
		Components components;
	};
	const Case cases[] = {
		{[&] { g3_render_primitives_textured(&mat, verts, 3, PRIM_TYPE_TRIS, false); }, PRIM_TYPE_TRIS,
			{{vertex_format::POSITION3, 0}, {vertex_format::TEX_COORD2, 24}}},
		{[&] { g3_render_primitives_colored(&mat, verts, 3, PRIM_TYPE_TRISTRIP, true); }, PRIM_TYPE_TRISTRIP,
			{{vertex_format::SCREEN_POS, 12}, {vertex_format::COLOR4, 32}}},
		{[&] { g3_render_triangle_textured_colored(&mat, verts); }, PRIM_TYPE_TRIFAN,
			{{vertex_format::POSITION3, 0}, {vertex_format::TEX_COORD2, 24}, {vertex_format::COLOR4, 32}}},
		{[&] { g3_render_lines(&mat, verts, 2); }, PRIM_TYPE_LINES, {{vertex_format::POSITION3, 0}}},
	};
	for (const auto& c : cases) {
		draws.clear();
		c.draw();
		ASSERT_EQ(draws.size(), 1u);
		EXPECT_EQ(draws[0].prim, c.prim);
		EXPECT_EQ(draws[0].components(), c.components);
		EXPECT_EQ(draws[0].stride(), sizeof(vertex));
	}
}

TEST_F(Draw3D, TheStubRendererUploadsAndDrawsNothing)
{
	gr_screen.mode = GraphicsAPI::Stub;
	material mat;
	vertex verts[4] = {};
	color c;
	gr_init_color(&c, 1, 2, 3);
	const vec3d a = vm_make_vec(0, 0, 10);
	const vec3d b = vm_make_vec(1, 0, 10);
	const vec3d rod[2] = {a, b};
	shield_icon_coords coords;
	vertex p = rotated(0, 0, 10);

	g3_draw_line_3d(&c, true, &a, &b);
	g3_draw_rod(&c, 2, rod, 1.0f);
	g3_render_shield_icon(&c, &coords);
	g3_draw_bitmap(&mat, &p, 1.0f, false);
	g3_render_rect_oriented(&mat, &a, &vm_identity_matrix, 1.0f, 1.0f);
	g3_draw_sphere_scaled(&c, &a, 2.0f);
	g3_draw_sphere_color(&c, &a, 2.0f);
	g3_render_primitives_textured(&mat, verts, 4, PRIM_TYPE_TRIFAN, true);
	g3_render_primitives_colored(&mat, verts, 4, PRIM_TYPE_TRIFAN, false);
	g3_render_triangle_textured_colored(&mat, verts);
	g3_render_lines(&mat, verts, 2);
	EXPECT_TRUE(renderer->calls.empty());
	EXPECT_EQ(instance_depth, 0);
}

} // namespace
