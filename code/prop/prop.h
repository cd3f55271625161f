#pragma once
// Props: static scenery objects of the prop classes. So far only what drawing reads: each live
// prop's class and each class's model.

#include "globalincs/types.h"
#include "math/vecmat.h"

#include <optional>

struct prop_info {
	// The model id once loaded; -1 none.
	int model_num = -1;
	// What previews read: the model file, the close-up camera and whether it is drawn unlit.
	char pof_file[FILESPEC_LENGTH] = "";
	vec3d closeup_pos = vm_zero_vector;
	float closeup_zoom = 0.5f;
	bool no_lighting = false;
};

extern ZRK_vector<prop_info> Prop_info;

struct prop {
	// Index into Prop_info.
	int prop_info_index = -1;
};

// A slot without a value is free; a prop's index is its object's instance.
extern ZRK_vector<std::optional<prop>> Props;
