#pragma once
// What OpenAL offers on this machine: its version and the playback and capture devices, with
// whether each playback device supports EFX. Built on demand by opening devices briefly.

#include "globalincs/types.h"

#include <utility>

struct openal_device_info {
	// The version of the default device; 0.0 when it cannot be opened.
	int version_major = 0;
	int version_minor = 0;
	ZRK_string default_playback;
	ZRK_string default_capture;
	ZRK_vector<ZRK_string> playback_devices;
	ZRK_vector<ZRK_string> capture_devices;
	// The default playback device first, then every listed one (so the default may appear twice).
	ZRK_vector<std::pair<ZRK_string, bool>> efx_support;
};

openal_device_info openal_get_device_info();
