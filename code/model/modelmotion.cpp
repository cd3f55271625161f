// Submodel motion outside the animation system: turning a turret's base and gun toward a target,
// turning an angle into a submodel's orientation, copying a submodel's state to its lower-detail
// versions and destroyed replacement, the initial pose of an instance, and the list of an object's
// submodels that move this frame (for the swept collision tests).

#include "model/model_internal.h"

#include "asteroid/asteroid.h"
#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "model/animation/modelanimation.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <cmath>

namespace {

// An angle swept since the previous frame beyond which a regular rotation is taken as a jump (a
// reset or a new pose), not as motion to sweep: radians.
constexpr float MOVING_ROTATION_LIMIT = 30.0f * VM_DEGREES_TO_RADIANS;
// Likewise for translation: world units.
constexpr float MOVING_TRANSLATION_LIMIT = 100.0f;

bool valid_submodel(const polymodel* pm, int mn)
{
	return mn >= 0 && mn < pm->n_models;
}

// The angle about the part's axis that points its zero direction (the forward row of its
// orientation for a base, the up row for a gun) at the target.
float desired_angle(const object* objp, const polymodel* pm, const polymodel_instance* pmi, int mn,
	const vec3d* target, bool gun, const vec3d* turret_norm)
{
	const bsp_info& sm = pm->submodel[mn];
	vec3d axis;
	model_instance_local_to_global_dir(&axis, &sm.rotation_axis, pm, pmi, sm.parent, &objp->orient);
	vec3d pivot;
	model_instance_local_to_global_point(&pivot, &vm_zero_vector, pm, pmi, mn, &objp->orient, &objp->pos);
	vec3d on_plane;
	vm_project_point_onto_plane(&on_plane, target, &axis, &pivot);
	vec3d to_target;
	vec3d difference;
	vm_difference(&difference, &on_plane, &pivot);
	vm_normalize_into(&to_target, &difference);
	vec3d zero_dir;
	model_instance_local_to_global_dir(&zero_dir, gun ? &sm.orientation.uvec : &sm.orientation.fvec, pm,
		pmi, sm.parent, &objp->orient);
	float angle = vm_angle_between_unit(&zero_dir, &to_target, &axis);
	if (vm_dot(&sm.orientation.uvec, turret_norm) < 0.0f) {
		angle += VM_PI;
	}
	return angle;
}

// The shortest signed angle from the current angle to the goal.
float shortest_delta(float current, float goal)
{
	return vm_angle_delta_wrapped(current, goal);
}

void copy_state(submodel_instance* to, const submodel_instance& from)
{
	to->cur_angle = from.cur_angle;
	to->cur_offset = from.cur_offset;
	to->canonical_orient = from.canonical_orient;
	to->canonical_prev_orient = from.canonical_prev_orient;
	to->offset = from.offset;
	to->prev_offset = from.prev_offset;
}

void replicate(const polymodel* pm, polymodel_instance* pmi, const submodel_instance* source, int submodel_num,
	int flags, int depth)
{
	if (!valid_submodel(pm, submodel_num) || static_cast<size_t>(submodel_num) >= pmi->submodel.size()) {
		HCO_ASSERT_MSG(submodel_num >= 0 && submodel_num < pm->n_models,
			"Submodel number (%d) which should be updated is out of range! Must be between 0 and %d. This happened "
			"on model %s.",
			submodel_num, pm->n_models - 1, pm->filename);
		return;
	}
	const bsp_info& sm = pm->submodel[submodel_num];
	submodel_instance& smi = pmi->submodel[static_cast<size_t>(submodel_num)];

	if ((flags & SUBMODEL_REPLICATE_INTACT) != 0) {
		smi.blown_off = false;
	} else if (source != nullptr) {
		smi.blown_off = source->blown_off;
	}

	bool copied = false;
	const int r = sm.destroyed_replacement;
	if (valid_submodel(pm, r) && static_cast<size_t>(r) < pmi->submodel.size()) {
		submodel_instance& rmi = pmi->submodel[static_cast<size_t>(r)];
		if (smi.blown_off && (flags & SUBMODEL_REPLICATE_KEEP_REPLACEMENT_HIDDEN) == 0) {
			rmi.blown_off = false;
			if (source != nullptr) {
				copy_state(&rmi, *source);
				copy_state(&smi, *source);
			} else if (r != submodel_num) {
				copy_state(&rmi, smi);
			}
			copied = true;
		} else if (!smi.blown_off && r != submodel_num) {
			rmi.blown_off = true;
		}
	}
	if (!copied && source != nullptr) {
		copy_state(&smi, *source);
	}

	// Lower details have no lower details of their own in a sound model; the depth stops a file
	// whose detail names lead in a circle.
	if (depth >= MAX_MODEL_DETAIL_LEVELS) {
		return;
	}
	for (int i = 0; i < sm.num_details && i < MAX_MODEL_DETAIL_LEVELS; ++i) {
		if (sm.details[i] != submodel_num) {
			replicate(pm, pmi, &pmi->submodel[static_cast<size_t>(submodel_num)], sm.details[i], flags, depth + 1);
		}
	}
}

} // namespace

