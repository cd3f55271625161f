#include "graphics/openxr.h"

vr_state_record vr_state;
openxr_swapchain Openxr_swapchains[2];

void vr_poll_events()
{
	// No OpenXR session is started yet, so VR never becomes active.
	if (!vr_state.active) {
		return;
	}
}

bool vr_output_running()
{
	return vr_state.active && vr_state.running;
}

bool openxr_is_active()
{
	return vr_output_running();
}
