#include "io/spacemouse.h"

void spacemouse_release()
{
	// No device is opened yet: reading space mice arrives with the input devices.
}
