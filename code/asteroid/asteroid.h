#pragma once
// Asteroids: the asteroid and debris types of the asteroid table, the mission's asteroid field and
// its live asteroids (each owns one object slot), their hits and their collision tests. Nothing here
// moves asteroids over time: the records keep what a game loop would need, and the editor runs none.

#include "globalincs/types.h"
#include "math/vecmat.h"
#include "particle/ParticleHandles.h"

#include <cstdint>
#include <optional>

struct object;
struct collision_pair;
struct collision_info_struct;

constexpr int NUM_ASTEROID_SIZES = 3;
constexpr int ASTEROID_TYPE_SMALL = 0;
constexpr int ASTEROID_TYPE_MEDIUM = 1;
constexpr int ASTEROID_TYPE_LARGE = 2;
// The `type` of a debris entry (no asteroid size).
constexpr int ASTEROID_TYPE_DEBRIS = -1;
constexpr int MAX_ASTEROID_DETAIL_LEVELS = 5;

struct asteroid_split_info {
	// Position in Asteroid_info of the piece type; -1 until the names are resolved after reading.
	int asteroid_type = -1;
	char name[NAME_LENGTH] = "";
	int min = 0;
	int max = 0;
};

struct asteroid_subtype_info {
	char model_filename[NAME_LENGTH] = "";
	// The model id once loaded; -1 while not loaded.
	int model_number = -1;
	ZRK_string subtype_name;
};

struct asteroid_info {
	char name[NAME_LENGTH] = "";
	// ASTEROID_TYPE_SMALL, _MEDIUM, _LARGE or ASTEROID_TYPE_DEBRIS.
	int type = ASTEROID_TYPE_DEBRIS;
	int num_detail_levels = 0;
	int detail_distance[MAX_ASTEROID_DETAIL_LEVELS] = {};
	float max_speed = 0.0f;
	float rotational_velocity_multiplier = 1.0f;
	// The damage type in use (changed per level and by the field's operators) and the table's one.
	int damage_type_index = -1;
	int table_damage_type_index = -1;
	float expl_inner_rad = 0.0f;
	float expl_outer_rad = 0.0f;
	float expl_damage = 0.0f;
	float expl_blast = 0.0f;
	float hitpoints = 0.0f;
	ZRK_vector<asteroid_split_info> splits;
	// The fireball types an asteroid of the type explodes with; empty for the default one.
	ZRK_vector<int> explosion_bitmap_anims;
	// Death fireball size as a multiple of the radius; negative for the position's default.
	float explosion_radius_mult = -1.0f;
	particle::ParticleEffectHandle end_particles = particle::ParticleEffectHandle::invalid();
	std::optional<float> breakup_delay;
	ZRK_string display_name;
	float spawn_weight = 1.0f;
	float gravity_const = 0.0f;
	ZRK_vector<asteroid_subtype_info> subtypes;
};

// Sizes first (positions 0, 1, 2 as far as the tables define them), then debris types.
extern ZRK_vector<asteroid_info> Asteroid_info;
// The entries in file order while the tables are read; empty afterwards.
extern ZRK_vector<asteroid_info> Asteroid_parse_list;
// Played where a weapon hits an asteroid without destroying it.
extern particle::ParticleEffectHandle Asteroid_impact_effect;
extern char Asteroid_briefing_closeup_model[NAME_LENGTH];
extern vec3d Asteroid_briefing_closeup_pos;
extern float Asteroid_briefing_closeup_zoom;

// Reads "asteroid.tbl" and every "*-ast.tbm" into Asteroid_info.
void asteroid_init();
// Empties the table and its globals so that asteroid_init can run again.
void asteroid_tables_reset();
// Position of the type of that name (any letter case); -1 if none.
int asteroid_info_lookup(const char* name);
// Position of the first subtype of that exact name within the type; -1 if none.
int asteroid_subtype_lookup(const ZRK_string& name, int asteroid_idx);
// Every distinct subtype name of the sized types, in table order; built on the first call.
const ZRK_vector<ZRK_string>& asteroid_get_subtype_names();

constexpr int MAX_ASTEROIDS = 2000;
constexpr int MAX_ASTEROID_OBJS = MAX_ASTEROIDS;

// asteroid::flags
constexpr int ASTEROID_IN_USE = 1 << 0;

