#pragma once
// What the parser's source files share and nothing outside code/parse uses.

#include "globalincs/types.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <cstddef>

// The start of the text the cursor walks (set by rewind_parse); line numbers count from here.
extern char* Parse_text_start;

// The next-tokens text for messages: the line at the cursor, at most 63 characters.
constexpr size_t NEXT_TOKENS_SIZE = 64;

// Passes a table text through the localisation of texts (an XSTR form resolved, text tags
// replaced), into a buffer of max_len characters and a terminator; id receives the text's XSTR id
// (-2 when it is not in the XSTR form). While the editor's string record is active the result is
// recorded with its id.
void parse_localize_text(const char* text, char* out, size_t max_len, int* id);
void parse_localize_text(const ZRK_string& text, ZRK_string& out, int* id);

// skip_white_space for the readers of this module, inline: it runs before nearly every key and
// value.
inline void parse_skip_white(char*& p)
{
	while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
		++p;
	}
}

inline void parse_skip_white()
{
	if (Mp != nullptr) {
		parse_skip_white(Mp);
	}
}

// parse_diag_print, with the debug log's state asked first: the readers log every value, and
// formatting arguments costs more than reading most of them.
template <typename... Args>
void parse_diag(const char* format, Args... args)
{
	if (outwnd_is_open()) {
		parse_diag_print(format, args...);
	}
}

// Case-insensitive comparison of the first n characters.
bool parse_prefix_equal_nocase(const char* text, const char* token, size_t n);

// The text from the cursor up to the next double quote (or the end of the text); the cursor moves
// past that quote.
void parse_read_to_quote(ZRK_string& out);

// stuff_boolean; with stop_at_comma the token also ends at a ',' (a list item such as "yes,").
void parse_boolean_item(bool* b, bool a_to_eol, bool stop_at_comma);

// The Unicode-mode check of a raw text just read (length bytes, terminated): text that is not UTF-8
// is converted from Latin-1 into the engine buffers (which may grow) when it looks like Latin-1 and
// the engine buffer holds it (own_buffer false); otherwise it is reported and left alone.
void parse_check_raw_text_encoding(const char* filename, const char* raw_text, size_t length, bool own_buffer);

// The list procedure every list reader shares: "(" items ")", an optional comma after each item,
// items on any number of lines. `item` reads one item at the cursor and appends what it accepts.
template <typename Item>
void parse_list_items(const char* list_name, Item item)
{
	parse_skip_white();
	if (*Mp != '(') {
		error_display(1, "Reading %s list.  Found [%c].  Expected '('.\n", list_name, *Mp);
		throw parse::ParseException("Syntax error");
	}
	++Mp;

	for (;;) {
		char* look = Mp;
		parse_skip_white(look);
		if (*look == ')') {
			Mp = look + 1;
			return;
		}
		Mp = look;
		char* before = Mp;
		item();
		// An item reader that stands still on something it cannot read would never end the list.
		if (Mp == before && *Mp != ')' && *Mp != '\0') {
			++Mp;
		}
		consume_comma();
		// A list that runs into the end of the text ends there, once the item has been reported.
		if (*Mp == '\0') {
			return;
		}
	}
}
