#include "io/joy_ff.h"

namespace {
// Force feedback starts with the player's joystick, which does not exist yet.
bool Joy_ff_initialised = false;
bool Joy_ff_active = false;
} // namespace

void ff_suspend()
{
	if (Joy_ff_initialised && Joy_ff_active) {
		Joy_ff_active = false;
	}
}

void ff_resume()
{
	if (Joy_ff_initialised) {
		Joy_ff_active = true;
	}
}

bool ff_is_active()
{
	return Joy_ff_active;
}
