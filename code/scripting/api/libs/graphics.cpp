#include "scripting/api/libs/graphics.h"

bool lua_graphics_drawing = false;
bool lua_graphics_engine_context = false;
color lua_graphics_color;
