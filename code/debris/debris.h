#pragma once
// Debris: the pieces left when a ship breaks up, each an object whose instance indexes Debris. So
// far only what drawing reads of a piece.

#include "globalincs/types.h"

struct debris {
	// The model the piece shows a submodel of; -1 none.
	int model_num = -1;
	// What the object queries read: the IFF team of the ship it came from (-1 none) and the piece's
	// model instance (-1 none).
	int team = -1;
	int model_instance_num = -1;
};

// Grows as pieces are made; a piece's index is its object's instance.
extern ZRK_vector<debris> Debris;
