#include "weapon/weapon.h"

#include "osapi/dialogs.h"

#include <strings.h>

ZRK_vector<weapon_info> Weapon_info;
weapon Weapons[MAX_WEAPONS];

int weapon_info_lookup(const char* name)
{
	HCO_ASSERT_MSG(name != nullptr, "NULL name passed to weapon_info_lookup");
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Weapon_info.size(); ++i) {
		if (strcasecmp(Weapon_info[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void weapon_reset_all()
{
	Weapon_info.clear();
	for (auto& w : Weapons) {
		w = weapon();
	}
}
