#pragma once
// The table parser that every table, mission and campaign reader stands on: a file becomes
// processed text (comments and version comments resolved, line ends normalised), which the readers
// walk with one shared cursor, matching keys and reading values, every message carrying the file
// name and line. Also the text helpers used on names and texts read from tables.

#include "cfile/cfile.h"
#include "globalincs/types.h"
#include "globalincs/version.h"

#include <cstdarg>
#include <cstdint>
#include <stdexcept>

struct default_file;
struct vec3d;
struct matrix;
struct pbh_angles;

// ---------------------------------------------------------------------------------------------
// Exceptions

namespace parse {

// A table reader that catches it abandons the rest of its file.
class ParseException : public std::runtime_error {
  public:
	explicit ParseException(const std::string& message) : std::runtime_error(message) {}
};

// The file could not be opened, or no name was given.
class FileOpenException : public ParseException {
  public:
	explicit FileOpenException(const std::string& message) : ParseException(message) {}
};

// Data that needs a newer engine; callers catch it apart from parse errors.
class VersionException : public std::runtime_error {
  public:
	VersionException(const std::string& message, const game_version& required)
		: std::runtime_error(message), m_required(required)
	{
	}
	const game_version& required_version() const { return m_required; }

  private:
	game_version m_required;
};

} // namespace parse

// ---------------------------------------------------------------------------------------------
// Parse state. One text is parsed at a time, on the main thread; a nested parse saves and restores
// the position around itself and uses buffers of its own.

// Size of the file-name field, with the terminator.
constexpr size_t PARSE_FILENAME_LENGTH = 256;
// Size of the line buffer of the processed text and of the work buffer of the text readers.
constexpr int PARSE_BUF_SIZE = 4096;

// The processed text and the raw text of the file last read; both have Parse_text_capacity bytes
// (0 while none is allocated). They only grow, and are released at program exit.
extern char* Parse_text;
extern char* Parse_raw_text;
extern size_t Parse_text_capacity;

// The cursor every reader starts at and moves.
extern char* Mp;
extern char Parse_file_name[PARSE_FILENAME_LENGTH];
// Reports since the last rewind_parse.
extern int Parse_warning_count;
extern int Parse_error_count;
// The token that the last successful required-token search matched.
extern const char* Last_token_found;

// Expected MD5 digests (lower-case hex) of tables that the retail data ships in Latin-1, by
// lower-case file name. A listed file whose text matches is converted without a warning.
extern ZRK_map<ZRK_string, ZRK_string> Retail_table_digests;

// A faulty line of shipped data, repaired where it is found. The line is matched whole, with its
// "\n"; each edit names its offset in the Latin-1 line and in its UTF-8 form.
struct table_line_edit {
	size_t offset;
	size_t offset_utf8;
	// The new character, or '\0' to delete the one at the offset.
	char replacement;
};
struct table_line_repair {
	ZRK_string line; // Latin-1, ending in "\n"
	ZRK_vector<table_line_edit> edits;
};
extern ZRK_vector<table_line_repair> Table_line_repairs;

// Makes both engine buffers at least size + 1 bytes and clears them.
void reserve_parse_buffers(size_t size);

// Reads a table file into the raw text and builds the processed text; null buffers mean the
// engine's (a caller's two buffers must each hold the file's size and a terminator). Throws
// parse::FileOpenException when the file cannot be opened and parse::ParseException when it is
// empty. The cursor is not moved: rewind_parse follows.
void read_file_text(const char* filename, int path_type = CF_TYPE_ANY, char* processed_text = nullptr,
	char* raw_text = nullptr);
// The first half of read_file_text: the file's text, unscrambled and in the current encoding, in
// the raw buffer.
void load_table_bytes(const char* filename, int path_type, char* raw_text = nullptr);

// Turns the raw text (zero-terminated) into processed text: line ends become "\n", known faulty
// lines are repaired, comments and version comments are resolved, and every line of the file keeps
// exactly one "\n" so that line numbers stay those of the file. Null buffers mean the engine's.
// A caller's processed buffer must hold the raw text and its terminator.
void build_processed_text(char* processed_text = nullptr, const char* raw_text = nullptr);

