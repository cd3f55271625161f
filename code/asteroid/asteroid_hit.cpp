// What happens to a damaged asteroid (the push, the impact effect, and on the fatal hit the death
// effect, sound, area damage and break-up time), and the exact collision tests of an asteroid
// against a weapon's path or a ship, with the time until it strikes the ship it heads into.

#include "asteroid/asteroid.h"

#include "ai/ai_profiles.h"
#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/collideshipship.h"
#include "object/collision_physics.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/EffectHost.h"
#include "particle/ParticleManager.h"
#include "physics/physics.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// The explosion sounds of the Large position (and every third position after it), and the rest.
constexpr int SND_ASTEROID_EXPLODE_LARGE = 62;
constexpr int SND_ASTEROID_EXPLODE_SMALL = 63;
// |rotvel|² × frame time² below this (a turn of under about 30 degrees in the frame): the heavy's
// own turn is folded into the light's path.
constexpr float ROTATIONAL_DETECTION_LIMIT = 0.2741557f;
// A folded-in relative speed above this is not trusted; plain velocities are used instead.
constexpr float MAX_FOLDED_REL_SPEED = 300.0f;
// How far ahead the impact prediction looks, in seconds.
constexpr float IMPACT_LOOKAHEAD = 24.0f;

// The asteroid record of a live asteroid object; null when the object is not one.
asteroid* record_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_ASTEROID || objp->instance < 0 || objp->instance >= MAX_ASTEROIDS ||
		Asteroids[objp->instance].objnum != OBJ_INDEX(objp)) {
		return nullptr;
	}
	return &Asteroids[objp->instance];
}

const asteroid_info* type_of(const asteroid& rock)
{
	if (rock.asteroid_type < 0 || rock.asteroid_type >= static_cast<int>(Asteroid_info.size())) {
		return nullptr;
	}
	return &Asteroid_info[static_cast<size_t>(rock.asteroid_type)];
}

int model_of(const asteroid& rock)
{
	const asteroid_info* info = type_of(rock);
	if (info == nullptr || rock.asteroid_subtype < 0 || rock.asteroid_subtype >= static_cast<int>(info->subtypes.size())) {
		return -1;
	}
	return info->subtypes[static_cast<size_t>(rock.asteroid_subtype)].model_number;
}

const ship* ship_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[objp->instance];
}

const ship_info* class_of(const ship* shipp)
{
	if (shipp == nullptr || shipp->ship_info_index < 0 || shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return nullptr;
	}
	return &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
}

// A direction of a submodel's frame in world axes, through the instance's chain when there is one.
void submodel_dir_to_world(vec3d* out, const vec3d* dir, int model_num, int instance, int submodel,
	const matrix* orient)
{
	const polymodel* pm = model_get(model_num);
	const polymodel_instance* pmi = instance >= 0 ? model_get_instance(instance) : nullptr;
	if (pm != nullptr && pmi != nullptr && submodel >= 0) {
		model_instance_local_to_global_dir(out, dir, pm, pmi, submodel, orient);
	} else {
		vm_local_to_world_dir(out, dir, orient);
	}
}

void spawn_effect(particle::ParticleEffectHandle effect, const vec3d& pos, const matrix& orient, const vec3d& vel,
	const float* host_radius, const vec3d* normal)
{
	auto host = std::make_unique<particle::EffectHostVector>(pos, orient, vel);
	if (host_radius != nullptr) {
		host->setHostRadius(*host_radius);
	}
	particle::ParticleSource& source = particle::ParticleManager::get()->createSource(effect);
	source.setHost(std::move(host));
	if (normal != nullptr) {
		source.setNormal(*normal);
	}
	source.finishCreation();
}

} // namespace

float asteroid_fireball_scale(int asteroid_index)
{
	if (asteroid_index < 0 || asteroid_index >= MAX_ASTEROIDS ||
		(Asteroids[asteroid_index].flags & ASTEROID_IN_USE) == 0) {
		Int3(LOCATION);
		return 1.0f;
	}
	const asteroid& rock = Asteroids[asteroid_index];
	const asteroid_info* info = type_of(rock);
	if (info != nullptr && info->explosion_radius_mult >= 0.0f) {
		return info->explosion_radius_mult;
	}
	return rock.asteroid_type == ASTEROID_TYPE_LARGE ? 1.5f : 1.0f;
}

