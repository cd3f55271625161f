#pragma once
// The files the program carries inside itself: default tables, Lua scripts, shader sources and
// window icons. Table readers fall back on them when the game data has none, and the file system
// offers them as a read-only root below every directory on disk.

#include "globalincs/types.h"

#include <cstdint>

struct default_file {
	// Directory in the file system's path-type form ("data\\tables"); empty for a file that is only
	// reached by name.
	const char* path = nullptr;
	const char* filename = nullptr;
	// Not followed by a terminating zero.
	const void* contents = nullptr;
	uint64_t size = 0;
};

// The table, in the order the memory root lists it.
extern const default_file Default_files[];
extern const size_t Num_default_files;

// The file of that name (any letter case); a missing name is a fatal error, after which the
// result is an empty record.
default_file def_files_get(const ZRK_string& filename);
ZRK_vector<default_file> def_files_all();
