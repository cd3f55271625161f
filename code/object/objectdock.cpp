#include "object/objectdock.h"

#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "physics/physics.h"
#include "ship/ship.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace dock_seam {
bool (*ai_is_docking_with)(const object* objp, const object* other) = nullptr;
void (*ai_dock_align_to_parent)(object* child, object* parent) = nullptr;
void (*mission_initial_dock)(p_object* child, p_object* parent) = nullptr;
} // namespace dock_seam

namespace {

constexpr const char* ALREADY_DOCKED_TEXT = "Trying to dock an object that's already docked!\n";
constexpr const char* DOCKPOINT_IN_USE_TEXT = "Trying to dock to a dockpoint that's in use!\n";

// ---- the link lists, shared by live and dead docks ----

using dock_list_member = dock_link* object::*;

bool list_has_object(const dock_link* list, const object* other)
{
	for (const dock_link* l = list; l != nullptr; l = l->next) {
		if (l->docked_objp == other) {
			return true;
		}
	}
	return false;
}

bool list_has_dockpoint(const dock_link* list, int dockpoint)
{
	for (const dock_link* l = list; l != nullptr; l = l->next) {
		if (l->dockpoint == dockpoint) {
			return true;
		}
	}
	return false;
}

void list_add(dock_link** list, int dockpoint, object* other)
{
	*list = new dock_link{*list, dockpoint, other};
}

// Takes out the first link naming the other object; false when there is none.
bool list_remove(dock_link** list, const object* other)
{
	for (dock_link** l = list; *l != nullptr; l = &(*l)->next) {
		if ((*l)->docked_objp == other) {
			dock_link* gone = *l;
			*l = gone->next;
			delete gone;
			return true;
		}
	}
	return false;
}

dock_attach_problem check_attach(
	const object* objp1, int dockpoint1, const object* objp2, int dockpoint2, dock_list_member member)
{
	if (objp1 == objp2) {
		return dock_attach_problem::Same_object;
	}
	if (list_has_object(objp1->*member, objp2) || list_has_object(objp2->*member, objp1)) {
		return dock_attach_problem::Already_docked;
	}
	if (list_has_dockpoint(objp1->*member, dockpoint1) || list_has_dockpoint(objp2->*member, dockpoint2)) {
		return dock_attach_problem::Dockpoint_in_use;
	}
	return dock_attach_problem::None;
}

// Reports a conflict as the fatal error it is; true when the two may be docked.
bool report_attach_problem(dock_attach_problem problem)
{
	switch (problem) {
	case dock_attach_problem::None:
		return true;
	case dock_attach_problem::Same_object:
		HCO_ASSERT_MSG(problem != dock_attach_problem::Same_object, "%s", dock_attach_problem_text(problem));
		return false;
	default:
		dialogs_report_error(__FILE__, __LINE__, "%s", dock_attach_problem_text(problem));
		return false;
	}
}

void attach(object* objp1, int dockpoint1, object* objp2, int dockpoint2, dock_list_member member)
{
	HCO_ASSERT(objp1 != NULL);
	HCO_ASSERT(objp2 != NULL);
	if (objp1 == nullptr || objp2 == nullptr) {
		return;
	}
	if (!report_attach_problem(check_attach(objp1, dockpoint1, objp2, dockpoint2, member))) {
		return;
	}
	list_add(&(objp1->*member), dockpoint1, objp2);
	list_add(&(objp2->*member), dockpoint2, objp1);
}

// Frees the object's links after taking each partner's link back to it (when it has one), so that
// no partner keeps pointing at a slot that is about to be reused.
void free_links(object* objp, dock_list_member member)
{
	for (dock_link* l = objp->*member; l != nullptr; l = l->next) {
		if (l->docked_objp != nullptr && l->docked_objp != objp) {
			list_remove(&(l->docked_objp->*member), objp);
		}
	}
	obj_free_dock_list(&(objp->*member));
}

// ---- group walks ----

void walk_visit(object* objp, dock_walk_info* infop, dock_function function, std::vector<bool>& visited)
{
	const int objnum = OBJ_INDEX(objp);
	if (objnum < 0 || objnum >= MAX_OBJECTS || visited[objnum]) {
		return;
	}
	visited[objnum] = true;
	function(objp, infop);
	for (dock_link* l = objp->dock_list; l != nullptr && !infop->stop; l = l->next) {
		walk_visit(l->docked_objp, infop, function, visited);
	}
}

void sum_mass(object* objp, dock_walk_info* infop)
{
	infop->results.float_value += objp->phys_info.mass;
}

void sum_mass_weighted_position(object* objp, dock_walk_info* infop)
{
	vm_add_scaled_to(infop->results.vecp_value, &objp->pos, objp->phys_info.mass);
	infop->results.float_value += objp->phys_info.mass;
}

void find_max_speed(object* objp, dock_walk_info* infop)
{
	if (objp->phys_info.speed > infop->results.float_value) {
		infop->results.float_value = objp->phys_info.speed;
		infop->results.objp_value = objp;
	}
}

void find_max_forward_speed(object* objp, dock_walk_info* infop)
{
	if (objp->phys_info.fspeed > infop->results.float_value) {
		infop->results.float_value = objp->phys_info.fspeed;
		infop->results.objp_value = objp;
	}
}

void find_member(object* objp, dock_walk_info* infop)
{
	if (objp == infop->parameters.objp_value) {
		infop->results.bool_value = true;
		infop->stop = true;
	}
}

void clear_pass_marker(object* objp, dock_walk_info*)
{
	objp->flags.remove(Object::Object_Flags::Pass_marker);
}

void collect_members(object* objp, std::vector<object*>& members, std::vector<bool>& visited)
{
	const int objnum = OBJ_INDEX(objp);
	if (objnum < 0 || objnum >= MAX_OBJECTS || visited[objnum]) {
		return;
	}
	visited[objnum] = true;
	members.push_back(objp);
	for (dock_link* l = objp->dock_list; l != nullptr; l = l->next) {
		collect_members(l->docked_objp, members, visited);
	}
}

// The members of the group, in the order of dock_evaluate_all_docked_objects.
std::vector<object*> group_members(object* objp)
{
	std::vector<object*> members;
	std::vector<bool> visited(MAX_OBJECTS, false);
	collect_members(objp, members, visited);
	return members;
}

// ---- placement ----

bool ai_docking_with(const object* objp, const object* other)
{
	return dock_seam::ai_is_docking_with != nullptr && dock_seam::ai_is_docking_with(objp, other);
}

void move_docked_children(object* child, object* parent)
{
	if (child->flags[Object::Object_Flags::Pass_marker]) {
		return;
	}
	child->flags.set(Object::Object_Flags::Pass_marker);
	// A pair still in the middle of docking is placed by its AI, not here.
	const bool docking = !Mivrel_running && (ai_docking_with(child, parent) || ai_docking_with(parent, child));
	if (!docking && dock_seam::ai_dock_align_to_parent != nullptr) {
		dock_seam::ai_dock_align_to_parent(child, parent);
	}
	for (dock_link* l = child->dock_list; l != nullptr; l = l->next) {
		move_docked_children(l->docked_objp, child);
	}
}

// ---- parse docks ----

bool parse_list_has_object(const parse_dock_link* list, const p_object* other)
{
	for (const parse_dock_link* l = list; l != nullptr; l = l->next) {
		if (l->docked_objp == other) {
			return true;
		}
	}
	return false;
}

bool parse_list_has_dockpoint(const parse_dock_link* list, const char* dockpoint)
{
	for (const parse_dock_link* l = list; l != nullptr; l = l->next) {
		if (std::strcmp(l->dockpoint, dockpoint) == 0) {
			return true;
		}
	}
	return false;
}

bool dockpoint_name_fits(const char* dockpoint)
{
	return dockpoint != nullptr && std::strlen(dockpoint) < static_cast<size_t>(NAME_LENGTH);
}

void parse_walk_visit(p_object* pobjp, dock_walk_info* infop, parse_dock_function function, std::vector<bool>& visited)
{
	const ptrdiff_t index = pobjp - Parse_objects.data();
	if (index < 0 || index >= static_cast<ptrdiff_t>(Parse_objects.size())) {
		HCO_ASSERT_MSG(false, "parse object outside Parse_objects");
		infop->stop = true;
		return;
	}
	if (visited[index]) {
		return;
	}
	visited[index] = true;
	function(pobjp, infop);
	for (parse_dock_link* l = pobjp->dock_list; l != nullptr && !infop->stop; l = l->next) {
		parse_walk_visit(l->docked_objp, infop, function, visited);
	}
}

void parse_dock_children(p_object* child, p_object* parent)
{
	if (child->flags[Mission::Parse_Object_Flags::SF_Dock_group_visited]) {
		return;
	}
	child->flags.set(Mission::Parse_Object_Flags::SF_Dock_group_visited);
	if (dock_seam::mission_initial_dock != nullptr) {
		dock_seam::mission_initial_dock(child, parent);
	}
	for (parse_dock_link* l = child->dock_list; l != nullptr; l = l->next) {
		parse_dock_children(l->docked_objp, child);
	}
}

// The model box of a member, or false when its model is missing.
bool member_model_box(const object* objp, vec3d* mins, vec3d* maxs)
{
	const polymodel* pm = model_get(object_get_model(objp));
	HCO_ASSERT(pm);
	if (pm == nullptr) {
		return false;
	}
	*mins = pm->mins;
	*maxs = pm->maxs;
	return true;
}

vec3d local_to_world_point(const vec3d& local, const object* objp)
{
	vec3d world;
	vm_local_to_world_dir(&world, &local, &objp->orient);
	vm_add_to(&world, &objp->pos);
	return world;
}

} // namespace

