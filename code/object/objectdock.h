#pragma once
// Docking: which objects are docked to which and at which of their dock points, the walks over a
// docked group and the group's physical quantities (mass, centre, inertia, box, root), placing a
// group at its dock positions; the same bookkeeping for the links a dying ship had (dead docks) and
// for the ships of a mission file before they exist (parse docks).

#include "math/vecmat.h"
#include "object/object.h"

struct p_object;

// Inputs and outputs of a group walk's callback; what each field means is the callback's.
struct dock_walk_values {
	int int_value = 0;
	object* objp_value = nullptr;
	vec3d* vecp_value = nullptr;
	vec3d* vecp_value2 = nullptr;
	matrix* matrix_value = nullptr;
	float float_value = 0.0f;
	bool bool_value = false;
};

struct dock_walk_info {
	// A callback sets it to end the walk.
	bool stop = false;
	dock_walk_values parameters;
	dock_walk_values results;
};

using dock_function = void (*)(object* objp, dock_walk_info* infop);
using parse_dock_function = void (*)(p_object* pobjp, dock_walk_info* infop);

// Seams for neighbours not built yet.
namespace dock_seam {
// Whether the ship's AI is docking with the other object: dock mode at a docking stage of 31 or
// later, with that object as its goal (the AI issue fills it); null: never.
extern bool (*ai_is_docking_with)(const object* objp, const object* other);
// Moves the child so that its dock point meets the parent's, the two being directly docked (the AI
// issue fills it); null: nothing moves.
extern void (*ai_dock_align_to_parent)(object* child, object* parent);
// Docks the ship of the child parse object to the parent's at their recorded dock points (the
// mission reader issue fills it); null: nothing.
extern void (*mission_initial_dock)(p_object* child, p_object* parent);
} // namespace dock_seam

// Why two objects may not be docked; the mission reader asks before it docks, and refuses the file
// instead of reaching the fatal errors of the attach operations.
enum class dock_attach_problem {
	None,
	Same_object,      // an object cannot dock to itself
	Already_docked,   // the two are docked to each other already
	Dockpoint_in_use, // one of the dock points holds another object
	Bad_dockpoint,    // a dock point name that is missing or longer than 31 characters
};
// The text the attach operations report for a problem; empty for None.
const char* dock_attach_problem_text(dock_attach_problem problem);

// Live docks. A dock point holds at most one object and two objects are linked at most once;
// both objects list each other.
dock_attach_problem dock_check_attach(const object* objp1, int dockpoint1, const object* objp2, int dockpoint2);
// Docks the two (a conflict is a fatal error and docks nothing).
void dock_attach_objects(object* objp1, int dockpoint1, object* objp2, int dockpoint2);
void dock_detach_objects(object* objp1, object* objp2);
void dock_add_link(object* objp, int dockpoint, object* other_objp);
void dock_remove_link(object* objp, object* other_objp);
// Frees the object's links and takes the links back to it out of its partners' lists.
void dock_free_links(object* objp);

object* dock_get_first_docked_object(const object* objp);
int dock_count_links(const object* objp);
// The object and its only partner are docked to each other and nothing else.
bool dock_is_single_pair(const object* objp);
bool dock_check_find_direct_docked_object(const object* objp, const object* other_objp);
// Whether the other object is in the object's docked group (an object is in its own).
bool dock_group_contains(object* objp, object* other_objp);
object* dock_object_at_point(const object* objp, int dockpoint);
// The object's dock point at which the other is docked, or -1.
int dock_point_used_by(const object* objp, const object* other_objp);

// Calls the function once for every member of the group, depth first from the object, newest links
// first, until a call sets the stop flag.
void dock_evaluate_all_docked_objects(object* objp, dock_walk_info* infop, dock_function function);

float dock_calc_total_docked_mass(object* objp);
// dest = the mass-weighted average position of the group; returns the total mass.
float dock_calc_docked_center_of_mass(vec3d* dest, object* objp);
// The group's inertia tensor about the centre, in world axes; false when it is not finite (a
// member whose inertia cannot be inverted makes it NaN).
bool dock_calc_total_moi(matrix* dest, object* objp, const vec3d* center);
// Pushes the whole group as one rigid body through its root's physics.
void dock_whack_docked_object(const vec3d* impulse, const vec3d* world_hit_pos, object* objp);
// The fastest member, the first of equally fast ones; the object itself when none moves.
object* dock_find_dock_root(object* objp);
float dock_get_max_docked_speed(object* objp);
float dock_get_max_docked_forward_speed(object* objp);
// The group's bounding box in the object's frame, relative to its position; it always holds the
// object's centre.
void dock_calc_docked_extents(vec3d* mins, vec3d* maxs, object* objp);
void dock_calc_docked_box_center(vec3d* dest, object* objp);
// The greatest distance of a member's model extreme from the line through the object's centre
// along its right (0), up (1) or forward (2) axis. Every member must be a ship.
float dock_calc_docked_extent(object* objp, int axis);
float dock_calc_docked_forward_extent(object* objp);
// Places every member at its dock position relative to the group's root (the object itself in the
// editor). A member already placed (Pass_marker) ends the call until the marks are cleared.
void dock_move_docked_group(object* objp);
// The same from an explicit root, clearing the marks before and after.
void dock_move_docked_group_from(object* root_objp);
// A group is never treated as a hub around one object.
bool dock_check_assume_hub();

// Dead docks: the links a dying ship had, on the same rules in a second list.
void dead_dock_attach_objects(object* objp1, int dockpoint1, object* objp2, int dockpoint2);
void dead_dock_detach_objects(object* objp1, object* objp2);
// Removes every dead link of the object together with its counterpart.
void dead_dock_detach_all(object* objp);
void dead_dock_add_link(object* objp, int dockpoint, object* other_objp);
void dead_dock_remove_link(object* objp, object* other_objp);
object* dead_dock_get_first_docked_object(const object* objp);
// Frees the object's dead links and takes the links back to it out of its partners' dead lists.
void dead_dock_free_links(object* objp);

// Parse docks: the initial docking of the mission file's ships, by dock point name (exact case).
dock_attach_problem parse_dock_check_attach(
	const p_object* pobjp1, const char* dockpoint1, const p_object* pobjp2, const char* dockpoint2);
void parse_dock_attach_objects(p_object* pobjp1, const char* dockpoint1, p_object* pobjp2, const char* dockpoint2);
void parse_dock_add_link(p_object* pobjp, const char* dockpoint, p_object* other_pobjp);
bool parse_object_is_docked(const p_object* pobjp);
p_object* parse_dock_get_first_docked_object(const p_object* pobjp);
bool parse_dock_is_single_pair(const p_object* pobjp);
bool parse_dock_check_direct(const p_object* pobjp, const p_object* other_pobjp);
const char* parse_dock_point_used_by(const p_object* pobjp, const p_object* other_pobjp);
p_object* parse_dock_object_at_point(const p_object* pobjp, const char* dockpoint);
// The group walk over parse objects; the members must be elements of Parse_objects.
void parse_dock_evaluate_all_docked_objects(p_object* pobjp, dock_walk_info* infop, parse_dock_function function);
// Docks the ships of a whole initially docked group from its dock leader: every other member once,
// to the member through which the walk first reached it.
void parse_dock_dock_group(p_object* leader);
void parse_dock_free_links(p_object* pobjp);
