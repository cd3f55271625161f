#include "object/collision_physics.h"

#include "ai/ai_profiles.h"
#include "asteroid/asteroid.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "physics/physics.h"
#include "prop/prop.h"
#include "ship/ship.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

// Below this a vector component or length counts as zero (the single-precision epsilon).
constexpr float COLLISION_EPSILON = 1.1920929e-7f;
// Rotational share of an object that is not a ship.
constexpr float NON_SHIP_ROTATION_FACTOR = 0.2f;
// How the response separates interpenetrating objects: metres along the separation direction and
// along the normal, split by the mass ratio.
constexpr float SEPARATION_ALONG_MOTION = 0.2f;
constexpr float SEPARATION_ALONG_NORMAL = 0.1f;
constexpr float LANDING_LIFT = 0.05f;
// The velocity of a moving submodel at the hit is overestimated a little, so that the light
// object is certain to clear the submodel.
constexpr float MOVING_SUBMODEL_VELOCITY_SCALE = 1.2f;

ship* ship_of(const object* objp)
{
	return objp->type == OBJ_SHIP ? &Ships[objp->instance] : nullptr;
}

ship_info* ship_info_of(const object* objp)
{
	const ship* shipp = ship_of(objp);
	if (shipp == nullptr || shipp->ship_info_index < 0 ||
		shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return nullptr;
	}
	return &Ship_info[shipp->ship_info_index];
}

bool is_big_or_huge_ship(const object* objp)
{
	const ship_info* sip = ship_info_of(objp);
	return sip != nullptr && (ship_info_is_big(sip) || ship_info_is_huge(sip));
}

bool is_multiplayer_client()
{
	return (Game_mode & GM_MULTIPLAYER) && !multiplayer_master();
}

bool can_move(const object* objp)
{
	return !objp->flags[Object::Object_Flags::Immobile] && !objp->flags[Object::Object_Flags::Dont_change_position];
}

// The model and model instance of a solid object; debris has no instance (model -1, instance -1).
void solid_model_of(const object* objp, int* model_num, int* instance_num)
{
	*model_num = -1;
	*instance_num = -1;
	switch (objp->type) {
	case OBJ_SHIP: {
		const ship_info* sip = ship_info_of(objp);
		*model_num = sip != nullptr ? sip->model_num : -1;
		*instance_num = Ships[objp->instance].model_instance_num;
		break;
	}
	case OBJ_ASTEROID: {
		const asteroid& ast = Asteroids[objp->instance];
		if (ast.asteroid_type >= 0 && ast.asteroid_type < static_cast<int>(Asteroid_info.size())) {
			const auto& subtypes = Asteroid_info[ast.asteroid_type].subtypes;
			if (ast.asteroid_subtype >= 0 && ast.asteroid_subtype < static_cast<int>(subtypes.size())) {
				*model_num = subtypes[ast.asteroid_subtype].model_number;
			}
		}
		*instance_num = ast.model_instance_num;
		break;
	}
	case OBJ_PROP: {
		const prop* propp = prop_id_lookup(objp->instance);
		if (propp != nullptr) {
			if (propp->prop_info_index >= 0 && propp->prop_info_index < static_cast<int>(Prop_info.size())) {
				*model_num = Prop_info[propp->prop_info_index].model_num;
			}
			*instance_num = propp->model_instance_num;
		}
		break;
	}
	case OBJ_DEBRIS:
		break;
	default:
		Int3(__FILE__, __LINE__);
		break;
	}
}

