#include "physics/physics.h"

#include "ai/ai_profiles.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "utils/Random.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {
constexpr float SPECIAL_WARP_T_CONST = 0.651f;
physics_eye_orient_source Eye_orient_source = nullptr;
constexpr float REDUCED_DAMP_TIME = 2000.0f;

vec3d to_local(const vec3d& v, const matrix* m)
{
	return {{{vm_dot(&v, &m->rvec), vm_dot(&v, &m->uvec), vm_dot(&v, &m->fvec)}}};
}

vec3d to_world(const vec3d& v, const matrix* m)
{
	vec3d out;
	out.x = v.x * m->rvec.x + v.y * m->uvec.x + v.z * m->fvec.x;
	out.y = v.x * m->rvec.y + v.y * m->uvec.y + v.z * m->fvec.y;
	out.z = v.x * m->rvec.z + v.y * m->uvec.z + v.z * m->fvec.z;
	return out;
}

bool ai_orient_pending(const physics_info* pi)
{
	for (const float f : pi->ai_desired_orient.a1d) {
		if (std::fabs(f) >= VM_NULL_LIMIT) {
			return true;
		}
	}
	return false;
}

// Whether an old-style timestamp is still ahead (0, never, counts as ahead).
bool stamp_ahead(int stamp)
{
	return !timestamp_elapsed_legacy(stamp);
}

float reduced_damp_ms(int stamp)
{
	return static_cast<float>(timestamp_until_legacy(stamp));
}
} // namespace

void physics_set_eye_orient_source(physics_eye_orient_source source)
{
	Eye_orient_source = source;
}

void physics_init(physics_info* pi)
{
	*pi = physics_info();
	pi->mass = 10.0f;
	pi->inv_inertia = vm_zero_matrix;
	pi->inv_inertia.a2d[0][0] = 1e-5f;
	pi->inv_inertia.a2d[1][1] = 1e-5f;
	pi->inv_inertia.a2d[2][2] = 1e-5f;
	pi->rotdamp = 0.1f;
	pi->side_slip_time_const = 0.05f;
	pi->max_vel = {{{100.0f, 100.0f, 100.0f}}};
	pi->max_rotvel = {{{2.0f, 1.0f, 2.0f}}};
	pi->max_rear_vel = 100.0f;
	pi->slide_accel_time = 0.05f;
	pi->slide_decel_time = 0.05f;
	pi->afterburner_decay = 1;
	// No AI turn is pending on a fresh record: an identity here would count as one, and with
	// framerate-independent turning the controls would never steer it (the editor's viewpoint too).
	pi->ai_desired_orient = vm_zero_matrix;
}

void physics_approach(float time_const, float goal, float current, float time, float* new_value, float* displacement)
{
	if (time_const < 0.0001f) {
		*new_value = goal;
		*displacement = goal * time;
		return;
	}
	const float e = std::exp(-time / time_const);
	*new_value = goal + (current - goal) * e;
	*displacement = goal * time + (current - goal) * time_const * (1.0f - e);
}

float physics_ramp(float current, float goal, float time_const, float time)
{
	if (time == 0.0f) {
		return current;
	}
	const float delta = std::fabs(goal - current);
	if (time_const / 3.0f > delta) {
		time_const = delta / 3.0f;
	}
	if (time_const < 0.0001f) {
		return goal;
	}
	return current + (goal - current) * (1.0f - std::exp(-time / time_const));
}

float physics_glide_thrust(float local_vel, float goal, float time_const, float glide_mult, float time)
{
	if (goal == 0.0f) {
		return 0.0f;
	}
	float value;
	if (glide_mult < 0.0f) {
		const float diff = goal - local_vel;
		value = goal > 0.0f ? std::max(std::min(goal, diff), 0.0f) : std::min(std::max(goal, diff), 0.0f);
	} else {
		value = goal * glide_mult;
	}
	return time_const > 0.0f ? value * (1.0f - std::exp(-time / time_const)) : value;
}

