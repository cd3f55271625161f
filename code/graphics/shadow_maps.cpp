// Cascaded shadow maps: fitting each cascade's orthographic projection to its slice of the view,
// and the parameter block that hands the cascades and the ray-tracing inputs to the shaders.

#include "graphics/shadows.h"

#include "graphics/matrix.h"
#include "graphics/uniforms.h"
#include "graphics/util/uniform_block_type.h"
#include "graphics/vulkan/vulkan_settings.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "ship/ship.h"

#include <algorithm>
#include <cmath>
#include <cstring>

gr_buffer_handle Shadow_cascade_params_buffer;
int Shadow_cascade_params_buffer_size = 0;
ZRK_vector<shadow_cascade_frustum> Shadow_cascade_frustums;
ZRK_vector<matrix4> Shadow_proj_matrix;
ZRK_vector<float> Shadow_pass_cascade_distances;
ZRK_vector<float> Shadow_penumbra_scale;
matrix4 Shadow_view_matrix = vm_zero_matrix4;
int Shadow_cascade_draw_count = 0;
vec3d Ray_tracing_origin = vm_zero_vector;

namespace {

// Each cascade starts this far (as a share of the previous cascade's depth) inside the previous one,
// so that no texel falls into the seam between two maps.
constexpr float CASCADE_OVERLAP = 0.2f;

// The tangent of half the angle the sun covers seen from Earth (0.53 degrees across): a light of
// this source radius casts shadows as soft as sunlight.
const float SUN_SIZE_TANGENT = std::tan(0.004625122f);

// Softening factors stay below this; above it the shadow edge smears over several texels.
constexpr float MAX_SMOOTHNESS = 0.02f;

int cockpit_cascades()
{
	return Shadow_cascade_counts.cockpit;
}

int total_cascades()
{
	return Shadow_cascade_counts.cockpit + Shadow_cascade_counts.main;
}

int pad_for(int cascades)
{
	return (4 - cascades % 4) % 4;
}

template <typename T>
T entry_or_zero(const ZRK_vector<T>& list, int i)
{
	return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : T{};
}

// The x and y ranges of the view slice at distance t, in the eye's frame.
void slice_extents(const fov_t& fov, float aspect, float t, float x[2], float y[2])
{
	if (const float* angle = std::get_if<float>(&fov)) {
		const float h = std::tan(*angle * 0.5f) * t;
		const float w = h * aspect;
		x[0] = -w;
		x[1] = w;
		y[0] = -h;
		y[1] = h;
		return;
	}
	// The point mirror of the projection's extents.
	const auto& angles = std::get<asymmetric_fov>(fov);
	x[0] = -std::tan(angles.right) * t;
	x[1] = -std::tan(angles.left) * t;
	y[0] = -std::tan(angles.up) * t;
	y[1] = -std::tan(angles.down) * t;
}

// Fits an orthographic projection in the light's frame around the slice of the view from near to
// far.
shadow_cascade_frustum fit_cascade(const matrix& eye, const matrix& light_orient, const fov_t& fov, float aspect,
	float near_distance, float far_distance)
{
	float box_min[3] = {0.0f, 0.0f, 0.0f};
	float box_max[3] = {0.0f, 0.0f, 0.0f};
	bool first = true;
	for (float t : {near_distance, far_distance}) {
		float xs[2];
		float ys[2];
		slice_extents(fov, aspect, t, xs, ys);
		for (float x : xs) {
			for (float y : ys) {
				vec3d corner{};
				vm_sum_scaled(&corner, &corner, &eye.rvec, x);
				vm_sum_scaled(&corner, &corner, &eye.uvec, y);
				vm_sum_scaled(&corner, &corner, &eye.fvec, t);
				const float light_space[3] = {vm_dot(&corner, &light_orient.rvec), vm_dot(&corner, &light_orient.uvec),
					vm_dot(&corner, &light_orient.fvec)};
				for (int axis = 0; axis < 3; ++axis) {
					if (first || light_space[axis] < box_min[axis]) {
						box_min[axis] = light_space[axis];
					}
					if (first || light_space[axis] > box_max[axis]) {
						box_max[axis] = light_space[axis];
					}
				}
				first = false;
			}
		}
	}

	shadow_cascade_frustum frustum{};
	frustum.proj = vm_zero_matrix4;
	float* a = frustum.proj.a1d;
	const float width = box_max[0] - box_min[0];
	const float height = box_max[1] - box_min[1];
	const float depth = box_max[2] - box_min[2];
	a[0] = 2.0f / width;
	a[5] = 2.0f / height;
	a[12] = -(box_max[0] + box_min[0]) / width;
	a[13] = -(box_max[1] + box_min[1]) / height;
	a[15] = 1.0f;
	// Vulkan's clip depth runs from 0 to 1, OpenGL's from -1 to 1.
	if (gr_screen.mode == GraphicsAPI::Vulkan) {
		a[10] = -1.0f / depth;
		a[14] = -box_min[2] / depth;
	} else {
		a[10] = -2.0f / depth;
		a[14] = -(box_max[2] + box_min[2]) / depth;
	}
	for (int axis = 0; axis < 3; ++axis) {
		frustum.min[axis] = box_min[axis];
		frustum.max[axis] = box_max[axis];
	}
	return frustum;
}

shadow_ray_origin camera_ray_origin()
{
	const vec3d origin = shadows_point_in_rt_space(&Eye_position);
	shadow_ray_origin result;
	result.x = origin.x;
	result.y = origin.y;
	result.z = origin.z;
	result.cull_mask = 127;
	return result;
}

// Writes the floats and leaves the pad that follows them zero; returns the offset after the pad.
size_t write_float_array(ZRK_vector<uint8_t>& block, size_t offset, const float* values, int count, int pad)
{
	memcpy(block.data() + offset, values, sizeof(float) * static_cast<size_t>(count));
	return offset + sizeof(float) * static_cast<size_t>(count + pad);
}

} // namespace