const char* dock_attach_problem_text(dock_attach_problem problem)
{
	switch (problem) {
	case dock_attach_problem::None:
		return "";
	case dock_attach_problem::Same_object:
		return "Trying to dock an object to itself!\n";
	case dock_attach_problem::Already_docked:
		return ALREADY_DOCKED_TEXT;
	case dock_attach_problem::Dockpoint_in_use:
		return DOCKPOINT_IN_USE_TEXT;
	case dock_attach_problem::Bad_dockpoint:
		return "Dock point names must be given and be at most 31 characters long!\n";
	}
	return "";
}

// ---- live docks ----

dock_attach_problem dock_check_attach(const object* objp1, int dockpoint1, const object* objp2, int dockpoint2)
{
	return check_attach(objp1, dockpoint1, objp2, dockpoint2, &object::dock_list);
}

void dock_attach_objects(object* objp1, int dockpoint1, object* objp2, int dockpoint2)
{
	attach(objp1, dockpoint1, objp2, dockpoint2, &object::dock_list);
}

void dock_detach_objects(object* objp1, object* objp2)
{
	HCO_ASSERT(objp1 != NULL);
	HCO_ASSERT(objp2 != NULL);
	if (objp1 == nullptr || objp2 == nullptr) {
		return;
	}
	dock_remove_link(objp1, objp2);
	dock_remove_link(objp2, objp1);
}

