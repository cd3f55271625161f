#pragma once
// Multiplayer game state. So far the least of it: the local network player with its flags, and
// whether this machine is the server of a multiplayer game.

// This machine is the server.
constexpr int NETINFO_FLAG_AM_MASTER = 2;

struct net_player {
	int flags = 0;
};

// The local network player; null outside a multiplayer game.
extern net_player* Net_player;

// A multiplayer game (Game_mode) in which this machine is the server.
bool multiplayer_master();
