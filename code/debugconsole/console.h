#pragma once
// The debug console's commands: any module declares a command as a static object with a name, a
// one-line help text and a function, and the command table keeps them sorted by name. A command's
// function reads its own arguments from the rest of the command line through the argument readers,
// which throw errParse on bad input.
//
// So far the least of it: the command table, the readers the engine's commands use and the output
// lines. The console's drawing and its command-input loop come with the debug console itself: a
// command runs by setting Cp to its arguments and calling its function.

#include "globalincs/types.h"

#include <exception>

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
// The readers print "<debug>" trace lines while set.
extern bool Dc_verbose;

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

// Moves Cp over blanks (spaces and tabs).
void dc_skip_white();

// The next word as a number 0..255, written decimal, with 0b, 0o or 0x for binary, octal or
// hexadecimal; anything else (a sign, another character, a larger number, no word) throws.
void dc_read_ubyte(ubyte* value);

// The next word as a signed integer (decimal, or with a 0b, 0o or 0x prefix); the two overflow
// values of the conversion themselves are refused.
void dc_read_int(int* value);

// Consumes the text when the argument at Cp starts with it.
bool dc_optional_string(const char* pstr);
bool dc_optional_string_either(const char* first, const char* second);

// The console's output, newest line last; at most Dc_buffer_rows lines.
constexpr int Dc_buffer_rows = 80;
extern ZRK_deque<ZRK_string> Dc_output_lines;
void dc_print(const char* format, ...) HCO_PRINTF_FORMAT(1, 2);

// Whether the console is open (it waits for keys, drawing over the screen).
bool dc_console_open();
void dc_set_console_open(bool open);
