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

// The swap-chain image size of one eye (left 0, right 1); 0 x 0 until a session made them.
struct openxr_swapchain {
	uint32_t width = 0;
	uint32_t height = 0;
};

extern openxr_swapchain Openxr_swapchains[2];

// The headset shows what is rendered: the session runs and is ready for frames.
bool openxr_is_active();

// Polls one OpenXR event while VR is active.
void vr_poll_events();

// True while the OpenXR output is set up and its session runs.
bool vr_output_running();
