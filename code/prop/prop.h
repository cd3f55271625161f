#pragma once
// Props: scenery objects of the mission (wrecks, stations, signs) placed from prop classes. So far
// the least of the classes: their names and the model each is drawn with.

#include "globalincs/types.h"

struct prop_info {
	char name[NAME_LENGTH] = "";
	// The id of the class's model; -1 for none (also after the model was freed).
	int model_num = -1;
};

extern ZRK_vector<prop_info> Prop_info;
