#include "EngineInitialization.h"

#include "cmdline/cmdline.h"
#include "globalincs/version.h"
#include "io/timer.h"
#include "osapi/outwnd.h"

#include <clocale>

namespace hco {
namespace mivrel {

bool initializeEngine(const std::string& /*cfilepath*/, int argc, char* argv[], Editor* /*editor*/,
	const InitializerCallback& listener)
{
	setlocale(LC_ALL, "C");

	listener(SubSystem::OS);

	listener(SubSystem::Timer);
	timer_init();

	listener(SubSystem::CommandLine);
	cmdline_parse(argc, argv);
	if (!cmdline_apply()) {
		return false;
	}

	const game_version version = version_current();
	outwnd_log("qtMivrel Open version: %i.%i.%i.%i\n", version.major, version.minor, version.build, version.revision);
	cmdline_log_passed_options();
	outwnd_log("%s\n", version_full_string().c_str());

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