void dock_add_link(object* objp, int dockpoint, object* other_objp)
{
	list_add(&objp->dock_list, dockpoint, other_objp);
}

void dock_remove_link(object* objp, object* other_objp)
{
	const bool removed = list_remove(&objp->dock_list, other_objp);
	HCO_ASSERT_MSG(removed, "Tried to undock an object that isn't docked!\n");
}

void dock_free_links(object* objp)
{
	free_links(objp, &object::dock_list);
}

object* dock_get_first_docked_object(const object* objp)
{
	return objp->dock_list != nullptr ? objp->dock_list->docked_objp : nullptr;
}

int dock_count_links(const object* objp)
{
	int count = 0;
	for (const dock_link* l = objp->dock_list; l != nullptr; l = l->next) {
		++count;
	}
	return count;
}

bool dock_is_single_pair(const object* objp)
{
	if (objp->dock_list == nullptr || objp->dock_list->next != nullptr) {
		return false;
	}
	const object* partner = objp->dock_list->docked_objp;
	return partner->dock_list != nullptr && partner->dock_list->next == nullptr &&
		   partner->dock_list->docked_objp == objp;
}

bool dock_check_find_direct_docked_object(const object* objp, const object* other_objp)
{
	return list_has_object(objp->dock_list, other_objp);
}

