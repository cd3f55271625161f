#include "physics/physics.h"

#include "ai/ai_profiles.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "object/object.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

uint64_t Fake_us = 0;
uint64_t fake_counter()
{
	return Fake_us;
}

// Physics with a frozen game clock that the tests move by hand.
class Physics : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_us = 1'000'000;
		timer_set_counter_source(fake_counter, 1'000'000);
		timer_init();
		timer_game_update();
		physics_init(&pi);
	}
	void TearDown() override
	{
		timer_set_counter_source(nullptr, 0);
		Mivrel_running = m_saved_running;
	}
	static void advanceMs(int ms)
	{
		Fake_us += static_cast<uint64_t>(ms) * 1000;
		timer_game_update();
	}

	physics_info pi;
	matrix orient = vm_identity_matrix;
	vec3d pos = vm_zero_vector;
	bool m_saved_running = Mivrel_running;
};

TEST_F(Physics, InitGivesTheWorkingDefaults)
{
	EXPECT_FLOAT_EQ(pi.mass, 10.0f);
	EXPECT_FLOAT_EQ(pi.inv_inertia.a2d[1][1], 1e-5f);
	EXPECT_FLOAT_EQ(pi.rotdamp, 0.1f);
	EXPECT_FLOAT_EQ(pi.side_slip_time_const, 0.05f);
	EXPECT_FLOAT_EQ(pi.max_vel.z, 100.0f);
	EXPECT_FLOAT_EQ(pi.max_rotvel.y, 1.0f);
	EXPECT_EQ(pi.afterburner_decay, 1);
	// No AI turn pending, so the controls steer a fresh record.
	EXPECT_FLOAT_EQ(pi.ai_desired_orient.a2d[2][2], 0.0f);
	EXPECT_FLOAT_EQ(pi.last_rotmat.a2d[0][0], 0.0f);
}

TEST_F(Physics, ApproachRampAndGlideThrustFollowTheirFormulas)
{
	struct ApproachCase {
		float time_const, goal, current, time, value, displacement;
	};
	const float e1 = std::exp(-1.0f);
	for (const ApproachCase& c : {ApproachCase{0.00005f, 10, 3, 2, 10, 20},
			 ApproachCase{1, 10, 0, 1, 10 - 10 * e1, 10 - 10 * (1 - e1)},
			 ApproachCase{2, 0, 8, 2, 8 * e1, 16 * (1 - e1)}}) {
		float value;
		float displacement;
		physics_approach(c.time_const, c.goal, c.current, c.time, &value, &displacement);
		EXPECT_NEAR(value, c.value, 1e-5f);
		EXPECT_NEAR(displacement, c.displacement, 1e-4f);
	}

	struct RampCase {
		float current, goal, time_const, time, result;
	};
	for (const RampCase& c : {RampCase{3, 9, 1, 0, 3},                // no time: unchanged
			 RampCase{0, 10, 0, 0.5f, 10},                                // no constant: the goal
			 RampCase{0, 30, 3, 3, 30 * (1 - e1)},                        // plain
			 RampCase{0, 0.0001f, 3, 1, 0.0001f}}) {                      // constant shrinks to the gap
		EXPECT_NEAR(physics_ramp(c.current, c.goal, c.time_const, c.time), c.result, 1e-4f);
	}

	struct GlideCase {
		float local_vel, goal, time_const, mult, time, result;
	};
	for (const GlideCase& c : {GlideCase{5, 0, 1, 2, 1, 0},
			 GlideCase{5, 10, 0, 2, 1, 20},
			 GlideCase{5, 10, 0, -1, 1, 5},    // capped: the gap to the goal
			 GlideCase{15, 10, 0, -1, 1, 0},   // already past a positive goal
			 GlideCase{-2, -10, 0, -1, 1, -8}, // negative goal
			 GlideCase{0, 10, 1, 1, 1, 10 * (1 - e1)}}) {
		EXPECT_NEAR(physics_glide_thrust(c.local_vel, c.goal, c.time_const, c.mult, c.time), c.result, 1e-4f);
	}
}

