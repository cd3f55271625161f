#include "object/collideshipship.h"

#include "ai/ai_profiles.h"
#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "hud/hud.h"
#include "io/joy_ff.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "prop/prop.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/hook_catalogue.h"
#include "ship/ship.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <strings.h>

int Collide_friendly = 1;

namespace collide_seam {
ship_ai_view (*ai_of)(const object*) = nullptr;
void (*ai_set_collided_with_target)(object*) = nullptr;
const char* (*ai_mode_name)(int) = nullptr;
const char* (*ai_submode_name)(int) = nullptr;
bool player_use_ai = false;
int player_control_mode = 0;
bool (*multi_rollback_active)() = nullptr;
float (*multi_host_damage)(object*, object*, float, bool) = nullptr;
void (*ship_apply_point_damage)(object*, object*, const vec3d*, float, int, int, bool, int, const vec3d*, float,
	const vec3d*, int) = nullptr;
void (*ship_apply_blast_damage)(object*, object*, const vec3d*, float, int) = nullptr;
float (*ship_get_max_speed)(const ship*) = nullptr;
bool (*ship_is_warpout_speedup)(const object*) = nullptr;
float (*ship_get_warpout_speed)(const object*) = nullptr;
gamesnd_id (*ship_get_sound)(const object*, gamesnd_id) = nullptr;
int (*snd_play_3d)(gamesnd_id, const vec3d*, float) = nullptr;
bool (*snd_is_playing)(int) = nullptr;
void (*hud_text_warning_set)(const char*, int, int) = nullptr;
void (*hud_shield_quadrant_hit)(object*, int) = nullptr;
int game_skill_level = 2;
} // namespace collide_seam

namespace {

using Object::Object_Flags;
namespace seam = collide_seam;

// (π/2)²: a heavy ship that can turn 90 degrees or more in 0.2 seconds is tested without its
// rotation (the previous frame's placement would say nothing about where it was hit).
constexpr float ROTATION_LIMIT_SQUARED = 2.4674013f;
// Two ships whose masses differ by less than this are told apart by their slots.
constexpr float HEAVIER_BY = 1.0f;
// The estimate of when two ships apart may touch: milliseconds of margin, and the least speed.
constexpr float ESTIMATE_MARGIN_MS = 200.0f;
constexpr float ESTIMATE_MIN_SPEED = 10.0f;
// Impulse to damage: the first 5 count fully, the rest half.
constexpr float DAMAGE_PER_IMPULSE = 0.005f;
constexpr float DAMAGE_SOFT_CAP = 5.0f;
// Speeds of landing sound and of a heavy crash sound (difference of the desired velocities).
constexpr float LANDING_SOUND_MIN_SPEED = 2.0f;
constexpr float HEAVY_CRASH_SPEED_DIFFERENCE = 50.0f;
// Shields above this total make a crash sound shielded.
constexpr float SHIELDED_CRASH_STRENGTH = 5.0f;
// Friendly ships with friendly crashes off slide apart at this speed.
constexpr float FRIENDLY_SLIDE_SPEED = 2.0f;
// Planets damage ships within three radii; the "Too close" message at most once a second.
constexpr float PLANET_DAMAGE_RANGE = 3.0f;
constexpr int64_t PLANET_WARNING_INTERVAL = 0x10000;
// Ships of the same team below this radius take a quarter of the crash damage.
constexpr float SMALL_FRIENDLY_RADIUS = 50.0f;

// Set by the first warning; the model test may run on a collision worker.
std::atomic<bool> Rotation_warned{false};
int Player_collide_sound = -1;
int AI_collide_sound = -1;
int64_t Planet_warning_time = 0;

ship* ship_of(const object* objp)
{
	return &Ships[objp->instance];
}

ship_info* ship_info_of(const object* objp)
{
	const ship* shipp = ship_of(objp);
	if (shipp->ship_info_index < 0 || shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return nullptr;
	}
	return &Ship_info[shipp->ship_info_index];
}

bool is_big_or_huge(const ship_info* sip)
{
	return sip != nullptr && (ship_info_is_big(sip) || ship_info_is_huge(sip));
}

bool is_small(const ship_info* sip)
{
	return sip != nullptr && (sip->flags[Ship::Info_Flags::Fighter] || sip->flags[Ship::Info_Flags::Bomber] ||
								 sip->flags[Ship::Info_Flags::Support] || sip->flags[Ship::Info_Flags::Escapepod]);
}

bool arriving_stage_1(const ship* shipp)
{
	return shipp->flags[Ship::Ship_Flags::Arriving_stage_1] ||
		   shipp->flags[Ship::Ship_Flags::Arriving_stage_1_dock_follower];
}

bool arriving_stage_2(const ship* shipp)
{
	return shipp->flags[Ship::Ship_Flags::Arriving_stage_2] ||
		   shipp->flags[Ship::Ship_Flags::Arriving_stage_2_dock_follower];
}

bool is_multiplayer_client()
{
	return (Game_mode & GM_MULTIPLAYER) && !multiplayer_master();
}

seam::ship_ai_view ai_of(const object* ship_obj)
{
	return seam::ai_of != nullptr ? seam::ai_of(ship_obj) : seam::ship_ai_view();
}

bool in_dock_group(const object* objp, const object* other)
{
	return dock_group_contains(const_cast<object*>(objp), const_cast<object*>(other));
}

float max_possible_speed(const object* ship_obj)
{
	const ship* shipp = ship_of(ship_obj);
	float speed = 0.0f;
	if (seam::ship_get_max_speed != nullptr) {
		speed = seam::ship_get_max_speed(shipp);
	} else {
		speed = std::max(ship_obj->phys_info.max_vel.z, ship_obj->phys_info.afterburner_max_vel.z);
	}
	if (seam::ship_is_warpout_speedup != nullptr && seam::ship_is_warpout_speedup(ship_obj) &&
		seam::ship_get_warpout_speed != nullptr) {
		speed = std::max(speed, seam::ship_get_warpout_speed(ship_obj));
	}
	speed = std::max(speed, vm_vec_length(&ship_obj->phys_info.vel));
	return std::max(speed, ESTIMATE_MIN_SPEED);
}

// The legacy timestamp of the next test of two objects whose surfaces are `gap` apart and close at
// most at `speed`; 1 (the next pass) when that is due already.
int next_check_estimate(float gap, float speed)
{
	const float t = gap * 1000.0f / speed - ESTIMATE_MARGIN_MS;
	return t <= 0.0f ? 1 : timestamp_from_delta_legacy(static_cast<int>(t));
}

bool name_is_planet(const ship* shipp)
{
	return strncasecmp(shipp->ship_name, "planet", 6) == 0;
}

float crash_damage(float impulse)
{
	float damage = impulse * DAMAGE_PER_IMPULSE;
	if (damage > DAMAGE_SOFT_CAP) {
		damage = (damage - DAMAGE_SOFT_CAP) * 0.5f + DAMAGE_SOFT_CAP;
	}
	return damage;
}

float skill_scale()
{
	const float skill = static_cast<float>(std::clamp(seam::game_skill_level, 0, NUM_SKILL_LEVELS - 1));
	return (skill * skill + 1.0f) / 6.0f;
}

// Player ships take crash damage scaled by the skill level; a multiplayer server asks the network
// players' records.
float player_damage_scale(object* heavy, object* light, float damage, bool prop_rule)
{
	if (!(Game_mode & GM_MULTIPLAYER) || is_multiplayer_client() || seam::multi_host_damage == nullptr) {
		return damage * skill_scale();
	}
	return seam::multi_host_damage(heavy, light, damage, prop_rule);
}

void abort_player_warpout()
{
	gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_STOP);
	HUD_printf("%s", lcl_get_xstr("Warpout sequence aborted.", 466));
}