float asteroid_create_explosion(object* asteroid_objp)
{
	const asteroid* rock = record_of(asteroid_objp);
	const asteroid_info* info = rock != nullptr ? type_of(*rock) : nullptr;
	if (info == nullptr) {
		return 0.0f;
	}
	int fireball_type = info->explosion_bitmap_anims.empty() ? FIREBALL_ASTEROID
	                                                         : fireball_asteroid_explosion_type(info);
	if (fireball_type < 0) {
		fireball_type = FIREBALL_ASTEROID;
	}
	if (fireball_type >= static_cast<int>(Fireball_info.size())) {
		dialogs_report_warning(LOCATION,
			"Invalid fireball type %i specified for an asteroid; only %zu fireball types are defined.", fireball_type,
			Fireball_info.size());
		return 0.0f;
	}
	const float size = asteroid_fireball_scale(asteroid_objp->instance) * asteroid_objp->radius;
	if (Zero_radius_explosions_skip_fireballs && std::fabs(size) < FLT_EPSILON) {
		return 0.0f;
	}
	const int fireball = fireball_create(&asteroid_objp->pos, fireball_type, FIREBALL_RENDER_LARGE_EXPLOSION,
		OBJ_INDEX(asteroid_objp), size, false, &asteroid_objp->phys_info.vel);
	return fireball >= 0 ? fireball_lifeleft(&Objects[fireball]) : 0.0f;
}

void asteroid_explode_sound(object* asteroid_objp, int asteroid_type)
{
	const int sound = asteroid_type % 3 == 2 ? SND_ASTEROID_EXPLODE_LARGE : SND_ASTEROID_EXPLODE_SMALL;
	if (collide_seam::snd_play_3d != nullptr) {
		collide_seam::snd_play_3d(gamesnd_id(sound), &asteroid_objp->pos, 1.0f);
		return;
	}
	snd_play_3d(gamesnd_get_game_sound(gamesnd_id(sound)), &asteroid_objp->pos, &Eye_position, asteroid_objp->radius);
}

void asteroid_do_area_effect(object* asteroid_objp)
{
	const asteroid* rock = record_of(asteroid_objp);
	const asteroid_info* info = rock != nullptr ? type_of(*rock) : nullptr;
	if (info == nullptr || info->expl_damage <= 0.0f) {
		return;
	}
	for (object* objp = obj_used_list.next; objp != nullptr && objp != &obj_used_list; objp = objp->next) {
		if (objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead] ||
			!objp->flags[Object::Object_Flags::Collides]) {
			continue;
		}
		const ship_info* sip = class_of(ship_of(objp));
		if (sip != nullptr && sip->flags[Ship::Info_Flags::Navbuoy]) {
			continue;
		}
		float damage = 0.0f;
		float blast = 0.0f;
		if (asteroid_seam::weapon_area_damage_at == nullptr ||
			asteroid_seam::weapon_area_damage_at(objp, &asteroid_objp->pos, info->expl_inner_rad,
				info->expl_outer_rad, info->expl_blast, info->expl_damage, &damage, &blast, info->expl_outer_rad) ==
				-1) {
			continue;
		}
		if (collide_seam::ship_apply_blast_damage != nullptr) {
			collide_seam::ship_apply_blast_damage(objp, asteroid_objp, &asteroid_objp->pos, damage,
				info->damage_type_index);
		}
		if (asteroid_seam::weapon_area_apply_blast != nullptr) {
			asteroid_seam::weapon_area_apply_blast(objp, &asteroid_objp->pos, blast, false);
		}
	}
}