TEST_F(Physics, FlyingControlsTurnRequestsIntoGoals)
{
	pi.flags = PF_ACCEL_MODEL;
	control_info ci;

	// Full reverse is never raised by cruise, and reverse stops at max_rear_vel.
	ci.forward = -1.0f;
	ci.forward_cruise_percent = 50.0f;
	pi.max_rear_vel = 20.0f;
	ci.control_flags = CIF_INSTANT_ACCEL;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_FLOAT_EQ(ci.forward, -1.0f);
	EXPECT_FLOAT_EQ(pi.desired_vel.z, -20.0f);

	// Without the clamp, reverse goes to the full maximum.
	ci.control_flags = CIF_INSTANT_ACCEL | CIF_NO_CLAMP;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_FLOAT_EQ(pi.desired_vel.z, -100.0f);

	// An afterburner without reverse drives forward whatever is asked.
	ci = control_info();
	ci.forward = -0.5f;
	ci.control_flags = CIF_INSTANT_ACCEL;
	pi.flags |= PF_AFTERBURNER_ON;
	pi.afterburner_max_vel = {{{0.0f, 0.0f, 150.0f}}};
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_FLOAT_EQ(ci.forward, 1.0f);
	EXPECT_FLOAT_EQ(pi.desired_vel.z, 150.0f);

	// Heading banks unless told not to; requests are clamped to one. A fresh record has no AI
	// turn pending, so framerate-independent turning leaves the controls in charge.
	ASSERT_TRUE(Ai_framerate_independent_turning);
	pi.flags = PF_ACCEL_MODEL;
	pi.banking_constant = 0.5f;
	ci = control_info();
	ci.heading = 3.0f;
	ci.pitch = 0.5f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_FLOAT_EQ(pi.desired_rotvel.x, 1.0f);
	EXPECT_FLOAT_EQ(pi.desired_rotvel.y, 1.0f);
	EXPECT_FLOAT_EQ(pi.desired_rotvel.z, -0.5f);
	ci.control_flags = CIF_NO_BANK;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_FLOAT_EQ(pi.desired_rotvel.z, 0.0f);

	// A pending AI orientation leaves the rotation goal alone; the next rotation step applies it.
	pi.desired_rotvel = {{{0.25f, 0.0f, 0.0f}}};
	vm_matrix_from_pitch(&pi.ai_desired_orient, 0.5f);
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_FLOAT_EQ(pi.desired_rotvel.x, 0.25f);
	const matrix wanted = pi.ai_desired_orient;
	matrix turned = vm_identity_matrix;
	physics_sim_rot(&turned, &pi, 0.1f);
	EXPECT_NEAR(turned.fvec.y, wanted.fvec.y, 1e-6f);
	EXPECT_NEAR(turned.fvec.z, wanted.fvec.z, 1e-6f);
	EXPECT_FLOAT_EQ(pi.ai_desired_orient.a2d[1][1], 0.0f);
	EXPECT_FLOAT_EQ(pi.rotvel.x, 0.25f);

	// Without the acceleration model the goal is the present velocity.
	pi.flags = 0;
	pi.vel = {{{1.0f, 2.0f, 3.0f}}};
	ci = control_info();
	ci.forward = 1.0f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_FLOAT_EQ(pi.desired_vel.z, 3.0f);
}

TEST_F(Physics, AGlidingObjectKeepsItsVelocityUnderTheCap)
{
	pi.flags = PF_ACCEL_MODEL | PF_GLIDING;
	pi.vel = {{{0.0f, 0.0f, 300.0f}}};
	pi.glide_cap = 120.0f;
	control_info ci;
	ci.sideways = 0.0f;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_NEAR(vm_vec_length(&pi.desired_vel), 120.0f, 1e-3f);
	EXPECT_NEAR(pi.desired_vel.z, 120.0f, 1e-3f);
}

