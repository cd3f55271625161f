#include "util/fuzz_inputs.h"

#include "util/test_environment.h"

#include <algorithm>
#include <filesystem>

namespace test {

namespace {

void add_folder(const std::filesystem::path& folder, std::vector<FuzzInput>& inputs)
{
	std::error_code ec;
	std::vector<std::filesystem::path> files;
	for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
		if (entry.is_regular_file()) {
			files.push_back(entry.path());
		}
	}
	std::sort(files.begin(), files.end());
	for (const auto& file : files) {
		inputs.push_back({folder.filename().string() + "/" + file.filename().string(), read_file(file.string())});
	}
}

} // namespace

std::vector<FuzzInput> fuzz_inputs(const std::string& harness, const std::string& regression_folder)
{
	std::vector<FuzzInput> inputs;
	add_folder(std::filesystem::path(HCO_TEST_DATA_DIR) / ".." / "fuzz" / "seeds" / harness, inputs);
	add_folder(std::filesystem::path(HCO_TEST_DATA_DIR) / regression_folder, inputs);
	return inputs;
}

} // namespace test
