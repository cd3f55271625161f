#pragma once
// Virtual reality through OpenXR: the session state the rest of the engine asks about.

#include <cstdint>

struct vr_state_record {
	// An OpenXR instance and session exist and are polled.
	bool active = false;
	// The session runs and frames are submitted.
	bool running = false;
	int64_t last_state_change = 0;
};

extern vr_state_record vr_state;

// Polls one OpenXR event while VR is active.
void vr_poll_events();

// True while the OpenXR output is set up and its session runs.
bool vr_output_running();