bool dock_group_contains(object* objp, object* other_objp)
{
	HCO_ASSERT(objp->signature > 0);
	HCO_ASSERT(other_objp->signature > 0);
	if (objp->signature < 1 || other_objp->signature < 1) {
		return false;
	}
	dock_walk_info info;
	info.parameters.objp_value = other_objp;
	dock_evaluate_all_docked_objects(objp, &info, find_member);
	return info.results.bool_value;
}

object* dock_object_at_point(const object* objp, int dockpoint)
{
	for (const dock_link* l = objp->dock_list; l != nullptr; l = l->next) {
		if (l->dockpoint == dockpoint) {
			return l->docked_objp;
		}
	}
	return nullptr;
}

int dock_point_used_by(const object* objp, const object* other_objp)
{
	for (const dock_link* l = objp->dock_list; l != nullptr; l = l->next) {
		if (l->docked_objp == other_objp) {
			return l->dockpoint;
		}
	}
	return -1;
}

void dock_evaluate_all_docked_objects(object* objp, dock_walk_info* infop, dock_function function)
{
	HCO_ASSERT_MSG((objp != nullptr) && (infop != nullptr) && (function != nullptr),
		"dock_evaluate_all_docked_objects, invalid argument(s)");
	if (objp == nullptr || infop == nullptr || function == nullptr) {
		return;
	}
	if (objp->dock_list == nullptr) {
		function(objp, infop);
		return;
	}
	if (dock_is_single_pair(objp)) {
		object* partner = dock_get_first_docked_object(objp);
		HCO_ASSERT(objp == dock_get_first_docked_object(objp)->dock_list->docked_objp);
		function(objp, infop);
		if (!infop->stop) {
			function(partner, infop);
		}
		return;
	}
	std::vector<bool> visited(MAX_OBJECTS, false);
	walk_visit(objp, infop, function, visited);
}

float dock_calc_total_docked_mass(object* objp)
{
	dock_walk_info info;
	dock_evaluate_all_docked_objects(objp, &info, sum_mass);
	return info.results.float_value;
}

float dock_calc_docked_center_of_mass(vec3d* dest, object* objp)
{
	vec3d weighted = vm_zero_vector;
	dock_walk_info info;
	info.results.vecp_value = &weighted;
	dock_evaluate_all_docked_objects(objp, &info, sum_mass_weighted_position);
	const float total_mass = info.results.float_value;
	// A massless group has no centre of mass; its reference object's position stands in for it.
	if (total_mass > 0.0f) {
		vm_scaled_copy(dest, &weighted, 1.0f / total_mass);
	} else {
		*dest = objp->pos;
	}
	return total_mass;
}

