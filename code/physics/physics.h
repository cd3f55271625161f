#pragma once
// How objects move: the physics record each object carries, the control requests fed to it, the
// per-frame step (also the editor viewpoint's), impulses and the motion utilities.

#include "math/vecmat.h"
#include "physics/avd_movement.h"

#include <cstdint>

// control_flags bits.
constexpr int CIF_NO_BANK = 1 << 0;       // heading input does not bank
constexpr int CIF_NO_CLAMP = 1 << 1;      // requests are not clamped, reverse not limited
constexpr int CIF_INSTANT_ACCEL = 1 << 2; // velocities jump to their goals

// Control requests, each normally from -1 to 1.
struct control_info {
	float pitch = 0.0f;
	float vertical = 0.0f;
	float heading = 0.0f;
	float sideways = 0.0f;
	float bank = 0.0f;
	float forward = 0.0f;
	// Percent added to forward.
	float forward_cruise_percent = 0.0f;
	int fire_primary_count = 0;
	int fire_secondary_count = 0;
	int fire_countermeasure_count = 0;
	int fire_debug_count = 0;
	int afterburner_start = 0;
	int afterburner_stop = 0;
	int control_flags = 0;
};

// physics_info flags bits.
constexpr int PF_ACCEL_MODEL = 1 << 0;
constexpr int PF_NO_SPEED_RESET = 1 << 1;
constexpr int PF_AFTERBURNER_ON = 1 << 2;
constexpr int PF_SLIDE_ENABLED = 1 << 3;
constexpr int PF_REDUCED_DAMP = 1 << 4;
constexpr int PF_IN_SHOCKWAVE = 1 << 5;
constexpr int PF_DEAD_DAMP = 1 << 6;
constexpr int PF_CONST_VEL = 1 << 8;
constexpr int PF_SPECIAL_WARP_IN = 1 << 10;
constexpr int PF_SPECIAL_WARP_OUT = 1 << 12;
constexpr int PF_BOOSTER_ON = 1 << 13;
constexpr int PF_GLIDING = 1 << 14;
constexpr int PF_FORCE_GLIDE = 1 << 15;
constexpr int PF_NEWTONIAN_DAMP = 1 << 16;
constexpr int PF_NO_DAMP = 1 << 17;
constexpr int PF_BALLISTIC = 1 << 18;
constexpr int PF_SCRIPTED_VEL = 1 << 19;

// Member defaults are all zero; physics_init gives the working defaults.
struct physics_info {
	uint32_t flags = 0;
	float mass = 0.0f;
	vec3d center_of_mass = vm_zero_vector;
	// Inverse moment of inertia in body axes.
	matrix inv_inertia = vm_zero_matrix;
	// Time constants of rotational and linear damping; 0 means at once.
	float rotdamp = 0.0f;
	float side_slip_time_const = 0.0f;
	float banking_constant = 0.0f;
	// Maximum local speeds: sideways, vertical, forward.
	vec3d max_vel = vm_zero_vector;
	vec3d afterburner_max_vel = vm_zero_vector;
	vec3d booster_max_vel = vm_zero_vector;
	// Maximum rotational speeds (pitch, heading, bank), rad/s.
	vec3d max_rotvel = vm_zero_vector;
	float max_rear_vel = 0.0f;
	float forward_accel_time = 0.0f;
	float afterburner_accel_time = 0.0f;
	float booster_accel_time = 0.0f;
	float forward_decel_time = 0.0f;
	float slide_accel_time = 0.0f;
	float slide_decel_time = 0.0f;
	float shockwave_shake_amplitude = 0.0f;
	// The ramped local velocity thrust is heading for.
	vec3d ramp_vel = vm_zero_vector;
	// World velocity and rotational velocity the object tries to reach.
	vec3d desired_vel = vm_zero_vector;
	vec3d desired_rotvel = vm_zero_vector;
	// Smoothed requests, for thruster effects only.
	float side_thrust = 0.0f;
	float vertical_thrust = 0.0f;
	float forward_thrust = 0.0f;
	vec3d rotational_thrust = vm_zero_vector;
	// World velocity, metres per second, and local rotational velocity.
	vec3d vel = vm_zero_vector;
	vec3d rotvel = vm_zero_vector;
	// The length of vel, and vel along the object's forward axis.
	float speed = 0.0f;
	float fspeed = 0.0f;
	float spare = 0.0f;
	// The rotation applied in the last step.
	matrix last_rotmat = vm_zero_matrix;
	// Old-style timestamps (0 never, 1 immediate).
	int afterburner_decay = 0;
	int shockwave_decay = 0;
	int reduced_damp_decay = 0;
	float glide_cap = 0.0f;
	float cur_glide_cap = 0.0f;
	float glide_accel_mult = 0.0f;
	float afterburner_max_rear_vel = 0.0f;
	float afterburner_rear_accel_time = 0.0f;
	// Set by the AI for the next step; all zero when none is pending.
	matrix ai_desired_orient = vm_zero_matrix;
	vec3d acceleration = vm_zero_vector;
	float gravity_const = 0.0f;
};

void physics_init(physics_info* pi);

// Exponential approach: the new value and the displacement over `time`.
void physics_approach(float time_const, float goal, float current, float time, float* new_value, float* displacement);
float physics_ramp(float current, float goal, float time_const, float time);
float physics_glide_thrust(float local_vel, float goal, float time_const, float glide_mult, float time);

// The world orientation of the player's current eye point (the ship code fills it); with
// "$Flight controls follow eyepoint orientation:" on, the controls steer about that eye.
using physics_eye_orient_source = bool (*)(matrix* eye_world);
void physics_set_eye_orient_source(physics_eye_orient_source source);

void physics_read_flying_controls(const matrix* orient, physics_info* pi, control_info* ci, float frame_time);
void physics_sim_vel(vec3d* position, physics_info* pi, const matrix* orient, const vec3d* gravity, float frame_time);
void physics_sim_rot(matrix* orient, physics_info* pi, float frame_time);
void physics_sim(vec3d* position, matrix* orient, physics_info* pi, const vec3d* gravity, float frame_time);
// The editor viewpoint's step: pitch about its own right axis, heading about the world's vertical
// axis, never a bank.
void physics_sim_editor(vec3d* position, matrix* orient, physics_info* pi, float frame_time);
void physics_sim_rot_editor(matrix* orient, physics_info* pi, float frame_time);

// Impulses and utilities.
void physics_update_reduced_damp(physics_info* pi, float impulse);
void physics_check_speed_change(physics_info* pi, const vec3d& old_vel, const char* label);
void physics_apply_whack_direct(float impulse, physics_info* pi, const vec3d* delta_rotvel, const vec3d* delta_vel,
	const matrix* orient);
void physics_apply_whack_at_point(const vec3d* force, const vec3d* point, physics_info* pi, const matrix* orient,
	const matrix* inv_inertia);
void physics_collide_whack(const vec3d* impulse, const vec3d* world_delta_rotvel, physics_info* pi,
	const matrix* orient, bool is_landing, float max_rotvel);
void physics_apply_shock(vec3d* direction, float pressure, physics_info* pi, const matrix* orient, const vec3d* min,
	const vec3d* max, float radius);
bool physics_clamp_rotvel(physics_info* pi);
bool physics_ballistic_aim(const vec3d* start, const vec3d* target, const vec3d* target_vel, float speed,
	const vec3d* gravity, vec3d* out_dir);
void inertia_add_point_mass(matrix* inertia, float mass, const vec3d* point);
bool physics_float_is_small(float f);
bool physics_vec_is_small(const vec3d* v);
