#pragma once
// Feeds arbitrary bytes to the command line as the option file cmdline_hco.cfg and the process's
// arguments, applies them, and starts the settings store with the mod list they give. Shared by
// the fuzzer and by the test that replays the inputs the fuzzer found faults with.

#include <cstddef>
#include <cstdint>
#include <string>

namespace test {

// The input up to its first NUL becomes the option file in the preferences folder; the rest, split
// at each further NUL, the arguments after the program's name. The preferences folder and the
// working directory (both native, ending in '/') lie inside the sandbox folder, which must hold
// nothing else: afterwards nothing may have been created elsewhere in the sandbox. Every report
// box must return (as the Debug button does). Leaves the command line and the settings store reset.
// Returns the first broken expectation, empty when there is none; must return for any input.
std::string cmdline_walk(const uint8_t* data, size_t size, const std::string& sandbox,
	const std::string& preferences_folder, const std::string& working_folder);

} // namespace test
