// Cascaded shadow maps: the parameter block's size and layout, fitting the cascades to the view,
// the cascade ranges a pass binds, overrides, contact hardening, the smoothness clamp, the ray
// origin, and the deferred block's view inverse.

#include "graphics/shadows.h"

#include "graphics/matrix.h"
#include "graphics/uniforms.h"
#include "graphics/vulkan/vulkan_settings.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "util/recording_presenter.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const ZRK_vector<float> DEFAULT_DISTANCES = {0.25f, 0.75f, 1.5f, 3.0f, 200.0f, 600.0f, 2500.0f, 8000.0f};
const ZRK_vector<float> DEFAULT_SMOOTHNESS = {
	0.0033333334f, 0.004f, 0.005f, 0.005f, 0.0033333334f, 0.004f, 0.005f, 0.005f};

// The block as the shaders see it, taken apart again.
struct Block {
	shadow_cascade_static_data head;
	std::vector<matrix4> projections;
	std::vector<float> distances;
	std::vector<float> smoothness;
	std::vector<float> penumbra;
	std::vector<float> pads;
};

Block parse_block(const std::vector<uint8_t>& bytes, int cascades)
{
	const int pad = (4 - cascades % 4) % 4;
	EXPECT_EQ(bytes.size(), static_cast<size_t>(76 * cascades + 12 * pad + 112));
	Block block{};
	memcpy(&block.head, bytes.data(), sizeof(block.head));
	size_t offset = 112;
	for (int i = 0; i < cascades; ++i, offset += 64) {
		matrix4 m;
		memcpy(&m, bytes.data() + offset, sizeof(m));
		block.projections.push_back(m);
	}
	for (std::vector<float>* list : {&block.distances, &block.smoothness, &block.penumbra}) {
		for (int i = 0; i < cascades + pad; ++i, offset += 4) {
			float value;
			memcpy(&value, bytes.data() + offset, sizeof(value));
			(i < cascades ? *list : block.pads).push_back(value);
		}
	}
	return block;
}

// A directional light shining along the direction.
light sun(vec3d direction, float source_radius = 0.0f)
{
	light l;
	l.type = LT_DIRECTIONAL;
	l.vec = direction;
	l.source_radius = source_radius;
	return l;
}

class ShadowMaps : public ::testing::Test {
  protected:
	ShadowMaps()
	{
		presenter->setDefaultAnswer(0);
		gr_screen.mode = GraphicsAPI::OpenGL;
		Shadow_cascade_counts.cockpit = 4;
		Shadow_cascade_counts.main = 4;
		frame_lights.clear();
		// A sun the size of the real one: its softening factors stay as the settings give them.
		frame_lights.push_back(sun(vm_make_vec(0.0f, 0.0f, 1.0f), std::tan(0.004625122f)));
		Shadow_cascade_frustums.clear();
		Shadow_proj_matrix.clear();
		Shadow_pass_cascade_distances.clear();
		Shadow_penumbra_scale.clear();
	}
	~ShadowMaps() override
	{
		frame_lights.clear();
		Shadow_cascade_frustums.clear();
		Shadow_proj_matrix.clear();
		Shadow_pass_cascade_distances.clear();
		Shadow_penumbra_scale.clear();
	}

	const std::vector<uint8_t>& bound_block()
	{
		const auto binds = renderer->calls_of("bind_uniform_buffer");
		EXPECT_FALSE(binds.empty());
		static const std::vector<uint8_t> none;
		return binds.empty() ? none : renderer->calls_of("bind_uniform_buffer").back().data;
	}
	Block last_block() { return parse_block(renderer->calls_of("bind_uniform_buffer").back().data, 8); }

	// A single-angle field of view whose tangent of half the angle is 1.
	const fov_t quarter_turn = static_cast<float>(M_PI) / 2.0f;

