// Helpers of the collision pair manager: when a weapon pair is next worth testing, the swept-sphere
// test of two moving spheres, the removal of weapons that expire before their next test, model path
// checks, and the weapons' flight mode under mission gravity.

#include "mission/missionparse.h"
#include "model/model.h"
#include "object/collision_physics.h"
#include "object/objcollide.h"
#include "object/objectdock.h"
#include "osapi/dialogs.h"
#include "io/timer.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <climits>
#include <cmath>

int8_t Weapon_expiry_status[MAX_WEAPONS];

namespace {

using Object::Object_Flags;

bool vec_is_null(const vec3d& v)
{
	return v.x > -VM_NULL_LIMIT && v.x < VM_NULL_LIMIT && v.y > -VM_NULL_LIMIT && v.y < VM_NULL_LIMIT &&
	       v.z > -VM_NULL_LIMIT && v.z < VM_NULL_LIMIT;
}

// A pair re-tested this many milliseconds before its earliest possible contact, and only when that
// leaves more than the minimum delay; otherwise at the next pass.
constexpr double NEXT_CHECK_LEAD_MS = 200.0;
constexpr double NEXT_CHECK_MIN_DELAY_MS = 100.0;

void set_next_check(collision_pair* pair, double earliest_ms)
{
	const double delay = earliest_ms - NEXT_CHECK_LEAD_MS;
	// Delays beyond the int range are still far in the future; the legacy stamp wraps them itself.
	pair->next_check_time = delay > NEXT_CHECK_MIN_DELAY_MS
	                            ? timestamp_from_delta_legacy(static_cast<int>(std::min(delay, double(INT_MAX))))
	                            : 1;
}

const weapon_info* class_of(const weapon& wp)
{
	if (wp.weapon_info_index < 0 || static_cast<size_t>(wp.weapon_info_index) >= Weapon_info.size()) {
		return nullptr;
	}
	return &Weapon_info[static_cast<size_t>(wp.weapon_info_index)];
}

bool ship_class_is_big(const object* objp)
{
	if (objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return false;
	}
	const int sclass = Ships[objp->instance].ship_info_index;
	if (sclass < 0 || static_cast<size_t>(sclass) >= Ship_info.size()) {
		return false;
	}
	const ship_info* sip = &Ship_info[static_cast<size_t>(sclass)];
	return ship_info_is_big(sip) || ship_info_is_huge(sip);
}

// The two segments halve until they are no longer than the radii allow; a negative radius sum, or
// lengths that are not finite, would halve forever and end the test with no contact instead.
int subdivide(const vec3d& p0, const vec3d& p1, const vec3d& q0, const vec3d& q1, float r)
{
	const float len_p = vm_point_distance(&p0, &p1);
	const float len_q = vm_point_distance(&q0, &q1);
	const float end = vm_point_distance(&p1, &q1);
	if (end >= len_p + len_q + r) {
		return 0;
	}
	if (end < r) {
		return 1;
	}
	if (vm_point_distance(&p0, &q0) < r) {
		return 1;
	}
	const float longest = std::max(len_p, len_q);
	const float stop_radius = r > 0.0f ? r : 0.0f;
	if (!std::isfinite(longest) || !(stop_radius + 1.0f <= longest)) {
		return 0;
	}
	vec3d mid_p;
	vec3d mid_q;
	vm_midpoint(&mid_p, &p0, &p1);
	vm_midpoint(&mid_q, &q0, &q1);
	if (subdivide(p0, mid_p, q0, mid_q, r) != 0) {
		return 1;
	}
	return subdivide(mid_p, p1, mid_q, q1, r);
}

} // namespace

