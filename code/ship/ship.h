#pragma once
// Ship classes read from the ship tables and the live ships of a mission. So far only the class
// list with its name look-up and the ship slots with their names exist; the table readers and the
// ship runtime fill in the rest of these records.

#include "globalincs/flagset.h"
#include "globalincs/types.h"

namespace Ship {
enum class Info_Flags {
	Player_ship, // "player ship": the class may be flown by a player
	NUM_VALUES
};
} // namespace Ship

struct ship_info {
	char name[NAME_LENGTH] = "";
	flagset<Ship::Info_Flags> flags;
};

extern ZRK_vector<ship_info> Ship_info;

// Index of the class with exactly that name (any case), or -1.
int ship_info_lookup_sub(const char* token);
// As ship_info_lookup_sub; in the editor a name written the old way as "<class>#<variant>" is also
// found as "<class> (<variant>)".
int ship_info_lookup(const char* token);

constexpr int MAX_SHIPS = 500;

struct ship {
	// -1 while the slot is free.
	int objnum = -1;
	char ship_name[NAME_LENGTH] = "";
	int ship_info_index = -1;
};

extern ship Ships[MAX_SHIPS];

// Index of the ship in use with that name (any case), or -1. Player start ships are not told apart
// from other ships yet, so include_players has no effect.
int ship_name_lookup(const char* name, bool include_players = false);
// As ship_name_lookup, retried with the alternate form of a numbered name: "<base> <number>#<suffix>"
// is also looked for as "<base>#<suffix> <number>".
int ship_name_lookup_or_alternate(const char* name, bool include_players = false);

// Empties the class list and frees every ship slot.
void ship_reset_all();
