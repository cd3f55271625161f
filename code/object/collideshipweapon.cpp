#include "object/collideshipweapon.h"
#include "object/collideweaponweapon.h"

#include "ai/ai_profiles.h"
#include "decals/decals.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/collidedebrisweapon.h"
#include "object/collideshipship.h"
#include "object/collideworker.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "prop/prop.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/hook_catalogue.h"
#include "scripting/hook_collision.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace ship_weapon_seam {
void (*ship_apply_whack)(const vec3d* impulse, const vec3d* hitpos, object* ship_obj) = nullptr;
void (*ship_shield_flash)(int objnum, int shield_tri, const vec3d* local_point, float size) = nullptr;
void (*shield_impact_explosion)(const vec3d* local_point, const vec3d* normal, object* ship_obj, object* weapon_obj,
	float radius, int effect) = nullptr;
float (*weapon_hit_curve)(int output, float dot, const object* ship_obj, const object* weapon_obj) = nullptr;
float (*weapon_get_damage_scale)(int weapon_class, const object* weapon_obj, const object* ship_obj) = nullptr;
object_handle* (*ai_danger_weapon)(object* ship_obj) = nullptr;
float (*ai_weapon_danger)(const object* ship_obj, const object* weapon_obj) = nullptr;
void (*hud_wingman_status_hit)(int wing_index, int wing_pos, int timestamp) = nullptr;
bool (*ship_is_remote_player)(const object* ship_obj) = nullptr;
void (*send_player_hit)(const object* ship_obj, int weapon_class, float damage, const vec3d* impulse,
	const vec3d* hitpos, int quadrant) = nullptr;
} // namespace ship_weapon_seam

