#pragma once
// Campaigns: the campaign file, its missions and the player's progress through them. So far only the
// campaign defaults and the ignore lists that the game settings table fills.

#include "globalincs/types.h"

// The campaign a pilot starts with: at most 27 characters, no extension.
constexpr size_t DEFAULT_CAMPAIGN_NAME_SIZE = 28;
extern char Default_campaign_file_name[DEFAULT_CAMPAIGN_NAME_SIZE];

// Campaign and mission files that lists of campaigns and missions leave out: lower case, without
// extension.
extern ZRK_vector<ZRK_string> Ignored_campaigns;
extern ZRK_vector<ZRK_string> Ignored_missions;

// The loaded campaign. So far only its file name (it may end in ".hg2"); empty when none is loaded.
struct campaign {
	char filename[32] = "";
};
extern campaign Campaign;