void crash_warning()
{
	if (seam::hud_text_warning_set != nullptr) {
		seam::hud_text_warning_set(lcl_get_xstr("Collision", 1431), 2000, 200);
	}
}

void player_jolt(const vec3d* hitpos, float impulse)
{
	if (Player_obj == nullptr) {
		return;
	}
	vec3d direction;
	vm_normalize_into_safe(&direction, hitpos);
	ff_play_vector_effect(&direction, -impulse / Player_obj->phys_info.mass * 300.0f);
}

void apply_point_damage(object* ship_obj, object* other, const vec3d* hitpos, float damage, int damage_type,
	int quadrant, bool sparks, int submodel, const vec3d* normal)
{
	if (seam::ship_apply_point_damage != nullptr) {
		seam::ship_apply_point_damage(ship_obj, other, hitpos, damage, damage_type, quadrant, sparks, submodel, normal,
			1.0f, nullptr, 1);
	}
	if (seam::hud_shield_quadrant_hit != nullptr) {
		seam::hud_shield_quadrant_hit(ship_obj, quadrant);
	}
}

void recompute_ramp_vel(object* objp)
{
	vm_world_to_local_dir(&objp->phys_info.ramp_vel, &objp->phys_info.vel, &objp->orient);
}

// Sets the arms from the hit and, on an edge hit, the normal from the light's arm.
void derive_arms(collision_info_struct* info)
{
	info->heavy_arm = info->hit_pos;
	vm_difference(&info->light_arm, &info->hit_pos, &info->light_center_at_hit);
	if (info->edge_hit) {
		vm_normalize_into(&info->collision_normal, &info->light_arm);
		vm_scale_in_place(&info->collision_normal, -1.0f);
	}
}

int play_3d(gamesnd_id sound, const vec3d* pos)
{
	return seam::snd_play_3d != nullptr ? seam::snd_play_3d(sound, pos, 1.0f) : -1;
}

bool sound_playing(int handle)
{
	return handle >= 0 && seam::snd_is_playing != nullptr && seam::snd_is_playing(handle);
}

// The submodels of the instance that turn or slide on their own.
ZRK_vector<int> moving_submodels(const polymodel* pm)
{
	ZRK_vector<int> list;
	for (int i = 0; i < pm->n_models; ++i) {
		const bsp_info& sm = pm->submodel[i];
		if (sm.rotation_type != MOVEMENT_TYPE_NONE || sm.translation_type != MOVEMENT_TYPE_NONE) {
			list.push_back(i);
		}
	}
	return list;
}

// The portal of the ship's warp effect that a hit must be in front of, or null.
const ship::warp_portal* warp_plane_of(const ship* shipp)
{
	if (shipp->flags[Ship::Ship_Flags::Depart_warp] && shipp->warp_out.active) {
		return &shipp->warp_out;
	}
	if (arriving_stage_2(shipp) && shipp->warp_in.active) {
		return &shipp->warp_in;
	}
	return nullptr;
}

bool behind_warp_plane(const ship* shipp, const vec3d& world_point)
{
	const ship::warp_portal* portal = warp_plane_of(shipp);
	if (portal == nullptr || portal->hyperspace) {
		return false;
	}
	vec3d offset;
	vm_difference(&offset, &world_point, &portal->pos);
	return vm_dot(&offset, &portal->orient.fvec) < 0.0f;
}