bool model_rotate_gun(object* objp, const polymodel* pm, polymodel_instance* pmi, ship_subsys* ss, const vec3d* dst)
{
	if (objp == nullptr || pm == nullptr || pmi == nullptr || ss == nullptr || ss->system_info == nullptr) {
		return false;
	}
	const subsystem_info* turret = ss->system_info;
	const int base = turret->subobj_num;
	const int gun = turret->turret_gun_sobj;
	if (gun < 0 || gun == base) {
		return false;
	}
	if (!valid_submodel(pm, base) || !valid_submodel(pm, gun) || pmi->submodel.size() < static_cast<size_t>(pm->n_models)) {
		HCO_ASSERT_MSG(false, "Turret %s names submodels that model %s does not have!", turret->subobj_name,
			pm->filename);
		return false;
	}
	HCO_ASSERT(turret->turret_num_firing_points > 0);

	const bsp_info& bsm = pm->submodel[base];
	const bsp_info& gsm = pm->submodel[gun];
	submodel_instance& bsmi = pmi->submodel[static_cast<size_t>(base)];
	submodel_instance& gsmi = pmi->submodel[static_cast<size_t>(gun)];

	float base_goal;
	float gun_goal;
	if (dst != nullptr) {
		base_goal = desired_angle(objp, pm, pmi, base, dst, false, &turret->turret_norm);
		// The gun is aimed from the base's aimed pose, then the base's pose is put back.
		const matrix saved = bsmi.canonical_orient;
		vm_matrix_from_axis_angle(&bsmi.canonical_orient, base_goal, &bsm.rotation_axis);
		gun_goal = desired_angle(objp, pm, pmi, gun, dst, true, &turret->turret_norm);
		bsmi.canonical_orient = saved;
	} else {
		base_goal = bsmi.prev_angle;
		gun_goal = gsmi.prev_angle;
	}

	float seconds = Frametime;
	if ((Game_mode & GM_MULTIPLAYER) != 0 && ss->turret_pending_turn_ms > 0) {
		seconds = static_cast<float>(ss->turret_pending_turn_ms) / 1000.0f;
		ss->turret_pending_turn_ms = 0;
	}
	float step = seconds * turret->turret_turning_rate;
	if (dst != nullptr) {
		ss->turret_rotation_timestamp = timestamp_from_delta_legacy(turret->turret_rotation_delay_ms);
	} else {
		step /= 3.0f;
	}

	const float base_delta = vm_angle_step_towards(&bsmi.cur_angle, base_goal, step, turret->turret_y_fov > -1.0f);
	const float gun_delta = vm_angle_step_towards(&gsmi.cur_angle, gun_goal, step, false);
	submodel_angle_to_orientation(&bsm, &bsmi);
	submodel_angle_to_orientation(&gsm, &gsmi);

	ss->base_rotation_rate_pct = 0.0f;
	ss->gun_rotation_rate_pct = 0.0f;
	if (step > 0.0f) {
		if (turret->turret_base_rotation_snd != -1) {
			ss->base_rotation_rate_pct = std::min(1.0f, std::fabs(base_delta) / step);
		}
		if (turret->turret_gun_rotation_snd != -1) {
			ss->gun_rotation_rate_pct = std::min(1.0f, std::fabs(gun_delta) / step);
		}
	}
	if (turret->flags[Model::Subsystem_Flags::Turret_aim_error]) {
		const float eb = shortest_delta(bsmi.cur_angle, base_goal);
		const float eg = shortest_delta(gsmi.cur_angle, gun_goal);
		ss->turret_aim_error = std::sqrt(eb * eb + eg * eg);
	}
	return true;
}

