#pragma once
// The collision pair manager: the list of objects that take part in collision checks, the
// three-axis sort and sweep that finds the pairs whose extents overlap, the filters and the table
// that sends each pair to its response, and the cache that says when a pair is due again. The
// expensive ship-weapon tests go to the collision workers (object/collideworker.h).

#include "globalincs/flagset.h"
#include "globalincs/types.h"
#include "object/object.h"

#include <atomic>
#include <cstdint>

struct collision_info_struct;
struct mc_info;

// What the collision code last saw of a slot; written here, never read back by the table.
struct obj_collision_check_record {
	int type = OBJ_NONE;
	int signature = 0;
	flagset<Object::Object_Flags> flags;
	int parent_sig = 0;
};

// The cached state of one ordered pair: when it is next due and the signatures it was made for.
// An entry outlives its objects; a slot reused by another object shows in the signatures.
struct collision_pair_cache_entry {
	object* a = nullptr;
	object* b = nullptr;
	int signature_a = 0;
	int signature_b = 0;
	int next_check_time = 0;
	bool initialized = false;
};

// The pair a collision response tests. A response returns nonzero when the pair never needs testing
// again; otherwise it is tested again at next_check_time, as the response left it.
struct collision_pair {
	object* a = nullptr;
	object* b = nullptr;
	// Legacy game timestamp: 1 = at the next pass, other positive values = the game millisecond of
	// the next test, -1 = never again.
	int next_check_time = 1;
};

using collision_response_fn = int (*)(collision_pair* pair);

// (type of the first object << 8) | type of the second; both types below 127.
int collide_type_code(int type_a, int type_b);

// One row of the dispatch table. `swap` hands the second object over as `a`; `beam_pretest` asks
// the beam's early-out first; `on_worker` rows are queued to the collision workers, which run the
// deferred test of the code instead of `response`.
struct collision_dispatch_row {
	int code = 0;
	collision_response_fn response = nullptr;
	bool swap = false;
	bool beam_pretest = false;
	bool on_worker = false;
};
constexpr int COLLISION_DISPATCH_ROWS = 30;
// The row of a type code, or null for a pair that is never tested.
const collision_dispatch_row* collide_dispatch_row(int code);
// Installs the response of a row (null empties it); false when no row has that code. A pair whose
// row has no response yet is not tested and leaves no cache entry.
bool collide_set_response(int code, collision_response_fn response);
// Puts back the responses the program installs, and its deferred ship-weapon tests.
void collide_restore_responses();

extern ZRK_vector<int> Collider_list;
// Keyed by (first slot << 16) + second slot.
extern ZRK_unordered_map<uint32_t, collision_pair_cache_entry> Collision_pair_cache;
// Objects whose cached pairs are due again at the next pass; each carries Collision_recheck.
extern ZRK_set<object*> Collision_recheck_objects;
extern obj_collision_check_record Object_check_records[MAX_OBJECTS];
// False while the main thread may still queue pairs in a pass; the workers leave when it is set.
extern std::atomic<bool> Collision_queueing_done;

// Writes the object's check record and, when it carries Not_in_collision, appends its slot to the
// collider list and removes the flag.
void collide_list_add(object* objp);
// Takes the object off the collider list and marks it Not_in_collision. Its cached pairs stay: a
// later object in the slot shows by its signature.
void collide_list_remove(object* objp);
// Empties the collider list, the pair cache and the recheck set.
void collide_reset_colliders();

// One collision pass over the objects of `list` (null: the collider list), which is sorted in
// place. Does nothing with "-dis_collisions" or without the collision detail flag.
void collide_sort_and_sweep(ZRK_vector<int>* list = nullptr);
// Tests one unordered pair if it passes the filters and is due.
void collide_pair(object* A, object* B);
// The low or high end of an object's extent on axis 0 (x), 1 (y) or 2 (z).
float collide_get_collider_endpoint(int objnum, int axis, bool low);
// Sorts list[left..right] (inclusive) by low endpoint on the axis; equal ends go left of the pivot.
void collide_sort_colliders(ZRK_vector<int>& list, int left, int right, int axis);
// Sweeps `list` (sorted on `axis`): appends to `out` every object that overlaps another on the
// axis, and with `check` tests each overlapping pair as (later, earlier).
void collide_find_overlaps(ZRK_vector<int>& out, const ZRK_vector<int>& list, int axis, bool check);
// Makes the object's cached pairs due at the next pass (after a scripted move).
void collide_request_recheck(object* objp);
// Drops cache entries of departed objects and makes the pairs of rechecked objects due.
void collide_retime_cache();
// An object and its parent (or its child) do not collide, except a ship with its own debris and
// objects marked Collides_with_parent.
bool collide_parent_reject(const object* A, const object* B);
// Both objects are in some common collision group.
bool collide_groups_reject(const object* A, const object* B);

// Collision estimates and path checks.

// 1 when the weapon can never hit the other object. With a pair, also sets its next_check_time to
// shortly before the earliest possible contact.
int weapon_collision_next_check(object* obj_weapon, object* other, collision_pair* pair);
// 1 when a sphere of radius1 moving p0->p1 can touch one of radius2 moving q0->q1.
int collide_subdivide_segments(const vec3d* p0, const vec3d* p1, float radius1, const vec3d* q0, const vec3d* q1,
	float radius2);
// Deletes the weapons that expire before their next cached test; returns how many.
int collide_remove_weapons();
// One weapon's part of the above, for a pair due at next_check_time.
void collide_check_weapon_expiry(int weapon_num, int next_check_time);
// Weapon expiry status per weapon slot: -1 no object, 0 in no pair, 1 in a pair, 2 deletable.
extern int8_t Weapon_expiry_status[];
// Number of hits of a sphere of `radius` swept p0->p1 against the ship's model.
int collide_model_sphere_line(const vec3d* p0, const vec3d* p1, object* goalobjp, float radius);
// Whether the mover, flying from its position to the goal, hits the ship's model.
bool collide_path_hits_ship(const vec3d* goal, object* shipobjp, object* mover);
// Whether the player's ship would hit a big ship or an asteroid flying straight ahead `distance`.
int collide_predict_obstacle_ahead(float distance);
// Switches live weapons between constant-velocity and ballistic flight after a gravity change.
void weapon_update_gravity_flags();
// Copies a model test's hit (world point, distance, model, submodel, edge flag) into a contact
// record, with whether the hit was on a moving submodel.
void collision_info_from_model_hit(collision_info_struct* info, const mc_info* hit, bool moving_submodel_hit);

// Operations of subsystems that are not built yet.
namespace collide_seam {
// Nonzero when the beam cannot hit the other object now (the weapons issue fills it; none: test).
extern int (*beam_collide_early_out)(object* beam, object* other);
} // namespace collide_seam