int shadows_cascade_block_size(int cascades)
{
	return 76 * cascades + 12 * pad_for(cascades) + static_cast<int>(sizeof(shadow_cascade_static_data));
}

void shadows_init()
{
	const int cascades = total_cascades();
	Shadow_cascade_params_buffer_size = shadows_cascade_block_size(cascades);
	Shadow_cascade_params_buffer = gr_screen.create_buffer(BufferType::Uniform, BufferUsageHint::Dynamic, false);
	const ZRK_vector<uint8_t> zeros(static_cast<size_t>(Shadow_cascade_params_buffer_size), 0);
	gr_screen.update_buffer_data(Shadow_cascade_params_buffer, zeros.size(), zeros.data());

	const auto count = static_cast<size_t>(cascades);
	Shadow_cascade_frustums.resize(count, shadow_cascade_frustum{});
	Shadow_pass_cascade_distances.resize(count, 0.0f);
	Shadow_proj_matrix.resize(count, vm_zero_matrix4);
	Shadow_penumbra_scale.resize(count, 0.0f);
}

void shadows_close()
{
	if (Shadow_cascade_params_buffer.isValid()) {
		gr_screen.delete_buffer(Shadow_cascade_params_buffer);
		Shadow_cascade_params_buffer = gr_buffer_handle();
	}
}

