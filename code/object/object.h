#pragma once
// The world's objects: the fixed object table whose slots hold ships, weapons and the other
// entities, each pointing into its own type's table. So far the slot record with its type,
// instance, signature and placement, the names of the object types and an object's model instance.

#include "globalincs/types.h"
#include "math/vecmat.h"

constexpr int MAX_OBJECTS = 5000;

// Object types (the type field of a slot).
constexpr int OBJ_NONE = 0;
constexpr int OBJ_SHIP = 1;
constexpr int OBJ_WEAPON = 2;
constexpr int OBJ_FIREBALL = 3;
constexpr int OBJ_START = 4;
constexpr int OBJ_WAYPOINT = 5;
constexpr int OBJ_DEBRIS = 6;
constexpr int OBJ_CMEASURE = 7;
constexpr int OBJ_GHOST = 8;
constexpr int OBJ_POINT = 9;
constexpr int OBJ_SHOCKWAVE = 10;
constexpr int OBJ_WING = 11;
constexpr int OBJ_OBSERVER = 12;
constexpr int OBJ_ASTEROID = 13;
constexpr int OBJ_JUMP_NODE = 14;
constexpr int OBJ_BEAM = 15;
constexpr int OBJ_RAW_BRM = 16;
constexpr int OBJ_PROP = 17;
constexpr int MAX_OBJECT_TYPES = 18;

// The type names by type, as scripts and messages spell them ("Jump Node", "Raw Brm").
extern const char* const Object_type_names[MAX_OBJECT_TYPES];

struct object {
	int type = OBJ_NONE;
	// Index into the type's own table (for a ship, its slot in Ships); -1 for none.
	int instance = -1;
	// Changes whenever the slot is reused, so that a stored slot and signature find out that their
	// object is gone.
	int signature = 0;
	// World position and orientation (rows right, up, forward).
	vec3d pos = vm_zero_vector;
	matrix orient = vm_identity_matrix;
};

extern object Objects[MAX_OBJECTS];

// The model instance of a ship or weapon object, -1 for every other object and for none.
int object_get_model_instance(const object* objp);