void submodel_angle_to_orientation(const bsp_info* sm, submodel_instance* smi)
{
	// A remainder instead of repeated subtraction: a huge angle would never come down by 2π steps
	// (the difference is below its precision), and an angle that is not a number never would.
	float angle = smi->cur_angle;
	if (!std::isfinite(angle)) {
		angle = 0.0f;
	} else if (angle < 0.0f || angle > VM_TWO_PI) {
		angle = std::fmod(angle, VM_TWO_PI);
		if (angle < 0.0f) {
			angle += VM_TWO_PI;
		}
	}
	smi->cur_angle = angle;

	pbh_angles angles = {0.0f, 0.0f, 0.0f};
	switch (sm->rotation_axis_id) {
	case MOVEMENT_AXIS_X:
		angles.p = angle;
		break;
	case MOVEMENT_AXIS_Z:
		angles.b = angle;
		break;
	case MOVEMENT_AXIS_Y:
		angles.h = angle;
		break;
	default:
		vm_matrix_from_axis_angle(&smi->canonical_orient, angle, &sm->rotation_axis);
		return;
	}
	vm_matrix_from_pbh(&smi->canonical_orient, &angles);
}

void model_replicate_submodel_instance(const polymodel* pm, polymodel_instance* pmi, const submodel_instance* source,
	int submodel_num, int flags)
{
	if (pm == nullptr || pmi == nullptr) {
		return;
	}
	HCO_ASSERT(pm->id == pmi->model_num);
	replicate(pm, pmi, source, submodel_num, flags, 0);
}

void model_set_initial_pose(ship_info* sip, int model_instance_num)
{
	polymodel_instance* pmi = model_get_instance(model_instance_num);
	if (pmi == nullptr) {
		return;
	}
	const polymodel* pm = model_get(pmi->model_num);
	if (pm == nullptr || !valid_submodel(pm, pm->detail[0])) {
		return;
	}
	// The class's initial animations pose the moving submodels before their state is copied on.
	if (sip != nullptr) {
		sip->animations.clearInstanceData(pmi);
		sip->animations.getAll(pmi, animation::ModelAnimationTriggerType::Initial, animation::SUBTYPE_DEFAULT)
			.start(animation::AnimationDirection::Forward, true, true);
	}
	model_iterate_submodel_tree(pm, pm->detail[0], [&](int mn, int) {
		if (pm->submodel[mn].flags[Model::Submodel_flags::Can_move]) {
			model_replicate_submodel_instance(pm, pmi, nullptr, mn, 0);
		}
	});
}

void model_mark_movable_subtree(polymodel* pm, int submodel)
{
	if (pm == nullptr || !valid_submodel(pm, submodel)) {
		return;
	}
	model_iterate_submodel_tree(pm, submodel,
		[pm](int mn, int) { pm->submodel[mn].flags.set(Model::Submodel_flags::Can_move); });
}

