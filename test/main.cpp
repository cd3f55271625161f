// The test program: every test process gets a private preferences folder and a recording box
// presenter, so tests neither touch the user's files nor wait on a box.

#include "globalincs/mspdb_callstack.h"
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
	callstack_init();

	testing::InitGoogleTest(&argc, argv);
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	const int result = RUN_ALL_TESTS();

	std::error_code ec;
	std::filesystem::remove_all(folder, ec);
	return result;
}
