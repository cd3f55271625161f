// The exact collision test of a debris piece: a weapon's path as a ray against the piece's own
// submodel, or a ship and the piece as a sphere swept through the other's model in the frame of
// whichever of the two the caller treats as heavy.

#include "debris/debris.h"

#include "io/timer.h"
#include "model/model.h"
#include "object/collision_physics.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <cfloat>
#include <memory>

namespace {

// The heavy object turns 30 degrees or more in a frame above this (radians², per frame²): its last
// orientation then says nothing useful about where the light one came from.
constexpr float ROTATION_DETECTION_LIMIT = 0.2741557f;

bool arriving(const ship& shipp)
{
	return shipp.flags[Ship::Ship_Flags::Arriving_stage_1] ||
	       shipp.flags[Ship::Ship_Flags::Arriving_stage_1_dock_follower] ||
	       shipp.flags[Ship::Ship_Flags::Arriving_stage_2] ||
	       shipp.flags[Ship::Ship_Flags::Arriving_stage_2_dock_follower];
}

// Whether the world point lies behind the plane of the warp effect the ship is passing through: that
// part of the ship is not in normal space.
bool behind_warp_plane(const ship& shipp, const vec3d& world_point)
{
	const ship::warp_portal* portal = nullptr;
	if (arriving(shipp) && shipp.warp_in.active) {
		portal = &shipp.warp_in;
	} else if (shipp.flags[Ship::Ship_Flags::Depart_warp] && shipp.warp_out.active) {
		portal = &shipp.warp_out;
	}
	if (portal == nullptr || portal->hyperspace) {
		return false;
	}
	vec3d offset;
	vm_difference(&offset, &world_point, &portal->pos);
	return vm_dot(&offset, &portal->orient.fvec) < 0.0f;
}

int weapon_case(object* pdebris, const debris& db, object* other_obj, vec3d* hitpos, vec3d* hitnormal)
{
	HCO_ASSERT(other_obj->type == OBJ_WEAPON);
	mc_info mc;
	mc.model_instance_num = -1;
	mc.model_num = db.model_num;
	mc.submodel_num = db.submodel_num;
	mc.orient = &pdebris->orient;
	mc.pos = &pdebris->pos;
	mc.p0 = &other_obj->last_pos;
	mc.p1 = &other_obj->pos;
	mc.flags = MC_TEST_MODEL | MC_SUBMODEL_ONLY;
	const int hits = model_collide(&mc);
	if (hits != 0) {
		*hitpos = mc.hit_point_world;
		if (hitnormal != nullptr) {
			vm_local_to_world_dir(hitnormal, &mc.hit_normal, &pdebris->orient);
		}
	}
	if (other_obj->type == OBJ_WEAPON && other_obj->instance >= 0 && other_obj->instance < MAX_WEAPONS) {
		// The copy outlives this call; its pointers into the objects are not read again.
		Weapons[other_obj->instance].collisionInfo = std::make_shared<mc_info>(mc);
	}
	return hits;
}

// Records a hit of the light object's sphere.
void record_hit(collision_info_struct* info, const mc_info& mc, int model_num, bool moving, const vec3d& hit_pos,
	const vec3d& normal, const vec3d& light_center)
{
	info->edge_hit = mc.edge_hit;
	info->hit_pos = hit_pos;
	info->hit_time = mc.hit_dist;
	info->model_num = model_num;
	info->submodel_num = mc.hit_submodel;
	info->moving_submodel_hit = moving;
	if (!mc.edge_hit) {
		info->collision_normal = normal;
	}
	info->light_center_at_hit = light_center;
}

// The heavy ship's model against the piece's sphere: each moving submodel in its own frame (when
// the ship turns slowly enough for that to mean something), then the whole model as it stands.
bool ship_heavy(collision_info_struct* info, object* pship_obj, object* pdebris, const vec3d& p0, const vec3d& p1)
{
	if (pship_obj->instance < 0 || pship_obj->instance >= MAX_SHIPS) {
		return false;
	}
	const ship& shipp = Ships[pship_obj->instance];
	if (shipp.ship_info_index < 0 || static_cast<size_t>(shipp.ship_info_index) >= Ship_info.size()) {
		return false;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp.ship_info_index)];
	const polymodel* pm = model_get(sip.model_num);
	if (pm == nullptr) {
		return false;
	}
	const polymodel_instance* pmi =
		shipp.model_instance_num >= 0 ? model_get_instance(shipp.model_instance_num) : nullptr;

