// The collision response of a weapon and an asteroid: a cheap swept test against the asteroid's
// sphere, the exact model test, the collision hooks with their overrides, and on a hit the weapon's
// own hit handling and the damage and push to the asteroid.

#include "asteroid/asteroid.h"

#include "math/fvi.h"
#include "object/collideweaponweapon.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/hook_catalogue.h"
#include "weapon/weapon.h"

namespace {

const weapon_info* class_of_weapon(const object* weapon_objp)
{
	const int num = weapon_objp->instance;
	if (num < 0 || num >= MAX_WEAPONS) {
		return nullptr;
	}
	const int cls = Weapons[num].weapon_info_index;
	return cls >= 0 && cls < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(cls)] : nullptr;
}

scripting::hook_param_list hook_params(const object* self, const object* object_var, const object* asteroid_objp,
	const object* weapon_objp, const vec3d& hitpos)
{
	using scripting::object_h;
	namespace api = scripting::api;
	auto handle = [](const object* objp) { return object_h(OBJ_INDEX(objp), objp->signature); };
	return scripting::hook_param_list(scripting::hook_param("Self", 'o', api::l_Object().Set(handle(self))),
		scripting::hook_param("Object", 'o', api::l_Object().Set(handle(object_var))),
		scripting::hook_param("Asteroid", 'o', api::l_Object().Set(handle(asteroid_objp))),
		scripting::hook_param("Weapon", 'o', api::l_Weapon().Set(handle(weapon_objp))),
		scripting::hook_param("Hitpos", 'o', api::l_Vector().Set(hitpos)));
}

} // namespace

int asteroid_weapon_collide(collision_pair* pair)
{
	if (!Asteroids_enabled) {
		return 0;
	}
	object* asteroid_objp = pair->a;
	object* weapon_objp = pair->b;
	HCO_ASSERT(asteroid_objp->type == OBJ_ASTEROID);
	HCO_ASSERT(weapon_objp->type == OBJ_WEAPON);
	if (asteroid_objp->type != OBJ_ASTEROID || weapon_objp->type != OBJ_WEAPON) {
		return 0;
	}

	// The weapon's path this frame against the asteroid's bounding sphere first: most pairs end here.
	vec3d entry;
	if (fvi_segment_sphere(&entry, &weapon_objp->last_pos, &weapon_objp->pos, &asteroid_objp->pos,
			asteroid_objp->radius) == 0) {
		return weapon_collision_next_check(weapon_objp, asteroid_objp, pair);
	}

	vec3d hitpos;
	vec3d hitnormal = vm_zero_vector;
	if (asteroid_check_collision(asteroid_objp, weapon_objp, &hitpos, nullptr, &hitnormal) == 0) {
		return 0;
	}

	const scripting::hooks::CollisionConditions conditions{{weapon_objp, asteroid_objp}};
	const bool asteroid_override =
		OnAsteroidCollision->isActive() &&
		OnAsteroidCollision->isOverride(conditions,
			hook_params(weapon_objp, asteroid_objp, asteroid_objp, weapon_objp, hitpos));
	const bool weapon_override =
		OnWeaponCollision->isActive() &&
		OnWeaponCollision->isOverride(conditions,
			hook_params(asteroid_objp, weapon_objp, asteroid_objp, weapon_objp, hitpos));

	if (!asteroid_override && !weapon_override) {
		const weapon_info* wip = class_of_weapon(weapon_objp);
		const float damage = wip != nullptr ? wip->damage : 0.0f;
		vec3d force;
		vm_scaled_copy(&force, &weapon_objp->phys_info.vel, wip != nullptr ? wip->mass : 0.0f);
		bool armed = false;
		if (collide_weapon_seam::weapon_hit_object != nullptr) {
			armed = collide_weapon_seam::weapon_hit_object(weapon_objp, asteroid_objp, &hitpos, -1);
		}
		if (collide_weapon_seam::weapon_hit_spawn_impact_effects != nullptr) {
			const asteroid& rock = Asteroids[asteroid_objp->instance];
			weapon_impact_conditions conditions;
			conditions.armor_type = 0;
			conditions.shield_hit = true;
			conditions.kind = 2;
			conditions.damage = damage;
			conditions.hull_strength = asteroid_objp->hull_strength;
			conditions.max_hull_strength =
				rock.asteroid_type >= 0 && rock.asteroid_type < static_cast<int>(Asteroid_info.size())
					? Asteroid_info[static_cast<size_t>(rock.asteroid_type)].hitpoints
					: 0.0f;
			collide_weapon_seam::weapon_hit_spawn_impact_effects(weapon_objp, asteroid_objp, &hitpos, conditions,
				armed, &hitnormal);
		}
		asteroid_hit(asteroid_objp, weapon_objp, &hitpos, damage, &force);
	}

	// The asteroid's scripts run unless only the weapon's overrode; the weapon's unless the
	// asteroid's did.
	if (OnAsteroidCollision->isActive() && (!weapon_override || asteroid_override)) {
		OnAsteroidCollision->run(conditions, hook_params(weapon_objp, asteroid_objp, asteroid_objp, weapon_objp, hitpos));
	}
	if (OnWeaponCollision->isActive() && !asteroid_override) {
		OnWeaponCollision->run(conditions, hook_params(asteroid_objp, weapon_objp, asteroid_objp, weapon_objp, hitpos));
	}
	return 0;
}
