#pragma once
// The players of the game: the current player's record (so far the callsign and the statistics),
// how the player flies, and where the camera views from.

#include "physics/physics.h"
#include "stats/scoring.h"

// A callsign: 28 characters and the terminator.
constexpr int CALLSIGN_LEN = 28;

struct player {
	char callsign[CALLSIGN_LEN + 1] = "";
	scoring_struct stats;
	// The object of the player's ship; -1 for none.
	int objnum = -1;
	// What the player's controls ask of the ship this frame.
	control_info ci;
};

// The player in force, or null while there is none (always in the editor).
extern player* Player;

// How the player steers: the ship follows the controls, or it turns toward a cursor the controls
// move ("Game.FlightMode").
enum class FlightMode : int { ShipLocked = 0, FlightCursor = 1 };
extern FlightMode Flight_mode;

struct object;

// The object the camera views from; null when there is none.
extern object* Viewer_obj;
// Flags of the current camera view; 0 is the first-person view from Viewer_obj.
extern int Viewer_mode;
constexpr int VM_EXTERNAL = 0x1;
constexpr int VM_TOPDOWN = 0x1000;