scripting::hook_param_list ship_hook_params(const object* self, const object* other, const vec3d& hitpos)
{
	using scripting::object_h;
	namespace api = scripting::api;
	const object_h self_h(OBJ_INDEX(self), self->signature);
	const object_h other_h(OBJ_INDEX(other), other->signature);
	return scripting::hook_param_list(scripting::hook_param("Self", 'o', api::l_Object().Set(self_h)),
		scripting::hook_param("Object", 'o', api::l_Object().Set(other_h)),
		scripting::hook_param("Ship", 'o', api::l_Ship().Set(self_h)),
		scripting::hook_param("ShipB", 'o', api::l_Ship().Set(other_h)),
		scripting::hook_param("Hitpos", 'o', api::l_Vector().Set(hitpos)));
}

scripting::hook_param_list prop_ship_hook_params(const object* self, const object* object_var,
	const object* ship_obj, const object* prop_obj, const vec3d& hitpos)
{
	using scripting::object_h;
	namespace api = scripting::api;
	auto handle = [](const object* o) { return object_h(OBJ_INDEX(o), o->signature); };
	return scripting::hook_param_list(scripting::hook_param("Hitpos", 'o', api::l_Vector().Set(hitpos)),
		scripting::hook_param("Ship", 'o', api::l_Ship().Set(handle(ship_obj))),
		scripting::hook_param("Prop", 'o', api::l_Object().Set(handle(prop_obj))),
		scripting::hook_param("Object", 'o', api::l_Object().Set(handle(object_var))),
		scripting::hook_param("Self", 'o', api::l_Object().Set(handle(self))));
}

void boolean_int_command(const char* command, const char* variable, int* value)
{
	bool flag = *value != 0;
	dc_boolean_command(command, variable, &flag);
	*value = flag ? 1 : 0;
}

dc_command Collide_friendly_command("collide_friendly", "Sets or toggles the boolean: Collide_friendly",
	[] { boolean_int_command("collide_friendly", "Collide_friendly", &Collide_friendly); });

// Fills the hit fields of the record from a query that hit: the point and normal out of the
// submodel into the heavy's world axes.
void take_hit(collision_info_struct* info, const mc_info& mc, const polymodel* pm, const polymodel_instance* pmi,
	const object* heavy, bool moving_submodel)
{
	info->edge_hit = mc.edge_hit;
	info->hit_time = mc.hit_dist;
	info->model_num = mc.model_num;
	info->submodel_num = mc.hit_submodel;
	info->moving_submodel_hit = moving_submodel;
	if (moving_submodel) {
		vec3d origin = vm_zero_vector;
		model_instance_local_to_global_point(&info->hit_pos, &mc.hit_point, pm, pmi, mc.hit_submodel, &heavy->orient,
			&origin);
		if (!mc.edge_hit) {
			model_instance_local_to_global_dir(&info->collision_normal, &mc.hit_normal, pm, pmi, mc.hit_submodel,
				&heavy->orient);
		}
		vec3d at_hit;
		vm_lerp(&at_hit, mc.p0, mc.p1, mc.hit_dist);
		model_instance_local_to_global_point(&info->light_center_at_hit, &at_hit, pm, pmi, mc.hit_submodel,
			&heavy->orient, &origin);
	} else {
		info->hit_pos = mc.hit_point_world;
		if (!mc.edge_hit) {
			model_instance_local_to_global_dir(&info->collision_normal, &mc.hit_normal, pm, pmi, mc.hit_submodel,
				&heavy->orient);
		}
		vm_lerp(&info->light_center_at_hit, mc.p0, mc.p1, mc.hit_dist);
	}
}

} // namespace

bool collide_sweep_ship_model(collision_info_struct* info, mc_info* mc, const vec3d* start, const vec3d* end,
	int base_flags, const object* heavy_obj, const object* light_obj)
{
	const polymodel* heavy_pm = model_get(mc->model_num);
	if (heavy_pm == nullptr) {
		return false;
	}
	const polymodel_instance* heavy_pmi =
		mc->model_instance_num >= 0 ? model_get_instance(mc->model_instance_num) : nullptr;
	info->hit_time = FLT_MAX;
	bool hit = false;
	if (info->rotational_detection && heavy_pmi != nullptr) {
		const ZRK_vector<int> moving = moving_submodels(heavy_pm);
		mc->collision_checked.assign(static_cast<size_t>(heavy_pm->n_models), 0);
		for (int sm : moving) {
			mc->collision_checked[static_cast<size_t>(sm)] = 1;
		}
		for (int sm : moving) {
			mc->collision_checked[static_cast<size_t>(sm)] = 0;
			if (sm < static_cast<int>(heavy_pmi->submodel.size()) && heavy_pmi->submodel[sm].blown_off) {
				mc->collision_checked[static_cast<size_t>(sm)] = 1;
				continue;
			}
			vec3d sub_start;
			vec3d sub_end;
			model_instance_global_to_local_point(&sub_start, &light_obj->last_pos, heavy_pm, heavy_pmi, sm,
				&heavy_obj->last_orient, &heavy_obj->last_pos, true);
			model_instance_global_to_local_point(&sub_end, &light_obj->pos, heavy_pm, heavy_pmi, sm, &heavy_obj->orient,
				&heavy_obj->pos, false);
			mc_info sub = *mc;
			sub.collision_checked.clear();
			sub.submodel_num = sm;
			sub.orient = &vm_identity_matrix;
			sub.p0 = &sub_start;
			sub.p1 = &sub_end;
			sub.flags = base_flags | MC_SUBMODEL_ONLY;
			if (model_collide(&sub) && sub.hit_dist < info->hit_time) {
				take_hit(info, sub, heavy_pm, heavy_pmi, heavy_obj, true);
				hit = true;
			}
			mc->collision_checked[static_cast<size_t>(sm)] = 1;
		}
		mc->collision_checked.clear();
	}

	mc->submodel_num = -1;
	mc->orient = &heavy_obj->orient;
	mc->p0 = start;
	mc->p1 = end;
	mc->flags = base_flags;
	if (model_collide(mc) && mc->hit_dist < info->hit_time) {
		take_hit(info, *mc, heavy_pm, heavy_pmi, heavy_obj, false);
		hit = true;
	}
	return hit;
}

