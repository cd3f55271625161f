#include "EngineInitialization.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/version.h"
#include "io/timer.h"
#include "osapi/outwnd.h"

#include <clocale>
#include <cstring>

namespace hco {
namespace mivrel {

bool initializeEngine(const std::string& cfilepath, int argc, char* argv[], Editor* /*editor*/,
	const InitializerCallback& listener)
{
	setlocale(LC_ALL, "C");

	listener(SubSystem::OS);

	listener(SubSystem::Timer);
	timer_init();

	listener(SubSystem::CommandLine);
	// Until the option table exists only the switch that keeps unattended runs from waiting on a box
	// is honoured.
	for (int i = 1; i < argc; ++i) {
		if (strcmp(argv[i], "-noninteractive") == 0) {
			Cmdline_noninteractive = true;
		}
	}

	const game_version version = version_current();
	outwnd_log("qtMivrel Open version: %i.%i.%i.%i\n", version.major, version.minor, version.build, version.revision);
	outwnd_log("%s\n", version_full_string().c_str());

	// The file system takes the program's path; its folder, the working directory, is the game folder.
	const std::string exe_path = cfilepath + "\\qtmivrel.exe";
	listener(SubSystem::CFile);
	if (cfile_init(exe_path.c_str()) != 0) {
		return false;
	}

	return true;
}

void shutdownEngine()
{
	outwnd_close_log();
	// The log is closed already; this only resets its state.
	outwnd_close_log();
}

} // namespace mivrel
} // namespace hco
