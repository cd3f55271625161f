#include "prop/prop.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "io/timer.h"
#include "model/model.h"
#include "object/collideshipship.h"
#include "object/collision_physics.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"

#include <cfloat>

namespace {

// (π/6)²: a ship that turns less than 30 degrees in the frame is tested with its rotation.
constexpr float PROP_ROTATION_LIMIT_SQUARED = 0.2741557f;

const polymodel* class_model_of_ship(const object* objp)
{
	const ship& s = Ships[objp->instance];
	if (s.ship_info_index < 0 || s.ship_info_index >= static_cast<int>(Ship_info.size())) {
		return nullptr;
	}
	return model_get(Ship_info[s.ship_info_index].model_num);
}

bool ship_behind_its_warp_plane(const object* ship_obj, const vec3d& world_hit)
{
	const ship& s = Ships[ship_obj->instance];
	const bool arriving = s.flags[Ship::Ship_Flags::Arriving_stage_1] ||
						  s.flags[Ship::Ship_Flags::Arriving_stage_1_dock_follower] ||
						  s.flags[Ship::Ship_Flags::Arriving_stage_2] ||
						  s.flags[Ship::Ship_Flags::Arriving_stage_2_dock_follower];
	const ship::warp_portal* portal = nullptr;
	if (arriving && s.warp_in.active) {
		portal = &s.warp_in;
	} else if (s.flags[Ship::Ship_Flags::Depart_warp] && s.warp_out.active) {
		portal = &s.warp_out;
	}
	if (portal == nullptr || portal->hyperspace) {
		return false;
	}
	vec3d offset;
	vm_difference(&offset, &world_hit, &portal->pos);
	return vm_dot(&offset, &portal->orient.fvec) < 0.0f;
}

// The nearest hit of a whole-model query, in the heavy's frame.
void take_model_hit(collision_info_struct* info, const mc_info& mc, const object* heavy)
{
	info->hit_pos = mc.hit_point_world;
	info->hit_time = mc.hit_dist;
	info->model_num = mc.model_num;
	info->submodel_num = mc.hit_submodel;
	info->edge_hit = mc.edge_hit;
	info->moving_submodel_hit = false;
	if (!mc.edge_hit) {
		if (mc.model_instance_num >= 0) {
			model_instance_local_to_global_dir(&info->collision_normal, &mc.hit_normal, mc.model_instance_num,
				mc.hit_submodel, &heavy->orient);
		} else {
			vm_local_to_world_dir(&info->collision_normal, &mc.hit_normal, &heavy->orient);
		}
	}
}

} // namespace

