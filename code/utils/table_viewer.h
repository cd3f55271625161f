#pragma once
// The table text behind an object, for the editor's table viewer: a table file and the modular
// tables that extend it, whole or only the entries of one name, each file's piece under a header
// line, with Windows line ends ready for a text box.

#include "globalincs/types.h"

// The base table, then every modular table matching the filter (such as "*-shp.tbm") in reverse
// list order. When the base table cannot be opened: the missing text, or "" without one.
ZRK_string table_viewer_file_text(const char* table_name, const char* modular_filter, const char* missing_text);

// The same files, but only the entries whose "$Name:" equals the entry name (letter case ignored):
// each from its name line up to the next name line of its file, under its file's header line.
ZRK_string table_viewer_entry_text(const char* table_name, const char* modular_filter, const char* entry_name,
	const char* missing_text);
