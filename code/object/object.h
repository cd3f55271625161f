#pragma once
// The world's objects: the fixed object table whose slots hold ships, weapons and the other
// entities, each pointing into its own type's table. Slots sit on one of three circular lists
// (free, used, created this frame); creation, deferred and immediate deletion with a per-type
// handler, signatures and handles.

#include "globalincs/flagset.h"
#include "globalincs/types.h"
#include "math/vecmat.h"
#include "physics/physics.h"

#include <cstdint>
#include <functional>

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

struct object;
// A node of an object's list of docked partners (newest first): the dock point of this object's
// model in use, and the object docked there. The docking code (objectdock.h) keeps both sides.
struct dock_link {
	dock_link* next = nullptr;
	int dockpoint = -1;
	object* docked_objp = nullptr;
};
using dock_instance = dock_link;

// Links into whichever of the free, used and created lists holds a slot. They belong to the table,
// not to the record's value: assigning a record (`Objects[i] = object()`) leaves them alone.
struct object_slot_links {
	object* next = nullptr;
	object* prev = nullptr;
	object_slot_links() = default;
	object_slot_links(const object_slot_links&) {}
	object_slot_links& operator=(const object_slot_links&) { return *this; }
};

struct object : object_slot_links {
	// Creation number of the object in the slot, never reused; 0 while the slot is free.
	int signature = 0;
	int type = OBJ_NONE;
	// Slot of the parent object, -1 for none, and the parent's signature when this one was made.
	int parent = -1;
	int parent_sig = 0;
	// Index into the type's own table (for a ship, its slot in Ships); -1 for none.
	int instance = -1;
	// Change Collides only through obj_set_flags, so that the collider list follows.
	flagset<Object::Object_Flags> flags;
	// World position and orientation (rows right, up, forward).
	vec3d pos = vm_zero_vector;
	matrix orient = vm_identity_matrix;
	// Bounding-sphere radius.
	float radius = 0.0f;
	// Placement at the end of the previous frame; effects interpolate between the two.
	vec3d last_pos = vm_zero_vector;
	matrix last_orient = vm_identity_matrix;
	physics_info phys_info;
	// Strength of each shield section (four after creation); their sum is the shield's total.
	ZRK_vector<float> shield_quadrant;
	float hull_strength = 0.0f;
	float sim_hull_strength = 0.0f;
	// Object-linked sounds attached to the object, -1 for a released entry.
	ZRK_vector<int> objsnd_num;
	uint16_t net_signature = 0;
	int num_pairs = 0;
	dock_link* dock_list = nullptr;
	dock_link* dead_dock_list = nullptr;
	// Bit mask of the collision groups 0 to 31 the object belongs to.
	int collision_groups = 0;
	// Script callbacks run before and after physics moves the object.
	ZRK_vector<std::function<void(object*)>> pre_move_hooks;
	ZRK_vector<std::function<void(object*)>> post_move_hooks;
};

// A lasting name for an object: valid while its slot still holds that signature.
struct object_handle {
	int objnum = -1;
	int sig = -1;
	object_handle() = default;
	explicit object_handle(int num);
	explicit object_handle(const object* objp);
};
bool object_handle_is_valid(const object_handle& handle);
object* object_handle_objp(const object_handle& handle);
object* object_handle_objp_or_null(const object_handle& handle);

// The number of slots not on the free list.
extern int Num_objects;
extern int Object_next_signature;
extern bool Obj_init_done;
extern int Obj_highest_index_ever;
extern int Obj_peak_count;
// The three slot lists; each head links its members into a circle and points to itself when empty.
extern object obj_free_list;
extern object obj_used_list;
extern object obj_create_list;
// Debug switches of the collision and lightning code ("collisions", "arc_light").
extern bool Collisions_enabled;
extern bool Arc_light;

#define OBJ_INDEX(objp) (static_cast<int>((objp) - Objects))

// Resets the whole table: every slot cleared and free, signatures from 1.
void obj_init();
// Clears one record's contents (its list links stay).
void object_clear(object* objp);
// Takes the first free slot for a new object (it joins the used list at the next
// obj_merge_created_list); returns its number, or -1 when the table is full. With `essential`, a
// nearly full table first gives up expendable debris, fireballs and weapons.
int obj_create(int type, int parent_obj, int instance, const matrix* orient, const vec3d* pos, float radius,
	const flagset<Object::Object_Flags>& flags, bool essential = false);
// The list part of obj_create alone: the slot is neither cleared nor filled.
int obj_allocate(bool essential);
void obj_merge_created_list();
void obj_delete(int objnum);
void obj_delete_all_that_should_be_dead();
void obj_set_flags(object* objp, const flagset<Object::Object_Flags>& new_flags);
void obj_reset_colliders();
// The used object with that signature (which must be above 0), else -1.
int obj_get_by_signature(int sig);

