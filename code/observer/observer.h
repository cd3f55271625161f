#pragma once
// Observers: bodiless objects that a multiplayer observer flies around the scene, with their small
// fixed table; and the report that a countermeasure has drawn off a missile, to the player who
// launched it or to that player's machine.

#include "gamesnd/gamesnd.h"
#include "globalincs/types.h"

struct net_player;
struct object;

constexpr int MAX_OBSERVER_OBJS = 17;

// Bit 1 of observer::flags marks a record in use.
constexpr int OBS_FLAG_USED = 1 << 1;

// Observers fly up to this many metres per second along each axis.
constexpr float OBSERVER_MAX_VEL = 85.0f;

struct observer {
	// The observer's object slot; -1 while the record is free.
	int objnum = -1;
	int spare_objnum = -1;
	int flags = 0;
};

extern observer Observers[MAX_OBSERVER_OBJS];

// Frees every record (tests and a new game).
void observer_init();
// Creates an observer object at rest at the origin; its slot number, or -1.
int observer_create();
// Releases the observer record of an observer object; obj_delete runs it for OBJ_OBSERVER.
void observer_delete(object* objp);

// Tells the player who launched the countermeasure weapon object that it drew off a missile.
void cmeasure_report_evasion(object* objp);

// What the countermeasure report needs of subsystems not built yet.
namespace observer_seam {
// Flashes a warning text on the HUD for duration ms, blinking every interval ms (the HUD issue).
extern void (*hud_flash_text)(const char* text, int duration, int interval);
// The ship's own variant of a game sound (the ship runtime issue); none: the sound itself.
extern gamesnd_id (*ship_sound_variant)(const object* objp, gamesnd_id id);
// Plays a game sound once, centred, at full volume (the sound issue replaces the default, which
// hands it to the sound layer).
extern void (*play_sound)(gamesnd_id id);
// The network player flying the ship object, or null (the multiplayer issue).
extern net_player* (*find_player_by_object)(const object* objp);
// Sends a packet to one player on the unreliable channel (the multiplayer issue).
extern void (*send_unreliable)(net_player* to, const ubyte* data, size_t length);
} // namespace observer_seam
