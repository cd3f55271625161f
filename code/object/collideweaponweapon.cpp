#include "object/collideweaponweapon.h"

#include "ai/ai_profiles.h"
#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "network/multi.h"
#include "object/collideshipship.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/hook_catalogue.h"
#include "weapon/weapon.h"

#include <algorithm>

namespace collide_weapon_seam {
bool (*weapon_hit_object)(object*, object*, const vec3d*, int) = nullptr;
void (*weapon_hit_spawn_impact_effects)(object*, object*, const vec3d*, const weapon_impact_conditions&, bool,
	const vec3d*) = nullptr;
float (*weapon_damage_mult)(const object*, const object*, float) = nullptr;
float (*armor_type_get_damage)(int, float, int, float) = nullptr;
void (*scoring_record_bomb_hit)(object*, object*) = nullptr;
void (*scoring_record_bomb_kill)(object*, object*) = nullptr;
} // namespace collide_weapon_seam

namespace {

// Two weapons flying within about 45 degrees of the same direction.
constexpr float SAME_DIRECTION_DOT = 0.7f;
// Share of a homing weapon's lifetime during which it cannot be shot down (while it acquires its
// target).
constexpr float HOMING_GRACE_SHARE = 0.2f;

struct weapon_side {
	object* objp;
	weapon* wp;
	const weapon_info* wip;
	float radius;
	float age;
};

weapon_side side_of(object* objp)
{
	weapon_side side;
	side.objp = objp;
	side.wp = &Weapons[objp->instance];
	side.wip = &Weapon_info[side.wp->weapon_info_index];
	side.radius = objp->radius;
	side.age = static_cast<float>(Mission_clock - side.wp->creation_time) / 65536.0f;
	return side;
}

bool shootable(const weapon_side& side)
{
	return side.wip->weapon_hitpoints > 0;
}

bool is_bomb(const weapon_side& side)
{
	return side.wip->wi_flags[Weapon::Info_Flags::Bomb];
}

// What `from` deals to `to`: its class damage through its curves and the target's armour.
float damage_dealt(const weapon_side& from, const weapon_side& to, float dot)
{
	float damage = from.wip->damage;
	if (collide_weapon_seam::weapon_damage_mult != nullptr) {
		damage *= collide_weapon_seam::weapon_damage_mult(from.objp, to.objp, -dot);
	}
	if (to.wip->armor_type_idx >= 0 && collide_weapon_seam::armor_type_get_damage != nullptr) {
		damage = collide_weapon_seam::armor_type_get_damage(to.wip->armor_type_idx, damage, from.wip->damage_type_idx,
			1.0f);
	}
	return damage;
}

// The weapon is destroyed by the other: flagged, then its own hit handling and impact effects.
void weapon_dies(const weapon_side& dying, const weapon_side& other, float damage)
{
	dying.wp->weapon_flags |= WF_DESTROYED_BY_WEAPON;
	bool armed = false;
	if (collide_weapon_seam::weapon_hit_object != nullptr) {
		armed = collide_weapon_seam::weapon_hit_object(dying.objp, other.objp, &dying.objp->pos, -1);
	}
	if (collide_weapon_seam::weapon_hit_spawn_impact_effects != nullptr) {
		weapon_impact_conditions conditions;
		conditions.armor_type = other.wip->armor_type_idx;
		conditions.shield_hit = false;
		conditions.kind = 2;
		conditions.damage = damage;
		conditions.hull_strength = other.objp->hull_strength;
		conditions.max_hull_strength = static_cast<float>(other.wip->weapon_hitpoints);
		collide_weapon_seam::weapon_hit_spawn_impact_effects(dying.objp, other.objp, &dying.objp->pos, conditions, armed,
			nullptr);
	}
}

void exchange_fire(const weapon_side& a, const weapon_side& b, float dot)
{
	const float dmg_a = damage_dealt(a, b, dot);
	const float dmg_b = damage_dealt(b, a, dot);
	const bool a_shootable = shootable(a);
	const bool b_shootable = shootable(b);
	if (b_shootable && !a_shootable) {
		b.objp->hull_strength -= dmg_a;
		weapon_dies(a, b, dmg_a);
		if (b.objp->hull_strength < 0.0f) {
			weapon_dies(b, a, dmg_b);
		}
	} else if (a_shootable && !b_shootable) {
		a.objp->hull_strength -= dmg_b;
		weapon_dies(b, a, dmg_b);
		if (a.objp->hull_strength < 0.0f) {
			weapon_dies(a, b, dmg_a);
		}
	} else if (a_shootable && b_shootable && !(is_bomb(a) && is_bomb(b))) {
		a.objp->hull_strength -= dmg_b;
		b.objp->hull_strength -= dmg_a;
		// Two survivors: the weaker class gives way (the first on a tie).
		if (a.objp->hull_strength > 0.0f && b.objp->hull_strength > 0.0f) {
			if (a.wip->weapon_hitpoints <= b.wip->weapon_hitpoints) {
				a.objp->hull_strength = -1.0f;
			} else {
				b.objp->hull_strength = -1.0f;
			}
		}
		if (a.objp->hull_strength < 0.0f) {
			weapon_dies(a, b, dmg_a);
		}
		if (b.objp->hull_strength < 0.0f) {
			weapon_dies(b, a, dmg_b);
		}
	} else if (a_shootable && b_shootable) {
		weapon_dies(a, b, 0.0f);
		weapon_dies(b, a, 0.0f);
	}
}

void score_bombs(const weapon_side& a, const weapon_side& b)
{
	for (const auto& [bomb, other] : {std::pair{a, b}, std::pair{b, a}}) {
		if (!is_bomb(bomb)) {
			continue;
		}
		if (collide_weapon_seam::scoring_record_bomb_hit != nullptr) {
			collide_weapon_seam::scoring_record_bomb_hit(bomb.objp, other.objp);
		}
		if ((bomb.wp->weapon_flags & WF_DESTROYED_BY_WEAPON) != 0 &&
			collide_weapon_seam::scoring_record_bomb_kill != nullptr) {
			collide_weapon_seam::scoring_record_bomb_kill(bomb.objp, other.objp);
		}
	}
}

scripting::hook_param_list hook_params(const object* self, const object* other)
{
	using scripting::object_h;
	namespace api = scripting::api;
	const object_h self_h(OBJ_INDEX(self), self->signature);
	const object_h other_h(OBJ_INDEX(other), other->signature);
	return scripting::hook_param_list(scripting::hook_param("Self", 'o', api::l_Object().Set(self_h)),
		scripting::hook_param("Object", 'o', api::l_Object().Set(other_h)),
		scripting::hook_param("Weapon", 'o', api::l_Weapon().Set(self_h)),
		scripting::hook_param("WeaponB", 'o', api::l_Weapon().Set(other_h)),
		scripting::hook_param("Hitpos", 'o', api::l_Vector().Set(other->pos)));
}

} // namespace

