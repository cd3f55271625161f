// The render matrices: projection builders under both depth ranges, the perspective and its
// viewport on the screen and in a render target, the view matrix, the model stack, the 2D matrix
// set, the one upload of the matrix block, the screen-size reset and the temporal eye records.

#include "graphics/matrix.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/util/UniformBufferManager.h"
#include "util/recording_presenter.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Elements = std::array<float, 16>;

Elements elements(const matrix4& m)
{
	Elements e;
	std::copy(std::begin(m.a1d), std::end(m.a1d), e.begin());
	return e;
}

matrix4 identity()
{
	matrix4 m;
	vm_matrix4_set_identity(&m);
	return m;
}

void expect_near(const matrix4& actual, const Elements& expected, const std::string& what)
{
	for (int i = 0; i < 16; ++i) {
		EXPECT_NEAR(actual.a1d[i], expected[i], 1e-5f) << what << ", element " << i;
	}
}

// A 3D-ready screen record on the recording renderer: a 1000 x 500 output with a clip area of
// 400 x 300 at (100, 50).
class RenderMatrices : public testing::Test {
  protected:
	RenderMatrices()
	{
		renderer->int_properties[gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT] = 4;
		gr_screen.mode = GraphicsAPI::OpenGL;
		gr_screen.max_w = 1000;
		gr_screen.max_h = 500;
		gr_screen.offset_x = 100;
		gr_screen.offset_y = 50;
		gr_screen.clip_width = 400;
		gr_screen.clip_height = 300;
		gr_screen.current_render_target = -1;
		presenter->setDefaultAnswer(0);
		reset_state();
	}
	~RenderMatrices() override
	{
		gr_shutdown_uniform_buffer_manager();
		reset_state();
	}

	static void reset_state()
	{
		gr_matrix_init();
		htl_projection_matrix_set = false;
		htl_view_matrix_set = false;
		modelview_matrix_depth = 1;
		htl_2d_matrix_set = false;
		htl_2d_matrix_depth = 0;
		scale_matrix_pushed = false;
	}

	test::ScopedRecordingRenderer renderer;
	test::ScopedPresenter presenter;
};

TEST_F(RenderMatrices, OrthographicDepthRange)
{
	struct Case {
		GraphicsAPI api;
		float l, r, b, t, n, f;
		Elements expected;
	};
	const Case cases[] = {
		// OpenGL maps depth to -1..1.
		{GraphicsAPI::OpenGL, 0, 800, 600, 0, -1, 1,
			{0.0025f, 0, 0, 0, 0, -1.0f / 300, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1}},
		{GraphicsAPI::OpenGL, -2, 2, -1, 1, 1, 5, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5f, 0, 0, 0, -1.5f, 1}},
		// Vulkan maps depth to 0..1.
		{GraphicsAPI::Vulkan, 0, 800, 600, 0, -1, 1,
			{0.0025f, 0, 0, 0, 0, -1.0f / 300, 0, 0, 0, 0, -0.5f, 0, -1, 1, 0.5f, 1}},
		{GraphicsAPI::Vulkan, -2, 2, -1, 1, 1, 5, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.25f, 0, 0, 0, -0.25f, 1}},
	};
	for (const auto& c : cases) {
		gr_screen.mode = c.api;
		gr_create_orthographic_matrix(c.l, c.r, c.b, c.t, c.n, c.f);
		expect_near(gr_projection_matrix, c.expected, "api " + std::to_string(static_cast<int>(c.api)));
	}
}

