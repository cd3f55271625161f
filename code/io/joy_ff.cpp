#include "io/joy_ff.h"

#include "io/joystick.h"

namespace {
bool Joy_ff_initialised = false;
bool Joy_ff_active = false;
} // namespace

bool ff_init()
{
	if (Joy_ff_initialised) {
		return true;
	}
	if (!io::joystick::isPlayerJoystickPresent(io::joystick::CID_JOY0)) {
		return false;
	}
	// Neither the rumble nor the haptic back end exists yet, so no device can play effects.
	return false;
}

void ff_shutdown()
{
	Joy_ff_initialised = false;
	Joy_ff_active = false;
}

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