	test::ScopedPresenter presenter;
	test::ScopedRecordingRenderer renderer;
	test::ScopedValue<shadow_cascade_counts> counts{Shadow_cascade_counts, Shadow_cascade_counts};
	test::ScopedValue<ZRK_vector<float>> distances{Shadow_cascade_distances, DEFAULT_DISTANCES};
	test::ScopedValue<ZRK_vector<float>> smoothness{Shadow_smoothness_factors, DEFAULT_SMOOTHNESS};
	test::ScopedValue<ShadowQuality> quality{Shadow_quality, ShadowQuality::Medium};
	test::ScopedValue<bool> hardening{Shadow_contact_hardening, true};
	test::ScopedValue<float> bias_min{Rt_shadow_bias_min, 0.5f};
	test::ScopedValue<float> bias_max{Rt_shadow_bias_max, 4.0f};
	test::ScopedValue<gr_buffer_handle> buffer{Shadow_cascade_params_buffer, gr_buffer_handle()};
	test::ScopedValue<int> buffer_size{Shadow_cascade_params_buffer_size, 0};
	test::ScopedValue<int> draw_count{Shadow_cascade_draw_count, 0};
	test::ScopedValue<matrix4> view_matrix{Shadow_view_matrix, vm_zero_matrix4};
	test::ScopedValue<vec3d> rt_origin{Ray_tracing_origin, vm_zero_vector};
	test::ScopedValue<vec3d> eye{Eye_position, vm_zero_vector};
	test::ScopedValue<object*> viewer{Viewer_obj, nullptr};
	test::ScopedValue<int> view_mode{Viewer_mode, 0};
	test::ScopedValue<int> cockpit_mode{lighting_cockpit_mode, 0};
	test::ScopedValue<vec3d> first_person{first_person_model_offset, vm_zero_vector};
};

TEST_F(ShadowMaps, BlockSizeFollowsTheCascadeCount)
{
	const struct {
		int cascades;
		int size;
	} cases[] = {{8, 720}, {5, 528}, {4, 416}, {1, 224}, {16, 1328}};
	for (const auto& c : cases) {
		EXPECT_EQ(shadows_cascade_block_size(c.cascades), c.size) << c.cascades;
	}
}

TEST_F(ShadowMaps, InitMakesAZeroedUniformBufferAndSizesTheLists)
{
	Shadow_cascade_counts.cockpit = 2;
	Shadow_cascade_counts.main = 3;
	shadows_init();

	EXPECT_EQ(renderer->names(), (std::vector<std::string>{"create_buffer", "update_buffer_data"}));
	EXPECT_EQ(renderer->calls_of("create_buffer")[0].args, "uniform, dynamic, false");
	EXPECT_EQ(Shadow_cascade_params_buffer_size, 528);
	EXPECT_EQ(renderer->calls_of("update_buffer_data")[0].data, std::vector<uint8_t>(528, 0));
	EXPECT_EQ(Shadow_proj_matrix.size(), 5u);
	EXPECT_EQ(Shadow_pass_cascade_distances.size(), 5u);
	EXPECT_EQ(Shadow_penumbra_scale.size(), 5u);
	EXPECT_EQ(Shadow_cascade_frustums.size(), 5u);

	shadows_close();
	shadows_close();
	EXPECT_EQ(renderer->count("delete_buffer"), 1u);
	EXPECT_FALSE(Shadow_cascade_params_buffer.isValid());
}

