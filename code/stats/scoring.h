#pragma once
// Scoring: a pilot's statistics and the rank list. So far the rank index of the statistics and
// the ranks' names and titles.

#include "globalincs/types.h"

struct scoring_struct {
	// Index into Ranks.
	int rank = 0;
};

struct rank_stuff {
	ZRK_string name;
	// Shown instead of the name when not empty.
	ZRK_string alt_name;
	ZRK_string title;
};

// In rank order; filled by the rank table.
extern ZRK_vector<rank_stuff> Ranks;
