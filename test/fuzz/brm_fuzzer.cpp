// libFuzzer entry: arbitrary bytes as a .brm model file, loaded through the model slots as ships,
// props and jump nodes load theirs (test/util/model_walk.h).

#include "fuzz_support.h"
#include "util/model_walk.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "io/timer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

std::string& game_folder()
{
	static std::string folder;
	return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	fuzz::install_presenter();
	const std::string root = fuzz::make_folder("brm-fuzz");
	game_folder() = root + "game/";
	const std::string preferences = root + "preferences/";
	if (mkdir(game_folder().c_str(), 0700) != 0 || mkdir(preferences.c_str(), 0700) != 0) {
		abort();
	}
	setenv("HCO_PREFERENCES_PATH", preferences.c_str(), 1);
	if (cfile_init((root + "game\\qtmivrel.exe").c_str()) != 0) {
		abort();
	}
	timer_init();
	// The textures a model names are looked up through the bitmap manager, over the stub renderer.
	gr_screen.mode = GraphicsAPI::Stub;
	gr_stub_install();
	bm_init();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string problem = test::brm_walk(data, size, game_folder());
	if (!problem.empty()) {
		fuzz::fail(problem);
	}
	return 0;
}