TEST_F(ShadowMaps, APassFillsAndBindsTheDefaultBlock)
{
	shadows_init();
	renderer->clear_calls();
	// The renderer writes the light's view when the pass starts, before the block is filled.
	gr_screen.shadow_map_start = [](matrix4* light_matrix, const matrix*, vec3d*, bool flag) {
		EXPECT_TRUE(flag);
		vm_matrix4_set_identity(light_matrix);
		light_matrix->a1d[12] = 7.0f;
	};
	Eye_position = vm_make_vec(10.0f, 20.0f, 30.0f);
	Ray_tracing_origin = vm_make_vec(1.0f, 2.0f, 3.0f);

	const matrix light_orient = shadows_start_render(&vm_identity_matrix, quarter_turn, quarter_turn, 1.0f);
	EXPECT_FLOAT_EQ(light_orient.fvec.z, 1.0f);
	EXPECT_EQ(renderer->count("update_buffer_data"), 1u);
	ASSERT_EQ(renderer->count("bind_uniform_buffer"), 1u);
	EXPECT_EQ(renderer->calls_of("bind_uniform_buffer")[0].args, "10, 0, 720, 0");

	const Block block = last_block();
	// Without a viewer there is no cockpit: the main scene's four cascades.
	EXPECT_EQ(block.head.cascade_offset, 4);
	EXPECT_EQ(block.head.cascade_count, 4);
	EXPECT_EQ(Shadow_cascade_draw_count, 4);
	EXPECT_EQ(block.head.rtShadowBiasMin, 0.5f);
	EXPECT_EQ(block.head.rtShadowBiasMax, 4.0f);
	EXPECT_EQ(block.head.rtShadowSampleCount, 4);
	EXPECT_EQ(block.head.shadowParamsPad0 | block.head.shadowParamsPad1 | block.head.shadowParamsPad2, 0);
	EXPECT_EQ(block.head.shadow_mv_matrix.a1d[12], 7.0f);
	EXPECT_EQ(std::vector<float>(block.head.shadow_ray_view_origin, block.head.shadow_ray_view_origin + 3),
		(std::vector<float>{9.0f, 18.0f, 27.0f}));
	EXPECT_EQ(block.head.shadow_ray_cull_mask, 127);
	EXPECT_EQ(block.distances, std::vector<float>(DEFAULT_DISTANCES.begin(), DEFAULT_DISTANCES.end()));
	for (int i = 0; i < 8; ++i) {
		EXPECT_EQ(memcmp(&block.projections[static_cast<size_t>(i)], &Shadow_proj_matrix[static_cast<size_t>(i)],
					  sizeof(matrix4)),
			0);
		EXPECT_EQ(shadows_cascade_distance(i), DEFAULT_DISTANCES[static_cast<size_t>(i)]);
	}
	// Medium quality: a texel is 1/1024; the default factors are above it.
	EXPECT_FLOAT_EQ(block.smoothness[0], 0.0033333334f);
	EXPECT_FLOAT_EQ(block.smoothness[7], 0.005f);
	// The recording renderer cannot harden contacts.
	EXPECT_EQ(block.penumbra, std::vector<float>(8, -1.0f));
}

// With the light along the view, each cascade's box spans exactly its depth range, which shows
// where the cascades start.
TEST_F(ShadowMaps, CascadesOverlapTheirPredecessorsByAFifth)
{
	Objects[0] = object();
	Objects[0].type = OBJ_SHIP;
	Objects[0].instance = 0;
	test::ScopedValue<ZRK_vector<ship_info>> classes{Ship_info, ZRK_vector<ship_info>(1)};
	Ship_info[0].cockpit_model_num = 3;
	Ships[0].ship_info_index = 0;

	const struct {
		const char* what;
		object* viewer;
		std::vector<float> near;
		int offset;
		int count;
	} cases[] = {
		{"no viewer", nullptr, {0.0f, 0.2f, 0.65f, 1.35f, 0.0f, 160.6f, 520.0f, 2120.0f}, 4, 4},
		{"cockpit in view", &Objects[0], {0.0f, 0.2f, 0.65f, 1.35f, 2.7f, 160.6f, 520.0f, 2120.0f}, 0, 8},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		Viewer_obj = c.viewer;
		shadows_init();
		shadows_start_render(&vm_identity_matrix, quarter_turn, quarter_turn, 1.0f);
		for (size_t i = 0; i < 8; ++i) {
			EXPECT_NEAR(Shadow_cascade_frustums[i].min[2], c.near[i], 1e-4f) << i;
			EXPECT_FLOAT_EQ(Shadow_cascade_frustums[i].max[2], DEFAULT_DISTANCES[i]) << i;
		}
		const Block block = last_block();
		EXPECT_EQ(block.head.cascade_offset, c.offset);
		EXPECT_EQ(block.head.cascade_count, c.count);
	}
	Ships[0] = ship();
	Objects[0] = object();
}

