// Walking the processed text: white space, tokens, keys, the editor's searches and the messages
// that name file and line.

#include "parse/parselo.h"

#include "cmdline/cmdline.h"
#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo_internal.h"

#include <cstring>
#include <strings.h>

int Mivrel_parse_flag = 0;
int Token_found_flag = 0;

namespace {

// A missing key is looked for at the start of this many lines in all.
constexpr int REQUIRED_STRING_TRIES = 5;

char Next_tokens[NEXT_TOKENS_SIZE];

bool is_end(const char* p)
{
	return p == nullptr || *p == '\0';
}

// "Required token = [a], [b], or [c]" (two tokens: "[a] or [b]").
ZRK_string token_list_text(int count, const char* const* tokens)
{
	ZRK_string text = "Required token = ";
	for (int i = 0; i < count; ++i) {
		if (i > 0) {
			if (count == 2) {
				text += " or ";
			} else if (i == count - 1) {
				text += ", or ";
			} else {
				text += ", ";
			}
		}
		text += "[";
		text += tokens[i] != nullptr ? tokens[i] : "";
		text += "]";
	}
	return text;
}

// The first of the tokens at the cursor, or -1.
int first_token_at_cursor(int count, const char* const* tokens)
{
	for (int i = 0; i < count; ++i) {
		if (tokens[i] != nullptr && token_at_cursor(tokens[i])) {
			return i;
		}
	}
	return -1;
}

ZRK_vector<const char*> collect_tokens(int count, va_list args)
{
	ZRK_vector<const char*> tokens;
	for (int i = 0; i < count; ++i) {
		tokens.push_back(va_arg(args, const char*));
	}
	return tokens;
}

// The editor's line-start search; stops at a '#' line, at an end token, or at the end of the
// text. Returns the index of the token found (cursor past it) or -1 (cursor back where it was).
bool search_line_starts(const char* token, const char* end1, const char* end2)
{
	char* start = Mp;
	skip_white_space();
	while (!is_end(Mp)) {
		if (token_at_cursor(token)) {
			Mp += strlen(token);
			return true;
		}
		if (*Mp == '#' || (end1 != nullptr && token_at_cursor(end1)) || (end2 != nullptr && token_at_cursor(end2))) {
			break;
		}
		advance_to_eoln(nullptr);
		skip_white_space();
	}
	Mp = start;
	return false;
}

} // namespace

