// Rate-limited turning: each frame an orientation turns a little towards a goal, with the angular
// velocity about each of the object's own axes limited in speed and acceleration, arriving at rest.
// Every axis follows a one-dimensional accelerate-cruise-brake profile.

#include "math/vecmat.h"

#include "math/floating.h"
#include "osapi/dialogs.h"

namespace {

// Below these (compared in double precision) there is no rotation left to make.
constexpr double NO_ROTATION = 1e-7;
constexpr double NO_ROTATION_SQUARED = 1e-7 * 1e-7;

// Braking uses a little less than the full acceleration, and the turning point is placed early to
// match (2·0.49494949 = 0.98989898), so an axis arrives without overshooting.
constexpr float BRAKING_FRACTION = 0.98f;
constexpr float TURNING_POINT_FACTOR = 0.49494949f;

float min_of(float a, float b)
{
	return b < a ? b : a;
}

// Each component becomes the dot product of a row of m with it.
void rotate_velocity(vec3d* w, const matrix* m)
{
	vm_world_to_local_dir(w, w, m);
}

} // namespace

float vm_axis_travel_time(float distance, float w, float vel_limit, float acc_limit)
{
	const float x = distance;
	const float v = vel_limit;
	const float a = acc_limit;
	const float tv = (v - w) / a;
	const float t1 = std::sqrt((x + w * w / (2.0f * a)) / a) - w / a;
	if (t1 < tv) {
		return t1 + (w + a * t1) / a;
	}
	return tv + (x - v * v / (2.0f * a) - (a * tv * tv / 2.0f + w * tv)) / v + v / a;
}

float vm_axis_time_to_goal(float goal, float w, float vel_limit, float acc_limit)
{
	if (w > vel_limit) {
		w = vel_limit;
	} else if (w < -vel_limit) {
		w = -vel_limit;
	}
	const float e = goal >= 0.0f ? std::sqrt(2.0f * acc_limit * goal) : -std::sqrt(2.0f * acc_limit * -goal);
	if (e > w) {
		return vm_axis_travel_time(goal, w, vel_limit, acc_limit);
	}
	return vm_axis_travel_time(-goal, -w, vel_limit, acc_limit);
}

void vm_axis_approach(float goal, float* w, float time, float* angle, float vel_limit, float acc_limit)
{
	const float d = goal;
	const float v = vel_limit;
	const float a = acc_limit;
	float t = time;
	float& A = *angle;

	const float tv = (v - *w) / a;
	const float ta = -*w / a + std::sqrt(2.0f * TURNING_POINT_FACTOR * ((d - A) + *w * *w / (2.0f * a)) / a);

	// Accelerate until the speed limit, the turning point or the end of the step.
	const float t1 = min_of(min_of(t, tv), ta);
	A += *w * t1 + a * t1 * t1 / 2.0f;
	*w += a * t1;
	if (t1 >= t) {
		return;
	}
	t -= t1;

	if (ta >= tv) {
		const float t2 = min_of(t, (d - v * v / (2.0f * a) - A) / v);
		A += v * t2;
		if (t2 >= t) {
			return;
		}
		t -= t2;
	}

	const float b = BRAKING_FRACTION * a;
	const float t3 = min_of(t, *w / b);
	A += *w * t3 - b * t3 * t3 / 2.0f;
	*w -= b * t3;
	if (t3 >= t) {
		return;
	}

	A = d;
	*w = 0.0f;
}