namespace {

using Object::Object_Flags;
using Ship::Ship_Flags;

// A re-test is scheduled this many milliseconds before a predicted hit, or before a big object
// could have drifted the error limit sideways; nearer than that, at the next pass.
constexpr int RECHECK_LEAD_MS = 200;
// How long the wingman status display shows a hit.
constexpr int WINGMAN_HIT_MS = 1400;
// A homing weapon younger than this (mission seconds) never detonates for having passed its target.
constexpr float PASSED_TARGET_MIN_AGE = 0.5f;
// The big-object path: squared centre distance below this many squared radii.
constexpr float BIG_OBJECT_RADIUS_SQUARED_FACTOR = 1.2f;

ship_info* ship_class_of(const ship& s)
{
	if (s.ship_info_index < 0 || static_cast<size_t>(s.ship_info_index) >= Ship_info.size()) {
		return nullptr;
	}
	return &Ship_info[static_cast<size_t>(s.ship_info_index)];
}

weapon_info* weapon_class_of(const weapon& w)
{
	if (w.weapon_info_index < 0 || static_cast<size_t>(w.weapon_info_index) >= Weapon_info.size()) {
		return nullptr;
	}
	return &Weapon_info[static_cast<size_t>(w.weapon_info_index)];
}

bool vec_is_null(const vec3d& v)
{
	return std::fabs(v.x) < VM_NULL_LIMIT && std::fabs(v.y) < VM_NULL_LIMIT && std::fabs(v.z) < VM_NULL_LIMIT;
}

bool ship_is_arriving(const ship& s)
{
	return s.flags[Ship_Flags::Arriving_stage_1] || s.flags[Ship_Flags::Arriving_stage_1_dock_follower] ||
	       s.flags[Ship_Flags::Arriving_stage_2] || s.flags[Ship_Flags::Arriving_stage_2_dock_follower];
}

bool weapon_class_homes(const weapon_info& wip)
{
	return wip.wi_flags[Weapon::Info_Flags::Homing_heat] || wip.wi_flags[Weapon::Info_Flags::Homing_aspect] ||
	       wip.wi_flags[Weapon::Info_Flags::Homing_javelin];
}

// The greatest forward speed: a ship's class's, otherwise the object's own limit.
float max_forward_speed(const object* objp)
{
	if (objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS) {
		if (const ship_info* sip = ship_class_of(Ships[objp->instance])) {
			return sip->max_vel_forward;
		}
	}
	return objp->phys_info.max_vel.z;
}

// The stored copy outlives the test's locals that its inputs pointed to.
mc_info detached(const mc_info& mc)
{
	mc_info copy = mc;
	copy.orient = nullptr;
	copy.pos = nullptr;
	copy.p0 = nullptr;
	copy.p1 = nullptr;
	return copy;
}

// A legacy timestamp `ms` ahead, or the next pass when that is no later than the lead time.
int recheck_stamp(long long ms)
{
	if (ms <= RECHECK_LEAD_MS) {
		return 1;
	}
	return timestamp_from_delta_legacy(static_cast<int>(std::min<long long>(ms - RECHECK_LEAD_MS, INT_MAX)));
}

// Milliseconds as an int; values beyond the int range (or not finite) are held at its ends.
long long to_ms(float seconds)
{
	const double ms = static_cast<double>(seconds) * 1000.0;
	if (!(ms < static_cast<double>(INT_MAX))) {
		return INT_MAX;
	}
	if (!(ms > static_cast<double>(INT_MIN))) {
		return INT_MIN;
	}
	return static_cast<long long>(ms);
}

void start_query(mc_info& mc, int instance, int model, const object* objp, const vec3d* p0, const vec3d* p1, int lod)
{
	mc.model_instance_num = instance;
	mc.model_num = model;
	mc.submodel_num = -1;
	mc.orient = &objp->orient;
	mc.pos = &objp->pos;
	mc.p0 = p0;
	mc.p1 = p1;
	mc.lod = lod > 0 ? lod : 0;
}

// The ray of the weapon through this frame (stretched by time_limit of its velocity), lowered by
// the mission gravity for a weapon that falls.
void weapon_ray(const object* target, const object* weapon_objp, const weapon_info& wip, float time_limit,
	bool move_with_target, vec3d* p0, vec3d* p1)
{
	*p0 = weapon_objp->last_pos;
	vm_sum_scaled(p1, &weapon_objp->pos, &weapon_objp->phys_info.vel, time_limit);
	if (move_with_target) {
		vm_add_scaled_to(p0, &target->phys_info.vel, Frametime);
	}
	if (!vec_is_null(The_mission.gravity) && wip.gravity_const != 0.0f) {
		vec3d drop;
		vm_scaled_copy(&drop, &The_mission.gravity, Frametime * Frametime / 12.0f);
		vm_subtract_from(p0, &drop);
		vm_subtract_from(p1, &drop);
	}
}

// The world point a submodel-frame point of a hit lies at, and back.
void local_to_ship_frame(vec3d* out, const vec3d* world, const object* objp)
{
	vec3d rel;
	vm_difference(&rel, world, &objp->pos);
	vm_world_to_local_dir(out, &rel, &objp->orient);
}

void world_to_submodel(vec3d* out, const vec3d* world, const object* objp, int model_num, int instance, int submodel)
{
	polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	polymodel_instance* pmi = instance >= 0 ? model_get_instance(instance) : nullptr;
	if (pm == nullptr || pmi == nullptr || submodel < 0) {
		local_to_ship_frame(out, world, objp);
		return;
	}
	model_instance_global_to_local_point(out, world, pm, pmi, submodel, &objp->orient, &objp->pos);
}

// The auto-spread shield: a plain query up to the point where the weapon has flown its minimum
// span, then a sphere of the spread radius swept on to the end of the ray. Fills `mc` with a hit
// whose distance is a fraction of the whole ray from the last position.
bool auto_spread_query(mc_info& mc, const object* ship_objp, const weapon& wp, const ship_info& sip,
	const vec3d& p0, const vec3d& p1, const object* weapon_objp)
{
	const float span = sip.auto_spread_min_weapon_span >= 0.0f ? sip.auto_spread_min_weapon_span
	                                                             : sip.auto_spread;
	const vec3d& last = weapon_objp->last_pos;
	const float travelled = vm_point_distance(&wp.start_pos, &last);
	vec3d start = last;
	if (travelled < span) {
		vec3d dir;
		vm_difference(&dir, &p1, &wp.start_pos);
		vm_normalize_in_place_safe(&dir, true);
		vm_sum_scaled(&start, &wp.start_pos, &dir, span);
	}
	const float len = vm_point_distance(&last, &p1);
	const float pre = vm_point_distance(&wp.start_pos, &start) > travelled ? vm_point_distance(&last, &start) : 0.0f;

	bool hit = false;
	if (pre > 0.0f) {
		mc.p0 = &p0;
		mc.p1 = &start;
		mc.flags = MC_TEST_MODEL;
		if (model_collide(&mc) != 0) {
			hit = true;
			if (len > 0.0f) {
				mc.hit_dist *= pre / len;
			}
		}
	}
	if (!hit && span < len + travelled) {
		mc.p0 = &start;
		mc.p1 = &p1;
		mc.flags = MC_TEST_MODEL | MC_SPHERE_SWEEP;
		mc.radius = sip.auto_spread;
		if (sip.auto_spread_from_lod >= 0) {
			mc.lod = sip.auto_spread_from_lod;
		}
		if (model_collide(&mc) != 0) {
			hit = true;
			if (len > 0.0f) {
				mc.hit_dist = (pre + mc.hit_dist * (len - pre)) / len;
			}
			vec3d path;
			vm_difference(&path, &p1, &last);
			vm_sum_scaled(&mc.hit_point_world, &last, &path, mc.hit_dist);
		}
	}
	if (hit) {
		world_to_submodel(&mc.hit_point, &mc.hit_point_world, ship_objp, mc.model_num, mc.model_instance_num,
			mc.hit_submodel);
	}
	return hit;
}

// The model query of a prop or ship hull alone; true on a hit.
bool hull_query(mc_info& mc)
{
	mc.flags = MC_TEST_MODEL;
	return model_collide(&mc) != 0;
}

// What the tests share after the geometry: the predicted-hit rule and the event flags.
bool take_predicted_hit(ship_weapon_collision_data& result, float time_limit, int* next_hit)
{
	if (next_hit == nullptr || !result.hit.has_value()) {
		return false;
	}
	*next_hit = static_cast<int>(to_ms((time_limit + Frametime) * result.hit->hit_dist - Frametime));
	if (*next_hit <= 0) {
		return false;
	}
	const bool danger = result.danger;
	result = ship_weapon_collision_data();
	result.danger = danger;
	result.process = danger;
	result.no_collision = false;
	return true;
}

using scripting::object_h;

object_h handle_of(const object* objp)
{
	return object_h(OBJ_INDEX(objp), objp->signature);
}

// The hook variables of a weapon hit: the weapon hook sees the target as "Self", the target's
// hook sees the weapon.
scripting::hook_param_list weapon_hook_params(const object* target, const object* weapon_objp, const vec3d& hitpos)
{
	namespace api = scripting::api;
	const bool ship = target->type == OBJ_SHIP;
	return scripting::hook_param_list(scripting::hook_param("Self", 'o', api::l_Object().Set(handle_of(target))),
		scripting::hook_param("Object", 'o', api::l_Weapon().Set(handle_of(weapon_objp))),
		scripting::hook_param("Ship", 'o', api::l_Ship().Set(handle_of(target)), ship),
		scripting::hook_param("Prop", 'o', api::l_Object().Set(handle_of(target)), !ship),
		scripting::hook_param("Weapon", 'o', api::l_Weapon().Set(handle_of(weapon_objp))),
		scripting::hook_param("Hitpos", 'o', api::l_Vector().Set(hitpos)));
}

scripting::hook_param_list target_hook_params(const object* target, const object* weapon_objp, const vec3d& hitpos)
{
	namespace api = scripting::api;
	const bool ship = target->type == OBJ_SHIP;
	return scripting::hook_param_list(scripting::hook_param("Self", 'o', api::l_Weapon().Set(handle_of(weapon_objp))),
		scripting::hook_param("Object", 'o', api::l_Object().Set(handle_of(target))),
		scripting::hook_param("Ship", 'o', api::l_Ship().Set(handle_of(target)), ship),
		scripting::hook_param("Prop", 'o', api::l_Object().Set(handle_of(target)), !ship),
		scripting::hook_param("Weapon", 'o', api::l_Weapon().Set(handle_of(weapon_objp))),
		scripting::hook_param("Hitpos", 'o', api::l_Vector().Set(hitpos)));
}

// The collision hooks around the engine's response: the weapon hook is asked first, the target's
// second; the response runs when neither overrides, then the scripts by the tie-break rule.
template <typename Response>
void run_hit_hooks(object* target, object* weapon_objp, const vec3d& hitpos, Response&& response)
{
	const auto& weapon_hook = *OnWeaponCollision;
	const auto& target_hook = target->type == OBJ_SHIP ? *OnShipCollision : *OnPropCollision;
	const scripting::hooks::CollisionConditions conditions{{target, weapon_objp}};
	const auto weapon_params = weapon_hook_params(target, weapon_objp, hitpos);
	const auto target_params = target_hook_params(target, weapon_objp, hitpos);
	auto outcome = scripting::hooks::run_collision_pair(weapon_hook, conditions, weapon_params, target_hook,
		conditions, target_params, scripting::hooks::collision_runs::None);
	if (outcome.response_allowed()) {
		response();
	}
	scripting::hooks::run_collision_pair_scripts(outcome, weapon_hook, conditions, weapon_params, target_hook,
		conditions, target_params);
}

void store_collision_info(weapon& wp, const mc_info& hit)
{
	wp.collisionInfo = std::make_shared<mc_info>(detached(hit));
}

bool big_object_path(const object* ship_objp, const object* weapon_objp, const ship_info& sip)
{
	if (!(ship_info_is_big(&sip) || ship_info_is_huge(&sip))) {
		return false;
	}
	if ((weapon_objp->phys_info.flags & PF_CONST_VEL) == 0 || sip.flags[Ship::Info_Flags::Auto_spread_shields]) {
		return false;
	}
	return vm_point_distance_squared(&ship_objp->pos, &weapon_objp->pos) <
	       BIG_OBJECT_RADIUS_SQUARED_FACTOR * ship_objp->radius * ship_objp->radius;
}

// The early returns of the ship response: the pair is kept and nothing happens.
bool ship_weapon_skipped(const object* ship_objp, const object* weapon_objp)
{
	if ((Game_mode & GM_MULTIPLAYER) && collide_seam::multi_rollback_active != nullptr &&
		collide_seam::multi_rollback_active() && weapon_objp->parent == OBJ_INDEX(ship_objp) &&
		weapon_objp->parent_sig == ship_objp->signature) {
		return true;
	}
	if (ship_objp == Player_obj && collide_seam::player_control_mode >= 2) {
		return true;
	}
	return collide_groups_reject(ship_objp, weapon_objp);
}

bool multiplayer_client()
{
	return (Game_mode & GM_MULTIPLAYER) && (Net_player == nullptr || (Net_player->flags & NETINFO_FLAG_AM_MASTER) == 0);
}

} // namespace

