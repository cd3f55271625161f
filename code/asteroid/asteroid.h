#pragma once
// Asteroids: the asteroid and debris types of the asteroid table and the live asteroids of a
// mission's field. So far only what drawing reads: each asteroid's type and subtype, and the model
// of each subtype.

#include "globalincs/types.h"

struct asteroid_subtype_info {
	// The model id once loaded; -1 while not loaded.
	int model_number = -1;
};

struct asteroid_info {
	ZRK_vector<asteroid_subtype_info> subtypes;
	// The fireball types an asteroid of the type explodes with.
	ZRK_vector<int> explosion_bitmap_anims;
};

extern ZRK_vector<asteroid_info> Asteroid_info;

constexpr int MAX_ASTEROIDS = 2000;

// One live asteroid; its index is its object's instance.
struct asteroid {
	// Position in Asteroid_info, and in that type's subtypes.
	int asteroid_type = 0;
	int asteroid_subtype = 0;
	// The asteroid's model instance; -1 for none.
	int model_instance_num = -1;
};

extern asteroid Asteroids[MAX_ASTEROIDS];