void asteroid_hit(object* asteroid_objp, object* other_objp, const vec3d* hitpos, float damage, const vec3d* force)
{
	if (asteroid_objp == nullptr || asteroid_objp->flags[Object::Object_Flags::Should_be_dead]) {
		return;
	}
	asteroid* rock = record_of(asteroid_objp);
	HCO_ASSERT(rock != nullptr);
	if (rock == nullptr) {
		return;
	}
	const asteroid_info* info = type_of(*rock);

	if ((Game_mode & GM_MULTIPLAYER) != 0 && multiplayer_master() && asteroid_seam::send_hit != nullptr) {
		asteroid_seam::send_hit(asteroid_objp, other_objp, hitpos, damage, force);
	}

	physics_info& pi = asteroid_objp->phys_info;
	if (hitpos != nullptr && force != nullptr && ai_profile_current().asteroids_affected_by_physics_whacks) {
		vec3d arm;
		vm_difference(&arm, hitpos, &asteroid_objp->pos);
		physics_apply_whack_at_point(force, &arm, &pi, &asteroid_objp->orient, &pi.inv_inertia);
		pi.desired_vel = pi.vel;
	}

	asteroid_objp->hull_strength -= damage;

	if (asteroid_objp->hull_strength < 0.0f && rock->final_death_time == -1 && info != nullptr) {
		float explosion_life;
		if (info->end_particles.isValid()) {
			const float radius = asteroid_objp->radius;
			spawn_effect(info->end_particles, asteroid_objp->pos, asteroid_objp->orient, pi.vel, &radius,
				&asteroid_objp->orient.uvec);
			explosion_life = 1.0f;
		} else {
			explosion_life = asteroid_create_explosion(asteroid_objp);
		}
		const int delay_ms = info->breakup_delay.has_value() ? static_cast<int>(*info->breakup_delay * 1000.0f)
		                                                     : static_cast<int>(explosion_life * 1000.0f / 5.0f);
		asteroid_explode_sound(asteroid_objp, rock->asteroid_type);
		asteroid_do_area_effect(asteroid_objp);
		rock->final_death_time = timestamp_from_delta_legacy(delay_ms);
		if (hitpos != nullptr) {
			rock->death_hit_pos = *hitpos;
		} else {
			vec3d direction;
			vm_random_unit_vector(&direction);
			vm_sum(&rock->death_hit_pos, &asteroid_objp->pos, &direction);
		}
	}

	if (asteroid_objp->hull_strength >= 0.0f && other_objp != nullptr && other_objp->type == OBJ_WEAPON &&
		hitpos != nullptr && Asteroid_impact_effect.isValid()) {
		const int num = other_objp->instance;
		const int cls = num >= 0 && num < MAX_WEAPONS ? Weapons[num].weapon_info_index : -1;
		const bool own_effect = cls >= 0 && cls < static_cast<int>(Weapon_info.size()) &&
		                        Weapon_info[static_cast<size_t>(cls)].impact_weapon_expl_effect.isValid();
		if (!own_effect) {
			spawn_effect(Asteroid_impact_effect, *hitpos, vm_identity_matrix, vm_zero_vector, nullptr, nullptr);
		}
	}

	if (asteroid_seam::stats_count_hit != nullptr) {
		asteroid_seam::stats_count_hit(asteroid_objp, other_objp, false);
	}
}

