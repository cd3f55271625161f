#include "debris/debris.h"

#include "ai/ai_profiles.h"
#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "particle/EffectHost.h"
#include "particle/ParticleManager.h"
#include "physics/physics.h"
#include "render/3d.h"
#include "scripting/ade.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/global_hooks.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "tracing/tracing.h"
#include "utils/Random.h"

#include <algorithm>
#include <cmath>
#include <memory>

ZRK_vector<debris> Debris;
int Num_hull_pieces = 0;
int Debris_model = -1;
int Debris_vaporize_model = -1;
int Debris_num_submodels = 0;
int Next_debris_signature = 0;
particle::ParticleEffectHandle Debris_spark_effect = particle::ParticleEffectHandle::invalid();

namespace debris_seam {
void (*ship_debris_motion_limits)(object* debris_obj, object* ship_obj) = nullptr;
void (*send_debris_update_packet)(object* debris_obj, int code) = nullptr;
void (*play_sound_3d)(int game_sound, const vec3d* pos, float radius) = nullptr;
} // namespace debris_seam

namespace {

// A piece reaches no further than this many of its radii from the eye before it is not worth making.
constexpr float SMALL_DEBRIS_CULL_RADII = 200.0f;
// Hull debris explodes with its class's sound only once it has been around this long (fixed point,
// 2 seconds), so that a break-up does not play one sound per piece.
constexpr int64_t EXPLOSION_SOUND_MIN_AGE = 2 * 65536;
// Spin above this (radians per second) looks broken outside the editor.
constexpr float MAX_DEBRIS_ROTVEL = 16.3f;
constexpr float CLAMPED_DEBRIS_ROTVEL = 16.2f;
// A draw below this 31-bit value has a chance of 1 in 6.
constexpr int ONE_IN_SIX = 357913941;

constexpr int DEBRIS_UPDATE_HIT = 1;
constexpr int DEBRIS_UPDATE_DEATH = 3;

const ship_info* class_of(int ship_class)
{
	if (ship_class < 0 || static_cast<size_t>(ship_class) >= Ship_info.size()) {
		return nullptr;
	}
	return &Ship_info[static_cast<size_t>(ship_class)];
}

// The ship record of an object that is a ship, else null.
ship* ship_of(int objnum)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	const object& o = Objects[objnum];
	if (o.type != OBJ_SHIP || o.instance < 0 || o.instance >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[o.instance];
}

bool is_multiplayer()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

bool is_multiplayer_server()
{
	return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER) != 0;
}

void send_update(object* debris_obj, int code)
{
	if (debris_seam::send_debris_update_packet != nullptr) {
		debris_seam::send_debris_update_packet(debris_obj, code);
	}
}

void count_created(tracing_counter& counter)
{
	++counter.value;
	tracing_record_value(counter, static_cast<float>(counter.value));
}

// A particle source of the effect hosted at a fixed place; nothing without the effect or the
// particle manager.
void emit_at(particle::ParticleEffectHandle effect, const vec3d& pos, const matrix& orient, const vec3d& vel,
	float radius, const vec3d* normal)
{
	if (!effect.isValid()) {
		return;
	}
	particle::ParticleManager* manager = particle::ParticleManager::get();
	if (manager == nullptr) {
		return;
	}
	particle::ParticleSource& source = manager->createSource(effect);
	source.setHost(std::make_unique<particle::EffectHostVector>(pos, orient, vel));
	source.setTriggerRadius(radius);
	if (normal != nullptr) {
		source.setNormal(*normal);
	}
	source.finishCreation();
}

// The index a new piece takes: the first free record, or one past the end.
size_t free_record_index()
{
	for (size_t i = 0; i < Debris.size(); ++i) {
		if ((Debris[i].flags & DEBRIS_USED) == 0) {
			return i;
		}
	}
	return Debris.size();
}

debris* record_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_DEBRIS || objp->instance < 0 ||
		static_cast<size_t>(objp->instance) >= Debris.size()) {
		return nullptr;
	}
	return &Debris[static_cast<size_t>(objp->instance)];
}

