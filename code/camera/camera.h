#pragma once
// The camera module. So far only the field of view a head-mounted display gives the cameras.

// A field of view in the form the headset gives it.
struct vr_fov_record {
	float left = 0.0f;
	float right = 0.0f;
	float up = 0.0f;
	float down = 0.0f;
	// Written by the virtual-reality start-up; until then the cameras use their own field of view.
	bool set = false;
};

// Two records, both written with the same values by the virtual-reality start-up.
extern vr_fov_record vr_fov_records[2];
