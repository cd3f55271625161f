#pragma once
// The collider list: the slots of the objects that take part in collision checks, with a check
// record per slot and the cache of timed pairs. The pass over pairs and its responses come with
// the collision code; the object table only adds and removes members here.

#include "globalincs/flagset.h"
#include "globalincs/types.h"
#include "object/object.h"

#include <cstdint>

// What the collision code last saw of a slot; written here, never read back by the table.
struct obj_collision_check_record {
	int type = OBJ_NONE;
	int signature = 0;
	flagset<Object::Object_Flags> flags;
	int parent_sig = 0;
};

// One cached pair: when it is next due and the signatures it was made for.
struct collider_pair {
	int next_check_time = 0;
	int signature_a = 0;
	int signature_b = 0;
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

extern ZRK_vector<int> Collider_list;
// Keyed by (first slot << 16) + second slot.
extern ZRK_unordered_map<uint32_t, collider_pair> Collision_pair_cache;
extern obj_collision_check_record Object_check_records[MAX_OBJECTS];

// Writes the object's check record and, when it carries Not_in_collision, appends its slot to the
// collider list and removes the flag.
void collide_list_add(object* objp);
// Takes the object off the collider list and marks it Not_in_collision; its cached pairs go too.
void collide_list_remove(object* objp);
// Empties the collider list and the pair cache.
void collide_reset_colliders();
