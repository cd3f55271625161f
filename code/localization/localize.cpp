// The language list, the language in force, the string-table readers and the language option.

#include "localization/localize.h"

#include "cfile/cfile.h"
#include "mod_table/mod_table.h"
#include "options/Option.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "utils/encoding.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

const lcl_language Lcl_builtin_languages[LCL_NUM_BUILTIN_LANGUAGES] = {
	{"English", 1888, "", {127, 0, 176, 0, 0}},
	{"German", 1889, "gr", {164, 0, 176, 0, 0}},
	{"French", 1890, "fr", {164, 0, 176, 0, 0}},
	{"Polish", 1891, "pl", {127, 0, 176, 0, 0}},
};

namespace {
constexpr int BUILTIN_ENGLISH = 0;
constexpr int BUILTIN_GERMAN = 1;
constexpr int BUILTIN_FRENCH = 2;
constexpr int BUILTIN_POLISH = 3;

// The second and third special-character entries of a tabled language (the first comes from the
// table).
constexpr ubyte TABLED_SPECIAL_CHAR_SECOND = 0;
constexpr ubyte TABLED_SPECIAL_CHAR_THIRD = 176;

// Maps start with this many buckets; they grow as the tables fill them.
constexpr size_t INITIAL_BUCKETS = 8;
} // namespace

ZRK_vector<lcl_language> Lcl_languages;
int Lcl_current_lang = 0;
int Lcl_special_char_base = 0;
int Lcl_is_french = 0;
int Lcl_is_german = 0;
int Lcl_is_polish = 0;

ZRK_unordered_map<int, lcl_xstr> Lcl_xstr_table(INITIAL_BUCKETS);
ZRK_unordered_map<int, ZRK_string> Lcl_external_tables[2] = {
	ZRK_unordered_map<int, ZRK_string>(INITIAL_BUCKETS), ZRK_unordered_map<int, ZRK_string>(INITIAL_BUCKETS)};