void ship_ship_collision_check(collision_work_result& result, collision_work_item& item)
{
	ship_ship_collision_check(result, &item.pair);
}

collision_work_result& ship_ship_collision_check(collision_work_result& result, collision_pair* pair)
{
	object* A = pair->a;
	object* B = pair->b;
	result.never_again = false;
	result.payload.reset();
	result.apply_fn = nullptr;
	if (A->type == OBJ_WAYPOINT || B->type == OBJ_WAYPOINT) {
		result.never_again = true;
		return result;
	}
	HCO_ASSERT(A->type == OBJ_SHIP);
	HCO_ASSERT(B->type == OBJ_SHIP);

	if ((Game_mode & GM_MULTIPLAYER) && seam::multi_rollback_active != nullptr && seam::multi_rollback_active()) {
		return result;
	}
	if (collide_groups_reject(A, B)) {
		return result;
	}
	bool player_involved = false;
	if (A == Player_obj || B == Player_obj) {
		player_involved = true;
		if (seam::player_control_mode > 1) {
			return result;
		}
	} else if (is_multiplayer_client()) {
		return result;
	}

	const float dist = vm_point_distance(&A->pos, &B->pos);
	const ship* shipa = ship_of(A);
	const ship* shipb = ship_of(B);
	const ship_info* sipa = ship_info_of(A);
	const ship_info* sipb = ship_info_of(B);

	// A planet is a ship whose name says so; it burns player ships that come close instead.
	const bool a_player_class = sipa != nullptr && sipa->flags[Ship::Info_Flags::Player_ship];
	const bool b_player_class = sipb != nullptr && sipb->flags[Ship::Info_Flags::Player_ship];
	if (a_player_class) {
		if (name_is_planet(shipb)) {
			result.apply_fn = ship_planet_collision_apply;
			result.payload = true;
			return result;
		}
	} else if (b_player_class && name_is_planet(shipa)) {
		result.apply_fn = ship_planet_collision_apply;
		result.payload = false;
		return result;
	}

	if (dist < A->radius + B->radius) {
		object* heavy;
		object* light;
		if (std::fabs(A->phys_info.mass - B->phys_info.mass) >= HEAVIER_BY) {
			heavy = A->phys_info.mass > B->phys_info.mass ? A : B;
		} else {
			heavy = OBJ_INDEX(A) > OBJ_INDEX(B) ? A : B;
		}
		light = heavy == A ? B : A;
		collision_info_struct info;
		collision_info_init(&info, heavy, light);
		info.player_involved = player_involved;
		pair->next_check_time = 1;
		if (ship_ship_model_test(&info)) {
			result.apply_fn = ship_ship_collision_apply;
			result.payload = info;
		}
		return result;
	}

	if ((arriving_stage_1(shipa) && is_big_or_huge(sipa)) || (arriving_stage_1(shipb) && is_big_or_huge(sipb))) {
		pair->next_check_time = 1;
	} else {
		pair->next_check_time =
			next_check_estimate(dist - A->radius - B->radius, max_possible_speed(A) + max_possible_speed(B));
	}
	return result;
}