matrix shadows_start_render(const matrix* eye_orient, const fov_t& main_fov, const fov_t& cockpit_fov, float aspect,
	const std::optional<ZRK_vector<float>>& override)
{
	if (frame_lights.empty()) {
		return vm_identity_matrix;
	}
	const light& sun = frame_lights.front();

	vec3d direction;
	vm_normalize_into(&direction, &sun.vec);
	matrix light_orient;
	vm_vector_2_matrix_fvec_norm(&light_orient, &direction, &eye_orient->uvec, nullptr);

	const int cascades = total_cascades();
	const int cockpit = cockpit_cascades();

	// An override keeps the cockpit cascades and as many leading main cascades as it lacks
	// distances for empty, so that its distances fill the last cascades.
	ZRK_vector<float> distances;
	int empty = 0;
	if (override) {
		empty = std::max(cockpit, cascades - static_cast<int>(override->size()));
		distances.assign(static_cast<size_t>(empty), 0.0f);
		distances.insert(distances.end(), override->begin(), override->begin() + (cascades - empty));
	} else {
		distances = Shadow_cascade_distances;
		distances.resize(static_cast<size_t>(cascades), 0.0f);
	}

	const bool cockpit_in_use = !override && Viewer_obj != nullptr && ship_viewer_cockpit_or_ship_shown();
	const bool contact_hardening = shadows_contact_hardening_enabled();

	const auto count = static_cast<size_t>(cascades);
	Shadow_cascade_frustums.resize(count, shadow_cascade_frustum{});
	Shadow_pass_cascade_distances.resize(count, 0.0f);
	Shadow_proj_matrix.resize(count, vm_zero_matrix4);
	Shadow_penumbra_scale.resize(count, 0.0f);

	for (int i = 0; i < cascades; ++i) {
		const auto index = static_cast<size_t>(i);
		float near_distance = 0.0f;
		// The first main cascade starts at the eye unless the cockpit cascades cover the near range.
		if (i > 0 && !(i == cockpit && !cockpit_in_use)) {
			const float f1 = distances[index - 1];
			const float f2 = i >= 2 ? distances[index - 2] : 0.0f;
			near_distance = f1 - (f1 - f2) * CASCADE_OVERLAP;
		}
		const float far_distance = distances[index];
		const fov_t& fov = i < cockpit ? cockpit_fov : main_fov;

		const shadow_cascade_frustum frustum =
			fit_cascade(*eye_orient, light_orient, fov, aspect, near_distance, far_distance);
		Shadow_cascade_frustums[index] = frustum;
		Shadow_pass_cascade_distances[index] = far_distance;
		Shadow_proj_matrix[index] = frustum.proj;
		if (contact_hardening) {
			const float scale =
				(frustum.max[2] - frustum.min[2]) * sun.source_radius / (frustum.max[0] - frustum.min[0]);
			Shadow_penumbra_scale[index] = std::max(0.0f, scale);
		} else {
			Shadow_penumbra_scale[index] = -1.0f;
		}
	}

	gr_screen.shadow_map_start(&Shadow_view_matrix, &light_orient, &Eye_position, true);

	int offset = 0;
	int bound = cascades;
	if (override) {
		offset = empty;
		bound = cascades - empty;
	} else if (!cockpit_in_use) {
		offset = cockpit;
		bound = Shadow_cascade_counts.main;
	}
	const shadow_ray_origin origin = camera_ray_origin();
	shadows_bind_cascade_params(offset, bound, &origin);

	return light_orient;
}

void shadows_end_render()
{
	gr_screen.shadow_map_end();
}

void shadows_bind_cascade_params(int cascade_offset, int cascade_count, const shadow_ray_origin* origin)
{
	if (!Shadow_cascade_params_buffer.isValid()) {
		return;
	}

	const int cascades = total_cascades();
	const int pad = pad_for(cascades);
	const int size = shadows_cascade_block_size(cascades);
	HCO_ASSERT_MSG(size <= Shadow_cascade_params_buffer_size, "The shadow cascade parameter buffer grew in size!");
	HCO_ASSERT_MSG(static_cast<int>(Shadow_proj_matrix.size()) == cascades &&
					   static_cast<int>(Shadow_pass_cascade_distances.size()) == cascades &&
					   static_cast<int>(Shadow_smoothness_factors.size()) == cascades &&
					   static_cast<int>(Shadow_penumbra_scale.size()) == cascades,
		"Shadow cascade data buffers are of incorrect size! (Expected %d, got %d, %d, %d, %d)", cascades,
		static_cast<int>(Shadow_proj_matrix.size()), static_cast<int>(Shadow_pass_cascade_distances.size()),
		static_cast<int>(Shadow_smoothness_factors.size()), static_cast<int>(Shadow_penumbra_scale.size()));
	HCO_ASSERT_MSG(cascade_offset + cascade_count <= cascades, "Requested drawing out-of-range cascades!");

	ZRK_vector<uint8_t> block(static_cast<size_t>(size), 0);
	shadow_cascade_static_data head{};
	head.cascade_offset = cascade_offset;
	head.cascade_count = cascade_count;
	head.rtShadowBiasMin = Rt_shadow_bias_min;
	head.rtShadowBiasMax = Rt_shadow_bias_max;
	head.rtShadowSampleCount = shadows_get_rt_sample_count();
	head.shadow_mv_matrix = Shadow_view_matrix;
	head.shadow_ray_view_origin[0] = origin->x;
	head.shadow_ray_view_origin[1] = origin->y;
	head.shadow_ray_view_origin[2] = origin->z;
	head.shadow_ray_cull_mask = origin->cull_mask;
	memcpy(block.data(), &head, sizeof(head));

	// A list shorter than the cascade count (reported above) reads as zeros rather than past its end.
	ZRK_vector<float> values(static_cast<size_t>(cascades));
	size_t offset = sizeof(head);
	for (int j = 0; j < cascades; ++j) {
		const matrix4 projection = entry_or_zero(Shadow_proj_matrix, j);
		memcpy(block.data() + offset, &projection, sizeof(projection));
		offset += sizeof(projection);
	}
	for (int j = 0; j < cascades; ++j) {
		values[static_cast<size_t>(j)] = entry_or_zero(Shadow_pass_cascade_distances, j);
	}
	offset = write_float_array(block, offset, values.data(), cascades, pad);
	const float sun_ratio = shadows_sun_size_ratio();
	for (int j = 0; j < cascades; ++j) {
		values[static_cast<size_t>(j)] = shadows_smoothness(entry_or_zero(Shadow_smoothness_factors, j) * sun_ratio);
	}
	offset = write_float_array(block, offset, values.data(), cascades, pad);
	for (int j = 0; j < cascades; ++j) {
		values[static_cast<size_t>(j)] = entry_or_zero(Shadow_penumbra_scale, j);
	}
	write_float_array(block, offset, values.data(), cascades, pad);

	Shadow_cascade_draw_count = cascade_count;

	gr_screen.update_buffer_data(Shadow_cascade_params_buffer, block.size(), block.data());
	gr_screen.bind_uniform_buffer(uniform_block_type::ShadowCascadeParams, 0, block.size(), Shadow_cascade_params_buffer);
}

