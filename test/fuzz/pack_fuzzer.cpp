// libFuzzer entry: arbitrary bytes as a .kp pack in the game folder, every file it adds read through
// the file system by name and by location, whole, at positions, by line and typed.

#include "cfile/read_walk.h"
#include "fuzz_support.h"

#include "cfile/cfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {
std::string Game_folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	fuzz::install_presenter();
	const std::string root = fuzz::make_folder("pack-fuzz");
	Game_folder = root + "game/";
	const std::string preferences = root + "preferences/";
	if (mkdir(Game_folder.c_str(), 0700) != 0 || mkdir(preferences.c_str(), 0700) != 0) {
		abort();
	}
	setenv("HCO_PREFERENCES_PATH", preferences.c_str(), 1);
	if (cfile_init((root + "game\\qtmivrel.exe").c_str()) != 0) {
		abort();
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string problem = test::pack_walk(data, size, Game_folder);
	if (!problem.empty()) {
		fuzz::fail(problem);
	}
	return 0;
}
