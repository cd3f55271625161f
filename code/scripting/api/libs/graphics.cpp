#include "scripting/api/libs/graphics.h"

bool lua_graphics_drawing = false;
bool lua_graphics_engine_context = false;
color lua_graphics_color;
float lua_graphics_line_width = 1.0f;
int lua_graphics_resize_mode = GR_RESIZE_NONE;