int weapon_collision_next_check(object* obj_weapon, object* other, collision_pair* pair)
{
	HCO_ASSERT(obj_weapon->type == OBJ_WEAPON);
	const weapon& wp = Weapons[obj_weapon->instance];
	const weapon_info* wip = class_of(wp);
	if (wip == nullptr) {
		return 0;
	}
	const physics_info& wpi = obj_weapon->phys_info;
	const bool turns = wip->wi_flags[Weapon::Info_Flags::Turns];
	// A NaN gravity constant counts as not 0.
	const bool gravity = !vec_is_null(The_mission.gravity) && !(wpi.gravity_const == 0.0f);

	if (!turns || gravity) {
		float vdot;
		if (wip->subtype == WP_LASER) {
			vec3d rel;
			vm_difference(&rel, &wpi.vel, &other->phys_info.vel);
			vdot = -vm_dot(&rel, &obj_weapon->orient.fvec);
		} else {
			vdot = vm_dot(&other->phys_info.vel, &wpi.vel);
		}
		vec3d to_other;
		vm_difference(&to_other, &other->pos, &obj_weapon->pos);
		if (vdot <= 0.0f && vm_dot(&to_other, &obj_weapon->orient.fvec) <= -other->radius) {
			return 1;
		}
	}
	if (pair == nullptr) {
		return 0;
	}

	const bool const_vel = (wpi.flags & PF_CONST_VEL) != 0;
	float w;
	if (const_vel) {
		w = wpi.speed;
	} else if (wip->wi_flags[Weapon::Info_Flags::Local_ssm] && wp.lssm_stage == 5) {
		w = wip->lssm_stage5_vel;
	} else if (!gravity) {
		w = wp.weapon_max_vel;
	} else {
		w = vm_vec_length(&The_mission.gravity) * wp.lifeleft + wpi.speed;
	}

	float o = other->phys_info.max_vel.z;
	if (o < 10.0f) {
		o = vm_length_squared(&other->phys_info.vel) > 100.0f ? vm_vec_length(&other->phys_info.vel) + 10.0f : 10.0f;
	}
	const double life_ms = static_cast<double>(wp.lifeleft) * 1000.0;

	if (!turns && const_vel) {
		const double a = double(w) * w - double(o) * o;
		// Equal bounds (also equal squares after rounding): no quadratic, test at the next pass.
		if (w == o || a == 0.0) {
			pair->next_check_time = 1;
			return 0;
		}
		vec3d d;
		vm_difference(&d, &obj_weapon->pos, &other->pos);
		const double dt = (double(other->radius) + 10.0) / o;
		const double o2 = double(o) * o;
		const double b = 2.0 * (double(vm_dot(&d, &wpi.vel)) - o2 * dt);
		const double c = double(vm_length_squared(&d)) - o2 * dt * dt;
		const double disc = b * b - 4.0 * a * c;
		if (disc < 0.0) {
			if (c < 0.0) {
				pair->next_check_time = 1;
				return 0;
			}
			return 1;
		}
		const double root = std::sqrt(disc);
		const double r1 = (root - b) / (2.0 * a) * 1000.0;
		const double r2 = (-b - root) / (2.0 * a) * 1000.0;
		double earliest;
		if (w > o) {
			if (r2 > 0.0) {
				earliest = r2;
			} else if (r1 > 0.0) {
				pair->next_check_time = 1;
				return 0;
			} else {
				return 1;
			}
		} else {
			if (r2 > 0.0) {
				earliest = r2;
			} else {
				pair->next_check_time = 1;
				return 0;
			}
		}
		if (earliest > life_ms) {
			return 1;
		}
		set_next_check(pair, std::trunc(earliest));
		return 0;
	}

	const double dist = double(vm_point_distance(&obj_weapon->pos, &other->pos)) - (double(other->radius) + 10.0);
	if (dist <= 0.0) {
		pair->next_check_time = 1;
		return 0;
	}
	const double t = std::trunc(dist * 1000.0 / (double(o) + w));
	if (t > life_ms) {
		return 1;
	}
	set_next_check(pair, t);
	return 0;
}

int collide_subdivide_segments(const vec3d* p0, const vec3d* p1, float radius1, const vec3d* q0, const vec3d* q1,
	float radius2)
{
	return subdivide(*p0, *p1, *q0, *q1, radius1 + radius2);
}

void collide_check_weapon_expiry(int weapon_num, int next_check_time)
{
	Weapon_expiry_status[weapon_num] = 1;
	const int ms = timestamp_until_legacy(next_check_time);
	if (static_cast<float>(ms) / 1000.0f > Weapons[weapon_num].lifeleft) {
		Weapon_expiry_status[weapon_num] = 2;
	}
}

int collide_remove_weapons()
{
	for (int i = 0; i < MAX_WEAPONS; ++i) {
		Weapon_expiry_status[i] = Weapons[i].objnum == -1 ? -1 : 0;
	}
	const auto check = [](collision_pair_cache_entry& entry, object* objp, int signature) {
		if (objp == nullptr || objp->type != OBJ_WEAPON || objp->signature != signature || objp->instance < 0 ||
			objp->instance >= MAX_WEAPONS) {
			return;
		}
		collide_check_weapon_expiry(objp->instance, entry.next_check_time);
		if (Weapon_expiry_status[objp->instance] == 2) {
			entry.initialized = false;
		}
	};
	for (auto& item : Collision_pair_cache) {
		collision_pair_cache_entry& entry = item.second;
		if (!entry.initialized) {
			continue;
		}
		check(entry, entry.a, entry.signature_a);
		check(entry, entry.b, entry.signature_b);
	}
	int deleted = 0;
	for (int i = 0; i < MAX_WEAPONS; ++i) {
		if (Weapon_expiry_status[i] != 2) {
			continue;
		}
		HCO_ASSERT(Weapons[i].objnum != -1);
		if (Weapons[i].objnum != -1) {
			obj_delete(Weapons[i].objnum);
			++deleted;
		}
	}
	return deleted;
}