namespace {

// The language option: the value is an index of Lcl_languages, stored as the language's name and
// extension so that a changed table order keeps the choice. Changes take effect on the next start.
json_t* serialize_language(const int& index)
{
	if (index < 0 || index >= static_cast<int>(Lcl_languages.size())) {
		return json_null();
	}
	const lcl_language& language = Lcl_languages[static_cast<size_t>(index)];
	return json_pack("{s:s,s:s}", "name", language.lang_name, "ext", language.lang_ext);
}

int deserialize_language(json_t* value)
{
	const char* name = nullptr;
	const char* ext = nullptr;
	json_error_t error;
	if (json_unpack_ex(value, &error, 0, "{s:s,s:s}", "name", &name, "ext", &ext) != 0) {
		throw json_exception(error);
	}
	const int index = lcl_find_language(name);
	if (index < 0 || strcasecmp(Lcl_languages[static_cast<size_t>(index)].lang_ext, ext) != 0) {
		return -1;
	}
	return index;
}

ZRK_vector<int> language_indexes()
{
	ZRK_vector<int> indexes;
	for (size_t i = 0; i < Lcl_languages.size(); ++i) {
		indexes.push_back(static_cast<int>(i));
	}
	return indexes;
}

ZRK_string display_language(const int& index)
{
	if (index < 0 || index >= static_cast<int>(Lcl_languages.size())) {
		throw std::runtime_error("Display called with invalid value!");
	}
	const lcl_language& language = Lcl_languages[static_cast<size_t>(index)];
	return lcl_get_xstr(language.lang_name, language.lang_name_xstr_id);
}

const auto Language_option = options::OptionSetup<int>("Game.Language",
	options::TextSource("Select Language", 1143), options::TextSource("The language to display", 1807))
								 .category({"Game", 1824})
								 .flags({options::OptionFlags::ForceMultiValueSelection})
								 .defaultValue(0)
								 .valueEnumerator(language_indexes)
								 .display(display_language)
								 .serializer(serialize_language)
								 .deserializer(deserialize_language)
								 .changeListener([](const int&, bool) { return false; })
								 .finish();

void log_unparsable(const char* filename, const char* message)
{
	outwnd_log("WMCGUI: Unable to parse '%s'!  Error message = %s.\n", filename, message);
}

// Merges a definition into the list: a language of exactly that name takes the new extension and
// first special-character index, any other definition is a new language.
void merge_language(const lcl_language& language)
{
	for (auto& existing : Lcl_languages) {
		if (strcmp(existing.lang_name, language.lang_name) == 0) {
			strcpy(existing.lang_ext, language.lang_ext);
			if (existing.special_char_indexes.empty()) {
				existing.special_char_indexes.push_back(language.special_char_indexes[0]);
			} else {
				existing.special_char_indexes[0] = language.special_char_indexes[0];
			}
			return;
		}
	}
	Lcl_languages.push_back(language);
	if (Lcl_languages.size() > static_cast<size_t>(LCL_MAX_LANGUAGES)) {
		dialogs_report_warning(LOCATION, "Too many custom languages; this will conflict with certain special-case "
										 "language definitions and cause unexpected behavior");
	}
}

// The section tag of the current language, or empty when there is no language yet.
ZRK_string language_tag(bool external)
{
	const int lang = lcl_get_current_lang_index();
	if (external && lang == 0) {
		return "#default";
	}
	if (lang >= static_cast<int>(Lcl_languages.size())) {
		return ZRK_string();
	}
	char tag[512];
	snprintf(tag, sizeof(tag), "#%s", Lcl_languages[static_cast<size_t>(lang)].lang_name);
	return tag;
}

// Moves the cursor past the tag line of the section; false when the text has no such line.
bool find_language_section(const ZRK_string& tag)
{
	skip_white_space();
	while (!at_end_of_text()) {
		if (strncasecmp(Mp, tag.c_str(), tag.size()) == 0) {
			advance_to_eoln(nullptr);
			return true;
		}
		advance_to_eoln(nullptr);
		skip_white_space();
	}
	return false;
}

// "\n" and "\r" become line ends; any other escaped character stands for itself.
ZRK_string unescape_text(const char* text, size_t length)
{
	ZRK_string result;
	result.reserve(length);
	for (size_t i = 0; i < length; ++i) {
		if (text[i] != '\\') {
			result += text[i];
			continue;
		}
		if (++i == length) {
			break;
		}
		result += text[i] == 'n' ? '\n' : (text[i] == 'r' ? '\r' : text[i]);
	}
	return result;
}

// Splits the text of an XSTR-table line (after its id) into the quoted text and the offsets that
// may follow the closing quote. False after reporting a line that has neither form.
bool split_xstr_line(const char* filename, const char* line, ZRK_string& text, int& low, int& high)
{
	const size_t length = strlen(line);
	low = high = 0;
	if (length >= 2 && line[length - 1] == '"') {
		text = unescape_text(line + 1, length - 2);
		return true;
	}

	// One or two numbers may stand after the closing quote.
	size_t pos = length;
	size_t numbers_start = length;
	int tokens = 0;
	size_t quote = 0;
	bool quote_found = false;
	while (tokens < 2) {
		const size_t token_end = pos;
		while (pos > 0 && !is_white_char(line[pos - 1]) && line[pos - 1] != '"') {
			--pos;
		}
		if (pos == token_end) {
			break;
		}
		++tokens;
		numbers_start = pos;
		while (pos > 0 && is_gray_char(line[pos - 1])) {
			--pos;
		}
		// The opening quote at position 0 does not close the text.
		if (pos > 1 && line[pos - 1] == '"') {
			quote = pos - 1;
			quote_found = true;
			break;
		}
	}
	if (!quote_found) {
		error_display(1, "%s is corrupt", filename);
		return false;
	}

	int values[2] = {0, 0};
	const int read = sscanf(line + numbers_start, "%d%d", &values[0], &values[1]);
	if (read < tokens) {
		dialogs_report_error(LOCATION, "%s is corrupt", filename);
		return false;
	}
	low = values[0];
	high = tokens == 2 ? values[1] : values[0];
	text = unescape_text(line + 1, quote - 1);
	return true;
}

void store_xstr_entry(int id, ZRK_string text, int low, int high)
{
	auto existing = Lcl_xstr_table.find(id);
	if (existing != Lcl_xstr_table.end()) {
		if (Parsing_modular_table) {
			Lcl_xstr_table.erase(existing);
		} else {
			dialogs_report_warning(LOCATION, "Strings table index %d used more than once", id);
			existing->second.offset_x = low;
			existing->second.offset_x_hi = high;
			return;
		}
	}
	lcl_xstr entry;
	entry.str = std::move(text);
	entry.offset_x = low;
	entry.offset_x_hi = high;
	Lcl_xstr_table.emplace(id, std::move(entry));
}

void store_external_entry(int id, ZRK_string text)
{
	auto& table = Lcl_external_tables[0];
	auto existing = table.find(id);
	if (existing != table.end()) {
		if (Parsing_modular_table) {
			table.erase(existing);
		} else {
			dialogs_report_warning(LOCATION, "Tstrings table index %d used more than once", id);
			return;
		}
	}
	table.emplace(id, std::move(text));
}

// One entry of the XSTR kind: the rest of the line after the id.
void read_xstr_entry(const char* filename, int id)
{
	char line[LCL_TEXT_BUFFER_SIZE];
	skip_gray_space();
	copy_to_eoln(line, nullptr, sizeof(line));
	advance_to_eoln(nullptr);
	if (id < 0) {
		dialogs_report_error(LOCATION, "Invalid strings table index specified (%i)", id);
		return;
	}
	string_trim_trailing_white(line);

	ZRK_string text;
	int low = 0;
	int high = 0;
	if (split_xstr_line(filename, line, text, low, high)) {
		store_xstr_entry(id, std::move(text), low, high);
	}
}

// One entry of the external kind: a quoted text, which may run over several lines. False when the
// reading of the file ends here.
bool read_external_entry(int id)
{
	if (id < 0) {
		error_display(0, "Invalid tstrings table index specified (%i). The index must be positive.", id);
		return false;
	}
	skip_white_space();
	if (at_end_of_text()) {
		return false;
	}
	// The opening quote.
	++Mp;
	const char* close = strchr(Mp, '"');
	const size_t length = close != nullptr ? static_cast<size_t>(close - Mp) : strlen(Mp);
	ZRK_string text(Mp, length);
	Mp += length;
	if (*Mp == '"') {
		++Mp;
	}
	// The text buffer holds 4095 characters: a longer text is cut there.
	if (length > static_cast<size_t>(LCL_TEXT_BUFFER_SIZE - 1)) {
		error_display(0, "String too long.  Length = %zu.  Max is %i.\n", length, LCL_TEXT_BUFFER_SIZE);
		text.resize(LCL_TEXT_BUFFER_SIZE - 1);
	}
	store_external_entry(id, std::move(text));
	return true;
}

void lcl_read_string_table(const char* filename, bool external)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();

