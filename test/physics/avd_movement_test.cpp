#include "physics/avd_movement.h"

#include <gtest/gtest.h>

namespace {

// The movements start at game time 0 on the settable fields, so every case runs on update(t).
avd_movement moving(float init_pos, float init_vel, float final_pos, float total, float accel, float decel,
	float final_vel)
{
	avd_movement m;
	m.init_pos = m.cur_pos = init_pos;
	m.init_vel = m.cur_vel = init_vel;
	m.final_pos = final_pos;
	m.total_time = total;
	m.accel_time = accel;
	m.decel_time = decel;
	m.final_vel = final_vel;
	const float ta = accel;
	const float td = decel;
	m.cruise_vel = (final_pos - init_pos - init_vel * ta / 2.0f - td * final_vel / 2.0f) / (total - ta / 2.0f - td / 2.0f);
	m.init_accel = ta > 0.0f ? (m.cruise_vel - init_vel) / ta : 0.0f;
	m.final_accel = td > 0.0f ? (final_vel - m.cruise_vel) / td : 0.0f;
	return m;
}

TEST(AvdMovement, PositionAndSpeedAlongTheProfile)
{
	struct Case {
		const char* what;
		avd_movement m;
		float t;
		float pos;
		float vel;
	};
	const Case cases[] = {
		{"cruise without acceleration moves at the cruise speed", moving(0, 0, 20, 2, 0, 0, 0), 1.0f, 10.0f, 10.0f},
		{"arrived", moving(0, 0, 20, 2, 0, 0, 0), 2.0f, 20.0f, 0.0f},
		{"past the end with a final speed", moving(0, 0, 20, 2, 0, 0, 5), 3.0f, 25.0f, 5.0f},
		// Accelerate 1 s, cruise 2 s, decelerate 1 s over 30 units: cruise speed 10.
		{"inside the acceleration", moving(0, 0, 30, 4, 1, 1, 0), 0.5f, 1.25f, 5.0f},
		{"cruising", moving(0, 0, 30, 4, 1, 1, 0), 2.0f, 15.0f, 10.0f},
		{"inside the deceleration", moving(0, 0, 30, 4, 1, 1, 0), 3.5f, 28.75f, 5.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		avd_movement m = c.m;
		float pos = 0.0f;
		float vel = 0.0f;
		avd_movement_get(&m, c.t, &pos, &vel);
		EXPECT_NEAR(pos, c.pos, 1e-4f);
		EXPECT_NEAR(vel, c.vel, 1e-4f);
	}
}

TEST(AvdMovement, ZeroTotalTimeHoldsTheStart)
{
	avd_movement m;
	avd_movement_set_position(&m, 7.0f);
	float pos = 0.0f;
	float vel = 1.0f;
	avd_movement_get(&m, 100.0f, &pos, &vel);
	EXPECT_EQ(pos, 7.0f);
	EXPECT_EQ(vel, 0.0f);
}

} // namespace