// One live asteroid; its index is its object's instance.
struct asteroid {
	int flags = 0;
	int objnum = -1;
	// The asteroid's model instance; -1 when its model needs none.
	int model_instance_num = -1;
	// Position in Asteroid_info, and in that type's subtypes.
	int asteroid_type = 0;
	int asteroid_subtype = 0;
	// Legacy game timestamps: the next check for leaving the field and for heading into a ship.
	int wrap_check_time = -1;
	int collide_check_time = -1;
	// When a fatally hit asteroid breaks up; -1 while it is intact.
	int final_death_time = -1;
	// The ship the asteroid is heading into (slot and signature), -1 for none.
	int collide_objnum = -1;
	int collide_objsig = -1;
	// World point of the fatal hit.
	vec3d death_hit_pos = vm_zero_vector;
	// The ship the asteroid was thrown at, -1 for none.
	int target_objnum = -1;
};

extern asteroid Asteroids[MAX_ASTEROIDS];

// asteroid_obj::flags
constexpr int ASTEROID_OBJ_USED = 1 << 0;

// A node of the list of asteroid objects; node i belongs to Asteroids[i].
struct asteroid_obj {
	asteroid_obj* next = nullptr;
	asteroid_obj* prev = nullptr;
	int flags = 0;
	int objnum = -1;
};

extern asteroid_obj Asteroid_objs[MAX_ASTEROID_OBJS];
// Head of the circular list of used nodes in creation order; it points to itself when empty.
extern asteroid_obj Asteroid_obj_list;

// asteroid_field::field_type
constexpr int FIELD_ACTIVE = 0;
constexpr int FIELD_PASSIVE = 1;
// asteroid_field::debris_genre
constexpr int GENRE_ASTEROID = 0;
constexpr int GENRE_DEBRIS = 1;

// The mission's one field: a box filled at start with drifting rocks or pieces of debris. Copied by
// value (the editor's dialog works on a copy).
struct asteroid_field {
	vec3d min_bound = vm_make_vec(-1000.0f, -1000.0f, -1000.0f);
	vec3d max_bound = vm_make_vec(1000.0f, 1000.0f, 1000.0f);
	// Half the outer box's diagonal, at least 3000.
	float bound_rad = 0.0f;
	// When set, the inner box is kept free of asteroids at creation.
	bool has_inner_bound = false;
	vec3d inner_min_bound = vm_make_vec(-500.0f, -500.0f, -500.0f);
	vec3d inner_max_bound = vm_make_vec(500.0f, 500.0f, 500.0f);
	// The common drift (a random direction times speed) and the average speed.
	vec3d vel = vm_zero_vector;
	float speed = 0.0f;
	// The mission's "$Density:".
	int num_initial_asteroids = 0;
	int field_type = FIELD_ACTIVE;
	int debris_genre = GENRE_ASTEROID;
	// Positions in Asteroid_info of a debris field's types; -1 entries are ignored.
	ZRK_vector<int> field_debris_type;
	// Subtype names of an asteroid field's rocks.
	ZRK_vector<ZRK_string> field_asteroid_type;
	// The mission's "+Use Enhanced Checks", kept and written with the field.
	bool use_enhanced_checks = false;
	// Ships the field's asteroids are aimed at.
	ZRK_vector<ZRK_string> target_names;
};

extern asteroid_field Asteroid_field;

// A ship asteroids of an active field may be thrown at.
struct asteroid_target {
	int objnum = -1;
	int signature = -1;
	// Legacy game timestamp from which asteroids may be thrown at it.
	int throw_time = 0;
	// Live asteroids aimed at it.
	int incident_count = 0;
};

extern ZRK_vector<asteroid_target> Asteroid_targets;
extern int Num_asteroids;
// The console switch "asteroids": off, fields create nothing and asteroids collide with nothing.
extern bool Asteroids_enabled;

// Network signatures of asteroids; in a multiplayer game also the seed of their repeatable draws.
constexpr uint16_t ASTEROID_SIG_MIN = 0x4000;
constexpr uint16_t ASTEROID_SIG_MAX = 0x6FFE;
extern uint16_t Next_asteroid_signature;

