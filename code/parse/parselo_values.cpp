// Reading the value after a key: numbers, booleans and the kinds of text.

#include "parse/parselo.h"

#include "globalincs/memory.h"
#include "localization/fhash.h"
#include "localization/localize.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo_internal.h"
#include "parse/sexp.h"

#include <cctype>
#include <cinttypes>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <strings.h>

namespace {

// Table numbers always use a decimal point, whatever locale the user interface runs in.
locale_t c_numeric_locale()
{
	static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
	return locale;
}

bool is_decimal_digit(char c)
{
	return c >= '0' && c <= '9';
}

// Characters of a decimal integer at the text: digits, with a leading sign counted only when
// digits follow it.
size_t count_integer_chars(const char* text, bool allow_minus)
{
	size_t sign = 0;
	if (*text == '+' || (allow_minus && *text == '-')) {
		sign = 1;
	}
	size_t digits = 0;
	while (is_decimal_digit(text[sign + digits])) {
		++digits;
	}
	return digits > 0 ? sign + digits : 0;
}

// The value of the decimal integer of `length` characters at the text (as count_integer_chars
// measured it), as strtoll gives it; the C library is asked only when it may not fit.
long long decimal_integer(const char* text, size_t length)
{
	const bool negative = *text == '-';
	const size_t sign = (*text == '-' || *text == '+') ? 1 : 0;
	// Eighteen digits always fit in a long long.
	if (length - sign > 18) {
		return strtoll(text, nullptr, 10);
	}
	long long value = 0;
	for (size_t i = sign; i < length; ++i) {
		value = value * 10 + (text[i] - '0');
	}
	return negative ? -value : value;
}

// Float conversion of the plain decimals tables are made of ("12", "-0.25", "3."): when the digits
// make an integer m of at most 2^24 and at most ten follow the point, m and 10^k are both exact
// floats and their quotient, rounded once, is the correctly rounded value that strtof gives. Returns
// the characters taken, or 0 when the text is anything else (exponents, hexadecimal, infinity,
// long or precise numbers) and strtof must read it.
size_t plain_decimal_float(const char* text, float* value)
{
	static const float POWERS_OF_TEN[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
	constexpr uint64_t MAX_EXACT = 1u << 24;
	const char* p = text;
	const bool negative = *p == '-';
	if (*p == '-' || *p == '+') {
		++p;
	}
	uint64_t mantissa = 0;
	size_t digits = 0;
	size_t fraction_digits = 0;
	for (; is_decimal_digit(*p); ++p, ++digits) {
		mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
		if (mantissa > MAX_EXACT) {
			return 0;
		}
	}
	if (*p == '.') {
		++p;
		for (; is_decimal_digit(*p); ++p, ++digits, ++fraction_digits) {
			mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
			if (mantissa > MAX_EXACT || fraction_digits == 10) {
				return 0;
			}
		}
	}
	if (digits == 0 || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X' || *p == 'p' || *p == 'P') {
		return 0;
	}
	const float magnitude = static_cast<float>(mantissa) / POWERS_OF_TEN[fraction_digits];
	*value = negative ? -magnitude : magnitude;
	return static_cast<size_t>(p - text);
}

int clamp_to_int(long long value)
{
	if (value > INT_MAX) {
		return INT_MAX;
	}
	if (value < INT_MIN) {
		return INT_MIN;
	}
	return static_cast<int>(value);
}

// The shared procedure of the number readers. `convert` reads the number at the cursor and returns
// how many characters it took (0: none). Returns the STUFF_ codes.
template <typename Convert, typename Log>
int stuff_number(bool optional, const char* expected, Convert convert, Log log)
{
	char* start = Mp;
	parse_skip_white();

	bool success = false;
	const size_t length = convert(Mp);
	if (length > 0) {
		Mp += length;
		if (is_junk_after_number(*Mp)) {
			error_display(0, "Expected %s, found [%.32s].\n", expected, copy_next_tokens(true));
			success = !optional;
		} else {
			success = true;
		}
	} else if (!optional) {
		error_display(1, "Expected %s, found [%.32s].\n", expected, copy_next_tokens(false));
	}

	const bool comma = consume_comma();
	if (success) {
		log();
		return STUFF_VALUE_READ;
	}
	if (!optional) {
		skip_next_token();
		return STUFF_NO_VALUE;
	}
	Mp = start;
	return comma ? STUFF_EMPTY_ENTRY : STUFF_NO_VALUE;
}

int stuff_int_internal(int* i, bool optional)
{
	int value = 0;
	const int result = stuff_number(
		optional, "int",
		[&](const char* text) {
			const size_t length = count_integer_chars(text, true);
			if (length > 0) {
				value = clamp_to_int(decimal_integer(text, length));
				*i = value;
			}
			return length;
		},
		[&]() { parse_diag("Stuffed int: %d\n", value); });
	return result;
}

int stuff_float_internal(float* f, bool optional)
{
	float value = 0.0f;
	return stuff_number(
		optional, "float",
		[&](const char* text) {
			size_t length = plain_decimal_float(text, &value);
			if (length == 0) {
				char* end = nullptr;
				value = strtof_l(text, &end, c_numeric_locale());
				length = static_cast<size_t>(end - text);
			}
			if (length > 0) {
				*f = value;
			}
			return length;
		},
		[&]() { parse_diag("Stuffed float: %f\n", static_cast<double>(value)); });
}

// Block kinds of stuff_string and the marker that ends each.
const char* block_end_marker(int type)
{
	switch (type) {
	case F_NOTES:
		return "$End Notes:";
	case F_BRIEFING_TEXT:
		return "$End Briefing Text:";
	case F_MULTITEXT:
		return "$end_multi_text";
	default:
		return nullptr;
	}
}

bool is_line_kind(int type)
{
	switch (type) {
	case F_NAME:
	case F_DATE:
	case F_FILESPEC:
	case F_PATHNAME:
	case F_MESSAGE:
	case F_RAW:
	case F_RAW_FILESPEC:
	case F_NAME_NEXT_LINE:
		return true;
	default:
		return false;
	}
}

bool is_raw_kind(int type)
{
	return type == F_RAW || type == F_RAW_FILESPEC;
}

// The terminator set of the line readers: "\n" and the caller's characters.
void make_terminators(char (&set)[128], const char* more)
{
	HCO_ASSERT((more == NULL) || (strlen(more) < 125));
	set[0] = '\n';
	set[1] = '\0';
	if (more != nullptr) {
		strncat(set, more, sizeof(set) - 2);
	}
}

size_t line_length_at_cursor(const char* terminators)
{
	char set[128];
	make_terminators(set, terminators);
	return strcspn(Mp, set);
}

const char* const True_words[] = {"yes", "true", "ja", "Oui", "si", "ita vero", "HIja'", "HISlaH"};
const char* const False_words[] = {"no", "false", "nein", "Non", "minime", "ghobe'"};

} // namespace

void parse_localize_text(const char* text, char* out, size_t max_len, int* id)
{
	int xstr_id = -1;
	lcl_resolve_xstr_text_buffer(text, out, max_len, &xstr_id);
	if (id != nullptr) {
		*id = xstr_id;
	}
	// The editor writes each text back with the id it was read with.
	if (fhash_is_active() && xstr_id >= -1) {
		fhash_add(out, xstr_id);
	}
}

void parse_localize_text(const ZRK_string& text, ZRK_string& out, int* id)
{
	int xstr_id = -1;
	lcl_resolve_xstr_text(text, out, &xstr_id);
	if (id != nullptr) {
		*id = xstr_id;
	}
	if (fhash_is_active() && xstr_id >= -1) {
		fhash_add(out.c_str(), xstr_id);
	}
}

int stuff_int(int* i)
{
	return stuff_int_internal(i, false);
}

int stuff_int_optional(int* i)
{
	return stuff_int_internal(i, true);
}

void stuff_ubyte(ubyte* i)
{
	int value = *i;
	stuff_int(&value);
	*i = static_cast<ubyte>(value & 0xFF);
}

int stuff_float(float* f)
{
	return stuff_float_internal(f, false);
}

int stuff_float_optional(float* f)
{
	return stuff_float_internal(f, true);
}

int stuff_uint64(uint64_t* i)
{
	uint64_t value = 0;
	return stuff_number(
		false, "unsigned integer",
		[&](const char* text) {
			const size_t length = count_integer_chars(text, false);
			if (length > 0) {
				value = strtoull(text, nullptr, 10);
				*i = value;
			}
			return length;
		},
		[&]() { parse_diag_print("Stuffed uint64: %" PRIu64 "\n", value); });
}

void stuff_int_array(int* array, int count)
{
	for (int k = 0; k < count; ++k) {
		stuff_int(&array[k]);
	}
}

void stuff_float_array(float* array, int count)
{
	for (int k = 0; k < count; ++k) {
		stuff_float(&array[k]);
	}
}

bool parse_boolean_word(const char* token, bool* b)
{
	if (isdigit(static_cast<unsigned char>(token[0]))) {
		*b = token[0] != '0';
		return true;
	}
	for (const char* word : True_words) {
		if (strcasecmp(token, word) == 0) {
			*b = true;
			return true;
		}
	}
	for (const char* word : False_words) {
		if (strcasecmp(token, word) == 0) {
			*b = false;
			return true;
		}
	}
	return false;
}

void parse_boolean_item(bool* b, bool a_to_eol, bool stop_at_comma)
{
	char token_buffer[NAME_LENGTH];
	const char* token = token_buffer;
	skip_white_space();
	char* start = Mp;
	copy_token(token_buffer, NAME_LENGTH - 1);
	advance_past_token();
	if (stop_at_comma) {
		// The comma separates list items; it is not part of the word.
		char* comma = strchr(token_buffer, ',');
		if (comma != nullptr) {
			*comma = '\0';
			char* in_text = static_cast<char*>(memchr(start, ',', static_cast<size_t>(Mp - start)));
			if (in_text != nullptr) {
				Mp = in_text;
			}
		}
	}
	if (a_to_eol) {
		advance_to_eoln(nullptr);
	}

	HCO_ASSERT_MSG(token != nullptr && b != nullptr, "Parameters must not be NULL!");
	if (b == nullptr) {
		return;
	}
	if (!parse_boolean_word(token, b)) {
		*b = false;
		error_display(0, "Boolean '%s' type unknown; assuming 'no/false'", token);
	}
	parse_diag("Stuffed bool: %s\n", *b ? "true" : "false");
}

void stuff_boolean(bool* b, bool a_to_eol)
{
	parse_boolean_item(b, a_to_eol, false);
}

void stuff_boolean_int(int* i)
{
	bool value = false;
	stuff_boolean(&value, true);
	*i = value ? 1 : 0;
}

void stuff_boolean_flag(int* flags, int flag, bool a_to_eol)
{
	bool value = false;
	stuff_boolean(&value, a_to_eol);
	if (value) {
		*flags |= flag;
	} else {
		*flags &= ~flag;
	}
}

void copy_to_eoln(char* outstr, const char* terminators, size_t size)
{
	const size_t length = line_length_at_cursor(terminators);
	if (size == 0) {
		return;
	}
	const size_t count = length < size - 1 ? length : size - 1;
	memcpy(outstr, Mp, count);
	outstr[count] = '\0';
	if (length > size - 1) {
		const char* next = copy_next_tokens(false);
		error_display(0, "Token too long: [%s].  Length = %zu.  Max is %i.\n", next, strlen(next), static_cast<int>(size));
	}
}

void copy_to_eoln(ZRK_string& outstr, const char* terminators)
{
	outstr.assign(Mp, line_length_at_cursor(terminators));
}

void copy_text_until_marker(char* outstr, const char* marker, int len)
{
	const char* instr = Mp;
	const char* endstr = marker;
	HCO_ASSERT(outstr && instr && endstr);
	if (outstr == nullptr || instr == nullptr || endstr == nullptr || len <= 0) {
		return;
	}
	const char* found = stristr(Mp, marker);
	if (found == nullptr) {
		error_display(1, "Looking for [%s], but never found it.\n", marker);
		throw parse::ParseException("End string not found");
	}
	const auto length = static_cast<size_t>(found - Mp);
	const size_t total = length + strlen(marker);
	if (total >= static_cast<size_t>(len)) {
		error_display(1, "Too much text (%zu chars, %i allowed) before %s\n", total, len, marker);
		throw parse::ParseException("Too much text found");
	}
	memcpy(outstr, Mp, length);
	outstr[length] = '\0';
	parse_diag_print("Here's the partial wad of text:\n%.30s\n", outstr);
}

void copy_text_until_marker(ZRK_string& outstr, const char* marker)
{
	const char* instr = Mp;
	const char* endstr = marker;
	HCO_ASSERT(instr && endstr);
	if (instr == nullptr || endstr == nullptr) {
		return;
	}
	const char* found = stristr(Mp, marker);
	if (found == nullptr) {
		error_display(1, "Looking for [%s], but never found it.\n", marker);
		throw parse::ParseException("End string not found");
	}
	outstr.assign(Mp, static_cast<size_t>(found - Mp));
	parse_diag("Here's the partial wad of text:\n%.30s\n", outstr.c_str());
}

void stuff_string(char* outstr, int type, int len, const char* terminators)
{
	const int final_len = len - 1;
	HCO_ASSERT(final_len > 0);
	if (final_len < 0) {
		return;
	}
	memset(outstr, 0, static_cast<size_t>(len));

	char work[PARSE_BUF_SIZE];
	work[0] = '\0';
	if (is_line_kind(type)) {
		if (type == F_NAME_NEXT_LINE) {
			skip_white_space();
		} else {
			skip_gray_space();
		}
		copy_to_eoln(work, terminators, sizeof(work));
		string_trim_trailing_white(work);
		advance_to_eoln(terminators);
	} else if (const char* marker = block_end_marker(type)) {
		skip_white_space();
		copy_text_until_marker(work, marker, PARSE_BUF_SIZE);
		Mp += strlen(work);
		required_string(marker);
	} else {
		dialogs_report_error(LOCATION, "Unhandled string type %d in stuff_string!", type);
		return;
	}

	if (type == F_FILESPEC && work[0] == '\0') {
		error_display(0, "A file name was expected but no name was supplied! This is probably a mistake.");
	}

	if (is_raw_kind(type)) {
		const size_t length = strlen(work);
		if (length > static_cast<size_t>(final_len)) {
			error_display(0, "Token too long: [%s].  Length = %zu.  Max is %i.\n", work, length, final_len);
		}
		strncpy(outstr, work, static_cast<size_t>(final_len));
	} else {
		int id = -1;
		parse_localize_text(work, outstr, static_cast<size_t>(final_len), &id);
	}
	parse_diag("Stuffed string = [%.30s]\n", outstr);
}

void stuff_string(ZRK_string& outstr, int type, const char* terminators)
{
	outstr.clear();

	ZRK_string work;
	if (is_line_kind(type)) {
		if (type == F_NAME_NEXT_LINE) {
			skip_white_space();
		} else {
			skip_gray_space();
		}
		copy_to_eoln(work, terminators);
		string_trim_trailing_white(work);
		advance_to_eoln(terminators);
	} else if (const char* marker = block_end_marker(type)) {
		skip_white_space();
		copy_text_until_marker(work, marker);
		Mp += work.size();
		required_string(marker);
	} else {
		dialogs_report_error(LOCATION, "Unhandled string type %d in stuff_string!", type);
		return;
	}

	if (type == F_FILESPEC && work.empty()) {
		error_display(1, "A file name was expected but no name was supplied!\n");
	}

	if (is_raw_kind(type)) {
		outstr = work;
	} else {
		int id = -1;
		parse_localize_text(work, outstr, &id);
	}
	parse_diag("Stuffed string = [%.30s]\n", outstr.c_str());
}

void stuff_whole_line(ZRK_string& outstr)
{
	ZRK_string work;
	copy_to_eoln(work, nullptr);
	string_trim_trailing_white(work);
	int id = -1;
	parse_localize_text(work, outstr, &id);
	advance_to_eoln(nullptr);
	if (*Mp == '\n') {
		++Mp;
	}
}

char* stuff_and_duplicate_string(int type)
{
	ZRK_string text;
	stuff_string(text, type);
	string_trim_both(text);
	if (text.empty()) {
		return nullptr;
	}
	return mem_strdup_checked(text.c_str());
}

void stuff_string_until_marker(char* outstr, const char* marker, int len)
{
	skip_gray_space();
	copy_text_until_marker(outstr, marker, len);
	Mp += strlen(outstr);
	string_trim_trailing_white(outstr);
}

void parse_read_to_quote(ZRK_string& out)
{
	char* end = strchr(Mp, '"');
	if (end == nullptr) {
		end = Mp + strlen(Mp);
	}
	out.assign(Mp, static_cast<size_t>(end - Mp));
	Mp = *end == '"' ? end + 1 : end;
}

void read_quoted_string(ZRK_string& outstr)
{
	if (*Mp == '"') {
		++Mp;
	}
	parse_read_to_quote(outstr);
}

size_t read_quoted_string(char* outstr, size_t size)
{
	ZRK_string text;
	read_quoted_string(text);
	if (text.size() >= size) {
		error_display(0, "String too long.  Length = %zu.  Max is %i.\n", text.size(), static_cast<int>(size));
	}
	if (size > 0) {
		const size_t count = text.size() < size ? text.size() : size - 1;
		memcpy(outstr, text.data(), count);
		outstr[count] = '\0';
	}
	return text.size();
}

int get_string_or_variable(ZRK_string& outstr)
{
	skip_white_space();
	if (*Mp == '@') {
		char* at = Mp;
		++Mp;
		ZRK_string name;
		read_token(name);
		if (sexp_variable_lookup(name) >= 0) {
			outstr = name;
			return 1;
		}
		Mp = at;
		read_token(name);
		error_display(1, "Expected \"%s\" to be a variable", name.c_str());
		return -1;
	}
	if (*Mp == '"') {
		read_quoted_string(outstr);
		return 0;
	}

	// Taken as if its first character were the opening quote.
	if (*Mp != '\0') {
		++Mp;
	}
	parse_read_to_quote(outstr);
	error_display(1,
		"Invalid entry \"%s\" found in get_string_or_variable. Must be a quoted string or a string variable name.",
		outstr.c_str());
	return -1;
}

int get_string_or_variable(char* outstr, size_t size)
{
	skip_white_space();
	if (*Mp == '"') {
		read_quoted_string(outstr, size);
		return 0;
	}

	ZRK_string text;
	int result = 0;
	if (*Mp == '@') {
		char* at = Mp;
		++Mp;
		char name[NAME_LENGTH];
		read_token(name);
		if (sexp_variable_lookup(name) >= 0) {
			text = name;
			result = 1;
		} else {
			Mp = at;
			read_token(name);
			error_display(1, "Expected \"%s\" to be a variable", name);
			text = name;
			result = -1;
		}
	} else {
		result = get_string_or_variable(text);
	}
	if (size > 0) {
		strncpy(outstr, text.c_str(), size - 1);
		outstr[size - 1] = '\0';
	}
	return result;
}

char* read_nested_block(const char* start_marker, const char* end_marker, int extra)
{
	const char* startstr = start_marker;
	const char* endstr = end_marker;
	HCO_ASSERT(startstr != NULL && endstr != NULL);
	if (startstr == nullptr || endstr == nullptr) {
		return nullptr;
	}
#ifdef HCO_DEBUG
	if (strcasecmp(start_marker, end_marker) == 0) {
		dialogs_report_assertion("stricmp(startstr, endstr)", LOCATION, nullptr);
	}
#endif

	required_string(start_marker);
	skip_white_space();

	const size_t start_length = strlen(start_marker);
	const size_t end_length = strlen(end_marker);
	int depth = 1;
	char* p = Mp;
	for (; *p != '\0'; ++p) {
		if (parse_prefix_equal_nocase(p, start_marker, start_length)) {
			++depth;
		} else if (parse_prefix_equal_nocase(p, end_marker, end_length) && --depth == 0) {
			break;
		}
	}
	if (*p == '\0') {
		error_display(1, "Unclosed pair of \"%s\" and \"%s\"", start_marker, end_marker);
		throw parse::ParseException("End string not found");
	}

	const auto length = static_cast<size_t>(p - Mp);
	const size_t room = length + static_cast<size_t>(extra > 0 ? extra : 0) + 1;
	auto* block = static_cast<char*>(mem_allocate_checked(room));
	if (block == nullptr) {
		return nullptr;
	}
	memcpy(block, Mp, length);
	block[length] = '\0';
	Mp = p;
	required_string(end_marker);
	return block;
}
