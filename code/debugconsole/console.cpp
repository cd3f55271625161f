#include "debugconsole/console.h"

#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <strings.h>

const char* Cp = nullptr;
bool Dc_verbose = false;
ZRK_deque<ZRK_string> Dc_output_lines;

namespace {

bool Console_open = false;

// Words read as numbers are cut to this length.
constexpr size_t MAX_NUMBER_WORD = 255;

bool is_blank(char c)
{
	return c == ' ' || c == '\t';
}

bool ends_value(char c)
{
	return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The next word at Cp (after blanks), at most max characters; Cp moves past what was taken.
ZRK_string take_word(size_t max)
{
	dc_skip_white();
	ZRK_string word;
	if (Cp == nullptr) {
		return word;
	}
	while (*Cp != '\0' && !is_blank(*Cp) && word.size() < max) {
		word += *Cp++;
	}
	return word;
}

// Integer grammar: optional sign, then decimal digits or 0b / 0o / 0x with digits of that base.
int parse_long(const char* text)
{
	enum class state { start, sign, prefix, numeral, numeral_bin, numeral_octal, numeral_hex };
	static const char* const NAMES[] = {"si_start", "si_sign", "si_prefix", "si_numeral", "si_numeral_bin",
		"si_numeral_octal", "si_numeral_hex"};

	const char* p = text;
	while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
		++p;
	}
	if (*p == '\0') {
		if (Dc_verbose) {
			dc_print("<debug> [parse_long] no argument found\n");
		}
		throw errParse("", dc_value_kind::INTEGER);
	}

	ZRK_string digits;
	int base = 10;
	state current = state::start;
	for (;; ++p) {
		const char c = *p;
		bool invalid = false;
		bool done = false;
		switch (current) {
		case state::start:
			if (c == '-') {
				digits += c;
				current = state::sign;
			} else if (c == '+') {
				current = state::sign;
			} else if (c == '0') {
				current = state::prefix;
			} else if (c >= '1' && c <= '9') {
				digits += c;
				current = state::numeral;
			} else {
				invalid = true;
			}
			break;
		case state::sign:
			if (c == '0') {
				current = state::prefix;
			} else if (c >= '1' && c <= '9') {
				digits += c;
				current = state::numeral;
			} else {
				invalid = true;
			}
			break;
		case state::prefix:
			if (c == 'b' || c == 'B') {
				base = 2;
				current = state::numeral_bin;
			} else if (c == 'o' || c == 'O') {
				base = 8;
				current = state::numeral_octal;
			} else if (c == 'x' || c == 'X') {
				base = 16;
				current = state::numeral_hex;
			} else if (c >= '0' && c <= '9') {
				digits += c;
				current = state::numeral;
			} else if (ends_value(c)) {
				digits += '0';
				done = true;
			} else {
				invalid = true;
			}
			break;
		case state::numeral:
		case state::numeral_bin:
		case state::numeral_octal:
		case state::numeral_hex: {
			bool accepted = false;
			if (current == state::numeral) {
				accepted = c >= '0' && c <= '9';
			} else if (current == state::numeral_bin) {
				accepted = c == '0' || c == '1';
			} else if (current == state::numeral_octal) {
				accepted = c >= '0' && c <= '7';
			} else {
				accepted = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
			}
			if (accepted) {
				digits += c;
			} else if (ends_value(c)) {
				done = true;
			} else {
				invalid = true;
			}
			break;
		}
		}
		if (invalid) {
			if (Dc_verbose && !(current == state::sign && is_blank(c))) {
				dc_print("<debug> [parse_long] Invalid character '%c' found in %s\n", c,
					NAMES[static_cast<int>(current)]);
			}
			throw errParse(text, dc_value_kind::INTEGER);
		}
		if (done || c == '\0') {
			break;
		}
	}

	char* end = nullptr;
	errno = 0;
	long value = strtol(digits.c_str(), &end, base);
	if (end != digits.c_str() + digits.size()) {
		dc_print("Error: Could not convert all of the buffer '%s'.\n", digits.c_str());
		if (Dc_verbose) {
			dc_print("<debug> Buffer value: %s\n", digits.c_str());
			dc_print("<debug> Return value: %ld", value);
		}
		throw errParse(text, dc_value_kind::INTEGER);
	}
	// Values beyond an int become its limits, which the integer reader refuses.
	if (value > INT_MAX) {
		value = INT_MAX;
	} else if (value < INT_MIN) {
		value = INT_MIN;
	}
	return static_cast<int>(value);
}

// Appends text to the last output line, starting new lines at line feeds.
void put_text(const ZRK_string& text)
{
	if (Dc_output_lines.empty()) {
		Dc_output_lines.emplace_back();
	}
	for (const char c : text) {
		if (c == '\n') {
			Dc_output_lines.emplace_back();
			while (Dc_output_lines.size() > static_cast<size_t>(Dc_buffer_rows)) {
				Dc_output_lines.pop_front();
			}
		} else {
			Dc_output_lines.back() += c;
		}
	}
}

} // namespace