float vm_axis_step(float goal, float delta_t, float* w, float vel_limit, float acc_limit, float scale, bool no_overshoot)
{
	const float d = goal;
	float t = delta_t;
	const float v = vel_limit * scale;
	const float a = acc_limit * scale;

	if (acc_limit <= 0.0f) {
		return *w * t;
	}

	// Over the (scaled) speed limit: brake down to it first, at the full acceleration.
	float angle = 0.0f;
	const float t1 = min_of(t, (std::fabs(*w) - v) / acc_limit);
	if (t1 > 0.0f) {
		const float acceleration = *w >= 0.0f ? -acc_limit : acc_limit;
		angle = *w * t1 + acceleration * t1 * t1 / 2.0f;
		*w += acceleration * t1;
		if (t1 >= t) {
			return angle;
		}
		t -= t1;
	}

	if (v <= 0.0f || a <= 0.0f) {
		return angle + *w * t;
	}

	const float stopping_speed = std::sqrt(2.0f * acc_limit * std::fabs(d));
	if ((d >= 0.0f && *w < stopping_speed) || (d < 0.0f && *w < -stopping_speed)) {
		if (no_overshoot && d < 0.0f) {
			*w = -stopping_speed;
		}
		vm_axis_approach(d, w, t, &angle, v, a);
		return angle;
	}

	// The mirror image: approach a positive goal with everything negated.
	if (no_overshoot && d > 0.0f) {
		*w = stopping_speed;
	}
	*w = -*w;
	angle = -angle;
	vm_axis_approach(-d, w, t, &angle, v, a);
	*w = -*w;
	return -angle;
}

vec3d* vm_angular_step(vec3d* step, const vec3d* goal, float delta_t, vec3d* w, const vec3d* vel_limit,
	const vec3d* acc_limit, bool skip_bank, bool no_overshoot, bool synchronize_axes)
{
	float scale[3] = {1.0f, 1.0f, 1.0f};
	if (synchronize_axes) {
		float times[3];
		float longest = 0.0f;
		for (int i = 0; i < 3; ++i) {
			times[i] = vm_axis_time_to_goal(goal->a1d[i], w->a1d[i], vel_limit->a1d[i], acc_limit->a1d[i]);
			if (times[i] > longest) {
				longest = times[i];
			}
		}
		for (int i = 0; i < 3; ++i) {
			scale[i] = longest != 0.0f ? times[i] / longest : times[i];
		}
	}
	const int axes = skip_bank ? 2 : 3;
	for (int i = 0; i < axes; ++i) {
		step->a1d[i] = vm_axis_step(
			goal->a1d[i], delta_t, &w->a1d[i], vel_limit->a1d[i], acc_limit->a1d[i], scale[i], no_overshoot);
	}
	return step;
}

void vm_turn_towards_orientation(const matrix* goal, const matrix* current, const vec3d* w_in, float delta_t,
	matrix* next, vec3d* w_out, const vec3d* vel_limit, const vec3d* acc_limit, bool synchronize_axes,
	bool no_overshoot)
{
	const matrix goal_orient = *goal;
	const matrix current_orient = *current;
	const vec3d w_start = *w_in;
	// No time passes: nothing turns (the profiles divide by the step).
	if (!(delta_t > 0.0f)) {
		*next = current_orient;
		*w_out = w_start;
		return;
	}

	// The rotation that remains, in the object's own frame.
	matrix current_transposed, remaining;
	vm_matrix_transpose_copy(&current_transposed, &current_orient);
	vm_matrix_multiply(&remaining, &goal_orient, &current_transposed);
	vm_matrix_reorthonormalize(&remaining);
	float theta;
	vec3d axis;
	vm_matrix_to_axis_angle(&remaining, &theta, &axis);
	vec3d goal_rotation;
	vm_scaled_copy(&goal_rotation, &axis, theta);

	if (static_cast<double>(theta) < NO_ROTATION &&
		static_cast<double>(vm_length_squared(&w_start)) < NO_ROTATION_SQUARED) {
		*next = goal_orient;
		*w_out = vm_zero_vector;
		return;
	}

	*w_out = w_start;
	vec3d step;
	vm_angular_step(
		&step, &goal_rotation, delta_t, w_out, vel_limit, acc_limit, false, no_overshoot, synchronize_axes);

	if (vm_vec_same(&step, &goal_rotation)) {
		*next = goal_orient;
		rotate_velocity(w_out, &remaining);
		return;
	}

	const float phi = vm_vec_length(&step);
	if (static_cast<double>(phi) < NO_ROTATION) {
		*next = current_orient;
		return;
	}
	const float s = std::sin(phi / 2.0f) / phi;
	matrix Mtemp1;
	vm_matrix_from_quaternion(&Mtemp1, step.x * s, step.y * s, step.z * s, std::cos(phi / 2.0f));
	HCO_ASSERT(is_valid_matrix(&Mtemp1));
	vm_matrix_multiply(next, &Mtemp1, &current_orient);
	vm_matrix_reorthonormalize(next);
	rotate_velocity(w_out, &Mtemp1);
}

