#pragma once
// Debris: the pieces left when a ship breaks up, each an object whose instance indexes Debris.
// Hull pieces are submodels of the ship's own model that collide, take damage and explode; small
// pieces (shards) are submodels of a generic model, never collide and are not made out of sight.

#include "globalincs/types.h"
#include "math/vecmat.h"
#include "model/model.h"
#include "particle/ParticleHandles.h"

#include <cstdint>

struct object;
struct physics_info;
struct ship;
struct ship_subsys;
struct collision_info_struct;

// Bits of debris::flags.
constexpr int DEBRIS_USED = 1 << 0;
// Counted in Num_hull_pieces; may be chosen as the oldest and killed to make room.
constexpr int DEBRIS_ON_HULL_LIST = 1 << 1;
// Never dies of age.
constexpr int DEBRIS_DO_NOT_EXPIRE = 1 << 2;

// Listed hull pieces kept at once; making one more explodes the oldest first.
constexpr int MAX_HULL_PIECES = 64;

struct debris {
	int flags = 0;
	// The ship it came from, -1 none.
	int parent_objnum = -1;
	// Armour damage type this piece deals when it hits something, -1 none.
	int damage_type = -1;
	// Index into Ship_info of the parent's class, -1 none.
	int ship_class = -1;
	// The IFF team of the piece (team queries read it); -1 none.
	int team = -1;
	// The class's ambient sound for the piece, -1 none.
	int ambient_sound = -1;
	int objnum = -1;
	// Seconds; -1 when the piece does not expire by time.
	float life_left = 0.0f;
	// The model the piece shows a submodel of; -1 none.
	int model_num = -1;
	// The piece's model instance; only hull pieces have one, -1 none.
	int model_instance_num = -1;
	int submodel_num = -1;
	// Legacy timestamps of the per-frame effects (sparks, sounds).
	int next_effect_time = 0;
	bool hull_piece = false;
	// The object's hull strength right after creation.
	float initial_hull = 0.0f;
	int species = -1;
	int spark_timeout = 0;
	int sound_start_time = 0;
	// Mission time at creation, 16.16 fixed-point seconds.
	int64_t creation_time = 0;
	// Lightning arcs on the piece.
	ZRK_vector<model_arc> arcs;
	// Milliseconds between arcs; 0 for a piece without them.
	int arc_interval = 0;
	int parent_alt_type = -1;
	// Multiplies the damage the piece deals.
	float damage_multiplier = 1.0f;
};

// Grows as pieces are made and never shrinks; a piece's index is its object's instance.
extern ZRK_vector<debris> Debris;
// Records with DEBRIS_ON_HULL_LIST.
extern int Num_hull_pieces;
// The generic shard model and the one of vaporised ships, with the number of the generic model's
// submodels to pick from. Nothing loads them yet: -1, -1 and 0.
extern int Debris_model;
extern int Debris_vaporize_model;
extern int Debris_num_submodels;
// The network signature hull pieces take in a multiplayer game; the break-up and multiplayer code
// advance it.
extern int Next_debris_signature;
// Emitted where a piece is hit; none until something defines it.
extern particle::ParticleEffectHandle Debris_spark_effect;

// Operations of subsystems not built yet that debris hands work to. Each is null until its owner
// fills it, and null does nothing.
namespace debris_seam {
// Applies the class's and species' speed and spin limits to a new hull piece (the ship runtime
// issue).
extern void (*ship_debris_motion_limits)(object* debris_obj, object* ship_obj);
// Tells the clients about a hit (code 1) or the death (code 3) of a piece (the multiplayer issue).
extern void (*send_debris_update_packet)(object* debris_obj, int code);
// Plays a game sound at a world position (the sound issue; null: the silent sound layer).
extern void (*play_sound_3d)(int game_sound, const vec3d* pos, float radius);
} // namespace debris_seam

// Forgets every record and the hull list (a new mission, and tests); objects go with their table.
void debris_reset();

// Makes a piece and its object without motion or hook; null when refused or out of slots. Negative
// numbers and null pointers leave an argument to its default.
object* debris_create_object(int parent_objnum, int parent_ship_class, int alt_type_index, int team, float hitpoints,
	int spark_timeout_ms, int model_num, int submodel_num, const vec3d* pos, const matrix* orient, bool hull_flag,
	bool vaporize, int damage_type);
// The starting motion of a new piece: thrown away from the explosion centre, with the source's
// velocity and spin, tumbling.
void debris_set_initial_velocity(debris* db, const object* source_ship, const vec3d* explosion_center,
	float explosion_force, const ship_subsys* source_subsystem);
// Runs "On Debris Created" for the new piece.
void debris_run_created_hook(object* debris_obj, object* source_obj);
// A piece of a ship's break-up: created, thrown, announced and set burning; null when none is made.
object* debris_create_from_ship(object* source_obj, int model_num, int submodel_num, const vec3d* pos,
	const vec3d* explosion_center, bool hull_flag, float explosion_force, const ship_subsys* source_subsystem);
// A shower of small pieces from a ship, scaled by the small-debris detail setting.
void create_generic_debris(object* ship_objp, const vec3d* pos, float min_num_debris, float max_num_debris,
	float explosion_force, bool use_ship_debris);
// Damage (and, with a force, a push) to a piece; it explodes when its hull drops below 0.
void debris_apply_hit(object* debris_obj, object* other_obj, const vec3d* hitpos, float damage, const vec3d* force);
// The piece dies now: effects, sound, "On Debris Death", and Should_be_dead on its object.
void debris_explode(object* debris_obj, debris* db, const vec3d* hitpos);
// What deleting an OBJ_DEBRIS object does to its record.
void debris_release(object* debris_obj);
int debris_team(const object* debris_obj);

// The listed hull piece with the smallest creation time (ties: the lower index) whose object is not
// about to die; -1 when there is none.
int debris_find_oldest_hull();
void debris_hull_list_add(debris* db);
void debris_hull_list_remove(debris* db);
// Mass and inverse inertia of a box of that size and density.
void debris_set_mass_properties(physics_info* pi, const vec3d* mins, const vec3d* maxs, float density);

// Whether the object table may free the piece to make room: not when it must never expire.
bool debris_may_expire(const object* objp);

// Whether the piece shows the generic shard model, or the vaporised one.
bool debris_is_generic(const debris* db);
bool debris_is_vaporized(const debris* db);

// The exact test of a piece against a weapon (no record: a ray against the piece's submodel) or a
// ship (with the record: a swept sphere in the frame of its heavy object). Nonzero on a hit, with
// the world hit point and, for weapons when asked, the world hit normal.
int debris_collision_test(object* pdebris, object* other_obj, vec3d* hitpos, collision_info_struct* debris_hit_info,
	vec3d* hitnormal = nullptr);
