#pragma once
// Lights of the frame being drawn. So far the light record that the renderer's light list
// converts, the frame's list of lights and the cockpit switch; filling the list and filtering it
// come with the lighting module itself.

#include "globalincs/types.h"
#include "math/vecmat.h"

constexpr int LT_DIRECTIONAL = 0; // direction only
constexpr int LT_POINT = 1;       // position and radii
constexpr int LT_TUBE = 2;        // segment vec..vec2 and radii
constexpr int LT_CONE = 3;        // position, axis direction, cone angles and radii

// Light flags.
constexpr int LF_DUAL_CONE = 1 << 0; // a cone that shines both ways along its axis
constexpr int LF_NO_GLARE = 1 << 1;  // a directional light whose source is drawn without glare

struct light {
	int type = LT_DIRECTIONAL;
	// Point, tube (first end) and cone: the position; directional: the direction, negated.
	vec3d vec{};
	// Tube: the second end; cone: the axis direction.
	vec3d vec2{};
	vec3d local_vec{};
	vec3d local_vec2{};
	float intensity = 0.0f;
	// Full strength inside rada, no light beyond radb.
	float rada = 0.0f;
	float rada_squared = 0.0f;
	float radb = 0.0f;
	float radb_squared = 0.0f;
	// Colour, nominally 0 to 1.
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
	float cone_angle = 0.0f;
	float cone_inner_angle = 0.0f;
	int flags = 0;
	// The sun index for sun lights; -1 for point and cone lights.
	int instance = 0;
	// Apparent size of the source, never negative.
	float source_radius = 0.0f;
	int id = 0;
};

// The lights of the current frame. The shadow pass takes its light from the first entry and draws
// no shadows while the list is empty.
extern ZRK_vector<light> frame_lights;

// 1 while the lights are set up for the cockpit, 0 for the scene.
extern int lighting_cockpit_mode;