dc_command::dc_command(const char* name_, const char* help_, void (*func_)()) : name(name_), help(help_), func(func_)
{
	ZRK_vector<dc_command*>& table = dc_command_table();
	if (table.size() >= static_cast<size_t>(DC_MAX_COMMANDS)) {
		dialogs_report_error(LOCATION,
			"Too many debug console commands! Please inform a coder to increase DC_MAX_COMMANDS.");
		return;
	}
	auto position = table.end();
	for (auto it = table.begin(); it != table.end(); ++it) {
		const int order = strcasecmp((*it)->name, name);
		if (order == 0) {
			dialogs_report_error(LOCATION, "Debug Command %s already exists! Please inform a coder immediately.",
				name);
			return;
		}
		if (order > 0 && position == table.end()) {
			position = it;
		}
	}
	table.insert(position, this);
}

ZRK_vector<dc_command*>& dc_command_table()
{
	static ZRK_vector<dc_command*> table;
	return table;
}

dc_command* dc_find_command(const char* name)
{
	for (dc_command* command : dc_command_table()) {
		if (strcasecmp(command->name, name) == 0) {
			return command;
		}
	}
	return nullptr;
}

errParse::errParse(const char* found, dc_value_kind expected) : found_str(found != nullptr ? found : ""),
	expected_type(expected)
{
}

void dc_skip_white()
{
	if (Cp == nullptr) {
		return;
	}
	while (is_blank(*Cp)) {
		++Cp;
	}
}

bool dc_optional_string(const char* pstr)
{
	dc_skip_white();
	if (Cp == nullptr || pstr == nullptr) {
		return false;
	}
	const size_t length = strlen(pstr);
	if (strncmp(Cp, pstr, length) != 0) {
		return false;
	}
	if (Dc_verbose) {
		dc_print("<debug> Found optional string [%s]\n", pstr);
	}
	Cp += length;
	return true;
}

bool dc_optional_string_either(const char* first, const char* second)
{
	return dc_optional_string(first) || dc_optional_string(second);
}

void dc_read_int(int* value)
{
	const ZRK_string word = take_word(MAX_NUMBER_WORD);
	const int result = parse_long(word.c_str());
	if (result == INT_MAX || result == INT_MIN) {
		throw errParse(word.c_str(), dc_value_kind::INTEGER);
	}
	*value = result;
}

void dc_print(const char* format, ...)
{
	if (format == nullptr) {
		return;
	}
	va_list args;
	va_start(args, format);
	ZRK_string text;
	vsprintf(text, format, args);
	va_end(args);
	put_text(text);
}

bool dc_console_open()
{
	return Console_open;
}

void dc_set_console_open(bool open)
{
	Console_open = open;
}
