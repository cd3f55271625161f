#pragma once
// The collision response of a weapon and a piece of debris: a cheap swept-sphere test, the exact
// test of the piece, the two collision hooks, and on a hit the weapon's own hit handling, its
// impact effects and the damage and push to the piece.

#include "math/vecmat.h"
#include "object/objcollide.h"

struct object;

// The pair's `a` is the piece, `b` the weapon. Returns 1 only when the weapon can never reach the
// piece, so that the pair may be forgotten; every other outcome, hits included, 0.
int debris_weapon_collide(collision_pair* pair);

// What the response hands to code that is not built yet. Each is null until its owner fills it.
namespace debris_weapon_seam {
// The weapon's own hit handling: detonation, effects, its hooks; whether it was armed (the weapons
// issue; null: not armed).
extern bool (*weapon_hit_object)(object* weapon_obj, object* other_obj, const vec3d* hitpos, int quadrant);

// What an impact effect may depend on: the target's armour type, a flag, the kind of target, the
// weapon's damage, and the target's hull strength now and at its maximum.
struct impact_condition {
	int armor_type = 0;
	bool flag = false;
	int kind = 0;
	float damage = 0.0f;
	float hull = 0.0f;
	float max_hull = 0.0f;
};
// The weapon's impact particle effects at the hit (the weapons issue).
extern void (*weapon_hit_spawn_impact_effects)(object* weapon_obj, object* target_obj, bool armed, int quadrant,
	const vec3d* hitpos, const vec3d* hitnormal, const impact_condition& condition);
} // namespace debris_weapon_seam
