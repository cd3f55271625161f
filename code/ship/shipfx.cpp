#include "ship/shipfx.h"

float Player_warpout_speed = 40.0f;
float Player_warpout_match_fraction = 0.05f;
float Player_warpout_min_time = 3.0f;