// The lifetime of a hull piece from its class's bounds. A class that gives only one bound lives
// exactly that long: the bound is the only length the table asked for.
float hull_life(const ship_info* sip, int* flags)
{
	const float lo = sip->debris_min_lifetime;
	const float hi = sip->debris_max_lifetime;
	if (lo >= 0.0f && hi >= 0.0f) {
		return lo + random_float01() * (hi - lo);
	}
	if (lo < 0.0f && hi < 0.0f) {
		if (Random::next() < ONE_IN_SIX) {
			return 2.0f * random_float01() + 0.5f;
		}
		*flags |= DEBRIS_DO_NOT_EXPIRE;
		return -1.0f;
	}
	return lo >= 0.0f ? lo : hi;
}

// The hull strength of a new hull piece after its class's hit point bounds.
float hull_hitpoints(const ship_info* sip, float hitpoints, float radius)
{
	float lo = sip->debris_min_hitpoints;
	float hi = sip->debris_max_hitpoints;
	if (sip->debris_hitpoints_radius_multi >= 0.0f) {
		const float scale = sip->debris_hitpoints_radius_multi * radius;
		// Only a given bound scales: a bound left out stays left out.
		if (lo >= 0.0f) {
			lo *= scale;
		}
		if (hi >= 0.0f) {
			hi *= scale;
		}
	}
	if (lo >= 0.0f && hi >= 0.0f) {
		return lo + random_float01() * (hi - lo);
	}
	if (hi >= 0.0f && hi < hitpoints) {
		return hi;
	}
	if (lo >= 0.0f && lo > hitpoints) {
		return lo;
	}
	return hitpoints;
}

int spark_timeout_stamp(int spark_timeout_ms, int parent_objnum)
{
	if (spark_timeout_ms >= 0) {
		return timestamp_from_delta_legacy(spark_timeout_ms);
	}
	if (parent_objnum < 0 || parent_objnum >= MAX_OBJECTS) {
		return 1;
	}
	const float parent_radius = Objects[parent_objnum].radius;
	const int n = static_cast<int>(parent_radius * 3000.0f);
	const int extra = n > 0 ? Random::next() % n : 0;
	// Negative gives 0 (never), 0 gives 1 (at once).
	return timestamp_from_delta_legacy(static_cast<int>(parent_radius * 1000.0f / 3.0f + static_cast<float>(extra)));
}

bool delete_debris_object(object* objp)
{
	debris_release(objp);
	return true;
}

bool debris_expendable(const object* objp)
{
	return debris_may_expire(objp);
}

// The object table frees the record with the piece, and asks debris which pieces it may free.
const bool Debris_registered = [] {
	obj_set_delete_handler(OBJ_DEBRIS, delete_debris_object);
	obj_set_debris_expendable_check(debris_expendable);
	return true;
}();

} // namespace

bool debris_may_expire(const object* objp)
{
	const debris* db = record_of(objp);
	return db == nullptr || (db->flags & DEBRIS_DO_NOT_EXPIRE) == 0;
}

void debris_reset()
{
	Debris.clear();
	Num_hull_pieces = 0;
	Next_debris_signature = 0;
}

bool debris_is_generic(const debris* db)
{
	return db != nullptr && db->model_num == Debris_model;
}

bool debris_is_vaporized(const debris* db)
{
	return db != nullptr && db->model_num == Debris_vaporize_model;
}

