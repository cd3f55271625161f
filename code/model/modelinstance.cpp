// Model instances: the per-object state of a loaded model (each submodel's angle, frame, offset
// and blown-off state), the instance table with its reuse of free numbers, the models that move on
// their own, and the transforms that carry points, directions and frames between a submodel and
// the world through the instance's chain of submodel frames; and the screen bounds of models.

#include "model/animation/modelanimation.h"
#include "model/model_internal.h"
#include "model/modelrender.h"

#include "object/object.h"
#include "osapi/dialogs.h"
#include "render/3d.h"

#include <algorithm>
#include <climits>
#include <cmath>

ZRK_vector<polymodel_instance*> Polygon_model_instances;
ZRK_map<int, intrinsic_motion> Intrinsic_motions;

namespace {

// The submodels of the chain from s upward, excluding the root of its detail level (which has no
// parent): s first. Empty for a negative s.
ZRK_vector<int> submodel_chain(const polymodel* pm, const polymodel_instance* pmi, int submodel_num)
{
	ZRK_vector<int> chain;
	for (int mn = submodel_num; mn >= 0 && mn < pm->n_models && pm->submodel[mn].parent >= 0;
		 mn = pm->submodel[mn].parent) {
		// The tree's parents never loop; the count only guards a record built by hand.
		if (pmi != nullptr && static_cast<size_t>(mn) >= pmi->submodel.size()) {
			break;
		}
		if (static_cast<int>(chain.size()) > pm->n_models) {
			break;
		}
		chain.push_back(mn);
	}
	return chain;
}

void rotate_out_of(vec3d* v, const matrix* m)
{
	const vec3d local = *v;
	vm_local_to_world_dir(v, &local, m);
}

void rotate_into(vec3d* v, const matrix* m)
{
	const vec3d world = *v;
	vm_world_to_local_dir(v, &world, m);
}

bool instance_matches(const polymodel* pm, const polymodel_instance* pmi)
{
	HCO_ASSERT(pm->id == pmi->model_num);
	return pm->id == pmi->model_num;
}

int bound_coordinate(float value)
{
	if (!(value >= static_cast<float>(INT_MIN) && value < static_cast<float>(INT_MAX))) {
		return INT_MIN;
	}
	return static_cast<int>(value);
}

void set_if(int* out, int value)
{
	if (out != nullptr) {
		*out = value;
	}
}

} // namespace

int model_create_instance(int objnum, int model_num)
{
	HCO_ASSERT_MSG(objnum > OBJNUM_SPECIAL_MIN && objnum < MAX_OBJECTS,
		"objnum must be -1 (none), -2 (player cockpit) or a valid object index!");
	const polymodel* pm = model_get(model_num);

	int slot = -1;
	for (int i = static_cast<int>(Polygon_model_instances.size()) - 1; i >= 0; --i) {
		if (Polygon_model_instances[static_cast<size_t>(i)] == nullptr) {
			slot = i;
			break;
		}
	}
	if (slot < 0) {
		Polygon_model_instances.push_back(nullptr);
		slot = static_cast<int>(Polygon_model_instances.size()) - 1;
	}

	auto* pmi = new polymodel_instance;
	pmi->id = slot;
	pmi->model_num = model_num;
	pmi->objnum = objnum;
	if (pm != nullptr && pm->n_models > 0) {
		pmi->submodel.resize(static_cast<size_t>(pm->n_models));
		for (int i = 0; i < pm->n_models; ++i) {
			if (pm->submodel[i].flags[Model::Submodel_flags::Is_destroyed_piece]) {
				pmi->submodel[static_cast<size_t>(i)].blown_off = true;
			}
		}
	}
	Polygon_model_instances[static_cast<size_t>(slot)] = pmi;

	if (pm != nullptr && (pm->flags & PM_FLAG_HAS_INTRINSIC_MOTION) != 0) {
		intrinsic_motion motion;
		motion.is_object = objnum >= 0;
		motion.model_instance_num = slot;
		for (int i = 0; i < pm->n_models; ++i) {
			if (pm->submodel[i].rotation_type == MOVEMENT_TYPE_INTRINSIC) {
				motion.submodel_list.push_back(i);
				submodel_instance& smi = pmi->submodel[static_cast<size_t>(i)];
				smi.current_turn_rate = pm->submodel[i].intrinsic_rotation_rate;
				smi.desired_turn_rate = pm->submodel[i].intrinsic_rotation_rate;
			}
		}
		if (!motion.submodel_list.empty()) {
			Intrinsic_motions.emplace(slot, std::move(motion));
		} else {
			HCO_ASSERT_MSG(!motion.submodel_list.empty(),
				"This model has the PM_FLAG_HAS_INTRINSIC_MOTION flag; why doesn't it have an intrinsic-moving "
				"submodel?");
		}
	}
	return slot;
}

