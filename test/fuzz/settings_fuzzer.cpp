// libFuzzer entry: arbitrary bytes as the settings file hc2_open.ini and the mod settings file,
// read, written through and read back by the settings store.

#include "osapi/settings_walk.h"
#include "fuzz_support.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
std::string Preferences;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	fuzz::install_presenter();
	Preferences = fuzz::make_folder("settings-fuzz") + "preferences/";
	setenv("HCO_PREFERENCES_PATH", Preferences.c_str(), 1);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string problem = test::settings_walk(data, size, Preferences);
	if (!problem.empty()) {
		fuzz::fail(problem);
	}
	return 0;
}
