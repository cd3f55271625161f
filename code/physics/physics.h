#pragma once
// How objects move: the physics record each object carries and the control requests fed to it.
// So far the least of both: the velocities the record keeps and the player's control inputs.

#include "math/vecmat.h"

// Control requests, each from -1 to 1 (forward thrust from 0 to 1).
struct control_info {
	float pitch = 0.0f;
	float vertical = 0.0f;
	float heading = 0.0f;
	float sideways = 0.0f;
	float bank = 0.0f;
	float forward = 0.0f;
};

struct physics_info {
	float mass = 0.0f;
	// Seconds to take up a change of velocity sideways and of rotation; 0 means at once.
	float side_slip_time_const = 0.0f;
	float rotdamp = 0.0f;
	// World velocity, metres per second.
	vec3d vel = vm_zero_vector;
	// The velocity the object may reach and the one it is steering towards.
	vec3d max_vel = vm_zero_vector;
	vec3d desired_vel = vm_zero_vector;
	// The length of vel, and vel along the object's forward axis.
	float speed = 0.0f;
	float fspeed = 0.0f;
	// Coasting with the engines off.
	bool gliding = false;
};