// The velocity of the heavy's moving submodel at the hit point, from its previous and current
// angles. Zero unless a moving, non-turret submodel was hit; zero too at a frame time of 0, where
// the difference of the two placements says nothing about a speed.
vec3d moving_submodel_velocity(const collision_info_struct* info)
{
	if (!info->moving_submodel_hit) {
		return vm_zero_vector;
	}
	int model_num = -1;
	int instance_num = -1;
	solid_model_of(info->heavy, &model_num, &instance_num);
	if (instance_num < 0 || model_num < 0 || Frametime <= 0.0f) {
		return vm_zero_vector;
	}
	const polymodel* pm = model_get(model_num);
	const polymodel_instance* pmi = model_get_instance(instance_num);
	if (pm == nullptr || pmi == nullptr || info->submodel_num < 0 || info->submodel_num >= pm->n_models ||
		pm->submodel[info->submodel_num].rotation_type == MOVEMENT_TYPE_TURRET) {
		return vm_zero_vector;
	}
	vec3d previous;
	vec3d current;
	model_instance_local_to_global_point(&previous, &info->hit_pos, pm, pmi, info->submodel_num,
		&info->heavy->orient, &info->heavy->pos, true);
	model_instance_local_to_global_point(&current, &info->hit_pos, pm, pmi, info->submodel_num,
		&info->heavy->orient, &info->heavy->pos, false);
	vec3d velocity;
	vm_difference(&velocity, &current, &previous);
	vm_scale_in_place(&velocity, MOVING_SUBMODEL_VELOCITY_SCALE / Frametime);
	return velocity;
}

// Whether the heavy ship's class has a landing surface on the hit submodel.
bool landing_surface_hit(const collision_info_struct* info)
{
	if (info->heavy->type != OBJ_SHIP || info->light->type != OBJ_SHIP) {
		return false;
	}
	const ship_info* sip = ship_info_of(info->heavy);
	if (sip == nullptr || !sip->flags[Ship::Info_Flags::Allow_landings]) {
		return false;
	}
	const int count = std::min(sip->n_subsystems, static_cast<int>(sip->subsystems.size()));
	for (int i = 0; i < count; ++i) {
		const subsystem_info& sub = sip->subsystems[i];
		if (sub.flags[Model::Subsystem_Flags::Allow_landing] && sub.subobj_num == info->submodel_num) {
			return true;
		}
	}
	return false;
}

// The contact in the light ship's own axes: relative velocity and normal.
struct light_frame_contact {
	vec3d vel;
	vec3d normal;
};

light_frame_contact contact_in_light_frame(const collision_info_struct* info)
{
	light_frame_contact contact;
	vm_world_to_local_dir(&contact.vel, &info->light_rel_vel, &info->light->orient);
	vm_world_to_local_dir(&contact.normal, &info->collision_normal, &info->light->orient);
	return contact;
}

// The landing or reorientation window of a ship class (all comparisons strict).
bool within_window(const light_frame_contact& c, float max_z, float min_z, float min_y, float max_x, float max_angle,
	float min_angle, float max_rot_angle)
{
	return c.vel.z < max_z && c.vel.z > min_z && c.vel.y > min_y && std::fabs(c.vel.x) < max_x && c.normal.y > 0.0f &&
		   c.normal.z < max_angle && c.normal.z > min_angle && std::fabs(c.normal.x) < max_rot_angle;
}

// The rotational response of one object: the world change of rotational velocity per unit impulse
// (a) and the object's share of the impulse denominator.
struct rotational_share {
	vec3d delta_rotvel;
	float denominator;
};

rotational_share rotational_response(const object* objp, const vec3d* arm, const vec3d* direction,
	const vec3d* normal, float rotation_factor)
{
	matrix world_inv;
	world_inverse_inertia(&world_inv, &objp->phys_info.inv_inertia, &objp->orient);
	vec3d torque;
	vm_cross(&torque, arm, direction);
	rotational_share share;
	vm_world_to_local_dir(&share.delta_rotvel, &torque, &world_inv);
	vm_scale_in_place(&share.delta_rotvel, rotation_factor);
	vec3d turn_at_arm;
	vm_cross(&turn_at_arm, &share.delta_rotvel, arm);
	share.denominator = std::max(0.0f, vm_dot(&turn_at_arm, normal));
	if (objp->type != OBJ_PROP) {
		share.denominator += 1.0f / objp->phys_info.mass;
	}
	return share;
}

