#pragma once
// The debug console: a text command line for developers. Any module declares a command as a static
// object with a name, a one-line help text and a function; the command table keeps them sorted by
// name. A command's function reads its own arguments from the rest of the command line through the
// argument readers, which throw errParse on bad input, and prints through dc_print into the
// console's scrolling output buffer.
//
// The console's command-input loop is not part of the engine yet: a command runs by setting Cp to
// its arguments and calling its function.

#include "globalincs/types.h"

#include <SDL3/SDL.h>

#include <cstddef>
#include <exception>

// ---------------------------------------------------------------------------------------------
// Commands

constexpr int DC_MAX_COMMANDS = 300;

class dc_command {
  public:
	// Registers the command; a full table or a name already taken (in any letter case) is a fatal
	// error and the command stays out.
	dc_command(const char* name, const char* help, void (*function)());

	const char* name;
	const char* help;
	void (*function)();
};

// Sorted by name without regard to letter case; the first Dc_command_count entries are in use.
extern dc_command* Dc_command_table[DC_MAX_COMMANDS];
extern int Dc_command_count;

// The command of that name (ignoring case), or null.
dc_command* dc_find_command(const char* name);

// The command line being executed, just after the command's name; the readers move it past what
// they consume.
extern const char* Cp;
// The readers print "<debug>" trace lines while set; the "debug" command sets it.
extern bool Dc_verbose;

// ---------------------------------------------------------------------------------------------
// Argument readers

// What a reader expected.
enum class dc_value_kind : int { Word = 1, Float = 2, Integer = 3, UnsignedByte = 6, Boolean = 7 };

// Thrown by a reader that met bad input (or none); the command is abandoned.
class errParse : public std::exception {
  public:
	errParse(const char* found, dc_value_kind expected);
	const char* what() const noexcept override { return m_message.c_str(); }

	// The offending text; empty when there was nothing.
	ZRK_string found;
	dc_value_kind expected;

  private:
	ZRK_string m_message;
};

// The longest word dc_read_word_limited takes, terminator included.
constexpr size_t DC_WORD_LIMIT = 32;
// The longest word the number and boolean readers and dc_read_line_word take.
constexpr size_t DC_MAX_WORD = 255;

// The number grammars of the readers. Leading blanks and line ends are skipped; a value ends at a
// blank, a line end or the end of the text. Integers: an optional sign (signed only), then decimal
// digits, or after a leading 0 a base prefix b, o or x with digits of that base ("0" alone and
// "0x" are 0). Bad input throws errParse carrying the text.
int parse_long(const char* text);
unsigned long parse_long_unsigned(const char* text);
// Decimal with optional sign, fraction and exponent (".5", "5.", "1e3").
double parse_double(const char* text);

// Moves Cp over blanks (spaces and tabs).
void dc_skip_white();

// The next word (up to a blank or the end, any length); none left throws.
void dc_read_word(ZRK_string& out);
// The next word into a buffer of `size` bytes; it must be shorter than DC_WORD_LIMIT characters
// and than the buffer.
void dc_read_word_limited(char* out_str, size_t size);
template <size_t N>
void dc_read_word_limited(char (&out_str)[N])
{
	dc_read_word_limited(out_str, N);
}
// The next word cut to DC_MAX_WORD characters, or an empty string when nothing is left.
void dc_read_line_word(ZRK_string& out);
// The rest of the line from its first non-blank character; nothing left throws.
void dc_require_word(ZRK_string& out);
// The rest of the line from its first non-blank character; false (out untouched) when nothing is left.
bool dc_read_rest(ZRK_string& out);
// dc_read_word when text is left, else clears the string and returns false.
bool dc_maybe_read_word(ZRK_string& out);

// The next word as a signed integer; the two overflow values of the conversion, INT_MAX and
// INT_MIN, are refused.
void dc_read_int(int* value);
// dc_read_int when text is left, else sets 0 and returns false.
bool dc_maybe_read_int(int* value);
// The next word as a number 0..255 (no sign).
void dc_read_ubyte(ubyte* value);
// The next word as a float whose magnitude lies strictly between the smallest normal float and the
// largest float: 0 is refused too.
void dc_read_float(float* value);
// The next word, compared exactly: "yes", "true", "ja", "Oui", "si", "HIja", "HISLaH", "1" are
// true; "no", "false", "nein", "Non", "ghobe'", "0" false; anything else throws.
void dc_read_bool(bool* value);
bool dc_read_bool_out();
// dc_read_bool when text is left, else false and false.
bool dc_maybe_read_bool(bool* value);

// Consumes the text when the argument at Cp starts with it.
bool dc_optional_string(const char* pstr);
bool dc_optional_string_either(const char* first, const char* second);

// The body of a boolean switch command: "help" prints its usage, "status" or "?" its value, a
// boolean argument sets it and nothing toggles it; then "<variable> set to TRUE/FALSE".
void dc_boolean_command(const char* command, const char* variable, bool* value);

// ---------------------------------------------------------------------------------------------
// Output

// The console's output, newest line last: the last line is the one being written. At most
// Dc_buffer_rows lines; the oldest go first.
constexpr int Dc_buffer_rows = 80;
// A character or blank is added to a line only while the line stays shorter than this.
constexpr int Dc_line_width = 80;
// The lines shown at once.
constexpr int Dc_visible_rows = 25;
constexpr size_t DC_MAX_INPUT = 512;

extern ZRK_deque<ZRK_string> Dc_output_lines;
// Lines started since the program began; drives the paging prompt.
extern unsigned Dc_lines_added;
// The first line shown, 0 to Dc_buffer_rows - Dc_visible_rows.
extern int Dc_scroll_y;
// The text typed on the command line.
extern ZRK_string Dc_input_line;

// How the console draws, set by its start-up: the font (a font number; -1 measures every text as
// 16 pixels wide, as without fonts), the height of one line in pixels and the title.
extern int Dc_font;
extern int Dc_font_height;
extern ZRK_string Dc_title;
// The title's colour and the lines' colour; a record no initialiser filled leaves the colour as is.
struct color;
extern color Dc_title_color;
extern color Dc_text_color;

// Formats printf-style (no length limit) and passes every character to dc_put_char.
void dc_print(const char* format, ...) HCO_PRINTF_FORMAT(1, 2);
// Adds one character to the output: wraps, expands tabs, starts lines and follows with the view.
void dc_put_char(char c);
// Appends a text-input event's characters to Dc_input_line, up to the first character outside
// 32..127 and while the line is shorter than DC_MAX_INPUT; the event is handled.
bool dc_add_typed_text(const SDL_Event& event);

// Clears the screen, draws the title and the visible lines, and ends the frame.
void dc_draw_console();
// Clamps the scroll offset and draws the visible lines.
void dc_draw_lines();
// The bar at the end of the input line shows during odd thirds of a second of the UI clock.
bool dc_input_cursor_visible();
// Draws the bar after the text when it shows; y is relative to the screen's top offset.
void dc_draw_input_cursor(const char* text, int y);
// Where console text reaches the screen: draws one text at a screen position in the current
// colour and font, unscaled.
void dc_draw_text(int x, int y, const char* text);

// Prints the paging prompt and waits for a key: Page Up and Page Down scroll meanwhile; Escape
// returns true (the caller stops its output); any other key prints a line feed and returns false.
bool dc_wait_more();

// Forgets the output: one empty line, no scroll, no count, no input (tests and start-up).
void dc_output_reset();

// Whether the console is open (it waits for keys, drawing over the screen).
bool dc_console_open();
void dc_set_console_open(bool open);