void model_delete_instance(int model_instance_num)
{
	HCO_ASSERT(model_instance_num >= 0);
	HCO_ASSERT(model_instance_num < (int)Polygon_model_instances.size());
	if (model_instance_num < 0 || model_instance_num >= static_cast<int>(Polygon_model_instances.size())) {
		return;
	}
	polymodel_instance* pmi = Polygon_model_instances[static_cast<size_t>(model_instance_num)];
	HCO_ASSERT(Polygon_model_instances[model_instance_num] != nullptr);
	if (pmi == nullptr) {
		return;
	}
	animation::ModelAnimation::stopAll(pmi);
	Polygon_model_instances[static_cast<size_t>(model_instance_num)] = nullptr;
	delete pmi;
	Intrinsic_motions.erase(model_instance_num);
}

polymodel_instance* model_get_instance(int model_instance_num)
{
	HCO_ASSERT(model_instance_num >= 0);
	HCO_ASSERT(model_instance_num < (int)Polygon_model_instances.size());
	if (model_instance_num < 0 || model_instance_num >= static_cast<int>(Polygon_model_instances.size())) {
		return nullptr;
	}
	return Polygon_model_instances[static_cast<size_t>(model_instance_num)];
}

int model_instance_count()
{
	return static_cast<int>(Polygon_model_instances.size());
}

void model_delete_all_instances()
{
	// The interface's cached instances are among those deleted below.
	model_render_ui_cache_clear();
	for (size_t i = 0; i < Polygon_model_instances.size(); ++i) {
		if (Polygon_model_instances[i] != nullptr) {
			model_delete_instance(static_cast<int>(i));
		}
	}
	Polygon_model_instances.clear();
	Intrinsic_motions.clear();
}

// ---------------------------------------------------------------------------------------------
// Submodel frame to world

void model_instance_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, const polymodel* pm,
	const polymodel_instance* pmi, int submodel_num, const matrix* objorient, const vec3d* objpos, bool use_last_frame)
{
	instance_matches(pm, pmi);
	vec3d p = *mpnt;
	for (int mn : submodel_chain(pm, pmi, submodel_num)) {
		const submodel_instance& smi = pmi->submodel[static_cast<size_t>(mn)];
		rotate_out_of(&p, use_last_frame ? &smi.canonical_prev_orient : &smi.canonical_orient);
		vm_add_to(&p, use_last_frame ? &smi.prev_offset : &smi.offset);
		vm_add_to(&p, &pm->submodel[mn].offset);
	}
	if (objorient != nullptr && objpos != nullptr) {
		rotate_out_of(&p, objorient);
		vm_add_to(&p, objpos);
	}
	*outpnt = p;
}

void model_instance_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, int model_instance_num, int submodel_num,
	const matrix* objorient, const vec3d* objpos)
{
	const polymodel_instance* pmi = model_get_instance(model_instance_num);
	const polymodel* pm = pmi != nullptr ? model_get(pmi->model_num) : nullptr;
	if (pm == nullptr) {
		*outpnt = *mpnt;
		return;
	}
	model_instance_local_to_global_point(outpnt, mpnt, pm, pmi, submodel_num, objorient, objpos);
}

