#include "object/collidedebrisship.h"

#include "ai/ai_profiles.h"
#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "object/collideshipship.h"
#include "object/collision_physics.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "prop/prop.h"
#include "scripting/ade.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/hook_catalogue.h"
#include "scripting/hook_collision.h"
#include "ship/ship.h"
#include "utils/Random.h"

#include <algorithm>
#include <cmath>

namespace {

using Object::Object_Flags;
namespace seam = collide_seam;

// The re-test estimate: surfaces count as touching 10 units early, the pair is looked at 200 ms
// before that, and a delay of 100 ms or less is not worth keeping.
constexpr float ESTIMATE_MARGIN = 10.0f;
constexpr float ESTIMATE_EARLY_MS = 200.0f;
constexpr float ESTIMATE_MIN_DELAY_MS = 100.0f;
// Delays beyond this (about six days of game time) stand for "far off"; it keeps the conversion to
// int and the legacy timestamp arithmetic in range for very slow closers.
constexpr int ESTIMATE_MAX_DELAY_MS = TIMESTAMP_WRAP / 2;
// The least speed at which a ship is taken to close on a piece.
constexpr float MIN_CLOSING_SPEED = 10.0f;
// Crashes with less impulse move the two objects and do nothing else.
constexpr float MIN_DAMAGING_IMPULSE = 0.5f;
// Impulse to damage: the first 5 count fully, the rest half.
constexpr float DAMAGE_PER_IMPULSE = 0.005f;
constexpr float DAMAGE_SOFT_CAP = 5.0f;
// A supercap takes from one piece at most this share of its maximum hull (a random value between).
constexpr float SUPERCAP_CAP_MIN = 0.1f;
constexpr float SUPERCAP_CAP_MAX = 0.2f;
// An asteroid crash above this damage is pinned to an eighth of the ship's maximum hull.
constexpr float ASTEROID_PIN_THRESHOLD = 500.0f;
constexpr float ASTEROID_PIN_SHARE = 0.125f;
// Asteroid crash damage per unit of the (capped) impulse.
constexpr float ASTEROID_DAMAGE_PER_IMPULSE = 0.001f;
// A ship leaving through its warp-out (AI mode 20) takes a third of an asteroid crash.
constexpr int AIM_WARP_OUT = 20;
constexpr float WARP_OUT_DAMAGE_DIVISOR = 3.0f;
// A big-damage ship below this hull fraction takes no debris damage (with the AI profile flag).
constexpr float BIG_DAMAGE_MIN_FRACTION = 0.1f;

float soften(float damage)
{
	if (damage > DAMAGE_SOFT_CAP) {
		damage = (damage - DAMAGE_SOFT_CAP) * 0.5f + DAMAGE_SOFT_CAP;
	}
	return damage;
}

float crash_damage(float impulse)
{
	return soften(impulse * DAMAGE_PER_IMPULSE);
}

bool is_player_ship(const object* ship_obj)
{
	return ship_obj == Player_obj;
}

// The player's ship passes through debris and asteroids while it warps out.
bool player_warping_out(const object* ship_obj)
{
	return seam::player_control_mode != 0 && is_player_ship(ship_obj);
}

const ship_info* class_of(const object* ship_obj)
{
	if (ship_obj->instance < 0 || ship_obj->instance >= MAX_SHIPS) {
		return nullptr;
	}
	const int cls = Ships[ship_obj->instance].ship_info_index;
	if (cls < 0 || static_cast<size_t>(cls) >= Ship_info.size()) {
		return nullptr;
	}
	return &Ship_info[static_cast<size_t>(cls)];
}

const debris* record_of_debris(const object* debris_obj)
{
	if (debris_obj->instance < 0 || static_cast<size_t>(debris_obj->instance) >= Debris.size()) {
		return nullptr;
	}
	return &Debris[static_cast<size_t>(debris_obj->instance)];
}

// How fast a ship may close on something: the larger of its forward-axis world velocity and its
// greatest possible speed (at least 10).
float ship_closing_speed(const object* ship_obj)
{
	return std::max(ship_obj->phys_info.vel.z, std::max(MIN_CLOSING_SPEED, collide_ship_greatest_speed(ship_obj)));
}

// The shield quadrant a crash at the world point hits, or -1 when the hull takes it.
int crash_quadrant(const vec3d* hitpos, const object* ship_obj)
{
	if (ai_profile_current().no_shield_damage_from_ship_collisions || ship_obj->flags[Object_Flags::No_shields]) {
		return -1;
	}
	const int quadrant = ship_quadrant_from_world_point(hitpos, ship_obj);
	return ship_is_shield_up(ship_obj, quadrant) ? quadrant : -1;
}

// Damage to the ship from the other object: the heavy ship takes it on its shield quadrant (and on
// the submodel hit) with sparks, the light ship on its hull without.
void crash_damage_to_ship(object* ship_obj, object* other, const vec3d* hitpos, float damage, int damage_type,
	const collision_info_struct& info)
{
	if (seam::ship_apply_point_damage == nullptr) {
		return;
	}
	if (info.heavy == ship_obj) {
		seam::ship_apply_point_damage(ship_obj, other, hitpos, damage, damage_type, crash_quadrant(hitpos, ship_obj),
			true, info.submodel_num, nullptr, 1.0f, nullptr, 1);
	} else {
		seam::ship_apply_point_damage(ship_obj, other, hitpos, damage, damage_type, -1, false, -1, nullptr, 1.0f,
			nullptr, 1);
	}
}

void crash_warning(const object* ship_obj)
{
	if (is_player_ship(ship_obj) && seam::hud_text_warning_set != nullptr) {
		seam::hud_text_warning_set(lcl_get_xstr("Collision", 1431), 2000, 200);
	}
}

// The variables of one hook of a crash: "Hitpos", the two objects under the names of their kinds,
// "Object" (the hook's own kind) and "Self" (the partner).
scripting::hook_param_list crash_params(const vec3d& hitpos, const char* first_kind, const object* first,
	const char* second_kind, const object* second, const object* object_var, const object* self)
{
	return scripting::hook_param_list(scripting::hook_param("Hitpos", 'o', scripting::api::l_Vector().Set(hitpos)),
		scripting::hook_param(first_kind, 'o', scripting::ade_object_for_objnum(OBJ_INDEX(first))),
		scripting::hook_param(second_kind, 'o', scripting::ade_object_for_objnum(OBJ_INDEX(second))),
		scripting::hook_param("Object", 'o', scripting::ade_object_for_objnum(OBJ_INDEX(object_var))),
		scripting::hook_param("Self", 'o', scripting::ade_object_for_objnum(OBJ_INDEX(self))));
}

// The two hooks of one crash, seen from the piece's (or asteroid's) side and from the ship's (or
// prop's), with the condition record (ship or prop, piece or asteroid).
struct crash_hooks {
	const scripting::hooks::CollisionHook& own;
	const scripting::hooks::CollisionHook& partner;
	scripting::hooks::CollisionConditions conditions;
	scripting::hook_param_list own_params;
	scripting::hook_param_list partner_params;
	bool own_overrides = false;
	bool partner_overrides = false;

