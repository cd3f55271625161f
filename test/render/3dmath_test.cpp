// The 3D view: clip codes, the projection scale of both forms of field of view, rotation with the
// asymmetric shift, projection with its edge cases, the way back from a pixel to a direction, the
// instance stack and the frame's checks.

#include "render/3d.h"

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "tracing/tracing.h"
#include "util/recording_presenter.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool same_bits(const matrix& a, const matrix& b)
{
	return memcmp(&a, &b, sizeof(matrix)) == 0;
}

bool same_bits(const vec3d& a, const vec3d& b)
{
	return memcmp(&a, &b, sizeof(vec3d)) == 0;
}

// An open 3D frame on the recording renderer with a canvas of the given size.
class View3D : public testing::Test {
  protected:
	View3D() { presenter->setDefaultAnswer(0); }
	~View3D() override
	{
		while (instance_depth > 0) {
			g3_done_instance(false);
		}
		if (G3_count > 0) {
			g3_end_frame();
		}
		G3_count = 0;
		gr_matrix_init();
		htl_view_matrix_set = false;
		modelview_matrix_depth = 1;
	}

	void open_frame(int width, int height, float aspect = 1.0f)
	{
		gr_screen.clip_width = width;
		gr_screen.clip_height = height;
		gr_screen.aspect = aspect;
		g3_start_frame(1);
	}

	void set_view(const fov_t& fov, const vec3d& eye = vm_zero_vector, const matrix& orient = vm_identity_matrix)
	{
		g3_set_view_matrix(&eye, &orient, &fov);
	}

