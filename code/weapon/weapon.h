#pragma once
// Weapon classes read from the weapon tables. So far only the class list with its name look-up and
// the class facts that mission loadouts check exist; the table reader fills in the rest.

#include "globalincs/flagset.h"
#include "globalincs/types.h"

namespace Weapon {
enum class Info_Flags {
	Player_allowed, // "player allowed": the class may be part of a player loadout
	NUM_VALUES
};
} // namespace Weapon

struct weapon_info {
	char name[NAME_LENGTH] = "";
	flagset<Weapon::Info_Flags> wi_flags;
	// How many weapons one shot of this class can spawn over its lifetime (children, and their
	// children).
	int maximum_children_spawned = 0;
};

extern ZRK_vector<weapon_info> Weapon_info;

// Index of the class with that name (any case), or -1.
int weapon_info_lookup(const char* name);

void weapon_reset_all();