TEST_F(RenderMatrices, FrustumDepthRange)
{
	struct Case {
		GraphicsAPI api;
		float l, r, b, t, n, f;
		Elements expected;
	};
	const Case cases[] = {
		{GraphicsAPI::OpenGL, -1, 1, -1, 1, 1, 3, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0}},
		// Off-centre: the third column carries the shift.
		{GraphicsAPI::OpenGL, -1, 3, -2, 2, 2, 10, {1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, -1.5f, -1, 0, 0, -5, 0}},
		{GraphicsAPI::Vulkan, -1, 1, -1, 1, 1, 3, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.5f, -1, 0, 0, -1.5f, 0}},
		{GraphicsAPI::Vulkan, -1, 3, -2, 2, 2, 10, {1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, -1.25f, -1, 0, 0, -2.5f, 0}},
	};
	for (const auto& c : cases) {
		gr_screen.mode = c.api;
		gr_create_frustum_matrix(c.l, c.r, c.b, c.t, c.n, c.f);
		expect_near(gr_projection_matrix, c.expected, "api " + std::to_string(static_cast<int>(c.api)));
	}

	// A point on the near plane lands at the near end of each depth range, one on the far plane at 1.
	for (GraphicsAPI api : {GraphicsAPI::OpenGL, GraphicsAPI::Vulkan}) {
		gr_screen.mode = api;
		gr_create_frustum_matrix(-1, 1, -1, 1, 1, 3);
		for (float z : {1.0f, 3.0f}) {
			vec4 clip;
			const vec4 point = vm_vec4_make(0, 0, -z, 1);
			vm_vec4_transform(&clip, &point, &gr_projection_matrix);
			const float depth = clip.z / clip.w;
			const float near_end = api == GraphicsAPI::Vulkan ? 0.0f : -1.0f;
			EXPECT_NEAR(depth, z == 1.0f ? near_end : 1.0f, 1e-5f);
		}
	}
}

TEST_F(RenderMatrices, PerspectiveOnTheScreenAndInARenderTarget)
{
	struct Case {
		const char* name;
		int render_target;
		fov_t fov;
		const char* viewport;
		float l, r, b, t; // the frustum at the near plane
	};
	const float n = 2.0f;
	const float half = std::tan(0.5f) * n; // a vertical opening of 1 radian
	const float left = std::tan(-0.3f) * n;
	const float right = std::tan(0.5f) * n;
	const float down = std::tan(-0.2f) * n;
	const float up = std::tan(0.4f) * n;
	const Case cases[] = {
		// On the screen the viewport's y origin is at the bottom: 500 - 50 - 300 = 150.
		{"screen", -1, 1.0f, "100, 150, 400, 300", -half * 1.5f, half * 1.5f, -half, half},
		// A render target is read the other way up.
		{"target", 7, 1.0f, "100, 50, 400, 300", -half * 1.5f, half * 1.5f, half, -half},
		{"asymmetric screen", -1, asymmetric_fov{-0.3f, 0.5f, 0.4f, -0.2f}, "100, 150, 400, 300", left, right, down, up},
		{"asymmetric target", 7, asymmetric_fov{-0.3f, 0.5f, 0.4f, -0.2f}, "100, 50, 400, 300", left, right, up, down},
	};
	for (const auto& c : cases) {
		reset_state();
		gr_screen.current_render_target = c.render_target;
		gr_create_orthographic_matrix(0, 1, 0, 1, -1, 1);
		const matrix4 before = gr_projection_matrix;
		renderer->clear_calls();

		gr_set_proj_matrix(&c.fov, 1.5f, n, 100.0f);

		ASSERT_EQ(renderer->calls_of("set_viewport").size(), 1u) << c.name;
		EXPECT_EQ(renderer->calls_of("set_viewport")[0].args, c.viewport) << c.name;
		EXPECT_EQ(elements(gr_last_projection_matrix), elements(before)) << c.name;
		const matrix4 actual = gr_projection_matrix;
		gr_create_frustum_matrix(c.l, c.r, c.b, c.t, n, 100.0f);
		expect_near(actual, elements(gr_projection_matrix), c.name);
		EXPECT_EQ(gr_near_plane, n);
		EXPECT_TRUE(htl_projection_matrix_set);
		EXPECT_FALSE(matrix_uniforms_up_to_date);
	}
}

