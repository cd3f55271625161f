#include "utils/table_viewer.h"

#include "cfile/cfile.h"

#include <cstring>
#include <functional>
#include <strings.h>

namespace {

// Longer lines arrive in pieces, each shown as a line of its own.
constexpr int LINE_BUFFER_SIZE = 255;

constexpr const char* NAME_TAG = "$Name:";

ZRK_string header_line(const char* file_name)
{
	return ZRK_string("-- ") + file_name + "  -------------------------------\r\n";
}

// The line as read without its trailing line feeds, ended the Windows way.
ZRK_string copied_line(const char* line)
{
	size_t length = strlen(line);
	while (length > 0 && line[length - 1] == '\n') {
		--length;
	}
	return ZRK_string(line, length) + "\r\n";
}

// Calls `piece` with each readable file: the base table, then the modular tables. False when the
// base table cannot be opened.
bool for_each_table_file(const char* table_name, const char* modular_filter,
	const std::function<void(const char* file_name, CFILE* file)>& piece)
{
	CFILE* base = cfopen(LOCATION, table_name, "r", CF_TYPE_ANY);
	if (base == nullptr) {
		return false;
	}
	piece(table_name, base);
	cfclose(base);

	ZRK_vector<ZRK_string> modular;
	cf_get_file_list(modular, CF_TYPE_TABLES, modular_filter, CF_SORT_REVERSE);
	for (const ZRK_string& name : modular) {
		const ZRK_string file_name = name + ".tbm";
		CFILE* file = cfopen(LOCATION, file_name.c_str(), "r", CF_TYPE_ANY);
		if (file == nullptr) {
			continue;
		}
		piece(file_name.c_str(), file);
		cfclose(file);
	}
	return true;
}

// The line without comments: "//" ends it, "/*" ... "*/" are left out and may span lines.
ZRK_string without_comments(const char* line, bool& in_block_comment)
{
	ZRK_string text;
	for (size_t i = 0; line[i] != '\0'; ++i) {
		if (line[i] == '/' && line[i + 1] == '/') {
			break;
		}
		if (!in_block_comment && line[i] == '/' && line[i + 1] == '*') {
			in_block_comment = true;
			++i;
			continue;
		}
		if (in_block_comment && line[i] == '*' && line[i + 1] == '/') {
			in_block_comment = false;
			++i;
			continue;
		}
		if (!in_block_comment) {
			text += line[i];
		}
	}
	return text;
}

// The entry name of a "$Name:" line, or false for any other line.
bool entry_name_of(ZRK_string text, ZRK_string& name)
{
	const size_t tag_length = strlen(NAME_TAG);
	if (text.size() < tag_length || strncasecmp(text.c_str(), NAME_TAG, tag_length) != 0) {
		return false;
	}
	while (!text.empty() && strchr(" \t\r\n", text.back()) != nullptr) {
		text.pop_back();
	}
	size_t start = tag_length;
	while (start < text.size() && strchr(" \t@", text[start]) != nullptr) {
		++start;
	}
	name = start < text.size() ? text.substr(start) : ZRK_string();
	return true;
}

} // namespace

ZRK_string table_viewer_file_text(const char* table_name, const char* modular_filter, const char* missing_text)
{
	ZRK_string result;
	const bool found = for_each_table_file(table_name, modular_filter, [&](const char* file_name, CFILE* file) {
		result += header_line(file_name);
		char line[LINE_BUFFER_SIZE];
		while (cfgets(line, LINE_BUFFER_SIZE, file) != nullptr) {
			result += copied_line(line);
		}
	});
	return found ? result : ZRK_string(missing_text != nullptr ? missing_text : "");
}

ZRK_string table_viewer_entry_text(const char* table_name, const char* modular_filter, const char* entry_name,
	const char* missing_text)
{
	ZRK_string result;
	const bool found = for_each_table_file(table_name, modular_filter, [&](const char* file_name, CFILE* file) {
		bool in_block_comment = false;
		bool inside_entry = false;
		char line[LINE_BUFFER_SIZE];
		while (cfgets(line, LINE_BUFFER_SIZE, file) != nullptr) {
			ZRK_string name;
			if (entry_name_of(without_comments(line, in_block_comment), name)) {
				inside_entry = strcasecmp(name.c_str(), entry_name) == 0;
				if (inside_entry) {
					result += header_line(file_name);
					result += copied_line(line);
				}
			} else if (inside_entry) {
				result += copied_line(line);
			}
		}
	});
	return found ? result : ZRK_string(missing_text != nullptr ? missing_text : "");
}
