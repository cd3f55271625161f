#include "weapon/weapon_flag_names.h"

#include <strings.h>

namespace {

struct weapon_flag_name {
	const char* name;
	Weapon::Info_Flags flag;
};

const weapon_flag_name Weapon_flag_names[] = {
	{"player allowed", Weapon::Info_Flags::Player_allowed},
	{"turns", Weapon::Info_Flags::Turns},
	{"local ssm", Weapon::Info_Flags::Local_ssm},
	{"bomb", Weapon::Info_Flags::Bomb},
	{"no radius doubling", Weapon::Info_Flags::No_radius_doubling},
	{"cmeasure", Weapon::Info_Flags::Cmeasure},
};

} // namespace

bool weapon_info_flag_lookup(const char* name, Weapon::Info_Flags* flag)
{
	for (const weapon_flag_name& entry : Weapon_flag_names) {
		if (strcasecmp(entry.name, name) == 0) {
			*flag = entry.flag;
			return true;
		}
	}
	return false;
}