// A new or loaded mission: the field back to its defaults and, outside the editor, the live lists
// emptied.
void asteroid_level_init();
// Fills Asteroid_field with its initial asteroids (every rock of an asteroid field is Large).
void asteroid_create_all();
// One asteroid somewhere in the field; null when none could be made.
object* asteroid_create(asteroid_field* field, int asteroid_type, int asteroid_subtype);
// One piece of a broken asteroid next to its parent; rel is the piece's direction from the parent.
object* asteroid_sub_create(object* parent_objp, int asteroid_type, const vec3d* relvec);
// Loads a subtype's model and applies the type's detail distances.
void asteroid_load(int asteroid_info_index, int asteroid_subtype);
float asteroid_cap_speed(int asteroid_info_index, float speed);
// Whether the point lies in the field's inner box (widened or narrowed by margin).
bool asteroid_in_inner_bound(const asteroid_field* field, const vec3d* pos, float margin);
// Carries a point inside the inner box through it to as far beyond the opposite face, per axis.
void asteroid_move_out_of_inner_bound(const asteroid_field* field, vec3d* pos);
void asteroid_delete_all();
// The asteroid's own part of deleting its object.
void asteroid_delete(object* objp);
int asteroid_obj_list_add(int objnum);
void asteroid_obj_list_remove(object* objp);
// Live asteroids aimed at the ship in that slot.
int count_incident_asteroids(int target_objnum);
// Registers a ship the field's asteroids may be aimed at.
void asteroid_add_target(object* objp);
// The run-time reconfiguration of the field. kind: 1 active, 2 passive with enhanced checks, 3
// active with enhanced checks, anything else passive.
void asteroid_field_configure_asteroids(int number, int kind, int speed, const vec3d* min_bound,
	const vec3d* max_bound, bool use_inner, const vec3d* inner_min, const vec3d* inner_max,
	const ZRK_vector<ZRK_string>& names);
void asteroid_field_configure_debris(int number, int speed, const ZRK_vector<int>& debris_types,
	const vec3d* min_bound, const vec3d* max_bound, bool enhanced);

// Damages the asteroid (other, hitpos and force may be null); the hit that takes its hull below 0
// starts its death: the end effect or fireball, the sound, the area damage and the break-up time.
void asteroid_hit(object* asteroid_objp, object* other_objp, const vec3d* hitpos, float damage,
	const vec3d* force);
// The death fireball; its remaining life in seconds, 0 when none was made.
float asteroid_create_explosion(object* asteroid_objp);
float asteroid_fireball_scale(int asteroid_index);
void asteroid_explode_sound(object* asteroid_objp, int asteroid_type);
void asteroid_do_area_effect(object* asteroid_objp);
// The exact test against a weapon (collide_info null: the number of model hits) or a ship (the
// record names heavy and light: 1 for a hit, 0 for none). hitnormal may be null.
int asteroid_check_collision(object* asteroid_objp, object* other_objp, vec3d* hitpos,
	collision_info_struct* collide_info = nullptr, vec3d* hitnormal = nullptr);
// Seconds until the asteroid strikes the ship it is heading into; -1 when it heads into none,
// would miss it, or does not move.
float asteroid_time_to_impact(const object* asteroid_objp);
// The ray test behind asteroid_time_to_impact: hits along the asteroid's next 24 seconds.
struct mc_info;
int asteroid_will_collide(const object* ship_objp, const object* asteroid_objp, mc_info* mc);
// Whether the point lies within the current view's field-of-view angle.
bool asteroid_is_within_view(const vec3d* pos);

// The weapon-asteroid collision response (a = the asteroid, b = the weapon); 1 only when the
// weapon can never reach the asteroid.
int asteroid_weapon_collide(collision_pair* pair);

// Operations of subsystems not built yet. Each is null until its issue fills it; null means the
// operation does nothing (or reports "out of range"). The blast damage to ships, the explosion
// sound and the skill level go through collide_seam, the weapon's hit handling and impact effects
// through collide_weapon_seam.
namespace asteroid_seam {
// The multiplayer issue: the asteroid-create and asteroid-hit notices to the other players.
extern void (*send_create)(object* parent_objp, object* new_objp, int asteroid_type, const vec3d* relvec);
extern void (*send_hit)(object* asteroid_objp, object* other_objp, const vec3d* hitpos, float damage,
	const vec3d* force);
// The weapons issue: the area-damage rule (-1 out of range, else 0 with damage and blast set) and
// the blast impulse.
extern int (*weapon_area_damage_at)(object* objp, const vec3d* center, float inner_rad, float outer_rad,
	float max_blast, float max_damage, float* damage, float* blast, float limit);
extern void (*weapon_area_apply_blast)(object* objp, const vec3d* center, float blast, bool make_shockwave);
// The statistics issue: credits a weapon's owner with a hit.
extern void (*stats_count_hit)(object* hit_objp, object* other_objp, bool from_blast);
} // namespace asteroid_seam
