#pragma once
// The autopilot: flying the player's group to the selected nav point. So far the nav points with
// their selection and the autopilot's on/off state.

#include "globalincs/types.h"

constexpr int MAX_NAVPOINTS = 8;

// Nav point flags: the first two say what the point is, the next two make it unusable.
constexpr int NP_WAYPOINT = 0x1;
constexpr int NP_SHIP = 0x2;
constexpr int NP_HIDDEN = 0x4;
constexpr int NP_NOACCESS = 0x8;

struct NavPoint {
	char name[NAME_LENGTH] = "";
	int flags = 0;
};

extern NavPoint Navs[MAX_NAVPOINTS];
// The selected nav point; -1 for none.
extern int CurrentNav;
extern bool AutoPilotEngaged;
// The mission forbids the autopilot.
extern bool Autopilot_disabled;

// A nav point the player may fly to: a waypoint or ship point, not hidden nor locked.
bool autopilot_nav_usable(int index);
// Selects the next usable nav point after the current one, wrapping; the first usable one with
// none selected. False when no point is usable.
bool autopilot_select_next_nav();

// Engages the autopilot towards the current nav point; false (nothing engaged) when it cannot be
// engaged now.
bool autopilot_start();
void autopilot_end();

// No nav points, nothing selected, disengaged; for tests and a new mission.
void autopilot_reset();