int prop_check_collision(object* prop_obj, object* other_obj, vec3d* hitpos, collision_info_struct* info)
{
	HCO_ASSERT_MSG(prop_obj->type == OBJ_PROP, "Object is not a prop!");
	const prop* propp = prop_id_lookup(prop_obj->instance);
	if (propp == nullptr) {
		return 0;
	}
	HCO_ASSERT_MSG(propp->objnum == OBJ_INDEX(prop_obj), "Prop object id does not match passed object!");
	if (propp->prop_info_index < 0 ||
		propp->prop_info_index >= static_cast<int>(Prop_info.size())) {
		return 0;
	}
	const int prop_model = Prop_info[propp->prop_info_index].model_num;
	const polymodel* prop_pm = model_get(prop_model);
	if (prop_pm == nullptr) {
		return 0;
	}

	object* heavy = info->heavy;
	object* light = info->light;
	vec3d start;
	vec3d end;
	vm_difference(&start, &light->last_pos, &heavy->last_pos);
	vm_difference(&end, &light->pos, &heavy->pos);

	const float turn = vm_vec_length(&heavy->phys_info.rotvel) * Frametime;
	if (heavy->type == OBJ_SHIP && turn * turn < PROP_ROTATION_LIMIT_SQUARED) {
		info->rotational_detection = true;
		vec3d local_start;
		vm_world_to_local_dir(&local_start, &start, &heavy->last_orient);
		vm_local_to_world_dir(&start, &local_start, &heavy->orient);
		if (Frametime > 0.0f) {
			vm_difference(&info->light_rel_vel, &end, &start);
			vm_scale_in_place(&info->light_rel_vel, 1.0f / Frametime);
		} else {
			// No time passed: the path says nothing about a speed.
			vm_difference(&info->light_rel_vel, &light->phys_info.vel, &heavy->phys_info.vel);
		}
	} else {
		info->rotational_detection = false;
		vm_difference(&info->light_rel_vel, &light->phys_info.vel, &heavy->phys_info.vel);
	}
	info->hit_time = FLT_MAX;

	const vec3d origin = vm_zero_vector;
	mc_info mc;
	mc.pos = &origin;
	mc.orient = &heavy->orient;
	mc.p0 = &start;
	mc.p1 = &end;
	bool hit = false;

	if (heavy == other_obj && heavy->type == OBJ_SHIP) {
		const ship& s = Ships[heavy->instance];
		const polymodel* ship_pm = class_model_of_ship(heavy);
		if (ship_pm == nullptr) {
			return 0;
		}
		mc.model_instance_num = s.model_instance_num;
		mc.model_num = Ship_info[s.ship_info_index].model_num;
		mc.radius = prop_pm->inner_radius;
		mc.flags = MC_SPHERE_ONLY | MC_SPHERE_SWEEP;
		if (!model_collide(&mc)) {
			return 0;
		}
		hit = collide_sweep_ship_model(info, &mc, &start, &end, MC_TEST_MODEL | MC_SPHERE_SWEEP, heavy, light);
	} else {
		if (light == prop_obj) {
			mc.radius = prop_pm->inner_radius;
			if (heavy->type == OBJ_DEBRIS) {
				const debris& d = Debris[static_cast<size_t>(heavy->instance)];
				mc.model_instance_num = -1;
				mc.model_num = d.model_num;
				mc.submodel_num = d.submodel_num;
				mc.flags = MC_TEST_MODEL | MC_SPHERE_SWEEP | MC_SUBMODEL_ONLY;
			} else {
				const asteroid& a = Asteroids[heavy->instance];
				mc.model_instance_num = a.model_instance_num;
				mc.model_num = Asteroid_info[a.asteroid_type].subtypes[a.asteroid_subtype].model_number;
				mc.flags = MC_TEST_MODEL | MC_SPHERE_SWEEP;
			}
		} else {
			mc.model_instance_num = propp->model_instance_num;
			mc.model_num = prop_model;
			mc.flags = MC_TEST_MODEL | MC_SPHERE_SWEEP;
			switch (light->type) {
			case OBJ_SHIP: {
				const polymodel* ship_pm = class_model_of_ship(light);
				if (ship_pm == nullptr) {
					return 0;
				}
				mc.radius = ship_pm->inner_radius;
				break;
			}
			case OBJ_DEBRIS:
			case OBJ_ASTEROID:
				mc.radius = light->radius;
				break;
			default:
				dialogs_report_error(LOCATION, "Unknown object type %d in prop_check_collision", light->type);
				return 0;
			}
		}
		if (model_collide(&mc) && mc.hit_dist < info->hit_time) {
			take_model_hit(info, mc, heavy);
			hit = true;
		}
	}
	if (!hit) {
		return 0;
	}

	vm_lerp(&info->light_center_at_hit, &start, &end, info->hit_time);

	if (other_obj->type == OBJ_SHIP) {
		vec3d world_hit;
		vm_sum(&world_hit, &info->hit_pos, &heavy->pos);
		if (ship_behind_its_warp_plane(other_obj, world_hit)) {
			return 0;
		}
	}

	info->heavy_arm = info->hit_pos;
	vm_difference(&info->light_arm, &info->hit_pos, &info->light_center_at_hit);
	if (info->edge_hit) {
		vm_normalize_into(&info->collision_normal, &info->light_arm);
		vm_scale_in_place(&info->collision_normal, -1.0f);
	}
	vm_sum(hitpos, &heavy->pos, &info->heavy_arm);
	return 1;
}
