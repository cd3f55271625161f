#pragma once
// AI profiles: sets of difficulty and behaviour values that a mission selects. So far only what
// model rendering reads: the multipliers of the distances at which model detail levels switch.

#include "globalincs/systemvars.h"
#include "globalincs/types.h"

// Skill levels, very easy (0) to insane (4).
constexpr int NUM_SKILL_LEVELS = 5;

struct ai_profile_t {
	char profile_name[NAME_LENGTH] = "";
	// Indexed by the model detail setting (0 to MAX_DETAIL_VALUE).
	float detail_distance_mult[MAX_DETAIL_VALUE + 1] = {0.125f, 0.25f, 1.0f, 4.0f, 8.0f};
	// "$glide decay requires thrust:" and "$don't limit change in speed due to physics whack:".
	bool glide_decay_requires_thrust = false;
	bool no_speed_limit_on_whack = false;
	// Collisions: "$rotation factor multiplier for player collisions:", "$no shield damage from ship
	// collisions:", "$aspect bomb invulnerability fix:" and, per skill level, "$Delay Before Allowing
	// Bombs to Be Shot Down:" (seconds).
	float collision_rotation_factor_player = 1.0f;
	bool no_shield_damage_from_ship_collisions = false;
	bool aspect_bomb_invulnerability_fix = false;
	float delay_bomb_arm_timer[NUM_SKILL_LEVELS] = {};
	// "$debris affected by physics whacks:": hits push debris about.
	bool debris_affected_by_physics_whacks = false;
	// "$debris damage respects 'big damage' flag:": debris crashes scale with a big-damage ship's hull.
	bool debris_damage_follows_big_damage = false;
	// "$asteroids affected by physics whacks:": a weapon's push moves an asteroid it hits.
	bool asteroids_affected_by_physics_whacks = false;
	// Weapon hits on ships: "$fixed ship-weapon collisions:", "$fix AI shield management bug:", and
	// per skill level "$Max Weapon Friendly Fire Damage:" and "$Max Weapon Self Damage:" (negative:
	// no cap).
	bool fixed_ship_weapon_collisions = false;
	bool fix_ai_shield_management_bug = false;
	float max_weapon_friendly_fire_damage[NUM_SKILL_LEVELS] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
	float max_weapon_self_damage[NUM_SKILL_LEVELS] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
};

extern ZRK_vector<ai_profile_t> Ai_profiles;
// Index of the mission's profile in Ai_profiles; -1 uses the built-in defaults.
extern int Ai_profile_current;

// The profile in force: the mission's, else one with the built-in values.
const ai_profile_t& ai_profile_current();
