#pragma once
// The ship class entry reader: reads every key of one "$Name:"/"$Template:" entry of the ship table
// into a class record, in the fixed order of the key groups.

#include "globalincs/types.h"
#include "ship/ship.h"

#include <array>
#include <utility>

// (gauge configuration name, ship class name) pairs that "$HUD Gauge Configs:" collects for the HUD
// gauge table reader; ship table start-up clears them.
extern ZRK_vector<std::pair<ZRK_string, ZRK_string>> Ship_hud_gauge_configs;

// Reads the rest of one entry into sip, starting at the cursor just behind the entry's name line.
// is_template: a "$Template:" entry. first_time: sip was freshly constructed for this entry, so
// absent keys may compute defaults. replace: an entry of a modular table; model-file keys then
// keep the current model when the new one cannot be found.
void ship_info_parse_entry(ship_info* sip, bool is_template, bool first_time, bool replace);

// What every group reader of an entry is given.
struct ship_entry_context {
	ship_info* sip = nullptr;
	bool is_template = false;
	bool first_time = false;
	bool replace = false;
	// "Ship Template" or "Ship Class", printed before the class name in messages.
	const char* kind_word() const { return is_template ? "Ship Template" : "Ship Class"; }
};

// One key group of an entry; the groups are read once each, in table order.
struct ship_entry_group {
	const char* name;
	void (*read)(const ship_entry_context& context);
};

constexpr int SHIP_ENTRY_GROUP_COUNT = 11;
const std::array<ship_entry_group, SHIP_ENTRY_GROUP_COUNT>& ship_entry_groups();

// The most texture replacements one class holds.
constexpr int SHIP_MAX_TEXTURE_REPLACEMENTS = 64;
