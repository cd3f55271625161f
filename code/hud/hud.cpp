#include "hud/hud.h"

bool Hud_shadows_default = false;
