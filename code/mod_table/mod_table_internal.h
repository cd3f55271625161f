#pragma once
// Shared by the files of the game settings reader only: the key rows every pass walks, the resets of
// each group of sections, and the small readers and log helpers the key rows use.

#include "globalincs/types.h"

namespace mod_table {

struct key_row {
	// The key text; null for a check that runs at this place in every pass.
	const char* key;
	// The second spelling ("colour" for "color"), tried after the first; null when there is none.
	const char* alternate;
	// Reads the value after the key; null for a section header, which is only consumed.
	void (*read)();
	// Writes the setting's line of the settings log; null when it has none.
	void (*log)();
};

// The key rows of each group of sections, in reading order, appended to the list.
void add_general_keys(ZRK_vector<key_row>& keys);  // game, localisation and campaign
void add_graphics_keys(ZRK_vector<key_row>& keys); // HUD, S-expressions and graphics
void add_other_keys(ZRK_vector<key_row>& keys);    // network, sound, editor and the rest

// Each group's variables back to their defaults.
void reset_general();
void reset_graphics();
void reset_other();

// After all tables: the shadow-cascade check and merge, and the in-game options override.
void check_shadow_settings();
void apply_ingame_options_override();

// A settings-log line: "Game Settings Table: " and the text.
void log_setting(const char* format, ...) HCO_PRINTF_FORMAT(1, 2);
const char* yes_no(bool value);
// The first text when the setting is on, the second (if any) when it is off.
void log_choice(bool value, const char* when_true, const char* when_false = nullptr);

// Value readers at the parse cursor, as the key rows use them.
void read_bool(bool& value);
// The rest of the line, trimmed, XSTR texts resolved.
void read_line(ZRK_string& value);
// The rest of the line as written, lower-cased.
void read_raw_lower(ZRK_string& value);
// The rest of the line into a name of at most 31 characters.
void read_name(char (&value)[NAME_LENGTH]);
// An integer list into the array; values past its end are reported and dropped. The number of
// values read (at most max), the rest of the array zero.
size_t read_int_list(int* values, size_t max);
// A colour of three integers, each in 0..255; otherwise the message (with the three values) is
// reported as a table warning and false returned. Fewer than three values also give false.
bool read_checked_rgb(int (&rgb)[3], const char* message);

} // namespace mod_table
