#include "libs/external_code.h"

#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Counts the lines of the log that contain the text.
size_t log_lines_with(const std::string& log, const std::string& text)
{
	size_t count = 0;
	for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
		++count;
	}
	return count;
}

class ExternalCode : public ::testing::Test {
  protected:
	test::ScopedLog log;
};

using answer_function = int (*)();

TEST_F(ExternalCode, LoadsThroughTheSearchPathOrFromTheProgramFolder)
{
	const char* names[] = {"libm.so.6", HCO_EXTERNAL_FIXTURE};
	for (const char* name : names) {
		const ZRK_ExternalCode library(name);
		EXPECT_TRUE(library.isValid()) << name;
	}

	const ZRK_ExternalCode fixture(HCO_EXTERNAL_FIXTURE);
	const auto answer = fixture.loadFunction<answer_function>("mivrel_fixture_answer");
	ASSERT_NE(answer, nullptr);
	EXPECT_EQ(answer(), 42);

	EXPECT_EQ(fixture.loadFunction("no_such_function"), nullptr);
	const std::string text = log.contents();
	EXPECT_EQ(log_lines_with(text, "Failed to load function 'no_such_function': '"), 1u) << text;
	EXPECT_EQ(log_lines_with(text, "Failed to load library"), 0u) << text;
}

TEST_F(ExternalCode, TheWorkingDirectoryIsNeverSearched)
{
	// A working directory holding a copy of the fixture library under another name.
	const test::ScopedWorkingDirectory working("external-code");
	const std::string folder = working.path();
	const std::string program_folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
	std::filesystem::copy_file(program_folder + "/" + HCO_EXTERNAL_FIXTURE, folder + "libmivrel_cwd_only.so");

	const std::string names[] = {"libmivrel_cwd_only.so", "./libmivrel_cwd_only.so",
		"../" + std::filesystem::path(folder).parent_path().filename().string() + "/libmivrel_cwd_only.so"};
	for (const auto& name : names) {
		const ZRK_ExternalCode library(name.c_str());
		EXPECT_FALSE(library.isValid()) << name;
		// A missing library is its owner's to notice: lookups fail without further log lines.
		EXPECT_EQ(library.loadFunction("mivrel_fixture_answer"), nullptr) << name;
	}
	const std::string text = log.contents();
	for (const auto& name : names) {
		EXPECT_EQ(log_lines_with(text, "Failed to load library '" + name + "': '"), 1u) << text;
	}
	EXPECT_EQ(log_lines_with(text, "Failed to load function"), 0u) << text;

	// The same file by its absolute path is the caller's explicit choice.
	const ZRK_ExternalCode absolute((folder + "libmivrel_cwd_only.so").c_str());
	EXPECT_TRUE(absolute.isValid());
}

} // namespace