		const ZRK_string tag = language_tag(external);
		if (tag.empty() || !find_language_section(tag)) {
			outwnd_log("Language tag %s not found in %s\n", tag.c_str(), filename);
			return;
		}

		for (;;) {
			skip_white_space();
			if (at_end_of_text() || *Mp == '#') {
				break;
			}
			int id = 0;
			if (stuff_int(&id) != STUFF_VALUE_READ) {
				advance_to_eoln(nullptr);
				continue;
			}
			if (external) {
				if (!read_external_entry(id)) {
					break;
				}
			} else {
				read_xstr_entry(filename, id);
			}
		}
	} catch (const parse::ParseException& e) {
		log_unparsable(filename, e.what());
	}
}

} // namespace

void lcl_read_language_list(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();

		if (!optional_string("#Supported Languages")) {
			return;
		}
		while (required_string_either("#End", "$Language:") == 1) {
			required_string("$Language:");
			lcl_language language;
			stuff_string(language.lang_name, F_RAW, LCL_LANG_NAME_LEN + 1);
			if (optional_string("+XSTR:")) {
				stuff_int(&language.lang_name_xstr_id);
			}
			required_string("+Extension:");
			stuff_string(language.lang_ext, F_RAW, LCL_LANG_NAME_LEN + 1);

			int index = 0;
			if (Unicode_text_mode) {
				// Unicode fonts have no special-character ranges.
				if (optional_string("+Special Character Index:")) {
					stuff_int(&index);
				}
				language.special_char_indexes = {0, 0, 0};
			} else {
				required_string("+Special Character Index:");
				stuff_int(&index);
				language.special_char_indexes = {
					static_cast<ubyte>(index & 0xFF), TABLED_SPECIAL_CHAR_SECOND, TABLED_SPECIAL_CHAR_THIRD};
			}
			merge_language(language);
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		log_unparsable(filename, e.what());
	}
}

void lcl_initialize()
{
	scramble_key_init();

	if (Lcl_languages.empty()) {
		Lcl_languages.push_back(Lcl_builtin_languages[BUILTIN_ENGLISH]);
		try {
			lcl_read_language_list("strings.tbl");
		} catch (const parse::ParseException& e) {
			outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", "strings.tbl", e.what());
		}
		parse_modular_table("*-lcl.tbm", lcl_read_language_list, CF_TYPE_TABLES);

		// A table that defines a language of its own replaces the built-in translations.
		if (!Dont_init_builtin_languages && Lcl_languages.size() == 1) {
			for (int i = BUILTIN_GERMAN; i < LCL_NUM_BUILTIN_LANGUAGES; ++i) {
				Lcl_languages.push_back(Lcl_builtin_languages[i]);
			}
		}
	}

	lcl_select_language(LCL_UNTRANSLATED);
}

