#pragma once
// The damage type names that tables give; armour calculations index them by position.

#include "globalincs/types.h"

// One damage type: only its name (at most 31 characters).
struct damage_type {
	char name[NAME_LENGTH] = "";
};

// Every damage type in the order it was first named; a damage type is referred to by its index
// (-1 = none).
extern ZRK_vector<damage_type> Damage_type_list;

// The index of the damage type of that name (any letter case), -1 if none or for a null name.
int damage_type_lookup(const char* name);
// The index of the damage type of that name (any letter case), adding it when new; a name of
// more than 31 characters is cut with a warning. -1 for a null name.
int damage_type_find_or_add(const char* name);
// The same as damage_type_find_or_add; kept for the tables that already call it.
int damage_type_add(const char* name);
// Every damage type name in the order they were added.
ZRK_vector<ZRK_string> damage_type_names();
// Forgets every damage type (between tests).
void damage_types_reset();
