#pragma once
// The world's objects: the fixed object table whose slots hold ships, weapons and the other
// entities, each pointing into its own type's table. So far the slot record with its type,
// instance, signature and placement, the names of the object types and an object's model instance.

#include "globalincs/flagset.h"
#include "globalincs/types.h"
#include "math/vecmat.h"
#include "physics/physics.h"

constexpr int MAX_OBJECTS = 5000;

// Object types (the type field of a slot).
constexpr int OBJ_NONE = 0;
constexpr int OBJ_SHIP = 1;
constexpr int OBJ_WEAPON = 2;
constexpr int OBJ_FIREBALL = 3;
constexpr int OBJ_START = 4;
constexpr int OBJ_WAYPOINT = 5;
constexpr int OBJ_DEBRIS = 6;
constexpr int OBJ_CMEASURE = 7;
constexpr int OBJ_GHOST = 8;
constexpr int OBJ_POINT = 9;
constexpr int OBJ_SHOCKWAVE = 10;
constexpr int OBJ_WING = 11;
constexpr int OBJ_OBSERVER = 12;
constexpr int OBJ_ASTEROID = 13;
constexpr int OBJ_JUMP_NODE = 14;
constexpr int OBJ_BEAM = 15;
constexpr int OBJ_RAW_BRM = 16;
constexpr int OBJ_PROP = 17;
constexpr int MAX_OBJECT_TYPES = 18;

namespace Object {
// The flags of an object, by bit.
enum class Object_Flags {
	Renders,                  // "renders": the object is drawn
	Collides,                 // "collides"
	Physics,                  // "physics"
	Should_be_dead,           // deleted within one frame
	Invulnerable,             // "invulnerable"
	Protected,                // "protect-ship"
	Player_ship,              // "player ship"
	No_shields,               // "no-shields"
	Player_capable,           // a ship a network player may fly
	Queued_for_render,        // found in view by the last pass of the render queue
	Not_in_collision,         // not registered with the collision pairs
	Beam_protected,           // "beam-protect-ship"
	Special_warpin,           // "special warpin"
	Pass_marker,              // placed by the docked-group placement
	Targetable_as_bomb,       // "targetable-as-bomb"
	Flak_protected,           // "flak-protect-ship"
	Laser_protected,          // "laser-protect-ship"
	Missile_protected,        // "missile-protect-ship"
	Immobile,                 // "immobile"
	Dont_change_position,     // "don't-change-position"
	Dont_change_orientation,  // "don't-change-orientation"
	Marked,                   // selected in the editor
	Temp_marked,              // a fresh editor copy, until marked
	Hidden,                   // skipped by the editor's picking
	Locked,                   // not picked nor moved in the editor
	Collides_with_parent,     // pairs with its parent or children are not rejected
	Attackable_if_no_collide, // "ai-attackable-if-no-collide"
	Collision_recheck,        // cached collision pairs due for re-timing
	NUM_VALUES
};
} // namespace Object

// The type names by type, as scripts and messages spell them ("Jump Node", "Raw Brm").
extern const char* const Object_type_names[MAX_OBJECT_TYPES];

struct object {
	int type = OBJ_NONE;
	// Index into the type's own table (for a ship, its slot in Ships); -1 for none.
	int instance = -1;
	// Changes whenever the slot is reused, so that a stored slot and signature find out that their
	// object is gone.
	int signature = 0;
	flagset<Object::Object_Flags> flags;
	// World position and orientation (rows right, up, forward).
	vec3d pos = vm_zero_vector;
	// The position at the end of the previous frame; effects interpolate between the two.
	vec3d last_pos = vm_zero_vector;
	matrix orient = vm_identity_matrix;
	// Bounding-sphere radius.
	float radius = 0.0f;
	physics_info phys_info;
	float hull_strength = 0.0f;
	// Shield strength of each of the four quadrants; their sum is the shield's total.
	float shield_quadrant[4] = {};
};

// The number of live objects, at most MAX_OBJECTS.
extern int Num_objects;

// Takes the lowest free slot for an object of the type with its instance, orientation, position,
// radius and flags (Object::Object_Flags bits); returns its number, or -1 when every slot is taken.
// The parent is not kept yet: the object table's full creation and deletion replace this later.
int obj_create(int type, int parent_obj, int instance, const matrix* orient, const vec3d* pos, float radius,
	const flagset<Object::Object_Flags>& flags);

// The player's ship object; null when there is none (always in the editor).
extern object* Player_obj;

// Spreads the shield's total evenly over its quadrants after taking the fraction `penalty`
// (0 to 1) of it away.
void shield_balance(object* objp, float penalty);

extern object Objects[MAX_OBJECTS];
// The highest slot of Objects in use; -1 while none is.
extern int Obj_highest_index;

// What a raw model object (OBJ_RAW_BRM) shows, by the object's instance.
struct raw_model_object {
	int model_num = -1;
	int model_instance_num = -1;
};
extern ZRK_map<int, raw_model_object> Raw_model_objects;

// The model instance of a ship or weapon object, -1 for every other object and for none.
int object_get_model_instance(const object* objp);
// The model of a ship (its class's), weapon (its class's) or raw model object; -1 for others.
int object_get_model(const object* objp);
