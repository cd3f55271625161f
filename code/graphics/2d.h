#pragma once
// The renderer-independent graphics layer: the screen record through which the rest of the program
// reaches the renderer, and the screen's active state.

#include "globalincs/types.h"

enum class GraphicsAPI : ubyte { None = 0, Stub = 1, OpenGL = 2, Vulkan = 3 };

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
};

extern screen gr_screen;

// Alpha blending of a colour: none, or the colour's alpha scales what is drawn.
constexpr int GR_ALPHABLEND_NONE = 0;
constexpr int GR_ALPHABLEND_FILTER = 1;

// Marks a colour record that one of the initialisers filled.
constexpr int COLOR_MAGIC = 0xAC01;

// A colour as 2D drawing takes it.
struct color {
	bool is_alphacolor = false;
	int alphacolor = -1;
	int magic = 0;
	ubyte red = 0;
	ubyte green = 0;
	ubyte blue = 0;
	ubyte alpha = 0;
	// One of the GR_ALPHABLEND_ values.
	int ac_type = GR_ALPHABLEND_NONE;
	// The nearest entry of the 8-bit palette; no palette is in use, so 0.
	int raw8 = 0;
};

// Fills the record; each component is clamped to 0..255. The opaque form has alpha 255 and no
// blending.
void gr_init_color(color* clr, int r, int g, int b);
void gr_init_alpha_color(color* clr, int r, int g, int b, int alpha, int type = GR_ALPHABLEND_FILTER);

// Set while the graphics layer is initialised.
extern bool gr_initialised;

// The window-mode user option ("Graphics.WindowMode"), an os::ViewportState value.
extern int Gr_window_mode;

// The output window's pixel size when it differs from the screen (render) size.
struct window_size_override {
	bool engaged = false;
	ushort width = 0;
	ushort height = 0;
};
extern window_size_override gr_window_size_override;

// Gives the screen record a new window size.
void gr_screen_resize(int width, int height);

// Scales a window position to render coordinates while the window and screen sizes differ.
void gr_window_to_render_coords(float& x, float& y);

// Whether the program's window is a window rather than exclusive full screen.
bool gr_is_windowed();

// Marks the screen active or inactive and, once graphics run, shows or minimises the main window.
void gr_set_screen_active(bool active);
bool gr_screen_is_active();