TEST_F(Physics, VelocityStepsMatchTheWorkedNumbers)
{
	// No damping: the velocity is the goal after one step.
	pi.flags = PF_NO_DAMP;
	pi.desired_vel = {{{3.0f, 4.0f, 5.0f}}};
	physics_sim(&pos, &orient, &pi, nullptr, 0.5f);
	EXPECT_FLOAT_EQ(pi.vel.x, 3.0f);
	EXPECT_FLOAT_EQ(pi.vel.z, 5.0f);
	EXPECT_FLOAT_EQ(pos.y, 2.0f);
	EXPECT_FLOAT_EQ(pi.speed, std::sqrt(50.0f));
	EXPECT_FLOAT_EQ(pi.fspeed, 5.0f);
	EXPECT_FLOAT_EQ(pi.acceleration.x, 6.0f);

	// A special warp-in slows toward max_vel.z with its 0.651 s constant.
	physics_init(&pi);
	pi.flags = PF_SPECIAL_WARP_IN;
	pi.vel = {{{0.0f, 0.0f, 200.0f}}};
	pi.desired_vel = pi.vel;
	physics_sim_vel(&pos, &pi, &orient, nullptr, 0.651f);
	EXPECT_NEAR(pi.vel.z, 100.0f + 100.0f * std::exp(-1.0f), 1e-3f);
	EXPECT_NEAR(pi.ramp_vel.z, pi.vel.z, 1e-3f);
	EXPECT_TRUE(pi.flags & PF_SPECIAL_WARP_IN);
	pi.vel.z = 104.0f;
	physics_sim_vel(&pos, &pi, &orient, nullptr, 0.01f);
	EXPECT_FALSE(pi.flags & PF_SPECIAL_WARP_IN);

	// Ballistic flight is an exact parabola.
	physics_init(&pi);
	pos = vm_zero_vector;
	pi.flags = PF_BALLISTIC;
	pi.gravity_const = 1.0f;
	pi.vel = {{{10.0f, 0.0f, 0.0f}}};
	const vec3d gravity = {{{0.0f, -10.0f, 0.0f}}};
	physics_sim(&pos, &orient, &pi, &gravity, 1.0f);
	EXPECT_FLOAT_EQ(pos.x, 10.0f);
	EXPECT_FLOAT_EQ(pos.y, -5.0f);
	EXPECT_FLOAT_EQ(pi.vel.y, -10.0f);
}

TEST_F(Physics, AZeroLengthFrameLeavesTheAccelerationAlone)
{
	pi.acceleration = {{{1.0f, 2.0f, 3.0f}}};
	pi.desired_vel = {{{0.0f, 0.0f, 50.0f}}};
	physics_sim_editor(&pos, &orient, &pi, 0.0f);
	EXPECT_FLOAT_EQ(pi.acceleration.x, 1.0f);
	EXPECT_TRUE(std::isfinite(pi.acceleration.z));
	EXPECT_FLOAT_EQ(pi.acceleration.z, 3.0f);
}

TEST_F(Physics, TheEditorViewpointPitchesAndTurnsButNeverBanks)
{
	pi.rotdamp = 0.0f;
	for (int step = 0; step < 20; ++step) {
		pi.desired_rotvel = {{{0.3f, 0.7f, 0.0f}}};
		physics_sim_editor(&pos, &orient, &pi, 0.1f);
		// The right axis stays level: no roll creeps in from pitch and heading together.
		EXPECT_NEAR(orient.rvec.y, 0.0f, 1e-5f) << step;
	}
	EXPECT_GT(std::fabs(orient.fvec.x), 0.1f);
	EXPECT_GT(std::fabs(orient.fvec.y), 0.1f);

	// The same requests in the game's step do bank the object.
	matrix game = vm_identity_matrix;
	physics_init(&pi);
	pi.rotdamp = 0.0f;
	for (int step = 0; step < 20; ++step) {
		pi.desired_rotvel = {{{0.3f, 0.7f, 0.0f}}};
		physics_sim_rot(&game, &pi, 0.1f);
	}
	EXPECT_GT(std::fabs(game.rvec.y), 1e-3f);
}