float rotation_factor_of(const object* objp)
{
	const ship_info* sip = ship_info_of(objp);
	float factor = sip != nullptr ? sip->collision_physics.rotation_factor : NON_SHIP_ROTATION_FACTOR;
	if (objp == Player_obj) {
		factor *= ai_profile_current().collision_rotation_factor_player;
	}
	return factor;
}

float rotation_cap_of(const object* objp)
{
	const ship_info* sip = ship_info_of(objp);
	return sip != nullptr ? sip->collision_physics.rotation_magnitude_max : -1.0f;
}

// Whether a multiplayer client applies this impulse: only to its own ship against another ship,
// and only once that other ship's cooldown has run out.
bool client_may_apply(const object* heavy, const object* lighter)
{
	if (lighter == Player_obj && heavy->type == OBJ_SHIP) {
		return timestamp_elapsed_legacy(Ships[heavy->instance].multi_collision_timestamp);
	}
	if (heavy == Player_obj && lighter->type == OBJ_SHIP) {
		return timestamp_elapsed_legacy(Ships[lighter->instance].multi_collision_timestamp);
	}
	return false;
}

} // namespace

// The byte fill below relies on this.
static_assert(std::is_trivially_copyable_v<collision_info_struct>);

void collision_info_init(collision_info_struct* info, object* heavy, object* light)
{
	std::memset(static_cast<void*>(info), 0xFF, sizeof(*info));
	// The fill reads as "set" for the flags; store that as proper bool values.
	info->rotational_detection = true;
	info->edge_hit = true;
	info->moving_submodel_hit = true;
	info->player_involved = true;
	info->heavy = heavy;
	info->light = light;
	info->is_landing = false;
}

void world_inverse_inertia(matrix* world_inv_inertia, const matrix* inv_inertia, const matrix* orient)
{
	matrix transposed;
	vm_matrix_transpose_copy(&transposed, orient);
	matrix product;
	if (Fix_collision_moi) {
		vm_matrix_multiply(&product, &transposed, inv_inertia);
		vm_matrix_multiply(world_inv_inertia, &product, orient);
	} else {
		vm_matrix_multiply(&product, orient, inv_inertia);
		vm_matrix_multiply(world_inv_inertia, &product, &transposed);
	}
}

int multi_collision_cooldown_ms(float impulse)
{
	const float excess = impulse - 100.0f;
	if (excess < 0.0f) {
		return 0;
	}
	const float t = std::clamp(excess * excess * excess * 1.031e-12f, 0.0f, 1.0f);
	return static_cast<int>(t * 175.0f + 25.0f);
}

