#pragma once
// Polygon models: the loaded model table, the submodel records and the model instances that give
// each live object its own submodel state. Only what the core layers read so far is here; the
// model reader fills these records.

#include "cfile/cfile.h"
#include "globalincs/types.h"
#include "math/vecmat.h"

#include <cstddef>

// Model ids are slot + a signature; the slot is id modulo this.
constexpr int MAX_POLYGON_MODELS = 300;

// One submodel of a loaded model.
struct bsp_info {
	char name[NAME_LENGTH] = "";
	// Index of the submodel this one hangs from; negative for the root.
	int parent = -1;
	// The submodel's origin relative to its parent submodel, in the parent's frame (the rest
	// pose of a chain link).
	vec3d offset = vm_zero_vector;
	// Bytes of the submodel's BSP/collision data.
	int bsp_data_size = 0;
};

struct polymodel {
	// The id the model was loaded under; a slot whose model was replaced keeps the new one's id,
	// so an old id no longer finds it.
	int id = -1;
	char filename[MAX_FILENAME_LEN] = "";
	// Bytes of the model's vertex and index data.
	size_t vert_data_size = 0;
	size_t index_data_size = 0;
	int n_models = 0;
	// n_models records.
	bsp_info* submodel = nullptr;
};

// Each slot holds a loaded model or null.
extern polymodel* Polygon_models[MAX_POLYGON_MODELS];

// The model with that id, or null (reported) for a negative, empty or stale id.
polymodel* model_get(int model_num);

// The state of one submodel of a model instance.
struct submodel_instance {
	// The submodel's current rotation against its rest pose (rows right, up, forward).
	matrix canonical_orient = vm_identity_matrix;
};

// The per-object state of a model.
struct polymodel_instance {
	int id = -1;
	int model_num = -1;
	// The object the instance belongs to; -1 for none.
	int objnum = -1;
	// One record per submodel of the model.
	ZRK_vector<submodel_instance> submodel;
};

// Live instances by instance number; freed numbers hold null until reused.
extern ZRK_vector<polymodel_instance*> Polygon_model_instances;

// A new instance of a loaded model with every submodel at rest; returns its number.
int model_create_instance(int objnum, int model_num);
// Frees the instance; its number may be handed out again.
void model_delete_instance(int model_instance_num);
// The instance with that number, or null (reported when the number is out of range).
polymodel_instance* model_get_instance(int model_instance_num);

// Carries a point and an orientation given in the frame of a submodel up through its parents,
// applying each link's current rotation and rest offset, into the model's frame; with the object's
// orientation and position also given, on into the world.
void model_instance_local_to_global_point_orient(vec3d* outpnt, matrix* outorient, const vec3d* submodel_pnt,
	const matrix* submodel_orient, const polymodel* pm, const polymodel_instance* pmi, int submodel_num,
	const matrix* objorient = nullptr, const vec3d* objpos = nullptr);
