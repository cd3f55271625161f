#pragma once
// Polygon models: the loaded model table and the submodel records. Only what the core layers
// read so far is here; the model reader fills these records.

#include "math/vecmat.h"

#include <cstddef>

// Model ids are slot + a signature; the slot is id modulo this.
constexpr int MAX_POLYGON_MODELS = 300;

// One submodel of a loaded model.
struct bsp_info {
	// The submodel's origin relative to its parent submodel, in the parent's frame (the rest
	// pose of a chain link).
	vec3d offset = vm_zero_vector;
	// Bytes of the submodel's BSP/collision data.
	int bsp_data_size = 0;
};

struct polymodel {
	// Bytes of the model's vertex and index data.
	size_t vert_data_size = 0;
	size_t index_data_size = 0;
	int n_models = 0;
	// n_models records.
	bsp_info* submodel = nullptr;
};

// Each slot holds a loaded model or null.
extern polymodel* Polygon_models[MAX_POLYGON_MODELS];