	bool reported(const std::string& text)
	{
		for (const auto& box : presenter->boxes) {
			if (box.message.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	test::ScopedRecordingRenderer renderer;
	test::ScopedPresenter presenter;
};

TEST_F(View3D, ClipCodesUseStrictComparisons)
{
	struct Case {
		vec3d p;
		ubyte codes;
	};
	const Case cases[] = {
		{{0, 0, 1}, 0},
		// Exactly on a plane: no code for it.
		{{1, 0, 1}, 0},
		{{-1, -1, 1}, 0},
		{{1.001f, 0, 1}, CC_OFF_RIGHT},
		{{-1.001f, 0, 1}, CC_OFF_LEFT},
		{{0, 1.001f, 1}, CC_OFF_TOP},
		{{0, -1.001f, 1}, CC_OFF_BOT},
		{{2, 2, 1}, CC_OFF_RIGHT | CC_OFF_TOP},
		// Behind the eye -z > z: a point is off at least one plane of each pair.
		{{0, 0, -1}, CC_BEHIND | CC_OFF_LEFT | CC_OFF_RIGHT | CC_OFF_BOT | CC_OFF_TOP},
		{{0.5f, -3, -1}, CC_BEHIND | CC_OFF_LEFT | CC_OFF_RIGHT | CC_OFF_BOT},
		{{0, 0, 0}, 0},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(g3_code_vector(&c.p), c.codes) << c.p.x << ", " << c.p.y << ", " << c.p.z;
		vertex v{};
		v.view_pos = c.p;
		EXPECT_EQ(g3_code_vertex(&v), c.codes);
		EXPECT_EQ(v.codes, c.codes);
	}
}

TEST_F(View3D, FrameStartTakesTheClipArea)
{
	renderer->clear_calls();
	gr_screen.clip_width = 800;
	gr_screen.clip_height = 600;
	gr_screen.aspect = 1.0f;
	g3_start_frame(0);
	EXPECT_EQ(g3_in_frame(), 1);
	EXPECT_EQ(Canvas_width, 800);
	EXPECT_EQ(Canvas_height, 600);
	EXPECT_EQ(Canv_w2, 400.0f);
	EXPECT_EQ(Canv_h2, 300.0f);
	EXPECT_FLOAT_EQ(Window_scale.x, 0.75f);
	EXPECT_EQ(Window_scale.y, 1.0f);
	EXPECT_EQ(renderer->names(), std::vector<std::string>{"zbuffer_clear"});
	EXPECT_EQ(renderer->calls[0].args, "0");

	// Frames do not nest.
	g3_start_frame(1);
	EXPECT_TRUE(reported("Assert: \"G3_count == 0\""));
	G3_count = 1;
	g3_end_frame();
	EXPECT_EQ(g3_in_frame(), 0);

	// An end without a start is reported and leaves the count at 0.
	presenter->boxes.clear();
	g3_end_frame();
	EXPECT_EQ(g3_in_frame(), 0);
	EXPECT_TRUE(reported("Assert: \"G3_count == 0\""));
}

TEST_F(View3D, ProjectionScale)
{
	struct Case {
		const char* name;
		int width, height;
		float aspect;
		fov_t fov;
		float scale_x, scale_y;
	};
	const float t = std::tan(0.75f * PROJ_FOV_FACTOR * 0.5f);
	const Case cases[] = {
		// 0.75 is a vertical opening of 60 degrees: 1 / tan(30 degrees) on a square canvas.
		{"square", 600, 600, 1.0f, 0.75f, 1.7320508f, 1.7320508f},
		// A wide canvas narrows the horizontal scale.
		{"wide", 800, 600, 1.0f, 0.75f, 0.75f / t, 1.0f / t},
		{"pixel aspect", 600, 600, 1.25f, 0.75f, 1.25f / t, 1.0f / t},
		// Symmetric angles of the four-value form: the canvas shape does not enter.
		{"asymmetric centred", 800, 600, 1.0f, asymmetric_fov{-0.5f, 0.5f, 0.4f, -0.4f},
			1.0f / std::tan(0.5f * PROJ_FOV_FACTOR), 1.0f / std::tan(0.4f * PROJ_FOV_FACTOR)},
		{"asymmetric", 800, 600, 1.0f, asymmetric_fov{-0.6f, 0.4f, 0.5f, -0.3f},
			2.0f / (std::tan(0.4f * PROJ_FOV_FACTOR) - std::tan(-0.6f * PROJ_FOV_FACTOR)),
			2.0f / (std::tan(0.5f * PROJ_FOV_FACTOR) - std::tan(-0.3f * PROJ_FOV_FACTOR))},
	};
	for (const auto& c : cases) {
		open_frame(c.width, c.height, c.aspect);
		set_view(c.fov);
		EXPECT_NEAR(Matrix_scale.x, c.scale_x, 1e-4f) << c.name;
		EXPECT_NEAR(Matrix_scale.y, c.scale_y, 1e-4f) << c.name;
		EXPECT_EQ(Matrix_scale.z, 1.0f) << c.name;
		EXPECT_EQ(Proj_fov.index(), c.fov.index()) << c.name;
		EXPECT_NEAR(g3_fov_width(&Proj_fov), g3_fov_width(&c.fov) * PROJ_FOV_FACTOR, 1e-6f) << c.name;
		// The view's rows are scaled, the unscaled orientation is kept.
		EXPECT_NEAR(View_matrix.rvec.x, c.scale_x, 1e-4f) << c.name;
		EXPECT_TRUE(same_bits(Unscaled_matrix, vm_identity_matrix)) << c.name;
		g3_end_frame();
	}
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(View3D, RotationIntoViewSpace)
{
	open_frame(600, 600);
	const vec3d eye = vm_make_vec(10, 0, 0);
	matrix orient; // looking along world -x
	vm_matrix_from_floats(&orient, 0, 0, 1, 0, 1, 0, -1, 0, 0);
	const float s = 1.7320508f;
	set_view(0.75f, eye, orient);
	EXPECT_TRUE(same_bits(Eye_position, eye));
	EXPECT_TRUE(same_bits(Eye_matrix, orient));

	const int rotations = tracing::NumRotations.value;
	vertex v{};
	v.flags = PF_PROJECTED;
	const vec3d ahead = vm_make_vec(0, 1, 2);
	const ubyte codes = g3_rotate_vertex(&v, &ahead);
	EXPECT_NEAR(v.view_pos.x, 2 * s, 1e-4f);
	EXPECT_NEAR(v.view_pos.y, 1 * s, 1e-4f);
	EXPECT_NEAR(v.view_pos.z, 10.0f, 1e-4f);
	EXPECT_EQ(codes, 0);
	EXPECT_EQ(v.codes, 0);
	EXPECT_EQ(v.flags, 0);

	vec3d vector;
	EXPECT_EQ(g3_rotate_vector(&vector, &ahead), 0);
	EXPECT_TRUE(same_bits(vector, v.view_pos));

	// Far away: no eye translation.
	g3_rotate_faraway_vertex(&v, &ahead);
	EXPECT_NEAR(v.view_pos.z, 0.0f, 1e-5f);
	EXPECT_EQ(v.codes, CC_OFF_RIGHT | CC_OFF_TOP);
	EXPECT_EQ(tracing::NumRotations.value, rotations + 3);

	g3_transfer_vertex(&v, &ahead);
	EXPECT_TRUE(same_bits(v.view_pos, ahead));
	EXPECT_EQ(v.codes, 0);
}

TEST_F(View3D, AsymmetricViewsShiftIntoTheSymmetricVolume)
{
	open_frame(800, 600);
	const asymmetric_fov angles{-0.6f, 0.4f, 0.5f, -0.3f};
	set_view(angles);
	const float l = std::tan(angles.left * PROJ_FOV_FACTOR);
	const float r = std::tan(angles.right * PROJ_FOV_FACTOR);
	const float u = std::tan(angles.up * PROJ_FOV_FACTOR);
	const float d = std::tan(angles.down * PROJ_FOV_FACTOR);

	// The four edges of the view at depth 5 land on the four clip planes.
	struct Case {
		float x, y;
		bool horizontal; // an edge of x, else of y
		float expected;
	};
	const Case cases[] = {{l * 5, 0, true, -5}, {r * 5, 0, true, 5}, {0, u * 5, false, 5}, {0, d * 5, false, -5}};
	for (const auto& c : cases) {
		vertex v{};
		const vec3d p = vm_make_vec(c.x, c.y, 5);
		g3_rotate_vertex(&v, &p);
		EXPECT_NEAR(c.horizontal ? v.view_pos.x : v.view_pos.y, c.expected, 1e-4f) << c.x << ", " << c.y;
		EXPECT_NEAR(v.view_pos.z, 5.0f, 1e-5f);
	}

	// Centred angles need no shift.
	g3_end_frame();
	open_frame(800, 600);
	set_view(asymmetric_fov{-0.5f, 0.5f, 0.4f, -0.4f});
	vertex v{};
	const vec3d p = vm_make_vec(1, 2, 5);
	g3_rotate_vertex(&v, &p);
	EXPECT_NEAR(v.view_pos.x, Matrix_scale.x, 1e-5f);
	EXPECT_NEAR(v.view_pos.y, 2 * Matrix_scale.y, 1e-5f);
}

TEST_F(View3D, Projection)
{
	open_frame(800, 600);
	struct Case {
		const char* name;
		vec3d p;
		ubyte flags;
		float sx, sy, sw;
	};
	const Case cases[] = {
		{"centre", {0, 0, 2}, PF_PROJECTED, 400, 300, 0.5f},
		{"corner", {2, 2, 2}, PF_PROJECTED, 800, 0, 0.5f},
		{"off screen", {-4, -1, 2}, PF_PROJECTED, -400, 450, 0.5f},
		// Closer than 1: screen_w is clamped to 1.
		{"near", {0.1f, 0, 0.25f}, PF_PROJECTED, 560, 300, 1.0f},
		// Behind the eye: projected as if mirrored to the front (|z|), w negative and clamped.
		{"behind", {1, 0.5f, -2}, PF_PROJECTED | PF_OVERFLOW, 600, 225, -0.5f},
		{"just behind", {0, 0, -0.5f}, PF_PROJECTED | PF_OVERFLOW, 400, 300, -1.0f},
		// At the eye: no projection, zeros.
		{"at the eye", {3, 4, 0}, PF_PROJECTED | PF_OVERFLOW, 0, 0, 0},
	};
	for (const auto& c : cases) {
		vertex v{};
		v.view_pos = c.p;
		EXPECT_EQ(g3_project_vertex(&v), c.flags) << c.name;
		EXPECT_EQ(v.flags, c.flags) << c.name;
		EXPECT_NEAR(v.screen_x, c.sx, 1e-3f) << c.name;
		EXPECT_NEAR(v.screen_y, c.sy, 1e-3f) << c.name;
		EXPECT_FLOAT_EQ(v.screen_w, c.sw) << c.name;

		// Projecting again returns the flags without recomputing.
		v.screen_x = 12345.0f;
		EXPECT_EQ(g3_project_vertex(&v), c.flags) << c.name;
		EXPECT_EQ(v.screen_x, 12345.0f) << c.name;
	}
}

TEST_F(View3D, PixelsBackToDirections)
{
	open_frame(800, 600);
	const vec3d eye = vm_make_vec(1, 2, 3);
	matrix orient;
	const pbh_angles angles{0.3f, 0.1f, -0.7f};
	vm_matrix_from_pbh(&orient, &angles);
	set_view(0.75f, eye, orient);

	// The centre pixel looks straight ahead.
	vec3d dir;
	g3_point_to_vec(&dir, 400, 300);
	EXPECT_NEAR(dir.x, orient.fvec.x, 1e-5f);
	EXPECT_NEAR(dir.y, orient.fvec.y, 1e-5f);
	EXPECT_NEAR(dir.z, orient.fvec.z, 1e-5f);

	// A point along the direction through a pixel projects back onto that pixel.
	const int pixels[][2] = {{0, 0}, {800, 600}, {123, 456}, {700, 50}};
	for (const auto& pixel : pixels) {
		g3_point_to_vec(&dir, pixel[0], pixel[1]);
		EXPECT_NEAR(vm_vec_length(&dir), 1.0f, 1e-5f);
		vec3d point;
		vm_sum_scaled(&point, &eye, &dir, 50.0f);
		vertex v{};
		g3_rotate_vertex(&v, &point);
		g3_project_vertex(&v);
		EXPECT_NEAR(v.screen_x, static_cast<float>(pixel[0]), 0.01f) << pixel[0] << ", " << pixel[1];
		EXPECT_NEAR(v.screen_y, static_cast<float>(pixel[1]), 0.01f) << pixel[0] << ", " << pixel[1];
	}

	// Between frames the delayed form still works with the last view; the other one is reported.
	g3_end_frame();
	vec3d delayed;
	g3_point_to_vec_delayed(&delayed, 123, 456);
	g3_point_to_vec(&dir, 123, 456);
	EXPECT_TRUE(same_bits(delayed, dir));
	EXPECT_TRUE(reported("Assert: \"G3_count == 1\""));
}

TEST_F(View3D, InstancesRestoreTheViewBitForBit)
{
	open_frame(800, 600);
	const vec3d eye = vm_make_vec(1, 2, 3);
	matrix orient;
	const pbh_angles angles{0.3f, 0.1f, -0.7f};
	vm_matrix_from_pbh(&orient, &angles);
	set_view(0.75f, eye, orient);
	const matrix view_matrix = View_matrix;
	const vec3d view_position = View_position;

	// A point given in the instance frame rotates like the same point given in the world.
	const vec3d pos = vm_make_vec(10, -5, 20);
	matrix instance;
	const pbh_angles instance_angles{-0.2f, 0.9f, 0.4f};
	vm_matrix_from_pbh(&instance, &instance_angles);
	const vec3d local = vm_make_vec(1, 2, 3);
	vec3d world;
	vm_local_to_world_dir(&world, &local, &instance);
	vm_add_to(&world, &pos);
	vertex expected{};
	g3_rotate_vertex(&expected, &world);

	g3_start_instance_matrix(&pos, &instance, false);
	EXPECT_EQ(instance_depth, 1);
	vertex actual{};
	g3_rotate_vertex(&actual, &local);
	EXPECT_NEAR(actual.view_pos.x, expected.view_pos.x, 1e-3f);
	EXPECT_NEAR(actual.view_pos.y, expected.view_pos.y, 1e-3f);
	EXPECT_NEAR(actual.view_pos.z, expected.view_pos.z, 1e-3f);
	EXPECT_NEAR(Object_position.x, pos.x, 1e-5f);

	// A null position turns the frame only.
	const vec3d inner_position = View_position;
	g3_start_instance_matrix(nullptr, &instance, false);
	EXPECT_TRUE(same_bits(View_position, inner_position));
	EXPECT_FALSE(same_bits(View_matrix, view_matrix));

	g3_done_instance(false);
	g3_done_instance(false);
	EXPECT_EQ(instance_depth, 0);
	EXPECT_TRUE(same_bits(View_matrix, view_matrix));
	EXPECT_TRUE(same_bits(View_position, view_position));
	EXPECT_TRUE(same_bits(Object_matrix, vm_identity_matrix));
	EXPECT_TRUE(same_bits(Object_position, vm_zero_vector));
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(View3D, TheInstanceStackRefusesToOverflowOrUnderflow)
{
	open_frame(800, 600);
	set_view(0.75f);
	for (int i = 0; i < MAX_INSTANCE_DEPTH; ++i) {
		const vec3d pos = vm_make_vec(static_cast<float>(i), 0, 0);
		g3_start_instance_matrix(&pos, nullptr, false);
	}
	EXPECT_TRUE(presenter->boxes.empty());
	const vec3d top_position = View_position;

	const vec3d pos = vm_make_vec(100, 0, 0);
	g3_start_instance_matrix(&pos, nullptr, false);
	EXPECT_TRUE(reported("Assert: \"instance_depth<MAX_INSTANCE_DEPTH\""));
	EXPECT_EQ(instance_depth, MAX_INSTANCE_DEPTH);
	EXPECT_TRUE(same_bits(View_position, top_position));

	for (int i = 0; i < MAX_INSTANCE_DEPTH; ++i) {
		g3_done_instance(false);
	}
	EXPECT_TRUE(same_bits(View_position, vm_zero_vector));

	presenter->boxes.clear();
	g3_done_instance(false);
	EXPECT_TRUE(reported("Assert: \"instance_depth >= 0\""));
	EXPECT_EQ(instance_depth, 0);
	EXPECT_TRUE(same_bits(View_position, vm_zero_vector));
}

TEST_F(View3D, InstancesDriveTheModelMatrix)
{
	open_frame(800, 600);
	set_view(0.75f);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
	EXPECT_EQ(modelview_matrix_depth, 2);

	const vec3d pos = vm_make_vec(1, 2, 3);
	g3_start_instance_matrix(&pos, nullptr, true);
	EXPECT_EQ(modelview_matrix_depth, 3);
	EXPECT_EQ(gr_model_matrix_stack.get_transform().a1d[12], 1.0f);
	const pbh_angles angles{0.0f, 0.0f, 0.5f};
	g3_start_instance_angles(&angles);
	g3_start_instance_angles(nullptr);
	matrix4 m;
	vm_matrix4_set_identity(&m);
	m.a1d[14] = 9.0f;
	g3_start_instance_matrix4(&m);
	EXPECT_EQ(modelview_matrix_depth, 6);
	EXPECT_EQ(instance_depth, 4);

	for (int i = 0; i < 4; ++i) {
		g3_done_instance(true);
	}
	EXPECT_EQ(modelview_matrix_depth, 2);
	EXPECT_EQ(gr_model_matrix_stack.depth(), 1u);
	gr_end_view_matrix();
	EXPECT_TRUE(presenter->boxes.empty());

	// Instancing with the renderer's matrices needs a view set there.
	g3_start_instance_matrix(&pos, nullptr, true);
	EXPECT_TRUE(reported("Assert: \"htl_view_matrix_set\""));
}

TEST_F(View3D, FieldOfViewWidth)
{
	const fov_t single = 0.75f;
	const fov_t four = asymmetric_fov{-0.25f, 0.5f, 0.3f, -0.3f};
	EXPECT_EQ(g3_fov_width(&single), 0.75f);
	EXPECT_EQ(g3_fov_width(&four), 0.75f);
}

} // namespace
