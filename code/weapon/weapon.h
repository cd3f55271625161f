#pragma once
// Weapon classes read from the weapon tables and the live weapons in flight. So far the class list
// with its name look-up and the class facts that mission loadouts check, and the weapon slots with
// their object, class and model instance; the table reader and the weapon runtime fill in the rest.

#include "globalincs/flagset.h"
#include "globalincs/types.h"
#include "math/vecmat.h"
#include "model/animation/modelanimation.h"
#include "particle/ParticleHandles.h"
#include "utils/modular_curves.h"
#include "decals/decals.h"

#include <cstdint>
#include <memory>

namespace Weapon {
enum class Info_Flags {
	Player_allowed, // "player allowed": the class may be part of a player loadout
	Cycle,          // the pilot may cycle how many firing points one shot of its bank uses
	// Read by the collision estimates: homing kinds ("heat seeking", "aspect seeking", "engine
	// seeking"), "turns", and "local ssm".
	Homing_heat,
	Homing_aspect,
	Homing_javelin,
	Turns,
	Local_ssm,
	// Weapons shooting each other down: "bomb", and "no radius doubling" (a shootable weapon is
	// otherwise hit as if twice its size).
	Bomb,
	No_radius_doubling,
	Cmeasure, // "cmeasure": a countermeasure that draws off missiles
	// "pierce shields": hits go through an intact shield to the hull.
	Pierce_shields,
	NUM_VALUES
};
} // namespace Weapon

struct weapon;
struct mc_info;
struct object;

// How a shot of a class is drawn (weapon_info::render_type).
constexpr int WEAPON_RENDER_NONE = -1;
constexpr int WEAPON_RENDER_LASER = 1; // laser bitmaps
constexpr int WEAPON_RENDER_MODEL = 2; // a polygon model

// The curves a class's "$Lifetime Curve:" entries put on a live weapon's values.
struct weapon_lifetime_curve_kind {
	using host_type = weapon;
	static constexpr size_t num_inputs = 11;
	static constexpr size_t num_outputs = 27;
	static const char* const input_names[num_inputs];
	static const modular_curve_output_name output_names[];
	static const size_t num_output_names;
	static float grab(size_t input, const weapon& host);
};

// Outputs of the lifetime curves that drawing reads.
constexpr size_t WEAPON_CURVE_LASER_LENGTH_MULT = 0;
constexpr size_t WEAPON_CURVE_LASER_RADIUS_MULT = 1;

// Weapon types (weapon_info::subtype).
constexpr int WP_UNUSED = -1;
constexpr int WP_LASER = 0;
constexpr int WP_MISSILE = 1;
constexpr int WP_BEAM = 2;

