#include "physics/physics.h"

#include "ai/ai_profiles.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int REDUCED_DAMP_MAX_MS = 2000;
constexpr float MAX_SPEED_CHANGE = 500.0f;
constexpr float RESET_SPEED_CHANGE = 440.0f;
constexpr float MAX_SHOCK_ANGLE_RADIUS = 50.0f;

vec3d to_local(const vec3d& v, const matrix* m)
{
	return {{{vm_dot(&v, &m->rvec), vm_dot(&v, &m->uvec), vm_dot(&v, &m->fvec)}}};
}

void update_ramp_vel(physics_info* pi, const matrix* orient)
{
	pi->ramp_vel = to_local(pi->vel, orient);
}

// An afterburner that is about to recharge waits at least half a second after a hit.
void delay_afterburner(physics_info* pi)
{
	if (pi->afterburner_decay > 0 &&
		(pi->afterburner_decay == 1 || timestamp_until_legacy(pi->afterburner_decay) < 500)) {
		pi->afterburner_decay = timestamp_from_delta_legacy(500);
	}
}
} // namespace

bool physics_float_is_small(float f)
{
	return std::fabs(f) < 0.001f;
}

bool physics_vec_is_small(const vec3d* v)
{
	return physics_float_is_small(v->x) && physics_float_is_small(v->y) && physics_float_is_small(v->z);
}

void physics_update_reduced_damp(physics_info* pi, float impulse)
{
	// Limited before the conversion: a huge impulse (or a massless record) must not overflow the int.
	const float raw = impulse * 2000.0f / (pi->mass * 30.0f);
	const int ms = raw >= static_cast<float>(REDUCED_DAMP_MAX_MS) || std::isnan(raw) ? REDUCED_DAMP_MAX_MS
	                                                                                 : static_cast<int>(raw);
	const int T = pi->reduced_damp_decay;
	if (T <= 0 || T == 1 || timestamp_elapsed_legacy(T)) {
		pi->reduced_damp_decay = timestamp_from_delta_legacy(ms);
		return;
	}
	const int r = timestamp_until_legacy(T);
	if (r + ms < REDUCED_DAMP_MAX_MS) {
		pi->reduced_damp_decay = timestamp_from_delta_legacy(r + ms);
	}
}

void physics_check_speed_change(physics_info* pi, const vec3d& old_vel, const char* label)
{
	if ((pi->flags & PF_NO_SPEED_RESET) || ai_profile_current().no_speed_limit_on_whack) {
		return;
	}
	vec3d change = pi->vel;
	vm_subtract_from(&change, &old_vel);
	const float amount = vm_vec_length(&change);
	if (amount > MAX_SPEED_CHANGE) {
		outwnd_log_category("Physics", "speed reset in %s [change in speed: %f; current speed: %f]\n", label,
			static_cast<double>(amount), static_cast<double>(vm_vec_length(&pi->vel)));
		pi->vel = old_vel;
		vm_add_scaled_to(&pi->vel, &change, RESET_SPEED_CHANGE / amount);
	}
}

void physics_apply_whack_direct(float impulse, physics_info* pi, const vec3d* delta_rotvel, const vec3d* delta_vel,
	const matrix* orient)
{
	if (pi == nullptr || delta_rotvel == nullptr || delta_vel == nullptr || orient == nullptr) {
		HCO_ASSERT_MSG(false, "physics_apply_whack_direct invalid argument(s)");
		return;
	}
	vm_add_scaled_to(&pi->rotvel, delta_rotvel, 0.12f);
	pi->flags |= PF_REDUCED_DAMP;
	physics_update_reduced_damp(pi, impulse);
	delay_afterburner(pi);
	const vec3d old_vel = pi->vel;
	vm_add_to(&pi->vel, delta_vel);
	physics_check_speed_change(pi, old_vel, "physics_apply_whack");
	update_ramp_vel(pi, orient);
}

