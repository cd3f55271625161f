#include "weapon/weapon.h"

#include "osapi/dialogs.h"

#include <strings.h>

ZRK_vector<weapon_info> Weapon_info;
int Default_countermeasure_class = -1;

const char* const weapon_lifetime_curve_kind::input_names[weapon_lifetime_curve_kind::num_inputs] = {
	"Dot To Target",
	"Apparent Size",
	"Viewing Angle",
	"Parent Radius",
	"Hitpoints Fraction",
	"Current Hitpoints",
	"Max Hitpoints",
	"Base Damage",
	"Base Velocity",
	"Age",
	"Lifetime",
};

const modular_curve_output_name weapon_lifetime_curve_kind::output_names[] = {
	{"Laser Length Mult", 0},
	{"Laser Radius Mult", 1},
	{"Laser Head Radius Mult", 2},
	{"Laser Tail Radius Mult", 3},
	{"Laser Offset X Mult", 4},
	{"Laser Offset Y Mult", 5},
	{"Laser Offset Z Mult", 6},
	{"Laser Headon Transition Angle Mult", 7},
	{"Laser Headon Transition Rate Mult", 8},
	{"Laser Animation State", 9},
	{"Laser Animation State Add", 10},
	{"Laser Alpha Mult", 11},
	{"Laser Bitmap R Mult", 12},
	{"Laser Bitmap G Mult", 13},
	{"Laser Bitmap B Mult", 14},
	{"Laser Glow R Mult", 15},
	{"Laser Glow G Mult", 16},
	{"Laser Glow B Mult", 17},
	{"Light Intensity Mult", 18},
	{"Light Radius Mult", 19},
	{"Light R Mult", 20},
	{"Light G Mult", 21},
	{"Light B Mult", 22},
	{"Detonation Radius Mult", 23},
	{"Turn Rate Mult", 24},
	{"Child Spawn Rate Mult", 25},
	{"Child Spawn Count Mult", 26},
};
const size_t weapon_lifetime_curve_kind::num_output_names =
	sizeof(weapon_lifetime_curve_kind::output_names) / sizeof(weapon_lifetime_curve_kind::output_names[0]);

float weapon_lifetime_curve_kind::grab(size_t input, const weapon&)
{
	// The live values these inputs read come with the weapon runtime; until then no table gives the
	// lifetime curves any entry.
	return modular_curve_no_grabber(input);
}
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