namespace {

int check_weapon_collision(object* asteroid_objp, const asteroid& rock, int model_num, object* weapon_objp,
	vec3d* hitpos, vec3d* hitnormal)
{
	HCO_ASSERT(weapon_objp->type == OBJ_WEAPON);
	mc_info mc;
	mc.model_instance_num = rock.model_instance_num;
	mc.model_num = model_num;
	mc.orient = &asteroid_objp->orient;
	mc.pos = &asteroid_objp->pos;
	mc.p0 = &weapon_objp->last_pos;
	mc.p1 = &weapon_objp->pos;
	mc.flags = MC_TEST_MODEL;
	const int hits = model_collide(&mc);
	if (hits != 0) {
		*hitpos = mc.hit_point_world;
		if (hitnormal != nullptr) {
			submodel_dir_to_world(hitnormal, &mc.hit_normal, model_num, rock.model_instance_num, mc.hit_submodel,
				&asteroid_objp->orient);
		}
	}
	return hits;
}

// Writes a hit of the query into the record when it is the earliest so far.
void record_hit(collision_info_struct* info, const mc_info& mc, const vec3d& hit_pos, const vec3d& normal,
	const vec3d& light_center, bool moving_submodel)
{
	info->edge_hit = mc.edge_hit;
	info->hit_pos = hit_pos;
	info->hit_time = mc.hit_dist;
	info->model_num = mc.model_num;
	info->submodel_num = mc.hit_submodel;
	info->moving_submodel_hit = moving_submodel;
	if (!mc.edge_hit) {
		info->collision_normal = normal;
	}
	info->light_center_at_hit = light_center;
}

// The ship is the heavy object: the asteroid's sphere swept along its path relative to the ship,
// first against the ship's moving submodels in their own frames, then against the whole model.
bool check_ship_heavy(collision_info_struct* info, const object* ship_objp, const object* light, const vec3d& p0,
	const vec3d& p1)
{
	const ship* shipp = ship_of(ship_objp);
	const ship_info* sip = class_of(shipp);
	if (sip == nullptr || sip->model_num < 0) {
		return false;
	}
	const int model_num = sip->model_num;
	const int instance = shipp->model_instance_num;
	const object* heavy = info->heavy;

	mc_info broad;
	broad.model_instance_num = instance;
	broad.model_num = model_num;
	broad.orient = &heavy->orient;
	broad.pos = &vm_zero_vector;
	broad.p0 = &p0;
	broad.p1 = &p1;
	broad.radius = light->radius;
	broad.flags = MC_SPHERE_SWEEP | MC_SPHERE_ONLY;
	if (model_collide(&broad) == 0) {
		return false;
	}

	info->hit_time = FLT_MAX;
	bool hit = false;
	const polymodel* pm = model_get(model_num);
	const polymodel_instance* pmi = instance >= 0 ? model_get_instance(instance) : nullptr;
	if (info->rotational_detection && pm != nullptr && pmi != nullptr) {
		ZRK_vector<int> moving;
		model_get_moving_submodel_list(moving, ship_objp);
		for (int submodel : moving) {
			vec3d sub_p0;
			vec3d sub_p1;
			model_instance_global_to_local_point(&sub_p0, &light->last_pos, pm, pmi, submodel, &heavy->last_orient,
				&heavy->last_pos, true);
			model_instance_global_to_local_point(&sub_p1, &light->pos, pm, pmi, submodel, &heavy->orient,
				&heavy->pos, false);
			mc_info mc;
			mc.model_instance_num = instance;
			mc.model_num = model_num;
			mc.submodel_num = submodel;
			mc.orient = &vm_identity_matrix;
			mc.pos = &vm_zero_vector;
			mc.p0 = &sub_p0;
			mc.p1 = &sub_p1;
			mc.radius = light->radius;
			mc.flags = MC_TEST_MODEL | MC_SPHERE_SWEEP | MC_SUBMODEL_ONLY;
			if (model_collide(&mc) == 0 || mc.hit_dist >= info->hit_time) {
				continue;
			}
			// Back from the submodel's frame to world axes about the ship's centre.
			vec3d hit_pos;
			model_instance_local_to_global_point(&hit_pos, &mc.hit_point, pm, pmi, mc.hit_submodel, &heavy->orient,
				&vm_zero_vector);
			vec3d normal;
			model_instance_local_to_global_dir(&normal, &mc.hit_normal, pm, pmi, mc.hit_submodel, &heavy->orient);
			vec3d sub_center;
			vm_lerp(&sub_center, &sub_p0, &sub_p1, mc.hit_dist);
			vec3d light_center;
			model_instance_local_to_global_point(&light_center, &sub_center, pm, pmi, submodel, &heavy->orient,
				&vm_zero_vector);
			record_hit(info, mc, hit_pos, normal, light_center, true);
			hit = true;
		}
	}

	mc_info full;
	full.model_instance_num = instance;
	full.model_num = model_num;
	full.orient = &heavy->orient;
	full.pos = &vm_zero_vector;
	full.p0 = &p0;
	full.p1 = &p1;
	full.radius = light->radius;
	full.flags = MC_TEST_MODEL | MC_SPHERE_SWEEP;
	if (model_collide(&full) != 0 && full.hit_dist < info->hit_time) {
		vec3d normal;
		submodel_dir_to_world(&normal, &full.hit_normal, model_num, instance, full.hit_submodel, &heavy->orient);
		vec3d light_center;
		vm_lerp(&light_center, &p0, &p1, full.hit_dist);
		record_hit(info, full, full.hit_point_world, normal, light_center, false);
		hit = true;
	}
	return hit;
}

// The asteroid is the heavy object: the ship's core sphere swept against the asteroid's model.
bool check_asteroid_heavy(collision_info_struct* info, const object* asteroid_objp, const asteroid& rock,
	int model_num, const object* ship_objp, const vec3d& p0, const vec3d& p1)
{
	const ship_info* sip = class_of(ship_of(ship_objp));
	const polymodel* ship_pm = sip != nullptr && sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
	mc_info mc;
	mc.model_instance_num = rock.model_instance_num;
	mc.model_num = model_num;
	mc.orient = &asteroid_objp->orient;
	mc.pos = &vm_zero_vector;
	mc.p0 = &p0;
	mc.p1 = &p1;
	mc.radius = ship_pm != nullptr ? ship_pm->inner_radius : 0.0f;
	mc.flags = MC_TEST_MODEL | MC_SPHERE_SWEEP;
	if (model_collide(&mc) == 0) {
		return false;
	}
	vec3d normal;
	vm_local_to_world_dir(&normal, &mc.hit_normal, &asteroid_objp->orient);
	vec3d light_center;
	vm_lerp(&light_center, &p0, &p1, mc.hit_dist);
	record_hit(info, mc, mc.hit_point_world, normal, light_center, false);
	return true;
}

// A hit behind the portal of a ship passing through its warp effect happened outside normal space.
bool behind_warp_portal(const object* ship_objp, const vec3d& world_hit)
{
	const ship* shipp = ship_of(ship_objp);
	if (shipp == nullptr) {
		return false;
	}
	for (const ship::warp_portal* portal : {&shipp->warp_in, &shipp->warp_out}) {
		if (!portal->active || portal->hyperspace) {
			continue;
		}
		vec3d rel;
		vm_difference(&rel, &world_hit, &portal->pos);
		if (vm_dot(&rel, &portal->orient.fvec) < 0.0f) {
			return true;
		}
	}
	return false;
}

int check_ship_collision(object* asteroid_objp, const asteroid& rock, int model_num, object* other_objp,
	vec3d* hitpos, collision_info_struct* info)
{
	HCO_ASSERT(other_objp->type == OBJ_SHIP);
	if (other_objp->type != OBJ_SHIP || info->heavy == nullptr || info->light == nullptr) {
		return 0;
	}
	const object* heavy = info->heavy;
	const object* light = info->light;

	vec3d p0;
	vec3d p1;
	vm_difference(&p0, &light->last_pos, &heavy->last_pos);
	vm_difference(&p1, &light->pos, &heavy->pos);

	const float turn = vm_length_squared(&heavy->phys_info.rotvel) * Frametime * Frametime;
	info->rotational_detection = false;
	// A frame of no time has no relative velocity to fold the turn into; the plain velocities serve.
	if (turn < ROTATIONAL_DETECTION_LIMIT && Frametime > 0.0f) {
		info->rotational_detection = true;
		vec3d local;
		vm_world_to_local_dir(&local, &p0, &heavy->last_orient);
		vm_local_to_world_dir(&p0, &local, &heavy->orient);
		vm_difference(&info->light_rel_vel, &p1, &p0);
		vm_scale_in_place(&info->light_rel_vel, 1.0f / Frametime);
		if (vm_vec_length(&info->light_rel_vel) > MAX_FOLDED_REL_SPEED) {
			info->rotational_detection = false;
		}
	}
	if (!info->rotational_detection) {
		vm_difference(&info->light_rel_vel, &light->phys_info.vel, &heavy->phys_info.vel);
	}

	const bool hit = heavy == other_objp ? check_ship_heavy(info, other_objp, light, p0, p1)
	                                     : check_asteroid_heavy(info, asteroid_objp, rock, model_num, other_objp, p0, p1);
	if (!hit) {
		return 0;
	}

	vec3d world_hit;
	vm_sum(&world_hit, &info->hit_pos, &heavy->pos);
	if (behind_warp_portal(other_objp, world_hit)) {
		return 0;
	}

	info->heavy_arm = info->hit_pos;
	vm_difference(&info->light_arm, &info->hit_pos, &info->light_center_at_hit);
	if (info->edge_hit) {
		vm_normalize_into_safe(&info->collision_normal, &info->light_arm, false);
		vm_scale_in_place(&info->collision_normal, -1.0f);
	}
	vm_sum(hitpos, &heavy->pos, &info->heavy_arm);
	return 1;
}

} // namespace