// Makes a built-in default file the text being parsed; its name in messages is "internal default
// file <name>". No encoding or scrambling checks take place.
void read_default_file_text(const default_file& file);

// Puts the cursor at the start of the text (the engine's processed text when none is given) and
// clears the counts. Every table reader calls it after reading its file.
void rewind_parse(char* processed_text = nullptr);
// "Parse complete." and the counts, to the debug log.
void log_parse_totals();

// A stack of parse positions (file name, cursor, counts) for nested parses.
void save_parse_position();
void restore_parse_position();

// Whether a version comment (";;HCO 26.3;;") starts at the text: keep_rest_of_line says whether
// the engine is new enough for the rest of the line, length how many characters the comment takes.
bool match_version_comment(const char* text, bool& keep_rest_of_line, size_t& length);

// ---------------------------------------------------------------------------------------------
// Tokens and keys. Keys match case-insensitively as prefixes of the text at the cursor.

bool is_white_char(char c); // space, tab, "\n", "\r"
bool is_gray_char(char c);  // space, tab
bool is_paren_char(char c);
// Whether a character may not follow a number (anything but end of text, white space, ')' and ',').
bool is_junk_after_number(char c);

// Moves the cursor past white space; true when it then stands at the end of the text.
bool skip_white_space();
// The same on the given cursor (the parse cursor when null).
bool skip_white_space_at(char** cursor);
// Moves past spaces and tabs; true when the cursor then stands on "\n".
bool skip_gray_space();
char skip_gray_space_peek();
bool at_end_of_text();
// Consumes "\r" and then "\n" at the cursor; true when it moved.
bool skip_line_end();
// Moves to the next "\n" (or a character of more_terminators, fewer than 125), or the end.
void advance_to_eoln(const char* more_terminators = nullptr);
// Moves over one token (quotes keep their spaces); returns the character it stopped at.
char advance_past_token();
// White space, then everything up to the next white space.
void skip_next_token();
// The text at the cursor up to its line end (at most 63 characters), for messages; the cursor
// stays. drop_final_separator removes a last ',' or ')'.
const char* copy_next_tokens(bool drop_final_separator);
// Consumes a ',' after spaces and tabs, or a ')' after white space; otherwise the cursor stays.
bool consume_comma();
bool consume_close_paren();
// Whether the text at the cursor begins with the token (no white space skipped).
bool token_at_cursor(const char* token);
// The same after skipping white space.
bool token_follows(const char* token);
// Copies the token at the cursor (at most max characters; quotes are dropped) without moving.
void copy_token(char* buffer, int max);
void copy_token(ZRK_string& token);
// Skips white space and reads a token of at most 31 characters (buffer of NAME_LENGTH bytes).
void read_token(char* buffer);
void read_token(ZRK_string& token);

// Requires the token at the cursor or at the start of one of the next four lines, one error per
// line tried; then throws parse::ParseException "Required string not found". Returns 1.
int required_string(const char* token);
// 1 and past the token when it follows; else 0 with the cursor after the white space.
int optional_string(const char* token);
// 0 for the first token, 1 for the second; moves past it only with advance.
int required_string_either(const char* first, const char* second, bool advance = false);
// 0, 1, or -1 when neither follows.
int optional_string_either(const char* first, const char* second, bool advance = false);
// Index of the first of the tokens at the cursor, which does not move past it; -1 after five
// failed lines (never throws).
int required_string_one_of(int arg_count, ...);
// Index of the token found and moved past, or -1.
int optional_string_one_of(int arg_count, ...);

// Searches the first tokens of the following lines.
bool skip_to_start_of_string(const char* token);
// 1 past the token; with an end token, 0 at a '#' line and -1 at the end token; 0 at end of text.
int skip_to_string(const char* token, const char* end_token = nullptr);
bool skip_to_start_of_string_either(const char* first, const char* second, const char* end_token = nullptr);
bool find_string_in_list(const ZRK_vector<ZRK_string>& tokens);

// The editor's searches, with which the mission writer finds its place in the previous file.
// While Mivrel_parse_flag is not 0 the first two return 0 at once.
extern int Mivrel_parse_flag;
extern int Token_found_flag;
int required_string_mivrel(const char* token, const char* end_token = nullptr);
int optional_string_mivrel(const char* token, const char* end_token1 = nullptr, const char* end_token2 = nullptr);
int required_string_either_mivrel(const char* first, const char* second);
int required_string_one_of_mivrel(int arg_count, ...);