bool dock_calc_total_moi(matrix* dest, object* objp, const vec3d* center)
{
	HCO_ASSERT_MSG((dest != nullptr) && (objp != nullptr) && (center != nullptr),
		"dock_calc_total_moi invalid argument(s)");
	if (dest == nullptr || objp == nullptr || center == nullptr) {
		return false;
	}
	*dest = vm_zero_matrix;
	for (object* member : group_members(objp)) {
		matrix body;
		if (!vm_matrix_inverse(&body, &member->phys_info.inv_inertia)) {
			dest->a1d[0] = std::nanf("");
			continue;
		}
		// World tensor = Oᵀ · body · O, the rows of O being the member's axes in world coordinates.
		const matrix& o = member->orient;
		for (int i = 0; i < 3; ++i) {
			for (int j = 0; j < 3; ++j) {
				float sum = 0.0f;
				for (int k = 0; k < 3; ++k) {
					for (int l = 0; l < 3; ++l) {
						sum += o.a2d[k][i] * body.a2d[k][l] * o.a2d[l][j];
					}
				}
				dest->a2d[i][j] += sum;
			}
		}
		// The member's mass about the group's centre (parallel axes).
		const float m = member->phys_info.mass;
		vec3d d;
		vm_difference(&d, &member->pos, center);
		const float d2 = vm_length_squared(&d);
		dest->a2d[0][0] += m * (d2 - d.x * d.x);
		dest->a2d[1][1] += m * (d2 - d.y * d.y);
		dest->a2d[2][2] += m * (d2 - d.z * d.z);
		dest->a2d[0][1] -= m * d.x * d.y;
		dest->a2d[1][0] -= m * d.x * d.y;
		dest->a2d[0][2] -= m * d.x * d.z;
		dest->a2d[2][0] -= m * d.x * d.z;
		dest->a2d[1][2] -= m * d.y * d.z;
		dest->a2d[2][1] -= m * d.y * d.z;
	}
	return vm_vec_all_finite(&dest->rvec) && vm_vec_all_finite(&dest->uvec) && vm_vec_all_finite(&dest->fvec);
}

void dock_whack_docked_object(const vec3d* impulse, const vec3d* world_hit_pos, object* objp)
{
	HCO_ASSERT_MSG((objp != nullptr) && (impulse != nullptr) && (world_hit_pos != nullptr),
		"dock_whack_docked_object invalid argument(s)");
	if (objp == nullptr || impulse == nullptr || world_hit_pos == nullptr) {
		return;
	}
	if (std::fabs(impulse->x) < 0.001f && std::fabs(impulse->y) < 0.001f && std::fabs(impulse->z) < 0.001f) {
		return;
	}
	vec3d com;
	const float total_mass = dock_calc_docked_center_of_mass(&com, objp);
	// A massless group cannot take an impulse (the velocity change would divide by zero).
	if (!(total_mass > 0.0f)) {
		return;
	}
	matrix moi;
	matrix inv_moi = vm_zero_matrix;
	if (!dock_calc_total_moi(&moi, objp, &com) || !vm_matrix_inverse(&inv_moi, &moi)) {
		inv_moi = vm_zero_matrix;
	}

	vec3d arm;
	vm_difference(&arm, world_hit_pos, &com);
	vec3d torque;
	vm_cross(&torque, &arm, impulse);
	const vec3d world_rotvel_change = vm_make_vec(
		vm_dot(&inv_moi.rvec, &torque), vm_dot(&inv_moi.uvec, &torque), vm_dot(&inv_moi.fvec, &torque));

	object* root = dock_find_dock_root(objp);
	vec3d root_arm;
	vm_difference(&root_arm, &root->pos, &com);
	vec3d vel_change;
	vm_cross(&vel_change, &world_rotvel_change, &root_arm);
	vm_add_scaled_to(&vel_change, impulse, 1.0f / total_mass);
	vec3d local_rotvel_change;
	vm_world_to_local_dir(&local_rotvel_change, &world_rotvel_change, &root->orient);

	physics_apply_whack_direct(
		vm_vec_length(impulse), &root->phys_info, &local_rotvel_change, &vel_change, &root->orient);
}

object* dock_find_dock_root(object* objp)
{
	dock_walk_info info;
	dock_evaluate_all_docked_objects(objp, &info, find_max_speed);
	return info.results.objp_value != nullptr ? info.results.objp_value : objp;
}

float dock_get_max_docked_speed(object* objp)
{
	dock_walk_info info;
	dock_evaluate_all_docked_objects(objp, &info, find_max_speed);
	return info.results.float_value;
}

