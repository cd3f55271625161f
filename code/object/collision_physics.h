#pragma once
// The contact of two solid objects (ships, asteroids, debris, props) and the one impulse response
// they all share: the velocity, rotation and position changes of both objects after a hit that
// the narrow-phase test of the pair found.

#include "math/vecmat.h"

struct object;

// One tested pair, built on the caller's stack. collision_info_init fills it the way every
// caller starts; the narrow-phase test fills the hit fields and the response writes `impulse`.
struct collision_info_struct {
	// The object treated as the heavier one, and the other; ships, asteroids, debris or props.
	object* heavy;
	object* light;
	// The light's centre at the moment of the hit, relative to the heavy's centre.
	vec3d light_center_at_hit;
	// The hit point relative to the heavy's centre, and relative to light_center_at_hit: the
	// lever arms of the two rotations.
	vec3d heavy_arm;
	vec3d light_arm;
	// The hit point relative to the heavy's centre as the model test reports it.
	vec3d hit_pos;
	// Unit contact normal from the heavy toward the light.
	vec3d collision_normal;
	// Fraction (0 to 1) of the frame's relative motion at which the hit happened.
	float hit_time;
	// Magnitude of the collision impulse; the callers' damage rules read it.
	float impulse;
	// Velocity of the light relative to the heavy (with the heavy's turn folded in when
	// rotational_detection is set).
	vec3d light_rel_vel;
	bool rotational_detection;
	// The hit model (the heavy's) and submodel, -1 when none.
	int model_num;
	int submodel_num;
	// The light's sphere touched an edge rather than a face.
	bool edge_hit;
	// The hit was found on a moving submodel of the heavy, tested in its own frame.
	bool moving_submodel_hit;
	// The light ship is touching down on a landing surface of the heavy.
	bool is_landing;
	// One of the two is the player's ship (ship pairs only).
	bool player_involved;
};

// Every byte 0xFF (numbers read as NaN or -1 until a test writes them; flags read as set), then
// heavy, light and is_landing = false.
void collision_info_init(collision_info_struct* info, object* heavy, object* light);

// The inverse inertia tensor in world axes. Collisions have always used O·I·Oᵀ (O the orientation
// rows), which is not the true world tensor for a rotated object; the game setting
// "$Fix collision moment of inertia:" selects Oᵀ·I·O instead, so older data keeps its feel.
void world_inverse_inertia(matrix* world_inv_inertia, const matrix* inv_inertia, const matrix* orient);

// Milliseconds a multiplayer client waits before it applies another collision impulse to the same
// ship: 0 below an impulse of 100, then from 25 growing with the cube of the excess up to 200.
int multi_collision_cooldown_ms(float impulse);

// Turns the record into the restitution and friction impulse on both objects, lands or reorients
// a light ship on a landing surface, and separates the two. Main thread only.
void calculate_collision_physics(collision_info_struct* info);
