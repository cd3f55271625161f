#pragma once
// The mission being edited or played: the records the mission file reader fills. So far only the
// cargo name table and the loadout bookkeeping that the table parser's readers update.

#include "globalincs/types.h"

// Cargo names of the mission: at most MAX_CARGO names of up to CARGO_NAME_LENGTH - 1 characters.
constexpr int MAX_CARGO = 60;
constexpr int CARGO_NAME_LENGTH = 128;
extern char Cargo_names[MAX_CARGO][CARGO_NAME_LENGTH];
extern int Num_cargo;

// Loadout entries whose ship or weapon class is unknown, counted while the mission is read.
extern int Num_unknown_loadout_classes;