	mc_info mc;
	mc.model_instance_num = shipp.model_instance_num;
	mc.model_num = sip.model_num;
	mc.orient = &pship_obj->orient;
	mc.pos = &vm_zero_vector;
	mc.p0 = &p0;
	mc.p1 = &p1;
	mc.radius = pdebris->radius;
	mc.flags = MC_SPHERE_ONLY | MC_SPHERE_SWEEP;
	if (model_collide(&mc) == 0) {
		return false;
	}

	bool hit = false;
	info->hit_time = FLT_MAX;
	if (info->rotational_detection && pmi != nullptr) {
		ZRK_vector<int> moving;
		model_get_moving_submodel_list(moving, pship_obj);
		mc.collision_checked.assign(static_cast<size_t>(pm->n_models), 0);
		for (int sm : moving) {
			mc.collision_checked[static_cast<size_t>(sm)] = 1;
		}
		if (sip.collision_lod >= 0) {
			mc.lod = sip.collision_lod;
		}
		for (int sm : moving) {
			// Only this one is open: its query reaches none of the other moving submodels.
			mc.collision_checked[static_cast<size_t>(sm)] = 0;
			vec3d sm_p0;
			vec3d sm_p1;
			model_instance_global_to_local_point(&sm_p0, &p0, pm, pmi, sm, &pship_obj->orient, &vm_zero_vector, true);
			model_instance_global_to_local_point(&sm_p1, &p1, pm, pmi, sm, &pship_obj->orient, &vm_zero_vector);
			mc.submodel_num = sm;
			mc.orient = &vm_identity_matrix;
			mc.pos = &vm_zero_vector;
			mc.p0 = &sm_p0;
			mc.p1 = &sm_p1;
			mc.flags = MC_TEST_MODEL | MC_SPHERE_SWEEP | MC_SUBMODEL_ONLY;
			if (model_collide(&mc) != 0 && mc.hit_dist < info->hit_time) {
				vec3d hit_pos;
				model_instance_local_to_global_point(&hit_pos, &mc.hit_point, pm, pmi, mc.hit_submodel,
					&pship_obj->orient, &vm_zero_vector);
				vec3d normal = vm_zero_vector;
				if (!mc.edge_hit) {
					model_instance_local_to_global_dir(&normal, &mc.hit_normal, pm, pmi, mc.hit_submodel,
						&pship_obj->orient);
				}
				vec3d center_local;
				vm_lerp(&center_local, &sm_p0, &sm_p1, mc.hit_dist);
				vec3d center;
				model_instance_local_to_global_point(&center, &center_local, pm, pmi, sm, &pship_obj->orient,
					&vm_zero_vector);
				record_hit(info, mc, sip.model_num, true, hit_pos, normal, center);
				hit = true;
			}
			mc.collision_checked[static_cast<size_t>(sm)] = 1;
		}
		mc.collision_checked.clear();
	}

	mc.submodel_num = -1;
	mc.orient = &pship_obj->orient;
	mc.pos = &vm_zero_vector;
	mc.p0 = &p0;
	mc.p1 = &p1;
	mc.flags = MC_TEST_MODEL | MC_SPHERE_SWEEP;
	if (model_collide(&mc) != 0 && mc.hit_dist < info->hit_time) {
		vec3d normal = vm_zero_vector;
		if (!mc.edge_hit) {
			if (pmi != nullptr) {
				model_instance_local_to_global_dir(&normal, &mc.hit_normal, pm, pmi, mc.hit_submodel,
					&pship_obj->orient);
			} else {
				vm_local_to_world_dir(&normal, &mc.hit_normal, &pship_obj->orient);
			}
		}
		vec3d center;
		vm_lerp(&center, &p0, &p1, mc.hit_dist);
		record_hit(info, mc, sip.model_num, false, mc.hit_point_world, normal, center);
		hit = true;
	}
	return hit;
}

