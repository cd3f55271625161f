// The debug console's command table, its two built-in commands and the argument readers.

#include "debugconsole/console.h"

#include "osapi/dialogs.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

dc_command* Dc_command_table[DC_MAX_COMMANDS];
int Dc_command_count = 0;
const char* Cp = nullptr;
bool Dc_verbose = false;

namespace {

bool is_blank(char c)
{
	return c == ' ' || c == '\t';
}

// Ends a number: a blank, a line end or the end of the text.
bool ends_number(char c)
{
	return c == '\0' || is_blank(c) || c == '\r' || c == '\n';
}

bool is_decimal(char c)
{
	return c >= '0' && c <= '9';
}

// The next word of at most DC_MAX_WORD characters for the number and boolean readers; the rest of
// a longer word is left for the next reader.
ZRK_string read_number_word()
{
	dc_skip_white();
	ZRK_string word;
	while (Cp != nullptr && !ends_number(*Cp) && word.size() < DC_MAX_WORD) {
		word += *Cp++;
	}
	return word;
}

bool text_left()
{
	dc_skip_white();
	return Cp != nullptr && *Cp != '\0';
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

const char* skip_number_blanks(const char* text)
{
	while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') {
		++text;
	}
	return text;
}

// The integer state machine shared by the signed and the unsigned reader: the digits to convert
// (with a leading "-" when signed) and their base. Invalid input throws.
struct integer_digits {
	ZRK_string digits;
	int base = 10;
};

integer_digits scan_integer(const char* text, bool is_signed, const char* who, dc_value_kind kind)
{
	enum state { si_start, si_sign, si_prefix, si_numeral, si_numeral_bin, si_numeral_octal, si_numeral_hex };
	static const char* const NAMES[] = {"si_start", "si_sign", "si_prefix", "si_numeral", "si_numeral_bin",
		"si_numeral_octal", "si_numeral_hex"};

	const char* p = skip_number_blanks(text);
	if (*p == '\0') {
		if (Dc_verbose) {
			dc_print("<debug> [%s] no argument found\n", who);
		}
		throw errParse("", kind);
	}

	integer_digits result;
	state current = si_start;
	for (;; ++p) {
		const char c = *p;
		const bool end = ends_number(c);
		bool invalid = false;
		bool done = false;
		switch (current) {
		case si_start:
			if (is_signed && c == '-') {
				result.digits += c;
				current = si_sign;
			} else if (is_signed && c == '+') {
				current = si_sign;
			} else if (c == '0') {
				current = si_prefix;
			} else if (c >= '1' && c <= '9') {
				result.digits += c;
				current = si_numeral;
			} else {
				invalid = true;
			}
			break;
		case si_sign:
			if (c == '0') {
				current = si_prefix;
			} else if (c >= '1' && c <= '9') {
				result.digits += c;
				current = si_numeral;
			} else {
				invalid = true;
			}
			break;
		case si_prefix:
			if (c == 'b' || c == 'B') {
				result.base = 2;
				current = si_numeral_bin;
			} else if (c == 'o' || c == 'O') {
				result.base = 8;
				current = si_numeral_octal;
			} else if (c == 'x' || c == 'X') {
				result.base = 16;
				current = si_numeral_hex;
			} else if (is_decimal(c)) {
				result.digits += c;
				current = si_numeral;
			} else if (end) {
				result.digits += '0';
				done = true;
			} else {
				invalid = true;
			}
			break;
		case si_numeral:
		case si_numeral_bin:
		case si_numeral_octal:
		case si_numeral_hex: {
			bool accepted = false;
			if (current == si_numeral) {
				accepted = is_decimal(c);
			} else if (current == si_numeral_bin) {
				accepted = c == '0' || c == '1';
			} else if (current == si_numeral_octal) {
				accepted = c >= '0' && c <= '7';
			} else {
				accepted = is_decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
			}
			if (accepted) {
				result.digits += c;
			} else if (end) {
				done = true;
			} else {
				invalid = true;
			}
			break;
		}
		}
		if (invalid) {
			if (Dc_verbose && !(current == si_sign && is_blank(c))) {
				dc_print("<debug> [%s] Invalid character '%c' found in %s\n", who, c, NAMES[current]);
			}
			throw errParse(text, kind);
		}
		if (done || c == '\0') {
			return result;
		}
	}
}

[[noreturn]] void conversion_incomplete(const char* text, const ZRK_string& digits, long long value, dc_value_kind kind)
{
	dc_print("Error: Could not convert all of the buffer '%s'.\n", digits.c_str());
	if (Dc_verbose) {
		dc_print("<debug> Buffer value: %s\n", digits.c_str());
		dc_print("<debug> Return value: %lld", value);
	}
	throw errParse(text, kind);
}

void read_bool_word(bool* value)
{
	static const char* const TRUE_WORDS[] = {"yes", "true", "ja", "Oui", "si", "HIja", "HISLaH", "1"};
	static const char* const FALSE_WORDS[] = {"no", "false", "nein", "Non", "ghobe'", "0"};
	const ZRK_string word = read_number_word();
	for (const char* candidate : TRUE_WORDS) {
		if (word == candidate) {
			*value = true;
			return;
		}
	}
	for (const char* candidate : FALSE_WORDS) {
		if (word == candidate) {
			*value = false;
			return;
		}
	}
	throw errParse(word.c_str(), dc_value_kind::Boolean);
}

// ---------------------------------------------------------------------------------------------
// The built-in commands

void dc_help()
{
	dc_skip_white();
	if (Cp != nullptr && *Cp != '\0') {
		ZRK_string name;
		dc_read_word(name);
		if (name == "help" || name == "man") {
			dc_print("UCSA Command: Sorry pilot. You're on your own.\n");
			return;
		}
		const dc_command* command = dc_find_command(name.c_str());
		if (command != nullptr) {
			dc_print("%s\n", command->help);
		} else {
			dc_print("Command not found: '%s'\n", name.c_str());
		}
		return;
	}

	dc_print("Halcyra Open Debug Console\n");
	dc_print(" These commands are defined internally.\n");
	dc_print(" Typing 'help function_name' will give the short help on the function.\n");
	dc_print(" Some functions may have detailed help, try passing \"help\" or \"--help\" to them.");
	dc_print(" F3 selects last command line. Up and Down arrow keys scroll through the command history\n");
	dc_print("\n");
	dc_print(" Available commands:\n");
	for (int i = 0; i < Dc_command_count; ++i) {
		// A screenful at a time: the listing stops every Dc_visible_rows lines until a key is pressed.
		if (Dc_lines_added != 0 && Dc_lines_added % Dc_visible_rows == 0) {
			if (dc_wait_more()) {
				return;
			}
		}
		dc_print(" %s - %s\n", Dc_command_table[i]->name, Dc_command_table[i]->help);
	}
}

void dc_debug()
{
	Dc_verbose = true;
	ZRK_string name;
	dc_read_word(name);
	dc_command* command = dc_find_command(name.c_str());
	if (command == nullptr) {
		dc_print("<debug> Command not found: '%s'\n", name.c_str());
		return;
	}
	dc_print("<debug> Executing command: '%s'\n", name.c_str());
	command->function();
	Dc_verbose = false;
}

dc_command Help_command("help", "Displays the help list.", dc_help);
dc_command Debug_command("debug", "Runs a command in debug mode.", dc_debug);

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
	if (name == nullptr) {
		return nullptr;
	}
	for (int i = 0; i < Dc_command_count; ++i) {
		if (strcasecmp(Dc_command_table[i]->name, name) == 0) {
			return Dc_command_table[i];
		}
	}
	return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Number grammars

int parse_long(const char* text)
{
	const integer_digits scanned = scan_integer(text, true, "parse_long", dc_value_kind::Integer);
	char* end = nullptr;
	errno = 0;
	long value = strtol(scanned.digits.c_str(), &end, scanned.base);
	if (end != scanned.digits.c_str() + scanned.digits.size()) {
		conversion_incomplete(text, scanned.digits, value, dc_value_kind::Integer);
	}
	// Beyond an int the value becomes its limits, the overflow values of a 32-bit conversion, which
	// the integer reader refuses.
	if (value > INT_MAX) {
		value = INT_MAX;
	} else if (value < INT_MIN) {
		value = INT_MIN;
	}
	return static_cast<int>(value);
}

unsigned long parse_long_unsigned(const char* text)
{
	const integer_digits scanned = scan_integer(text, false, "parse_long_unsigned", dc_value_kind::UnsignedByte);
	char* end = nullptr;
	errno = 0;
	const unsigned long value = strtoul(scanned.digits.c_str(), &end, scanned.base);
	if (end != scanned.digits.c_str() + scanned.digits.size()) {
		conversion_incomplete(text, scanned.digits, static_cast<long long>(value), dc_value_kind::UnsignedByte);
	}
	return errno == ERANGE ? ULONG_MAX : value;
}

double parse_double(const char* text)
{
	enum state { sf_start, sf_sign, sf_whole, sf_decimal, sf_faction, sf_expprefix, sf_expsign, sf_exponent };
	static const char* const NAMES[] = {
		"sf_start", "sf_sign", "sf_whole", "sf_decimal", "sf_faction", "sf_expprefix", "sf_expsign", "sf_exponent"};

	const char* p = skip_number_blanks(text);
	if (*p == '\0') {
		if (Dc_verbose) {
			dc_print("<debug> [parse_double] no argument found\n");
		}
		throw errParse("", dc_value_kind::Float);
	}

	ZRK_string buffer;
	state current = sf_start;
	for (;; ++p) {
		const char c = *p;
		const bool end = ends_number(c);
		const bool digit = is_decimal(c);
		const bool exponent = c == 'e' || c == 'E';
		bool invalid = false;
		bool done = false;
		state next = current;
		switch (current) {
		case sf_start:
			if (c == '-' || c == '+') {
				next = sf_sign;
			} else if (digit) {
				next = sf_whole;
			} else if (c == '.') {
				next = sf_decimal;
			} else {
				invalid = true;
			}
			break;
		case sf_sign:
			if (digit) {
				next = sf_whole;
			} else if (c == '.') {
				next = sf_decimal;
			} else {
				invalid = true;
			}
			break;
		case sf_whole:
			if (c == '.') {
				next = sf_decimal;
			} else if (exponent) {
				next = sf_expprefix;
			} else if (end) {
				done = true;
			} else if (!digit) {
				invalid = true;
			}
			break;
		case sf_decimal:
		case sf_faction:
			if (digit) {
				next = sf_faction;
			} else if (exponent) {
				next = sf_expprefix;
			} else if (end) {
				done = true;
			} else {
				invalid = true;
			}
			break;
		case sf_expprefix:
			if (c == '-' || c == '+') {
				next = sf_expsign;
			} else if (digit) {
				next = sf_exponent;
			} else {
				invalid = true;
			}
			break;
		case sf_expsign:
		case sf_exponent:
			if (digit) {
				next = sf_exponent;
			} else if (end && current == sf_exponent) {
				done = true;
			} else {
				invalid = true;
			}
			break;
		}
		if (invalid) {
			if (Dc_verbose) {
				dc_print("<debug> [parse_double] Invalid character '%c' found in %s\n", c, NAMES[current]);
			}
			throw errParse(text, dc_value_kind::Float);
		}
		if (done) {
			break;
		}
		if (!(current == sf_start && c == '+')) {
			buffer += c;
		}
		current = next;
	}

	// The conversion ignores the user's locale, as every number the engine reads does. A buffer
	// without digits ("." or "-.") gives 0.
	double value = 0.0;
	const char* first = buffer.c_str();
	std::from_chars(first, first + buffer.size(), value, std::chars_format::general);
	return value;
}

// ---------------------------------------------------------------------------------------------
// Readers

void dc_skip_white()
{
	while (Cp != nullptr && is_blank(*Cp)) {
		++Cp;
	}
}

void dc_read_word(ZRK_string& out)
{
	dc_skip_white();
	if (Cp == nullptr || *Cp == '\0') {
		throw errParse("Nothing!", dc_value_kind::Word);
	}
	out.clear();
	while (*Cp != '\0' && !is_blank(*Cp)) {
		out += *Cp++;
	}
}

void dc_read_word_limited(char* out_str, size_t size)
{
	HCO_ASSERT(Cp);
	HCO_ASSERT(out_str);
	dc_skip_white();
	if (Cp == nullptr || *Cp == '\0') {
		throw errParse("Nothing!", dc_value_kind::Word);
	}
	if (out_str == nullptr || size == 0) {
		throw errParse("", dc_value_kind::Word);
	}
	const size_t limit = size < DC_WORD_LIMIT ? size : DC_WORD_LIMIT;
	size_t length = 0;
	while (Cp[length] != '\0' && !is_blank(Cp[length])) {
		++length;
	}
	if (length >= limit) {
		throw errParse("", dc_value_kind::Word);
	}
	memcpy(out_str, Cp, length);
	out_str[length] = '\0';
	Cp += length;
}

void dc_read_line_word(ZRK_string& out)
{
	HCO_ASSERT(Cp);
	out.clear();
	dc_skip_white();
	if (Cp == nullptr) {
		return;
	}
	while (*Cp != '\0' && !is_blank(*Cp) && out.size() < DC_MAX_WORD) {
		out += *Cp++;
	}
}

void dc_require_word(ZRK_string& out)
{
	HCO_ASSERT(Cp);
	dc_skip_white();
	if (Cp == nullptr || *Cp == '\0') {
		throw errParse("Nothing!", dc_value_kind::Word);
	}
	const size_t length = strlen(Cp);
	if (length > out.max_size()) {
		throw errParse("ZRK_string overflow!", dc_value_kind::Word);
	}
	out.assign(Cp, length);
	Cp += length;
}

bool dc_read_rest(ZRK_string& out)
{
	HCO_ASSERT(Cp);
	dc_skip_white();
	if (Cp == nullptr || *Cp == '\0') {
		return false;
	}
	const size_t length = strlen(Cp);
	out.assign(Cp, length);
	Cp += length;
	return true;
}

bool dc_maybe_read_word(ZRK_string& out)
{
	if (!text_left()) {
		out.clear();
		return false;
	}
	dc_read_word(out);
	return true;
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

bool dc_maybe_read_int(int* value)
{
	if (!text_left()) {
		*value = 0;
		return false;
	}
	dc_read_int(value);
	return true;
}

void dc_read_ubyte(ubyte* value)
{
	const ZRK_string word = read_number_word();
	const unsigned long number = parse_long_unsigned(word.c_str());
	if (number > 255) {
		throw errParse(word.c_str(), dc_value_kind::UnsignedByte);
	}
	*value = static_cast<ubyte>(number);
}

void dc_read_float(float* value)
{
	const ZRK_string word = read_number_word();
	const double number = parse_double(word.c_str());
	const double magnitude = number < 0.0 ? -number : number;
	if (!(magnitude < static_cast<double>(FLT_MAX) && magnitude > static_cast<double>(FLT_MIN))) {
		throw errParse(word.c_str(), dc_value_kind::Float);
	}
	*value = static_cast<float>(number);
}

void dc_read_bool(bool* value)
{
	read_bool_word(value);
}

bool dc_read_bool_out()
{
	bool value = false;
	read_bool_word(&value);
	return value;
}

bool dc_maybe_read_bool(bool* value)
{
	if (!text_left()) {
		*value = false;
		return false;
	}
	dc_read_bool(value);
	return true;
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

void dc_boolean_command(const char* command, const char* variable, bool* value)
{
	if (dc_optional_string_either("help", "--help")) {
		dc_print("Usage: %s [bool]\nSets %s to true or false.  If nothing passed, then toggles it.\n", command,
			variable);
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_print("%s = %s\n", variable, *value ? "TRUE" : "FALSE");
		return;
	}
	bool given = false;
	if (dc_maybe_read_bool(&given)) {
		*value = given;
	} else {
		*value = !*value;
	}
	dc_print("%s set to %s\n", variable, *value ? "TRUE" : "FALSE");
}
