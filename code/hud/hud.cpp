#include "hud/hud.h"

#include "graphics/2d.h"

bool Hud_shadows_default = false;
color HUD_color_current = {0, -1, COLOR_MAGIC, 0, 255, 0, 255, 0, 0};
