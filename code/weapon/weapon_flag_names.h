#pragma once
// Weapon class flags by the names tables use. So far the names of the flags the weapon class
// record has; the weapons issue (27) brings the whole flag name table.

#include "weapon/weapon.h"

// The flag of that name (any case); false when no flag has it.
bool weapon_info_flag_lookup(const char* name, Weapon::Info_Flags* flag);
