#pragma once
// What the image readers' libFuzzer harnesses share: a game folder whose data\maps receives each
// input as an image file, and the run of one walk of test/util/image_walk.h over it.

#include "fuzz_support.h"
#include "util/image_walk.h"

#include "cfile/cfile.h"
#include "graphics/2d.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace fuzz {

inline std::string& image_game_folder()
{
	static std::string folder;
	return folder;
}

inline int image_fuzzer_init(const char* name)
{
	install_presenter();
	const std::string root = make_folder(name);
	image_game_folder() = root + "game/";
	const std::string preferences = root + "preferences/";
	if (mkdir(image_game_folder().c_str(), 0700) != 0 || mkdir(preferences.c_str(), 0700) != 0) {
		abort();
	}
	setenv("HCO_PREFERENCES_PATH", preferences.c_str(), 1);
	if (cfile_init((root + "game\\qtmivrel.exe").c_str()) != 0) {
		abort();
	}
	// The 16-bit formats the palette and 16-bit readers pack into, as graphics start-up sets them.
	gr_set_pixel_formats(16);
	return 0;
}

inline int image_fuzzer_run(std::string (*walk)(const uint8_t*, size_t, const std::string&), const uint8_t* data,
	size_t size)
{
	const std::string problem = walk(data, size, image_game_folder());
	if (!problem.empty()) {
		fail(problem);
	}
	return 0;
}

} // namespace fuzz

// Defines the harness's two entry points for one walk.
#define HCO_IMAGE_FUZZER(folder_name, walk)                                                                     \
	extern "C" int LLVMFuzzerInitialize(int*, char***)                                                           \
	{                                                                                                            \
		return fuzz::image_fuzzer_init(folder_name);                                                             \
	}                                                                                                            \
	extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                                      \
	{                                                                                                            \
		return fuzz::image_fuzzer_run(walk, data, size);                                                         \
	}