float dock_get_max_docked_forward_speed(object* objp)
{
	dock_walk_info info;
	dock_evaluate_all_docked_objects(objp, &info, find_max_forward_speed);
	return info.results.float_value;
}

void dock_calc_docked_extents(vec3d* mins, vec3d* maxs, object* objp)
{
	HCO_ASSERT(mins != nullptr);
	HCO_ASSERT(maxs != nullptr);
	HCO_ASSERT(objp != nullptr);
	if (mins == nullptr || maxs == nullptr || objp == nullptr) {
		return;
	}
	*mins = vm_zero_vector;
	*maxs = vm_zero_vector;
	for (object* member : group_members(objp)) {
		vec3d corners[2];
		if (!member_model_box(member, &corners[0], &corners[1])) {
			continue;
		}
		for (vec3d& corner : corners) {
			if (member != objp) {
				vec3d offset = local_to_world_point(corner, member);
				vm_subtract_from(&offset, &objp->pos);
				vm_world_to_local_dir(&corner, &offset, &objp->orient);
			}
			vm_component_min(mins, mins, &corner);
			vm_component_max(maxs, maxs, &corner);
		}
	}
}

void dock_calc_docked_box_center(vec3d* dest, object* objp)
{
	vec3d mins;
	vec3d maxs;
	dock_calc_docked_extents(&mins, &maxs, objp);
	vm_midpoint(dest, &mins, &maxs);
}

float dock_calc_docked_extent(object* objp, int axis)
{
	HCO_ASSERT(objp != NULL);
	if (objp == nullptr) {
		return 0.0f;
	}
	const vec3d* direction = &objp->orient.fvec;
	switch (axis) {
	case 0:
		direction = &objp->orient.rvec;
		break;
	case 1:
		direction = &objp->orient.uvec;
		break;
	case 2:
		break;
	default:
		Int3(__FILE__, __LINE__);
		break;
	}
	vec3d line_end;
	vm_sum(&line_end, &objp->pos, direction);

	float max_dist_squared = 0.0f;
	for (object* member : group_members(objp)) {
		HCO_ASSERT(member->type == OBJ_SHIP);
		vec3d mins;
		vec3d maxs;
		if (!member_model_box(member, &mins, &maxs)) {
			continue;
		}
		// Where the model's box meets its own axes.
		const vec3d extremes[6] = {
			vm_make_vec(maxs.x, 0.0f, 0.0f),
			vm_make_vec(mins.x, 0.0f, 0.0f),
			vm_make_vec(0.0f, maxs.y, 0.0f),
			vm_make_vec(0.0f, mins.y, 0.0f),
			vm_make_vec(0.0f, 0.0f, maxs.z),
			vm_make_vec(0.0f, 0.0f, mins.z),
		};
		for (const vec3d& extreme : extremes) {
			const vec3d world = local_to_world_point(extreme, member);
			vec3d nearest;
			vm_project_point_onto_line(&nearest, &objp->pos, &line_end, &world);
			max_dist_squared = std::max(max_dist_squared, vm_point_distance_squared(&world, &nearest));
		}
	}
	return std::sqrt(max_dist_squared);
}

float dock_calc_docked_forward_extent(object* objp)
{
	return dock_calc_docked_extent(objp, 2);
}

void dock_move_docked_group(object* objp)
{
	if (objp == nullptr || (objp->type != OBJ_SHIP && objp->type != OBJ_START) || objp->dock_list == nullptr ||
		objp->flags[Object::Object_Flags::Pass_marker]) {
		return;
	}
	HCO_ASSERT((objp->instance >= 0) && (objp->instance < MAX_SHIPS));
	object* root = Mivrel_running ? objp : dock_find_dock_root(objp);
	if (root->flags[Object::Object_Flags::Pass_marker]) {
		return;
	}
	root->flags.set(Object::Object_Flags::Pass_marker);
	for (dock_link* l = root->dock_list; l != nullptr; l = l->next) {
		move_docked_children(l->docked_objp, root);
	}
}