	void ask()
	{
		if (own.isActive()) {
			own_overrides = own.isOverride(conditions, own_params);
		}
		if (partner.isActive()) {
			partner_overrides = partner.isOverride(conditions, partner_params);
		}
	}

	bool response_allowed() const { return !own_overrides && !partner_overrides; }

	// The piece's hook unless only the partner's overrode; the partner's unless the piece's did.
	void run()
	{
		if (own.isActive() && (!partner_overrides || own_overrides)) {
			own.run(conditions, own_params);
		}
		if (partner.isActive() && !own_overrides) {
			partner.run(conditions, partner_params);
		}
	}
};

void debris_ship_damage(object* debris_obj, object* ship_obj, const vec3d& hitpos,
	const collision_info_struct& info)
{
	const debris* db = record_of_debris(debris_obj);
	const ship_info* sip = class_of(ship_obj);
	const float damage = crash_damage(info.impulse);
	const float debris_damage = std::max(info.impulse / debris_obj->phys_info.mass, damage);

	float ship_damage = damage * (db != nullptr ? db->damage_multiplier : 1.0f);
	const float max_hull = Ships[ship_obj->instance].ship_max_hull_strength;
	if (sip != nullptr && sip->flags[Ship::Info_Flags::Supercap]) {
		ship_damage = std::min(ship_damage, random_float_between(SUPERCAP_CAP_MIN, SUPERCAP_CAP_MAX) * max_hull);
	}
	// A ship without a maximum hull has no fraction to scale by.
	if (sip != nullptr && sip->flags[Ship::Info_Flags::Big_damage] && ai_profile_current().debris_damage_follows_big_damage &&
		max_hull > 0.0f) {
		const float fraction = ship_obj->hull_strength / max_hull;
		ship_damage = fraction > BIG_DAMAGE_MIN_FRACTION ? ship_damage * fraction : 0.0f;
	}
	const int damage_type = db != nullptr ? db->damage_type : -1;

	debris_apply_hit(debris_obj, ship_obj, &hitpos, debris_damage, nullptr);
	// A ship takes no damage from its own debris.
	if (ship_obj->signature != debris_obj->parent_sig) {
		crash_damage_to_ship(ship_obj, debris_obj, &hitpos, ship_damage, damage_type, info);
	}
	crash_warning(ship_obj);
	collision_sounds_play(&hitpos, ship_obj, debris_obj, is_player_ship(ship_obj));
}

// The damage type of the asteroid's type, -1 none.
int asteroid_damage_type(const object* asteroid_objp)
{
	if (asteroid_objp->instance < 0 || asteroid_objp->instance >= MAX_ASTEROIDS) {
		return -1;
	}
	const int type = Asteroids[asteroid_objp->instance].asteroid_type;
	if (type < 0 || static_cast<size_t>(type) >= Asteroid_info.size()) {
		return -1;
	}
	return Asteroid_info[static_cast<size_t>(type)].damage_type_index;
}

// `rock_vel` is the asteroid's velocity before the impulse response changed it.
void asteroid_ship_damage(object* asteroid_objp, object* ship_objp, const vec3d& hitpos,
	const collision_info_struct& info, const vec3d& rock_vel)
{
	const float ship_mass = ship_objp->phys_info.mass;
	const float rock_mass = asteroid_objp->phys_info.mass;
	// The impulse, but no more than the rock and a ship at twice its forward speed could give.
	const float most = (vm_vec_length(&rock_vel) + 2.0f * ship_objp->phys_info.max_vel.z) * ship_mass * rock_mass /
	                   (ship_mass + rock_mass);
	float damage = soften(std::min(info.impulse, most) * ASTEROID_DAMAGE_PER_IMPULSE);

	const ship& shipp = Ships[ship_objp->instance];
	if (damage > ASTEROID_PIN_THRESHOLD) {
		const float cap = shipp.ship_max_hull_strength * ASTEROID_PIN_SHARE;
		if (damage > cap) {
			outwnd_log_category("AI", "Pinning damage to %s from asteroid at %7.3f (%7.3f percent)\n",
				shipp.ship_name, cap, cap * 100.0f / shipp.ship_max_hull_strength);
			damage = cap;
		}
	}
	if (seam::ai_of != nullptr && seam::ai_of(ship_objp).mode == AIM_WARP_OUT) {
		damage /= WARP_OUT_DAMAGE_DIVISOR;
	}

	asteroid_hit(asteroid_objp, ship_objp, &hitpos, std::max(info.impulse / rock_mass, damage), nullptr);
	crash_damage_to_ship(ship_objp, asteroid_objp, &hitpos, damage, asteroid_damage_type(asteroid_objp), info);
	crash_warning(ship_objp);
	collision_sounds_play(&hitpos, ship_objp, asteroid_objp, is_player_ship(ship_objp));
}

// Asteroids that are switched off or already dying collide with nothing.
bool asteroid_may_collide(const object* asteroid_objp)
{
	// The exact tests read the asteroid's record.
	const bool has_record = asteroid_objp->instance >= 0 && asteroid_objp->instance < MAX_ASTEROIDS &&
	                        (Asteroids[asteroid_objp->instance].flags & ASTEROID_IN_USE) != 0;
	return Asteroids_enabled && asteroid_objp->hull_strength >= 0.0f && has_record;
}


using piece_hit_fn = void (*)(object* piece_objp, object* other_objp, const vec3d* hitpos, float damage,
	const vec3d* force);

// A debris piece or an asteroid (`piece_name` in the hooks) against a prop, once the member's own
// entry checks passed. The heavier is the larger; the prop takes no damage and there is no warning,
// and the hooks only answer whether they override: their scripts do not run.
int crash_into_prop(collision_pair* pair, object* piece_objp, object* prop_objp, float closing_speed,
	const char* piece_name, const scripting::hooks::CollisionHook& piece_hook, piece_hit_fn hit)
{
	const float dist = vm_point_distance(&piece_objp->pos, &prop_objp->pos);
	const float radii = piece_objp->radius + prop_objp->radius;
	if (dist >= radii) {
		pair->next_check_time = debris_asteroid_next_check(dist, radii, closing_speed);
		return 0;
	}

	object* heavy = piece_objp->radius > prop_objp->radius ? piece_objp : prop_objp;
	object* light = heavy == piece_objp ? prop_objp : piece_objp;
	collision_info_struct info;
	collision_info_init(&info, heavy, light);
	vec3d hitpos;
	if (prop_check_collision(prop_objp, piece_objp, &hitpos, &info) == 0) {
		return 0;
	}

	crash_hooks hooks{piece_hook, *OnPropCollision, {{prop_objp, piece_objp}},
		crash_params(hitpos, piece_name, piece_objp, "Prop", prop_objp, piece_objp, prop_objp),
		crash_params(hitpos, piece_name, piece_objp, "Prop", prop_objp, prop_objp, piece_objp)};
	hooks.ask();
	if (!hooks.response_allowed()) {
		return 0;
	}
	calculate_collision_physics(&info);
	if (info.impulse < MIN_DAMAGING_IMPULSE) {
		return 0;
	}
	hit(piece_objp, prop_objp, &hitpos, info.impulse / piece_objp->phys_info.mass, nullptr);
	collision_sounds_play(&hitpos, prop_objp, piece_objp, false);
	return 0;
}

} // namespace

