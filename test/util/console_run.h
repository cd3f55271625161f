#pragma once
// Running a debug console command in a test.

#include "debugconsole/console.h"

#include <algorithm>
#include <string>

namespace test {

// Runs the command on the argument text and returns what it printed, with the line breaks taken
// out: the console keeps lines, not the text as printed.
inline std::string console_output_of(dc_command& command, const char* args)
{
	Dc_output_lines.clear();
	Cp = args;
	command.function();
	std::string out;
	for (const auto& line : Dc_output_lines) {
		out += line;
	}
	out.erase(std::remove(out.begin(), out.end(), '\n'), out.end());
	return out;
}

} // namespace test