void model_instance_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel* pm,
	const polymodel_instance* pmi, int submodel_num, const matrix* objorient)
{
	instance_matches(pm, pmi);
	vec3d d = *in_dir;
	for (int mn : submodel_chain(pm, pmi, submodel_num)) {
		rotate_out_of(&d, &pmi->submodel[static_cast<size_t>(mn)].canonical_orient);
	}
	if (objorient != nullptr) {
		rotate_out_of(&d, objorient);
	}
	*out_dir = d;
}

void model_instance_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, int model_instance_num,
	int submodel_num, const matrix* objorient, bool use_submodel_parent)
{
	const polymodel_instance* pmi = model_get_instance(model_instance_num);
	const polymodel* pm = pmi != nullptr ? model_get(pmi->model_num) : nullptr;
	if (pm == nullptr) {
		*out_dir = *in_dir;
		return;
	}
	int start = submodel_num;
	if (use_submodel_parent && start >= 0 && start < pm->n_models) {
		start = pm->submodel[start].parent;
	}
	model_instance_local_to_global_dir(out_dir, in_dir, pm, pmi, start, objorient);
}

void model_instance_local_to_global_point_normal(vec3d* outpnt, vec3d* outnorm, const vec3d* submodel_pnt,
	const vec3d* submodel_norm, const polymodel* pm, const polymodel_instance* pmi, int submodel_num,
	const matrix* objorient, const vec3d* objpos)
{
	instance_matches(pm, pmi);
	vec3d p = *submodel_pnt;
	vec3d n = *submodel_norm;
	for (int mn : submodel_chain(pm, pmi, submodel_num)) {
		const submodel_instance& smi = pmi->submodel[static_cast<size_t>(mn)];
		rotate_out_of(&p, &smi.canonical_orient);
		vm_add_to(&p, &smi.offset);
		vm_add_to(&p, &pm->submodel[mn].offset);
		rotate_out_of(&n, &smi.canonical_orient);
	}
	if (objorient != nullptr && objpos != nullptr) {
		rotate_out_of(&p, objorient);
		vm_add_to(&p, objpos);
		rotate_out_of(&n, objorient);
	}
	*outpnt = p;
	*outnorm = n;
}

void model_instance_local_to_global_point_orient(vec3d* outpnt, matrix* outorient, const vec3d* submodel_pnt,
	const matrix* submodel_orient, const polymodel* pm, const polymodel_instance* pmi, int submodel_num,
	const matrix* objorient, const vec3d* objpos)
{
	instance_matches(pm, pmi);
	vec3d p = *submodel_pnt;
	matrix orient = *submodel_orient;
	for (int mn : submodel_chain(pm, pmi, submodel_num)) {
		const submodel_instance& smi = pmi->submodel[static_cast<size_t>(mn)];
		rotate_out_of(&p, &smi.canonical_orient);
		vm_add_to(&p, &smi.offset);
		vm_add_to(&p, &pm->submodel[mn].offset);
		matrix combined;
		vm_matrix_multiply(&combined, &orient, &smi.canonical_orient);
		orient = combined;
	}
	if (objorient != nullptr && objpos != nullptr) {
		rotate_out_of(&p, objorient);
		vm_add_to(&p, objpos);
		matrix combined;
		vm_matrix_multiply(&combined, &orient, objorient);
		orient = combined;
	}
	*outpnt = p;
	*outorient = orient;
}

void model_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, const polymodel* pm, int submodel_num,
	const matrix* objorient, const vec3d* objpos)
{
	vec3d p = *mpnt;
	for (int mn : submodel_chain(pm, nullptr, submodel_num)) {
		vm_add_to(&p, &pm->submodel[mn].offset);
	}
	if (objorient != nullptr && objpos != nullptr) {
		rotate_out_of(&p, objorient);
		vm_add_to(&p, objpos);
	}
	*outpnt = p;
}

void model_find_submodel_offset(vec3d* outpnt, const polymodel* pm, int submodel_num)
{
	model_local_to_global_point(outpnt, &vm_zero_vector, pm, submodel_num);
}