void model_get_moving_submodel_list(ZRK_vector<int>& submodel_vector, const object* objp)
{
	if (objp == nullptr) {
		return;
	}
	HCO_ASSERT(objp->type == OBJ_SHIP || objp->type == OBJ_WEAPON || objp->type == OBJ_ASTEROID);
	int model_num = -1;
	int instance_num = -1;
	const int inst = objp->instance;
	switch (objp->type) {
	case OBJ_SHIP:
		if (inst >= 0 && inst < MAX_SHIPS) {
			const int cls = Ships[inst].ship_info_index;
			if (cls >= 0 && static_cast<size_t>(cls) < Ship_info.size()) {
				model_num = Ship_info[static_cast<size_t>(cls)].model_num;
			}
			instance_num = Ships[inst].model_instance_num;
		}
		break;
	case OBJ_WEAPON:
		if (inst >= 0 && inst < MAX_WEAPONS) {
			const int cls = Weapons[inst].weapon_info_index;
			if (cls >= 0 && static_cast<size_t>(cls) < Weapon_info.size()) {
				model_num = Weapon_info[static_cast<size_t>(cls)].model_num;
			}
			instance_num = Weapons[inst].model_instance_num;
		}
		break;
	case OBJ_ASTEROID:
		if (inst >= 0 && inst < MAX_ASTEROIDS) {
			const asteroid& a = Asteroids[inst];
			if (a.asteroid_type >= 0 && static_cast<size_t>(a.asteroid_type) < Asteroid_info.size()) {
				const auto& subtypes = Asteroid_info[static_cast<size_t>(a.asteroid_type)].subtypes;
				if (a.asteroid_subtype >= 0 && static_cast<size_t>(a.asteroid_subtype) < subtypes.size()) {
					model_num = subtypes[static_cast<size_t>(a.asteroid_subtype)].model_number;
				}
			}
			instance_num = a.model_instance_num;
		}
		break;
	default:
		return;
	}
	if (model_num < 0 || instance_num < 0) {
		return;
	}
	const polymodel* pm = model_get(model_num);
	const polymodel_instance* pmi = model_get_instance(instance_num);
	if (pm == nullptr || pmi == nullptr || pmi->model_num != pm->id ||
		pmi->submodel.size() < static_cast<size_t>(pm->n_models) || !valid_submodel(pm, pm->detail[0])) {
		return;
	}

	// Each entry: submodel, and the skip and moving states its parent hands down.
	struct pending_entry {
		int submodel;
		bool skip;
		bool moving;
	};
	ZRK_vector<pending_entry> pending{{pm->detail[0], false, false}};
	int budget = pm->n_models;
	ZRK_vector<int> children;
	while (!pending.empty() && budget-- > 0) {
		pending_entry e = pending.back();
		pending.pop_back();
		if (e.skip) {
			continue;
		}
		const bsp_info& sm = pm->submodel[e.submodel];
		const submodel_instance& smi = pmi->submodel[static_cast<size_t>(e.submodel)];
		if (sm.flags[Model::Submodel_flags::No_collisions] || smi.blown_off || sm.replaces_submodel != -1) {
			continue;
		}
		if (sm.rotation_type == MOVEMENT_TYPE_REGULAR || sm.rotation_type == MOVEMENT_TYPE_INTRINSIC) {
			if (submodel_rotated_less_than(&smi, MOVING_ROTATION_LIMIT)) {
				e.moving = true;
			}
		} else if (sm.translation_type == MOVEMENT_TYPE_REGULAR || sm.translation_type == MOVEMENT_TYPE_INTRINSIC) {
			if (submodel_moved_less_than(&smi, MOVING_TRANSLATION_LIMIT)) {
				e.moving = true;
			}
		} else if (sm.flags[Model::Submodel_flags::Can_move]) {
			e.moving = true;
		}
		if (e.moving && !sm.flags[Model::Submodel_flags::Nocollide_this_only]) {
			submodel_vector.push_back(e.submodel);
		}
		children.clear();
		int guard = pm->n_models;
		for (int c = sm.first_child; valid_submodel(pm, c) && guard-- > 0; c = pm->submodel[c].next_sibling) {
			children.push_back(c);
		}
		for (auto it = children.rbegin(); it != children.rend(); ++it) {
			pending.push_back({*it, false, e.moving});
		}
	}
}

bool submodel_moved_less_than(const submodel_instance* smi, float distance)
{
	return vm_point_distance(&smi->offset, &smi->prev_offset) < distance;
}

bool submodel_rotated_less_than(const submodel_instance* smi, float angle)
{
	const matrix& a = smi->canonical_orient;
	const matrix& b = smi->canonical_prev_orient;
	const float trace = vm_dot(&a.rvec, &b.rvec) + vm_dot(&a.uvec, &b.uvec) +
						vm_dot(&a.fvec, &b.fvec);
	return trace > 2.0f * std::cos(angle) + 1.0f;
}

void submodel_instance_reset_rates(const bsp_info* sm, submodel_instance* smi)
{
	smi->current_turn_rate = 0.0f;
	smi->current_shift_rate = 0.0f;
	smi->desired_turn_rate = sm->intrinsic_rotation_rate;
	smi->turn_accel = sm->rotation_acceleration;
	smi->desired_shift_rate = sm->translation_rate;
	smi->shift_accel = sm->translation_acceleration;
}
