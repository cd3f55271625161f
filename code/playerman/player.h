#pragma once
// The players of the game: the current player's record. So far the callsign and the statistics.

#include "stats/scoring.h"

// A callsign: 28 characters and the terminator.
constexpr int CALLSIGN_LEN = 28;

struct player {
	char callsign[CALLSIGN_LEN + 1] = "";
	scoring_struct stats;
};

// The player in force, or null while there is none (always in the editor).
extern player* Player;