int ship_ship_model_test(collision_info_struct* info)
{
	object* heavy_obj = info->heavy;
	object* light_obj = info->light;
	HCO_ASSERT(heavy_obj->type == OBJ_SHIP);
	HCO_ASSERT(light_obj->type == OBJ_SHIP);
	const ship* heavy_shipp = ship_of(heavy_obj);
	const ship* light_shipp = ship_of(light_obj);
	const ship_info* heavy_sip = ship_info_of(heavy_obj);
	const ship_info* light_sip = ship_info_of(light_obj);

	if (arriving_stage_1(heavy_shipp) || arriving_stage_1(light_shipp)) {
		return 0;
	}
	if (in_dock_group(heavy_obj, light_obj)) {
		return 0;
	}
	const seam::ship_ai_view heavy_ai = ai_of(heavy_obj);
	const seam::ship_ai_view light_ai = ai_of(light_obj);
	auto docking_with = [](const seam::ship_ai_view& ai, const object* other) {
		return ai.mode == seam::AIM_DOCK && ai.goal_objnum >= 0 && ai.goal_objnum < MAX_OBJECTS &&
			   in_dock_group(&Objects[ai.goal_objnum], other);
	};
	if (docking_with(heavy_ai, light_obj) || docking_with(light_ai, heavy_obj)) {
		return 0;
	}
	// A ship on a bay path of its mother ship passes through it.
	if ((light_ai.mode == seam::AIM_BAY_EMERGE || light_ai.mode == seam::AIM_BAY_DEPART) &&
		light_ai.goal_objnum == OBJ_INDEX(heavy_obj) && (light_obj != Player_obj || seam::player_use_ai)) {
		return 0;
	}
	if (heavy_obj->flags[Object_Flags::Should_be_dead] || light_obj->flags[Object_Flags::Should_be_dead]) {
		return 0;
	}
	const bool same_team = heavy_shipp->team == light_shipp->team;
	if (same_team) {
		if (Collide_friendly || info->player_involved) {
			if (!heavy_obj->flags[Object_Flags::Queued_for_render] &&
				!light_obj->flags[Object_Flags::Queued_for_render]) {
				return 0;
			}
		} else {
			return 0;
		}
	}

	if (heavy_sip == nullptr || light_sip == nullptr) {
		return 0;
	}
	const polymodel* heavy_pm = model_get(heavy_sip->model_num);
	const polymodel* light_pm = model_get(light_sip->model_num);
	if (heavy_pm == nullptr || light_pm == nullptr) {
		return 0;
	}

	vec3d start;
	vec3d end;
	vm_difference(&start, &light_obj->last_pos, &heavy_obj->last_pos);
	vm_difference(&end, &light_obj->pos, &heavy_obj->pos);

	const float r = vm_length_squared(&heavy_obj->phys_info.max_rotvel) * 0.04f;
	if (r < ROTATION_LIMIT_SQUARED) {
		info->rotational_detection = true;
		vec3d local_start;
		vm_world_to_local_dir(&local_start, &start, &heavy_obj->last_orient);
		vm_local_to_world_dir(&start, &local_start, &heavy_obj->orient);
		if (Frametime > 0.0f) {
			vm_difference(&info->light_rel_vel, &end, &start);
			vm_scale_in_place(&info->light_rel_vel, 1.0f / Frametime);
		} else {
			// No time passed: the path says nothing about a speed.
			vm_difference(&info->light_rel_vel, &light_obj->phys_info.vel, &heavy_obj->phys_info.vel);
		}
	} else {
		if (!Rotation_warned.exchange(true)) {
			dialogs_report_warning(LOCATION,
				"Ship '%s' rotates too quickly!  Rotational collision detection has been skipped.",
				heavy_shipp->ship_name);
		}
		info->rotational_detection = false;
		vm_difference(&info->light_rel_vel, &light_obj->phys_info.vel, &heavy_obj->phys_info.vel);
	}

	const vec3d origin = vm_zero_vector;
	mc_info mc;
	mc.model_instance_num = heavy_shipp->model_instance_num;
	mc.model_num = heavy_sip->model_num;
	mc.orient = &heavy_obj->orient;
	mc.pos = &origin;
	mc.radius = light_pm->inner_radius;
	int base_flags = MC_TEST_MODEL | MC_SPHERE_SWEEP;
	if (!heavy_shipp->flags[Ship::Ship_Flags::Dont_collide_invis] &&
		(heavy_obj->flags[Object_Flags::Player_ship] || light_obj->flags[Object_Flags::Player_ship] || !same_team)) {
		base_flags |= MC_INCLUDE_INVISIBLE;
	}

	const int light_root = light_pm->n_detail_levels > 0 ? light_pm->detail[0] : 0;
	if (light_root >= 0 && light_root < light_pm->n_models &&
		light_pm->submodel[light_root].flags[Model::Submodel_flags::No_collisions]) {
		return 0;
	}

	mc.p0 = &start;
	mc.p1 = &end;
	mc.flags = MC_SPHERE_ONLY | MC_SPHERE_SWEEP;
	if (!model_collide(&mc)) {
		return 0;
	}

	if (heavy_sip->collision_lod >= 0 && info->rotational_detection) {
		mc.lod = heavy_sip->collision_lod;
	}
	const bool hit = collide_sweep_ship_model(info, &mc, &start, &end, base_flags, heavy_obj, light_obj);
	if (!hit) {
		return 0;
	}

	vec3d world_hit;
	vm_sum(&world_hit, &mc.hit_point_world, &heavy_obj->pos);
	if (behind_warp_plane(heavy_shipp, world_hit) || behind_warp_plane(light_shipp, world_hit)) {
		return 0;
	}

	if (info->player_involved) {
		const object* other = heavy_obj == Player_obj ? light_obj : heavy_obj;
		const ship_info* other_sip = ship_info_of(other);
		if (other_sip != nullptr &&
			(other_sip->flags[Ship::Info_Flags::Fighter] || other_sip->flags[Ship::Info_Flags::Bomber])) {
			const seam::ship_ai_view ai = ai_of(other);
			const char* mode = ai.mode >= 0 && seam::ai_mode_name != nullptr ? seam::ai_mode_name(ai.mode) : "";
			const char* submode =
				ai.mode == 0 && seam::ai_submode_name != nullptr ? seam::ai_submode_name(ai.submode) : "";
			outwnd_log_category("AI", "Player collided with ship %s, AI mode = %s, submode = %s\n",
				ship_of(other)->ship_name, mode, submode);
		}
	}
	return 1;
}

