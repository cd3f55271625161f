#include "lighting/lighting_profiles.h"

namespace {

lighting_profile Current_profile;

} // namespace

const lighting_profile& lighting_profiles_current()
{
	return Current_profile;
}

void lighting_profiles_set_current(const lighting_profile& profile)
{
	Current_profile = profile;
}
