#include "graphics/light.h"

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "lighting/lighting.h"
#include "lighting/lighting_profiles.h"
#include "osapi/dialogs.h"
#include "render/3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ZRK_vector<gr_light> gr_lights;
int gr_light_count = 0;
bool Deferred_lighting = false;

namespace {

graphics::model_light Uniform_lights[graphics::MAX_UNIFORM_LIGHTS];
float Ambient_light[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Enough for the busiest scenes without growing during a frame.
constexpr size_t RESERVED_LIGHTS = 1024;

bool stub_renderer_active()
{
	return gr_screen.mode == GraphicsAPI::Stub;
}

void set_vec4(float* dest, float x, float y, float z, float w)
{
	dest[0] = x;
	dest[1] = y;
	dest[2] = z;
	dest[3] = w;
}

void set_vec3(float* dest, float x, float y, float z)
{
	dest[0] = x;
	dest[1] = y;
	dest[2] = z;
}

// Slot values from a position (with w) and a direction, both turned into view space.
void fill_slot(graphics::model_light& slot, const float* position, const float* direction)
{
	vec4 view_position;
	const vec4 world_position = vm_vec4_make(position[0], position[1], position[2], position[3]);
	vm_vec4_transform(&view_position, &world_position, &gr_view_matrix);
	set_vec4(slot.position, view_position.x, view_position.y, view_position.z, view_position.w);

	vec3d view_direction;
	const vec3d world_direction = vm_make_vec(direction[0], direction[1], direction[2]);
	vm_direction_transform(&view_direction, &world_direction, &gr_view_matrix);
	set_vec3(slot.direction, view_direction.x, view_direction.y, view_direction.z);
}

} // namespace

void HCLight2GLLight(const light& source, gr_light* out)
{
	set_vec4(out->ambient, 0.0f, 0.0f, 0.0f, 1.0f);
	set_vec4(out->diffuse, source.r * source.intensity, source.g * source.intensity, source.b * source.intensity, 1.0f);
	out->type = source.type;
	set_vec3(out->spot_dir, 0.0f, 0.0f, -1.0f);
	out->spot_cutoff = 180.0f;
	out->const_atten = 1.0f;
	out->linear_atten = 0.0f;
	out->quad_atten = 0.0f;
	set_vec4(out->position, source.vec.x, source.vec.y, source.vec.z, 1.0f);
	out->source_radius = source.source_radius;

	switch (source.type) {
	case LT_DIRECTIONAL:
		set_vec4(out->position, -source.vec.x, -source.vec.y, -source.vec.z, 0.0f);
		break;
	case LT_POINT:
		// 1.25 brings the light to nearly nothing at the outer radius.
		out->linear_atten = 1.25f / std::max(source.radb, source.rada);
		break;
	case LT_TUBE:
		out->linear_atten = 1.25f / std::max(source.radb, source.rada);
		out->quad_atten = 1.25f / std::max(source.radb_squared, source.rada_squared);
		set_vec4(out->position, source.vec2.x, source.vec2.y, source.vec2.z, 1.0f);
		set_vec3(out->spot_dir, source.vec2.x - source.vec.x, source.vec2.y - source.vec.y, source.vec2.z - source.vec.z);
		out->spot_cutoff = 90.0f;
		break;
	case LT_CONE:
		break;
	default:
		dialogs_report_error(LOCATION,
			"Unknown light type in HCLight2GLLight. Expected was 0, 1, 2 or 3, we got %i", source.type);
		break;
	}
}

bool gr_light_compare(const gr_light& a, const gr_light& b)
{
	const bool a_directional = a.type == LT_DIRECTIONAL;
	const bool b_directional = b.type == LT_DIRECTIONAL;
	if (a_directional != b_directional) {
		return a_directional;
	}
	if (!a_directional) {
		const bool a_tube = a.type == LT_TUBE;
		const bool b_tube = b.type == LT_TUBE;
		if (a_tube != b_tube) {
			return a_tube;
		}
	}
	// The larger radius (smaller attenuation) first, then the brighter light.
	if (a.linear_atten != b.linear_atten) {
		return a.linear_atten < b.linear_atten;
	}
	return a.diffuse[0] + a.diffuse[1] + a.diffuse[2] > b.diffuse[0] + b.diffuse[1] + b.diffuse[2];
}

void gr_add_light(const light& source)
{
	if (stub_renderer_active()) {
		return;
	}
	gr_light converted;
	HCLight2GLLight(source, &converted);
	gr_lights.push_back(converted);
	++gr_light_count;
}

void gr_reset_lights()
{
	if (stub_renderer_active()) {
		return;
	}
	gr_lights.clear();
	gr_light_count = 0;
}

void gr_clear_light_list()
{
	gr_lights.clear();
}

void gr_reserve_lights()
{
	if (stub_renderer_active()) {
		return;
	}
	gr_lights.reserve(RESERVED_LIGHTS);
}

void gr_sort_lights()
{
	std::sort(gr_lights.begin(), gr_lights.end(), gr_light_compare);
}

void gr_set_light(int light_num, const gr_light& source)
{
	HCO_ASSERT(light_num < (int)graphics::MAX_UNIFORM_LIGHTS);
	if (light_num < 0 || light_num >= static_cast<int>(graphics::MAX_UNIFORM_LIGHTS)) {
		return;
	}
	graphics::model_light& slot = Uniform_lights[light_num];
	fill_slot(slot, source.position, source.spot_dir);
	set_vec3(slot.diffuse_color, source.diffuse[0], source.diffuse[1], source.diffuse[2]);
	slot.light_type = source.type;
	slot.attenuation = source.linear_atten;
	slot.ml_sourceRadius = source.source_radius;
}

void gr_set_lights()
{
	if (stub_renderer_active()) {
		return;
	}
	if (!Deferred_lighting) {
		gr_sort_lights();
	}

	// The count can exceed the list after gr_clear_light_list; only lights that exist are read.
	const int available = static_cast<int>(std::min(gr_lights.size(), graphics::MAX_UNIFORM_LIGHTS));
	int i = 0;
	for (; i < gr_light_count && i < available; ++i) {
		if (gr_lights[i].type == LT_DIRECTIONAL) {
			gr_set_light(i, gr_lights[i]);
		}
	}

	static const float NEUTRAL_POSITION[4] = {1.0f, 0.0f, 0.0f, 0.0f};
	static const float NEUTRAL_DIRECTION[3] = {0.0f, 0.0f, 0.0f};
	for (; i < static_cast<int>(graphics::MAX_UNIFORM_LIGHTS); ++i) {
		graphics::model_light& slot = Uniform_lights[i];
		fill_slot(slot, NEUTRAL_POSITION, NEUTRAL_DIRECTION);
		set_vec3(slot.diffuse_color, 0.0f, 0.0f, 0.0f);
		slot.light_type = LT_DIRECTIONAL;
		slot.attenuation = 0.0f;
		slot.ml_sourceRadius = 0.0f;
	}
}

void gr_get_uniform_lights(void* dest)
{
	if (stub_renderer_active()) {
		return;
	}
	memcpy(dest, Uniform_lights, sizeof(Uniform_lights));
}

void gr_set_ambient_light(int red, int green, int blue)
{
	if (stub_renderer_active()) {
		return;
	}
	set_vec4(Ambient_light, static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
		static_cast<float>(blue) / 255.0f, 1.0f);
}

void gr_get_ambient_light(vec3d* out)
{
	const lighting_profile& profile = lighting_profiles_current();
	for (int i = 0; i < 3; ++i) {
		const float value = profile.overall_brightness.apply(profile.ambient_light_brightness.apply(Ambient_light[i]));
		out->a1d[i] = value * value;
	}
}

void gr_set_center_alpha(int type)
{
	if (stub_renderer_active() || type == 0) {
		return;
	}
	vec3d d;
	vm_difference(&d, &Eye_position, &View_position);
	vm_normalize_in_place(&d);

	const float alpha = gr_screen.current_alpha;
	gr_light glight;
	if (type == 1) {
		set_vec4(glight.ambient, alpha, alpha, alpha, 1.0f);
		set_vec4(glight.diffuse, 0.0f, 0.0f, 0.0f, 1.0f);
	} else {
		set_vec4(glight.ambient, 0.0f, 0.0f, 0.0f, 1.0f);
		set_vec4(glight.diffuse, alpha, alpha, alpha, 1.0f);
	}
	set_vec4(glight.position, -d.x, -d.y, -d.z, 0.0f);
	set_vec3(glight.spot_dir, 0.0f, 0.0f, -1.0f);
	glight.spot_cutoff = 180.0f;
	glight.const_atten = 1.0f;
	glight.linear_atten = 0.0f;
	glight.quad_atten = 0.0f;
	glight.source_radius = 0.0f;
	glight.type = type;
	gr_lights.push_back(glight);

	set_vec4(glight.position, d.x, d.y, d.z, 0.0f);
	gr_lights.push_back(glight);
}

generated_mesh build_cylinder_mesh()
{
	constexpr int SEGMENTS = 16;
	constexpr float STEP = 0.3926991f; // pi / 8

	generated_mesh mesh;
	mesh.vertices.reserve(108);
	mesh.indices.reserve(198);

	auto add_vertex = [&mesh](float x, float y, float z) {
		mesh.vertices.push_back(x);
		mesh.vertices.push_back(y);
		mesh.vertices.push_back(z);
	};
	auto add_triangle = [&mesh](int a, int b, int c) {
		mesh.indices.push_back(static_cast<uint16_t>(a));
		mesh.indices.push_back(static_cast<uint16_t>(b));
		mesh.indices.push_back(static_cast<uint16_t>(c));
	};

	add_vertex(0.0f, 0.0f, 0.0f); // bottom centre
	add_vertex(0.0f, 0.0f, 1.0f); // top centre
	int v = 2;

	for (int a = 0; a <= SEGMENTS; ++a) {
		const float angle = static_cast<float>(a) * STEP;
		add_vertex(std::sin(angle), std::cos(angle), 0.0f);
		add_triangle(v + 17, v, v + 16);
		add_triangle(v + 17, v + 1, v);
		if (a < SEGMENTS) {
			add_triangle(v + 1, v, 0);
		}
		++v;
	}
	for (int a = 0; a <= SEGMENTS; ++a) {
		const float angle = static_cast<float>(a) * STEP;
		add_vertex(std::sin(angle), std::cos(angle), 1.0f);
		if (a < SEGMENTS) {
			add_triangle(v + 1, v, 1);
			++v;
		}
	}

	mesh.vertex_counter = v;
	mesh.index_count = static_cast<int>(mesh.indices.size());
	return mesh;
}

generated_mesh build_sphere_mesh()
{
	constexpr int RINGS = 16;
	constexpr int SEGMENTS = 16;
	constexpr float RING_STEP = 0.19634955f;   // pi / 16
	constexpr float SEGMENT_STEP = 0.3926991f; // pi / 8

	generated_mesh mesh;
	mesh.vertices.reserve(867);
	mesh.indices.reserve(1632);

	int v = 0;
	for (int i = 0; i <= RINGS; ++i) {
		const float ring = static_cast<float>(i) * RING_STEP;
		for (int b = 0; b <= SEGMENTS; ++b) {
			const float segment = static_cast<float>(b) * SEGMENT_STEP;
			mesh.vertices.push_back(std::sin(segment) * std::sin(ring));
			mesh.vertices.push_back(std::cos(ring));
			mesh.vertices.push_back(std::cos(segment) * std::sin(ring));
			if (i < RINGS) {
				for (int index : {v + 17, v, v + 16, v + 17, v + 1, v}) {
					mesh.indices.push_back(static_cast<uint16_t>(index));
				}
				++v;
			}
		}
	}

	mesh.vertex_counter = v;
	mesh.index_count = static_cast<int>(mesh.indices.size());
	return mesh;
}

void lighting_profile_defaults(lighting_profile* profile)
{
	profile->name.clear();
	adjustment* adjustments[] = {
		&profile->missile_light_brightness,
		&profile->missile_light_radius,
		&profile->laser_light_brightness,
		&profile->laser_light_radius,
		&profile->beam_light_brightness,
		&profile->beam_light_radius,
		&profile->tube_light_brightness,
		&profile->tube_light_radius,
		&profile->point_light_brightness,
		&profile->point_light_radius,
		&profile->cone_light_brightness,
		&profile->cone_light_radius,
		&profile->directional_light_brightness,
		&profile->ambient_light_brightness,
		&profile->overall_brightness,
		&profile->cockpit_light_radius_modifier,
		&profile->cockpit_light_intensity_modifier,
	};
	static_assert(sizeof(adjustments) / sizeof(adjustments[0]) == 17, "a profile has 17 modifiers");
	for (adjustment* a : adjustments) {
		a->has_base = true;
		a->has_adjust = false;
		a->has_multiplier = false;
		a->has_minimum = false;
		a->has_maximum = false;
	}
}

bool light_type_less(const light& a, const light& b)
{
	return a.type < b.type;
}

void lights_sort_by_type(ZRK_vector<light>& lights)
{
	std::stable_sort(lights.begin(), lights.end(), light_type_less);
}