namespace {

bool is_ascii_letter(unsigned char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether the bytes at a first difference of text and token can still be equal without regard to
// case. Keys are nearly always written as the readers spell them, so equal bytes decide most of a
// match and the C library's comparison, with its locale, is asked only here: ASCII bytes that are
// not letters are their own lower case in every locale, and two different ASCII letters never share
// one, so only a pair of one letter in two cases, or a byte beyond ASCII, needs it.
bool may_equal_nocase(unsigned char a, unsigned char b)
{
	if (a >= 0x80 || b >= 0x80) {
		return true;
	}
	return is_ascii_letter(a) && is_ascii_letter(b) && (a | 0x20) == (b | 0x20);
}

bool white_char(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool gray_char(char c)
{
	return c == ' ' || c == '\t';
}

// The case-insensitive prefix test of the key readers, for a zero-terminated token; on a match the
// token's length is stored.
bool token_matches_at(const char* text, const char* token, size_t* length = nullptr)
{
	size_t i = 0;
	for (; token[i] != '\0'; ++i) {
		if (text[i] != token[i]) {
			const auto a = static_cast<unsigned char>(text[i]);
			const auto b = static_cast<unsigned char>(token[i]);
			if (!may_equal_nocase(a, b)) {
				return false;
			}
			const size_t rest = strlen(token + i);
			if (strncasecmp(text + i, token + i, rest) != 0) {
				return false;
			}
			i += rest;
			break;
		}
	}
	if (length != nullptr) {
		*length = i;
	}
	return true;
}

} // namespace

bool parse_prefix_equal_nocase(const char* text, const char* token, size_t n)
{
	for (size_t i = 0; i < n; ++i) {
		if (text[i] != token[i]) {
			if (!may_equal_nocase(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(token[i]))) {
				return false;
			}
			return strncasecmp(text + i, token + i, n - i) == 0;
		}
		if (text[i] == '\0') {
			return true;
		}
	}
	return true;
}

bool is_white_char(char c)
{
	return white_char(c);
}

bool is_gray_char(char c)
{
	return gray_char(c);
}

bool is_paren_char(char c)
{
	return c == '(' || c == ')';
}

bool is_junk_after_number(char c)
{
	switch (c) {
	case '\0':
	case '\t':
	case '\n':
	case '\r':
	case ' ':
	case ')':
	case ',':
		return false;
	default:
		return true;
	}
}

bool skip_white_space()
{
	return skip_white_space_at(nullptr);
}

bool skip_white_space_at(char** cursor)
{
	char*& p = cursor != nullptr ? *cursor : Mp;
	if (p == nullptr) {
		return true;
	}
	while (white_char(*p)) {
		++p;
	}
	return *p == '\0';
}

bool skip_gray_space()
{
	while (gray_char(*Mp)) {
		++Mp;
	}
	return *Mp == '\n';
}

char skip_gray_space_peek()
{
	skip_gray_space();
	return *Mp;
}

bool at_end_of_text()
{
	return is_end(Mp);
}

bool skip_line_end()
{
	const char* start = Mp;
	if (*Mp == '\r') {
		++Mp;
	}
	if (*Mp == '\n') {
		++Mp;
	}
	return Mp != start;
}

void advance_to_eoln(const char* more_terminators)
{
	HCO_ASSERT((more_terminators == NULL) || (strlen(more_terminators) < 125));
	if (more_terminators == nullptr || *more_terminators == '\0') {
		Mp = strchrnul(Mp, '\n');
		return;
	}
	char terminators[128] = "\n";
	strncat(terminators, more_terminators, sizeof(terminators) - 2);
	Mp += strcspn(Mp, terminators);
}

char advance_past_token()
{
	bool in_quote = false;
	while (*Mp != '\0' && *Mp != '\n') {
		if (*Mp == '"') {
			in_quote = !in_quote;
		} else if (!in_quote && (*Mp == '\t' || *Mp == '\r' || *Mp == ' ' || is_paren_char(*Mp))) {
			break;
		}
		++Mp;
	}
	return *Mp;
}

void skip_next_token()
{
	skip_white_space();
	while (*Mp != '\0' && !white_char(*Mp)) {
		++Mp;
	}
}

const char* copy_next_tokens(bool drop_final_separator)
{
	size_t count = 0;
	while (count < NEXT_TOKENS_SIZE - 1 && Mp[count] != '\0' && Mp[count] != '\n') {
		Next_tokens[count] = Mp[count];
		++count;
	}
	Next_tokens[count] = '\0';
	if (drop_final_separator && count > 0 && (Next_tokens[count - 1] == ',' || Next_tokens[count - 1] == ')')) {
		Next_tokens[count - 1] = '\0';
	}
	return Next_tokens;
}

bool consume_comma()
{
	char* p = Mp;
	while (gray_char(*p)) {
		++p;
	}
	if (*p == ',') {
		Mp = p + 1;
		return true;
	}
	return false;
}

bool consume_close_paren()
{
	char* p = Mp;
	skip_white_space_at(&p);
	if (*p == ')') {
		Mp = p + 1;
		return true;
	}
	return false;
}

bool token_at_cursor(const char* token)
{
	return token_matches_at(Mp, token);
}

bool token_follows(const char* token)
{
	skip_white_space();
	return token_at_cursor(token);
}

void copy_token(char* buffer, int max)
{
	int count = 0;
	bool in_quote = false;
	bool too_long = false;
	for (const char* p = Mp; *p != '\0' && *p != '\n' && static_cast<unsigned char>(*p) < 128; ++p) {
		if (*p == '"') {
			in_quote = !in_quote;
			continue;
		}
		if (!in_quote && (*p == '\t' || *p == '\r' || *p == ' ' || is_paren_char(*p))) {
			break;
		}
		if (count >= max) {
			too_long = true;
			break;
		}
		buffer[count++] = *p;
	}
	buffer[count] = '\0';
	if (too_long) {
		const char* next = copy_next_tokens(false);
		error_display(0, "Token too long: [%s].  Length = %zu.  Max is %i.\n", next, strlen(next), max);
	}
}

void copy_token(ZRK_string& token)
{
	token.clear();
	bool in_quote = false;
	for (const char* p = Mp; *p != '\0' && *p != '\n' && static_cast<unsigned char>(*p) < 128; ++p) {
		if (*p == '"') {
			in_quote = !in_quote;
			continue;
		}
		if (!in_quote && (*p == '\t' || *p == '\r' || *p == ' ' || is_paren_char(*p))) {
			break;
		}
		token += *p;
	}
}

void read_token(char* buffer)
{
	skip_white_space();
	copy_token(buffer, NAME_LENGTH - 1);
	advance_past_token();
}

void read_token(ZRK_string& token)
{
	skip_white_space();
	copy_token(token);
	advance_past_token();
}

int required_string(const char* token)
{
	parse_skip_white();
	int failures = 0;
	size_t length = 0;
	while (!token_matches_at(Mp, token, &length)) {
		++failures;
		error_display(1, "Missing required token: [%s]. Found [%.32s] instead.\n", token, copy_next_tokens(false));
		advance_to_eoln(nullptr);
		skip_white_space();
		if (failures == REQUIRED_STRING_TRIES) {
			throw parse::ParseException("Required string not found");
		}
	}

	Mp += length;
	Last_token_found = token;
	parse_diag("Found required string [%s]\n", token);
	return 1;
}

int optional_string(const char* token)
{
	parse_skip_white();
	size_t length = 0;
	if (token_matches_at(Mp, token, &length)) {
		Mp += length;
		return 1;
	}
	return 0;
}

int required_string_either(const char* first, const char* second, bool advance)
{
	skip_white_space();
	for (int failures = 0;;) {
		const char* tokens[2] = {first, second};
		const int found = first_token_at_cursor(2, tokens);
		if (found >= 0) {
			if (advance) {
				Mp += strlen(tokens[found]);
			}
			Last_token_found = tokens[found];
			parse_diag_print("Found required string [%s]\n", tokens[found]);
			return found;
		}
		++failures;
		error_display(1, "Required token = [%s] or [%s], found [%.32s].\n", first, second, copy_next_tokens(false));
		advance_to_eoln(nullptr);
		skip_white_space();
		if (failures == REQUIRED_STRING_TRIES) {
			throw parse::ParseException("Required string not found");
		}
	}
}

int optional_string_either(const char* first, const char* second, bool advance)
{
	skip_white_space();
	const char* tokens[2] = {first, second};
	const int found = first_token_at_cursor(2, tokens);
	if (found >= 0 && advance) {
		Mp += strlen(tokens[found]);
	}
	return found;
}

int required_string_one_of(int arg_count, ...)
{
	HCO_ASSERT_MSG(arg_count > 0, "required_string_one_of() called with arg_count of %d; get a coder!\n", arg_count);
	if (arg_count <= 0) {
		return -1;
	}
	va_list args;
	va_start(args, arg_count);
	const ZRK_vector<const char*> tokens = collect_tokens(arg_count, args);
	va_end(args);

	skip_white_space();
	ZRK_string expected;
	for (int failures = 0; failures < REQUIRED_STRING_TRIES; ++failures) {
		const int found = first_token_at_cursor(arg_count, tokens.data());
		if (found >= 0) {
			Last_token_found = tokens[static_cast<size_t>(found)];
			parse_diag_print("Found required string [%s]", Last_token_found);
			return found;
		}
		if (expected.empty()) {
			expected = token_list_text(arg_count, tokens.data());
		}
		error_display(1, "%s, found [%.32s]\n", expected.c_str(), copy_next_tokens(false));
		advance_to_eoln(nullptr);
		skip_white_space();
	}
	return -1;
}

int optional_string_one_of(int arg_count, ...)
{
	HCO_ASSERT_MSG(arg_count > 0, "optional_string_one_of() called with arg_count of %d; get a coder!\n", arg_count);
	if (arg_count <= 0) {
		return -1;
	}
	va_list args;
	va_start(args, arg_count);
	const ZRK_vector<const char*> tokens = collect_tokens(arg_count, args);
	va_end(args);

	skip_white_space();
	const int found = first_token_at_cursor(arg_count, tokens.data());
	if (found >= 0) {
		Mp += strlen(tokens[static_cast<size_t>(found)]);
	}
	return found;
}

bool skip_to_start_of_string(const char* token)
{
	skip_white_space();
	while (!is_end(Mp)) {
		if (token_at_cursor(token)) {
			return true;
		}
		advance_to_eoln(nullptr);
		skip_white_space();
	}
	return false;
}

int skip_to_string(const char* token, const char* end_token)
{
	skip_white_space();
	while (!is_end(Mp)) {
		if (token_at_cursor(token)) {
			Mp += strlen(token);
			return 1;
		}
		if (end_token != nullptr) {
			if (*Mp == '#') {
				return 0;
			}
			if (token_at_cursor(end_token)) {
				return -1;
			}
		}
		advance_to_eoln(nullptr);
		skip_white_space();
	}
	return 0;
}

bool skip_to_start_of_string_either(const char* first, const char* second, const char* end_token)
{
	skip_white_space();
	while (!is_end(Mp)) {
		if (token_at_cursor(first) || token_at_cursor(second)) {
			return true;
		}
		if (end_token != nullptr && (*Mp == '#' || token_at_cursor(end_token))) {
			return false;
		}
		advance_to_eoln(nullptr);
		skip_white_space();
	}
	return false;
}

bool find_string_in_list(const ZRK_vector<ZRK_string>& tokens)
{
	skip_white_space();
	while (!is_end(Mp)) {
		for (const auto& token : tokens) {
			if (token_at_cursor(token.c_str())) {
				return true;
			}
		}
		advance_to_eoln(nullptr);
		skip_white_space();
	}
	return false;
}

int required_string_mivrel(const char* token, const char* end_token)
{
	Last_token_found = token;
	if (Mivrel_parse_flag != 0) {
		return 0;
	}
	if (search_line_starts(token, end_token, nullptr)) {
		parse_diag_print("Found required string [%s]\n", token);
		Token_found_flag = 1;
		return 1;
	}
	parse_diag_print("Required string [%s] not found\n", token);
	Token_found_flag = 0;
	return 0;
}

int optional_string_mivrel(const char* token, const char* end_token1, const char* end_token2)
{
	Last_token_found = token;
	if (Mivrel_parse_flag != 0) {
		return 0;
	}
	if (search_line_starts(token, end_token1, end_token2)) {
		parse_diag_print("Found optional string [%s]\n", token);
		Token_found_flag = 1;
		return 1;
	}
	parse_diag_print("Optional string [%s] not found\n", token);
	Token_found_flag = 0;
	return 0;
}

int required_string_either_mivrel(const char* first, const char* second)
{
	skip_white_space();
	const char* tokens[2] = {first, second};
	while (!is_end(Mp)) {
		const int found = first_token_at_cursor(2, tokens);
		if (found >= 0) {
			Last_token_found = tokens[found];
			parse_diag_print("Found required string [%s]\n", tokens[found]);
			Mivrel_parse_flag = found;
			return found;
		}
		advance_to_eoln(nullptr);
		skip_white_space();
	}
	parse_diag_print("Unable to find either required token [%s] or [%s]\n", first, second);
	return -1;
}

int required_string_one_of_mivrel(int arg_count, ...)
{
	HCO_ASSERT_MSG(arg_count > 0, "required_string_one_of_mivrel() called with arg_count of %d; get a coder!\n",
		arg_count);
	if (arg_count <= 0) {
		return -1;
	}
	va_list args;
	va_start(args, arg_count);
	const ZRK_vector<const char*> tokens = collect_tokens(arg_count, args);
	va_end(args);

	skip_white_space();
	while (!is_end(Mp)) {
		const int found = first_token_at_cursor(arg_count, tokens.data());
		if (found >= 0) {
			Last_token_found = tokens[static_cast<size_t>(found)];
			parse_diag_print("Found required string [%s]\n", Last_token_found);
			return found;
		}
		advance_to_eoln(nullptr);
		skip_white_space();
	}
	const ZRK_string list = token_list_text(arg_count, tokens.data());
	// The list reads "Required token = [a], ..."; this message names only the tokens.
	parse_diag_print("Unable to find any required token: %s\n", list.c_str() + strlen("Required token = "));
	return -1;
}

void error_display(int level, const char* format, ...)
{
	const char* label = "Error";
	switch (level) {
	case 0:
	case 2:
		label = "Warning";
		++Parse_warning_count;
		break;
	case 1:
		++Parse_error_count;
		break;
	default:
		dialogs_report_warning(LOCATION, "Invalid error level %d passed to error_display!", level);
		break;
	}

	ZRK_string message;
	va_list args;
	va_start(args, format);
	vsprintf(message, format, args);
	va_end(args);

	const int line = current_line_number();
	outwnd_log_category(label, "%s(line %i): %s: %s\n", Parse_file_name, line, label, message.c_str());

	if (level == 0 || Cmdline_noparseerrors) {
		dialogs_report_warning(LOCATION, "%s(line %i):\n%s: %s", Parse_file_name, line, label, message.c_str());
	} else if (level == 2) {
		dialogs_report_warning_twin(LOCATION, "%s(line %i):\n%s: %s", Parse_file_name, line, label, message.c_str());
	} else {
		dialogs_report_error(LOCATION, "%s(line %i):\n%s: %s", Parse_file_name, line, label, message.c_str());
	}
}

int current_line_number()
{
	if (Parse_text_start == nullptr || Mp == nullptr || Mp == Parse_text_start) {
		return 1;
	}
	// Comments are gone from the processed text and each line of the file kept its "\n", so the
	// count of line ends before the cursor gives the file's line.
	int line = 1;
	for (const char* p = Parse_text_start; p != Mp; ++p) {
		if (*p == '\0') {
			dialogs_report_warning(LOCATION, "Unexpected end-of-file while looking for line number!");
			break;
		}
		if (*p == '\n') {
			++line;
		}
	}
	return line;
}

void parse_diag_print(const char* format, ...)
{
	// Formatting costs more than the rest of a key match; skip it when nothing can be written.
	if (!outwnd_is_open()) {
		return;
	}
	ZRK_string text;
	va_list args;
	va_start(args, format);
	vsprintf(text, format, args);
	va_end(args);
	outwnd_write("Parse", text.c_str());
}