TEST_F(RenderMatrices, ViewMatrixTakesPointsIntoEyeSpace)
{
	test::ScopedValue<bool> env(Cmdline_env, true);
	const vec3d eye = vm_make_vec(10, 20, 30);
	// Looking along world +x, up along +y.
	matrix orient;
	vm_matrix_from_floats(&orient, 0, 0, -1, 0, 1, 0, 1, 0, 0);

	gr_set_view_matrix(&eye, &orient);

	EXPECT_EQ(modelview_matrix_depth, 2);
	EXPECT_TRUE(htl_view_matrix_set);
	EXPECT_EQ(elements(gr_model_view_matrix), elements(gr_view_matrix));
	EXPECT_EQ(gr_model_matrix_stack.depth(), 1u);

	struct Case {
		vec3d world;
		vec3d eye_space;
	};
	const Case cases[] = {
		{{10, 20, 30}, {0, 0, 0}},
		// Five ahead is -5 on z, one up is +1 on y, one to the right (-z in the world) is +1 on x.
		{{15, 20, 30}, {0, 0, -5}},
		{{10, 21, 30}, {0, 1, 0}},
		{{10, 20, 29}, {1, 0, 0}},
	};
	for (const auto& c : cases) {
		vec4 out;
		const vec4 in = vm_vec4_make(c.world.x, c.world.y, c.world.z, 1);
		vm_vec4_transform(&out, &in, &gr_view_matrix);
		EXPECT_NEAR(out.x, c.eye_space.x, 1e-5f);
		EXPECT_NEAR(out.y, c.eye_space.y, 1e-5f);
		EXPECT_NEAR(out.z, c.eye_space.z, 1e-5f);
		EXPECT_EQ(out.w, 1.0f);
	}

	// The environment matrix is the transposed rotation alone.
	for (int row = 0; row < 4; ++row) {
		for (int column = 0; column < 4; ++column) {
			const float expected = row < 3 && column < 3 ? gr_view_matrix.a1d[row * 4 + column]
													   : (row == 3 && column == 3 ? 1.0f : 0.0f);
			EXPECT_EQ(gr_env_texture_matrix.a1d[column * 4 + row], expected) << row << "," << column;
		}
	}

	gr_end_view_matrix();
	EXPECT_EQ(modelview_matrix_depth, 1);
	EXPECT_FALSE(htl_view_matrix_set);
	EXPECT_EQ(elements(gr_view_matrix), elements(identity()));
	EXPECT_EQ(elements(gr_model_view_matrix), elements(identity()));
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(RenderMatrices, EnvironmentMatrixOnlyWithEnvironmentMaps)
{
	test::ScopedValue<bool> env(Cmdline_env, false);
	gr_env_texture_matrix = vm_zero_matrix4;
	gr_set_view_matrix(&vm_zero_vector, &vm_identity_matrix);
	EXPECT_EQ(elements(gr_env_texture_matrix), elements(vm_zero_matrix4));
}

TEST_F(RenderMatrices, ViewChecksItsDepth)
{
	modelview_matrix_depth = 2;
	gr_set_view_matrix(&vm_zero_vector, &vm_identity_matrix);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Assert: \"modelview_matrix_depth == 1\""), std::string::npos);

	presenter->boxes.clear();
	modelview_matrix_depth = 3;
	gr_end_view_matrix();
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Assert: \"modelview_matrix_depth == 2\""), std::string::npos);
}

