#pragma once
// The displays of the machine with their full-screen modes, as the launcher's catalogue lists them.

#include "globalincs/types.h"

struct gr_display_mode {
	int width = 0;
	int height = 0;
	int bits = 0; // per pixel
};

struct gr_display_info {
	int index = 0;
	ZRK_string name;
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
	ZRK_vector<gr_display_mode> modes;
};

// Starts SDL's video part for the query and shuts it down again; empty when it cannot start.
ZRK_vector<gr_display_info> gr_display_list();