void shadows_bind_for_camera(int cascade_offset, int cascade_count)
{
	const shadow_ray_origin origin = camera_ray_origin();
	shadows_bind_cascade_params(cascade_offset, cascade_count, &origin);
}

void shadows_bind_for_current_pass()
{
	const shadow_ray_origin origin = shadows_ray_view_origin();
	if (lighting_cockpit_mode == 1) {
		shadows_bind_cascade_params(0, Shadow_cascade_counts.cockpit, &origin);
	} else {
		shadows_bind_cascade_params(Shadow_cascade_counts.cockpit, Shadow_cascade_counts.main, &origin);
	}
}

shadow_ray_origin shadows_ray_view_origin()
{
	if (lighting_cockpit_mode == 1 && Viewer_obj != nullptr) {
		vec3d position = shadows_point_in_rt_space(&Viewer_obj->pos);
		vm_add_to(&position, &first_person_model_offset);
		shadow_ray_origin result;
		result.x = position.x;
		result.y = position.y;
		result.z = position.z;
		result.cull_mask = ship_viewer_model_in_cockpit_shadows() ? 255 : 127;
		return result;
	}
	return camera_ray_origin();
}

void shadows_fill_deferred_ray_inputs(graphics::deferred_global_data* block)
{
	// The deferred pass turns view-space positions back into world space with this, so it has to be
	// the inverse of the camera's own view matrix.
	vm_matrix4_inverse(&block->inv_view_matrix, &gr_view_matrix);
	const shadow_ray_origin origin = shadows_ray_view_origin();
	block->rayViewOrigin[0] = origin.x;
	block->rayViewOrigin[1] = origin.y;
	block->rayViewOrigin[2] = origin.z;
	block->rayCullMask = origin.cull_mask;
	block->rayBiasMin = Rt_shadow_bias_min;
	block->rayBiasMax = Rt_shadow_bias_max;
	block->rtaoSampleCount = rtao_settings.sample_count;
	block->rtaoRadius = rtao_settings.radius;
	block->rtaoStrength = rtao_settings.strength;
}

vec3d shadows_point_in_rt_space(const vec3d* p)
{
	vec3d result;
	vm_difference(&result, p, &Ray_tracing_origin);
	return result;
}

float shadows_sun_size_ratio()
{
	if (frame_lights.empty()) {
		return 1.0f;
	}
	return frame_lights.front().source_radius / SUN_SIZE_TANGENT;
}

float shadows_smoothness(float factor)
{
	if (factor > MAX_SMOOTHNESS) {
		return MAX_SMOOTHNESS;
	}
	const float one_texel = 1.0f / static_cast<float>(shadows_get_map_size());
	if (factor < one_texel) {
		return one_texel;
	}
	return factor;
}

float shadows_cascade_smoothness(float scale, int i)
{
	return shadows_smoothness(entry_or_zero(Shadow_smoothness_factors, i) * scale);
}

float shadows_cascade_distance(int i)
{
	return entry_or_zero(Shadow_pass_cascade_distances, i);
}

float shadows_penumbra_scale(int i)
{
	return entry_or_zero(Shadow_penumbra_scale, i);
}
