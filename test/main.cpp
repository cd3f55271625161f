// The test program: every test process gets a private preferences folder, a recording box presenter
// and the stub renderer, so tests neither touch the user's files, wait on a box nor need a GPU.

#include "globalincs/mspdb_callstack.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "osapi/dialogs.h"
#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
	char pattern[] = "/tmp/mivrel-prefs-XXXXXX";
	const char* folder = mkdtemp(pattern);
	if (folder == nullptr) {
		return 2;
	}
	const std::string preferences = std::string(folder) + "/";
	setenv("HCO_PREFERENCES_PATH", preferences.c_str(), 1);
	// The legacy settings store and SDL's own per-user folder stay inside the test's folder too.
	setenv("HCO_REGISTRY_PATH", (std::string(folder) + "/registry.ini").c_str(), 1);
	setenv("XDG_DATA_HOME", (std::string(folder) + "/xdg-data").c_str(), 1);
	setenv("SDL_VIDEODRIVER", "dummy", 1);

	os::dialogs::set_presenter(&test::default_presenter());
	// Code under test that reaches the renderer (scripts open debug groups, options ask for
	// capabilities) finds the stub unless the test installs a renderer of its own.
	gr_screen.mode = GraphicsAPI::Stub;
	gr_stub_install();
	callstack_init();

	testing::InitGoogleTest(&argc, argv);
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	const int result = RUN_ALL_TESTS();

	std::error_code ec;
	std::filesystem::remove_all(folder, ec);
	return result;
}