int weapon_weapon_collide(collision_pair* pair)
{
	object* A = pair->a;
	object* B = pair->b;
	HCO_ASSERT(A->type == OBJ_WEAPON);
	HCO_ASSERT(B->type == OBJ_WEAPON);

	// Missiles of one shooter never hit each other.
	if (A->parent_sig == B->parent_sig) {
		return 1;
	}
	weapon_side a = side_of(A);
	weapon_side b = side_of(B);
	const float dot = vm_dot(&A->orient.fvec, &B->orient.fvec);
	if (a.wp->team == b.wp->team && dot > SAME_DIRECTION_DOT) {
		return 1;
	}

	const ai_profile_t& profile = ai_profile_current();
	const int skill = std::clamp(collide_seam::game_skill_level, 0, NUM_SKILL_LEVELS - 1);
	for (weapon_side* side : {&a, &b}) {
		if (!shootable(*side)) {
			continue;
		}
		if (!side->wip->wi_flags[Weapon::Info_Flags::No_radius_doubling]) {
			side->radius *= 2.0f;
		}
		float grace = 0.0f;
		if (side->wip->wi_flags[Weapon::Info_Flags::Homing_aspect] ||
			side->wip->wi_flags[Weapon::Info_Flags::Homing_javelin]) {
			grace = HOMING_GRACE_SHARE * side->wip->lifetime;
		}
		if (profile.aspect_bomb_invulnerability_fix) {
			grace = 0.0f;
		}
		// Too young to be shot down yet: test again later.
		if (side->age - grace < profile.delay_bomb_arm_timer[skill]) {
			return 0;
		}
	}

	if (!collide_subdivide_segments(&A->last_pos, &A->pos, a.radius, &B->last_pos, &B->pos, b.radius)) {
		return 0;
	}

	const auto& hook = *OnWeaponCollision;
	const scripting::hooks::CollisionConditions conditions{{A, B}};
	const bool hook_active = hook.isActive();
	bool override_a = false;
	bool override_b = false;
	if (hook_active) {
		override_a = hook.isOverride(conditions, hook_params(A, B));
		override_b = hook.isOverride(conditions, hook_params(B, A));
	}

	const bool client = (Game_mode & GM_MULTIPLAYER) && !multiplayer_master();
	if (!override_a && !override_b && !client) {
		exchange_fire(a, b, dot);
		score_bombs(a, b);
	}

	if (hook_active) {
		if (override_b && !override_a) {
			hook.run(conditions, hook_params(B, A));
		} else {
			hook.run(conditions, hook_params(A, B));
		}
	}
	return 1;
}
