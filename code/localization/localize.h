#pragma once
// Languages of the game's texts: the language list with each language's file-name extension
// (also the directory that holds its localised files) and the language in force.

#include "globalincs/types.h"

// A language's name and extension: 32 characters and the terminator.
constexpr int LCL_LANG_NAME_LEN = 32;

// Values of Lcl_current_lang beyond the list: texts are not translated.
constexpr int LCL_UNTRANSLATED = 100;
constexpr int LCL_RETAIL_HYBRID = 101;

struct lcl_language {
	char lang_name[LCL_LANG_NAME_LEN + 1] = "";
	int lang_name_xstr_id = -1;
	// Empty for the default language.
	char lang_ext[LCL_LANG_NAME_LEN + 1] = "";
	// Per font: the first character code of the language's special characters.
	ZRK_vector<ubyte> special_char_indexes;
};

// Index 0 is the default language.
extern ZRK_vector<lcl_language> Lcl_languages;
extern int Lcl_current_lang;

// 1 while the current language is the built-in Polish language, else 0; it switches off the
// character conversion of table text.
extern int Lcl_is_polish;

// Lcl_current_lang when it indexes the list, else 0.
int lcl_get_current_lang_index();

// Puts the current language's extension in front of the file part of the path ("data\x.pcx"
// becomes "data\gr\x.pcx"); unchanged when the language has no extension. Always true.
bool lcl_localized_path(ZRK_string& path);

// Set once the start-up has read the language definitions; XSTR lookups belong after that.
extern bool Xstr_inited;

// The text to show for an XSTR pair in the current language. No string table is loaded yet, so
// this is the given text for every id.
const char* lcl_get_xstr(const char* text, int id, bool force = false);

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
