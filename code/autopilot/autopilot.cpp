#include "autopilot/autopilot.h"

NavPoint Navs[MAX_NAVPOINTS];
int CurrentNav = -1;
bool AutoPilotEngaged = false;
bool Autopilot_disabled = false;

bool autopilot_nav_usable(int index)
{
	if (index < 0 || index >= MAX_NAVPOINTS) {
		return false;
	}
	const int flags = Navs[index].flags;
	return (flags & (NP_WAYPOINT | NP_SHIP)) != 0 && (flags & (NP_HIDDEN | NP_NOACCESS)) == 0;
}

bool autopilot_select_next_nav()
{
	const int start = CurrentNav >= 0 ? CurrentNav : MAX_NAVPOINTS - 1;
	for (int step = 1; step <= MAX_NAVPOINTS; ++step) {
		const int index = (start + step) % MAX_NAVPOINTS;
		if (autopilot_nav_usable(index)) {
			CurrentNav = index;
			return true;
		}
	}
	return false;
}

bool autopilot_start()
{
	// The flight to the point (and its checks for enemies, speed and distance) comes with the AI;
	// without a usable point nothing can engage.
	if (!autopilot_nav_usable(CurrentNav)) {
		return false;
	}
	AutoPilotEngaged = true;
	return true;
}

void autopilot_end()
{
	AutoPilotEngaged = false;
}

void autopilot_reset()
{
	for (NavPoint& nav : Navs) {
		nav = NavPoint();
	}
	CurrentNav = -1;
	AutoPilotEngaged = false;
	Autopilot_disabled = false;
}