void model_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, int model_num, const matrix* objorient)
{
	(void)model_num;
	const matrix orient = objorient != nullptr ? *objorient : vm_identity_matrix;
	vm_local_to_world_dir(out_dir, in_dir, &orient);
}

// ---------------------------------------------------------------------------------------------
// World to submodel frame

void model_instance_global_to_local_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel* pm,
	const polymodel_instance* pmi, int submodel_num, const matrix* objorient)
{
	instance_matches(pm, pmi);
	vec3d d = *in_dir;
	if (objorient != nullptr) {
		rotate_into(&d, objorient);
	}
	const ZRK_vector<int> chain = submodel_chain(pm, pmi, submodel_num);
	for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
		rotate_into(&d, &pmi->submodel[static_cast<size_t>(*it)].canonical_orient);
	}
	*out_dir = d;
}

void model_instance_global_to_local_point(vec3d* outpnt, const vec3d* world_pnt, const polymodel* pm,
	const polymodel_instance* pmi, int submodel_num, const matrix* objorient, const vec3d* objpos, bool use_last_frame)
{
	instance_matches(pm, pmi);
	vec3d p = *world_pnt;
	if (objorient != nullptr && objpos != nullptr) {
		vm_subtract_from(&p, objpos);
		rotate_into(&p, objorient);
	}
	const ZRK_vector<int> chain = submodel_chain(pm, pmi, submodel_num);
	for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
		const submodel_instance& smi = pmi->submodel[static_cast<size_t>(*it)];
		vm_subtract_from(&p, &pm->submodel[*it].offset);
		vm_subtract_from(&p, use_last_frame ? &smi.prev_offset : &smi.offset);
		rotate_into(&p, use_last_frame ? &smi.canonical_prev_orient : &smi.canonical_orient);
	}
	*outpnt = p;
}

void model_instance_global_to_local_point_orient(vec3d* outpnt, matrix* outorient, const vec3d* world_pnt,
	const matrix* world_orient, const polymodel* pm, const polymodel_instance* pmi, int submodel_num,
	const matrix* objorient, const vec3d* objpos)
{
	instance_matches(pm, pmi);
	vec3d p = *world_pnt;
	matrix orient = *world_orient;
	// Each frame's rows are taken back out of the orientation's rows, which undoes the frames that
	// the way out multiplied in.
	auto rotate_orientation_into = [&orient](const matrix* frame) {
		matrix inverse;
		vm_matrix_transpose_copy(&inverse, frame);
		matrix combined;
		vm_matrix_multiply(&combined, &orient, &inverse);
		orient = combined;
	};
	if (objorient != nullptr && objpos != nullptr) {
		vm_subtract_from(&p, objpos);
		rotate_into(&p, objorient);
		rotate_orientation_into(objorient);
	}
	const ZRK_vector<int> chain = submodel_chain(pm, pmi, submodel_num);
	for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
		const submodel_instance& smi = pmi->submodel[static_cast<size_t>(*it)];
		vm_subtract_from(&p, &pm->submodel[*it].offset);
		vm_subtract_from(&p, &smi.offset);
		rotate_into(&p, &smi.canonical_orient);
		rotate_orientation_into(&smi.canonical_orient);
	}
	*outpnt = p;
	*outorient = orient;
}

void model_instance_get_rotation_axis_world(vec3d* model_axis, vec3d* world_axis, const polymodel* pm,
	const polymodel_instance* pmi, int submodel_num, const matrix* objorient)
{
	instance_matches(pm, pmi);
	if (submodel_num < 0 || submodel_num >= pm->n_models) {
		*model_axis = vm_zero_vector;
		*world_axis = vm_zero_vector;
		return;
	}
	const bsp_info& sm = pm->submodel[submodel_num];
	HCO_ASSERT(sm.rotation_type == MOVEMENT_TYPE_REGULAR || sm.rotation_type == MOVEMENT_TYPE_INTRINSIC ||
			   sm.rotation_type == MOVEMENT_TYPE_TRIGGERED);
	if (sm.rotation_type == MOVEMENT_TYPE_TRIGGERED && static_cast<size_t>(submodel_num) < pmi->submodel.size()) {
		*model_axis = pmi->submodel[static_cast<size_t>(submodel_num)].rotation_axis;
	} else {
		*model_axis = sm.rotation_axis;
	}
	model_instance_local_to_global_dir(world_axis, model_axis, pm, pmi, submodel_num, objorient);
}

