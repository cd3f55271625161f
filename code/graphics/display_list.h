#pragma once
// The displays of the machine with their full-screen modes, as the launcher's catalogue and the
// display options list them.

#include "globalincs/types.h"

struct display_mode {
	int width = 0;
	int height = 0;
	int bits = 0; // per pixel
};

struct display_bounds {
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
};

struct display_info {
	// The display's position in SDL's list.
	int index = 0;
	// Empty when SDL has no name for it.
	ZRK_string name;
	// All zero when SDL cannot tell them.
	display_bounds bounds;
	ZRK_vector<display_mode> modes;
};

// Starts SDL's video part for the query and shuts it down again; empty when it cannot start.
ZRK_vector<display_info> gr_get_available_displays();