void physics_apply_whack_at_point(const vec3d* force, const vec3d* point, physics_info* pi, const matrix* orient,
	const matrix* inv_inertia)
{
	if (physics_vec_is_small(force)) {
		return;
	}
	vec3d torque;
	vm_cross(&torque, point, force);
	const vec3d local_torque = to_local(torque, orient);
	vec3d drot;
	drot.x = vm_dot(&inv_inertia->rvec, &local_torque);
	drot.y = vm_dot(&inv_inertia->uvec, &local_torque);
	drot.z = vm_dot(&inv_inertia->fvec, &local_torque);
	vec3d dvel;
	vm_scaled_copy(&dvel, force, 1.0f / pi->mass);
	physics_apply_whack_direct(vm_vec_length(force), pi, &drot, &dvel, orient);
}

void physics_collide_whack(const vec3d* impulse, const vec3d* world_delta_rotvel, physics_info* pi,
	const matrix* orient, bool is_landing, float max_rotvel)
{
	if (std::fabs(impulse->x) <= 0.001f && std::fabs(impulse->y) <= 0.001f && std::fabs(impulse->z) <= 0.001f) {
		return;
	}
	const vec3d local_drot = to_local(*world_delta_rotvel, orient);
	vm_add_to(&pi->rotvel, &local_drot);
	const float rot = vm_vec_length(&pi->rotvel);
	if (max_rotvel > 0.0f && rot > max_rotvel) {
		vm_scale_in_place(&pi->rotvel, max_rotvel / rot);
	}
	pi->flags |= PF_REDUCED_DAMP;
	physics_update_reduced_damp(pi, vm_vec_length(impulse));
	if (!is_landing) {
		delay_afterburner(pi);
	}
	const vec3d old_vel = pi->vel;
	vm_add_scaled_to(&pi->vel, impulse, 1.0f / pi->mass);
	physics_check_speed_change(pi, old_vel, "physics_collide_whack");
	update_ramp_vel(pi, orient);
}

void physics_apply_shock(vec3d* dir, float pressure, physics_info* pi, const matrix* orient, const vec3d* min,
	const vec3d* max, float radius)
{
	if (radius > MAX_SHOCK_ANGLE_RADIUS) {
		return;
	}
	if (vm_normalize_in_place_safe(dir, true) == 0.0f) {
		*dir = vm_x_axis;
	}
	const float m = pi->mass;
	auto side = [&](const vec3d& axis, float lo, float hi, float area) {
		float a = vm_dot(&axis, dir);
		const float sa = std::sqrt(std::fabs(1.0f - a * a));
		float k;
		if (a < 0.0f) {
			k = hi;
		} else {
			k = lo;
			a = -a;
		}
		return k * pressure * area * a * sa / m;
	};
	const float cx = side(orient->rvec, min->x, max->x, (max->z - min->z) * (max->y - min->y));
	const float cy = side(orient->uvec, min->y, max->y, (max->x - min->x) * (max->z - min->z));
	const float cz = side(orient->fvec, min->z, max->z, (max->x - min->x) * (max->y - min->y));
	vec3d torque = vm_zero_vector;
	for (const auto& [axis, c] : {std::pair{orient->rvec, cx}, std::pair{orient->uvec, cy}, std::pair{orient->fvec, cz}}) {
		vec3d lever;
		vm_scaled_copy(&lever, &axis, c);
		vec3d part;
		vm_cross(&part, &lever, dir);
		vm_add_to(&torque, &part);
	}

	const float shake = radius < 10.0f ? 1.0f : (MAX_SHOCK_ANGLE_RADIUS - radius) / 40.0f;
	pi->shockwave_shake_amplitude = pressure / 1000.0f * 0.1f * shake;
	pi->shockwave_decay = timestamp_from_delta_legacy(2000);
	pi->flags |= PF_IN_SHOCKWAVE;

	if (std::fabs(torque.x) >= VM_NULL_LIMIT || std::fabs(torque.y) >= VM_NULL_LIMIT ||
		std::fabs(torque.z) >= VM_NULL_LIMIT) {
		vec3d local = to_local(torque, orient);
		vm_normalize_in_place_safe(&local, true);
		vm_add_scaled_to(&pi->rotvel, &local, pressure / 1000.0f * 0.4f * shake);
	}

	pi->flags |= PF_REDUCED_DAMP;
	const float k = 8.0f * shake;
	physics_update_reduced_damp(pi, k * pi->mass);
	const vec3d old_vel = pi->vel;
	vm_add_scaled_to(&pi->vel, dir, k);
	physics_check_speed_change(pi, old_vel, "physics_apply_shock");
	update_ramp_vel(pi, orient);
}