int asteroid_check_collision(object* asteroid_objp, object* other_objp, vec3d* hitpos,
	collision_info_struct* collide_info, vec3d* hitnormal)
{
	if (!Asteroids_enabled) {
		return 0;
	}
	HCO_ASSERT(asteroid_objp->type == OBJ_ASTEROID);
	HCO_ASSERT(asteroid_objp->instance >= 0);
	const asteroid* rock = record_of(asteroid_objp);
	HCO_ASSERT(rock != nullptr);
	if (rock == nullptr || other_objp == nullptr) {
		return 0;
	}
	const int model_num = model_of(*rock);
	if (model_num < 0) {
		return 0;
	}
	if (collide_info == nullptr) {
		return check_weapon_collision(asteroid_objp, *rock, model_num, other_objp, hitpos, hitnormal);
	}
	return check_ship_collision(asteroid_objp, *rock, model_num, other_objp, hitpos, collide_info);
}

int asteroid_will_collide(const object* ship_objp, const object* asteroid_objp, mc_info* mc)
{
	HCO_ASSERT(ship_objp->type == OBJ_SHIP);
	const ship* shipp = ship_of(ship_objp);
	const ship_info* sip = class_of(shipp);
	if (sip == nullptr || sip->model_num < 0) {
		return 0;
	}
	const vec3d& v = asteroid_objp->phys_info.desired_vel;
	vec3d end;
	if (std::fabs(v.x) <= FLT_EPSILON && std::fabs(v.y) <= FLT_EPSILON && std::fabs(v.z) <= FLT_EPSILON) {
		end = asteroid_objp->pos;
	} else {
		vec3d direction;
		const float speed = vm_normalize_into(&direction, &v);
		vm_sum_scaled(&end, &asteroid_objp->pos, &direction, speed * IMPACT_LOOKAHEAD);
	}
	mc->model_instance_num = shipp->model_instance_num;
	mc->model_num = sip->model_num;
	mc->orient = &ship_objp->orient;
	mc->pos = &ship_objp->pos;
	mc->p0 = &asteroid_objp->pos;
	mc->p1 = &end;
	mc->radius = asteroid_objp->radius;
	mc->flags = MC_TEST_MODEL | MC_BOX_ONLY;
	const int hits = model_collide(mc);
	// The end point lives here only; the caller reads the results.
	mc->p0 = nullptr;
	mc->p1 = nullptr;
	return hits;
}

