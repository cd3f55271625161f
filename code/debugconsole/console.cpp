#include "debugconsole/console.h"

#include "osapi/dialogs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

dc_command* Dc_command_table[DC_MAX_COMMANDS];
int Dc_command_count = 0;
const char* Cp = nullptr;

namespace {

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
