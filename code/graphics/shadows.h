#pragma once
// Shadows: the quality and the render method in force, which the command line, the game settings
// and the user options choose, the settings of ray-traced shadows and of contact hardening, what
// they mean for the renderers (map size, sample count, whether rays are traced), and the cascades
// that split the view into depth ranges, each with its own shadow map: their projections, and the
// parameter block through which every shader that samples shadows finds them.

#include "globalincs/types.h"
#include "graphics/2d.h"
#include "math/vecmat.h"
#include "render/3d.h"

#include <cstdint>
#include <optional>

namespace graphics {
struct deferred_global_data;
}

enum class ShadowQuality : int { Disabled = 0, Low = 1, Medium = 2, High = 3, Ultra = 4 };
enum class ShadowRenderMethod : int { ShadowMaps = 0, Raytraced = 1 };
// Low shadows directional lights only; High also point, tube and cone lights.
enum class RTShadowQuality : int { Low = 0, High = 1 };

// Taken once at start-up ("Graphics.Shadows" needs a restart to change it).
extern ShadowQuality Shadow_quality;
extern ShadowRenderMethod Shadow_render_method;
extern RTShadowQuality Rt_shadow_quality;
// Directional lights that cast ray-traced shadows, 1 to 8.
extern int Max_rt_shadow_lights;
// Point, tube and cone lights that cast ray-traced shadows at high quality, 4 to 64.
extern int Max_rt_shadow_local_lights;
// How far a shadow ray starts off the surface (world units): the minimum near the camera, the
// maximum far away, against self-shadowing acne.
extern float Rt_shadow_bias_min;
extern float Rt_shadow_bias_max;
// The penumbra follows the occluder's distance instead of a fixed blur width.
extern bool Shadow_contact_hardening;

// While set, nothing receives shadows (drawing the shadow maps themselves, for one).
extern bool Shadow_override;

// The cascade distance list of the game settings holds the cockpit cascades first, then the main
// scene's; these counts split it.
struct shadow_cascade_counts {
	int main = 4;
	int cockpit = 4;
};

extern shadow_cascade_counts Shadow_cascade_counts;

// Texels per side of a shadow map at the quality in force: 512, 1024, 2048 or 4096.
int shadows_get_map_size();
// Rays per ray-traced shadow sample at the quality in force: 1, 4, 8 or 16.
int shadows_get_rt_sample_count();
// The renderer can trace shadow rays ("RAYTRACED_SHADOWS") / harden contacts
// ("SHADOW_CONTACT_HARDENING").
bool shadows_rt_capable();
bool shadows_ch_capable();
// Ray-traced shadows are in use: chosen, and the renderer can trace rays.
bool shadows_rt_enabled();
// ... and point, tube and cone lights cast them too.
bool shadows_rt_local_lights_enabled();
bool shadows_contact_hardening_enabled();
// The renderer must keep its ray-tracing structures: for ray-traced ambient occlusion, or for
// ray-traced shadows that are switched on.
bool shadows_rt_structures_needed();

// Suppresses shadow receiving while override is true, until shadow_override_end; with override
// false nothing changes and the result says whether shadows are on at all. Returns false when it
// suppressed them. Scopes do not nest: each begin pairs with the next end.
bool shadow_override_begin(const bool& override);
void shadow_override_end();

// Once the renderer is up: withdraws the options of features it cannot offer (ray-traced shadows
// and ambient occlusion, contact hardening) from the option registry.
void shadow_options_check_capabilities();

// ---------------------------------------------------------------------------------------------
// Cascaded shadow maps. The cascades are the game settings' distance list: the cockpit cascades
// first (Shadow_cascade_counts.cockpit), then the main scene's; a pass binds either range.

// One cascade of the last pass: its projection and the light-space box it was fitted to.
struct shadow_cascade_frustum {
	matrix4 proj;
	float min[3];
	float max[3];
};