float ship_speed_upper_bound(const object* objp, float time)
{
	const float speed = objp->phys_info.speed;
	const float accel_time = objp->phys_info.forward_accel_time;
	// A time constant of 0 (or a meaningless negative one) gives no estimate of the speed to come.
	if (objp->type != OBJ_SHIP || !(accel_time > 0.0f)) {
		return speed;
	}
	return speed + (1.0f - std::exp(-time / accel_time)) * (max_forward_speed(objp) - speed);
}

ship_weapon_collision_data ship_weapon_test(object* ship_objp, object* weapon_objp, float time_limit, int* next_hit)
{
	HCO_ASSERT(ship_objp != nullptr);
	HCO_ASSERT(weapon_objp != nullptr);
	HCO_ASSERT(ship_objp->type == OBJ_SHIP);
	HCO_ASSERT(weapon_objp->type == OBJ_WEAPON);
	HCO_ASSERT(ship_objp->instance >= 0);
	HCO_ASSERT(weapon_objp->instance >= 0);
	ship_weapon_collision_data result;
	if (ship_objp->instance < 0 || weapon_objp->instance < 0) {
		return result;
	}
	ship* shipp = &Ships[ship_objp->instance];
	weapon* wp = &Weapons[weapon_objp->instance];
	HCO_ASSERT(shipp->objnum == OBJ_INDEX(ship_objp));
	const ship_info* sip = ship_class_of(*shipp);
	const weapon_info* wip = weapon_class_of(*wp);
	if (sip == nullptr || wip == nullptr) {
		return result;
	}

	// An arriving ship is not yet in normal space.
	if (ship_is_arriving(*shipp)) {
		return result;
	}

	result.danger = vm_point_distance(&ship_objp->pos, &weapon_objp->pos) < weapon_objp->phys_info.speed;

	const ai_profile_t& profile = ai_profile_current();
	vec3d p0;
	vec3d p1;
	weapon_ray(ship_objp, weapon_objp, *wip, time_limit, profile.fixed_ship_weapon_collisions, &p0, &p1);

	mc_info mc_shield;
	mc_info mc_hull;
	start_query(mc_shield, shipp->model_instance_num, sip->model_num, ship_objp, &p0, &p1, sip->collision_lod);
	start_query(mc_hull, shipp->model_instance_num, sip->model_num, ship_objp, &p0, &p1, sip->collision_lod);
	const polymodel* pm = sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
	const bool has_shield_mesh = pm != nullptr && pm->shield.n_tris > 0;

	bool shield_hit = false;
	bool hull_hit = false;
	bool hull_taken = false;
	// A class without a model has nothing to hit.
	if (pm != nullptr && !ship_objp->flags[Object_Flags::No_shields]) {
		if (sip->flags[Ship::Info_Flags::Auto_spread_shields]) {
			if (auto_spread_query(mc_shield, ship_objp, *wp, *sip, p0, p1, weapon_objp)) {
				mc_hull = mc_shield;
				hull_hit = true;
				hull_taken = true;
				shield_hit = !sip->auto_spread_allow_bypass;
			}
		} else if (sip->flags[Ship::Info_Flags::Surface_shields]) {
			if (has_shield_mesh) {
				mc_shield.flags = MC_TEST_SHIELD;
				shield_hit = model_collide(&mc_shield) != 0;
			}
			if (!shield_hit) {
				mc_shield.flags = MC_TEST_MODEL;
				if (model_collide(&mc_shield) != 0) {
					local_to_ship_frame(&mc_shield.hit_point, &mc_shield.hit_point_world, ship_objp);
					mc_hull = mc_shield;
					hull_hit = true;
					hull_taken = true;
					shield_hit = !sip->auto_spread_allow_bypass;
				}
			}
		} else if (has_shield_mesh) {
			mc_shield.flags = MC_TEST_SHIELD;
			shield_hit = model_collide(&mc_shield) != 0;
		}
	}
	if (!hull_taken && pm != nullptr) {
		hull_hit = hull_query(mc_hull);
	}

	// A ship leaving through its warp-out: what lies behind the portal is no longer here.
	if ((shield_hit || hull_hit) && shipp->flags[Ship_Flags::Depart_warp] && shipp->warp_out.active &&
		!shipp->warp_out.hyperspace) {
		const vec3d& fvec = shipp->warp_out.orient.fvec;
		vec3d rel;
		if (hull_hit && vm_dot(vm_difference(&rel, &mc_hull.hit_point_world, &shipp->warp_out.pos), &fvec) < 0.0f) {
			hull_hit = false;
		}
		if (shield_hit &&
			vm_dot(vm_difference(&rel, &mc_shield.hit_point_world, &shipp->warp_out.pos), &fvec) < 0.0f) {
			shield_hit = false;
		}
	}

	if (shield_hit) {
		const int quadrant_num = shield_get_quadrant_from_point(&mc_shield.hit_point, ship_objp);
		const int quadrant = quadrant_num;
		if (shipp->flags[Ship_Flags::Dying] || !ship_is_shield_up(ship_objp, quadrant)) {
			if (profile.fix_ai_shield_management_bug && quadrant >= 0 &&
				quadrant < static_cast<int>(ship_objp->shield_quadrant.size())) {
				result.down_quadrant = quadrant;
			}
		} else {
			if (mc_shield.shield_hit_tri >= 0 && (time_limit + Frametime) * mc_shield.hit_dist - Frametime < 0.0f) {
				result.shield_tri = mc_shield.shield_hit_tri;
				result.shield_hit_point = mc_shield.hit_point;
			}
			if (!wip->wi_flags[Weapon::Info_Flags::Pierce_shields]) {
				HCO_ASSERT(quadrant_num >= 0);
				result.hit = detached(mc_shield);
				result.hit_quadrant = quadrant;
			}
		}
	}
	if (!result.hit.has_value() && hull_hit) {
		result.hit = detached(mc_hull);
		result.hit_quadrant = -1;
	}

	if (take_predicted_hit(result, time_limit, next_hit)) {
		return result;
	}

	result.any_event = result.danger || result.hit.has_value() || result.down_quadrant >= 0;
	result.process = result.any_event;

	// A homing weapon that flew past its target goes off behind it.
	if (!result.hit.has_value() && !Fixed_missile_detonation &&
		static_cast<float>(Missiontime - wp->creation_time) / 65536.0f > PASSED_TARGET_MIN_AGE &&
		weapon_class_homes(*wip) && wp->homing_object == ship_objp &&
		vm_point_distance(&ship_objp->pos, &weapon_objp->pos) < wip->shockwave_inner_radius) {
		vec3d to_ship;
		vm_difference(&to_ship, &ship_objp->pos, &weapon_objp->pos);
		if (vm_dot(&to_ship, &weapon_objp->orient.fvec) < 0.0f && !shipp->flags[Ship_Flags::Dont_collide_invis]) {
			result.detonate = true;
			result.process = true;
			result.no_collision = false;
			return result;
		}
	}

	result.no_collision = !result.hit.has_value();
	return result;
}

