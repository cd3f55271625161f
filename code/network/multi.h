#pragma once
// Multiplayer game state. So far the least of it: the local network player with its flags, whether
// this machine is the server, and what the controls hand to the transport to send.

#include "globalincs/types.h"

struct player;

// Network player flags.
constexpr int NETINFO_FLAG_AM_MASTER = 0x2;    // this machine is the server
constexpr int NETINFO_FLAG_OBSERVER = 0x80;    // watching, not flying
constexpr int NETINFO_FLAG_RESPAWNING = 0x200; // between ships: the keys of the old one do nothing
constexpr int NETINFO_FLAG_LIMBO = 0x800;      // out of the game for now

struct net_player {
	int flags = 0;
	// The player record this network player flies as; null before it has one.
	player* m_player = nullptr;
};

// The local network player; null outside a multiplayer game.
extern net_player* Net_player;

// A multiplayer game (Game_mode) in which this machine is the server.
bool multiplayer_master();

// Whether a client decides its own weapon and energy keys instead of leaving them to the server.
extern bool Multi_client_handles_critical_actions;

// The network information display is shown.
extern bool Show_netinfo;

// Packet types.
constexpr ubyte SELF_DESTRUCT = 0xAB;
// Tells a player that a countermeasure drew off a missile; the type byte alone.
constexpr ubyte COUNTERMEASURE_SUCCESS = 218;

// Packets waiting for the transport, oldest first.
extern ZRK_vector<ZRK_vector<ubyte>> Multi_outgoing_packets;
// Network players due the current weapon and energy state of their ship.
extern ZRK_vector<net_player*> Multi_ship_state_updates;
// Set on a client once it asked the server to end the mission.
extern bool Multi_endgame_requested;

// A client asks the server to end the mission; the server takes its own request at once.
void multi_end_mission_request();
// A client's request to blow up its own ship: SELF_DESTRUCT with the ship's 16-bit net signature.
void send_self_destruct_packet(unsigned short net_signature);
// Sends the network player its ship's weapon and energy state.
void send_ship_weapon_energy_state(net_player* npl);

// Forgets what waits for the transport and every switch above; for tests.
void multi_reset_outgoing();
