#include "nebula/neb.h"

#include "object/object.h"

#include <cmath>

neb2_visibility_factors Neb2_visibility_factors;

float Neb2_fog_near_distance = NEB_FOG_NEAR_DEFAULT;
float Neb2_fog_visibility_1000m = NEB_FOG_VISIBILITY_DEFAULT;
int Neb2_render_mode = 0;
bool Neb2_fog_enabled = false;
unsigned char Neb2_fog_color[3] = {0, 0, 0};

int nebula_fog_hides_object(const object* objp, float depth)
{
	if (!Neb2_fog_enabled || objp == nullptr) {
		return 0;
	}
	const double base = std::pow(static_cast<double>(Neb2_fog_visibility_1000m), 0.001);
	const double visibility =
		std::pow(base, static_cast<double>(depth - Neb2_fog_near_distance + objp->radius));
	switch (objp->type) {
	case OBJ_SHIP:
	case OBJ_RAW_BRM:
	case OBJ_PROP:
	case OBJ_ASTEROID:
		return visibility < 0.03 ? 1 : 0;
	case OBJ_WEAPON:
		return visibility < 0.05 ? 1 : 0;
	default:
		return 0;
	}
}