ship_weapon_collision_data prop_weapon_test(object* prop_objp, object* weapon_objp, float time_limit, int* next_hit)
{
	HCO_ASSERT(prop_objp != nullptr);
	HCO_ASSERT(weapon_objp != nullptr);
	HCO_ASSERT(prop_objp->type == OBJ_PROP);
	HCO_ASSERT(weapon_objp->type == OBJ_WEAPON);
	HCO_ASSERT(prop_objp->instance >= 0);
	HCO_ASSERT(weapon_objp->instance >= 0);
	ship_weapon_collision_data result;
	prop* propp = prop_objp->instance >= 0 ? prop_id_lookup(prop_objp->instance) : nullptr;
	if (propp == nullptr || weapon_objp->instance < 0) {
		return result;
	}
	HCO_ASSERT(propp->objnum == OBJ_INDEX(prop_objp));
	const weapon_info* wip = weapon_class_of(Weapons[weapon_objp->instance]);
	if (wip == nullptr || propp->prop_info_index < 0 ||
		static_cast<size_t>(propp->prop_info_index) >= Prop_info.size()) {
		return result;
	}
	const prop_info& pip = Prop_info[static_cast<size_t>(propp->prop_info_index)];

	vec3d p0;
	vec3d p1;
	weapon_ray(prop_objp, weapon_objp, *wip, time_limit, ai_profile_current().fixed_ship_weapon_collisions, &p0,
		&p1);
	mc_info mc;
	start_query(mc, propp->model_instance_num, pip.model_num, prop_objp, &p0, &p1, 0);
	if (pip.model_num >= 0 && hull_query(mc)) {
		result.hit = detached(mc);
		result.hit_quadrant = -1;
	}
	if (take_predicted_hit(result, time_limit, next_hit)) {
		return result;
	}
	result.any_event = result.hit.has_value();
	result.process = result.any_event;
	result.no_collision = !result.hit.has_value();
	return result;
}