void physics_read_flying_controls(const matrix* orient, physics_info* pi, control_info* ci, float t)
{
	if (ci->forward != -1.0f) {
		ci->forward += ci->forward_cruise_percent / 100.0f;
		if ((pi->flags & PF_AFTERBURNER_ON) && !(pi->afterburner_max_rear_vel > 0.0f)) {
			ci->forward = 1.0f;
		}
	}
	if (!(ci->control_flags & CIF_NO_CLAMP)) {
		for (float* f : {&ci->pitch, &ci->vertical, &ci->heading, &ci->sideways, &ci->bank, &ci->forward}) {
			*f = std::clamp(*f, -1.0f, 1.0f);
		}
	}

	matrix eye_world;
	if (!(Ai_framerate_independent_turning && ai_orient_pending(pi))) {
		if (Controls_follow_eyepoint && Player_obj != nullptr && Eye_orient_source != nullptr &&
			Eye_orient_source(&eye_world)) {
			// The requests are taken about the eye: R is the eye's orientation relative to the ship.
			matrix ship_t;
			vm_matrix_transpose_copy(&ship_t, &Player_obj->orient);
			matrix R;
			vm_matrix_multiply(&R, &eye_world, &ship_t);
			const auto& r = R.a2d;
			const vec3d& m = pi->max_rotvel;
			const float P = ci->pitch * (m.x * r[0][0] + m.y * r[1][0] + m.z * r[2][0]);
			const float H = ci->heading * (r[1][0] * m.x + r[1][1] * m.y + r[1][2] * m.z);
			const float Z = r[2][0] * m.x + r[2][1] * m.y + r[2][2] * m.z;
			pi->desired_rotvel.x = r[0][0] * P + r[1][0] * H + r[2][0] * Z;
			pi->desired_rotvel.y = r[0][1] * P + r[1][1] * H + r[2][1] * Z;
		} else {
			pi->desired_rotvel.x = ci->pitch * pi->max_rotvel.x;
			pi->desired_rotvel.y = ci->heading * pi->max_rotvel.y;
		}
		const float bank_from_heading =
			(ci->control_flags & CIF_NO_BANK) ? 0.0f : -(pi->max_rotvel.y * ci->heading) * pi->banking_constant;
		pi->desired_rotvel.z = ci->bank * pi->max_rotvel.z + bank_from_heading;
	}

	if (Thruster_easing > 0.0f) {
		const float keep = std::exp2(-Thruster_easing * t);
		auto ease = [keep](float old, float goal) { return goal + (old - goal) * keep; };
		pi->forward_thrust = ease(pi->forward_thrust, ci->forward);
		pi->vertical_thrust = ease(pi->vertical_thrust, ci->vertical);
		pi->side_thrust = ease(pi->side_thrust, ci->sideways);
		pi->rotational_thrust.z = ease(pi->rotational_thrust.z, ci->bank);
		pi->rotational_thrust.y = ease(pi->rotational_thrust.y, ci->heading);
		pi->rotational_thrust.x = ease(pi->rotational_thrust.x, ci->pitch);
	} else {
		pi->forward_thrust = ci->forward;
		pi->vertical_thrust = ci->vertical;
		pi->side_thrust = ci->sideways;
		pi->rotational_thrust = {{{ci->pitch, ci->heading, ci->bank}}};
	}

	const bool afterburner = (pi->flags & PF_AFTERBURNER_ON) != 0;
	const bool booster = (pi->flags & PF_BOOSTER_ON) != 0;
	float F;
	float Sx;
	float Sy;
	if (afterburner) {
		F = ci->forward * (ci->forward < 0.0f ? pi->afterburner_max_rear_vel : pi->afterburner_max_vel.z);
		Sx = pi->afterburner_max_vel.x;
		Sy = pi->afterburner_max_vel.y;
	} else {
		const vec3d& maxv = booster ? pi->booster_max_vel : pi->max_vel;
		F = ci->forward * maxv.z;
		Sx = maxv.x;
		Sy = maxv.y;
	}
	if (F < -pi->max_rear_vel && !afterburner && !(ci->control_flags & CIF_NO_CLAMP)) {
		F = -pi->max_rear_vel;
	}
	const float X = ci->sideways * Sx;
	const float Y = ci->vertical * Sy;

	if (ci->control_flags & CIF_INSTANT_ACCEL) {
		pi->ramp_vel = {{{X, Y, F}}};
		pi->desired_vel = to_world(pi->ramp_vel, orient);
		return;
	}
	if (!(pi->flags & PF_ACCEL_MODEL)) {
		pi->desired_vel = pi->vel;
		return;
	}

	float B = 1.0f;
	if ((pi->flags & PF_REDUCED_DAMP) && stamp_ahead(pi->reduced_damp_decay)) {
		B = reduced_damp_ms(pi->reduced_damp_decay) / REDUCED_DAMP_TIME * 9.0f + 1.0f;
	}
	const float mult = (pi->flags & PF_REDUCED_DAMP) ? B : 1.0f;

	auto slide_const = [pi](float goal, float cur) {
		const bool toward = (goal > 0.0f && cur <= goal) || (goal < 0.0f && cur >= goal);
		return toward ? pi->slide_accel_time : pi->slide_decel_time;
	};
	if (pi->flags & PF_SLIDE_ENABLED) {
		pi->ramp_vel.x = physics_ramp(pi->ramp_vel.x, X, slide_const(X, pi->ramp_vel.x) * mult, t);
		pi->ramp_vel.y = physics_ramp(pi->ramp_vel.y, Y, slide_const(Y, pi->ramp_vel.y) * mult, t);
	} else {
		pi->ramp_vel.x = 0.0f;
		pi->ramp_vel.y = 0.0f;
	}

	float fconst;
	if (F > 0.0f && F >= pi->ramp_vel.z) {
		fconst = afterburner ? pi->afterburner_accel_time
		                     : (booster ? pi->booster_accel_time : pi->forward_accel_time);
	} else if (F < 0.0f) {
		fconst = afterburner ? pi->afterburner_rear_accel_time : pi->forward_decel_time;
	} else {
		fconst = pi->forward_decel_time;
	}
	fconst *= mult;
	pi->ramp_vel.z = physics_ramp(pi->ramp_vel.z, F, fconst, t);

	float glide_target;
	if (afterburner) {
		glide_target = F >= 0.0f ? pi->afterburner_max_vel.z : pi->afterburner_max_rear_vel;
	} else {
		glide_target = std::max({pi->max_vel.x, pi->max_vel.y, pi->max_vel.z});
	}
	pi->cur_glide_cap = physics_ramp(pi->cur_glide_cap, glide_target, fconst, t);

	if (!(pi->flags & (PF_GLIDING | PF_FORCE_GLIDE))) {
		pi->desired_vel = to_world(pi->ramp_vel, orient);
		return;
	}

	pi->desired_vel = pi->vel;
	const vec3d local = to_local(pi->vel, orient);
	const float R = pi->glide_cap != 0.0f ? pi->glide_cap : pi->cur_glide_cap;
	const vec3d goals = {{{X, Y, F}}};
	if (R >= 0.0f && R * 0.95f <= vm_vec_length(&pi->desired_vel) && vm_vec_length(&goals) > 0.0f &&
		pi->glide_accel_mult != 0.0f) {
		if (X == 0.0f) {
			vm_add_scaled_to(&pi->desired_vel, &orient->rvec, -0.2f * local.x);
		}
		if (Y == 0.0f) {
			vm_add_scaled_to(&pi->desired_vel, &orient->uvec, -0.2f * local.y);
		}
		if (F == 0.0f) {
			vm_add_scaled_to(&pi->desired_vel, &orient->fvec, -0.2f * local.z);
		}
	}
	float ax = physics_glide_thrust(local.x, X, pi->slide_accel_time, pi->glide_accel_mult, t);
	float ay = physics_glide_thrust(local.y, Y, pi->slide_accel_time, pi->glide_accel_mult, t);
	const float zconst =
		afterburner ? pi->afterburner_accel_time : (F >= 0.0f ? pi->forward_accel_time : pi->forward_decel_time);
	float az = physics_glide_thrust(local.z, F, zconst, pi->glide_accel_mult, t);
	// The slip factor divides by the frame time: a zero-length frame adds no thrust.
	const float s = t > 0.0f ? pi->side_slip_time_const / t : 0.0f;
	if (pi->flags & PF_NEWTONIAN_DAMP) {
		az *= s;
	}
	ax *= s;
	ay *= s;
	vm_add_scaled_to(&pi->desired_vel, &orient->fvec, az);
	vm_add_scaled_to(&pi->desired_vel, &orient->rvec, ax);
	vm_add_scaled_to(&pi->desired_vel, &orient->uvec, ay);
	if (R >= 0.0f) {
		const bool no_thrust = ci->forward == 0.0f && ci->sideways == 0.0f && ci->vertical == 0.0f;
		if (!(ai_profile_current().glide_decay_requires_thrust && no_thrust)) {
			const float len = vm_vec_length(&pi->desired_vel);
			if (len > R && len > 0.0f) {
				vm_scale_in_place(&pi->desired_vel, R / len);
			}
		}
	}
}

