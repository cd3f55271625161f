#include "object/collidedebrisweapon.h"

#include "debris/debris.h"
#include "math/fvi.h"
#include "object/collideweaponweapon.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/ade.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_collision.h"
#include "weapon/weapon.h"

namespace {

// The kind of target an impact condition names for debris.
constexpr int IMPACT_KIND_DEBRIS = 2;

const weapon_info* class_of_weapon(const object* weapon_obj)
{
	if (weapon_obj->instance < 0 || weapon_obj->instance >= MAX_WEAPONS) {
		return nullptr;
	}
	const int cls = Weapons[weapon_obj->instance].weapon_info_index;
	if (cls < 0 || static_cast<size_t>(cls) >= Weapon_info.size()) {
		return nullptr;
	}
	return &Weapon_info[static_cast<size_t>(cls)];
}

// The variables of one side's hook: "Self" is the partner, "Object" the hook's own kind.
scripting::hook_param_list hook_params(int self, int object_num, int debris_num, int weapon_num, const vec3d& hitpos)
{
	return scripting::hook_param_list(
		scripting::hook_param("Self", 'o', scripting::ade_object_for_objnum(self)),
		scripting::hook_param("Object", 'o', scripting::ade_object_for_objnum(object_num)),
		scripting::hook_param("Debris", 'o', scripting::ade_object_for_objnum(debris_num)),
		scripting::hook_param("Weapon", 'o', scripting::ade_object_for_objnum(weapon_num)),
		scripting::hook_param("Hitpos", 'o', scripting::api::l_Vector().Set(hitpos)));
}

} // namespace

int debris_weapon_collide(collision_pair* pair)
{
	object* pdebris = pair->a;
	object* weapon_obj = pair->b;
	HCO_ASSERT(pdebris->type == OBJ_DEBRIS);
	HCO_ASSERT(weapon_obj->type == OBJ_WEAPON);
	if (pdebris->type != OBJ_DEBRIS || weapon_obj->type != OBJ_WEAPON) {
		return 0;
	}

	if (collide_groups_reject(pdebris, weapon_obj)) {
		return 0;
	}

	vec3d entry;
	if (fvi_segment_sphere(&entry, &weapon_obj->last_pos, &weapon_obj->pos, &pdebris->pos, pdebris->radius) == 0) {
		return weapon_collision_next_check(weapon_obj, pdebris, pair);
	}

	vec3d hitpos;
	vec3d hitnormal = vm_zero_vector;
	if (debris_collision_test(pdebris, weapon_obj, &hitpos, nullptr, &hitnormal) == 0) {
		return 0;
	}

	const int debris_num = OBJ_INDEX(pdebris);
	const int weapon_num = OBJ_INDEX(weapon_obj);
	const scripting::hooks::CollisionConditions conditions{{weapon_obj, pdebris}};
	const auto hooks = scripting::hooks::run_collision_pair(*OnDebrisCollision, conditions,
		hook_params(weapon_num, debris_num, debris_num, weapon_num, hitpos), *OnWeaponCollision, conditions,
		hook_params(debris_num, weapon_num, debris_num, weapon_num, hitpos), scripting::hooks::collision_runs::None);

	if (hooks.response_allowed()) {
		const weapon_info* wip = class_of_weapon(weapon_obj);
		const float damage = wip != nullptr ? wip->damage : 0.0f;
		vec3d impulse;
		vm_scaled_copy(&impulse, &weapon_obj->phys_info.vel, wip != nullptr ? wip->mass : 0.0f);

		bool armed = false;
		if (collide_weapon_seam::weapon_hit_object != nullptr) {
			armed = collide_weapon_seam::weapon_hit_object(weapon_obj, pdebris, &hitpos, -1);
		}
		if (collide_weapon_seam::weapon_hit_spawn_impact_effects != nullptr) {
			weapon_impact_conditions condition;
			condition.armor_type = 0;
			condition.shield_hit = true;
			condition.kind = IMPACT_KIND_DEBRIS;
			condition.damage = damage;
			condition.hull_strength = pdebris->hull_strength;
			condition.max_hull_strength = Debris[static_cast<size_t>(pdebris->instance)].initial_hull;
			collide_weapon_seam::weapon_hit_spawn_impact_effects(weapon_obj, pdebris, &hitpos, condition, armed,
				&hitnormal);
		}
		debris_apply_hit(pdebris, weapon_obj, &hitpos, damage, &impulse);
	}

	// The scripts run after the engine's response: the piece's hook unless only the weapon's
	// overrode, the weapon's unless the piece's did.
	if (OnDebrisCollision->isActive() && (!hooks.b_overrides || hooks.a_overrides)) {
		OnDebrisCollision->run(conditions, hook_params(weapon_num, debris_num, debris_num, weapon_num, hitpos));
	}
	if (OnWeaponCollision->isActive() && !hooks.a_overrides) {
		OnWeaponCollision->run(conditions, hook_params(debris_num, weapon_num, debris_num, weapon_num, hitpos));
	}
	return 0;
}