bool physics_clamp_rotvel(physics_info* pi)
{
	if (pi->flags == 0 || Mivrel_running) {
		return false;
	}
	bool changed = false;
	float* comps[3] = {&pi->rotvel.x, &pi->rotvel.y, &pi->rotvel.z};
	const float maxes[3] = {pi->max_rotvel.x, pi->max_rotvel.y, pi->max_rotvel.z};
	for (int i = 0; i < 3; ++i) {
		float& c = *comps[i];
		const float limit = (pi->flags & PF_DEAD_DAMP) ? 16.3f : maxes[i];
		const float to = (pi->flags & PF_DEAD_DAMP) ? 16.2f : maxes[i] - 0.1f;
		if (std::fabs(c) > limit) {
			c = std::copysign(to, c);
			changed = true;
		}
	}
	return changed;
}

bool physics_ballistic_aim(const vec3d* start, const vec3d* target, const vec3d* target_vel, float speed,
	const vec3d* gravity, vec3d* out)
{
	*out = vm_zero_vector;
	vec3d n = *gravity;
	float g = vm_vec_length(&n);
	if (g < VM_NULL_LIMIT) {
		outwnd_log("Null vec3d in vec3d normalize.\n");
		n = vm_x_axis;
		g = 1.0f;
	} else {
		vm_scale_in_place(&n, 1.0f / g);
	}
	float t = 0.0f;
	for (int iteration = 1; iteration <= 6; ++iteration) {
		vec3d d = *target;
		vm_add_scaled_to(&d, target_vel, t);
		vm_subtract_from(&d, start);
		const float h = -vm_dot(&d, &n);
		vec3d w = d;
		vm_add_scaled_to(&w, &n, h);
		const float x = vm_vec_length(&w);
		if (x < VM_NULL_LIMIT) {
			w = vm_x_axis;
		} else {
			vm_scale_in_place(&w, 1.0f / x);
		}
		const float s2 = speed * speed;
		const float disc = s2 * s2 - (g * h * 2.0f * s2 + (x * g) * (x * g));
		if (disc < 0.0f) {
			return false;
		}
		const float theta = std::atan((s2 - std::sqrt(disc)) / (x * g));
		*out = w;
		vm_scale_in_place(out, std::cos(theta));
		vm_add_scaled_to(out, &n, -std::sin(theta));
		const float t_new = x / (std::cos(theta) * speed);
		if (std::fabs(t_new - t) < 0.01f || iteration == 6) {
			return true;
		}
		t = t_new;
	}
	return true;
}

void inertia_add_point_mass(matrix* I, float m, const vec3d* p)
{
	I->a2d[0][0] += m * (p->y * p->y + p->z * p->z);
	I->a2d[1][1] += m * (p->x * p->x + p->z * p->z);
	I->a2d[2][2] += m * (p->x * p->x + p->y * p->y);
	const float xy = m * p->x * p->y;
	const float xz = m * p->x * p->z;
	const float yz = m * p->y * p->z;
	I->a2d[0][1] -= xy;
	I->a2d[1][0] -= xy;
	I->a2d[0][2] -= xz;
	I->a2d[2][0] -= xz;
	I->a2d[1][2] -= yz;
	I->a2d[2][1] -= yz;
}