void physics_sim_vel(vec3d* position, physics_info* pi, const matrix* orient, const vec3d* gravity, float t)
{
	const vec3d old_vel = pi->vel;
	if ((pi->flags & PF_REDUCED_DAMP) && timestamp_elapsed_legacy(pi->reduced_damp_decay)) {
		pi->flags &= ~PF_REDUCED_DAMP;
	}

	float dx;
	float dy;
	float dz;
	const float ss = pi->side_slip_time_const;
	if (pi->flags & PF_DEAD_DAMP) {
		dx = dy = dz = ss;
	} else if (pi->flags & PF_REDUCED_DAMP) {
		if (stamp_ahead(pi->reduced_damp_decay)) {
			const float r = reduced_damp_ms(pi->reduced_damp_decay);
			dx = dy = (r / REDUCED_DAMP_TIME * 9.0f + 1.0f) * ss;
			dz = r / REDUCED_DAMP_TIME * ss * 10.0f;
		} else {
			dx = dy = ss;
			dz = 0.0f;
		}
	} else if (pi->flags & PF_NO_DAMP) {
		dx = dy = dz = 0.0f;
	} else {
		dx = dy = ss;
		dz = (pi->flags & PF_NEWTONIAN_DAMP) ? ss : 0.0f;
	}

	const vec3d v = to_local(pi->vel, orient);
	const vec3d g = to_local(pi->desired_vel, orient);
	vec3d new_local;
	vec3d disp;
	physics_approach(dx, g.x, v.x, t, &new_local.x, &disp.x);
	physics_approach(dy, g.y, v.y, t, &new_local.y, &disp.y);

	vec3d grav_vel = vm_zero_vector;
	vec3d grav_disp = vm_zero_vector;
	const float d = v.z - pi->max_vel.z;
	bool warp_in_branch = false;
	if (d > 5.0f && (pi->flags & PF_SPECIAL_WARP_IN)) {
		warp_in_branch = true;
		const float e = std::exp(-t / SPECIAL_WARP_T_CONST);
		new_local.z = pi->max_vel.z + d * e;
		disp.z = pi->max_vel.z * t + SPECIAL_WARP_T_CONST * d * (1.0f - e);
	} else if (pi->flags & PF_SPECIAL_WARP_OUT) {
		const float e = std::exp(-t / SPECIAL_WARP_T_CONST);
		const float w = vm_dot(&pi->ramp_vel, &orient->fvec) - v.z;
		new_local.z = v.z + w * (1.0f - e);
		disp.z = v.z * t + w * (t - SPECIAL_WARP_T_CONST * (1.0f - e));
	} else {
		physics_approach(dz, g.z, v.z, t, &new_local.z, &disp.z);
		if (pi->gravity_const != 0.0f && gravity != nullptr) {
			vm_scaled_copy(&grav_vel, gravity, pi->gravity_const * t);
			vm_scaled_copy(&grav_disp, &grav_vel, 0.5f * t);
		}
	}
	if ((pi->flags & PF_SPECIAL_WARP_IN) && d < 5.0f) {
		pi->flags &= ~PF_SPECIAL_WARP_IN;
	}

	if (pi->flags & PF_SCRIPTED_VEL) {
		vm_add_scaled_to(position, &pi->vel, t);
		pi->flags &= ~PF_SCRIPTED_VEL;
	} else {
		const vec3d world_disp = to_world(disp, orient);
		vm_add_to(position, &world_disp);
		vm_add_to(position, &grav_disp);
		pi->vel = to_world(new_local, orient);
		vm_add_to(&pi->vel, &grav_vel);
	}

	// A zero-length frame (the editor's first) has no acceleration to measure.
	if (t > 0.0f) {
		vec3d dv = pi->vel;
		vm_subtract_from(&dv, &old_vel);
		vm_scaled_copy(&pi->acceleration, &dv, 1.0f / t);
	}
	if (warp_in_branch) {
		pi->ramp_vel = to_local(pi->vel, orient);
	}
}