ship_weapon_collision_data check_inside_radius_for_big_objects(object* obj, object* weapon_objp,
	collision_pair* pair)
{
	const float error_limit = std::max(2.0f, obj->radius / 75.0f);
	const float weapon_speed =
		std::max(vm_vec_length(&weapon_objp->phys_info.vel), Weapons[weapon_objp->instance].weapon_max_vel);
	HCO_ASSERT_MSG(vec_is_null(The_mission.gravity) || weapon_objp->phys_info.gravity_const == 0.0f,
		"check_inside_radius_for_big_objects being used for a ballistic weapon");
	const float life_left = Weapons[weapon_objp->instance].lifeleft;
	const float max_speed = max_forward_speed(obj);

	const float dist = vm_point_distance(&obj->pos, &weapon_objp->pos);
	const float span = dist + obj->radius;
	// A weapon no faster than the object may be could stay inside the sphere all its life: then
	// its whole remaining flight is tested.
	float time_to_exit = life_left;
	if (weapon_speed - max_speed > 0.0f) {
		const float bound = ship_speed_upper_bound(obj, span / (weapon_speed - max_speed));
		if (weapon_speed - bound > 0.0f) {
			time_to_exit = span / (weapon_speed - bound);
		}
	}

	vec3d along;
	vec3d side;
	vm_project_onto_unit(&along, &obj->phys_info.vel, &weapon_objp->orient.fvec);
	vm_difference(&side, &obj->phys_info.vel, &along);
	const float v_side = vm_vec_length(&side);
	const float accel_time = obj->phys_info.forward_accel_time;
	// Without a time constant the object may be at full speed at once.
	const float drift_speed = accel_time > 0.0f
	                              ? (max_speed - v_side) * 0.5f * (time_to_exit / accel_time) + v_side
	                              : std::max(max_speed, v_side);
	const float drift = drift_speed * time_to_exit;
	float time_to_max_error = 0.0f;
	if (drift > 0.0f && std::isfinite(drift)) {
		time_to_max_error = error_limit / drift * time_to_exit;
	} else if (drift == 0.0f) {
		// An object that cannot drift never leaves the error limit.
		time_to_max_error = std::numeric_limits<float>::max();
	}
	// Otherwise (an estimate below 0, or none) the pair is looked at again at the next pass.

	time_to_exit = std::min(time_to_exit, life_left);

	// A passed-target detonation comes without a predicted time: the pair is forgotten.
	int next_hit = -1;
	ship_weapon_collision_data result = obj->type == OBJ_PROP
	                                        ? prop_weapon_test(obj, weapon_objp, time_to_exit, &next_hit)
	                                        : ship_weapon_test(obj, weapon_objp, time_to_exit, &next_hit);
	if (result.no_collision) {
		if (time_to_exit <= time_to_max_error) {
			result.no_collision = true;
		} else {
			pair->next_check_time = recheck_stamp(to_ms(time_to_max_error));
			result.no_collision = false;
		}
	} else if (next_hit < 0) {
		result.no_collision = true;
	} else {
		pair->next_check_time = recheck_stamp(next_hit);
		result.no_collision = false;
	}
	return result;
}

