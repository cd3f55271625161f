#pragma once
// Weapons hitting ships and props: whether the weapon's path through the last frame (or through
// its remaining flight inside a big ship) crosses the shield or the hull, the hit's damage and
// effects, the collision hooks with their override rule, and when the pair is next worth testing.
// The test only reads the world, so the collision workers can run it; its outcome is applied on
// the main thread.

#include "math/vecmat.h"
#include "model/model.h"

#include <any>
#include <optional>

struct collision_pair;
struct collision_work_item;
struct collision_work_result;
struct object;
struct object_handle;

// The outcome of one ship-weapon (or prop-weapon) test.
struct ship_weapon_collision_data {
	// The query that produced the hit (the shield query for a shield hit, the hull query for a
	// hull hit); empty when nothing is hit now. Its input pointers are cleared: they named the
	// test's own locals.
	std::optional<mc_info> hit;
	// A hit on a shield section that is down, for the AI's shield management; -1 none.
	int down_quadrant = -1;
	// Something needs the apply step: a hit, a danger warning or a down-section hit.
	bool any_event = false;
	// The shield section that took the hit; -1 for a hull hit.
	int hit_quadrant = -1;
	// The shield triangle to flash (-1 none) and the hit point in the ship's frame.
	int shield_tri = -1;
	vec3d shield_hit_point = vm_zero_vector;
	// The weapon is nearer to the ship than it flies in one second.
	bool danger = false;
	// A homing weapon has flown past its target.
	bool detonate = false;
	// Nothing was hit now; on the big-object path: the pair may be forgotten.
	bool no_collision = true;
	// The apply step must run.
	bool process = false;
};

// Operations of subsystems not built yet that a weapon hit hands work to, besides the seams the
// other collision responses share (collide_seam: point damage, the shield gauge, the rollback, the
// player's control mode and the skill level; collide_weapon_seam: the weapon's own hit handling).
// Null members do nothing (or give the default named in their comment); tests put spies here.
namespace ship_weapon_seam {
// The ship runtime issue fills these: the push of a hit, and the flash on a shield triangle.
extern void (*ship_apply_whack)(const vec3d* impulse, const vec3d* hitpos, object* ship_obj);
extern void (*ship_shield_flash)(int objnum, int shield_tri, const vec3d* local_point, float size);
// The weapons issue fills these: the explosion of a hit on a shield, the output of the class's hit
// curves ("Damage Mult", "Shield Damage Mult", "Mass Mult"; none: 1) for a hit at the facing `dot`,
// and the weapon's damage scale against a ship (none: 1).
extern void (*shield_impact_explosion)(const vec3d* local_point, const vec3d* normal, object* ship_obj,
	object* weapon_obj, float radius, int effect);
extern float (*weapon_hit_curve)(int output, float dot, const object* ship_obj, const object* weapon_obj);
extern float (*weapon_get_damage_scale)(int weapon_class, const object* weapon_obj, const object* ship_obj);
// The AI issue fills these: the ship AI's record of its most dangerous incoming weapon (none: the
// ship has no AI record), and the danger of a weapon to a ship (none: 0).
extern object_handle* (*ai_danger_weapon)(object* ship_obj);
extern float (*ai_weapon_danger)(const object* ship_obj, const object* weapon_obj);
// The HUD issue: the wingman status slot's hit timestamp (legacy game timestamp).
extern void (*hud_wingman_status_hit)(int wing_index, int wing_pos, int timestamp);
// The multiplayer issue fills these: whether the ship is flown by a network player other than
// this machine's (none: no), and the hit notice the server sends that player.
extern bool (*ship_is_remote_player)(const object* ship_obj);
extern void (*send_player_hit)(const object* ship_obj, int weapon_class, float damage, const vec3d* impulse,
	const vec3d* hitpos, int quadrant);
} // namespace ship_weapon_seam

// The hit curve outputs a weapon class has.
constexpr int WEAPON_HIT_CURVE_DAMAGE_MULT = 0;
constexpr int WEAPON_HIT_CURVE_SHIELD_DAMAGE_MULT = 2;
constexpr int WEAPON_HIT_CURVE_MASS_MULT = 4;

// The direct response (a the ship, b the weapon): 1 when the pair can be forgotten, 0 to keep it.
int ship_weapon_collide(collision_pair* pair);
// The same decisions on a collision worker: reads the world only, and leaves what to apply in the
// work result.
void ship_weapon_collide_deferred(collision_work_result& result, collision_pair* pair);
// The same for the collision workers' deferred slots of the ship-weapon codes.
void ship_weapon_deferred_test(collision_work_result& result, collision_work_item& item);
// Applies a deferred result; the payload must hold a ship_weapon_collision_data (anything else
// throws std::bad_any_cast).
void ship_weapon_apply_deferred(collision_pair* pair, std::any& payload);
// The response for a prop (a) and a weapon (b).
int prop_weapon_collide(collision_pair* pair);

// Whether the weapon's path (its last frame, stretched by time_limit seconds of its velocity)
// hits the ship; with next_hit, a hit that lies in the future is returned as no hit yet and its
// time in milliseconds from now is stored there.
ship_weapon_collision_data ship_weapon_test(object* ship_objp, object* weapon_objp, float time_limit,
	int* next_hit = nullptr);
ship_weapon_collision_data prop_weapon_test(object* prop_objp, object* weapon_objp, float time_limit,
	int* next_hit = nullptr);
// One test over the weapon's remaining flight inside a big ship's or prop's sphere; sets the
// pair's next_check_time, and its no_collision says whether the pair may be forgotten.
ship_weapon_collision_data check_inside_radius_for_big_objects(object* obj, object* weapon_objp,
	collision_pair* pair);
// An upper estimate of the object's speed `time` seconds from now.
float ship_speed_upper_bound(const object* objp, float time);

void ship_weapon_apply(collision_pair* pair, const ship_weapon_collision_data& result);
void prop_weapon_apply(collision_pair* pair, const ship_weapon_collision_data& result);
// The damage and effects of a hit (quadrant -1 for the hull).
void ship_weapon_apply_damage(object* ship_objp, object* weapon_objp, const vec3d* world_hitpos,
	const vec3d* local_hitpos, int quadrant, int submodel, const vec3d* hit_normal);
// Records the weapon as the ship AI's most dangerous incoming one when it is more dangerous than
// the one recorded.
void ship_note_danger_weapon(object* ship_objp, object* weapon_objp);
