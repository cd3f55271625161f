#include "nebula/neb.h"

neb2_visibility_factors Neb2_visibility_factors;

float Neb2_fog_near_distance = NEB_FOG_NEAR_DEFAULT;
float Neb2_fog_visibility_1000m = NEB_FOG_VISIBILITY_DEFAULT;