TEST_F(ShadowMaps, FittingOneCascadeUnderEachRenderer)
{
	Shadow_cascade_counts.cockpit = 0;
	Shadow_cascade_counts.main = 1;
	Shadow_cascade_distances = {10.0f};
	Shadow_smoothness_factors = {0.005f};

	const struct {
		GraphicsAPI mode;
		float a10;
		float a14;
	} cases[] = {{GraphicsAPI::OpenGL, -0.2f, -1.0f}, {GraphicsAPI::Vulkan, -0.1f, 0.0f}};
	for (const auto& c : cases) {
		gr_screen.mode = c.mode;
		shadows_start_render(&vm_identity_matrix, quarter_turn, quarter_turn, 1.0f);
		const shadow_cascade_frustum& f = Shadow_cascade_frustums[0];
		EXPECT_EQ(std::vector<float>(f.min, f.min + 3), (std::vector<float>{-10.0f, -10.0f, 0.0f}));
		EXPECT_EQ(std::vector<float>(f.max, f.max + 3), (std::vector<float>{10.0f, 10.0f, 10.0f}));
		const float* a = Shadow_proj_matrix[0].a1d;
		EXPECT_FLOAT_EQ(a[0], 0.1f);
		EXPECT_FLOAT_EQ(a[5], 0.1f);
		EXPECT_FLOAT_EQ(a[12], 0.0f);
		EXPECT_FLOAT_EQ(a[13], 0.0f);
		EXPECT_FLOAT_EQ(a[15], 1.0f);
		EXPECT_FLOAT_EQ(a[10], c.a10);
		EXPECT_FLOAT_EQ(a[14], c.a14);
		EXPECT_EQ(a[1], 0.0f);
	}

	// Four angles: x runs from -tan(right) t to -tan(left) t, y from -tan(up) t to -tan(down) t.
	asymmetric_fov angles;
	angles.left = -0.25f;
	angles.right = 0.5f;
	angles.up = 0.4f;
	angles.down = -0.1f;
	shadows_start_render(&vm_identity_matrix, angles, angles, 1.0f);
	const shadow_cascade_frustum& f = Shadow_cascade_frustums[0];
	EXPECT_FLOAT_EQ(f.min[0], -std::tan(0.5f) * 10.0f);
	EXPECT_FLOAT_EQ(f.max[0], std::tan(0.25f) * 10.0f);
	EXPECT_FLOAT_EQ(f.min[1], -std::tan(0.4f) * 10.0f);
	EXPECT_FLOAT_EQ(f.max[1], std::tan(0.1f) * 10.0f);
}

TEST_F(ShadowMaps, OverridesLeaveLeadingCascadesEmpty)
{
	const struct {
		std::vector<float> override;
		std::vector<float> distances;
		int offset;
		int count;
	} cases[] = {
		{{50.0f, 90.0f}, {0, 0, 0, 0, 0, 0, 50.0f, 90.0f}, 6, 2},
		{{5.0f, 10.0f, 20.0f, 40.0f, 80.0f, 160.0f}, {0, 0, 0, 0, 5.0f, 10.0f, 20.0f, 40.0f}, 4, 4},
	};
	Viewer_obj = &Objects[0];
	for (const auto& c : cases) {
		shadows_init();
		shadows_start_render(&vm_identity_matrix, quarter_turn, quarter_turn, 1.0f,
			ZRK_vector<float>(c.override.begin(), c.override.end()));
		const Block block = last_block();
		EXPECT_EQ(block.distances, c.distances);
		EXPECT_EQ(block.head.cascade_offset, c.offset);
		EXPECT_EQ(block.head.cascade_count, c.count);
	}
}

TEST_F(ShadowMaps, WithoutLightsNothingHappens)
{
	shadows_init();
	renderer->clear_calls();
	frame_lights.clear();
	const matrix result = shadows_start_render(&vm_identity_matrix, quarter_turn, quarter_turn, 1.0f);
	EXPECT_TRUE(vm_matrix_is_identity(&result));
	EXPECT_TRUE(renderer->calls.empty());
	EXPECT_EQ(Shadow_pass_cascade_distances, ZRK_vector<float>(8, 0.0f));
	EXPECT_FLOAT_EQ(shadows_sun_size_ratio(), 1.0f);
}