void calculate_collision_physics(collision_info_struct* info)
{
	object* heavy = info->heavy;
	object* lighter = info->light;
	HCO_ASSERT(heavy->type == OBJ_SHIP || heavy->type == OBJ_ASTEROID || heavy->type == OBJ_DEBRIS ||
			   heavy->type == OBJ_PROP);
	HCO_ASSERT(lighter->type == OBJ_SHIP || lighter->type == OBJ_ASTEROID || lighter->type == OBJ_DEBRIS ||
			   lighter->type == OBJ_PROP);

	// An asteroid hitting a large ship pushes as if it were heavier, by its size class.
	object* boosted_ship = nullptr;
	float saved_ship_mass = 0.0f;
	{
		object* ship_obj = nullptr;
		const object* asteroid_obj = nullptr;
		if (is_big_or_huge_ship(heavy) && lighter->type == OBJ_ASTEROID) {
			ship_obj = heavy;
			asteroid_obj = lighter;
		} else if (heavy->type == OBJ_ASTEROID && is_big_or_huge_ship(lighter)) {
			ship_obj = lighter;
			asteroid_obj = heavy;
		}
		if (ship_obj != nullptr) {
			const int kind = Asteroids[asteroid_obj->instance].asteroid_type;
			const float boost = kind == 0 ? 10.0f : (kind == 1 ? 4.0f : 2.0f);
			const float boosted = asteroid_obj->phys_info.mass * boost;
			if (boosted > ship_obj->phys_info.mass) {
				boosted_ship = ship_obj;
				saved_ship_mass = ship_obj->phys_info.mass;
				ship_obj->phys_info.mass = boosted;
			}
		}
	}

	vec3d heavy_turn_at_arm = vm_zero_vector;
	if (!info->rotational_detection) {
		vec3d world_rotvel;
		vm_local_to_world_dir(&world_rotvel, &heavy->phys_info.rotvel, &heavy->orient);
		vm_cross(&heavy_turn_at_arm, &world_rotvel, &info->heavy_arm);
	}
	const vec3d submodel_vel = moving_submodel_velocity(info);

	vec3d light_world_rotvel;
	vm_local_to_world_dir(&light_world_rotvel, &lighter->phys_info.rotvel, &lighter->orient);
	vec3d light_turn_at_arm;
	vm_cross(&light_turn_at_arm, &light_world_rotvel, &info->light_arm);

	vec3d v_rel;
	vm_sum(&v_rel, &info->light_rel_vel, &light_turn_at_arm);
	vm_subtract_from(&v_rel, &heavy_turn_at_arm);
	vm_subtract_from(&v_rel, &submodel_vel);
	float v_rel_normal = vm_dot(&v_rel, &info->collision_normal);
	if (v_rel_normal > 0.0f) {
		outwnd_log_category("Physics", "Frame %i reset v_rel_normal_m %f Edge %i\n", Framecount, v_rel_normal,
			info->edge_hit ? 1 : 0);
		v_rel_normal = -v_rel_normal;
	}

	const bool landing_surface = landing_surface_hit(info);
	const light_frame_contact contact = landing_surface ? contact_in_light_frame(info) : light_frame_contact{};
	const ship_info* light_sip = ship_info_of(lighter);
	if (landing_surface && light_sip != nullptr) {
		const ship_collision_physics& cp = light_sip->collision_physics;
		if (within_window(contact, cp.landing_max_forward_vel, cp.landing_min_forward_vel, cp.landing_max_descent_vel, cp.landing_max_horizontal_vel,
				cp.landing_max_angle, cp.landing_min_angle, cp.landing_max_rotate_angle)) {
			info->is_landing = true;
		}
	}

	// The impulse runs along the normal, tilted against the sliding direction by the light ship's
	// friction.
	vec3d direction = vm_zero_vector;
	if (std::fabs(v_rel.x) > COLLISION_EPSILON || std::fabs(v_rel.y) > COLLISION_EPSILON ||
		std::fabs(v_rel.z) > COLLISION_EPSILON) {
		vec3d tangent;
		vm_difference_scaled(&tangent, &v_rel, &info->collision_normal, vm_dot(&v_rel, &info->collision_normal));
		vec3d tangent_dir;
		const float tangent_length = vm_normalize_into_safe(&tangent_dir, &tangent);
		const float friction = light_sip != nullptr ? light_sip->collision_physics.friction : 0.0f;
		direction = info->collision_normal;
		vm_add_scaled_to(&direction, &tangent_dir, -friction * tangent_length / vm_vec_length(&v_rel));
	}

	const rotational_share heavy_share =
		rotational_response(heavy, &info->heavy_arm, &direction, &info->collision_normal, rotation_factor_of(heavy));
	const rotational_share light_share = rotational_response(lighter, &info->light_arm, &direction,
		&info->collision_normal, landing_surface ? 0.0f : rotation_factor_of(lighter));

	info->impulse = v_rel_normal * -1.1f / (heavy_share.denominator + light_share.denominator);
	float impulse = info->impulse;
	if (impulse < 0.0f) {
		outwnd_log_category("Physics", "Collision impulse %f is negative; its size is used\n", impulse);
		impulse = -impulse;
	}

	const bool client = is_multiplayer_client();
	const bool apply = !client || client_may_apply(heavy, lighter);

	if (apply) {
		vec3d light_impulse;
		vm_scaled_copy(&light_impulse, &direction, impulse);
		vec3d light_drot;
		vm_scaled_copy(&light_drot, &light_share.delta_rotvel, impulse);
		physics_collide_whack(&light_impulse, &light_drot, &lighter->phys_info, &lighter->orient, info->is_landing,
			rotation_cap_of(lighter));
		vec3d heavy_impulse;
		vm_scaled_copy(&heavy_impulse, &direction, -impulse);
		vec3d heavy_drot;
		vm_scaled_copy(&heavy_drot, &heavy_share.delta_rotvel, -impulse);
		physics_collide_whack(&heavy_impulse, &heavy_drot, &heavy->phys_info, &heavy->orient, true,
			rotation_cap_of(heavy));
	}

	if (landing_surface && light_sip != nullptr) {
		const ship_collision_physics& cp = light_sip->collision_physics;
		if (within_window(contact, cp.reorient_max_forward_vel, cp.reorient_min_forward_vel, cp.reorient_max_descent_vel, cp.reorient_max_horizontal_vel,
				cp.reorient_max_angle, cp.reorient_min_angle, cp.reorient_max_rotate_angle)) {
			const float gain = cp.reorient_speed_mult;
			vec3d& rotvel = lighter->phys_info.rotvel;
			rotvel.x += gain * contact.normal.z - cp.landing_rest_angle;
			const float horizontal = std::sqrt(contact.vel.x * contact.vel.x + contact.vel.z * contact.vel.z);
			if (horizontal > 2.0f) {
				rotvel.y += gain * std::clamp(contact.vel.x / horizontal, -0.5f, 0.5f);
			}
			rotvel.z -= gain * contact.normal.x;
		}
	}

	if (apply && can_move(lighter)) {
		vm_sum(&lighter->pos, &heavy->pos, &info->light_center_at_hit);
	}

	vec3d separation;
	vm_difference(&separation, &info->light_rel_vel, &submodel_vel);
	vec3d direction_light;
	vm_normalize_into_safe(&direction_light, &separation);
	float mass_ratio = heavy->phys_info.mass / (heavy->phys_info.mass + lighter->phys_info.mass);
	if (heavy->type == OBJ_PROP) {
		mass_ratio = 1.0f;
	} else if (lighter->type == OBJ_PROP) {
		mass_ratio = 0.0f;
	}

	if (apply && can_move(heavy)) {
		HCO_ASSERT(!vm_is_vec_nan(&direction_light));
		vm_add_scaled_to(&heavy->pos, &direction_light, SEPARATION_ALONG_MOTION * (1.0f - mass_ratio));
		vm_add_scaled_to(&heavy->pos, &info->collision_normal, -SEPARATION_ALONG_NORMAL * (1.0f - mass_ratio));
	}

	if (client && apply) {
		const int delay = multi_collision_cooldown_ms(impulse);
		if (lighter == Player_obj && heavy->type == OBJ_SHIP) {
			Ships[heavy->instance].multi_collision_timestamp = timestamp_from_delta_legacy(delay);
		} else if (lighter->type == OBJ_SHIP) {
			Ships[lighter->instance].multi_collision_timestamp = timestamp_from_delta_legacy(delay);
		}
	}

	if (info->is_landing) {
		vm_add_scaled_to(&lighter->pos, &info->collision_normal, LANDING_LIFT);
	} else if (can_move(lighter)) {
		vm_add_scaled_to(&lighter->pos, &direction_light, -SEPARATION_ALONG_MOTION * mass_ratio);
		vm_add_scaled_to(&lighter->pos, &info->collision_normal, SEPARATION_ALONG_NORMAL * mass_ratio);
	}

	if (boosted_ship != nullptr) {
		boosted_ship->phys_info.mass = saved_ship_mass;
	}
}