void dock_move_docked_group_from(object* root_objp)
{
	HCO_ASSERT(root_objp != nullptr);
	if (root_objp == nullptr || root_objp->type != OBJ_SHIP) {
		return;
	}
	dock_walk_info info;
	dock_evaluate_all_docked_objects(root_objp, &info, clear_pass_marker);
	root_objp->flags.set(Object::Object_Flags::Pass_marker);
	for (dock_link* l = root_objp->dock_list; l != nullptr; l = l->next) {
		move_docked_children(l->docked_objp, root_objp);
	}
	dock_walk_info after;
	dock_evaluate_all_docked_objects(root_objp, &after, clear_pass_marker);
}

bool dock_check_assume_hub()
{
	return false;
}

// ---- dead docks ----

void dead_dock_attach_objects(object* objp1, int dockpoint1, object* objp2, int dockpoint2)
{
	attach(objp1, dockpoint1, objp2, dockpoint2, &object::dead_dock_list);
}

void dead_dock_detach_objects(object* objp1, object* objp2)
{
	HCO_ASSERT(objp1 != NULL);
	HCO_ASSERT(objp2 != NULL);
	if (objp1 == nullptr || objp2 == nullptr) {
		return;
	}
	dead_dock_remove_link(objp1, objp2);
	dead_dock_remove_link(objp2, objp1);
}

void dead_dock_detach_all(object* objp)
{
	HCO_ASSERT(objp != NULL);
	if (objp == nullptr) {
		return;
	}
	while (objp->dead_dock_list != nullptr) {
		dead_dock_detach_objects(objp, objp->dead_dock_list->docked_objp);
	}
}

void dead_dock_add_link(object* objp, int dockpoint, object* other_objp)
{
	list_add(&objp->dead_dock_list, dockpoint, other_objp);
}

void dead_dock_remove_link(object* objp, object* other_objp)
{
	const bool removed = list_remove(&objp->dead_dock_list, other_objp);
	HCO_ASSERT_MSG(removed, "Tried to undock an object that isn't dead docked!\n");
}

object* dead_dock_get_first_docked_object(const object* objp)
{
	return objp->dead_dock_list != nullptr ? objp->dead_dock_list->docked_objp : nullptr;
}

void dead_dock_free_links(object* objp)
{
	free_links(objp, &object::dead_dock_list);
}

// ---- parse docks ----

dock_attach_problem parse_dock_check_attach(
	const p_object* pobjp1, const char* dockpoint1, const p_object* pobjp2, const char* dockpoint2)
{
	if (pobjp1 == pobjp2) {
		return dock_attach_problem::Same_object;
	}
	if (parse_list_has_object(pobjp1->dock_list, pobjp2) || parse_list_has_object(pobjp2->dock_list, pobjp1)) {
		return dock_attach_problem::Already_docked;
	}
	if (!dockpoint_name_fits(dockpoint1) || !dockpoint_name_fits(dockpoint2)) {
		return dock_attach_problem::Bad_dockpoint;
	}
	if (parse_list_has_dockpoint(pobjp1->dock_list, dockpoint1) ||
		parse_list_has_dockpoint(pobjp2->dock_list, dockpoint2)) {
		return dock_attach_problem::Dockpoint_in_use;
	}
	return dock_attach_problem::None;
}

void parse_dock_attach_objects(p_object* pobjp1, const char* dockpoint1, p_object* pobjp2, const char* dockpoint2)
{
	HCO_ASSERT(pobjp1 != NULL);
	HCO_ASSERT(pobjp2 != NULL);
	if (pobjp1 == nullptr || pobjp2 == nullptr) {
		return;
	}
	const dock_attach_problem problem = parse_dock_check_attach(pobjp1, dockpoint1, pobjp2, dockpoint2);
	if (problem == dock_attach_problem::Bad_dockpoint) {
		// The bounded copy reports the name that does not fit; nothing is linked.
		char name[NAME_LENGTH];
		bounded_strcpy(__FILE__, __LINE__, name, dockpoint_name_fits(dockpoint1) ? dockpoint2 : dockpoint1);
		return;
	}
	if (!report_attach_problem(problem)) {
		return;
	}
	parse_dock_add_link(pobjp1, dockpoint1, pobjp2);
	parse_dock_add_link(pobjp2, dockpoint2, pobjp1);
}

