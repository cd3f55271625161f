#pragma once
// Weapon classes read from the weapon tables and the live weapons in flight. So far the class list
// with its name look-up and the class facts that mission loadouts check, and the weapon slots with
// their object, class and model instance; the table reader and the weapon runtime fill in the rest.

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
	// The ids of the class's model and of its external model; -1 for none.
	int model_num = -1;
	int external_model_num = -1;
};

extern ZRK_vector<weapon_info> Weapon_info;

// Index of the class with that name (any case), or -1.
int weapon_info_lookup(const char* name);

constexpr int MAX_WEAPONS = 3000;

// One weapon in flight, in the slot its object's instance names.
struct weapon {
	// -1 while the slot is free.
	int objnum = -1;
	// Index into Weapon_info.
	int weapon_info_index = -1;
	// The weapon's own model instance, -1 when it is not drawn as a model.
	int model_instance_num = -1;
};

extern weapon Weapons[MAX_WEAPONS];

// Empties the class list and frees every weapon slot.
void weapon_reset_all();
