#pragma once
// The inputs the fuzzers keep: the seeds beside each harness (test/fuzz/seeds/<harness>) and the
// inputs that once found a fault, which the unit tests replay so that CI keeps them fixed.

#include <string>
#include <utility>
#include <vector>

namespace test {

struct FuzzInput {
	std::string name;
	std::string bytes;
};

// The harness's seeds, then every file of the regression folder (relative to test/data; it may be
// missing), each sorted by name.
std::vector<FuzzInput> fuzz_inputs(const std::string& harness, const std::string& regression_folder);

} // namespace test