// The uniform buffer of the cascade parameter block; none until shadows_init made it.
extern gr_buffer_handle Shadow_cascade_params_buffer;
// Bytes of the block, fixed when the buffer is made.
extern int Shadow_cascade_params_buffer_size;
// Per cascade, written by each shadow pass.
extern ZRK_vector<shadow_cascade_frustum> Shadow_cascade_frustums;
extern ZRK_vector<matrix4> Shadow_proj_matrix;
// The far distances the last pass used (world units); an override leaves zeros in front.
extern ZRK_vector<float> Shadow_pass_cascade_distances;
// The depth-to-width ratio of each cascade's box times the sun's size, for contact hardening; -1
// when contact hardening is off.
extern ZRK_vector<float> Shadow_penumbra_scale;
// The light's view of the last pass, written by the renderer when the pass starts.
extern matrix4 Shadow_view_matrix;
// How many cascades the last bound block covers; the renderers draw that many.
extern int Shadow_cascade_draw_count;
// Where the ray-tracing structure's coordinates start; the renderer moves it with the camera to
// keep the structure's numbers small.
extern vec3d Ray_tracing_origin;

// A camera position in the ray-tracing structure's coordinates and the instance mask its rays test.
struct shadow_ray_origin {
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;
	// 255 also hits the viewer's own model; 127 leaves it out.
	uint8_t cull_mask = 127;
};

// The fixed head of the cascade parameter block "shadowCascadeParams" (std140). After it come the N
// projections, then the N distances, the N smoothness factors and the N penumbra scales, each
// float array padded with zeros to a multiple of four.
struct shadow_cascade_static_data {
	int32_t cascade_offset;
	int32_t cascade_count;
	float rtShadowBiasMin;
	float rtShadowBiasMax;
	int32_t rtShadowSampleCount;
	// Brings the matrix to a 16-byte boundary.
	int32_t shadowParamsPad0;
	int32_t shadowParamsPad1;
	int32_t shadowParamsPad2;
	matrix4 shadow_mv_matrix;
	float shadow_ray_view_origin[3];
	int32_t shadow_ray_cull_mask;
};
static_assert(sizeof(shadow_cascade_static_data) == 112, "the shaders read the block's head as 112 bytes");

// Bytes of the block for that many cascades: 76 per cascade, 12 per pad entry, and the head.
int shadows_cascade_block_size(int cascades);

// Makes the parameter buffer and sizes the per-cascade lists, once the game settings fixed the
// cascades; the renderers call it when they start with shadows on.
void shadows_init();
void shadows_close();

// Fits every cascade to the view and the first frame light, starts the renderer's shadow pass and
// binds the block. The fields of view are in the form of Proj_fov; aspect is width / height. An
// override replaces the cascade distances (the interface screens' single-model views); missing
// leading cascades are left empty. Returns the light's orientation, or the identity when there are
// no frame lights (then nothing else happens).
matrix shadows_start_render(const matrix* eye_orient, const fov_t& main_fov, const fov_t& cockpit_fov, float aspect,
	const std::optional<ZRK_vector<float>>& override = std::nullopt);
void shadows_end_render();

// Fills the block for the cascades [offset, offset + count), uploads and binds it. Nothing happens
// without a buffer.
void shadows_bind_cascade_params(int cascade_offset, int cascade_count, const shadow_ray_origin* origin);
// The same with the camera as the ray origin.
void shadows_bind_for_camera(int cascade_offset, int cascade_count);
// The cockpit cascades while the lights are set up for the cockpit, else the main scene's.
void shadows_bind_for_current_pass();
// The ray origin of the current pass: the viewer in cockpit mode, else the camera.
shadow_ray_origin shadows_ray_view_origin();
// The inverse view matrix, the ray origin and the ray-tracing settings of the deferred-lighting
// block; its other fields are the renderer's.
void shadows_fill_deferred_ray_inputs(graphics::deferred_global_data* block);

vec3d shadows_point_in_rt_space(const vec3d* p);
// The first frame light's size relative to the sun seen from Earth (0.53 degrees across); 1 without
// frame lights.
float shadows_sun_size_ratio();
// A softening factor kept between one shadow-map texel and 0.02.
float shadows_smoothness(float factor);
float shadows_cascade_smoothness(float scale, int i);
float shadows_cascade_distance(int i);
float shadows_penumbra_scale(int i);