int debris_find_oldest_hull()
{
	int oldest = -1;
	int64_t oldest_time = 0;
	for (size_t i = 0; i < Debris.size(); ++i) {
		const debris& db = Debris[i];
		if ((db.flags & DEBRIS_ON_HULL_LIST) == 0) {
			continue;
		}
		if (db.objnum >= 0 && db.objnum < MAX_OBJECTS &&
			Objects[db.objnum].flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		if (oldest < 0 || db.creation_time < oldest_time) {
			oldest = static_cast<int>(i);
			oldest_time = db.creation_time;
		}
	}
	return oldest;
}

void debris_hull_list_add(debris* db)
{
	if (db == nullptr || !db->hull_piece) {
		return;
	}
	if ((db->flags & DEBRIS_ON_HULL_LIST) == 0) {
		db->flags |= DEBRIS_ON_HULL_LIST;
		++Num_hull_pieces;
	}
}

void debris_hull_list_remove(debris* db)
{
	if (db == nullptr || !db->hull_piece) {
		return;
	}
	if ((db->flags & DEBRIS_ON_HULL_LIST) != 0) {
		db->flags &= ~DEBRIS_ON_HULL_LIST;
		--Num_hull_pieces;
	}
}

void debris_set_mass_properties(physics_info* pi, const vec3d* mins, const vec3d* maxs, float density)
{
	const float dx = maxs->x - mins->x;
	const float dy = maxs->y - mins->y;
	const float dz = maxs->z - mins->z;
	pi->mass = std::pow(0.12f * dx * dy * dz, 2.0f / 3.0f) * 4.65f * density;
	pi->inv_inertia = vm_zero_matrix;
	pi->inv_inertia.rvec.x = 12.0f / ((dy * dy + dz * dz) * pi->mass);
	pi->inv_inertia.uvec.y = 12.0f / ((dx * dx + dz * dz) * pi->mass);
	pi->inv_inertia.fvec.z = 12.0f / ((dx * dx + dy * dy) * pi->mass);
}

object* debris_create_object(int parent_objnum, int parent_ship_class, int alt_type_index, int team, float hitpoints,
	int spark_timeout_ms, int model_num, int submodel_num, const vec3d* pos, const matrix* orient, bool hull_flag,
	bool vaporize, int damage_type)
{
	if (parent_objnum >= MAX_OBJECTS) {
		parent_objnum = -1;
	}
	const object* parent = parent_objnum >= 0 ? &Objects[parent_objnum] : nullptr;

	if (hull_flag && Num_hull_pieces >= MAX_HULL_PIECES) {
		const int oldest = debris_find_oldest_hull();
		if (oldest >= 0) {
			debris& old = Debris[static_cast<size_t>(oldest)];
			if (old.objnum >= 0 && old.objnum < MAX_OBJECTS) {
				debris_explode(&Objects[old.objnum], &old, nullptr);
			}
		}
	}

	// The record is only taken once the piece is sure to be made, so that a refused piece changes
	// nothing.
	const size_t index = free_record_index();

	vec3d where = vm_zero_vector;
	if (pos != nullptr) {
		where = *pos;
	} else if (parent != nullptr) {
		where = parent->pos;
	}
	matrix facing = vm_identity_matrix;
	if (orient != nullptr) {
		facing = *orient;
	} else if (parent != nullptr && hull_flag) {
		facing = parent->orient;
	} else {
		vec3d fvec;
		vm_random_unit_vector(&fvec);
		facing.fvec = fvec;
		vm_matrix_rebuild_from_fvec(&facing);
	}

	const ship_info* sip = class_of(parent_ship_class);
	if (hull_flag && sip == nullptr) {
		dialogs_report_warning(__FILE__, __LINE__, "Cannot create hull debris without a ship class!");
		return nullptr;
	}
	const ship* parent_ship = ship_of(parent_objnum);
	if (hitpoints < 0.0f) {
		hitpoints = parent_ship != nullptr ? parent_ship->ship_max_hull_strength * 0.125f : 10.0f;
	}
	if (hull_flag && (model_num < 0 || submodel_num < 0)) {
		dialogs_report_warning(__FILE__, __LINE__, "Model and submodel numbers must be specified for hull debris!");
		return nullptr;
	}
	if (team < 0 && hull_flag) {
		if (parent_ship != nullptr) {
			team = parent_ship->team;
		} else if (Player_ship != nullptr) {
			team = Player_ship->team;
		} else {
			team = 0;
		}
	}
	if (damage_type < 0 && parent_ship != nullptr) {
		damage_type = parent_ship->debris_damage_type_idx;
	}

	if (!hull_flag) {
		int count = Debris_num_submodels;
		if (model_num >= 0) {
			count = sip != nullptr ? sip->generic_debris_num_submodels : 0;
		} else {
			model_num = Debris_model;
		}
		submodel_num = count > 0 ? random_next_below(count) : 0;
		// Nothing loads the generic shard model yet: a shower without a model of its own makes
		// nothing rather than one invalid-model report per shard.
		if (model_num < 0) {
			return nullptr;
		}
	}

	const polymodel* pm = model_get(model_num);
	if (pm == nullptr) {
		return nullptr;
	}
	// Script callers pass any submodel number; reading past the model's list would crash.
	if (submodel_num >= pm->n_models) {
		dialogs_report_warning(__FILE__, __LINE__, "Submodel %d does not exist in model %s!", submodel_num,
			pm->filename);
		return nullptr;
	}
	const float radius = pm->submodel[submodel_num].rad;

	int new_flags = 0;
	float life_left;
	if (!hull_flag) {
		float d = vm_point_distance(&Eye_position, &where);
		if (vaporize) {
			d /= 2.0f;
		}
		if (d > SMALL_DEBRIS_CULL_RADII * radius) {
			return nullptr;
		}
		life_left = std::sqrt(radius) * (2.0f * random_float01() + 0.1f);
	} else {
		life_left = hull_life(sip, &new_flags);
	}
	if (vaporize) {
		life_left *= 3.0f;
	}

	if (index == Debris.size()) {
		Debris.emplace_back();
	}
	debris* db = &Debris[index];
	db->flags |= DEBRIS_USED | new_flags;
	db->life_left = life_left;
	db->model_num = model_num;
	db->submodel_num = submodel_num;
	db->damage_type = damage_type;
	db->ship_class = sip != nullptr ? parent_ship_class : -1;
	db->parent_objnum = parent_objnum;
	db->team = team;
	db->hull_piece = hull_flag;
	db->ambient_sound = sip != nullptr ? sip->debris_ambient_sound.value() : -1;
	db->spark_timeout = 0;
	db->creation_time = Missiontime;
	db->species = sip != nullptr ? sip->species : -1;
	db->parent_alt_type = alt_type_index;
	db->damage_multiplier = 1.0f;
	db->arcs.clear();
	db->arc_interval = (hull_flag && random_float01() < sip->debris_arc_percent) ? 1000 : 0;
	db->next_effect_time = timestamp_from_delta_legacy(Random::next() % 1501 + 500);
	db->model_instance_num = -1;
	db->objnum = -1;

	flagset<Object::Object_Flags> obj_flags;
	obj_flags.set(Object::Object_Flags::Renders);
	obj_flags.set(Object::Object_Flags::Physics);
	if (hull_flag) {
		obj_flags.set(Object::Object_Flags::Collides);
	}
	const int objnum =
		obj_create(OBJ_DEBRIS, parent_objnum, static_cast<int>(index), &facing, &where, radius, obj_flags);
	if (objnum < 0) {
		outwnd_log("Couldn't create debris object -- out of object slots\n");
		// A record left marked used would never be freed: nothing deletes a piece without object.
		*db = debris();
		return nullptr;
	}
	object* obj = &Objects[objnum];
	db->objnum = objnum;

	if (hull_flag) {
		db->model_instance_num = model_create_instance(objnum, model_num);
		const int parent_instance = parent != nullptr ? object_get_model_instance(parent) : -1;
		if (parent_instance >= 0 && db->model_instance_num >= 0) {
			const polymodel_instance* parent_pmi = model_get_instance(parent_instance);
			polymodel_instance* pmi = model_get_instance(db->model_instance_num);
			if (parent_pmi != nullptr && pmi != nullptr) {
				pmi->texture_replace = parent_pmi->texture_replace;
			}
		}
	}

	if (is_multiplayer() && hull_flag) {
		Next_debris_signature = std::max(Next_debris_signature, 8192);
		obj->net_signature = static_cast<uint16_t>(Next_debris_signature);
	} else {
		obj->net_signature = 0;
	}

	obj->hull_strength = hitpoints;
	if (hull_flag) {
		obj->hull_strength = hull_hitpoints(sip, hitpoints, radius);
		db->damage_multiplier = sip->debris_damage_mult;
		db->sound_start_time = timestamp_from_delta_legacy(2000);
		db->spark_timeout = spark_timeout_stamp(spark_timeout_ms, parent_objnum);
		if (parent != nullptr && parent->radius >= Min_radius_persistent_debris) {
			db->flags |= DEBRIS_DO_NOT_EXPIRE;
		} else {
			debris_hull_list_add(db);
		}
	}

	db->initial_hull = obj->hull_strength;
	count_created(hull_flag ? tracing::NumHullDebris : tracing::NumSmallDebris);
	return obj;
}

void debris_set_initial_velocity(debris* db, const object* source_ship, const vec3d* explosion_center,
	float explosion_force, const ship_subsys* source_subsystem)
{
	if (db == nullptr || db->objnum < 0 || db->objnum >= MAX_OBJECTS) {
		return;
	}
	object* obj = &Objects[db->objnum];
	physics_info* pi = &obj->phys_info;
	const ship_info* sip = class_of(db->ship_class);

	if (db->hull_piece) {
		const polymodel* pm = model_get(db->model_num);
		if (pm != nullptr && db->submodel_num >= 0 && db->submodel_num < pm->n_models) {
			const bsp_info& sm = pm->submodel[db->submodel_num];
			float density = sip != nullptr ? sip->debris_density : 1.0f;
			if (source_subsystem != nullptr && source_subsystem->system_info != nullptr) {
				density = source_subsystem->system_info->density;
			}
			debris_set_mass_properties(pi, &sm.min, &sm.max, density);
		}
	}

	const float speed = static_cast<float>(Random::next() % 20 + 10) * explosion_force;

	vec3d dir = vm_zero_vector;
	if (explosion_center != nullptr) {
		vm_difference(&dir, &obj->pos, explosion_center);
	}
	if (vm_length_squared(&dir) < 0.1f) {
		vm_random_unit_vector(&dir);
	} else {
		vm_normalize_in_place(&dir);
	}

	if (source_ship != nullptr) {
		vec3d w;
		vm_local_to_world_dir(&w, &source_ship->phys_info.rotvel, &source_ship->orient);
		vec3d spin;
		vm_cross(&spin, &w, &dir);
		vm_scaled_copy(&pi->vel, &dir, speed);
		vm_add_to(&pi->vel, &source_ship->phys_info.vel);
		vm_add_scaled_to(&pi->vel, &spin, 5.0f);
	}

	vec3d axis;
	vm_random_unit_vector(&axis);
	const float spin_scale = static_cast<float>(Random::next() % 4 + 6) / std::max(1.0f, obj->radius);
	vm_scaled_copy(&pi->rotvel, &axis, spin_scale);

	pi->flags |= PF_DEAD_DAMP | PF_BALLISTIC;

	if (!Mivrel_running) {
		for (float* c : {&pi->rotvel.x, &pi->rotvel.y, &pi->rotvel.z}) {
			if (std::fabs(*c) > MAX_DEBRIS_ROTVEL) {
				*c = std::copysign(CLAMPED_DEBRIS_ROTVEL, *c);
			}
		}
	}

	if (db->hull_piece && source_ship != nullptr && debris_seam::ship_debris_motion_limits != nullptr) {
		debris_seam::ship_debris_motion_limits(obj, const_cast<object*>(source_ship));
	}

	pi->rotdamp = 10000.0f;
	pi->gravity_const = (source_ship != nullptr && sip != nullptr) ? sip->debris_gravity_const : 1.0f;
	pi->max_vel = vm_zero_vector;
	pi->max_rotvel = vm_zero_vector;
	HCO_ASSERT(!std::isnan(pi->vel.x) && !std::isnan(pi->vel.y) && !std::isnan(pi->vel.z));
}

void debris_run_created_hook(object* debris_obj, object* source_obj)
{
	if (debris_obj == nullptr || !OnDebrisCreated->isActive()) {
		return;
	}
	scripting::hooks::ShipSourceConditions conditions;
	if (source_obj != nullptr) {
		conditions.subject_ship = ship_of(OBJ_INDEX(source_obj));
	}
	const int source_num = source_obj != nullptr ? OBJ_INDEX(source_obj) : -1;
	OnDebrisCreated->run(conditions,
		scripting::hook_param_list(
			scripting::hook_param("Debris", 'o', scripting::ade_object_for_objnum(OBJ_INDEX(debris_obj))),
			scripting::hook_param("Source", 'o', scripting::ade_object_for_objnum(source_num))));
}

object* debris_create_from_ship(object* source_obj, int model_num, int submodel_num, const vec3d* pos,
	const vec3d* explosion_center, bool hull_flag, float explosion_force, const ship_subsys* source_subsystem)
{
	HCO_ASSERT(source_obj != nullptr && ((source_obj->type == OBJ_SHIP) || (source_obj->type == OBJ_GHOST)));
	HCO_ASSERT(source_obj != nullptr && source_obj->instance >= 0 && source_obj->instance < MAX_SHIPS);
	if (source_obj == nullptr || (source_obj->type != OBJ_SHIP && source_obj->type != OBJ_GHOST) ||
		source_obj->instance < 0 || source_obj->instance >= MAX_SHIPS) {
		return nullptr;
	}
	const ship& shipp = Ships[source_obj->instance];
	object* obj = debris_create_object(OBJ_INDEX(source_obj), shipp.ship_info_index, shipp.alt_type_index, shipp.team,
		-1.0f, -1, model_num, submodel_num, pos, nullptr, hull_flag, shipp.flags[Ship::Ship_Flags::Vaporize],
		shipp.debris_damage_type_idx);
	if (obj == nullptr) {
		return nullptr;
	}
	debris_set_initial_velocity(&Debris[static_cast<size_t>(obj->instance)], source_obj, explosion_center,
		explosion_force, source_subsystem);
	debris_run_created_hook(obj, source_obj);

	const ship_info* sip = class_of(shipp.ship_info_index);
	particle::ParticleEffectHandle flame = particle::ParticleEffectHandle::invalid();
	if (source_subsystem != nullptr && source_subsystem->system_info != nullptr) {
		flame = hull_flag ? source_subsystem->system_info->debris_flame_particles
		                  : source_subsystem->system_info->shrapnel_flame_particles;
		if (!flame.isValid() && sip != nullptr) {
			flame = hull_flag ? sip->default_subsystem_debris_flame_effect : sip->default_subsystem_shrapnel_flame_effect;
		}
	} else if (sip != nullptr) {
		flame = hull_flag ? sip->debris_flame_effect : sip->shrapnel_flame_effect;
	}
	if (flame.isValid()) {
		particle::ParticleManager* manager = particle::ParticleManager::get();
		if (manager != nullptr) {
			particle::ParticleSource& source = manager->createSource(flame);
			source.setHost(std::make_unique<particle::EffectHostObject>(obj, vm_zero_vector));
			source.setTriggerRadius(source_obj->radius);
			source.setTriggerVelocity(vm_vec_length(&source_obj->phys_info.vel));
			source.finishCreation();
		}
	}
	return obj;
}

void create_generic_debris(object* ship_objp, const vec3d* pos, float min_num_debris, float max_num_debris,
	float explosion_force, bool use_ship_debris)
{
	HCO_ASSERT_MSG(ship_objp != nullptr && ship_objp->type == OBJ_SHIP,
		"create_generic_debris called for a non-ship, only ships can spew debris!");
	if (ship_objp == nullptr || ship_objp->type != OBJ_SHIP || ship_objp->instance < 0 ||
		ship_objp->instance >= MAX_SHIPS) {
		return;
	}
	const ship_info* sip = class_of(Ships[ship_objp->instance].ship_info_index);
	int model = -1;
	if (use_ship_debris && sip != nullptr) {
		model = sip->generic_debris_model_num;
	}
	if (model < 0) {
		model = -1;
		if (Disable_generic_debris) {
			return;
		}
	}
	const float n = (min_num_debris + random_float01() * (max_num_debris - min_num_debris)) *
	                ((static_cast<float>(Detail.num_small_debris) + 0.5f) / 4.5f);
	for (int i = 0; static_cast<float>(i) < n; ++i) {
		vec3d where = *pos;
		debris_create_from_ship(ship_objp, model, -1, &where, pos, false, explosion_force, nullptr);
	}
}

void debris_apply_hit(object* debris_obj, object* /*other_obj*/, const vec3d* hitpos, float damage, const vec3d* force)
{
	debris* db = record_of(debris_obj);
	if (db == nullptr) {
		return;
	}
	if (hitpos != nullptr && Debris_spark_effect.isValid()) {
		vec3d fvec;
		vm_difference(&fvec, hitpos, &debris_obj->pos);
		if (vm_length_squared(&fvec) > 0.0f) {
			vm_normalize_in_place(&fvec);
		} else {
			fvec = vm_make_vec(1.0f, 0.0f, 0.0f);
		}
		matrix facing = vm_identity_matrix;
		facing.fvec = fvec;
		vm_matrix_rebuild_from_fvec(&facing);
		emit_at(Debris_spark_effect, *hitpos, facing, debris_obj->phys_info.vel, debris_obj->radius, nullptr);
	}
	if (is_multiplayer() && !is_multiplayer_server()) {
		return;
	}
	damage = std::max(damage, 0.0f);
	if (hitpos != nullptr && force != nullptr && ai_profile_current().debris_affected_by_physics_whacks) {
		vec3d rel;
		vm_difference(&rel, hitpos, &debris_obj->pos);
		physics_apply_whack_at_point(force, &rel, &debris_obj->phys_info, &debris_obj->orient,
			&debris_obj->phys_info.inv_inertia);
	}
	debris_obj->hull_strength -= damage;
	if (debris_obj->hull_strength < 0.0f) {
		debris_explode(debris_obj, db, hitpos);
	} else if (is_multiplayer()) {
		send_update(debris_obj, DEBRIS_UPDATE_HIT);
	}
}

void debris_explode(object* debris_obj, debris* db, const vec3d* hitpos)
{
	if (debris_obj == nullptr || db == nullptr) {
		return;
	}
	const ship_info* sip = class_of(db->ship_class);
	if (!db->hull_piece) {
		if (sip != nullptr) {
			emit_at(sip->shrapnel_death_effect, debris_obj->pos, debris_obj->orient, debris_obj->phys_info.vel,
				debris_obj->radius, &debris_obj->orient.uvec);
		}
	} else {
		if (is_multiplayer() && is_multiplayer_server()) {
			send_update(debris_obj, DEBRIS_UPDATE_DEATH);
		}
		if (sip != nullptr && sip->debris_death_effect.isValid()) {
			emit_at(sip->debris_death_effect, debris_obj->pos, debris_obj->orient, debris_obj->phys_info.vel,
				debris_obj->radius, &debris_obj->orient.uvec);
		} else {
			int type = sip != nullptr ? fireball_ship_explosion_type(sip) : -1;
			if (type < 0) {
				type = FIREBALL_LARGE_EXPLOSION_1 + (Random::next() & 1);
			}
			fireball_create(&debris_obj->pos, type, FIREBALL_RENDER_LARGE_EXPLOSION, OBJ_INDEX(debris_obj),
				debris_obj->radius * 1.75f);
		}
		if (db->creation_time + EXPLOSION_SOUND_MIN_AGE < Missiontime && sip != nullptr &&
			sip->debris_explosion_sound.isValid()) {
			if (debris_seam::play_sound_3d != nullptr) {
				debris_seam::play_sound_3d(sip->debris_explosion_sound.value(), &debris_obj->pos, debris_obj->radius);
			} else {
				snd_play_3d(gamesnd_get_game_sound(sip->debris_explosion_sound), &debris_obj->pos, &Eye_position,
					debris_obj->radius);
			}
		}
	}

	if (OnDebrisDeath->isActive()) {
		vec3d where = hitpos != nullptr ? *hitpos : vm_zero_vector;
		OnDebrisDeath->run(scripting::hook_param_list(
			scripting::hook_param("Debris", 'o', scripting::ade_object_for_objnum(OBJ_INDEX(debris_obj))),
			scripting::hook_param("Hitpos", 'o', scripting::api::l_Vector().Set(where), hitpos != nullptr)));
	}
	debris_obj->flags.set(Object::Object_Flags::Should_be_dead);
}

void debris_release(object* obj)
{
	const int num = obj->instance;
	HCO_ASSERT(num >= 0 && num < (int)Debris.size());
	debris* db = record_of(obj);
	if (db == nullptr) {
		return;
	}
	HCO_ASSERT(Debris[num].objnum == OBJ_INDEX(obj));
	if (db->model_instance_num >= 0) {
		model_delete_instance(db->model_instance_num);
		db->model_instance_num = -1;
	}
	if ((db->flags & DEBRIS_ON_HULL_LIST) != 0) {
		--Num_hull_pieces;
	}
	db->flags = 0;
	db->objnum = -1;
}

int debris_team(const object* objp)
{
	HCO_ASSERT(objp->type == OBJ_DEBRIS);
	HCO_ASSERT(objp->instance >= 0 && objp->instance < (int)Debris.size());
	const debris* db = record_of(objp);
	return db != nullptr ? db->team : 0;
}
