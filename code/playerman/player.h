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

struct object;

// The object the camera views from (null when none); the player's controls set and clear it.
extern object* Viewer_obj;
// The view's mode bits (0 first person, 1 external, 8 chase, 0x1000 top-down, 0x2000 a custom
// camera ...), set by the view code and mission logic.
extern int Viewer_mode;
