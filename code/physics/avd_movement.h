#pragma once
// A one-dimensional movement that accelerates, cruises and decelerates over a set time; cameras
// use one per coordinate, matrix element and field of view. Times are seconds, the start is the
// game clock in milliseconds.

struct avd_movement {
	float cur_pos = 0.0f;
	float cur_vel = 0.0f;
	int start_time = 0;
	float init_pos = 0.0f;
	float init_vel = 0.0f;
	float final_pos = 0.0f;
	float total_time = 0.0f;
	float accel_time = 0.0f;
	float decel_time = 0.0f;
	float final_vel = 0.0f;
	float cruise_vel = 0.0f;
	float init_accel = 0.0f;
	float final_accel = 0.0f;
};

void avd_movement_clear(avd_movement* m);
void avd_movement_set_position(avd_movement* m, float pos);
void avd_movement_set_avd(avd_movement* m, float final_pos, float total_time, float accel_time, float decel_time,
	float final_vel);
void avd_movement_set_vd(avd_movement* m, float total_time, float decel_time, float final_vel);
// t in seconds since the movement started.
void avd_movement_update(avd_movement* m, float t);
void avd_movement_update(avd_movement* m);
void avd_movement_get(avd_movement* m, float t, float* pos, float* vel);
void avd_movement_get(avd_movement* m, float* pos, float* vel);