// The piece's submodel against the ship's core sphere.
bool debris_heavy(collision_info_struct* info, object* pdebris, const debris& db, object* pship_obj,
	const vec3d& p0, const vec3d& p1)
{
	float core_radius = 0.0f;
	if (pship_obj->instance >= 0 && pship_obj->instance < MAX_SHIPS) {
		const int cls = Ships[pship_obj->instance].ship_info_index;
		if (cls >= 0 && static_cast<size_t>(cls) < Ship_info.size()) {
			if (const polymodel* pm = model_get(Ship_info[static_cast<size_t>(cls)].model_num)) {
				core_radius = pm->inner_radius;
			}
		}
	}
	mc_info mc;
	mc.model_instance_num = -1;
	mc.model_num = db.model_num;
	mc.submodel_num = db.submodel_num;
	mc.orient = &pdebris->orient;
	mc.pos = &vm_zero_vector;
	mc.p0 = &p0;
	mc.p1 = &p1;
	mc.radius = core_radius;
	mc.flags = MC_TEST_MODEL | MC_SPHERE_SWEEP | MC_SUBMODEL_ONLY;
	if (model_collide(&mc) == 0) {
		return false;
	}
	vec3d normal = vm_zero_vector;
	if (!mc.edge_hit) {
		vm_local_to_world_dir(&normal, &mc.hit_normal, &pdebris->orient);
	}
	vec3d center;
	vm_lerp(&center, &p0, &p1, mc.hit_dist);
	record_hit(info, mc, db.model_num, false, mc.hit_point_world, normal, center);
	return true;
}

int ship_case(object* pdebris, const debris& db, object* pship_obj, vec3d* hitpos, collision_info_struct* info)
{
	HCO_ASSERT(pship_obj->type == OBJ_SHIP);
	object* heavy = info->heavy;
	object* light = info->light;
	if (heavy == nullptr || light == nullptr) {
		return 0;
	}

	vec3d rel_last;
	vm_difference(&rel_last, &light->last_pos, &heavy->last_pos);
	vec3d p1;
	vm_difference(&p1, &light->pos, &heavy->pos);
	vec3d p0;
	const float turn = vm_length_squared(&heavy->phys_info.rotvel) * Frametime * Frametime;
	if (turn >= ROTATION_DETECTION_LIMIT) {
		info->rotational_detection = false;
		vm_difference(&info->light_rel_vel, &light->phys_info.vel, &heavy->phys_info.vel);
		p0 = rel_last;
	} else {
		info->rotational_detection = true;
		vec3d local;
		vm_world_to_local_dir(&local, &rel_last, &heavy->last_orient);
		vm_local_to_world_dir(&p0, &local, &heavy->orient);
		if (Frametime > 0.0f) {
			vm_difference(&info->light_rel_vel, &p1, &p0);
			vm_scale_in_place(&info->light_rel_vel, 1.0f / Frametime);
		} else {
			// No time passed: the path says nothing about speed.
			vm_difference(&info->light_rel_vel, &light->phys_info.vel, &heavy->phys_info.vel);
		}
	}

	const bool hit = heavy == pship_obj ? ship_heavy(info, pship_obj, pdebris, p0, p1)
	                                    : debris_heavy(info, pdebris, db, pship_obj, p0, p1);
	if (!hit) {
		return 0;
	}

	if (pship_obj->instance >= 0 && pship_obj->instance < MAX_SHIPS) {
		vec3d world_hit;
		vm_sum(&world_hit, &info->hit_pos, &heavy->pos);
		if (behind_warp_plane(Ships[pship_obj->instance], world_hit)) {
			return 0;
		}
	}

	info->heavy_arm = info->hit_pos;
	vm_difference(&info->light_arm, &info->hit_pos, &info->light_center_at_hit);
	if (info->edge_hit) {
		vec3d n;
		vm_normalize_into(&n, &info->light_arm);
		vm_scaled_copy(&info->collision_normal, &n, -1.0f);
	}
	vm_sum(hitpos, &heavy->pos, &info->hit_pos);
	return 1;
}

} // namespace

int debris_collision_test(object* pdebris, object* other_obj, vec3d* hitpos, collision_info_struct* debris_hit_info,
	vec3d* hitnormal)
{
	HCO_ASSERT(pdebris->type == OBJ_DEBRIS);
	const int num = pdebris->instance;
	HCO_ASSERT(num >= 0 && num < (int)Debris.size());
	if (pdebris->type != OBJ_DEBRIS || num < 0 || num >= static_cast<int>(Debris.size())) {
		return 0;
	}
	HCO_ASSERT(Debris[num].objnum == OBJ_INDEX(pdebris));
	const debris& db = Debris[static_cast<size_t>(num)];
	if (debris_hit_info == nullptr) {
		return weapon_case(pdebris, db, other_obj, hitpos, hitnormal);
	}
	return ship_case(pdebris, db, other_obj, hitpos, debris_hit_info);
}
