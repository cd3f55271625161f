#pragma once
// Live beams: what effects read of a beam while it fires. Filled in once beams are fired.

#include "math/vecmat.h"

constexpr int MAX_BEAMS = 500;

struct beam {
	// -1 while the slot is free.
	int objnum = -1;
	// Changes whenever the slot is reused.
	int sig = 0;
	// Index into Weapon_info.
	int weapon_info_index = -1;
	// Where the beam starts and where it ends this frame.
	vec3d last_start = vm_zero_vector;
	vec3d last_shot = vm_zero_vector;
	// Metres.
	float range = 0.0f;
	float beam_width = 0.0f;
};

extern beam Beams[MAX_BEAMS];
