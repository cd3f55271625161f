#pragma once
// Lighting profiles: named sets of tonemapping settings and of modifiers for every class of light.
// So far only the record and the current profile that the renderer reads; until the profile table
// is read the current profile is neutral (every modifier passes values through unchanged).

#include "globalincs/adjustment.h"
#include "globalincs/types.h"

struct lighting_profile {
	ZRK_string name;
	// The tonemapper number the profile table selects.
	int tonemapper = 1;
	// The piecewise power curve: toe strength, toe length, shoulder strength, shoulder length,
	// shoulder angle.
	float ppc_values[5] = {0.5f, 0.5f, 0.0f, 0.5f, 0.1f};
	float exposure = 4.0f;
	float rtao_radius = 20.0f;
	float rtao_strength = 1.0f;

	// The modifiers, one per light property. The two ambient ones are consecutive: the renderer's
	// ambient colour passes through both in this order.
	adjustment missile_light_brightness;
	adjustment missile_light_radius;
	adjustment laser_light_brightness;
	adjustment laser_light_radius;
	adjustment beam_light_brightness;
	adjustment beam_light_radius;
	adjustment tube_light_brightness;
	adjustment tube_light_radius;
	adjustment point_light_brightness;
	adjustment point_light_radius;
	adjustment cone_light_brightness;
	adjustment cone_light_radius;
	adjustment directional_light_brightness;
	adjustment ambient_light_brightness;
	adjustment overall_brightness;
	adjustment cockpit_light_radius_modifier;
	adjustment cockpit_light_intensity_modifier;
};

// The profile in force, read by the light code and the renderers.
const lighting_profile& lighting_profiles_current();
// Makes a copy of the profile current (what switching to a profile of the table does).
void lighting_profiles_set_current(const lighting_profile& profile);
