#pragma once
// Named wing formations of the ship tables: where members 2 to 6 of a wing keep station around
// their leader. A wing refers to its formation by index; -1 is the built-in default formation,
// which the names "Retail" and "Default" stand for and no table may redefine.

#include "globalincs/types.h"
#include "math/vecmat.h"

// The members of a wing besides its leader that a formation places.
constexpr int WING_FORMATION_POSITIONS = 5;

struct wing_formation {
	char name[NAME_LENGTH] = "";
	// Offsets of members 2 to 6 from the leader, in formation spacing units.
	vec3d positions[WING_FORMATION_POSITIONS] = {};
};

// In the order the entries were first read.
extern ZRK_vector<wing_formation> Wing_formations;

// Index of the formation with that name (any case), or -1.
int wing_formation_lookup(const char* formation_name);

// Reads one "#Wing Formations" entry at the parse cursor. In a modular table a known name is
// rewritten silently; in the base table the repeat is reported and rewritten all the same.
void parse_wing_formation_entry(bool modular_table);

// Forgets every formation, as before the ship tables are read.
void wing_formations_reset();
