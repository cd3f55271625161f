// Small geometric services over loaded models: a random point of a submodel's collision geometry,
// the nearest point of a model's box and the distance between two models' boxes, the distance to
// the nearest face of a model's box, the jagged points of lightning arcs, the ends of camera-facing
// strips, and whether a glow bank's subsystem still works.

#include "model/model_internal.h"

#include "io/timer.h"
#include "math/staticrand.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "utils/Random.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Arc pieces shorter than this are not split further: world units.
constexpr float ARC_MIN_PIECE = 0.3f;
// How far a split point may wander, as a fraction of the piece's length.
constexpr float ARC_JITTER = 0.3f;

// A uniform number in [0, 1) from the shared generator.
float random_unit_interval()
{
	for (;;) {
		const float r = static_cast<float>(mt19937_next() & 0x7FFFFFFFu) * (1.0f / 2147483648.0f);
		if (r < 1.0f) {
			return r;
		}
	}
}

const bsp_info* detail0(const polymodel* pm)
{
	if (pm == nullptr || pm->detail[0] < 0 || pm->detail[0] >= pm->n_models) {
		return nullptr;
	}
	return &pm->submodel[pm->detail[0]];
}

// position − point in the frame of the orientation, clamped to the box; the squared distance.
float clamp_mirrored(vec3d* out, const vec3d* pos, const vec3d* point, const matrix* orient, const bsp_info* sm)
{
	vec3d rel;
	vm_difference(&rel, pos, point);
	vec3d local;
	vm_world_to_local_dir(&local, &rel, orient);
	return closest_point_in_box(out, &local, &sm->min, &sm->max);
}

} // namespace

vec3d* submodel_get_random_point(vec3d* outpnt, int model_num, int submodel_num, int seed)
{
	*outpnt = vm_zero_vector;
	const polymodel* pm = model_get(model_num);
	if (pm == nullptr) {
		HCO_ASSERT_MSG(false, "submodel_get_random_point called on an invalid model!");
		return outpnt;
	}
	if (submodel_num < 0) {
		submodel_num = pm->detail[0];
	}
	const bsp_collision_tree* tree = nullptr;
	if (submodel_num >= 0 && submodel_num < pm->n_models && pm->submodel[submodel_num].collision_tree_index >= 0) {
		tree = model_get_bsp_collision_tree(pm->submodel[submodel_num].collision_tree_index);
	}
	if (tree == nullptr || tree->point_list.empty()) {
		dialogs_report_error(LOCATION, "Model %d ('%s') must have at least one point in its collision tree!",
			model_num, pm->filename);
		return outpnt;
	}
	if (seed == -1) {
		seed = static_cast<int>(mt19937_next() & 0x7FFFFFFFu);
	}
	const unsigned index =
		static_cast<unsigned>(static_random_int(seed)) % static_cast<unsigned>(tree->point_list.size());
	*outpnt = tree->point_list[index];
	return outpnt;
}

float closest_point_in_box(vec3d* closest, const vec3d* point, const vec3d* box_min, const vec3d* box_max)
{
	bool clamped = false;
	for (int i = 0; i < 3; ++i) {
		float c = point->a1d[i];
		if (c < box_min->a1d[i]) {
			c = box_min->a1d[i];
			clamped = true;
		} else if (c > box_max->a1d[i]) {
			c = box_max->a1d[i];
			clamped = true;
		}
		closest->a1d[i] = c;
	}
	return clamped ? vm_point_distance_squared(closest, point) : 0.0f;
}

float model_find_closest_point(vec3d* outpnt, int model_num, int submodel_num, const matrix* orient,
	const vec3d* pos, const vec3d* eye_pos)
{
	(void)submodel_num;
	const bsp_info* sm = detail0(model_get(model_num));
	if (sm == nullptr) {
		*outpnt = vm_zero_vector;
		return 0.0f;
	}
	return std::sqrt(clamp_mirrored(outpnt, pos, eye_pos, orient, sm));
}

float model_box_distance(vec3d* outpnt1, int model_num_1, int submodel_num_1, const matrix* orient1,
	const vec3d* pos1, vec3d* outpnt2, int model_num_2, int submodel_num_2, const matrix* orient2,
	const vec3d* pos2)
{
	(void)submodel_num_1;
	(void)submodel_num_2;
	const bsp_info* sm1 = detail0(model_get(model_num_1));
	const bsp_info* sm2 = detail0(model_get(model_num_2));
	*outpnt1 = vm_zero_vector;
	*outpnt2 = vm_zero_vector;
	if (sm1 == nullptr || sm2 == nullptr) {
		return 0.0f;
	}
	vec3d corners[8];
	bounding_box_corners(corners, &sm2->min, &sm2->max);
	float best = FLT_MAX;
	for (const vec3d& corner : corners) {
		vec3d world;
		vm_local_to_world_dir(&world, &corner, orient2);
		vm_add_to(&world, pos2);
		vec3d clamped;
		const float d2 = clamp_mirrored(&clamped, pos1, &world, orient1, sm1);
		if (&corner == &corners[0] || d2 < best) {
			best = d2;
			*outpnt1 = clamped;
			*outpnt2 = corner;
		}
	}
	return std::sqrt(best);
}

