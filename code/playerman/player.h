#pragma once
// The players of the game: the current player's record (so far the callsign and the statistics)
// and how the player flies.

#include "stats/scoring.h"

// A callsign: 28 characters and the terminator.
constexpr int CALLSIGN_LEN = 28;

struct player {
	char callsign[CALLSIGN_LEN + 1] = "";
	scoring_struct stats;
};

// The player in force, or null while there is none (always in the editor).
extern player* Player;

// How the player steers: the ship follows the controls, or it turns toward a cursor the controls
// move ("Game.FlightMode").
enum class FlightMode : int { ShipLocked = 0, FlightCursor = 1 };
extern FlightMode Flight_mode;