// What each module does when one of its objects is deleted. The handler returns false when the
// object keeps its slot (the deletion ends there). A type with no handler only frees the slot.
using obj_delete_handler = bool (*)(object* objp);
void obj_set_delete_handler(int type, obj_delete_handler handler);
// The handler in force for the type; null for none (tests put back what they replaced).
obj_delete_handler obj_get_delete_handler(int type);
// Whether a debris object may be freed to make room (the debris module answers); none: yes.
using obj_expendable_check = bool (*)(const object* objp);
void obj_set_debris_expendable_check(obj_expendable_check check);
// Releases one object-linked sound by its position in objsnd_num: object_sound_delete unless a
// test puts its own here (null puts object_sound_delete back).
using obj_sound_release = void (*)(object* objp, int index);
void obj_set_sound_release(obj_sound_release release);
// Deletes the weapons whose cached collision pairs show they expire before their next test;
// returns how many (the collision estimates fill it; none: 0).
using obj_weapon_expiry = int (*)();
void obj_set_weapon_expiry(obj_weapon_expiry expiry);

// The player's ship object; null when there is none (always in the editor).
extern object* Player_obj;

// Spreads the shield's total evenly over its sections after taking the fraction `penalty`
// (0 to 1) of it away.
void shield_balance(object* objp, float penalty);

// Whether the multiplayer team selection has a wing, team and slot for the ship (its Ships index);
// a server lets only such ships become Player_capable (the multiplayer code fills it; none: no).
using obj_team_slot_lookup = bool (*)(int shipnum);
void obj_set_team_slot_lookup(obj_team_slot_lookup lookup);

// Frees the nodes of a docking list and leaves it empty.
void obj_free_dock_list(dock_instance** list);

// Player deletion for a ship: true when the ship module's own deletion should run. The player's
// ship outside the editor becomes a ghost instead and keeps its slot.
bool obj_ship_becomes_ghost(object* objp);

extern object Objects[MAX_OBJECTS];
// The highest slot of Objects in use; -1 while none is.
extern int Obj_highest_index;

// What a raw model object (OBJ_RAW_BRM) shows, by the object's instance.
struct raw_model_object {
	int model_num = -1;
	int model_instance_num = -1;
};
extern ZRK_map<int, raw_model_object> Raw_model_objects;

// The model instance of a ship, weapon, debris, asteroid, jump node, raw model object or prop;
// -1 for every other object and for none.
int object_get_model_instance(const object* objp);
// The model of a ship (its class's), weapon (its class's), debris piece, asteroid (its type's for
// its subtype), raw model object or prop (its class's); -1 for others, jump nodes included.
int object_get_model(const object* objp);

// Per-type questions about an object (object_queries.cpp).
struct polymodel;
struct polymodel_instance;
struct ship;
// The instance and model behind the numbers above; null for none.
polymodel_instance* object_get_model_instance_ptr(const object* objp);
polymodel* object_get_model_ptr(const object* objp);
// The object's IFF team: asteroids are the traitor team's, jump nodes the player's; -1 (reported)
// for an object without a team.
int obj_team(const object* objp);
// Hull strength over the ship's maximum; 0 for other objects, and for negative hull unless allowed.
float get_hull_pct(const object* objp, bool allow_negative = false);
// The shields' total over the ship's maximum times its maximum recharge fraction; 0 for other
// objects and when that product is 0.
float get_shield_pct(const object* objp);
float get_shield_pct(const object* objp, const ship* shipp);
// Either glide flag, plain or forced.
bool object_get_gliding(const object* objp);
// Sets or clears the plain glide flag, or with `force` the forced one; turning a glide off resumes
// thrust from the current velocity.
void object_set_gliding(object* objp, bool enable, bool force = false);
bool object_is_docked(const object* objp);
bool object_is_dead_docked(const object* objp);
// The mean position of the ships not marked for deletion; the zero vector when there is none.
void obj_get_average_ship_pos(vec3d* pos);
// How full the object, ship and weapon tables are.
struct object_usage_stats {
	int32_t objects;
	int32_t max_objects;
	int32_t peak_objects;
	int32_t ships;
	int32_t max_ships;
	int32_t weapons;
	int32_t max_weapons;
};
void obj_get_usage_stats(object_usage_stats* stats);
// Keeps the object at its dock point on its parent; they must be docked directly.
void obj_follow_docked_parent(object* objp, object* parent_objp);
// Applies a player's trigger, countermeasure and afterburner requests to the player's ship (the
// multiplayer code does so for remote players).
void obj_process_player_fire(object* objp, control_info* ci);
// Seams for neighbours not built yet: the ship runtime issue fills the ship operations, the weapons
// issue the two questions about the current secondary bank's weapon class. Null: nothing, or false.
namespace obj_player_fire_seam {
// Sets or clears the ship's primary-trigger-held marks (in its flags and its weapon state).
extern void (*set_primary_trigger)(object* objp, bool held);
extern void (*fire_primary)(object* objp);
extern void (*stop_fire_primary)(object* objp);
extern void (*fire_secondary)(object* objp);
extern bool (*secondary_trigger_press)(object* objp);
extern bool (*secondary_trigger_release)(object* objp);
extern void (*launch_countermeasure)(object* objp);
extern bool (*afterburner_gate)(object* objp);
extern void (*afterburners_start)(object* objp);
extern void (*afterburners_stop)(object* objp, bool key_released);
// Whether the current secondary weapon class homes by heat, aspect or engine; whether it fires
// when the trigger is released.
extern bool (*secondary_homes_by_seeker)(object* objp);
extern bool (*secondary_fires_on_release)(object* objp);
} // namespace obj_player_fire_seam
// Both null, the same pointer, or the same slot.
bool object_same_slot(const object* a, const object* b);