namespace {
// Rotational damping constant and shake amplitude of this step.
void rot_damping(physics_info* pi, float* time_const, float* shake)
{
	if (pi->flags & PF_IN_SHOCKWAVE) {
		if (stamp_ahead(pi->shockwave_decay)) {
			const float r = reduced_damp_ms(pi->shockwave_decay);
			*time_const = pi->rotdamp * (1.0f + 4.0f * r / REDUCED_DAMP_TIME);
			*shake = pi->shockwave_shake_amplitude * r / REDUCED_DAMP_TIME;
		} else {
			pi->flags &= ~PF_IN_SHOCKWAVE;
			*time_const = pi->rotdamp;
			*shake = 0.0f;
		}
	} else if (pi->flags & PF_NO_DAMP) {
		*time_const = 0.0f;
		*shake = 0.0f;
	} else {
		*time_const = pi->rotdamp;
		*shake = 0.0f;
	}
}

void approach_rotvel(physics_info* pi, float time_const, float t)
{
	float unused;
	physics_approach(time_const, pi->desired_rotvel.x, pi->rotvel.x, t, &pi->rotvel.x, &unused);
	physics_approach(time_const, pi->desired_rotvel.y, pi->rotvel.y, t, &pi->rotvel.y, &unused);
	physics_approach(time_const, pi->desired_rotvel.z, pi->rotvel.z, t, &pi->rotvel.z, &unused);
}
} // namespace

