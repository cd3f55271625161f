#include "nebula/volumetrics.h"

#include "globalincs/systemvars.h"
#include "render/3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

template <typename T>
void store_clamped(T& field, const std::optional<T>& value, T low, T high)
{
	if (value) {
		field = std::clamp(*value, low, high);
	}
}

// The ray-march step count for the detail level in force.
int visibility_steps(const volumetric_nebula& neb)
{
	const int detail = Detail.nebula_detail;
	if (detail == 0) {
		return 8;
	}
	// The detail levels run 0 to 4, so the divisor stays positive; a hand-set value past 9 gets
	// the finest marching instead of a division by zero.
	if (detail >= 10) {
		return std::max(neb.steps * 5, 2 * detail + 8);
	}
	return std::max(neb.steps * 5 / (10 - detail), 2 * detail + 8);
}

} // namespace

void volumetric_nebula_set_properties(volumetric_nebula& neb, const volumetric_nebula_properties& props)
{
	if (props.pos) {
		neb.pos = *props.pos;
	}
	store_clamped(neb.steps, props.steps, 1, 100);
	store_clamped(neb.global_light_steps, props.global_light_steps, 2, 16);
	store_clamped(neb.visibility_distance, props.visibility_distance, 0.1f, 999999.0f);
	store_clamped(neb.visibility_opacity, props.visibility_opacity, 0.0001f, 1.0f);
	store_clamped(neb.resolution, props.resolution, 6, 8);
	store_clamped(neb.oversampling, props.oversampling, 1, 3);
	store_clamped(neb.smoothing, props.smoothing, 0.0f, 0.5f);
	neb.do_edge_smoothing = neb.smoothing > 0.0f;
	store_clamped(neb.emissive_spread, props.emissive_spread, 0.0f, 5.0f);
	store_clamped(neb.emissive_intensity, props.emissive_intensity, 0.0f, 100.0f);
	store_clamped(neb.emissive_falloff, props.emissive_falloff, 0.01f, 10.0f);
	store_clamped(neb.henyey_greenstein_coeff, props.henyey_greenstein_coeff, -1.0f, 1.0f);
	store_clamped(neb.global_light_distance_factor, props.global_light_distance_factor, 0.001f, 100.0f);
	store_clamped(neb.colour[0], props.colour_r, 0.0f, 1.0f);
	store_clamped(neb.colour[1], props.colour_g, 0.0f, 1.0f);
	store_clamped(neb.colour[2], props.colour_b, 0.0f, 1.0f);

	if (props.noise_active) {
		if (!*props.noise_active) {
			neb.noise_active = false;
		} else if (neb.noise_volume_bitmap_handle >= 0) {
			neb.noise_active = true;
		}
	}
	if (!neb.noise_active) {
		return;
	}
	store_clamped(neb.noise_scale_base, props.noise_scale_base, 0.01f, 1000.0f);
	store_clamped(neb.noise_scale_sub, props.noise_scale_sub, 0.01f, 1000.0f);
	store_clamped(neb.noise_intensity, props.noise_intensity, 0.1f, 100.0f);
	store_clamped(neb.noise_resolution, props.noise_resolution, 4, 8);
	store_clamped(neb.noise_colour[0], props.noise_colour_r, 0.0f, 1.0f);
	store_clamped(neb.noise_colour[1], props.noise_colour_g, 0.0f, 1.0f);
	store_clamped(neb.noise_colour[2], props.noise_colour_b, 0.0f, 1.0f);
}

float volumetric_nebula_get_visibility(const volumetric_nebula& neb, const vec3d& target, float visibility_factor)
{
	const int n_voxels = 1 << neb.resolution;
	const size_t voxel_count = static_cast<size_t>(n_voxels) * n_voxels * n_voxels;
	// The volume is made from the hull model after the properties are read; until then (or when
	// its size does not match the resolution) there is nothing to sample.
	if (neb.resolution < 0 || neb.resolution > 10 || neb.volume_bitmap_data.size() < voxel_count * 4) {
		return 1.0f;
	}

	const vec3d& eye = Eye_position;
	vec3d dir;
	float length_squared = 0.0f;
	for (int i = 0; i < 3; ++i) {
		dir.a1d[i] = target.a1d[i] - eye.a1d[i];
		length_squared += dir.a1d[i] * dir.a1d[i];
	}
	float length = std::sqrt(length_squared);
	if (length_squared <= 0.0f || std::fabs(length) <= std::numeric_limits<float>::epsilon()) {
		dir.x = 1.0f;
		dir.y = 0.0f;
		dir.z = 0.0f;
		length = 1.0f;
	} else {
		for (float& component : dir.a1d) {
			component /= length;
		}
	}

	float entry = 0.0f;
	float exit = length;
	for (int i = 0; i < 3; ++i) {
		const float low = neb.bounding_box_min.a1d[i] - eye.a1d[i];
		const float high = neb.bounding_box_max.a1d[i] - eye.a1d[i];
		if (dir.a1d[i] == 0.0f) {
			// Parallel to this slab: inside it the axis sets no limit, outside it the ray misses.
			if (low > 0.0f || high < 0.0f) {
				return 1.0f;
			}
			continue;
		}
		float near_distance = low / dir.a1d[i];
		float far_distance = high / dir.a1d[i];
		if (near_distance > far_distance) {
			std::swap(near_distance, far_distance);
		}
		entry = std::max(entry, near_distance);
		exit = std::min(exit, far_distance);
	}
	if (!(entry < exit)) {
		return 1.0f;
	}

	const float distance = neb.visibility_distance;
	const float opacity = neb.visibility_opacity;
	int steps = visibility_steps(neb);
	const float step_factor = std::pow(opacity, 1.0f / (distance / (distance / static_cast<float>(steps))));

	vec3d box_size;
	for (int i = 0; i < 3; ++i) {
		box_size.a1d[i] = neb.bounding_box_max.a1d[i] - neb.bounding_box_min.a1d[i];
	}

	float visibility = 1.0f;
	float s = entry;
	do {
		size_t index[3];
		for (int i = 0; i < 3; ++i) {
			const float position = eye.a1d[i] + dir.a1d[i] * s - neb.bounding_box_min.a1d[i];
			float voxel = position / box_size.a1d[i] * static_cast<float>(n_voxels);
			// A flat box divides by zero; clamp before converting so no non-number reaches the index.
			if (std::isnan(voxel)) {
				voxel = 0.0f;
			}
			voxel = std::clamp(std::trunc(voxel), 0.0f, static_cast<float>(n_voxels - 1));
			index[i] = static_cast<size_t>(voxel);
		}
		const size_t voxel_index = (index[2] * n_voxels + index[1]) * n_voxels + index[0];
		const float alpha = neb.volume_bitmap_data[voxel_index * 4 + 3] / 255.0f;
		visibility *= 1.0f - alpha * (1.0f - step_factor) / visibility_factor;
		if (visibility <= opacity) {
			break;
		}
		steps = visibility_steps(neb);
		s += distance / static_cast<float>(steps);
	} while (s < exit);

	return std::clamp(visibility, 0.0f, 1.0f);
}