int ship_weapon_collide(collision_pair* pair)
{
	object* ship = pair->a;
	object* weapon_obj = pair->b;
	HCO_ASSERT(ship->type == OBJ_SHIP);
	HCO_ASSERT(weapon_obj->type == OBJ_WEAPON);
	object* ship_objp = ship;
	object* weapon_objp = weapon_obj;
	if (ship_weapon_skipped(ship_objp, weapon_objp)) {
		return 0;
	}
	const ship_info* sip = ship_class_of(Ships[ship_objp->instance]);
	if (sip != nullptr && big_object_path(ship_objp, weapon_objp, *sip)) {
		const ship_weapon_collision_data result = check_inside_radius_for_big_objects(ship_objp, weapon_objp, pair);
		if (result.process) {
			ship_weapon_apply(pair, result);
		}
		return result.no_collision ? 1 : 0;
	}
	const ship_weapon_collision_data result = ship_weapon_test(ship_objp, weapon_objp, 0.0f);
	if (result.process) {
		ship_weapon_apply(pair, result);
	}
	if (result.no_collision) {
		return weapon_collision_next_check(weapon_objp, ship_objp, pair);
	}
	return 0;
}

void ship_weapon_collide_deferred(collision_work_result& out, collision_pair* pair)
{
	object* ship_objp = pair->a;
	object* weapon_objp = pair->b;
	HCO_ASSERT(ship_objp->type == OBJ_SHIP);
	HCO_ASSERT(weapon_objp->type == OBJ_WEAPON);
	out.never_again = false;
	out.payload.reset();
	out.apply_fn = nullptr;
	if (ship_weapon_skipped(ship_objp, weapon_objp)) {
		return;
	}
	const ship_info* sip = ship_class_of(Ships[ship_objp->instance]);
	ship_weapon_collision_data result;
	if (sip != nullptr && big_object_path(ship_objp, weapon_objp, *sip)) {
		result = check_inside_radius_for_big_objects(ship_objp, weapon_objp, pair);
		out.never_again = result.no_collision;
	} else {
		result = ship_weapon_test(ship_objp, weapon_objp, 0.0f);
		if (result.no_collision) {
			out.never_again = weapon_collision_next_check(weapon_objp, ship_objp, pair) != 0;
		}
	}
	if (result.process) {
		out.apply_fn = ship_weapon_apply_deferred;
		out.payload = std::move(result);
	}
}

void ship_weapon_deferred_test(collision_work_result& result, collision_work_item& item)
{
	ship_weapon_collide_deferred(result, &item.pair);
}

void ship_weapon_apply_deferred(collision_pair* pair, std::any& payload)
{
	const ship_weapon_collision_data result = std::any_cast<ship_weapon_collision_data>(payload);
	ship_weapon_apply(pair, result);
}

int prop_weapon_collide(collision_pair* pair)
{
	object* prop_obj = pair->a;
	object* weapon_obj = pair->b;
	HCO_ASSERT(prop_obj->type == OBJ_PROP);
	HCO_ASSERT(weapon_obj->type == OBJ_WEAPON);
	object* prop_objp = prop_obj;
	object* weapon_objp = weapon_obj;
	if (collide_groups_reject(prop_objp, weapon_objp)) {
		return 0;
	}
	if (prop_objp->radius > 500.0f && (weapon_objp->phys_info.flags & PF_CONST_VEL) != 0 &&
		vm_point_distance_squared(&prop_objp->pos, &weapon_objp->pos) <
			BIG_OBJECT_RADIUS_SQUARED_FACTOR * prop_objp->radius * prop_objp->radius) {
		const ship_weapon_collision_data result = check_inside_radius_for_big_objects(prop_objp, weapon_objp, pair);
		if (result.process) {
			prop_weapon_apply(pair, result);
		}
		return result.no_collision ? 1 : 0;
	}
	const ship_weapon_collision_data result = prop_weapon_test(prop_objp, weapon_objp, 0.0f);
	if (result.process) {
		prop_weapon_apply(pair, result);
	}
	if (result.no_collision) {
		return weapon_collision_next_check(weapon_objp, prop_objp, pair);
	}
	return 0;
}