float model_box_face_distance(vec3d* outpnt, const vec3d* pnt, int model_num, bool* inside, float push_out)
{
	const polymodel* pm = model_get(model_num);
	if (pm == nullptr) {
		if (inside != nullptr) {
			*inside = false;
		}
		if (outpnt != nullptr) {
			*outpnt = *pnt;
		}
		return 0.0f;
	}
	int bits = 0;
	int best_face = 0;
	float best_d = 0.0f;
	for (int face = 0; face < 6; ++face) {
		const int axis = face / 2;
		const bool is_max = face % 2 == 1;
		// Positive on the inner side of the face.
		const float d = is_max ? pm->maxs.a1d[axis] - pnt->a1d[axis] : pnt->a1d[axis] - pm->mins.a1d[axis];
		if (d > 0.0f) {
			bits |= 1 << face;
		}
		if (face == 0 || std::fabs(d) < std::fabs(best_d)) {
			best_d = d;
			best_face = face;
		}
	}
	if (outpnt != nullptr) {
		const int axis = best_face / 2;
		const bool is_max = best_face % 2 == 1;
		*outpnt = *pnt;
		outpnt->a1d[axis] = is_max ? pm->maxs.a1d[axis] + push_out : pm->mins.a1d[axis] - push_out;
	}
	if (inside != nullptr) {
		*inside = bits == 0x3F;
	}
	return -best_d;
}

float object_box_face_distance(vec3d* outpnt, const object* objp, const vec3d* world_pnt, bool* inside,
	float push_out)
{
	int model_num = -1;
	if (objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS) {
		const int cls = Ships[objp->instance].ship_info_index;
		if (cls >= 0 && static_cast<size_t>(cls) < Ship_info.size()) {
			model_num = Ship_info[static_cast<size_t>(cls)].model_num;
		}
	}
	if (model_num < 0) {
		HCO_ASSERT_MSG(false, "object_box_face_distance needs a ship with a model!");
		if (inside != nullptr) {
			*inside = false;
		}
		if (outpnt != nullptr) {
			*outpnt = *world_pnt;
		}
		return 0.0f;
	}
	vec3d rel;
	vm_difference(&rel, world_pnt, &objp->pos);
	vec3d local;
	vm_world_to_local_dir(&local, &rel, &objp->orient);
	vec3d local_out;
	const float d = model_box_face_distance(outpnt != nullptr ? &local_out : nullptr, &local, model_num, inside,
		push_out);
	if (outpnt != nullptr) {
		vm_local_to_world_dir(outpnt, &local_out, &objp->orient);
		vm_add_to(outpnt, &objp->pos);
	}
	return d;
}

bool vm_vec_repair(vec3d* vec)
{
	if (std::isfinite(vec->x) && std::isfinite(vec->y) && std::isfinite(vec->z)) {
		return false;
	}
	*vec = vm_make_vec(1.0f, 0.0f, 0.0f);
	return true;
}

void model_interp_generate_arc_segment(ZRK_vector<vec3d>& arc_segment_points, const vec3d* v1, const vec3d* v2,
	int depth_limit, int depth)
{
	// Each level doubles the pieces; a depth limit from a table is bounded only by the piece length,
	// which a non-finite end would never bring below the minimum.
	const float length = vm_point_distance(v1, v2);
	if (length > 0.0f && length >= ARC_MIN_PIECE && std::isfinite(length) && depth <= depth_limit) {
		vec3d mid;
		vm_midpoint(&mid, v1, v2);
		for (float& c : mid.a1d) {
			c += (random_unit_interval() - 0.5f) * length * ARC_JITTER;
		}
		model_interp_generate_arc_segment(arc_segment_points, v1, &mid, depth_limit, depth + 1);
		model_interp_generate_arc_segment(arc_segment_points, &mid, v2, depth_limit, depth + 1);
		return;
	}
	arc_segment_points.push_back(*v2);
}

void model_interp_strip_ends(vec3d* end1, vec3d* end2, const vec3d* direction, const vec3d* centre, float width)
{
	vec3d to_eye;
	vec3d difference;
	vm_difference(&difference, &Eye_position, centre);
	vm_normalize_into(&to_eye, &difference);
	vec3d across;
	vm_cross(&across, direction, &to_eye);
	vm_normalize_in_place(&across);
	vm_sum_scaled(end1, centre, &across, width * 0.5f);
	vm_sum_scaled(end2, centre, &across, -width * 0.5f);
}

bool model_glow_bank_subsystem_alive(int objnum, int subsys_index)
{
	if (objnum < 0 || subsys_index < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
		return true;
	}
	const object& obj = Objects[objnum];
	if (obj.instance < 0 || obj.instance >= MAX_SHIPS) {
		return true;
	}
	const ship& shipp = Ships[obj.instance];
	const int cls = shipp.ship_info_index;
	if (cls < 0 || static_cast<size_t>(cls) >= Ship_info.size()) {
		return true;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(cls)];
	// An index the class does not have names no subsystem that could be down: the bank stays lit.
	if (subsys_index >= sip.n_subsystems || static_cast<size_t>(subsys_index) >= sip.subsystems.size()) {
		HCO_ASSERT(subsys_index < sip.n_subsystems);
		return true;
	}
	char name[NAME_LENGTH];
	strncpy(name, sip.subsystems[static_cast<size_t>(subsys_index)].subobj_name, sizeof(name) - 1);
	name[sizeof(name) - 1] = '\0';
	for (const ship_subsys& ss : shipp.subsystems) {
		if (ss.system_info == nullptr || strcmp(ss.system_info->subobj_name, name) != 0) {
			continue;
		}
		if (ss.current_hits <= 0.0f) {
			return false;
		}
		return timestamp_elapsed_legacy(ss.disruption_timestamp);
	}
	return true;
}
