#include "sound/openal.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace {

// An ALC name list: names separated by NULs, ended by an empty name.
ZRK_vector<ZRK_string> split_device_list(const ALCchar* list)
{
	ZRK_vector<ZRK_string> names;
	if (list == nullptr) {
		return names;
	}
	while (*list != '\0') {
		const ZRK_string name(list);
		list += name.size() + 1;
		names.push_back(name);
	}
	return names;
}

bool device_supports_efx(const ZRK_string& name)
{
	ALCdevice* device = alcOpenDevice(name.c_str());
	if (device == nullptr) {
		return false;
	}
	const bool efx = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
	alcCloseDevice(device);
	return efx;
}

} // namespace

openal_device_info openal_get_device_info()
{
	openal_device_info info;

	if (ALCdevice* device = alcOpenDevice(nullptr)) {
		if (ALCcontext* context = alcCreateContext(device, nullptr)) {
			alcMakeContextCurrent(context);
			ALCint major = 0;
			ALCint minor = 0;
			alcGetIntegerv(nullptr, ALC_MAJOR_VERSION, 1, &major);
			alcGetIntegerv(nullptr, ALC_MINOR_VERSION, 1, &minor);
			info.version_major = major;
			info.version_minor = minor;
			alcGetError(device);
			alcMakeContextCurrent(nullptr);
			alcDestroyContext(context);
		}
		alcCloseDevice(device);
	}

	const bool enumeration = alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == ALC_TRUE;

	if (const ALCchar* name = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER)) {
		info.default_playback = name;
		info.efx_support.emplace_back(info.default_playback, device_supports_efx(info.default_playback));
	}
	if (enumeration) {
		const ALCenum which = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE
								  ? ALC_ALL_DEVICES_SPECIFIER
								  : ALC_DEVICE_SPECIFIER;
		for (const ZRK_string& name : split_device_list(alcGetString(nullptr, which))) {
			info.playback_devices.push_back(name);
			info.efx_support.emplace_back(name, device_supports_efx(name));
		}
	} else if (!info.default_playback.empty()) {
		info.playback_devices.push_back(info.default_playback);
	}

	if (const ALCchar* name = alcGetString(nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER)) {
		info.default_capture = name;
	}
	if (enumeration) {
		info.capture_devices = split_device_list(alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER));
	} else if (!info.default_capture.empty()) {
		info.capture_devices.push_back(info.default_capture);
	}
	return info;
}
