#include "network/multimsgs.h"

#include "osapi/dialogs.h"

void send_animation_start(int /*animation_id*/, const object* parent_object, int special_mode, int /*direction*/,
	bool /*forced*/, bool /*instant*/, bool /*pause*/)
{
	HCO_ASSERT_MSG(special_mode != 0 || parent_object != nullptr,
		"Tried to synchronize an animation with neither an attached object, nor a valid special object mode.");
}
