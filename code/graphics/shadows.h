#pragma once
// Shadows: the quality and the render method in force, which the command line, the game settings
// and the user options choose, the settings of ray-traced shadows and of contact hardening, what
// they mean for the renderers (map size, sample count, whether rays are traced), and the cascades
// that split the view into depth ranges, each with its own shadow map.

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