// Reports a parse message with file and line: level 0 warning, 1 error (fatal unless
// -noparseerrors), 2 warning through the second warning entry.
void error_display(int level, const char* format, ...) HCO_PRINTF_FORMAT(2, 3);
// The line of the file the cursor stands on.
int current_line_number();
// A line in the "Parse" category of the debug log.
void parse_diag_print(const char* format, ...) HCO_PRINTF_FORMAT(1, 2);

// printf-style formatting into a growable string, without length limit: the text is measured,
// the string resized to it, then filled. Returns the length, or -1 (string unchanged) when the
// format cannot be applied.
int vsprintf(ZRK_string& dest, const char* format, va_list args) HCO_PRINTF_FORMAT(2, 0);
int sprintf(ZRK_string& dest, const char* format, ...) HCO_PRINTF_FORMAT(2, 3);

// ---------------------------------------------------------------------------------------------
// Values. Each reader starts at the cursor, moves past what it read and logs what it stored.

// Results of the number readers.
constexpr int STUFF_VALUE_READ = 2;
constexpr int STUFF_EMPTY_ENTRY = 1; // optional forms: no value, but a comma follows
constexpr int STUFF_NO_VALUE = 0;

int stuff_int(int* i);
int stuff_int_optional(int* i);
void stuff_ubyte(ubyte* i);
int stuff_float(float* f);
int stuff_float_optional(float* f);
int stuff_uint64(uint64_t* i);
void stuff_int_array(int* array, int count);
void stuff_float_array(float* array, int count);

// Vectors, matrices and angles are read once the vector module is part of the engine.
void stuff_vec3d(vec3d* v);
void stuff_vec2d(float* v);
void stuff_parenthesized_vec3d(vec3d* v);
void stuff_parenthesized_vec2d(float* v);
void stuff_matrix(matrix* m);
// Pitch, heading and bank in degrees, in that order.
void stuff_angles_degrees(pbh_angles* a);

void stuff_boolean(bool* b, bool a_to_eol = true);
void stuff_boolean_int(int* i);
void stuff_boolean_flag(int* flags, int flag, bool a_to_eol = true);
// Whether the token is a boolean word (in several languages) or begins with a digit.
bool parse_boolean_word(const char* token, bool* b);

// The kinds of text of stuff_string.
enum : int {
	F_NAME = 1,             // one line
	F_DATE = 2,             // one line
	F_NOTES = 3,            // block ended by "$End Notes:"
	F_FILESPEC = 4,         // one line, a name is expected
	F_BRIEFING_TEXT = 5,    // block ended by "$End Briefing Text:"
	F_PATHNAME = 7,         // one line
	F_MESSAGE = 9,          // one line
	F_MULTITEXT = 10,       // block ended by "$end_multi_text"
	F_RAW = 11,             // one line, not localised
	F_RAW_FILESPEC = 12,    // one line, not localised
	F_NAME_NEXT_LINE = 13,  // one line, which may start on a later line
};

// Reads a text of the given kind into a buffer of len bytes.
void stuff_string(char* outstr, int type, int len, const char* terminators = nullptr);
void stuff_string(ZRK_string& outstr, int type, const char* terminators = nullptr);
// The rest of the line; the cursor moves past its end.
void stuff_whole_line(ZRK_string& outstr);
// A new copy (freed by the caller) of the trimmed text, or null when it is empty.
char* stuff_and_duplicate_string(int type);
void stuff_string_until_marker(char* outstr, const char* marker, int len);
// Copy from the cursor up to the marker (found anywhere after it, any case); the cursor stays.
void copy_text_until_marker(char* outstr, const char* marker, int len);
void copy_text_until_marker(ZRK_string& outstr, const char* marker);
// Copy from the cursor up to the line end or a terminator; the cursor stays. The buffer form
// copies at most size - 1 characters.
void copy_to_eoln(char* outstr, const char* terminators, size_t size = PARSE_BUF_SIZE);
void copy_to_eoln(ZRK_string& outstr, const char* terminators);
// With the cursor on a double quote: the text up to the next one; the cursor moves past it. The
// buffer form stores at most size - 1 characters and returns the quoted text's length.
void read_quoted_string(ZRK_string& outstr);
size_t read_quoted_string(char* outstr, size_t size);
// A quoted text (0) or '@' and a mission variable's name (1); -1 on error.
int get_string_or_variable(ZRK_string& outstr);
int get_string_or_variable(char* outstr, size_t size);
// The text between the start marker and its matching end marker, counting nested pairs, in a new
// allocation with `extra` more bytes (freed by the caller).
char* read_nested_block(const char* start_marker, const char* end_marker, int extra = 0);

