#pragma once
// The world's objects: the fixed object table whose slots hold ships, weapons and the other
// entities, each pointing into its own type's table. So far the slot record with its type and
// instance.

#include "globalincs/types.h"

constexpr int MAX_OBJECTS = 5000;

// Object types (the type field of a slot).
constexpr int OBJ_NONE = 0;
constexpr int OBJ_SHIP = 1;
constexpr int OBJ_WEAPON = 2;
constexpr int OBJ_WAYPOINT = 5;
constexpr int OBJ_DEBRIS = 6;
constexpr int OBJ_ASTEROID = 13;
constexpr int OBJ_BEAM = 15;

struct object {
	int type = OBJ_NONE;
	// Index into the type's own table (for a ship, its slot in Ships); -1 for none.
	int instance = -1;
	int signature = 0;
};

extern object Objects[MAX_OBJECTS];