TEST_F(Physics, WhacksChangeVelocityWithinTheSpeedGuard)
{
	struct Case {
		uint32_t flags;
		float dvel, expected;
	};
	for (const Case& c : {Case{0, 100.0f, 100.0f}, Case{0, 1000.0f, 440.0f}, Case{PF_NO_SPEED_RESET, 1000.0f, 1000.0f}}) {
		physics_init(&pi);
		pi.flags = c.flags;
		const vec3d drot = vm_zero_vector;
		const vec3d dvel = {{{c.dvel, 0.0f, 0.0f}}};
		physics_apply_whack_direct(c.dvel, &pi, &drot, &dvel, &orient);
		EXPECT_FLOAT_EQ(pi.vel.x, c.expected);
		EXPECT_FLOAT_EQ(pi.ramp_vel.x, c.expected);
		EXPECT_TRUE(pi.flags & PF_REDUCED_DAMP);
	}

	// A force below 0.001 on every axis changes nothing at all.
	physics_init(&pi);
	const vec3d tiny = {{{0.0005f, -0.0009f, 0.0f}}};
	const vec3d point = {{{0.0f, 0.0f, 5.0f}}};
	physics_apply_whack_at_point(&tiny, &point, &pi, &orient, &pi.inv_inertia);
	EXPECT_EQ(pi.flags, 0u);
	EXPECT_EQ(pi.reduced_damp_decay, 0);

	// A force off the centre turns the object: r x F through the inverse inertia.
	const vec3d force = {{{10.0f, 0.0f, 0.0f}}};
	physics_apply_whack_at_point(&force, &point, &pi, &orient, &pi.inv_inertia);
	EXPECT_FLOAT_EQ(pi.vel.x, 1.0f);
	EXPECT_FLOAT_EQ(pi.rotvel.y, 0.12f * 50.0f * 1e-5f);
}

TEST_F(Physics, ReducedDampingGrowsButNeverPastTwoSeconds)
{
	pi.mass = 10.0f;
	physics_update_reduced_damp(&pi, 150.0f); // 150 * 2000 / 300 = 1000 ms
	EXPECT_EQ(timestamp_until_legacy(pi.reduced_damp_decay), 1000);
	advanceMs(200);
	physics_update_reduced_damp(&pi, 60.0f); // 400 ms more: 800 + 400
	EXPECT_EQ(timestamp_until_legacy(pi.reduced_damp_decay), 1200);
	physics_update_reduced_damp(&pi, 150.0f); // 1200 + 1000 would pass 2000: unchanged
	EXPECT_EQ(timestamp_until_legacy(pi.reduced_damp_decay), 1200);
	advanceMs(1300);
	physics_update_reduced_damp(&pi, 1e9f); // capped at 2000 from now
	EXPECT_EQ(timestamp_until_legacy(pi.reduced_damp_decay), 2000);
}

TEST_F(Physics, ShockwavesSkipLargeObjectsAndShakeSmallOnesFully)
{
	const vec3d min = {{{-5.0f, -5.0f, -5.0f}}};
	const vec3d max = {{{5.0f, 5.0f, 5.0f}}};
	struct Case {
		float radius;
		bool moved;
		float shake;
	};
	for (const Case& c : {Case{60.0f, false, 0.0f}, Case{5.0f, true, 1.0f}, Case{30.0f, true, 0.5f}}) {
		physics_init(&pi);
		vec3d dir = {{{0.0f, 0.0f, 2.0f}}};
		physics_apply_shock(&dir, 1000.0f, &pi, &orient, &min, &max, c.radius);
		EXPECT_EQ(pi.vel.z != 0.0f, c.moved) << c.radius;
		if (c.moved) {
			EXPECT_FLOAT_EQ(pi.vel.z, 8.0f * c.shake);
			EXPECT_FLOAT_EQ(pi.shockwave_shake_amplitude, 0.1f * c.shake);
			EXPECT_TRUE(pi.flags & PF_IN_SHOCKWAVE);
		}
	}
}

TEST_F(Physics, RotationClampIsOffInTheEditorAndForBareRecords)
{
	pi.rotvel = {{{5.0f, -3.0f, 0.5f}}};
	EXPECT_FALSE(physics_clamp_rotvel(&pi)); // no flags
	pi.flags = PF_ACCEL_MODEL;
	Mivrel_running = true;
	EXPECT_FALSE(physics_clamp_rotvel(&pi));
	Mivrel_running = false;
	EXPECT_TRUE(physics_clamp_rotvel(&pi));
	EXPECT_FLOAT_EQ(pi.rotvel.x, 1.9f);
	EXPECT_FLOAT_EQ(pi.rotvel.y, -0.9f);
	EXPECT_FLOAT_EQ(pi.rotvel.z, 0.5f);
	pi.flags = PF_DEAD_DAMP;
	pi.rotvel = {{{20.0f, -17.0f, 16.0f}}};
	EXPECT_TRUE(physics_clamp_rotvel(&pi));
	EXPECT_FLOAT_EQ(pi.rotvel.x, 16.2f);
	EXPECT_FLOAT_EQ(pi.rotvel.y, -16.2f);
	EXPECT_FLOAT_EQ(pi.rotvel.z, 16.0f);
}

