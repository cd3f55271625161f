#pragma once
// Fireball and explosion types read from the fireball table. So far only the type list with its
// unique names and their look-up.

#include "globalincs/types.h"

struct fireball_info {
	// The name by which tables, missions and scripts refer to the type.
	char unique_id[NAME_LENGTH] = "";
};

extern ZRK_vector<fireball_info> Fireball_info;

// Index of the first type whose unique name equals the text (any case), or -1.
int fireball_info_find(const char* unique_id);