int collide_model_sphere_line(const vec3d* p0, const vec3d* p1, object* goalobjp, float radius)
{
	HCO_ASSERT(goalobjp->type == OBJ_SHIP);
	if (goalobjp->type != OBJ_SHIP || goalobjp->instance < 0 || goalobjp->instance >= MAX_SHIPS) {
		return 0;
	}
	const ship& shipp = Ships[goalobjp->instance];
	if (shipp.ship_info_index < 0 || static_cast<size_t>(shipp.ship_info_index) >= Ship_info.size()) {
		return 0;
	}
	mc_info mc;
	mc.model_instance_num = shipp.model_instance_num;
	mc.model_num = Ship_info[static_cast<size_t>(shipp.ship_info_index)].model_num;
	mc.orient = &goalobjp->orient;
	mc.pos = &goalobjp->pos;
	mc.p0 = p0;
	mc.p1 = p1;
	mc.flags = MC_TEST_MODEL | MC_SPHERE_SWEEP;
	mc.radius = radius;
	return model_collide(&mc);
}

bool collide_path_hits_ship(const vec3d* goal, object* shipobjp, object* mover)
{
	return collide_model_sphere_line(&mover->pos, goal, shipobjp, std::min(1.5f * mover->radius, 70.0f)) != 0;
}

int collide_predict_obstacle_ahead(float distance)
{
	object* player = Player_obj;
	if (player == nullptr) {
		return 0;
	}
	vec3d goal;
	vm_sum_scaled(&goal, &player->pos, &player->orient.fvec, distance);
	const bool player_big = ship_class_is_big(player);
	const float sweep_radius = std::min(1.5f * player->radius, 70.0f);

	for (object* x = obj_used_list.next; x != &obj_used_list; x = x->next) {
		if (x->flags[Object_Flags::Should_be_dead]) {
			continue;
		}
		if (x->type == OBJ_SHIP && x != player) {
			if (!ship_class_is_big(x)) {
				continue;
			}
			if (dock_group_contains(player, x)) {
				continue;
			}
			if (collide_model_sphere_line(&player->pos, &goal, x, sweep_radius) != 0) {
				return 1;
			}
			continue;
		}
		if (player_big || x->type != OBJ_ASTEROID) {
			continue;
		}
		if (!(vm_point_distance(&player->pos, &x->pos) < (x->radius + distance) * 2.5f)) {
			continue;
		}
		const float span = 2.5f * distance + x->radius;
		const float reach = x->radius + player->radius;
		// The count of samples comes from floats: one that is not a positive finite number, or
		// beyond the int range, takes no samples rather than an undefined conversion.
		const double count = static_cast<double>(span) / reach;
		if (!(count >= 1.0) || count > double(INT_MAX)) {
			continue;
		}
		const int n = static_cast<int>(count);
		vec3d dir;
		vm_difference(&dir, &goal, &player->pos);
		if (vm_vec_length(&dir) < VM_NULL_LIMIT) {
			dir = vm_x_axis;
		} else {
			vm_normalize_in_place(&dir);
		}
		const float step = span / static_cast<float>(n);
		for (int k = 0; k < n; ++k) {
			vec3d sample;
			vm_sum_scaled(&sample, &player->pos, &dir, step * static_cast<float>(k));
			if (vm_point_distance(&sample, &x->pos) < reach) {
				return 1;
			}
		}
	}
	return 0;
}

void weapon_update_gravity_flags()
{
	const bool gravity = The_mission.gravity.x != 0.0f || The_mission.gravity.y != 0.0f ||
	                     The_mission.gravity.z != 0.0f;
	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		if (objp->type != OBJ_WEAPON || objp->flags[Object_Flags::Should_be_dead] || objp->instance < 0 ||
			objp->instance >= MAX_WEAPONS) {
			continue;
		}
		const weapon& wp = Weapons[objp->instance];
		const weapon_info* wip = class_of(wp);
		if (wip == nullptr) {
			continue;
		}
		const bool homing = wip->wi_flags[Weapon::Info_Flags::Homing_heat] ||
		                    wip->wi_flags[Weapon::Info_Flags::Homing_aspect] ||
		                    wip->wi_flags[Weapon::Info_Flags::Homing_javelin];
		if (homing && (wp.weapon_flags & WF_FOLLOWS_GRAVITY_CHANGE) == 0) {
			continue;
		}
		if (wip->acceleration_time > 0.0f &&
			Missiontime - wp.creation_time < static_cast<int64_t>(wip->acceleration_time * 65536.0f)) {
			continue;
		}
		uint32_t& flags = objp->phys_info.flags;
		if (gravity && objp->phys_info.gravity_const != 0.0f) {
			flags = (flags & ~static_cast<uint32_t>(PF_CONST_VEL)) | PF_BALLISTIC;
		} else {
			flags = (flags & ~static_cast<uint32_t>(PF_BALLISTIC)) | PF_CONST_VEL;
		}
	}
}

void collision_info_from_model_hit(collision_info_struct* info, const mc_info* hit, bool moving_submodel_hit)
{
	info->hit_pos = hit->hit_point_world;
	info->hit_time = hit->hit_dist;
	info->model_num = hit->model_num;
	info->submodel_num = hit->hit_submodel;
	info->edge_hit = hit->edge_hit;
	info->moving_submodel_hit = moving_submodel_hit;
}

namespace {
// When object slots run short, the table first deletes the weapons that expire before their next
// collision test.
const bool Weapon_expiry_registered = [] {
	obj_set_weapon_expiry(collide_remove_weapons);
	return true;
}();
} // namespace