void ship_note_danger_weapon(object* ship_objp, object* weapon_objp)
{
	if (ship_weapon_seam::ai_danger_weapon == nullptr) {
		return;
	}
	object_handle* danger = ship_weapon_seam::ai_danger_weapon(ship_objp);
	if (danger == nullptr) {
		return;
	}
	if (danger->objnum < 0) {
		*danger = object_handle(weapon_objp);
		return;
	}
	// A recorded weapon that no longer exists is kept until a danger compare replaces it.
	if (danger->objnum >= MAX_OBJECTS || Objects[danger->objnum].signature != danger->sig) {
		return;
	}
	if (ship_weapon_seam::ai_weapon_danger != nullptr &&
		ship_weapon_seam::ai_weapon_danger(ship_objp, &Objects[danger->objnum]) >
			ship_weapon_seam::ai_weapon_danger(ship_objp, weapon_objp)) {
		*danger = object_handle(weapon_objp);
	}
}

void ship_weapon_apply(collision_pair* pair, const ship_weapon_collision_data& result)
{
	object* ship_objp = pair->a;
	object* weapon_objp = pair->b;
	ship* shipp = &Ships[ship_objp->instance];
	weapon* wp = &Weapons[weapon_objp->instance];
	const weapon_info* wip = weapon_class_of(*wp);

	if (result.danger) {
		ship_note_danger_weapon(ship_objp, weapon_objp);
	}
	if (result.detonate) {
		wp->lifeleft = 0.001f;
		wp->weapon_flags |= WF_DETONATE_PASSED_TARGET;
		if (ship_objp == Player_obj) {
			outwnd_log("Frame %i: Weapon %d set to detonate, dist = %7.3f.\n", Framecount, OBJ_INDEX(weapon_objp),
				static_cast<double>(vm_point_distance(&ship_objp->pos, &weapon_objp->pos)));
		}
	}
	if (result.down_quadrant >= 0 && shield_seam::record_last_hit_quadrant != nullptr) {
		shield_seam::record_last_hit_quadrant(ship_objp, result.down_quadrant);
	}
	if (result.shield_tri >= 0 && ship_weapon_seam::ship_shield_flash != nullptr && wip != nullptr) {
		ship_weapon_seam::ship_shield_flash(OBJ_INDEX(ship_objp), result.shield_tri, &result.shield_hit_point,
			wip->shield_impact_effect_radius);
	}
	if (!result.hit.has_value()) {
		return;
	}
	const mc_info& hit = *result.hit;
	store_collision_info(*wp, hit);
	run_hit_hooks(ship_objp, weapon_objp, hit.hit_point_world, [&] {
		const ship_info* sip = ship_class_of(*shipp);
		if (result.any_event && result.hit_quadrant >= 0 && sip != nullptr &&
			sip->shield_impact_explosion_effect.isValid() && wip != nullptr &&
			wip->shield_impact_explosion_radius > 0.0f && ship_weapon_seam::shield_impact_explosion != nullptr) {
			ship_weapon_seam::shield_impact_explosion(&hit.hit_point, &hit.hit_normal, ship_objp, weapon_objp,
				wip->shield_impact_explosion_radius, static_cast<int>(sip->shield_impact_explosion_effect.value()));
		}
		ship_weapon_apply_damage(ship_objp, weapon_objp, &hit.hit_point_world, &hit.hit_point, result.hit_quadrant,
			hit.hit_submodel, &hit.hit_normal);
	});
}

void prop_weapon_apply(collision_pair* pair, const ship_weapon_collision_data& result)
{
	object* prop_objp = pair->a;
	object* weapon_objp = pair->b;
	if (!result.hit.has_value()) {
		return;
	}
	const mc_info& hit = *result.hit;
	store_collision_info(Weapons[weapon_objp->instance], hit);
	run_hit_hooks(prop_objp, weapon_objp, hit.hit_point_world, [&] {
		if (collide_weapon_seam::weapon_hit_object != nullptr) {
			collide_weapon_seam::weapon_hit_object(weapon_objp, prop_objp, &hit.hit_point_world, -1);
		}
	});
}

