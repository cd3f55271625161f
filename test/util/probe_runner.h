#pragma once
// Runs the headless engine probe as a separate process, for tests of whole start-up sequences.

#include <string>
#include <vector>

namespace test {

struct ProbeResult {
	int exit_status = -1;
	std::string out;
	std::string err;
};

// Runs engine_probe with the arguments in the game folder, with its own preferences folder.
ProbeResult run_probe(const std::vector<std::string>& args, const std::string& game_folder,
	const std::string& preferences_folder);

} // namespace test
