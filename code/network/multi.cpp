#include "network/multi.h"

#include "gamesequence/gamesequence.h"

net_player* Net_player = nullptr;

bool multiplayer_master()
{
	return (Game_mode & GM_MULTIPLAYER) != 0 && Net_player != nullptr &&
		   (Net_player->flags & NETINFO_FLAG_AM_MASTER) != 0;
}