void ship_weapon_apply_damage(object* ship_objp, object* weapon_objp, const vec3d* world_hitpos,
	const vec3d* local_hitpos, int quadrant, int submodel, const vec3d* hit_normal)
{
	ship* shipp = &Ships[ship_objp->instance];
	weapon* wp = &Weapons[weapon_objp->instance];
	const weapon_info* wip = weapon_class_of(*wp);
	if (wip == nullptr) {
		return;
	}
	const ship_info* sip = ship_class_of(*shipp);
	const int model_num = sip != nullptr ? sip->model_num : -1;

	vec3d world_normal = vm_zero_vector;
	if (hit_normal != nullptr) {
		polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
		polymodel_instance* pmi =
			shipp->model_instance_num >= 0 ? model_get_instance(shipp->model_instance_num) : nullptr;
		if (pm != nullptr && pmi != nullptr && submodel >= 0) {
			model_instance_local_to_global_dir(&world_normal, hit_normal, pm, pmi, submodel, &ship_objp->orient);
		} else {
			vm_local_to_world_dir(&world_normal, hit_normal, &ship_objp->orient);
		}
	}

	if (collide_weapon_seam::weapon_hit_object != nullptr) {
		collide_weapon_seam::weapon_hit_object(weapon_objp, ship_objp, world_hitpos, quadrant);
	}

	float damage = wip->damage;
	if (wip->damage_time >= 0.0f && wp->lifeleft <= wip->damage_time) {
		// A damage time of 0 with no life left keeps the full damage rather than dividing by 0.
		const float ratio = wip->damage_time > 0.0f ? wp->lifeleft / wip->damage_time : 1.0f;
		if (wip->atten_damage < 0.0f) {
			damage *= ratio;
		} else {
			damage = (damage - wip->atten_damage) * ratio + wip->atten_damage;
		}
	}

	float dot = -vm_dot(&world_normal, &weapon_objp->orient.fvec);
	if (wip->angle_of_incidence_max_mult != 1.0f || wip->angle_of_incidence_min_mult != 1.0f) {
		dot = std::max(dot, 0.0f);
		damage *= wip->angle_of_incidence_min_mult +
		          (wip->angle_of_incidence_max_mult - wip->angle_of_incidence_min_mult) * dot;
	}

	auto curve = [&](int output) {
		return ship_weapon_seam::weapon_hit_curve != nullptr
		           ? ship_weapon_seam::weapon_hit_curve(output, dot, ship_objp, weapon_objp)
		           : 1.0f;
	};
	damage *= curve(WEAPON_HIT_CURVE_DAMAGE_MULT);
	// The shield multiplier belongs to hits on a shield section, whichever section it is.
	if (quadrant >= 0) {
		damage *= curve(WEAPON_HIT_CURVE_SHIELD_DAMAGE_MULT);
	}

	if (wp->team == shipp->team) {
		const ai_profile_t& profile = ai_profile_current();
		const int skill = std::clamp(collide_seam::game_skill_level, 0, NUM_SKILL_LEVELS - 1);
		const float self_cap = profile.max_weapon_self_damage[skill];
		const float friendly_cap = profile.max_weapon_friendly_fire_damage[skill];
		float cap = -1.0f;
		if (weapon_objp->parent == OBJ_INDEX(ship_objp) && weapon_objp->parent_sig == ship_objp->signature &&
			self_cap >= 0.0f) {
			cap = self_cap;
		} else if (friendly_cap >= 0.0f) {
			cap = friendly_cap;
		}
		if (cap >= 0.0f) {
			damage = std::min(damage, cap);
		}
	}

	vec3d impulse;
	vm_scaled_copy(&impulse, &weapon_objp->phys_info.vel, wip->mass * curve(WEAPON_HIT_CURVE_MASS_MULT));

	if (multiplayer_master() && !shipp->flags[Ship_Flags::Dying] && wip->subtype == WP_LASER &&
		ship_weapon_seam::ship_is_remote_player != nullptr && ship_weapon_seam::ship_is_remote_player(ship_objp) &&
		ship_weapon_seam::send_player_hit != nullptr) {
		const float scale = ship_weapon_seam::weapon_get_damage_scale != nullptr
		                        ? ship_weapon_seam::weapon_get_damage_scale(wp->weapon_info_index, weapon_objp, ship_objp)
		                        : 1.0f;
		ship_weapon_seam::send_player_hit(ship_objp, wp->weapon_info_index, wip->damage * scale, &impulse,
			world_hitpos, quadrant);
	}

	if (collide_seam::ship_apply_point_damage != nullptr) {
		collide_seam::ship_apply_point_damage(ship_objp, weapon_objp, world_hitpos, damage, wip->damage_type_idx,
			quadrant, true, submodel, &world_normal, dot, local_hitpos, 0);
	}
	if (collide_seam::hud_shield_quadrant_hit != nullptr) {
		collide_seam::hud_shield_quadrant_hit(ship_objp, quadrant);
	}
	if (shipp->wing_status_wing_index >= 0 && shipp->wing_status_wing_pos >= 0 &&
		ship_weapon_seam::hud_wingman_status_hit != nullptr) {
		ship_weapon_seam::hud_wingman_status_hit(shipp->wing_status_wing_index, shipp->wing_status_wing_pos,
			timestamp_from_delta_legacy(WINGMAN_HIT_MS));
	}
	if (!(multiplayer_client() && wip->subtype == WP_LASER) && ship_weapon_seam::ship_apply_whack != nullptr) {
		ship_weapon_seam::ship_apply_whack(&impulse, world_hitpos, ship_objp);
	}

	if (quadrant == -1 && wip->impact_decal.definition_handle >= 0 && local_hitpos != nullptr &&
		hit_normal != nullptr) {
		// The decal faces along the hit normal, its up axis the weapon's turned into the submodel.
		vec3d up_local = weapon_objp->orient.uvec;
		polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
		polymodel_instance* pmi =
			shipp->model_instance_num >= 0 ? model_get_instance(shipp->model_instance_num) : nullptr;
		if (pm != nullptr && pmi != nullptr && submodel >= 0) {
			model_instance_global_to_local_dir(&up_local, &weapon_objp->orient.uvec, pm, pmi, submodel,
				&ship_objp->orient);
		} else {
			vm_world_to_local_dir(&up_local, &weapon_objp->orient.uvec, &ship_objp->orient);
		}
		matrix orient;
		vm_vector_2_matrix(&orient, hit_normal, &up_local, nullptr);
		if (wip->impact_decal.random_rotation) {
			matrix turn;
			matrix turned;
			vm_matrix_from_axis_angle(&turn, random_float_between(0.0f, 2.0f * VM_PI), &orient.fvec);
			vm_matrix_multiply(&turned, &orient, &turn);
			orient = turned;
		}
		decals::creation_info info = wip->impact_decal;
		decals::add_decal(info, ship_objp, submodel, *local_hitpos, orient);
	}
}
