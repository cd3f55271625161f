#pragma once
// The user options of the graphics layer ("Graphics.*"): brightness, lighting detail, renderer,
// window mode, display, resolutions, soft particles, framebuffer effects, anti-aliasing, the FSR
// upscaler, texture filtering, multisampling, post-processing, HUD resolution, vertical sync and
// HDR output. Each option is declared at start-up and bound to a variable below that the renderers
// read; each default is the variable's value, so a command-line switch or a table that set the
// variable first becomes the default. The display, resolution and window-mode options take their
// values from SDL's displays and move the window when they change.

#include "globalincs/flagset.h"
#include "globalincs/types.h"
#include "graphics/2d.h"
#include "osapi/osapi.h"

#include <cstdint>

namespace options {
class OptionBase;
}

using FramebufferEffectFlags = flagset<FramebufferEffects>;

// Brightness, 0.1 to 5.0 in steps of 0.05; a change takes effect at once unless the stub renderer
// runs (the lighting detail is Detail.lighting).
extern float Gr_gamma;
// The renderer to start: OpenGL or Vulkan ("Graphics.RenderAPI", read once at start-up).
extern GraphicsAPI Gr_render_api;
extern bool Gr_soft_particles;
extern FramebufferEffectFlags Gr_framebuffer_effects;
extern AntiAliasMode Gr_aa_mode;
// The upscaler: a version of the list the Vulkan renderer found, and 0 off, 1 anti-aliasing only,
// 2 upscaling. The option stores them as version * 10 + mode.
extern int Gr_fsr_version;
extern int Gr_fsr_mode;
// 0 bilinear, 1 trilinear.
extern int Gr_texture_filter;
// 0, 4, 8 or 16.
extern int Gr_msaa_samples;
extern bool Gr_post_processing;
// The HUD is drawn at the output resolution even when the scene renders smaller.
extern bool Gr_native_res_hud;
extern bool Gr_vsync;
// HDR10 output (Vulkan only), with its reference white and peak luminance in nits.
extern bool Gr_hdr_output;
extern float Gr_hdr_paper_white;
extern float Gr_hdr_peak_luminance;
// The largest texture side the renderer takes, in pixels; set by the renderer when it starts, 0
// while unknown (no upscaling is offered then).
extern int Gr_max_texture_size;

// The resolution the graphics start-up uses: "Graphics.ResolutionVR" in virtual-reality mode, else
// "Graphics.Resolution"; the option that does not apply to this run leaves the option registry.
ResolutionInfo gr_take_startup_resolution(bool vr);
// Withdraws the HDR output options, which only the Vulkan renderer offers.
void gr_remove_hdr_options();

// What the rest of the program asks; each reads the setting at the call.
GraphicsAPI gr_get_render_api();
AntiAliasMode gr_get_aa_mode();
bool gr_is_fxaa_mode(AntiAliasMode mode);
bool gr_is_smaa_mode(AntiAliasMode mode);
int gr_get_msaa_samples();
bool gr_soft_particles_enabled();
bool gr_post_processing_enabled();
bool gr_native_res_hud_enabled();
bool gr_vsync_enabled();
bool gr_hdr_output_enabled();
float gr_get_hdr_paper_white();
float gr_get_hdr_peak_luminance();
os::ViewportState gr_get_window_mode();
int gr_get_lighting_detail();
float gr_get_gamma();
FramebufferEffectFlags gr_get_framebuffer_effects();
// With the in-game options the option's value; else the settings store's "TextureFilter" (1, at
// most 1).
int gr_get_texture_filter();
void gr_set_texture_filter_trilinear();
void gr_set_texture_filter_bilinear();
void gr_add_framebuffer_effects(const FramebufferEffectFlags& effects);
// With the in-game options the option's value; else "-anisotropic_filter" when given; else the
// renderer's largest level.
float gr_get_anisotropy();
// The renderer's largest anisotropic filtering level; 1 when it does not say.
float gr_get_max_anisotropy();

// How much larger the output is than the render size (the VR swap chain, or the window size when it
// was set apart from the render size); 1 when it is not larger or the larger image would not fit a
// texture. The second form gives 1 unless for_hud is set or the HUD is drawn at output resolution.
float gr_get_upscale_factor();
float gr_get_upscale_factor(bool for_hud);

// The valid FSR option values: 0, then per available upscaler version v: v * 10 + 1, and v * 10 + 2
// when the output is upscaled. Only a renderer with the "FSR" capability offers any version.
ZRK_vector<int> gr_fsr_values();
// "Off", or "FSR", the version text and " AA" or " Upscale".
ZRK_string gr_fsr_display(int value);
// Once the renderer is up: turns the mode that "-fsr" forced into a value of the available list
// and forces that value instead.
void gr_apply_fsr_command_line();

// Displays: the display SDL names primary, or the one at the stored "Video"/"Display" index when it
// is nonzero and within the list. Needs SDL's video part running; 0 when there is no display.
uint32_t gr_get_preferred_display();
// The ids of the connected displays, in SDL's order.
ZRK_vector<uint32_t> gr_display_ids();
// The stored form of a display option: its index in the list (0 when it is not listed), and back
// (the primary display for an index outside the list).
json_t* gr_display_to_json(uint32_t display);
uint32_t gr_display_from_json(json_t* value);
ZRK_string gr_display_name(uint32_t display);
// The display option's default: the preferred display, starting SDL's video part for the query.
uint32_t gr_display_default();
// Stores the display's index in the list as "Video"/"Display" (unless it is the initial value).
bool gr_display_changed(uint32_t display, bool initial);

// The distinct full-screen sizes of the display, in SDL's order; the desktop size of the preferred
// display. Both start SDL's video part when it is not running, and stop it again.
ZRK_vector<ResolutionInfo> gr_resolution_values(uint32_t display);
ResolutionInfo gr_resolution_default();

// Told the options whose new values were just persisted, reconfigures the main window for a new
// display or window mode and returns the options that did not take effect (the user is asked to
// restart). Registered with the option registry at start-up.
ZRK_vector<const options::OptionBase*> gr_display_persist_listener(const ZRK_vector<const options::OptionBase*>& changed);
