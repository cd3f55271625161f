#include "network/discord.h"

#include "osapi/outwnd.h"

namespace {
bool Running = false;
}

void discord_rpc_start()
{
	if (Running) {
		discord_rpc_shutdown();
	}
	Running = true;
	outwnd_log("Rich presence started (no client on this platform)\n");
}

void discord_rpc_shutdown()
{
	if (!Running) {
		return;
	}
	Running = false;
	outwnd_log("Rich presence stopped\n");
}

bool discord_rpc_is_running()
{
	return Running;
}