struct weapon_info {
	char name[NAME_LENGTH] = "";
	int subtype = WP_UNUSED;
	// Units per second.
	float max_speed = 0.0f;
	flagset<Weapon::Info_Flags> wi_flags;
	// How many weapons one shot of this class can spawn over its lifetime (children, and their
	// children).
	int maximum_children_spawned = 0;
	int render_type = WEAPON_RENDER_NONE;
	// The model id of a model class once loaded, and of its external model; -1 none.
	int model_num = -1;
	int external_model_num = -1;
	// Metres, before the curves; multiplied by the frame time when laser_length_by_frametime.
	float laser_length = 10.0f;
	bool laser_length_by_frametime = false;
	float laser_head_radius = 1.0f;
	modular_curve_set<weapon_lifetime_curve_kind> lifetime_curves;
	// What previews read: the model file, the close-up camera and whether it is drawn unlit.
	char brm_file[FILESPEC_LENGTH] = "";
	vec3d closeup_pos = vm_zero_vector;
	float closeup_zoom = 1.0f;
	bool no_lighting = false;
	// The weapon classes a bank of this class fires in turn, when it has such a pattern; the pilot
	// may step through it.
	ZRK_vector<int> firing_pattern;
	// The animations of the class's model.
	animation::ModelAnimationSet animations;
	// What the collision pairs and estimates read: "$Weapon Hitpoints:" (0 = cannot be shot down),
	// "+Stage 5 Velocity:" of a local SSM (units per second) and "$Acceleration Time:" (seconds).
	int weapon_hitpoints = 0;
	float lssm_stage5_vel = 0.0f;
	float acceleration_time = 0.0f;
	// What weapon-weapon hits read: damage per hit and its damage type (-1 none), seconds of life
	// and "$Armor Type:" (-1 none).
	float damage = 0.0f;
	int damage_type_idx = -1;
	float lifetime = 1.0f;
	int armor_type_idx = -1;
	// The mass whose momentum a hit pushes the target with.
	float mass = 1.0f;
	// The class's own impact effect (invalid for none); a hit on an asteroid shows the table's
	// impact effect only without it.
	particle::ParticleEffectHandle impact_weapon_expl_effect = particle::ParticleEffectHandle::invalid();
	// What a hit on a ship or prop reads: "$Damage Time:" and "+Attenuation Damage:" (-1 none); the
	// "$Angle of Incidence Damage Multiplier:" values at head-on (+Max:) and grazing (+Min:)
	// incidence; gravity constant; the shockwave's inner radius; "$Shield Impact Effect Radius:"
	// and "$Shield Impact Explosion Radius:" (-1 none); the impact decal (no definition: none).
	float damage_time = -1.0f;
	float atten_damage = -1.0f;
	float angle_of_incidence_max_mult = 1.0f;
	float angle_of_incidence_min_mult = 1.0f;
	float gravity_const = 0.0f;
	float shockwave_inner_radius = 0.0f;
	float shield_impact_effect_radius = -1.0f;
	float shield_impact_explosion_radius = -1.0f;
	decals::creation_info impact_decal;
	// Indices into Target_priority_groups, most preferred first (the object types table sets them).
	int target_priorities[32] = {};
	int num_targeting_priorities = 0;
};

extern ZRK_vector<weapon_info> Weapon_info;

// Index of the class with that name (any case), or -1.
int weapon_info_lookup(const char* name);

constexpr int MAX_WEAPONS = 3000;

// One weapon in flight, in the slot its object's instance names.
struct weapon {
	// -1 while the slot is free.
	int objnum = -1;
	// Changes whenever the slot is reused.
	int weapon_signature = 0;
	// Index into Weapon_info.
	int weapon_info_index = -1;
	// The weapon's own model instance, -1 when it is not drawn as a model.
	int model_instance_num = -1;
	// IFF team index of the weapon's firer (team queries read it); -1 none.
	int team = -1;
	// The weapon's own draws of the random factors of its class's curves.
	modular_curve_seeds random_seeds = {0, 0};
	// What the collision estimates read: seconds of life left, the greatest speed (units per
	// second), the local-SSM stage, the creation time (16.16 fixed-point mission seconds) and the
	// record flags (WF_ values).
	float lifeleft = 0.0f;
	float weapon_max_vel = 0.0f;
	int lssm_stage = 0;
	int64_t creation_time = 0;
	int weapon_flags = 0;
	// What a hit on a ship reads: where the weapon was launched and the object it homes on (null
	// none).
	vec3d start_pos = vm_zero_vector;
	object* homing_object = nullptr;
	// The weapon's last collision query against a model, kept for its hit handling; null before the
	// first. Each query replaces the previous copy.
	std::shared_ptr<mc_info> collisionInfo;
};

// A homing weapon with this record flag follows mission gravity changes like any other weapon.
constexpr int WF_FOLLOWS_GRAVITY_CHANGE = 0x100;
// Shot down by another weapon.
constexpr int WF_DESTROYED_BY_WEAPON = 1 << 6;
// A homing weapon that flew past its target and is set to detonate.
constexpr int WF_DETONATE_PASSED_TARGET = 0x1000;

extern weapon Weapons[MAX_WEAPONS];

// Empties the class list and frees every weapon slot.
void weapon_reset_all();

// The countermeasure class new ship classes carry; -1 until the weapon tables name one (the
// weapons issue sets it).
extern int Default_countermeasure_class;
