#pragma once
// The damage type names that tables give; armour calculations index them by position.

#include "globalincs/types.h"

// The index of the damage type of that name (any letter case), adding it when new; a name of
// more than 31 characters is cut with a warning. -1 for a null name.
int damage_type_add(const char* name);
// Every damage type name in the order they were added.
const ZRK_vector<ZRK_string>& damage_type_names();
// Forgets every damage type (between tests).
void damage_types_reset();