TEST_F(ShadowMaps, ContactHardeningScalesThePenumbraByTheSunsSize)
{
	renderer->capabilities.insert(gr_capability::CAPABILITY_SHADOW_CONTACT_HARDENING);
	frame_lights[0] = sun(vm_make_vec(0.0f, 0.0f, 1.0f), 2.0f * std::tan(0.004625122f));
	EXPECT_FLOAT_EQ(shadows_sun_size_ratio(), 2.0f);
	shadows_init();
	shadows_start_render(&vm_identity_matrix, quarter_turn, quarter_turn, 1.0f);

	for (size_t i = 0; i < 8; ++i) {
		const shadow_cascade_frustum& f = Shadow_cascade_frustums[i];
		const float expected = (f.max[2] - f.min[2]) * frame_lights[0].source_radius / (f.max[0] - f.min[0]);
		EXPECT_FLOAT_EQ(Shadow_penumbra_scale[i], expected) << i;
		EXPECT_FLOAT_EQ(shadows_penumbra_scale(static_cast<int>(i)), expected);
	}
	// The sun's size doubles each softening factor before the clamp.
	const Block block = last_block();
	EXPECT_FLOAT_EQ(block.smoothness[0], 2.0f * 0.0033333334f);
	EXPECT_FLOAT_EQ(block.smoothness[4], 2.0f * 0.0033333334f);

	Shadow_contact_hardening = false;
	shadows_start_render(&vm_identity_matrix, quarter_turn, quarter_turn, 1.0f);
	EXPECT_EQ(Shadow_penumbra_scale, ZRK_vector<float>(8, -1.0f));
}

TEST_F(ShadowMaps, SmoothnessStaysBetweenATexelAndTheLimit)
{
	const struct {
		ShadowQuality quality;
		float factor;
		float result;
	} cases[] = {
		{ShadowQuality::High, 0.0001f, 1.0f / 2048.0f},
		{ShadowQuality::High, 0.03f, 0.02f},
		{ShadowQuality::High, 0.005f, 0.005f},
		{ShadowQuality::Low, 0.001f, 1.0f / 512.0f},
		{ShadowQuality::Ultra, 0.02f, 0.02f},
	};
	for (const auto& c : cases) {
		Shadow_quality = c.quality;
		EXPECT_FLOAT_EQ(shadows_smoothness(c.factor), c.result) << c.factor;
	}
	Shadow_quality = ShadowQuality::High;
	EXPECT_FLOAT_EQ(shadows_cascade_smoothness(10.0f, 0), 0.02f);
}

TEST_F(ShadowMaps, TheRayOriginFollowsTheViewerInTheCockpit)
{
	Objects[0] = object();
	Objects[0].type = OBJ_SHIP;
	Objects[0].instance = 0;
	Objects[0].pos = vm_make_vec(100.0f, 0.0f, 0.0f);
	test::ScopedValue<ZRK_vector<ship_info>> classes{Ship_info, ZRK_vector<ship_info>(1)};
	Ship_info[0].flags.set(Ship::Info_Flags::Show_ship);
	Ships[0].ship_info_index = 0;
	Eye_position = vm_make_vec(5.0f, 5.0f, 5.0f);
	Ray_tracing_origin = vm_make_vec(1.0f, 1.0f, 1.0f);
	first_person_model_offset = vm_make_vec(0.0f, 0.5f, 0.0f);

	const struct {
		const char* what;
		int cockpit_mode;
		object* viewer;
		int cockpit_model;
		std::vector<float> origin;
		int mask;
		int offset;
		int count;
	} cases[] = {
		{"scene", 0, &Objects[0], -1, {4.0f, 4.0f, 4.0f}, 127, 4, 4},
		{"cockpit, own model shown", 1, &Objects[0], -1, {99.0f, -0.5f, -1.0f}, 255, 0, 4},
		{"cockpit with a cockpit model", 1, &Objects[0], 2, {99.0f, -0.5f, -1.0f}, 127, 0, 4},
		{"cockpit without a viewer", 1, nullptr, -1, {4.0f, 4.0f, 4.0f}, 127, 0, 4},
	};
	shadows_init();
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		lighting_cockpit_mode = c.cockpit_mode;
		Viewer_obj = c.viewer;
		Ship_info[0].cockpit_model_num = c.cockpit_model;
		const shadow_ray_origin origin = shadows_ray_view_origin();
		EXPECT_EQ((std::vector<float>{origin.x, origin.y, origin.z}), c.origin);
		EXPECT_EQ(origin.cull_mask, c.mask);

		shadows_bind_for_current_pass();
		const Block block = last_block();
		EXPECT_EQ(block.head.cascade_offset, c.offset);
		EXPECT_EQ(block.head.cascade_count, c.count);
		EXPECT_EQ(block.head.shadow_ray_cull_mask, c.mask);
	}

	shadows_bind_for_camera(1, 2);
	const Block block = last_block();
	EXPECT_EQ(block.head.cascade_offset, 1);
	EXPECT_EQ(block.head.cascade_count, 2);
	EXPECT_EQ(block.head.shadow_ray_view_origin[0], 4.0f);
	EXPECT_EQ(block.head.shadow_ray_cull_mask, 127);
	Ships[0] = ship();
	Objects[0] = object();
}

