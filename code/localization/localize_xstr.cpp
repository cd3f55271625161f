// XSTR lookups: the translation of an id, the XSTR form of table and mission texts, the text tags,
// the editor's escaping for saving, deferred lookups and the renames for localised game data.

#include "localization/localize.h"

#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "stats/scoring.h"

#include <cctype>
#include <cstring>
#include <strings.h>

bool Xstr_inited = false;
bool* Lcl_xstr_mismatch_watch = nullptr;

ZRK_vector<lcl_rename_row> Lcl_target_label_renames_german;
ZRK_vector<lcl_rename_row> Lcl_target_label_renames_polish;
ZRK_vector<lcl_rename_row> Lcl_briefing_label_renames_german;
ZRK_vector<lcl_rename_row> Lcl_briefing_label_renames_polish;
ZRK_vector<lcl_rename_row> Lcl_medal_renames_german;
ZRK_vector<lcl_rename_row> Lcl_medal_renames_polish;
ZRK_vector<lcl_rename_row> Lcl_weapon_renames_german;
ZRK_vector<lcl_rename_row> Lcl_ship_class_renames;

namespace {

// Ids with more digits than this do not fit the reader's number buffer.
constexpr size_t MAX_XSTR_DIGITS = 7;

// Texts a watched mission check compares only when they are shorter than this.
constexpr size_t MISMATCH_CHECK_LENGTH = 32;

// A word rename is built in a buffer of this size, terminator included.
constexpr size_t RENAME_WORD_BUFFER = 128;

bool is_xstr_white(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char* skip_xstr_white(const char* p)
{
	while (is_xstr_white(*p)) {
		++p;
	}
	return p;
}

// Requests are queued while options register during static initialisation, so the queue is made
// on first use rather than depending on this file's turn.
ZRK_vector<lcl_xstr_request>& deferred_xstrs()
{
	static ZRK_vector<lcl_xstr_request> queue;
	return queue;
}

ZRK_set<int>& reported_missing_ids()
{
	static ZRK_set<int> ids;
	return ids;
}

// What the scan of an XSTR form found.
enum class FormScan { NotForm, Malformed, Ok };

struct FormParts {
	const char* text_start = nullptr;
	size_t text_length = 0;
	const char* digits_start = nullptr; // the sign, when there is one
	size_t digit_count = 0;
	bool negative = false;
};

FormScan scan_xstr_form(const char* input, FormParts& parts)
{
	if (strncasecmp(input, "XSTR", 4) != 0) {
		return FormScan::NotForm;
	}
	const char* p = skip_xstr_white(input + 4);
	if (*p != '(') {
		return FormScan::NotForm;
	}
	p = skip_xstr_white(p + 1);
	if (*p != '"') {
		return FormScan::Malformed;
	}
	parts.text_start = ++p;
	const char* close = strchr(p, '"');
	if (close == nullptr) {
		return FormScan::Malformed;
	}
	parts.text_length = static_cast<size_t>(close - p);
	p = skip_xstr_white(close + 1);
	if (*p != ',') {
		return FormScan::Malformed;
	}
	p = skip_xstr_white(p + 1);
	parts.digits_start = p;
	if (*p == '-') {
		parts.negative = true;
		++p;
	}
	const char* first_digit = p;
	while (isdigit(static_cast<unsigned char>(*p))) {
		++p;
	}
	parts.digit_count = static_cast<size_t>(p - first_digit);
	if (parts.digit_count == 0) {
		return FormScan::Malformed;
	}
	parts.digits_start = first_digit;
	p = skip_xstr_white(p);
	if (*p != ')') {
		return FormScan::Malformed;
	}
	return FormScan::Ok;
}

// The external table's text for the id, when the rules say to look and it has one.
bool external_text(int id, bool force, ZRK_string& result)
{
	if (!Xstr_inited || id < 0) {
		return false;
	}
	const ZRK_unordered_map<int, ZRK_string>* table = nullptr;
	if (!force) {
		if (Lcl_current_lang == LCL_UNTRANSLATED || Lcl_current_lang == LCL_RETAIL_HYBRID) {
			return false;
		}
		table = &Lcl_external_tables[0];
	} else {
		table = &Lcl_external_tables[lcl_get_current_lang_index() != 0 ? 1 : 0];
	}
	const auto entry = table->find(id);
	if (entry == table->end()) {
		outwnd_log("Could not find entry %d in the external string table!\n", id);
		return false;
	}
	result = entry->second;
	return true;
}

// The common part of both form readers once the scan succeeded: the id, then the external table.
bool finish_form(const char* input, const FormParts& parts, ZRK_string& result, int* id, bool force)
{
	if (parts.digit_count > MAX_XSTR_DIGITS) {
		error_display(0, "Number cannot fit within XSTR buffer!\n\n%s\n", parts.digits_start);
		result = input;
		if (id != nullptr) {
			*id = -1;
		}
		return false;
	}
	int number = 0;
	for (size_t i = 0; i < parts.digit_count; ++i) {
		number = number * 10 + (parts.digits_start[i] - '0');
	}
	if (parts.negative) {
		number = -number;
	}
	result.assign(parts.text_start, parts.text_length);
	external_text(number, force, result);
	if (id != nullptr) {
		*id = number;
	}
	return true;
}

void not_a_form(const char* input, ZRK_string& result, int* id, bool malformed)
{
	if (malformed) {
		error_display(2, "Malformed XSTR detected:\n\n%s\n", input);
	}
	result = input;
	if (id != nullptr) {
		*id = -2;
	}
}

// Copies at most length characters and a terminator.
void copy_bounded(char* dest, const ZRK_string& source, size_t length)
{
	const size_t count = source.size() < length ? source.size() : length;
	memmove(dest, source.data(), count);
	dest[count] = '\0';
}

// Replaces every occurrence, left to right, resuming after each inserted text.
void replace_every(ZRK_string& text, const char* from, const ZRK_string& to)
{
	const size_t from_length = strlen(from);
	size_t pos = 0;
	while ((pos = text.find(from, pos, from_length)) != ZRK_string::npos) {
		text.replace(pos, from_length, to);
		pos += to.size();
	}
}

void replace_player_tags(ZRK_string& text)
{
	if (Player == nullptr) {
		return;
	}
	replace_every(text, "$callsign", Player->callsign);
	if (Ranks.empty()) {
		return;
	}
	int rank = Player->stats.rank;
	rank = rank < 0 ? 0 : (rank >= static_cast<int>(Ranks.size()) ? static_cast<int>(Ranks.size()) - 1 : rank);
	const rank_stuff& entry = Ranks[static_cast<size_t>(rank)];
	replace_every(text, "$rank", entry.alt_name.empty() ? entry.name : entry.alt_name);
	replace_every(text, "$rtitle", entry.title);
}

// Applies the first matching row to a buffer; a word row keeps the text after the matched word.
void rename_label(const ZRK_vector<lcl_rename_row>& rows, char* label, size_t size)
{
	for (const auto& row : rows) {
		if (row.whole_text) {
			if (strcasecmp(label, row.from) == 0) {
				safe_strcpy(LOCATION, label, size, row.to);
				return;
			}
			continue;
		}
		const char* found = strstr(label, row.from);
		if (found == nullptr) {
			continue;
		}
		const ZRK_string renamed = ZRK_string(row.to) + (found + strlen(row.from));
		if (renamed.size() >= RENAME_WORD_BUFFER) {
			dialogs_report_error(LOCATION, "Renamed label \"%s\" is longer than %zu characters.", renamed.c_str(),
				RENAME_WORD_BUFFER - 1);
			return;
		}
		safe_strcpy(LOCATION, label, size, renamed.c_str());
		return;
	}
}

void rename_exact(const ZRK_vector<lcl_rename_row>& rows, char* text, size_t size)
{
	for (const auto& row : rows) {
		if (strcmp(text, row.from) == 0) {
			safe_strcpy(LOCATION, text, size, row.to);
			return;
		}
	}
}

void rename_exact(const ZRK_vector<lcl_rename_row>& rows, ZRK_string& text)
{
	for (const auto& row : rows) {
		if (text == row.from) {
			text = row.to;
			return;
		}
	}
}

} // namespace

const char* lcl_get_xstr(const char* text, int id, bool force)
{
	if (!Xstr_inited) {
		Int3(LOCATION);
		return text;
	}
	outwnd_log_category("XSTR", "Localizing String: %i, \"%s\"\n", id, text);
	if (Lcl_current_lang == LCL_UNTRANSLATED && !force) {
		return text;
	}
	if (id < 0) {
		return text;
	}
	const auto entry = Lcl_xstr_table.find(id);
	if (entry != Lcl_xstr_table.end()) {
		return entry->second.str.c_str();
	}
	if (reported_missing_ids().insert(id).second) {
		outwnd_log("No XSTR entry in strings.tbl for index %d\n", id);
	}
	return text;
}

bool lcl_parse_xstr_form(const ZRK_string& input, ZRK_string& text, ZRK_string& result, int* id, bool force)
{
	FormParts parts;
	const FormScan scan = scan_xstr_form(input.c_str(), parts);
	if (scan != FormScan::Ok) {
		not_a_form(input.c_str(), result, id, scan == FormScan::Malformed);
		return false;
	}
	text.assign(parts.text_start, parts.text_length);
	return finish_form(input.c_str(), parts, result, id, force);
}

bool lcl_parse_xstr_form_buffer(const char* input, char* text, char* result, size_t result_length, int* id,
	bool force)
{
	FormParts parts;
	ZRK_string resolved;
	bool read = false;
	const FormScan scan = scan_xstr_form(input, parts);
	if (scan != FormScan::Ok) {
		not_a_form(input, resolved, id, scan == FormScan::Malformed);
	} else if (parts.text_length >= static_cast<size_t>(LCL_TEXT_BUFFER_SIZE)) {
		error_display(0, "String cannot fit within XSTR buffer!\n\n%s\n", input);
		resolved = input;
		if (id != nullptr) {
			*id = -1;
		}
	} else {
		memcpy(text, parts.text_start, parts.text_length);
		text[parts.text_length] = '\0';
		read = finish_form(input, parts, resolved, id, force);
	}

	copy_bounded(result, resolved, result_length);
	if (resolved.size() > result_length && Lcl_xstr_mismatch_watch == nullptr) {
		error_display(0, "Token too long: [%s].  Length = %zu.  Max is %zu.\n", resolved.c_str(), resolved.size(),
			result_length);
	}
	return read;
}

void lcl_resolve_xstr_text(const ZRK_string& input, ZRK_string& result, int* id)
{
	ZRK_string text;
	if (Lcl_xstr_mismatch_watch != nullptr) {
		if (lcl_parse_xstr_form(input, text, result, id, true) && text.size() < MISMATCH_CHECK_LENGTH &&
			text != result) {
			*Lcl_xstr_mismatch_watch = true;
		}
		if (lcl_get_current_lang_index() != 0) {
			lcl_parse_xstr_form(input, text, result, id, false);
		}
	} else {
		lcl_parse_xstr_form(input, text, result, id, false);
	}
	lcl_replace_tags(result, false);
}

void lcl_resolve_xstr_text_buffer(const char* input, char* result, size_t result_length, int* id)
{
	char text[LCL_TEXT_BUFFER_SIZE];
	if (Lcl_xstr_mismatch_watch != nullptr) {
		if (lcl_parse_xstr_form_buffer(input, text, result, result_length, id, true) &&
			strlen(text) < MISMATCH_CHECK_LENGTH && strcmp(text, result) != 0) {
			*Lcl_xstr_mismatch_watch = true;
		}
		if (lcl_get_current_lang_index() != 0) {
			lcl_parse_xstr_form_buffer(input, text, result, result_length, id, false);
		}
	} else {
		lcl_parse_xstr_form_buffer(input, text, result, result_length, id, false);
	}
	lcl_replace_tags_buffer(result, result_length);
}

void lcl_replace_tags(ZRK_string& text, bool editor_escapes)
{
	if (!Mivrel_running) {
		replace_player_tags(text);
	} else if (!editor_escapes) {
		// The editor shows and saves texts as written.
		return;
	}
	replace_every(text, "$quote", "\"");
	replace_every(text, "$semicolon", ";");
	replace_every(text, "$slash", "/");
	replace_every(text, "$backslash", "\\");
}

void lcl_replace_tags_buffer(char* text, size_t length)
{
	if (Mivrel_running) {
		return;
	}
	ZRK_string work(text);
	lcl_replace_tags(work, false);
	copy_bounded(text, work, length);
}

void lcl_escape_for_save(ZRK_string& text)
{
	if (!Mivrel_running) {
		return;
	}
	replace_every(text, "\"", "$quote");
	replace_every(text, ";", "$semicolon");
	replace_every(text, "/", "$slash");
	replace_every(text, "\\", "$backslash");
}

void lcl_escape_for_save_buffer(char* text, size_t length)
{
	HCO_ASSERT(text != nullptr);
	if (text == nullptr || !Mivrel_running) {
		return;
	}
	ZRK_string work(text);
	lcl_escape_for_save(work);
	copy_bounded(text, work, length);
}

void lcl_deferred_xstr(const lcl_xstr_request* request)
{
	if (request != nullptr) {
		if (Xstr_inited) {
			*request->target = lcl_get_xstr(request->text, request->id);
		} else {
			deferred_xstrs().push_back(*request);
		}
		return;
	}

	HCO_ASSERT_MSG(Xstr_inited, "Tried to resolve delayed XSTR before XSTR init!");
	for (const auto& queued : deferred_xstrs()) {
		*queued.target = lcl_get_xstr(queued.text, queued.id);
	}
	deferred_xstrs().clear();
}

void lcl_defer_xstr(ZRK_string* target, const char* text, int id)
{
	const lcl_xstr_request request{target, text, id};
	lcl_deferred_xstr(&request);
}

void lcl_rename_target_label_german(char* label, size_t size)
{
	rename_label(Lcl_target_label_renames_german, label, size);
}

void lcl_rename_target_label_polish(char* label, size_t size)
{
	rename_label(Lcl_target_label_renames_polish, label, size);
}

void lcl_rename_briefing_label_german(char* label, size_t size)
{
	rename_label(Lcl_briefing_label_renames_german, label, size);
}

void lcl_rename_briefing_label_polish(char* label, size_t size)
{
	rename_label(Lcl_briefing_label_renames_polish, label, size);
}

void lcl_rename_medal_german(char* text, size_t size)
{
	rename_exact(Lcl_medal_renames_german, text, size);
}

void lcl_rename_medal_polish(char* text, size_t size)
{
	rename_exact(Lcl_medal_renames_polish, text, size);
}

void lcl_rename_weapon_german(ZRK_string& name)
{
	rename_exact(Lcl_weapon_renames_german, name);
}

void lcl_rename_ship_class(ZRK_string& name)
{
	rename_exact(Lcl_ship_class_renames, name);
}
