// libFuzzer entry: arbitrary bytes as the option file cmdline_hco.cfg and the process's arguments,
// parsed, applied and handed to the settings store, which must create nothing outside its folder.

#include "cmdline/cmdline_walk.h"
#include "fuzz_support.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::string Sandbox;
std::string Preferences;
std::string Working;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	fuzz::install_presenter();
	// Folders a few levels down, so that a path climbing out of them still lands in the sandbox.
	Sandbox = fuzz::make_folder("cmdline-fuzz") + "sandbox/";
	const std::string deep = Sandbox + "a/b/c/d/e/f/";
	Preferences = deep + "preferences/";
	Working = deep + "game/";
	std::filesystem::create_directories(Preferences);
	std::filesystem::create_directories(Working);
	setenv("HCO_PREFERENCES_PATH", Preferences.c_str(), 1);
	if (chdir(Working.c_str()) != 0) {
		abort();
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string problem = test::cmdline_walk(data, size, Sandbox, Preferences, Working);
	if (!problem.empty()) {
		fuzz::fail(problem);
	}
	return 0;
}
