#pragma once
// Version records: the program's own version and the versions that data files state (mission
// format, a mod's minimum and target engine version, deprecation versions of script hooks).

#include "globalincs/types.h"

#include <cstdint>

struct game_version {
	int32_t major = 0;
	int32_t minor = 0;
	int32_t build = 0;
	// 0: no revision given; comparisons then ignore it.
	int32_t revision = 0;
};

game_version version_make(int32_t major, int32_t minor, int32_t build, int32_t revision);
game_version version_current();
// "26.3.0.<build date>_<source revision>"
const char* version_full_text();
// "<build date>_<source revision>", the part of the full text after the three numbers.
const char* version_revision_text();

// Reads up to four '.'-separated decimal numbers; a part that is empty, not all digits, or does not
// fit 32 bits ends the reading, and the fields not yet filled keep the default.
game_version version_from_text(const ZRK_string& text, int32_t default_value = 0);

// Readers at the parse cursor of the table being read. The line form takes the rest of the line as
// version text (default 0). The token form requires "+Major:", "+Minor:" and "+Build:", each with an
// integer, and takes an optional "+Revision:"; a missing token fails as a required token does
// (parse::ParseException after five lines).
game_version version_parse_line();
game_version version_parse_tokens();

bool version_is_set(const game_version& v);

bool operator==(const game_version& a, const game_version& b);
bool operator!=(const game_version& a, const game_version& b);
bool operator<(const game_version& a, const game_version& b);
bool operator<=(const game_version& a, const game_version& b);
bool operator>(const game_version& a, const game_version& b);
bool operator>=(const game_version& a, const game_version& b);

ZRK_string version_to_string(const game_version& v, bool major_minor_only = false);
// "Halcyra 2 Open v<full version>[ Debug] <render back end>"
ZRK_string version_full_string();