void ship_ship_collision_apply(collision_pair* pair, std::any& payload)
{
	collision_info_struct info = std::any_cast<const collision_info_struct&>(payload);
	object* A = pair->a;
	object* B = pair->b;
	object* heavy = info.heavy;
	object* light = info.light;
	vec3d hitpos;
	vm_sum(&hitpos, &heavy->pos, &info.hit_pos);

	const auto& hook = *OnShipCollision;
	const scripting::hooks::CollisionConditions conditions{{A, B}};
	const bool hook_active = hook.isActive();
	bool override_a = false;
	bool override_b = false;
	if (hook_active) {
		override_a = hook.isOverride(conditions, ship_hook_params(A, B, hitpos));
		override_b = hook.isOverride(conditions, ship_hook_params(B, A, hitpos));
	}

	if (!override_a && !override_b) {
		ship* heavy_shipp = ship_of(heavy);
		ship* light_shipp = ship_of(light);
		const ship_info* heavy_sip = ship_info_of(heavy);
		const ship_info* light_sip = ship_info_of(light);

		if (seam::ai_set_collided_with_target != nullptr) {
			if (ai_of(light).target_objnum == OBJ_INDEX(heavy)) {
				seam::ai_set_collided_with_target(light);
			}
			if (ai_of(heavy).target_objnum == OBJ_INDEX(light)) {
				seam::ai_set_collided_with_target(heavy);
			}
		}

		derive_arms(&info);
		calculate_collision_physics(&info);

		const bool same_team = heavy_shipp->team == light_shipp->team;
		if (same_team && heavy_sip != nullptr && light_sip != nullptr) {
			const float heavy_mass = heavy->phys_info.mass;
			const float light_mass = light->phys_info.mass;
			const float both = heavy_mass + light_mass;
			const bool any_player = heavy->flags[Object_Flags::Player_ship] || light->flags[Object_Flags::Player_ship];
			if (is_small(heavy_sip) && is_small(light_sip)) {
				if (any_player) {
					vec3d d;
					vm_difference(&d, &heavy->pos, &light->pos);
					vec3d dv;
					vm_difference(&dv, &heavy->phys_info.vel, &light->phys_info.vel);
					const float dd = vm_dot(&d, &d);
					vec3d p = dv;
					if (dd > 0.0f) {
						vm_subtract_scaled_from(&p, &d, vm_dot(&dv, &d) / dd);
					}
					vm_normalize_in_place(&p);
					vm_add_scaled_to(&heavy->phys_info.vel, &p,
						heavy_sip->collision_physics.both_small_bounce * light_mass / both);
					vm_subtract_scaled_from(&light->phys_info.vel, &p,
						light_sip->collision_physics.both_small_bounce * heavy_mass / both);
					recompute_ramp_vel(heavy);
					recompute_ramp_vel(light);
				}
			} else {
				const float s = std::max(1.0f, vm_vec_length(&info.light_rel_vel)) * both;
				vm_add_scaled_to(&heavy->phys_info.vel, &info.light_rel_vel,
					light_mass * heavy_sip->collision_physics.bounce / s);
				vm_subtract_scaled_from(&light->phys_info.vel, &info.light_rel_vel,
					heavy_mass * light_sip->collision_physics.bounce / s);
				recompute_ramp_vel(heavy);
				recompute_ramp_vel(light);
			}
		}

		if (info.player_involved && seam::player_control_mode == 1) {
			abort_player_warpout();
		}

		float damage = crash_damage(info.impulse);

		if (!same_team) {
			for (const auto& [self, other] : {std::pair{A, B}, std::pair{B, A}}) {
				if (ai_of(self).kamikaze && is_big_or_huge(ship_info_of(other))) {
					self->hull_strength = -1000.0f;
					shield_set_strength(self, 0.0f);
				}
			}
		}

		if (info.impulse > 0.0f && info.player_involved && !info.is_landing) {
			crash_warning();
		}

		if (info.is_landing) {
			if (vm_vec_length(&info.light_rel_vel) > LANDING_SOUND_MIN_SPEED && light_sip != nullptr) {
				int& handle = info.player_involved ? Player_collide_sound : AI_collide_sound;
				if (!sound_playing(handle)) {
					handle = play_3d(light_sip->collision_physics.landing_sound, &hitpos);
				}
			}
		} else {
			collision_sounds_play(&hitpos, A, B, info.player_involved);
		}

		if (info.player_involved && info.impulse > 0.0f) {
			player_jolt(&hitpos, info.impulse);
		}

		if (!Collide_friendly && same_team) {
			vec3d c;
			vec3d a_to_hit;
			vm_difference(&a_to_hit, &hitpos, &A->pos);
			vm_normalize_into_safe(&c, &a_to_hit);
			vec3d right;
			if (vm_dot(&c, &A->orient.fvec) > 0.999f) {
				right = A->orient.rvec;
			} else {
				vm_cross(&right, &A->orient.uvec, &c);
			}
			vm_add_scaled_to(&A->phys_info.vel, &right, FRIENDLY_SLIDE_SPEED);
			vm_subtract_scaled_from(&B->phys_info.vel, &right, FRIENDLY_SLIDE_SPEED);
			return;
		}

		if (!info.is_landing) {
			if (!A->flags[Object_Flags::Player_ship] && !B->flags[Object_Flags::Player_ship]) {
				if (same_team && A->radius < SMALL_FRIENDLY_RADIUS && B->radius < SMALL_FRIENDLY_RADIUS) {
					damage *= 0.25f;
				}
			} else {
				damage = player_damage_scale(heavy, light, damage, false);
			}

			int quadrant = -1;
			if (!ai_profile_current().no_shield_damage_from_ship_collisions && !heavy->flags[Object_Flags::No_shields]) {
				quadrant = ship_quadrant_from_world_point(&hitpos, heavy);
				if (!ship_is_shield_up(heavy, quadrant)) {
					quadrant = -1;
				}
			}

			damage *= 100.0f;
			apply_point_damage(heavy, light, &hitpos, damage / heavy->phys_info.mass,
				light_sip != nullptr ? light_sip->collision_damage_type_idx : -1, quadrant, true, info.submodel_num,
				&info.collision_normal);
			apply_point_damage(light, heavy, &hitpos, damage / light->phys_info.mass,
				heavy_sip != nullptr ? heavy_sip->collision_damage_type_idx : -1, -1, false, -1, &info.collision_normal);

			push_light_from_warping_heavy(heavy, light, info.impulse, &info.collision_normal);
		}
	}

	if (hook_active) {
		if (!(override_b && !override_a)) {
			hook.run(conditions, ship_hook_params(A, B, hitpos));
		}
		if (!override_a) {
			hook.run(conditions, ship_hook_params(B, A, hitpos));
		}
	}
}