void physics_sim_rot(matrix* orient, physics_info* pi, float t)
{
	HCO_ASSERT(is_valid_matrix(orient));
	float time_const;
	float shake;
	rot_damping(pi, &time_const, &shake);

	pbh_angles angles = {0.0f, 0.0f, 0.0f};
	if (Ai_framerate_independent_turning && ai_orient_pending(pi)) {
		pi->rotvel = pi->desired_rotvel;
		pi->desired_rotvel = vm_zero_vector;
		HCO_ASSERT(is_valid_matrix(&pi->ai_desired_orient));
		*orient = pi->ai_desired_orient;
		pi->ai_desired_orient = vm_zero_matrix;
	} else {
		approach_rotvel(pi, time_const, t);
		angles.p = t * pi->rotvel.x;
		angles.h = t * pi->rotvel.y;
		angles.b = t * pi->rotvel.z;
	}
	if (pi->flags & PF_IN_SHOCKWAVE) {
		auto draw = [] {
			return static_cast<float>(static_cast<int64_t>(mt19937_next() & 0x7FFFFFFFu) - 1073741823) *
			       4.656612873e-10f;
		};
		angles.p += draw() * shake;
		angles.h += draw() * shake;
	}
	vm_matrix_from_pbh(&pi->last_rotmat, &angles);
	matrix turned;
	vm_matrix_multiply(&turned, &pi->last_rotmat, orient);
	*orient = turned;
	vm_matrix_reorthonormalize(orient);
}

void physics_sim(vec3d* position, matrix* orient, physics_info* pi, const vec3d* gravity, float t)
{
	if (pi->flags & PF_CONST_VEL) {
		vm_add_scaled_to(position, &pi->vel, t);
		return;
	}
	if (pi->flags & PF_BALLISTIC) {
		vec3d a = vm_zero_vector;
		if (gravity != nullptr) {
			vm_scaled_copy(&a, gravity, pi->gravity_const);
		}
		vm_add_scaled_to(position, &pi->vel, t);
		vm_add_scaled_to(position, &a, t * t * 0.5f);
		vm_add_scaled_to(&pi->vel, &a, t);
	} else {
		physics_sim_vel(position, pi, orient, gravity, t);
	}
	physics_sim_rot(orient, pi, t);
	pi->speed = vm_vec_length(&pi->vel);
	pi->fspeed = vm_dot(&orient->fvec, &pi->vel);
}

void physics_sim_rot_editor(matrix* orient, physics_info* pi, float t)
{
	approach_rotvel(pi, pi->rotdamp, t);
	matrix turned;
	pbh_angles pitch = {t * pi->rotvel.x, 0.0f, 0.0f};
	vm_matrix_from_pbh(&pi->last_rotmat, &pitch);
	vm_matrix_multiply(&turned, &pi->last_rotmat, orient);
	*orient = turned;
	pbh_angles heading = {0.0f, 0.0f, t * pi->rotvel.y};
	vm_matrix_from_pbh(&pi->last_rotmat, &heading);
	vm_matrix_multiply(&turned, orient, &pi->last_rotmat);
	*orient = turned;
	vm_matrix_reorthonormalize(orient);
}

void physics_sim_editor(vec3d* position, matrix* orient, physics_info* pi, float t)
{
	physics_sim_vel(position, pi, orient, nullptr, t);
	physics_sim_rot_editor(orient, pi, t);
	pi->speed = vm_vec_length(&pi->vel);
	pi->fspeed = vm_dot(&orient->fvec, &pi->vel);
}
