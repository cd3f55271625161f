#pragma once
// The scripting graphics library's own drawing context. Scripts draw either in the engine's context
// (gr_screen's colour) or in this one, which keeps a colour of its own so that scripted drawing does
// not disturb the engine's.

#include "graphics/2d.h"

// Set while one of the library's drawing functions runs.
extern bool lua_graphics_drawing;
// Set when the scripts chose to draw with the engine's context instead of their own.
extern bool lua_graphics_engine_context;
// The scripting context's current colour.
extern color lua_graphics_color;
// The scripting context's line width, and the resize mode chosen for scripted drawing (gr_arc
// draws in it).
extern float lua_graphics_line_width;
extern int lua_graphics_resize_mode;
