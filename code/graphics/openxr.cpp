#include "graphics/openxr.h"

vr_state_record vr_state;

void vr_poll_events()
{
	// No OpenXR session is started yet, so VR never becomes active.
	if (!vr_state.active) {
		return;
	}
}
