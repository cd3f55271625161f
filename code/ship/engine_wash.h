#pragma once
// Engine washes of the ship tables: the cone of turbulence an engine subsystem blows behind its
// ship. Subsystems hold a pointer to their record, so a record never moves once made: the list is
// a deque, which keeps its elements in place while later tables append to it.

#include "globalincs/types.h"

struct engine_wash_info {
	char name[NAME_LENGTH] = "";
	// Half angle of the cone, radians (the table gives degrees); 18 degrees by default.
	float angle = 0.31415927f;
	float radius_mult = 1.0f;
	// World units behind the engine.
	float length = 500.0f;
	float intensity = 1.0f;
};

extern ZRK_deque<engine_wash_info> Engine_washes;
// Always the number of records in Engine_washes.
extern int Num_engine_washes;

// The record with that name (any case), or null.
engine_wash_info* engine_wash_lookup(const char* name);

// Reads one "#Engine Wash Info" entry at the parse cursor. "+nocreate" in a modular table changes
// a known record and skips an unknown one; a repeated name changes the earlier record.
void parse_engine_wash_entry(bool modular_table);

// Forgets every engine wash, as before the ship tables are read.
void engine_washes_reset();
