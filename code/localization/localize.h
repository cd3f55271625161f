#pragma once
// Languages of the game's texts and their translation: the language list with each language's
// file-name extension (also the directory that holds its localised files), the language in force,
// the string tables that translations come from, and the XSTR texts of tables and missions that
// are looked up in them, with the text tags that stand for the player's name and for reserved
// characters.

#include "globalincs/types.h"

// A language's name and extension: 32 characters and the terminator.
constexpr int LCL_LANG_NAME_LEN = 32;

// Values of Lcl_current_lang beyond the list: texts are not translated.
constexpr int LCL_UNTRANSLATED = 100;
constexpr int LCL_RETAIL_HYBRID = 101;
// More tabled languages than this would collide with the two values above.
constexpr int LCL_MAX_LANGUAGES = 100;

// The size of the text buffers of the string-table and XSTR readers, terminator included.
constexpr int LCL_TEXT_BUFFER_SIZE = 4096;

struct lcl_language {
	char lang_name[LCL_LANG_NAME_LEN + 1] = "";
	int lang_name_xstr_id = -1;
	// Empty for the default language.
	char lang_ext[LCL_LANG_NAME_LEN + 1] = "";
	// Per font: the first character code of the language's special characters.
	ZRK_vector<ubyte> special_char_indexes;
};

// The languages compiled into the program, in order: English, German, French, Polish.
constexpr int LCL_NUM_BUILTIN_LANGUAGES = 4;
extern const lcl_language Lcl_builtin_languages[LCL_NUM_BUILTIN_LANGUAGES];

// Index 0 is the default language.
extern ZRK_vector<lcl_language> Lcl_languages;
// An index into Lcl_languages, LCL_UNTRANSLATED or LCL_RETAIL_HYBRID; never negative.
extern int Lcl_current_lang;
// Entry 0 of the special-character indexes of the language in force.
extern int Lcl_special_char_base;

// 1 while the language in force bears the name of the built-in French, German or Polish language,
// else 0 (at most one is set). The Polish flag also switches off the character conversion of
// table text.
extern int Lcl_is_french;
extern int Lcl_is_german;
extern int Lcl_is_polish;

// Set once the start-up has read the language definitions (right after lcl_initialize); XSTR
// lookups belong after that.
extern bool Xstr_inited;

// An entry of the XSTR table: the translation and the x offsets some screens place it with.
struct lcl_xstr {
	ZRK_string str;
	int offset_x = 0;
	int offset_x_hi = 0;
};

// The XSTR table (by XSTR id) and the two external tables (by external-string id). The external
// reader fills only the first.
extern ZRK_unordered_map<int, lcl_xstr> Lcl_xstr_table;
extern ZRK_unordered_map<int, ZRK_string> Lcl_external_tables[2];

// Start-up: reads the language list (strings.tbl and "*-lcl.tbm") when it is still empty, adds
// the built-in languages when the tables defined no other, and leaves texts untranslated. Loads no
// string table.
void lcl_initialize();
// Reads the "#Supported Languages" section of one table file into the language list.
void lcl_read_language_list(const char* filename);
// Makes a language, or one of the two special values, the one in force.
void lcl_select_language(int lang);

// Lcl_current_lang when it indexes the list, else 0.
int lcl_get_current_lang_index();
// Index of the first language with that name (any case), or -1.
int lcl_find_language(const char* name);
// Copies the current language's name into a buffer of at least LCL_LANG_NAME_LEN + 1 characters.
void lcl_copy_language_name(char* buffer);
// The first special-character code of the font for the current language; 0 in Unicode mode.
ubyte lcl_special_char_index(int font_num);

// Puts the current language's extension in front of the file part of the path ("data\x.pcx"
// becomes "data\gr\x.pcx"); unchanged when the language has no extension. Always true.
bool lcl_localized_path(ZRK_string& path);

// Read the current language's section of a string table into the XSTR table or the first external
// table. In a modular table a repeated id replaces the earlier text; in a base file it is reported.
void lcl_read_xstr_table(const char* filename);
void lcl_read_external_table(const char* filename);

// The low (or high) x offset of an XSTR table entry; 0 when there is none.
int lcl_get_xstr_offsets(int id, bool high);