TEST_F(RenderMatrices, ModelStackFollowsPushesAndPops)
{
	const vec3d eye = vm_make_vec(0, 0, -10);
	gr_set_view_matrix(&eye, &vm_identity_matrix);

	const vec3d offset = vm_make_vec(1, 2, 3);
	matrix turn; // a quarter turn about y
	vm_matrix_from_floats(&turn, 0, 0, -1, 0, 1, 0, 1, 0, 0);
	gr_push_model_matrix(&offset, &turn);
	EXPECT_EQ(modelview_matrix_depth, 3);
	EXPECT_EQ(gr_model_matrix_stack.depth(), 2u);

	// The model's +x axis is world -z; a model point (1, 0, 0) is world (1, 2, 2), ten units ahead
	// of the eye less one: z = -(2 + 10) in eye space.
	vec4 out;
	const vec4 model_point = vm_vec4_make(1, 0, 0, 1);
	vm_vec4_transform(&out, &model_point, &gr_model_view_matrix);
	EXPECT_NEAR(out.x, 1.0f, 1e-5f);
	EXPECT_NEAR(out.y, 2.0f, 1e-5f);
	EXPECT_NEAR(out.z, -12.0f, 1e-5f);

	// A second push multiplies onto the first.
	gr_push_model_matrix(&offset, nullptr);
	vm_vec4_transform(&out, &model_point, &gr_model_view_matrix);
	EXPECT_NEAR(out.x, 4.0f, 1e-5f);
	EXPECT_NEAR(out.y, 4.0f, 1e-5f);
	EXPECT_NEAR(out.z, -11.0f, 1e-5f);

	gr_pop_model_matrix();
	gr_pop_model_matrix();
	EXPECT_EQ(modelview_matrix_depth, 2);
	EXPECT_EQ(elements(gr_model_view_matrix), elements(gr_view_matrix));

	// The bottom state stays.
	gr_model_matrix_stack.pop();
	EXPECT_EQ(gr_model_matrix_stack.depth(), 1u);
	EXPECT_EQ(elements(gr_model_matrix_stack.get_transform()), elements(identity()));
	EXPECT_TRUE(presenter->boxes.empty());

	// Without a view the pushes are reported.
	gr_end_view_matrix();
	gr_push_model_matrix(&offset, nullptr);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Assert: \"htl_view_matrix_set\""), std::string::npos);
}

TEST_F(RenderMatrices, ScaleMatrix)
{
	gr_set_view_matrix(&vm_zero_vector, &vm_identity_matrix);

	const vec3d unit = vm_make_vec(1, 1, 1);
	gr_push_scale_matrix(&unit);
	EXPECT_FALSE(scale_matrix_pushed);
	EXPECT_EQ(modelview_matrix_depth, 2);
	gr_pop_scale_matrix();
	EXPECT_EQ(modelview_matrix_depth, 2);
	EXPECT_EQ(gr_model_matrix_stack.depth(), 1u);

	const vec3d scale = vm_make_vec(2, 3, 4);
	gr_push_scale_matrix(&scale);
	EXPECT_TRUE(scale_matrix_pushed);
	EXPECT_EQ(modelview_matrix_depth, 3);
	Elements expected = elements(identity());
	expected[0] = 2;
	expected[5] = 3;
	expected[10] = 4;
	expect_near(gr_model_matrix_stack.get_transform(), expected, "scale");
	gr_pop_scale_matrix();
	EXPECT_FALSE(scale_matrix_pushed);
	EXPECT_EQ(modelview_matrix_depth, 2);
	EXPECT_EQ(gr_model_matrix_stack.depth(), 1u);
}

TEST_F(RenderMatrices, TwoDMatrixSetWithoutAProjectionDoesNothing)
{
	renderer->clear_calls();
	gr_set_2d_matrix();
	EXPECT_FALSE(htl_2d_matrix_set);
	gr_end_2d_matrix();
	EXPECT_TRUE(renderer->calls.empty());
	EXPECT_EQ(gr_model_matrix_stack.depth(), 1u);
}