int debris_asteroid_next_check(float distance, float radii, float closing_speed)
{
	// Also false for NaN: nothing known about the closing speed, so look again next pass.
	if (!(closing_speed > 0.0f)) {
		return 1;
	}
	const float t = (distance - radii - ESTIMATE_MARGIN) * 1000.0f / closing_speed - ESTIMATE_EARLY_MS;
	if (!(t > ESTIMATE_MIN_DELAY_MS)) {
		return 1;
	}
	if (t >= static_cast<float>(ESTIMATE_MAX_DELAY_MS)) {
		return timestamp_from_delta_legacy(ESTIMATE_MAX_DELAY_MS);
	}
	return timestamp_from_delta_legacy(static_cast<int>(t));
}

int collide_debris_ship(collision_pair* pair)
{
	object* debris_objp = pair->a;
	object* ship_objp = pair->b;
	HCO_ASSERT(debris_objp->type == OBJ_DEBRIS);
	HCO_ASSERT(ship_objp->type == OBJ_SHIP);
	if (debris_objp->type != OBJ_DEBRIS || ship_objp->type != OBJ_SHIP) {
		return 0;
	}

	if (player_warping_out(ship_objp) || collide_groups_reject(debris_objp, ship_objp)) {
		return 0;
	}
	// A dying ship's own pieces fly out of it.
	if (debris_objp->parent == OBJ_INDEX(ship_objp) && Ships[ship_objp->instance].flags[Ship::Ship_Flags::Dying]) {
		return 0;
	}

	const float dist = vm_point_distance(&debris_objp->pos, &ship_objp->pos);
	const float radii = debris_objp->radius + ship_objp->radius;
	if (dist >= radii) {
		pair->next_check_time = debris_asteroid_next_check(dist, radii,
			ship_closing_speed(ship_objp) + debris_objp->phys_info.speed);
		return 0;
	}

	// Equal masses make the ship the heavy one.
	object* heavy = debris_objp->phys_info.mass > ship_objp->phys_info.mass ? debris_objp : ship_objp;
	object* light = heavy == debris_objp ? ship_objp : debris_objp;
	collision_info_struct info;
	collision_info_init(&info, heavy, light);
	vec3d hitpos;
	if (debris_collision_test(debris_objp, ship_objp, &hitpos, &info) == 0) {
		return 0;
	}

	crash_hooks hooks{*OnDebrisCollision, *OnShipCollision, {{ship_objp, debris_objp}},
		crash_params(hitpos, "Debris", debris_objp, "Ship", ship_objp, debris_objp, ship_objp),
		crash_params(hitpos, "Debris", debris_objp, "Ship", ship_objp, ship_objp, debris_objp)};
	hooks.ask();
	if (hooks.response_allowed()) {
		calculate_collision_physics(&info);
		if (info.impulse < MIN_DAMAGING_IMPULSE) {
			return 0;
		}
		debris_ship_damage(debris_objp, ship_objp, hitpos, info);
	}
	hooks.run();
	return 0;
}