void vm_turn_towards_direction(const vec3d* goal_f, const matrix* current, const vec3d* w_in, float delta_t,
	float bank_vel_goal, matrix* next_orient, vec3d* w_out, const vec3d* vel_limit, const vec3d* acc_limit,
	bool synchronize_axes)
{
	const vec3d goal = *goal_f;
	const matrix current_orient = *current;
	const vec3d w_start = *w_in;
	// No time passes: nothing turns (the bank acceleration divides by the step).
	if (!(delta_t > 0.0f)) {
		*next_orient = current_orient;
		*w_out = w_start;
		return;
	}

	vec3d turn_axis;
	vm_cross(&turn_axis, &current_orient.fvec, &goal);
	float s = vm_vec_length(&turn_axis);
	if (s > 1.0f) {
		s = 1.0f;
	}
	const float c = vm_dot(&goal, &current_orient.fvec);

	vec3d goal_rotation;
	if (static_cast<double>(s) > NO_ROTATION) {
		const float theta = c > 0.0f ? std::asin(s) : VM_PI - std::asin(s);
		vm_world_to_local_dir(&goal_rotation, &turn_axis, &current_orient);
		vm_scale_in_place(&goal_rotation, theta / s);
	} else if (c < 0.0f) {
		// Straight behind: keep turning the way the object already turns, or pitch round.
		const float turning = w_start.x * w_start.x + w_start.y * w_start.y;
		if (static_cast<double>(turning) > NO_ROTATION_SQUARED) {
			const float k = VM_PI / std::sqrt(turning);
			goal_rotation = vm_make_vec(w_start.x * k, w_start.y * k, 0.0f);
		} else {
			goal_rotation = vm_make_vec(VM_PI, 0.0f, 0.0f);
		}
	} else {
		if (static_cast<double>(vm_length_squared(&w_start)) < NO_ROTATION_SQUARED && bank_vel_goal == 0.0f) {
			*next_orient = current_orient;
			*w_out = vm_zero_vector;
			return;
		}
		goal_rotation = vm_zero_vector;
	}

	*w_out = w_start;
	vec3d step = vm_zero_vector;
	vm_angular_step(&step, &goal_rotation, delta_t, w_out, vel_limit, acc_limit, true, false, synchronize_axes);

	// Bank is driven by velocity, not by a goal angle.
	float target = bank_vel_goal;
	if (target > vel_limit->z) {
		target = vel_limit->z;
	} else if (target < -vel_limit->z) {
		target = -vel_limit->z;
	}
	const float change = target - w_start.z;
	float acceleration = min_of(std::fabs(change) / delta_t, acc_limit->z);
	if (change < 0.0f) {
		acceleration = -acceleration;
	}
	step.z = w_start.z * delta_t + acceleration * delta_t * delta_t / 2.0f;
	w_out->z = w_start.z + acceleration * delta_t;

	const float phi = vm_vec_length(&step);
	if (static_cast<double>(phi) < NO_ROTATION) {
		*next_orient = current_orient;
		return;
	}
	const float k = std::sin(phi / 2.0f) / phi;
	matrix rotation;
	vm_matrix_from_quaternion(&rotation, step.x * k, step.y * k, step.z * k, std::cos(phi / 2.0f));
	vm_matrix_multiply(next_orient, &rotation, &current_orient);
	HCO_ASSERT(is_valid_matrix(next_orient));
	rotate_velocity(w_out, &rotation);
}