// ---------------------------------------------------------------------------------------------
// Lists: "(" items ")" with optional commas; items may stand on several lines.

// What the quoted names of an integer list are looked up as.
enum class ParseLookupType {
	INTEGER_LIST = 0,
	SHIP_NAME_LIST = 1,
	SHIP_CLASS_LIST = 2,
	WEAPON_CLASS_LIST = 3,
	WEAPON_POOL_LIST = 4,
	FIREBALL_TYPE_LIST = 5,
	MISSION_LOADOUT_SHIP_LIST = 6,
	MISSION_LOADOUT_WEAPON_LIST = 7,
	CAMPAIGN_LOADOUT_SHIP_LIST = 8,
	CAMPAIGN_LOADOUT_WEAPON_LIST = 9,
};
const char* lookup_type_name(ParseLookupType type);

// One entry of a ship or weapon loadout; -1 where not given.
struct loadout_row {
	int ship_class = -1;
	int ship_class_variable = -1;
	int count = -1;
	int count_variable = -1;
};

// A name and its bit mask, as flag names are given to stuff_flag_names.
struct flag_def_list {
	const char* name;
	int def;
	ubyte var;
};

void stuff_int_list(ZRK_vector<int>& list, ParseLookupType lookup_type = ParseLookupType::INTEGER_LIST);
int stuff_int_list(int* list, size_t max_ints, ParseLookupType lookup_type = ParseLookupType::INTEGER_LIST);
void stuff_float_list(ZRK_vector<float>& list);
int stuff_float_list(float* list, size_t max_floats);
int stuff_bool_list(bool* list, size_t max_bools);
void stuff_vec3d_list(ZRK_vector<vec3d>& list);
void stuff_string_list(ZRK_vector<ZRK_string>& list);
int stuff_string_list(char (*list)[NAME_LENGTH], size_t max_strings);
void stuff_loadout_list(ZRK_vector<loadout_row>& list, ParseLookupType lookup_type);
void stuff_flag_names(int* flags, const flag_def_list* definitions, size_t count);
// "+Val: <key> <value>" lines, the first of each key kept, then the end marker.
void parse_string_map(ZRK_map<ZRK_string, ZRK_string>& map, const char* end_marker);

// Index of the first entry equal to the name (any case), or -1, reported when report is set.
int lookup_in_name_list(const char* name, const char* const* list, size_t count, const char* description,
	bool report);
int stuff_name_lookup(const char* const* list, size_t count);
void find_key_and_lookup(const char* key, int* index, const char* const* list, size_t count, const char* description);
bool find_optional_key_and_lookup(int* index, const char* const* list, size_t count);
// "$Cargo 1:" looked up in the mission's cargo names, added when new; returns the count of names.
int find_key_lookup_or_add(int* index);

// ---------------------------------------------------------------------------------------------
// Modular tables

// True while parse_modular_table runs its callback.
extern bool Parsing_modular_table;

// Hands every modular table matching the pattern ("*-shp.tbm") to the callback, by its full name,
// in the file list's order for the sort mode (the reverse of the order in which the file system
// collects them, by default). Returns the number of files.
int parse_modular_table(const char* name_check, void (*parse_callback)(const char* filename),
	int path_type = CF_TYPE_TABLES, int sort = CF_SORT_REVERSE);

// ---------------------------------------------------------------------------------------------
// Text helpers. Case-insensitive operations use one shared locale, chosen on first use.

