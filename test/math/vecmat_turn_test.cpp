#include "math/vecmat.h"

#include "math/math_test_util.h"

#include <gtest/gtest.h>

namespace {

vec3d v(float x, float y, float z)
{
	return vm_make_vec(x, y, z);
}

// The angle of the rotation that is left from current to goal.
float remaining_angle(const matrix& goal, const matrix& current, vec3d* axis = nullptr)
{
	matrix transposed, rest;
	vm_matrix_transpose_copy(&transposed, &current);
	vm_matrix_multiply(&rest, &goal, &transposed);
	float theta;
	vec3d a;
	vm_matrix_to_axis_angle(&rest, &theta, &a);
	if (axis != nullptr) {
		*axis = a;
	}
	return theta;
}

TEST(VecmatTurn, AtTheGoalAndAtRestNothingMoves)
{
	const matrix orient = test::from_pbh(0.2f, 0.3f, 0.4f);
	const vec3d limits = v(1, 1, 1);
	matrix next = vm_zero_matrix;
	vec3d w = v(9, 9, 9);
	vm_turn_towards_orientation(&orient, &orient, &vm_zero_vector, 0.1f, &next, &w, &limits, &limits, false, false);
	EXPECT_TRUE(test::matrix_near(next, orient, 0.0f));
	EXPECT_TRUE(vm_vec_same(&w, &vm_zero_vector));
}

TEST(VecmatTurn, QuarterTurnAboutHeadingAcceleratesCruisesAndArrivesAtRest)
{
	const matrix goal = test::from_pbh(0, 0, VM_HALF_PI);
	const vec3d vel_limit = v(1, 1, 1);
	const vec3d acc_limit = v(2, 2, 2);
	matrix current = vm_identity_matrix;
	vec3d w = vm_zero_vector;
	float fastest = 0.0f;
	int steps = 0;
	for (; steps < 1000; ++steps) {
		const float previous = w.y;
		matrix next;
		vm_turn_towards_orientation(&goal, &current, &w, 0.01f, &next, &w, &vel_limit, &acc_limit, false, false);
		current = next;
		if (steps < 5) {
			// From rest the heading speed grows by a·Δ = 0.02 per step.
			EXPECT_NEAR(w.y - previous, 0.02f, 1e-5f) << steps;
		}
		fastest = std::max(fastest, w.y);
		EXPECT_NEAR(w.x, 0.0f, 1e-5f);
		EXPECT_NEAR(w.z, 0.0f, 1e-5f);
		if (vm_vec_same(&w, &vm_zero_vector)) {
			break;
		}
	}
	EXPECT_LE(fastest, 1.0f + 1e-5f);
	EXPECT_GT(fastest, 0.99f);
	// About 0.5 s to full speed, 1.07 s of cruise, about 0.5 s of braking.
	EXPECT_GT(steps, 190);
	EXPECT_LT(steps, 230);
	EXPECT_TRUE(test::matrix_near(current, goal, 1e-5f));

	// Arrived: the next call keeps the goal and the rest.
	matrix next;
	vm_turn_towards_orientation(&goal, &current, &w, 0.01f, &next, &w, &vel_limit, &acc_limit, false, false);
	EXPECT_TRUE(test::matrix_near(next, goal, 0.0f));
	EXPECT_TRUE(vm_vec_same(&w, &vm_zero_vector));
}

struct Arrival {
	int pitch; // the step from which the pitch part of the remaining rotation stays below 0.002
	int whole; // the step at which the turn ends at rest
};

// A turn of 10 degrees about pitch and 90 about heading at once.
Arrival turn_arrival(bool synchronize)
{
	const vec3d rotation = v(10.0f * VM_DEGREES_TO_RADIANS, VM_HALF_PI, 0);
	vec3d axis;
	const float angle = vm_normalize_into(&axis, &rotation);
	matrix goal;
	vm_matrix_from_axis_angle(&goal, angle, &axis);

	const vec3d vel_limit = v(1, 1, 1);
	const vec3d acc_limit = v(2, 2, 2);
	matrix current = vm_identity_matrix;
	vec3d w = vm_zero_vector;
	Arrival arrival = {-1, -1};
	for (int step = 0; step < 1000; ++step) {
		vec3d rest_axis;
		const float rest = remaining_angle(goal, current, &rest_axis);
		if (std::fabs(rest_axis.x * rest) >= 0.002f) {
			arrival.pitch = -1;
		} else if (arrival.pitch < 0) {
			arrival.pitch = step;
		}
		matrix next;
		vm_turn_towards_orientation(&goal, &current, &w, 0.01f, &next, &w, &vel_limit, &acc_limit, synchronize, false);
		current = next;
		if (vm_vec_same(&w, &vm_zero_vector)) {
			arrival.whole = step;
			break;
		}
	}
	EXPECT_TRUE(test::matrix_near(current, goal, 1e-5f));
	return arrival;
}

TEST(VecmatTurn, SynchronizedAxesSlowTheShorterTurn)
{
	// Unsynchronised, the small pitch turn is over long before the heading turn; synchronised, it
	// is stretched towards the heading turn's duration, while the whole turn takes as long.
	const Arrival free = turn_arrival(false);
	const Arrival synchronized = turn_arrival(true);
	EXPECT_GT(synchronized.pitch, free.pitch + 15);
	EXPECT_NEAR(synchronized.whole, free.whole, 3);
}

TEST(VecmatTurn, GoalStraightBehindPitchesRound)
{
	const vec3d behind = v(0, 0, -1);
	const vec3d limits = v(1, 1, 1);
	matrix next;
	vec3d w;
	vm_turn_towards_direction(&behind, &vm_identity_matrix, &vm_zero_vector, 0.1f, 0.0f, &next, &w, &limits, &limits,
		false);
	EXPECT_GT(std::fabs(w.x), 0.0f);
	EXPECT_EQ(w.y, 0.0f);
	EXPECT_EQ(w.z, 0.0f);
	EXPECT_NEAR(next.fvec.x, 0.0f, 1e-6f);
	EXPECT_LT(next.fvec.z, 1.0f);
	EXPECT_TRUE(test::is_orientation(next));

	// Already turning: keep turning the same way.
	const vec3d turning = v(0, 0.3f, 0);
	vm_turn_towards_direction(&behind, &vm_identity_matrix, &turning, 0.1f, 0.0f, &next, &w, &limits, &limits, false);
	EXPECT_NEAR(w.x, 0.0f, 1e-6f);
	EXPECT_GT(w.y, 0.3f);
}

TEST(VecmatTurn, DirectionReachesItsGoal)
{
	vec3d goal = v(1, 1, 1);
	vm_normalize_in_place(&goal);
	const vec3d limits = v(2, 2, 2);
	matrix current = vm_identity_matrix;
	vec3d w = vm_zero_vector;
	for (int step = 0; step < 2000; ++step) {
		matrix next;
		vm_turn_towards_direction(&goal, &current, &w, 0.01f, 0.0f, &next, &w, &limits, &limits, false);
		current = next;
	}
	EXPECT_TRUE(test::vec_near(current.fvec, goal, 1e-3f));
	EXPECT_NEAR(w.z, 0.0f, 1e-6f);
}

TEST(VecmatTurn, BankVelocityApproachesItsClampedGoal)
{
	const vec3d forward = v(0, 0, 1);
	const vec3d vel_limit = v(1, 1, 2);
	const vec3d acc_limit = v(1, 1, 1);
	matrix current = vm_identity_matrix;
	vec3d w = vm_zero_vector;
	float previous = 0.0f;
	for (int step = 0; step < 40; ++step) {
		matrix next;
		vm_turn_towards_direction(&forward, &current, &w, 0.1f, 5.0f, &next, &w, &vel_limit, &acc_limit, false);
		current = next;
		EXPECT_LE(w.z, 2.0f + 1e-5f);
		EXPECT_GE(w.z, previous - 1e-5f);
		if (step < 19) {
			EXPECT_NEAR(w.z, 0.1f * (step + 1), 1e-4f) << step;
		}
		previous = w.z;
	}
	EXPECT_NEAR(w.z, 2.0f, 1e-5f);
	// Banking turns right and up about forward and leaves forward alone.
	EXPECT_TRUE(test::vec_near(current.fvec, forward, 1e-4f));
	EXPECT_GT(std::fabs(current.rvec.y), 0.1f);
}

TEST(VecmatTurn, NoTimeStepChangesNothing)
{
	const matrix goal = test::from_pbh(0, 0, 1.0f);
	const matrix current = test::from_pbh(0.1f, 0, 0);
	const vec3d w_in = v(0.1f, 0.2f, 0.3f);
	const vec3d limits = v(1, 1, 1);
	for (float dt : {0.0f, -0.1f}) {
		matrix next;
		vec3d w;
		vm_turn_towards_orientation(&goal, &current, &w_in, dt, &next, &w, &limits, &limits, true, true);
		EXPECT_TRUE(test::matrix_near(next, current, 0.0f)) << dt;
		EXPECT_TRUE(vm_vec_same(&w, &w_in)) << dt;

		vm_turn_towards_direction(&goal.fvec, &current, &w_in, dt, 1.0f, &next, &w, &limits, &limits, true);
		EXPECT_TRUE(test::matrix_near(next, current, 0.0f)) << dt;
		EXPECT_TRUE(vm_vec_same(&w, &w_in)) << dt;
	}
}

TEST(VecmatTurn, AxisStepBrakesToTheScaledLimitAtTheFullAcceleration)
{
	for (float scale : {1.0f, 0.5f}) {
		float w = 5.0f;
		const float angle = vm_axis_step(10.0f, 0.1f, &w, 2.0f, 3.0f, scale, false);
		EXPECT_FLOAT_EQ(w, 4.7f) << scale;
		EXPECT_FLOAT_EQ(angle, 5.0f * 0.1f - 3.0f * 0.01f / 2.0f) << scale;
	}
	// Without acceleration the axis coasts.
	float w = 0.7f;
	EXPECT_FLOAT_EQ(vm_axis_step(1.0f, 0.5f, &w, 1.0f, 0.0f, 1.0f, false), 0.35f);
	EXPECT_FLOAT_EQ(w, 0.7f);
}

TEST(VecmatTurn, NoOvershootSetsTheStoppingSpeed)
{
	// Stopping from 5 rad/s at 2 rad/s² takes 6.25 rad; the goal is 1 rad away.
	float free_w = 5.0f;
	vm_axis_step(1.0f, 0.01f, &free_w, 10.0f, 2.0f, 1.0f, false);
	EXPECT_GT(free_w, 4.9f);
	float careful_w = 5.0f;
	vm_axis_step(1.0f, 0.01f, &careful_w, 10.0f, 2.0f, 1.0f, true);
	EXPECT_LE(careful_w, 2.0f);
	EXPECT_GT(careful_w, 1.9f);

	// The same towards a negative goal.
	careful_w = -5.0f;
	vm_axis_step(-1.0f, 0.01f, &careful_w, 10.0f, 2.0f, 1.0f, true);
	EXPECT_GE(careful_w, -2.0f);
	EXPECT_LT(careful_w, -1.9f);
}

TEST(VecmatTurn, SkippingBankLeavesTheZAxisAlone)
{
	const vec3d goal = v(0.5f, 0.5f, 0.5f);
	const vec3d limits = v(1, 1, 1);
	vec3d step = v(7, 7, 7);
	vec3d w = v(0, 0, 0.25f);
	vm_angular_step(&step, &goal, 0.1f, &w, &limits, &limits, true, false, false);
	EXPECT_EQ(step.z, 7.0f);
	EXPECT_EQ(w.z, 0.25f);
	EXPECT_GT(step.x, 0.0f);
	EXPECT_GT(w.y, 0.0f);
}

struct TravelCase {
	float distance, w, vel_limit, acc_limit, time;
};

TEST(VecmatTurn, ProfileTimes)
{
	const TravelCase cases[] = {
		{1, 0, 10, 1, 2},    // accelerate 1 s to a peak of 1, brake 1 s
		{10, 0, 1, 1, 11},   // 1 s to full speed, 9 s cruising, 1 s braking
		{0.5f, 1, 10, 1, 1}, // already moving: brake from 1 covers exactly 0.5
	};
	for (const TravelCase& c : cases) {
		EXPECT_FLOAT_EQ(vm_axis_travel_time(c.distance, c.w, c.vel_limit, c.acc_limit), c.time)
			<< c.distance << " " << c.w;
	}
	// Towards a negative goal the problem is mirrored, and the velocity is clamped to the limit.
	EXPECT_FLOAT_EQ(vm_axis_time_to_goal(-10.0f, 0.0f, 1.0f, 1.0f), 11.0f);
	EXPECT_FLOAT_EQ(vm_axis_time_to_goal(10.0f, 5.0f, 1.0f, 1.0f), vm_axis_travel_time(10.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace
