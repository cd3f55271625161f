#include "hud/hudets.h"

const float Energy_levels[MAX_ENERGY_INDEX + 1] = {0.0f, 1.0f / 12, 2.0f / 12, 3.0f / 12, 4.0f / 12, 5.0f / 12,
	6.0f / 12, 7.0f / 12, 8.0f / 12, 9.0f / 12, 10.0f / 12, 11.0f / 12, 1.0f};

float ets_recharge_share(const object* /*objp*/)
{
	return 1.0f;
}
