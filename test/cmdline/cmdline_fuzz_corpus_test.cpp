// Replays the command-line fuzzer's seeds and the inputs with which it once found a fault.

#include "cmdline/cmdline_walk.h"

#include "cmdline/cmdline_fixture.h"
#include "parse/parse_fixture.h"
#include "util/fuzz_inputs.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

class CmdlineFuzzCorpus : public test::CmdlineTest {};

TEST_F(CmdlineFuzzCorpus, EveryInputStaysInsideItsFolders)
{
	presenter->setDefaultAnswer(0);
	const std::string sandbox = test::make_temp_folder("CmdlineFuzzCorpus");
	const std::string preferences = sandbox + "a/b/c/d/e/f/preferences/";
	const std::string working = sandbox + "a/b/c/d/e/f/game/";
	std::filesystem::create_directories(preferences);
	std::filesystem::create_directories(working);
	test::ScopedPreferencesFolder scoped(preferences);
	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	ASSERT_EQ(chdir(working.c_str()), 0);

	const auto inputs = test::fuzz_inputs("cmdline", "cmdline/fuzz");
	EXPECT_FALSE(inputs.empty());
	for (const auto& input : inputs) {
		SCOPED_TRACE(input.name);
		EXPECT_EQ(test::cmdline_walk(reinterpret_cast<const uint8_t*>(input.bytes.data()), input.bytes.size(), sandbox,
					  preferences, working),
			"");
		for (const auto& report : test::reports_of(presenter.get())) {
			EXPECT_NE(report.kind, "Assert") << report.message;
		}
		presenter->boxes.clear();
	}
	EXPECT_EQ(chdir(cwd), 0);
}

} // namespace
