#pragma once
// Decals: textures projected onto models. So far only the request queue that model rendering fills
// for insignia; drawing the requests comes with the decal renderer.

#include "globalincs/types.h"
#include "math/vecmat.h"

namespace decals {

// One decal to be placed on an object's model.
struct creation_info {
	int definition_handle = -1;
	int objnum = -1;
	int objsig = 0;
	// -1: the whole model.
	int submodel = -1;
	// Mission seconds.
	float creation_time = 0.0f;
	float scale = 1.0f;
	vec3d position = vm_zero_vector;
	vec3d extent = vm_zero_vector;
	matrix orientation = vm_identity_matrix;
};

// Requests made this frame, oldest first.
extern ZRK_vector<creation_info> Decal_requests;

void add_decal(const creation_info& info);
// Forgets every request.
void clear_requests();

} // namespace decals