// The text to show for an XSTR pair: the translation of the id in the current language, or the
// given text (always the given text while untranslated, unless force is set).
const char* lcl_get_xstr(const char* text, int id, bool force = false);

// Recognises the XSTR form XSTR("text", id): text receives the text between the quotes, result the
// text to show (the input itself when it is no well-formed XSTR), id (when given) the id: -2 for a
// text that is not the form or is malformed, -1 for a number that does not fit. True when a
// well-formed form with a fitting number was read.
bool lcl_parse_xstr_form(const ZRK_string& input, ZRK_string& text, ZRK_string& result, int* id, bool force);
// The same on buffers: text holds LCL_TEXT_BUFFER_SIZE characters, result receives at most
// result_length characters and a terminator.
bool lcl_parse_xstr_form_buffer(const char* input, char* text, char* result, size_t result_length, int* id,
	bool force);

// The reader of table strings: the XSTR form resolved (watching for mismatches when asked), then
// the text tags replaced. The buffer form writes at most result_length characters and a terminator.
void lcl_resolve_xstr_text(const ZRK_string& input, ZRK_string& result, int* id);
void lcl_resolve_xstr_text_buffer(const char* input, char* result, size_t result_length, int* id);

// While a caller checks mission texts against the external table: the flag it wants set when one
// differs; null otherwise.
extern bool* Lcl_xstr_mismatch_watch;

// Replaces the text tags: in the game the player's "$callsign", "$rank" and "$rtitle"; then the
// escapes "$quote", "$semicolon", "$slash" and "$backslash" (in the editor only when asked for).
void lcl_replace_tags(ZRK_string& text, bool editor_escapes);
// lcl_replace_tags without editor escapes on a buffer of length characters and a terminator; does
// nothing in the editor.
void lcl_replace_tags_buffer(char* text, size_t length);

// The editor's inverse of the escapes, for saving: '"' becomes "$quote", ';' "$semicolon", '/'
// "$slash" and '\' "$backslash". Does nothing outside the editor.
void lcl_escape_for_save(ZRK_string& text);
void lcl_escape_for_save_buffer(char* text, size_t length);

// A translation wanted before XSTR lookups are possible: the target is set when they are.
struct lcl_xstr_request {
	ZRK_string* target;
	const char* text;
	int id;
};

// With a request: resolves it at once when XSTR lookups are ready, else queues it (the target
// must live until the queue is resolved). Without: resolves every queued request in order.
void lcl_deferred_xstr(const lcl_xstr_request* request = nullptr);
void lcl_defer_xstr(ZRK_string* target, const char* text, int id);

// Renames of proper names for the German and Polish editions of the game data. A row either
// matches a word inside the text (the result is the translation followed by the text after the
// word) or the whole text.
struct lcl_rename_row {
	const char* from;
	const char* to;
	bool whole_text;
};

// The rename tables, tested in order; the first matching row applies. The game data this program
// ships needs no renames, so they start empty.
extern ZRK_vector<lcl_rename_row> Lcl_target_label_renames_german;
extern ZRK_vector<lcl_rename_row> Lcl_target_label_renames_polish;
extern ZRK_vector<lcl_rename_row> Lcl_briefing_label_renames_german;
extern ZRK_vector<lcl_rename_row> Lcl_briefing_label_renames_polish;
// Medal, weapon and ship class rows match the whole text exactly.
extern ZRK_vector<lcl_rename_row> Lcl_medal_renames_german;
extern ZRK_vector<lcl_rename_row> Lcl_medal_renames_polish;
extern ZRK_vector<lcl_rename_row> Lcl_weapon_renames_german;
extern ZRK_vector<lcl_rename_row> Lcl_ship_class_renames;

// Each changes the text in place only on a match; size is the buffer's size in bytes.
void lcl_rename_target_label_german(char* label, size_t size);
void lcl_rename_target_label_polish(char* label, size_t size);
void lcl_rename_briefing_label_german(char* label, size_t size);
void lcl_rename_briefing_label_polish(char* label, size_t size);
void lcl_rename_medal_german(char* text, size_t size);
void lcl_rename_medal_polish(char* text, size_t size);
void lcl_rename_weapon_german(ZRK_string& name);
void lcl_rename_ship_class(ZRK_string& name);