void lcl_select_language(int lang)
{
	Lcl_current_lang = lang;

	int index = lang;
	if (lang == LCL_UNTRANSLATED) {
		outwnd_log("Setting language to UNTRANSLATED\n");
		index = 0;
	} else if (lang == LCL_RETAIL_HYBRID) {
		outwnd_log("Setting language to RETAIL HYBRID\n");
		index = 0;
	} else {
		HCO_ASSERT_MSG((lang >= 0) && (lang < (int)Lcl_languages.size()),
			"Attempt to set language to an invalid language");
		if (lang < 0 || lang >= static_cast<int>(Lcl_languages.size())) {
			index = 0;
		} else {
			outwnd_log("Setting language to %s\n", Lcl_languages[static_cast<size_t>(lang)].lang_name);
		}
	}

	Lcl_is_french = 0;
	Lcl_is_german = 0;
	Lcl_is_polish = 0;
	if (index >= static_cast<int>(Lcl_languages.size())) {
		Lcl_special_char_base = 0;
		return;
	}
	const lcl_language& language = Lcl_languages[static_cast<size_t>(index)];
	Lcl_special_char_base = language.special_char_indexes.empty() ? 0 : language.special_char_indexes[0];

	// Compared with the built-in names, so a tabled language named "German" counts as German.
	if (strcmp(language.lang_name, Lcl_builtin_languages[BUILTIN_ENGLISH].lang_name) == 0) {
		// The default language needs no switches.
	} else if (strcmp(language.lang_name, Lcl_builtin_languages[BUILTIN_FRENCH].lang_name) == 0) {
		Lcl_is_french = 1;
	} else if (strcmp(language.lang_name, Lcl_builtin_languages[BUILTIN_GERMAN].lang_name) == 0) {
		Lcl_is_german = 1;
	} else if (strcmp(language.lang_name, Lcl_builtin_languages[BUILTIN_POLISH].lang_name) == 0) {
		Lcl_is_polish = 1;
	}
}

int lcl_get_current_lang_index()
{
	HCO_ASSERT_MSG(Lcl_current_lang >= 0, "Lcl_current_lang should never be negative!");
	if (Lcl_current_lang >= 0 && Lcl_current_lang < static_cast<int>(Lcl_languages.size())) {
		return Lcl_current_lang;
	}
	return 0;
}

int lcl_find_language(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Lcl_languages.size(); ++i) {
		if (strcasecmp(Lcl_languages[i].lang_name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void lcl_copy_language_name(char* buffer)
{
	const int lang = lcl_get_current_lang_index();
	HCO_ASSERT(lang >= 0 && lang < (int)Lcl_languages.size());
	if (lang >= static_cast<int>(Lcl_languages.size())) {
		buffer[0] = '\0';
		return;
	}
	strcpy(buffer, Lcl_languages[static_cast<size_t>(lang)].lang_name);
}

ubyte lcl_special_char_index(int font_num)
{
	if (Unicode_text_mode) {
		return 0;
	}
	const int lang = lcl_get_current_lang_index();
	HCO_ASSERT_MSG((lang >= 0) && (lang < (int)Lcl_languages.size()),
		"Current language %d is not valid, can't get font indexes. This is a coder error, please report.", lang);
	if (lang >= static_cast<int>(Lcl_languages.size())) {
		return 0;
	}
	const auto& indexes = Lcl_languages[static_cast<size_t>(lang)].special_char_indexes;
	HCO_ASSERT_MSG((font_num >= 0) && (font_num < (int)Lcl_languages[lang].special_char_indexes.size()),
		"Passed an invalid font index, %d. This is a coder error, please report.", font_num);
	if (font_num < 0 || font_num >= static_cast<int>(indexes.size())) {
		return 0;
	}
	return indexes[static_cast<size_t>(font_num)];
}

bool lcl_localized_path(ZRK_string& path)
{
	const int lang = lcl_get_current_lang_index();
	// Before the language list is read there is no language, and so no extension.
	if (lang >= static_cast<int>(Lcl_languages.size()) || Lcl_languages[lang].lang_ext[0] == '\0') {
		return true;
	}
	const ZRK_string ext = Lcl_languages[lang].lang_ext;
	const size_t separator = path.rfind('\\');
	if (separator == ZRK_string::npos) {
		path = ext + "\\" + path;
	} else {
		path.insert(separator + 1, ext + "\\");
	}
	return true;
}

void lcl_read_xstr_table(const char* filename)
{
	lcl_read_string_table(filename, false);
}

void lcl_read_external_table(const char* filename)
{
	lcl_read_string_table(filename, true);
}

int lcl_get_xstr_offsets(int id, bool high)
{
	const auto entry = Lcl_xstr_table.find(id);
	if (entry == Lcl_xstr_table.end()) {
		return 0;
	}
	return high ? entry->second.offset_x_hi : entry->second.offset_x;
}