// The deferred pass turns view-space positions back into the world with inv_view_matrix: it must be
// the inverse of the camera's view matrix, not of a matrix nobody sets.
TEST_F(ShadowMaps, TheDeferredBlockGetsTheInverseOfTheCamerasView)
{
	test::ScopedValue<matrix4> camera{gr_view_matrix, gr_view_matrix};
	matrix orient;
	const pbh_angles angles = {0.3f, -0.2f, 1.1f};
	vm_matrix_from_pbh(&orient, &angles);
	const vec3d position = vm_make_vec(12.0f, -40.0f, 300.0f);
	vm_matrix4_from_inverse_transform(&gr_view_matrix, &orient, &position);
	test::ScopedValue<rtao_settings_record> rtao{rtao_settings, rtao_settings_record{8, 20.0f, 1.5f}};
	Eye_position = position;

	graphics::deferred_global_data block{};
	block.nearPlane = 0.05f;
	shadows_fill_deferred_ray_inputs(&block);

	matrix4 product;
	vm_matrix4_multiply(&product, &block.inv_view_matrix, &gr_view_matrix);
	for (int i = 0; i < 16; ++i) {
		EXPECT_NEAR(product.a1d[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-4f) << i;
	}
	// The eye sits at the origin of view space.
	EXPECT_NEAR(block.inv_view_matrix.a1d[12], 12.0f, 1e-3f);
	EXPECT_NEAR(block.inv_view_matrix.a1d[14], 300.0f, 1e-3f);
	EXPECT_EQ(block.rayViewOrigin[2], 300.0f);
	EXPECT_EQ(block.rayCullMask, 127);
	EXPECT_EQ(block.rayBiasMin, 0.5f);
	EXPECT_EQ(block.rayBiasMax, 4.0f);
	EXPECT_EQ(block.rtaoSampleCount, 8);
	EXPECT_EQ(block.rtaoRadius, 20.0f);
	EXPECT_EQ(block.rtaoStrength, 1.5f);
	EXPECT_EQ(block.nearPlane, 0.05f);
}

TEST_F(ShadowMaps, BindingWithoutABufferDoesNothing)
{
	const shadow_ray_origin origin;
	shadows_bind_cascade_params(0, 4, &origin);
	EXPECT_TRUE(renderer->calls.empty());
	EXPECT_EQ(Shadow_cascade_draw_count, 0);
}

// A smoothness list that does not match the cascades is a programming error: it is reported, and
// the bind goes on without reading past the list.
TEST_F(ShadowMaps, MismatchedListsAreReportedAndReadAsZero)
{
	shadows_init();
	Shadow_smoothness_factors = {0.004f, 0.004f};
	shadows_bind_for_camera(6, 4);

	std::vector<std::string> asserts;
	for (const auto& box : presenter->boxes) {
		asserts.push_back(box.message);
	}
	ASSERT_EQ(asserts.size(), 2u);
	EXPECT_NE(asserts[0].find("Shadow cascade data buffers are of incorrect size! (Expected 8, got 8, 8, 2, 8)"),
		std::string::npos)
		<< asserts[0];
	EXPECT_NE(asserts[1].find("Requested drawing out-of-range cascades!"), std::string::npos) << asserts[1];

	const Block block = last_block();
	EXPECT_FLOAT_EQ(block.smoothness[1], 0.004f);
	// Missing factors clamp up from zero to one texel.
	EXPECT_FLOAT_EQ(block.smoothness[2], 1.0f / 1024.0f);
	EXPECT_EQ(block.head.cascade_offset, 6);
}

} // namespace
