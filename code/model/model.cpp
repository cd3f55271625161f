#include "model/model.h"

#include "osapi/dialogs.h"

polymodel* Polygon_models[MAX_POLYGON_MODELS] = {};
ZRK_vector<polymodel_instance*> Polygon_model_instances;

polymodel* model_get(int model_num)
{
	HCO_ASSERT_MSG(model_num >= 0, "Invalid model number %d requested.", model_num);
	if (model_num < 0) {
		return nullptr;
	}
	polymodel* pm = Polygon_models[model_num % MAX_POLYGON_MODELS];
	HCO_ASSERT_MSG(pm != nullptr, "No model with id %d is loaded.", model_num);
	if (pm == nullptr) {
		return nullptr;
	}
	HCO_ASSERT_MSG(pm->id == model_num, "Model id %d is stale: the slot now holds id %d.", model_num, pm->id);
	return pm->id == model_num ? pm : nullptr;
}

int model_create_instance(int objnum, int model_num)
{
	const polymodel* pm = model_get(model_num);
	size_t slot = 0;
	while (slot < Polygon_model_instances.size() && Polygon_model_instances[slot] != nullptr) {
		++slot;
	}
	if (slot == Polygon_model_instances.size()) {
		Polygon_model_instances.push_back(nullptr);
	}

	auto* pmi = new polymodel_instance;
	pmi->id = static_cast<int>(slot);
	pmi->model_num = model_num;
	pmi->objnum = objnum;
	pmi->submodel.resize(pm != nullptr ? static_cast<size_t>(pm->n_models) : 0);
	Polygon_model_instances[slot] = pmi;
	return pmi->id;
}

void model_delete_instance(int model_instance_num)
{
	polymodel_instance* pmi = model_get_instance(model_instance_num);
	if (pmi == nullptr) {
		return;
	}
	Polygon_model_instances[static_cast<size_t>(model_instance_num)] = nullptr;
	delete pmi;
}

polymodel_instance* model_get_instance(int model_instance_num)
{
	const bool in_range =
		model_instance_num >= 0 && static_cast<size_t>(model_instance_num) < Polygon_model_instances.size();
	HCO_ASSERT(in_range);
	return in_range ? Polygon_model_instances[static_cast<size_t>(model_instance_num)] : nullptr;
}

void model_instance_local_to_global_point_orient(vec3d* outpnt, matrix* outorient, const vec3d* submodel_pnt,
	const matrix* submodel_orient, const polymodel* pm, const polymodel_instance* pmi, int submodel_num,
	const matrix* objorient, const vec3d* objpos)
{
	vec3d pnt = *submodel_pnt;
	matrix orient = *submodel_orient;

	// The root submodel's frame is the model's frame.
	for (int mn = submodel_num; mn >= 0 && mn < pm->n_models && static_cast<size_t>(mn) < pmi->submodel.size() &&
								pm->submodel[mn].parent >= 0;
		 mn = pm->submodel[mn].parent) {
		const matrix& rotation = pmi->submodel[static_cast<size_t>(mn)].canonical_orient;
		vec3d rotated;
		vm_local_to_world_dir(&rotated, &pnt, &rotation);
		vm_sum(&pnt, &rotated, &pm->submodel[mn].offset);
		matrix combined;
		vm_matrix_multiply(&combined, &orient, &rotation);
		orient = combined;
	}

	if (objorient != nullptr && objpos != nullptr) {
		vec3d rotated;
		vm_local_to_world_dir(&rotated, &pnt, objorient);
		vm_sum(&pnt, &rotated, objpos);
		matrix combined;
		vm_matrix_multiply(&combined, &orient, objorient);
		orient = combined;
	}

	*outpnt = pnt;
	*outorient = orient;
}
