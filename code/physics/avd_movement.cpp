#include "physics/avd_movement.h"

#include "io/timer.h"

#include <algorithm>

namespace {

int now_ms()
{
	return static_cast<int>(timer_game_now_ms());
}

float seconds_since(const avd_movement* m)
{
	return static_cast<float>(now_ms() - m->start_time) / 1000.0f;
}

} // namespace

void avd_movement_clear(avd_movement* m)
{
	*m = avd_movement{};
}

void avd_movement_set_position(avd_movement* m, float pos)
{
	*m = avd_movement{};
	m->cur_pos = m->init_pos = m->final_pos = pos;
}

void avd_movement_update(avd_movement* m, float t)
{
	if (m->total_time <= 0.0f) {
		m->cur_pos = m->init_pos;
		m->cur_vel = m->init_vel;
		return;
	}
	if (t >= m->total_time) {
		m->cur_vel = m->final_vel;
		m->cur_pos = m->final_pos + m->final_vel * (t - m->total_time);
		return;
	}
	if (t < 0.0f) {
		return;
	}
	m->cur_pos = m->init_pos;
	m->cur_vel = m->init_vel;
	if (m->accel_time > 0.0f) {
		const float ta = std::min(t, m->accel_time);
		m->cur_vel += m->init_accel * ta;
		m->cur_pos += m->init_vel * ta + m->init_accel * ta * ta / 2.0f;
	} else {
		// Without an acceleration phase the movement is at its cruising speed from the start;
		// keeping the starting speed here would make a later stop begin from the wrong speed.
		m->cur_vel = m->cruise_vel;
	}
	if (t >= m->accel_time && m->total_time > m->accel_time + m->decel_time) {
		m->cur_pos += m->cruise_vel * (std::min(t, m->total_time - m->decel_time) - m->accel_time);
	}
	if (t >= m->total_time - m->decel_time && m->decel_time > 0.0f) {
		const float td = t - (m->total_time - m->decel_time);
		m->cur_vel += m->final_accel * td;
		m->cur_pos += m->cruise_vel * td + m->final_accel * td * td / 2.0f;
	}
}

void avd_movement_update(avd_movement* m)
{
	avd_movement_update(m, seconds_since(m));
}

void avd_movement_get(avd_movement* m, float t, float* pos, float* vel)
{
	avd_movement_update(m, t);
	if (pos != nullptr) {
		*pos = m->cur_pos;
	}
	if (vel != nullptr) {
		*vel = m->cur_vel;
	}
}

void avd_movement_get(avd_movement* m, float* pos, float* vel)
{
	avd_movement_get(m, seconds_since(m), pos, vel);
}

void avd_movement_set_avd(avd_movement* m, float final_pos, float total_time, float accel_time, float decel_time,
	float final_vel)
{
	avd_movement_update(m);
	if (total_time <= accel_time + decel_time) {
		accel_time = total_time;
		decel_time = 0.0f;
	}
	m->final_pos = final_pos;
	m->total_time = total_time;
	m->accel_time = accel_time;
	m->decel_time = decel_time;
	m->final_vel = final_vel;
	if (total_time <= 0.0f) {
		m->init_pos = m->cur_pos = final_pos;
		m->init_vel = m->cur_vel = final_vel;
		return;
	}
	m->init_pos = m->cur_pos;
	m->init_vel = m->cur_vel;
	m->start_time = now_ms();
	const float ta = accel_time;
	const float td = decel_time;
	m->cruise_vel = (final_pos - m->init_pos - m->init_vel * ta / 2.0f - td * final_vel / 2.0f) /
					(total_time - ta / 2.0f - td / 2.0f);
	m->init_accel = ta > 0.0f ? (m->cruise_vel - m->init_vel) / ta : 0.0f;
	m->final_accel = td > 0.0f ? (final_vel - m->cruise_vel) / td : 0.0f;
}

void avd_movement_set_vd(avd_movement* m, float total_time, float decel_time, float final_vel)
{
	avd_movement_update(m);
	m->total_time = total_time;
	m->decel_time = decel_time;
	m->final_vel = final_vel;
	m->init_pos = m->cur_pos;
	m->init_vel = m->cruise_vel = m->cur_vel;
	m->accel_time = 0.0f;
	m->init_accel = 0.0f;
	m->start_time = now_ms();
	m->final_accel = decel_time > 0.0f ? (final_vel - m->cur_vel) / decel_time : 0.0f;
	m->final_pos = m->cur_pos + m->cruise_vel * (total_time - decel_time) + m->cur_vel * decel_time +
				   m->final_accel * decel_time * decel_time / 2.0f;
}
