#include "lighting/lighting.h"

ZRK_vector<light> frame_lights;
int lighting_cockpit_mode = 0;