void ship_planet_collision_apply(collision_pair* pair, std::any& payload)
{
	const bool b_is_planet = std::any_cast<bool>(payload);
	object* planet = b_is_planet ? pair->b : pair->a;
	object* ship_obj = b_is_planet ? pair->a : pair->b;
	const float dist = vm_point_distance(&planet->pos, &ship_obj->pos);
	if (dist > PLANET_DAMAGE_RANGE * planet->radius) {
		return;
	}
	// At the planet's centre the damage has no finite value; count it as at the least distance
	// a float tells apart from zero.
	const float ratio = PLANET_DAMAGE_RANGE * planet->radius / std::max(dist, FLT_MIN);
	const float damage = ratio * ratio * ratio * Frametime * 4.0f;
	if (seam::ship_apply_blast_damage != nullptr) {
		seam::ship_apply_blast_damage(ship_obj, planet, nullptr, damage, -1);
	}
	if (Mission_clock - Planet_warning_time > PLANET_WARNING_INTERVAL || Mission_clock < Planet_warning_time) {
		HUD_sourced_printf(2, "%s", lcl_get_xstr("Too close to planet.  Taking damage!", 465));
		Planet_warning_time = Mission_clock;
		gamesnd_id sound(GS_PLANET_PROXIMITY);
		if (seam::ship_get_sound != nullptr) {
			sound = seam::ship_get_sound(ship_obj, sound);
		}
		play_3d(sound, &ship_obj->pos);
	}
}

int collide_ship_ship(collision_pair* pair)
{
	collision_work_result result;
	ship_ship_collision_check(result, pair);
	if (result.payload.has_value() && result.apply_fn != nullptr) {
		result.apply_fn(pair, result.payload);
	}
	return result.never_again ? 1 : 0;
}

int collide_prop_ship(collision_pair* pair)
{
	object* prop_objp = pair->a;
	object* ship_objp = pair->b;
	HCO_ASSERT(prop_objp->type == OBJ_PROP);
	HCO_ASSERT(ship_objp->type == OBJ_SHIP);

	if ((Game_mode & GM_MULTIPLAYER) && seam::multi_rollback_active != nullptr && seam::multi_rollback_active()) {
		return 0;
	}
	const bool is_player = ship_objp == Player_obj;
	if (is_player) {
		if (seam::player_control_mode > 1) {
			return 0;
		}
	} else if (is_multiplayer_client()) {
		return 0;
	}

	const float dist = vm_point_distance(&prop_objp->pos, &ship_objp->pos);
	const ship* shipp = ship_of(ship_objp);
	const ship_info* sip = ship_info_of(ship_objp);
	if (dist >= prop_objp->radius + ship_objp->radius) {
		if (arriving_stage_1(shipp) && is_big_or_huge(sip)) {
			pair->next_check_time = 1;
		} else {
			pair->next_check_time =
				next_check_estimate(dist - prop_objp->radius - ship_objp->radius, max_possible_speed(ship_objp));
		}
		return 0;
	}

	object* heavy = prop_objp->radius > ship_objp->radius ? prop_objp : ship_objp;
	object* light = heavy == prop_objp ? ship_objp : prop_objp;
	collision_info_struct info;
	collision_info_init(&info, heavy, light);
	vec3d hitpos;
	const int hit = prop_check_collision(prop_objp, ship_objp, &hitpos, &info);
	pair->next_check_time = 1;
	if (!hit) {
		return 0;
	}

	const scripting::hooks::CollisionConditions conditions{{prop_objp, ship_objp}};
	bool overridden = false;
	if (OnShipCollision->isActive()) {
		overridden |= OnShipCollision->isOverride(conditions,
			prop_ship_hook_params(prop_objp, ship_objp, ship_objp, prop_objp, hitpos));
	}
	if (OnPropCollision->isActive()) {
		overridden |= OnPropCollision->isOverride(conditions,
			prop_ship_hook_params(ship_objp, prop_objp, ship_objp, prop_objp, hitpos));
	}
	if (overridden) {
		return 0;
	}

	derive_arms(&info);
	calculate_collision_physics(&info);

	const float bounce = sip != nullptr ? sip->collision_physics.bounce : 0.0f;
	if (!is_small(sip) && ship_objp == light) {
		vm_subtract_scaled_from(&ship_objp->phys_info.vel, &info.light_rel_vel, bounce);
		recompute_ramp_vel(ship_objp);
	} else if (is_small(sip) && is_player) {
		vec3d d;
		vm_difference(&d, &heavy->pos, &light->pos);
		const vec3d v = ship_objp->phys_info.vel;
		vec3d p = v;
		const float dd = vm_dot(&d, &d);
		if (dd > 0.0f) {
			vm_subtract_scaled_from(&p, &d, vm_dot(&v, &d) / dd);
		}
		vm_normalize_in_place(&p);
		vm_subtract_scaled_from(&ship_objp->phys_info.vel, &p, bounce);
		recompute_ramp_vel(ship_objp);
	}

	if (is_player && seam::player_control_mode == 1) {
		abort_player_warpout();
	}
	float damage = crash_damage(info.impulse);
	if (info.impulse > 0.0f && is_player) {
		crash_warning();
	}
	collision_sounds_play(&hitpos, prop_objp, ship_objp, is_player);
	if (is_player && info.impulse > 0.0f) {
		player_jolt(&hitpos, info.impulse);
	}
	if (ship_objp->flags[Object_Flags::Player_ship]) {
		damage = player_damage_scale(heavy, light, damage, true);
	}
	apply_point_damage(ship_objp, prop_objp, &hitpos, damage * 100.0f / ship_objp->phys_info.mass, -1, -1, true, -1,
		&info.collision_normal);
	return 0;
}

