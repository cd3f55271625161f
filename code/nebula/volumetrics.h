#pragma once
// The volumetric nebula: a cloud filling a model's hull, drawn by ray marching a voxel volume.
// So far its properties with their ranges, and how much of a point is seen through it.

#include "globalincs/types.h"
#include "math/vecmat.h"

#include <optional>

struct volumetric_nebula {
	vec3d pos = vm_zero_vector;
	// The cloud's bounding box in world coordinates.
	vec3d bounding_box_min = vm_zero_vector;
	vec3d bounding_box_max = vm_zero_vector;

	int steps = 15;                   // "+Steps:", 1 to 100
	int global_light_steps = 6;       // "+Sun Steps:", 2 to 16
	float visibility_distance = 5.0f; // "+Visibility Distance:" (metres), 0.1 to 999999
	float visibility_opacity = 0.9f;  // "+Visibility Opacity:", 0.0001 to 1
	int resolution = 6;               // "+Resolution:", 2^n voxels per axis, 6 to 8
	int oversampling = 2;             // "+Oversampling:", 1 to 3
	float smoothing = 0.0f;           // "+Smoothing:", 0 to 0.5
	bool do_edge_smoothing = false;
	float emissive_spread = 0.7f;     // "+Emissive Light Spread:", 0 to 5
	float emissive_intensity = 1.1f;  // "+Emissive Light Intensity:", 0 to 100
	float emissive_falloff = 1.5f;    // "+Emissive Light Falloff:", 0.01 to 10
	float henyey_greenstein_coeff = 0.2f; // "+Heyney Greenstein Coefficient:", -1 to 1
	float global_light_distance_factor = 1.0f; // "+Sun Falloff Factor:", 0.001 to 100
	float colour[3] = {1.0f, 1.0f, 1.0f};

	bool noise_active = false;
	float noise_scale_base = 25.0f; // "+Scale:" of the noise, 0.01 to 1000
	float noise_scale_sub = 14.0f;
	float noise_intensity = 1.0f;   // noise "+Intensity:", 0.1 to 100
	int noise_resolution = 5;       // noise "+Resolution:", 4 to 8
	float noise_colour[3] = {0.0f, 0.0f, 0.0f};

	// The voxel volume: its bitmap handle (-1 before it is made) and its RGBA bytes, 2^resolution
	// voxels per axis, x fastest, then y, then z.
	int volume_bitmap_handle = -1;
	ZRK_vector<ubyte> volume_bitmap_data;
	// The noise volume's bitmap handle; -1 before it is made.
	int noise_volume_bitmap_handle = -1;
};

// One optional value per property: what is given is stored (clamped into its range), the rest is
// left as it was.
struct volumetric_nebula_properties {
	std::optional<vec3d> pos;
	std::optional<int> steps;
	std::optional<int> global_light_steps;
	std::optional<float> visibility_distance;
	std::optional<float> visibility_opacity;
	std::optional<int> resolution;
	std::optional<int> oversampling;
	std::optional<float> smoothing;
	std::optional<float> emissive_spread;
	std::optional<float> emissive_intensity;
	std::optional<float> emissive_falloff;
	std::optional<float> henyey_greenstein_coeff;
	std::optional<float> global_light_distance_factor;
	std::optional<float> colour_r, colour_g, colour_b;
	std::optional<bool> noise_active;
	std::optional<float> noise_scale_base, noise_scale_sub;
	std::optional<float> noise_intensity;
	std::optional<int> noise_resolution;
	std::optional<float> noise_colour_r, noise_colour_g, noise_colour_b;
};

// Stores the given properties, each clamped into its range. Noise is only switched on once its
// volume exists; while noise is off the noise values are not touched.
void volumetric_nebula_set_properties(volumetric_nebula& neb, const volumetric_nebula_properties& props);

// How much of the target is seen from the view's eye through the cloud, 0 to 1. A cloud without a
// complete voxel volume hides nothing.
float volumetric_nebula_get_visibility(const volumetric_nebula& neb, const vec3d& target, float visibility_factor);
