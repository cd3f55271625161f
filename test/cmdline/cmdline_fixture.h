#pragma once
// A clean command line for each test: an empty option table, default settings, no user-option
// overrides, no option file, and a recording box presenter.

#include "cmdline/cmdline.h"
#include "options/OptionRegistry.h"
#include "util/recording_presenter.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test {

// An argv of owned texts; element 0 is the program.
class Arguments {
  public:
	Arguments(std::initializer_list<std::string> arguments);
	explicit Arguments(const std::vector<std::string>& arguments);
	// The pointers point into the texts, which a copy would not keep.
	Arguments(const Arguments&) = delete;
	Arguments& operator=(const Arguments&) = delete;
	int argc() const { return static_cast<int>(m_pointers.size()); }
	char** argv() { return m_pointers.data(); }

  private:
	std::vector<std::string> m_texts;
	std::vector<char*> m_pointers;
};

class CmdlineTest : public ::testing::Test {
  protected:
	void SetUp() override;
	void TearDown() override;

	// Parses the arguments (after the program name) and applies them; the result of the apply step.
	bool parseAndApply(std::initializer_list<std::string> arguments);
	void parse(std::initializer_list<std::string> arguments);

	// Writes the option file in the preferences folder.
	static void writeOptionFile(const std::string& contents);

	// The texts of the boxes shown so far.
	std::vector<std::string> boxMessages();

	// The override of the key as compact JSON with sorted keys, or "" when there is none.
	static std::string overrideText(const char* key);
	static std::string overrideReason(const char* key);

	ScopedPresenter presenter;
	// -get_flags writes its file into the working directory.
	ScopedWorkingDirectory workingDirectory{"cmdline-cwd"};

  private:
	std::unique_ptr<Arguments> m_arguments;
	// The engine's start-up withdraws the options of features the renderer lacks; the options
	// listed when the test began are listed again when it ends.
	options::OptionRegistry::OptionList m_listed_options;
};

} // namespace test
