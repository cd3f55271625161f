#pragma once
// Weapons shooting each other down: the response to a pair of weapons of which at least one can
// be shot (bombs and other weapons with hit points).

#include "math/vecmat.h"

struct collision_pair;
struct object;

// What a weapon destroyed by another reports to its impact effects.
struct weapon_impact_conditions {
	int armor_type = -1;
	bool shield_hit = false;
	int kind = 2;
	float damage = 0.0f;
	float hull_strength = 0.0f;
	float max_hull_strength = 0.0f;
};

// Operations of subsystems not built yet that this response calls.
namespace collide_weapon_seam {
// The weapon's own hit handling, which answers whether the weapon was armed, and its impact
// particle effects (the weapons issue fills them).
extern bool (*weapon_hit_object)(object* weapon_obj, object* other_obj, const vec3d* hitpos, int quadrant);
extern void (*weapon_hit_spawn_impact_effects)(object* weapon_obj, object* other_obj, const vec3d* hitpos,
	const weapon_impact_conditions& conditions, bool armed, const vec3d* hit_normal);
// The product of the class's "Damage Mult" and "Hull Damage Mult" curve outputs for a hit on the
// other object at the given facing (the weapons issue; none: 1).
extern float (*weapon_damage_mult)(const object* weapon_obj, const object* other_obj, float dot);
// The damage after the armour's calculation (the armour table of the ship classes issue; none: the
// damage unchanged).
extern float (*armor_type_get_damage)(int armor_type, float damage, int damage_type, float mult);
// The scoring of hits on bombs and of their kills (the pilots and statistics issue).
extern void (*scoring_record_bomb_hit)(object* bomb_obj, object* other_obj);
extern void (*scoring_record_bomb_kill)(object* bomb_obj, object* other_obj);
} // namespace collide_weapon_seam

// The response to a weapon-weapon pair: 1 when the pair can be forgotten, 0 to test it again (a
// bomb still too young to be shot, or no contact yet).
int weapon_weapon_collide(collision_pair* pair);
