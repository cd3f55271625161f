#pragma once
// The debug console's command table, the argument readers that commands use on the rest of their
// command line, and the console's output lines. Modules declare their commands as static
// dc_command objects. The console's drawing and its command-input loop are not here yet: a command
// runs by setting Cp to its arguments and calling its function.

#include "globalincs/types.h"

#include <exception>

class dc_command {
  public:
	// Registers the command; a duplicate name (ignoring case) or a full table is reported and left out.
	dc_command(const char* name, const char* help, void (*func)());

	const char* name;
	const char* help;
	void (*func)();
};

constexpr int DC_MAX_COMMANDS = 300;

// The registered commands sorted by name without regard to case; made on first use, so commands
// of every file may register during static initialisation.
ZRK_vector<dc_command*>& dc_command_table();
// The command of that name (ignoring case), or null.
dc_command* dc_find_command(const char* name);

// What a reader expected when it met bad input.
enum class dc_value_kind : int { WORD = 1, FLOAT = 2, INTEGER = 3, UBYTE = 6, BOOL = 7 };

// Thrown by the readers on bad input; the console's command loop reports it.
class errParse : public std::exception {
  public:
	errParse(const char* found, dc_value_kind expected);
	const char* what() const noexcept override { return "Debug console argument error"; }

	ZRK_string found_str;
	dc_value_kind expected_type;
};

// The parse position in the command line being run; the readers start here and move past what they use.
extern const char* Cp;
// The readers print "<debug>" trace lines while set.
extern bool Dc_verbose;

void dc_skip_white();
// Consumes the text when the argument starts with it.
bool dc_optional_string(const char* pstr);
bool dc_optional_string_either(const char* first, const char* second);
// The next word as a signed integer (decimal, or with a 0b, 0o or 0x prefix); throws errParse.
void dc_read_int(int* value);

// The console's output, newest line last; at most Dc_buffer_rows lines.
constexpr int Dc_buffer_rows = 80;
extern ZRK_deque<ZRK_string> Dc_output_lines;
void dc_print(const char* format, ...) HCO_PRINTF_FORMAT(1, 2);

// Whether the console is open (it waits for keys, drawing over the screen).
bool dc_console_open();
void dc_set_console_open(bool open);
