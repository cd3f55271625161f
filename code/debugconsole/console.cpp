#include "debugconsole/console.h"

#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <strings.h>

dc_command* Dc_command_table[DC_MAX_COMMANDS];
int Dc_command_count = 0;
const char* Cp = nullptr;
bool Dc_verbose = false;
ZRK_deque<ZRK_string> Dc_output_lines;

namespace {

bool Console_open = false;

// Longest word a number reader takes; the rest of a longer word is left for the next reader.
constexpr size_t MAX_NUMBER_WORD = 255;

bool is_blank(char c)
{
	return c == ' ' || c == '\t';
}

// Ends a number: a blank, a line end or the end of the text.
bool ends_number(char c)
{
	return c == '\0' || is_blank(c) || c == '\r' || c == '\n';
}

ZRK_string read_number_word()
{
	dc_skip_white();
	ZRK_string word;
	while (Cp != nullptr && !ends_number(*Cp) && word.size() < MAX_NUMBER_WORD) {
		word += *Cp++;
	}
	return word;
}

const char* kind_name(dc_value_kind kind)
{
	switch (kind) {
	case dc_value_kind::Word:
		return "word";
	case dc_value_kind::Float:
		return "float";
	case dc_value_kind::Integer:
		return "integer";
	case dc_value_kind::UnsignedByte:
		return "unsigned byte";
	case dc_value_kind::Boolean:
		return "boolean";
	}
	return "value";
}

// The unsigned number grammar: decimal digits, or after a leading 0 an optional base prefix (b, o,
// x) and the digits of that base, up to a blank, a line end or the end of the word.
unsigned long parse_long_unsigned(const ZRK_string& text, dc_value_kind kind)
{
	enum class state { start, prefix, numeral, numeral_bin, numeral_octal, numeral_hex };

	size_t i = 0;
	while (i < text.size() && (is_blank(text[i]) || text[i] == '\r' || text[i] == '\n')) {
		++i;
	}
	if (i >= text.size()) {
		throw errParse("", kind);
	}

	ZRK_string digits;
	int base = 10;
	state current = state::start;
	for (;; ++i) {
		const char c = i < text.size() ? text[i] : '\0';
		const bool end = ends_number(c);
		const bool decimal = c >= '0' && c <= '9';
		bool valid = true;
		bool take = false;
		switch (current) {
		case state::start:
			if (c == '0') {
				current = state::prefix;
			} else if (decimal) {
				take = true;
				current = state::numeral;
			} else {
				valid = false;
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
			} else if (decimal) {
				take = true;
				current = state::numeral;
			} else if (end) {
				digits = "0";
			} else {
				valid = false;
			}
			break;
		case state::numeral:
			take = decimal;
			valid = take || end;
			break;
		case state::numeral_bin:
			take = c == '0' || c == '1';
			valid = take || end;
			break;
		case state::numeral_octal:
			take = c >= '0' && c <= '7';
			valid = take || end;
			break;
		case state::numeral_hex:
			take = decimal || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
			valid = take || end;
			break;
		}
		if (!valid) {
			throw errParse(text.c_str(), kind);
		}
		if (take) {
			digits += c;
		}
		if (end) {
			break;
		}
	}

	char* stop = nullptr;
	errno = 0;
	const unsigned long value = strtoul(digits.c_str(), &stop, base);
	if (stop != digits.c_str() + digits.size()) {
		throw errParse(text.c_str(), kind);
	}
	if (errno == ERANGE) {
		return ULONG_MAX;
	}
	return value;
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
		throw errParse("", dc_value_kind::Integer);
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
			} else if (ends_number(c)) {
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
			} else if (ends_number(c)) {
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
			throw errParse(text, dc_value_kind::Integer);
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
		throw errParse(text, dc_value_kind::Integer);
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

errParse::errParse(const char* found_text, dc_value_kind kind) : found(found_text != nullptr ? found_text : ""), expected(kind)
{
	m_message = "Expected " + ZRK_string(kind_name(kind)) + ", found '" + found + "'";
}

dc_command::dc_command(const char* name_, const char* help_, void (*function_)()) : name(name_), help(help_), function(function_)
{
	if (Dc_command_count >= DC_MAX_COMMANDS) {
		dialogs_report_error(LOCATION, "Too many debug console commands! Please inform a coder to increase DC_MAX_COMMANDS.");
		return;
	}
	int position = Dc_command_count;
	for (int i = 0; i < Dc_command_count; ++i) {
		const int order = strcasecmp(Dc_command_table[i]->name, name);
		if (order == 0) {
			dialogs_report_error(LOCATION, "Debug Command %s already exists! Please inform a coder immediately.", name);
			return;
		}
		if (order > 0) {
			position = i;
			break;
		}
	}
	memmove(&Dc_command_table[position + 1], &Dc_command_table[position],
		sizeof(Dc_command_table[0]) * static_cast<size_t>(Dc_command_count - position));
	Dc_command_table[position] = this;
	++Dc_command_count;
}

dc_command* dc_find_command(const char* name)
{
	for (int i = 0; i < Dc_command_count; ++i) {
		if (strcasecmp(Dc_command_table[i]->name, name) == 0) {
			return Dc_command_table[i];
		}
	}
	return nullptr;
}

void dc_skip_white()
{
	while (Cp != nullptr && is_blank(*Cp)) {
		++Cp;
	}
}

void dc_read_ubyte(ubyte* value)
{
	const ZRK_string word = read_number_word();
	const unsigned long number = parse_long_unsigned(word, dc_value_kind::UnsignedByte);
	if (number > 255) {
		throw errParse(word.c_str(), dc_value_kind::UnsignedByte);
	}
	*value = static_cast<ubyte>(number);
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
	const ZRK_string word = read_number_word();
	const int result = parse_long(word.c_str());
	if (result == INT_MAX || result == INT_MIN) {
		throw errParse(word.c_str(), dc_value_kind::Integer);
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