// ---------------------------------------------------------------------------------------------
// Screen bounds

int model_sphere_screen_bounds(float radius, const vec3d* pos, int* x1, int* y1, int* x2, int* y2)
{
	vertex v = {};
	const ubyte codes = g3_rotate_vertex(&v, pos);
	if ((codes & CC_BEHIND) != 0) {
		return 2;
	}
	g3_project_vertex(&v);
	if ((v.flags & PF_OVERFLOW) != 0 || v.view_pos.z <= 0.0f) {
		return 2;
	}
	const float scale = Matrix_scale.y * Canv_h2;
	const float a = radius * scale / v.view_pos.z;
	set_if(x1, bound_coordinate(v.screen_x - a));
	set_if(y1, bound_coordinate(v.screen_y - a));
	set_if(x2, bound_coordinate(v.screen_x + a));
	set_if(y2, bound_coordinate(v.screen_y + a));
	return 0;
}

namespace {

// Projects the corners that can be projected; the number projected.
int project_corners(const vec3d corners[8], float* min_x, float* min_y, float* max_x, float* max_y)
{
	int projected = 0;
	for (int i = 0; i < 8; ++i) {
		vertex v = {};
		const ubyte codes = g3_rotate_vertex(&v, &corners[i]);
		if ((codes & CC_BEHIND) != 0) {
			continue;
		}
		g3_project_vertex(&v);
		if ((v.flags & PF_OVERFLOW) != 0) {
			continue;
		}
		if (projected == 0) {
			*min_x = *max_x = v.screen_x;
			*min_y = *max_y = v.screen_y;
		} else {
			*min_x = std::min(*min_x, v.screen_x);
			*min_y = std::min(*min_y, v.screen_y);
			*max_x = std::max(*max_x, v.screen_x);
			*max_y = std::max(*max_y, v.screen_y);
		}
		++projected;
	}
	return projected;
}

} // namespace

int submodel_screen_bounds(int model_num, int submodel_num, const matrix* orient, const vec3d* pos, int* x1, int* y1,
	int* x2, int* y2)
{
	const polymodel* pm = model_get(model_num);
	if (pm == nullptr || submodel_num < 0 || submodel_num >= pm->n_models) {
		return 1;
	}
	g3_start_instance_matrix(pos, orient, false);
	float min_x = 0.0f, min_y = 0.0f, max_x = 0.0f, max_y = 0.0f;
	const int projected = project_corners(pm->submodel[submodel_num].bounding_box, &min_x, &min_y, &max_x, &max_y);
	g3_done_instance(false);
	if (projected == 0) {
		return 2;
	}
	set_if(x1, bound_coordinate(min_x));
	set_if(y1, bound_coordinate(min_y));
	set_if(x2, bound_coordinate(max_x));
	set_if(y2, bound_coordinate(max_y));
	return 0;
}

int model_screen_bounds(int model_num, const matrix* orient, const vec3d* pos, int* x1, int* y1, int* x2, int* y2)
{
	const polymodel* pm = model_get(model_num);
	if (pm == nullptr) {
		return 1;
	}
	g3_start_instance_matrix(pos, orient, false);
	float min_x = 0.0f, min_y = 0.0f, max_x = 0.0f, max_y = 0.0f;
	const int projected = project_corners(pm->bounding_box, &min_x, &min_y, &max_x, &max_y);
	g3_done_instance(false);
	if (projected > 0) {
		set_if(x1, bound_coordinate(min_x));
		set_if(y1, bound_coordinate(min_y));
		set_if(x2, bound_coordinate(max_x));
		set_if(y2, bound_coordinate(max_y));
	}
	return projected == 8 ? 0 : 2;
}