void parse_dock_add_link(p_object* pobjp, const char* dockpoint, p_object* other_pobjp)
{
	parse_dock_link* link = new parse_dock_link;
	bounded_strcpy(__FILE__, __LINE__, link->dockpoint, dockpoint);
	link->docked_objp = other_pobjp;
	link->next = pobjp->dock_list;
	pobjp->dock_list = link;
}

bool parse_object_is_docked(const p_object* pobjp)
{
	return pobjp->dock_list != nullptr;
}

p_object* parse_dock_get_first_docked_object(const p_object* pobjp)
{
	return pobjp->dock_list != nullptr ? pobjp->dock_list->docked_objp : nullptr;
}

bool parse_dock_is_single_pair(const p_object* pobjp)
{
	if (pobjp->dock_list == nullptr || pobjp->dock_list->next != nullptr) {
		return false;
	}
	const p_object* partner = pobjp->dock_list->docked_objp;
	return partner->dock_list != nullptr && partner->dock_list->next == nullptr &&
		   partner->dock_list->docked_objp == pobjp;
}

bool parse_dock_check_direct(const p_object* pobjp, const p_object* other_pobjp)
{
	return parse_list_has_object(pobjp->dock_list, other_pobjp);
}

const char* parse_dock_point_used_by(const p_object* pobjp, const p_object* other_pobjp)
{
	for (const parse_dock_link* l = pobjp->dock_list; l != nullptr; l = l->next) {
		if (l->docked_objp == other_pobjp) {
			return l->dockpoint;
		}
	}
	return nullptr;
}

p_object* parse_dock_object_at_point(const p_object* pobjp, const char* dockpoint)
{
	for (const parse_dock_link* l = pobjp->dock_list; l != nullptr; l = l->next) {
		if (std::strcmp(l->dockpoint, dockpoint) == 0) {
			return l->docked_objp;
		}
	}
	return nullptr;
}

void parse_dock_evaluate_all_docked_objects(p_object* pobjp, dock_walk_info* infop, parse_dock_function function)
{
	HCO_ASSERT((pobjp != NULL) && (infop != NULL) && (function != NULL));
	if (pobjp == nullptr || infop == nullptr || function == nullptr) {
		return;
	}
	if (pobjp->dock_list == nullptr) {
		function(pobjp, infop);
		return;
	}
	if (parse_dock_is_single_pair(pobjp)) {
		p_object* partner = parse_dock_get_first_docked_object(pobjp);
		function(pobjp, infop);
		if (!infop->stop) {
			function(partner, infop);
		}
		return;
	}
	std::vector<bool> visited(Parse_objects.size(), false);
	parse_walk_visit(pobjp, infop, function, visited);
}

void parse_dock_dock_group(p_object* leader)
{
	if (leader == nullptr || leader->dock_list == nullptr ||
		leader->flags[Mission::Parse_Object_Flags::SF_Dock_group_visited]) {
		return;
	}
	HCO_ASSERT(leader->flags[Mission::Parse_Object_Flags::SF_Dock_leader]);
	leader->flags.set(Mission::Parse_Object_Flags::SF_Dock_group_visited);
	for (parse_dock_link* l = leader->dock_list; l != nullptr; l = l->next) {
		parse_dock_children(l->docked_objp, leader);
	}
}

void parse_dock_free_links(p_object* pobjp)
{
	parse_dock_link* l = pobjp->dock_list;
	while (l != nullptr) {
		parse_dock_link* next = l->next;
		delete l;
		l = next;
	}
	pobjp->dock_list = nullptr;
}
