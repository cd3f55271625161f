#pragma once
// The players of the game: the current player's record (so far the callsign and the statistics),
// how the player flies, and where the camera views from.

#include "physics/physics.h"
#include "stats/scoring.h"

// A callsign: 28 characters and the terminator.
constexpr int CALLSIGN_LEN = 28;

#include "io/timer.h"

// Player flags.
constexpr int PLAYER_FLAGS_MATCH_TARGET = 1;     // the ship matches its target's speed
constexpr int PLAYER_FLAGS_NO_TEXT_MESSAGES = 2; // the player cannot start a text message now
constexpr int PLAYER_FLAGS_AUTO_MATCH_SPEED = 8; // speed matching starts with each new target

struct player {
	char callsign[CALLSIGN_LEN + 1] = "";
	scoring_struct stats;
	int flags = 0;
	// The player's ship object, and the object it targets; -1 for none.
	int objnum = -1;
	int target_objnum = -1;
	// Until when a shield equalisation costs nothing (one costs at most once a second).
	game_timestamp shield_equalize_stamp;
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

// Switches speed matching with the target off, or on when the target is a ship moving forward.
// Nothing happens without a ship target, or for a multiplayer observer.
void player_toggle_match_target_speed();

// The object the camera views from; null when there is none.
extern object* Viewer_obj;
// Flags of the current camera view; 0 is the first-person view from Viewer_obj.
extern int Viewer_mode;
constexpr int VM_EXTERNAL = 0x1;
constexpr int VM_TOPDOWN = 0x1000;