TEST_F(RenderMatrices, TwoDMatrixSetInsideAScene)
{
	for (int target : {-1, 3}) {
		reset_state();
		gr_screen.current_render_target = target;
		const fov_t fov = 1.0f;
		gr_set_proj_matrix(&fov, 1.5f, 1.0f, 100.0f);
		gr_set_view_matrix(&vm_zero_vector, &vm_identity_matrix);
		const vec3d pos = vm_make_vec(5, 0, 0);
		gr_push_model_matrix(&pos, nullptr);
		const matrix4 projection = gr_projection_matrix;
		const matrix4 view = gr_view_matrix;
		const matrix4 model_view = gr_model_view_matrix;
		renderer->clear_calls();

		gr_set_2d_matrix();
		EXPECT_TRUE(htl_2d_matrix_set);
		EXPECT_EQ(htl_2d_matrix_depth, 1);
		EXPECT_EQ(renderer->calls_of("set_viewport")[0].args, "0, 0, 1000, 500");
		EXPECT_EQ(elements(gr_view_matrix), elements(identity()));
		EXPECT_EQ(elements(gr_model_view_matrix), elements(identity()));
		// Pixel (0, 0) is the top left corner on the screen and the bottom left in a target.
		vec4 corner;
		const vec4 origin = vm_vec4_make(0, 0, 0, 1);
		vm_vec4_transform(&corner, &origin, &gr_projection_matrix);
		EXPECT_NEAR(corner.x, -1.0f, 1e-6f) << target;
		EXPECT_NEAR(corner.y, target == -1 ? 1.0f : -1.0f, 1e-6f) << target;

		renderer->clear_calls();
		gr_end_2d_matrix();
		EXPECT_FALSE(htl_2d_matrix_set);
		EXPECT_EQ(htl_2d_matrix_depth, 0);
		EXPECT_EQ(renderer->calls_of("set_viewport")[0].args, target == -1 ? "100, 150, 400, 300" : "100, 50, 400, 300");
		EXPECT_EQ(elements(gr_projection_matrix), elements(projection)) << target;
		EXPECT_EQ(elements(gr_view_matrix), elements(view)) << target;
		EXPECT_EQ(elements(gr_model_view_matrix), elements(model_view)) << target;
	}
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(RenderMatrices, TwoDProjectionAndReset)
{
	htl_projection_matrix_set = true;
	{
		// Before the graphics layer is initialised there is nothing to set up.
		test::ScopedValue<bool> initialised(gr_initialised, false);
		renderer->clear_calls();
		gr_set_2d_projection();
		EXPECT_TRUE(renderer->calls.empty());
	}
	test::ScopedValue<bool> initialised(gr_initialised, true);
	gr_set_2d_projection();
	EXPECT_EQ(renderer->calls_of("set_viewport")[0].args, "0, 0, 1000, 500");
	EXPECT_TRUE(htl_projection_matrix_set);
	gr_create_orthographic_matrix(0, 1000, 500, 0, -1, 1);
	const matrix4 expected = gr_projection_matrix;

	gr_set_2d_projection();
	EXPECT_EQ(elements(gr_projection_matrix), elements(expected));
	gr_reset_2d_view();
	EXPECT_EQ(elements(gr_projection_matrix), elements(expected));
	EXPECT_FALSE(htl_projection_matrix_set);
}

TEST_F(RenderMatrices, ScreenSizeChangeResetsViewportAndProjection)
{
	test::ScopedValue<bool> initialised(gr_initialised, true);
	test::ScopedScreen screen;
	gr_screen.nonstandard_size = false;
	renderer->clear_calls();

	gr_set_screen_size(1280, 720);

	EXPECT_EQ(renderer->names(), std::vector<std::string>{"set_viewport"});
	EXPECT_EQ(renderer->calls[0].args, "0, 0, 1280, 720");
	const matrix4 projection = gr_projection_matrix;
	gr_create_orthographic_matrix(0, 1280, 720, 0, -1, 1);
	EXPECT_EQ(elements(projection), elements(gr_projection_matrix));
}

TEST_F(RenderMatrices, MatrixBlockIsUploadedOnceWhenStale)
{
	gr_init_uniform_buffer_manager();
	gr_set_view_matrix(&vm_zero_vector, &vm_identity_matrix);
	const fov_t fov = 1.0f;
	gr_set_proj_matrix(&fov, 1.0f, 1.0f, 10.0f);
	// A run of pushes and pops costs one upload.
	for (int i = 0; i < 5; ++i) {
		const vec3d pos = vm_make_vec(static_cast<float>(i), 0, 0);
		gr_push_model_matrix(&pos, nullptr);
	}
	gr_pop_model_matrix();
	renderer->clear_calls();

	gr_matrix_set_uniforms();
	gr_matrix_set_uniforms();

	EXPECT_EQ(renderer->names(),
		(std::vector<std::string>{"push_debug_group", "update_buffer_data_offset", "bind_uniform_buffer",
			"pop_debug_group"}));
	EXPECT_EQ(renderer->calls[0].args, "\"Updating matrix uniforms\"");
	const auto& bind = renderer->calls[2];
	const std::string buffer = std::to_string(gr_get_uniform_buffer_manager()->bufferHandle().value());
	EXPECT_EQ(bind.args, "6, 0, 128, " + buffer);
	ASSERT_EQ(bind.data.size(), 128u);
	matrix4 uploaded[2];
	memcpy(uploaded, bind.data.data(), sizeof(uploaded));
	EXPECT_EQ(elements(uploaded[0]), elements(gr_model_view_matrix));
	EXPECT_EQ(elements(uploaded[1]), elements(gr_projection_matrix));
	EXPECT_TRUE(matrix_uniforms_up_to_date);

	// A change uploads again, into the next slice.
	gr_pop_model_matrix();
	renderer->clear_calls();
	gr_matrix_set_uniforms();
	EXPECT_EQ(renderer->calls_of("bind_uniform_buffer")[0].args, "6, 128, 128, " + buffer);
}

TEST_F(RenderMatrices, TextureMatrix)
{
	gr_set_texture_matrix(0.25f, 0.5f, true);
	Elements expected = elements(identity());
	expected[12] = 0.25f;
	expected[13] = 0.5f;
	EXPECT_EQ(elements(gr_texture_matrix), expected);
	gr_set_texture_matrix(0.25f, 0.5f, false);
	EXPECT_EQ(elements(gr_texture_matrix), elements(identity()));
}

TEST_F(RenderMatrices, TemporalEyeRecords)
{
	test::ScopedValue<bool> right_eye(Gr_drawing_right_eye, false);
	test::ScopedValue<bool> motion(motion_vectors_enabled, false);

	gr_eye_record* first = gr_reset_eye_records();
	EXPECT_EQ(first, gr_get_eye_record(0));
	EXPECT_EQ(first, gr_get_first_eye_record());
	EXPECT_EQ(gr_get_eye_record(2), nullptr);
	EXPECT_TRUE(gr_get_eye_record(1)->history_reset);

	// Each eye's reset flag is taken once.
	EXPECT_TRUE(gr_take_temporal_reset());
	EXPECT_FALSE(gr_take_temporal_reset());
	Gr_drawing_right_eye = true;
	EXPECT_EQ(gr_get_current_eye_record(), gr_get_eye_record(1));
	EXPECT_TRUE(gr_take_temporal_reset());
	EXPECT_FALSE(gr_take_temporal_reset());
	gr_mark_eye_records_reset();
	EXPECT_TRUE(gr_get_eye_record(0)->history_reset);
	EXPECT_TRUE(gr_get_eye_record(1)->history_reset);

	first->current_view_proj = identity();
	first->previous_view_proj = vm_zero_matrix4;
	first->previous_view_proj.a1d[3] = 7.0f;
	gr_get_jitter_record()->x = 0.25f;
	gr_temporal_matrices temporal;
	temporal.motion_scale_x = -1.0f;
	gr_get_temporal_matrices(&temporal);
	EXPECT_EQ(temporal.motion_scale_x, -1.0f); // untouched while motion vectors are off
	motion_vectors_enabled = true;
	gr_get_temporal_matrices(&temporal);
	EXPECT_EQ(elements(temporal.current_view_proj), elements(identity()));
	EXPECT_EQ(temporal.previous_view_proj.a1d[3], 7.0f);
	EXPECT_EQ(temporal.motion_scale_x, Gr_motion_scale_x);

	matrix4 current;
	matrix4 previous;
	gr_jitter_record jitter;
	gr_copy_temporal_matrices(&current, &previous, &jitter);
	EXPECT_EQ(elements(current), elements(identity()));
	EXPECT_EQ(previous.a1d[3], 7.0f);
	EXPECT_EQ(jitter.x, 0.25f);
	*gr_get_jitter_record() = gr_jitter_record();
}

} // namespace