gamesnd_id collision_sound_pick(int sound_kind, const object* A, const object* B)
{
	auto class_sound = [sound_kind](const object* objp) {
		if (objp->type != OBJ_SHIP) {
			return gamesnd_id();
		}
		const ship_info* sip = ship_info_of(objp);
		if (sip == nullptr) {
			return gamesnd_id();
		}
		switch (sound_kind) {
		case GS_SHIP_COLLIDE_HEAVY:
			return sip->collision_physics.collision_sound_heavy;
		case GS_SHIP_COLLIDE_LIGHT:
			return sip->collision_physics.collision_sound_light;
		case GS_SHIP_COLLIDE_SHIELD:
			return sip->collision_physics.collision_sound_shielded;
		default:
			return gamesnd_id();
		}
	};
	if (sound_kind != GS_SHIP_COLLIDE_HEAVY && sound_kind != GS_SHIP_COLLIDE_LIGHT &&
		sound_kind != GS_SHIP_COLLIDE_SHIELD) {
		return gamesnd_id(sound_kind);
	}
	for (const object* objp : {A, B}) {
		const gamesnd_id sound = class_sound(objp);
		if (sound.isValid()) {
			return sound;
		}
	}
	return gamesnd_id(sound_kind);
}

void collision_sounds_play(const vec3d* world_hitpos, object* A, object* B, bool player_involved)
{
	if (vm_point_distance(&A->phys_info.desired_vel, &B->phys_info.desired_vel) > HEAVY_CRASH_SPEED_DIFFERENCE) {
		play_3d(collision_sound_pick(GS_SHIP_COLLIDE_HEAVY, A, B), world_hitpos);
	} else {
		int& handle = player_involved ? Player_collide_sound : AI_collide_sound;
		if (!sound_playing(handle)) {
			handle = play_3d(collision_sound_pick(GS_SHIP_COLLIDE_LIGHT, A, B), world_hitpos);
		}
	}
	if (shield_get_strength(A) > SHIELDED_CRASH_STRENGTH || shield_get_strength(B) > SHIELDED_CRASH_STRENGTH) {
		if (!sound_playing(Player_collide_sound)) {
			play_3d(collision_sound_pick(GS_SHIP_COLLIDE_SHIELD, A, B), world_hitpos);
		}
	}
}

float collide_ship_greatest_speed(const object* ship_obj)
{
	return max_possible_speed(ship_obj);
}

int ship_quadrant_from_world_point(const vec3d* world_point, const object* ship_obj)
{
	vec3d offset;
	vm_difference(&offset, world_point, &ship_obj->pos);
	vec3d local;
	vm_world_to_local_dir(&local, &offset, &ship_obj->orient);
	return shield_get_quadrant_from_point(&local, ship_obj);
}

void push_light_from_warping_heavy(object* heavy, object* light, float impulse, const vec3d* normal)
{
	const ship_info* heavy_sip = ship_info_of(heavy);
	const ship_info* light_sip = ship_info_of(light);
	if (heavy_sip == nullptr || light_sip == nullptr) {
		return;
	}
	const int heavy_type = heavy_sip->ship_type;
	const int light_type = light_sip->ship_type;
	if (heavy_type < 0 || heavy_type >= static_cast<int>(Ship_types.size()) || light_type < 0 ||
		light_type >= static_cast<int>(Ship_types.size())) {
		return;
	}
	if (!Ship_types[heavy_type].flags[Ship::Type_Info_Flags::Warp_pushes] ||
		!Ship_types[light_type].flags[Ship::Type_Info_Flags::Warp_pushable]) {
		return;
	}
	if (vm_vec_length(&heavy->phys_info.vel) <= 3.0f * heavy->phys_info.max_vel.z) {
		return;
	}
	vec3d offset;
	vm_difference(&offset, &light->pos, &heavy->pos);
	vm_subtract_scaled_from(&offset, &heavy->orient.fvec, vm_dot(&offset, &heavy->orient.fvec));
	vec3d dir;
	vm_normalize_into(&dir, &offset);
	if (vm_dot(&dir, normal) < 0.0f) {
		vm_scale_in_place(&dir, -1.0f);
	}
	vm_add_scaled_to(&light->phys_info.vel, &dir, impulse / light->phys_info.mass);
	recompute_ramp_vel(light);
}