float asteroid_time_to_impact(const object* asteroid_objp)
{
	const asteroid* rock = record_of(asteroid_objp);
	if (rock == nullptr || rock->collide_objnum < 0 || rock->collide_objnum >= MAX_OBJECTS) {
		return -1.0f;
	}
	const object* ship_objp = &Objects[rock->collide_objnum];
	if (ship_objp->type != OBJ_SHIP) {
		return -1.0f;
	}
	mc_info mc;
	if (asteroid_will_collide(ship_objp, asteroid_objp, &mc) == 0) {
		return -1.0f;
	}
	// An asteroid at rest never arrives, even when it already touches the ship's box.
	const float speed = vm_vec_length(&asteroid_objp->phys_info.vel);
	if (speed <= 0.0f) {
		return -1.0f;
	}
	const float distance = vm_point_distance(&mc.hit_point_world, &asteroid_objp->pos) - asteroid_objp->radius;
	return std::max(0.0f, distance) / speed;
}

bool asteroid_is_within_view(const vec3d* pos)
{
	vec3d to_point;
	vm_difference(&to_point, pos, &Eye_position);
	if (vm_normalize_into_safe(&to_point, &to_point, true) <= 0.0f) {
		return true;
	}
	const float angle = std::acos(std::clamp(vm_dot(&Eye_matrix.fvec, &to_point), -1.0f, 1.0f));
	return angle < g3_fov_width(&View_zoom);
}