void lowercase_text(char* text);
void string_tolower(ZRK_string& text);
void string_toupper(ZRK_string& text);
bool string_equal_nocase(const ZRK_string& a, const ZRK_string& b);
bool string_less_nocase(const ZRK_string& a, const ZRK_string& b);
// First occurrence of part in text, any case; null when none or part is empty.
const char* stristr(const char* text, const char* part);
char* stristr(char* text, const char* part);
// Compares ignoring case and one final 's' on either text; 0 when equal.
int stricmp_plural(const char* a, const char* b);
// Compares file names ignoring case and extension; 0 when equal.
int compare_names_without_extension(const char* a, const char* b);
// Empty, or an optional sign followed only by digits.
bool can_construe_as_integer(const char* text);

void string_trim_leading(char* text);
void string_trim_leading(ZRK_string& text);
void string_trim_trailing_white(char* text);
void string_trim_trailing_white(ZRK_string& text);
void string_trim_both(char* text);
void string_trim_both(ZRK_string& text);
// Removes space, tab, "\r" and "\n" at both ends; false when nothing changed.
bool string_trim_set(ZRK_string& text);
bool drop_extension(char* text);
bool drop_extension(ZRK_string& text);
void remove_first_char(char* text);
void newlines_to_spaces(char* text);
void newlines_to_spaces(ZRK_string& text);
void collapse_doubled_char(char* text, char c);
void collapse_doubled_char(ZRK_string& text); // '#'
// The first '#' (passing over "##" when skip_doubled is set): a pointer, or an index (-1 when none).
char* first_hash_position(char* text, bool skip_doubled);
int first_hash_position(const ZRK_string& text, bool skip_doubled);
// Cuts at that '#' and the spaces before it; whether it cut.
bool end_at_first_hash(char* text, bool skip_doubled);
bool end_at_first_hash(ZRK_string& text, bool skip_doubled);
bool truncate_to_31(ZRK_string& text);
// At most 512 characters of the text; a longer text ends in "[...]" after 506.
constexpr size_t MESSAGE_TRUNCATE_LENGTH = 512;
void truncate_for_message(char* buffer, const char* text);
// The first 30 lines, then "[...]" when there were more.
void truncate_to_lines(ZRK_string& text);

// Replaces old by new_text (any case) in place, within max_len characters and, when range > 0,
// only where old starts before text + range. Returns the offset, -1 when not found, -2 when the
// result would not fit, -3 for bad arguments.
ptrdiff_t replace_one(char* text, const char* old_text, const char* new_text, size_t max_len, ptrdiff_t range = 0);
// The number of replacements, or -2 / -3.
int replace_all(char* text, const char* old_text, const char* new_text, size_t max_len, ptrdiff_t range = 0);
int replace_all(ZRK_string& context, const ZRK_string& from, const ZRK_string& to);

// Valid UTF-8 as it is, Latin-1 converted, anything else cut before its first invalid sequence.
void coerce_to_utf8(ZRK_string& out, const char* text);

// Wrapping to a pixel width, measured with the current font (16 pixels per measurement when none).
ZRK_vector<std::pair<size_t, size_t>> str_wrap_to_width(const char* source_string, int max_pixel_w,
	int source_length = -1);
// Lines are cut where the width is reached, at the last run of spaces before it. The work buffer of
// one line holds SPLIT_STR_BUFFER_SIZE bytes; a longer line is ended there.
constexpr int SPLIT_STR_BUFFER_SIZE = 512;
// Fills p_str with the start and n_chars with the length of each line, for at most max_lines lines
// (p_str after the last line is null when there is room); returns the number of lines. The ignore
// character starts a stretch that is passed over up to the next white space (-1: none).
int split_str(const char* src, int max_pixel_w, int* n_chars, const char** p_str, int max_lines,
	int max_line_length = INT32_MAX, int ignore_char = -1);
int split_str(const char* src, int max_pixel_w, ZRK_vector<int>& n_chars, ZRK_vector<const char*>& p_str,
	int max_line_length = INT32_MAX, int ignore_char = -1);
// Cuts the text once at the width (writing a terminator there) and returns the start of the rest,
// or null when the whole text fits on one line.
char* split_str_once(char* src, int max_pixel_w, float scale = 1.0f);