int collide_debris_prop(collision_pair* pair)
{
	object* debris_objp = pair->a;
	object* prop_objp = pair->b;
	HCO_ASSERT(debris_objp->type == OBJ_DEBRIS);
	HCO_ASSERT(prop_objp->type == OBJ_PROP);
	if (debris_objp->type != OBJ_DEBRIS || prop_objp->type != OBJ_PROP) {
		return 0;
	}

	// The exact test reads the piece's record.
	if (record_of_debris(debris_objp) == nullptr || collide_groups_reject(debris_objp, prop_objp)) {
		return 0;
	}

	// Props do not move: only the piece closes.
	return crash_into_prop(pair, debris_objp, prop_objp, debris_objp->phys_info.speed, "Debris", *OnDebrisCollision,
		debris_apply_hit);
}

int collide_asteroid_ship(collision_pair* pair)
{
	object* asteroid_objp = pair->a;
	object* ship_objp = pair->b;
	HCO_ASSERT(asteroid_objp->type == OBJ_ASTEROID);
	HCO_ASSERT(ship_objp->type == OBJ_SHIP);
	if (asteroid_objp->type != OBJ_ASTEROID || ship_objp->type != OBJ_SHIP) {
		return 0;
	}

	if (!asteroid_may_collide(asteroid_objp) || player_warping_out(ship_objp)) {
		return 0;
	}

	const float dist = vm_point_distance(&asteroid_objp->pos, &ship_objp->pos);
	const float radii = asteroid_objp->radius + ship_objp->radius;
	if (dist >= radii) {
		pair->next_check_time = debris_asteroid_next_check(dist, radii,
			ship_closing_speed(ship_objp) +
				std::max(MIN_CLOSING_SPEED, vm_vec_length(&asteroid_objp->phys_info.vel)));
		return 0;
	}

	// Equal masses make the ship the heavy one.
	object* heavy = asteroid_objp->phys_info.mass > ship_objp->phys_info.mass ? asteroid_objp : ship_objp;
	object* light = heavy == asteroid_objp ? ship_objp : asteroid_objp;
	collision_info_struct info;
	collision_info_init(&info, heavy, light);
	vec3d hitpos;
	if (asteroid_check_collision(asteroid_objp, ship_objp, &hitpos, &info) == 0) {
		return 0;
	}

	crash_hooks hooks{*OnAsteroidCollision, *OnShipCollision, {{ship_objp, asteroid_objp}},
		crash_params(hitpos, "Asteroid", asteroid_objp, "Ship", ship_objp, asteroid_objp, ship_objp),
		crash_params(hitpos, "Asteroid", asteroid_objp, "Ship", ship_objp, ship_objp, asteroid_objp)};
	hooks.ask();
	if (hooks.response_allowed()) {
		const vec3d rock_vel = asteroid_objp->phys_info.vel;
		calculate_collision_physics(&info);
		if (info.impulse < MIN_DAMAGING_IMPULSE) {
			return 0;
		}
		asteroid_ship_damage(asteroid_objp, ship_objp, hitpos, info, rock_vel);
	}
	hooks.run();
	return 0;
}

int collide_asteroid_prop(collision_pair* pair)
{
	object* asteroid_objp = pair->a;
	object* prop_objp = pair->b;
	HCO_ASSERT(asteroid_objp->type == OBJ_ASTEROID);
	HCO_ASSERT(prop_objp->type == OBJ_PROP);
	if (asteroid_objp->type != OBJ_ASTEROID || prop_objp->type != OBJ_PROP) {
		return 0;
	}

	if (!asteroid_may_collide(asteroid_objp)) {
		return 0;
	}

	return crash_into_prop(pair, asteroid_objp, prop_objp,
		std::max(MIN_CLOSING_SPEED, vm_vec_length(&asteroid_objp->phys_info.vel)), "Asteroid", *OnAsteroidCollision,
		asteroid_hit);
}
