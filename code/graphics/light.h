#pragma once
// The renderer's side of lighting: the list the frame's lights are converted into, the eight light
// slots that the model shaders read, the ambient colour, and the unit cylinder and sphere that the
// deferred-lighting passes draw as light volumes.

#include "globalincs/types.h"
#include "math/vecmat.h"

#include <cstdint>

struct light;
struct lighting_profile;

// A light as the renderer uses it.
struct gr_light {
	float ambient[4];
	float diffuse[4];
	// w = 1 for a positioned light, 0 for a direction.
	float position[4];
	// Spot or tube direction.
	float spot_dir[3];
	// Degrees; 180 = none.
	float spot_cutoff;
	float const_atten;
	float linear_atten;
	float quad_atten;
	float source_radius;
	// 0 directional, 1 point, 2 tube, 3 cone.
	int type;
};
static_assert(sizeof(gr_light) == 84, "gr_light is 84 bytes");

namespace graphics {

constexpr size_t MAX_UNIFORM_LIGHTS = 8;

// One light slot of the shaders' "modelData" block, in view space.
struct model_light {
	float position[4];
	float diffuse_color[3];
	int light_type;
	float direction[3];
	float attenuation;
	float ml_sourceRadius;
	float pad[3];
};
static_assert(sizeof(model_light) == 64, "model_light is 64 bytes");

} // namespace graphics

// The converted lights, and how many gr_add_light converted (gr_set_center_alpha's lights are in
// the list but not counted).
extern ZRK_vector<gr_light> gr_lights;
extern int gr_light_count;

// Set by the back end between deferred_lighting_begin and deferred_lighting_end; the light list is
// then kept in the order deferred lighting put it in.
extern bool Deferred_lighting;

// The engine light as the renderer uses it; an unknown type is a fatal error.
void HCLight2GLLight(const light& source, gr_light* out);
bool gr_light_compare(const gr_light& a, const gr_light& b);

void gr_add_light(const light& source);
// Empties the list and the count (nothing with the stub renderer).
void gr_reset_lights();
// Empties the list only; the count stays.
void gr_clear_light_list();
// Room for 1024 lights.
void gr_reserve_lights();
void gr_sort_lights();

// The frame's lights in the order deferred lighting draws them: directional, point, tube, then
// cone lights, each kind in the order its lights were added (a stable sort by light_type_less).
void lights_sort_by_type(ZRK_vector<light>& lights);
bool light_type_less(const light& a, const light& b);

// Slot n of the uniform array (below MAX_UNIFORM_LIGHTS) from the light, transformed by the view.
void gr_set_light(int light_num, const gr_light& source);
// The uniform array from the list: directional lights in their slots, neutral lights above the
// count. The slot of a non-directional light below the count keeps what it held.
void gr_set_lights();
// Copies the 512-byte uniform array.
void gr_get_uniform_lights(void* dest);

void gr_set_ambient_light(int red, int green, int blue);
// The ambient colour as the shaders use it: through the current profile's ambient modifiers, then
// squared.
void gr_get_ambient_light(vec3d* out);

// Two opposed lights along the view direction with the current alpha (1: as ambient, else as
// diffuse); nothing for 0.
void gr_set_center_alpha(int type);

// Vertices as x, y, z floats; indices three per triangle.
struct generated_mesh {
	ZRK_vector<float> vertices;
	ZRK_vector<uint16_t> indices;
	int vertex_counter = 0;
	int index_count = 0;
};

// A cylinder of radius 1 along z from 0 to 1 in 16 segments, and a unit sphere of 17 rings.
generated_mesh build_cylinder_mesh();
generated_mesh build_sphere_mesh();

// An empty name, and every modifier of the profile reduced to its default value.
void lighting_profile_defaults(lighting_profile* profile);
