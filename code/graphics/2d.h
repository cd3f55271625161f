#pragma once
// The renderer-independent graphics layer: the screen record through which the rest of the program
// reaches the renderer, and the screen's active state.

#include "globalincs/types.h"

struct json_t;

enum class GraphicsAPI : ubyte { None = 0, Stub = 1, OpenGL = 2, Vulkan = 3 };

// Renderer features a caller may ask for; the numbers are those that mods name in their lists of
// required features. 18 has no name.
enum class gr_capability : int {
	CAPABILITY_ENVIRONMENT_MAP = 0,
	CAPABILITY_NORMAL_MAP = 1,
	CAPABILITY_HEIGHT_MAP = 2,
	CAPABILITY_SOFT_PARTICLES = 3,
	CAPABILITY_DISTORTION = 4,
	CAPABILITY_POST_PROCESSING = 5,
	CAPABILITY_DEFERRED_LIGHTING = 6,
	CAPABILITY_SHADOWS = 7,
	CAPABILITY_THICK_OUTLINE = 8,
	CAPABILITY_BATCHED_SUBMODELS = 9,
	CAPABILITY_TIMESTAMP_QUERY = 10,
	CAPABILITY_SEPARATE_BLEND_FUNCTIONS = 11,
	CAPABILITY_PERSISTENT_BUFFER_MAPPING = 12,
	CAPABILITY_BPTC = 13,
	CAPABILITY_S3TC = 14,
	CAPABILITY_LARGE_SHADER = 15,
	CAPABILITY_INSTANCED_RENDERING = 16,
	CAPABILITY_FAST_SHADOWS = 17,
	CAPABILITY_RAYTRACED_SHADOWS = 19,
	CAPABILITY_SHADOW_CONTACT_HARDENING = 20,
	CAPABILITY_FSR = 21,
};

struct screen {
	int max_w = 0;
	int max_h = 0;
	int clip_left = 0;
	int clip_top = 0;
	int clip_right = 0;
	int clip_bottom = 0;
	int offset_x = 0;
	int offset_y = 0;
	float aspect = 1.0f;
	GraphicsAPI mode = GraphicsAPI::None;

	// The installed renderer's operations; empty while none is installed.
	bool (*gf_is_capable)(gr_capability capability) = nullptr;
	int (*gf_create_query_object)() = nullptr;
	void (*gf_query_value)(int query_object, int kind) = nullptr;
};

extern screen gr_screen;

// Set while the graphics layer is initialised.
extern bool gr_initialised;

// Nearest and farthest distance (world units) at which anything is drawn; the game settings table
// may change them before the renderer starts.
extern float Min_draw_distance;
extern float Max_draw_distance;

// Whether the installed renderer has the feature; false while no renderer is installed.
bool gr_is_capable(gr_capability capability);

// Post-process anti-aliasing ("Graphics.AAMode"): none, FXAA in three qualities, SMAA in four.
enum class AntiAliasMode {
	None = 0,
	FXAA_Low = 1,
	FXAA_Medium = 2,
	FXAA_High = 3,
	SMAA_Low = 4,
	SMAA_Medium = 5,
	SMAA_High = 6,
	SMAA_Ultra = 7,
};

// Effects drawn through a copy of the framebuffer ("Graphics.FramebufferEffects"), one bit each.
enum class FramebufferEffects { Thrusters = 0, Shockwaves = 1, NUM_VALUES };

// A screen or headset resolution in pixels ("Graphics.Resolution", "Graphics.ResolutionVR").
struct ResolutionInfo {
	int width = 0;
	int height = 0;

	bool operator==(const ResolutionInfo& other) const { return width == other.width && height == other.height; }
	bool operator!=(const ResolutionInfo& other) const { return !(*this == other); }
};

// The stored form of a resolution option, {"width": w, "height": h}, and its display "WxH". Reading
// throws json_exception unless both members are integers.
json_t* gr_resolution_to_json(const ResolutionInfo& resolution);
ResolutionInfo gr_resolution_from_json(json_t* value);
ZRK_string gr_resolution_display(const ResolutionInfo& resolution);

// The window-mode user option ("Graphics.WindowMode"), an os::ViewportState value.
extern int Gr_window_mode;

// The output window's pixel size when it differs from the screen (render) size.
struct window_size_override {
	bool engaged = false;
	ushort width = 0;
	ushort height = 0;
};
extern window_size_override gr_window_size_override;

// Interface scaling: while it is in force, a screen position maps back to the position it was
// drawn for as (value - offset) / scale on each axis.
struct screen_scaling {
	bool active = false;
	// A scaling mode forced on the screen; -1 when none, any other value puts scaling in force too.
	int forced = -1;
	float offset_x = 0.0f;
	float offset_y = 0.0f;
	float scale_x = 1.0f;
	float scale_y = 1.0f;
};
extern screen_scaling gr_screen_scaling;

// Gives the screen record a new window size.
void gr_screen_resize(int width, int height);

// Scales a window position to render coordinates while the window and screen sizes differ.
void gr_window_to_render_coords(float& x, float& y);

// Whether the program's window is a window rather than exclusive full screen.
bool gr_is_windowed();

// Marks the screen active or inactive and, once graphics run, shows or minimises the main window.
void gr_set_screen_active(bool active);
bool gr_screen_is_active();

// An RGBA colour as 2D drawing uses it. Records are copied whole.
struct color {
	int is_alphacolor = 0;
	int alphacolor = -1;
	int magic = 0; // COLOR_MAGIC once the record has been filled
	ubyte red = 0;
	ubyte green = 0;
	ubyte blue = 0;
	ubyte alpha = 0;
	ubyte ac_type = 0; // blending; AC_TYPE_BLEND is alpha blending
	ubyte raw8 = 0;
};

constexpr int COLOR_MAGIC = 0xAC01;
constexpr ubyte AC_TYPE_NONE = 0;
constexpr ubyte AC_TYPE_BLEND = 1;

// Fills the record; each component is clamped to 0..255.
void gr_init_alpha_color(color* clr, int r, int g, int b, int alpha, int type = AC_TYPE_BLEND);
// An opaque colour without blending: alpha 255.
void gr_init_color(color* clr, int r, int g, int b);

// Ends a frame. Deferred work posted to the frame executor runs here first, once per frame; the
// mouse motion deltas start again from zero.
void gr_flip();

// Named groups of draw calls for graphics debugging tools; no visible effect otherwise. They reach
// the renderer once one is installed.
void gr_debug_group_begin(const char* name);
void gr_debug_group_end();

// GPU queries, whose results the renderer reads back later. Kinds of query:
constexpr int QUERY_TYPE_TIMESTAMP = 0;
// A new query object; -1 while no renderer is installed.
int gr_create_query_object();
void gr_query_value(int query_object, int kind);
