#pragma once
// The debug console's commands: any module declares a command as a static object with a name, a
// one-line help text and a function, and the command table keeps them sorted by name. A command's
// function reads its own arguments from the rest of the command line through the argument readers,
// which throw errParse on bad input.
//
// So far the least of it: the command table and the readers the engine's commands use. The console
// window with its output, history and command loop comes with the debug console itself.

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

// The command line being executed, just after the command's name; the readers move it past what
// they consume.
extern const char* Cp;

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
