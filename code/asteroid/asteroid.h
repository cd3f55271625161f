#pragma once
// Asteroids: the asteroid and debris types of the asteroid table and the live asteroids of a
// mission's field. The table gives every type; the field code (not built yet) creates asteroids of
// them.

#include "globalincs/types.h"
#include "math/vecmat.h"
#include "particle/ParticleHandles.h"

#include <optional>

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

// One live asteroid; its index is its object's instance.
struct asteroid {
	// Position in Asteroid_info, and in that type's subtypes.
	int asteroid_type = 0;
	int asteroid_subtype = 0;
	// The asteroid's model instance; -1 for none.
	int model_instance_num = -1;
};

extern asteroid Asteroids[MAX_ASTEROIDS];
