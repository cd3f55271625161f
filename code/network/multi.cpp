#include "network/multi.h"

#include "gamesequence/gamesequence.h"
#include "osapi/outwnd.h"

net_player* Net_player = nullptr;
bool Multi_client_handles_critical_actions = false;
ZRK_vector<ZRK_vector<ubyte>> Multi_outgoing_packets;
ZRK_vector<net_player*> Multi_ship_state_updates;
bool Multi_endgame_requested = false;
bool Show_netinfo = false;

bool multiplayer_master()
{
	return (Game_mode & GM_MULTIPLAYER) != 0 && Net_player != nullptr &&
		   (Net_player->flags & NETINFO_FLAG_AM_MASTER) != 0;
}

void multi_end_mission_request()
{
	if (multiplayer_master()) {
		outwnd_log("Server received endgame request, proceeding...\n");
		return;
	}
	Multi_endgame_requested = true;
}

void send_self_destruct_packet(unsigned short net_signature)
{
	Multi_outgoing_packets.push_back(
		{SELF_DESTRUCT, static_cast<ubyte>(net_signature & 0xFF), static_cast<ubyte>(net_signature >> 8)});
}

void send_ship_weapon_energy_state(net_player* npl)
{
	Multi_ship_state_updates.push_back(npl);
}

void multi_reset_outgoing()
{
	Multi_outgoing_packets.clear();
	Multi_ship_state_updates.clear();
	Multi_endgame_requested = false;
	Multi_client_handles_critical_actions = false;
}