TEST_F(Physics, BallisticAimTakesTheLowerArcOrReportsNoReach)
{
	const vec3d start = vm_zero_vector;
	const vec3d target = {{{100.0f, 0.0f, 0.0f}}};
	const vec3d still = vm_zero_vector;
	const vec3d gravity = {{{0.0f, -10.0f, 0.0f}}};
	vec3d dir;
	ASSERT_TRUE(physics_ballistic_aim(&start, &target, &still, 100.0f, &gravity, &dir));
	const float theta = 0.5f * std::asin(0.1f);
	EXPECT_NEAR(dir.x, std::cos(theta), 1e-4f);
	EXPECT_NEAR(dir.y, std::sin(theta), 1e-4f);

	const vec3d far = {{{5000.0f, 0.0f, 0.0f}}};
	EXPECT_FALSE(physics_ballistic_aim(&start, &far, &still, 100.0f, &gravity, &dir));
}

TEST_F(Physics, PointMassInertia)
{
	matrix inertia = vm_zero_matrix;
	const vec3d p = {{{1.0f, 2.0f, 3.0f}}};
	inertia_add_point_mass(&inertia, 2.0f, &p);
	const float expected[3][3] = {{26, -4, -6}, {-4, 20, -12}, {-6, -12, 10}};
	for (int i = 0; i < 3; ++i) {
		for (int j = 0; j < 3; ++j) {
			EXPECT_FLOAT_EQ(inertia.a2d[i][j], expected[i][j]) << i << "," << j;
		}
	}
}

TEST_F(Physics, AvdMovementAcceleratesCruisesAndStops)
{
	avd_movement m;
	avd_movement_set_position(&m, 0.0f);
	avd_movement_set_avd(&m, 100.0f, 10.0f, 2.0f, 2.0f, 0.0f);
	EXPECT_FLOAT_EQ(m.cruise_vel, 12.5f);
	struct Case {
		float t, pos, vel;
	};
	for (const Case& c : {Case{0, 0, 0}, Case{2, 12.5f, 12.5f}, Case{5, 50, 12.5f}, Case{10, 100, 0}, Case{12, 100, 0}}) {
		float pos;
		float vel;
		avd_movement_get(&m, c.t, &pos, &vel);
		EXPECT_NEAR(pos, c.pos, 1e-3f) << c.t;
		EXPECT_NEAR(vel, c.vel, 1e-3f) << c.t;
	}

	// No time at all: the final position and velocity at once.
	avd_movement_set_avd(&m, 40.0f, 0.0f, 0.0f, 0.0f, 3.0f);
	float pos;
	float vel;
	avd_movement_get(&m, 1.0f, &pos, &vel);
	EXPECT_FLOAT_EQ(pos, 40.0f);
	EXPECT_FLOAT_EQ(vel, 3.0f);
}

// An eye rolled a quarter turn about the ship's forward axis.
bool rolled_eye(matrix* eye_world)
{
	vm_matrix_from_rows(eye_world, &vm_y_axis, &vm_zero_vector, &vm_z_axis);
	eye_world->uvec = {{{-1.0f, 0.0f, 0.0f}}};
	return true;
}

TEST_F(Physics, ControlsCanFollowTheEyePoint)
{
	object ship;
	object* const saved_player = Player_obj;
	const bool saved_follow = Controls_follow_eyepoint;
	Player_obj = &ship;
	Controls_follow_eyepoint = true;
	physics_set_eye_orient_source(rolled_eye);

	control_info ci;
	ci.pitch = 1.0f;
	ci.heading = 0.5f;
	ci.control_flags = CIF_NO_BANK;
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	// Pitch about the eye becomes heading of the ship and the other way round.
	EXPECT_FLOAT_EQ(pi.desired_rotvel.x, 0.5f * pi.max_rotvel.x);
	EXPECT_FLOAT_EQ(pi.desired_rotvel.y, -1.0f * pi.max_rotvel.y);

	// Without an eye the plain axes serve.
	physics_set_eye_orient_source(nullptr);
	physics_read_flying_controls(&orient, &pi, &ci, 0.1f);
	EXPECT_FLOAT_EQ(pi.desired_rotvel.x, pi.max_rotvel.x);

	Controls_follow_eyepoint = saved_follow;
	Player_obj = saved_player;
}

} // namespace
