// The editor's engine start-up: its steps run in the game's order and a broken step stops it.

#include "EngineInitialization.h"

#include "cmdline/cmdline_fixture.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using hco::mivrel::SubSystem;

class EngineStartup : public test::CmdlineTest {
  protected:
	std::vector<SubSystem> start(const std::string& game_folder)
	{
		std::vector<SubSystem> steps;
		test::Arguments argv({"-noninteractive"});
		const bool ok = hco::mivrel::initializeEngine(game_folder.substr(0, game_folder.size() - 1), argv.argc(),
			argv.argv(), nullptr, [&steps](const SubSystem& step) { steps.push_back(step); });
		EXPECT_TRUE(ok);
		return steps;
	}
};

TEST_F(EngineStartup, StepsRunInTheGamesOrder)
{
	test::ScopedLog log;
	const std::vector<SubSystem> steps = start(test::make_temp_folder("startup-order"));
	EXPECT_EQ(steps, (std::vector<SubSystem>{SubSystem::OS, SubSystem::Timer, SubSystem::CommandLine, SubSystem::CFile,
						 SubSystem::ModTable, SubSystem::Locale, SubSystem::Keyboard, SubSystem::Mouse,
						 SubSystem::Particles, SubSystem::Iff,
						 SubSystem::Species, SubSystem::AlphaColors, SubSystem::Scripting,
						 SubSystem::ScriptingInitHook}));
	// With no game data the built-in tables stand in: the default teams are there.
	const std::string contents = log.contents();
	EXPECT_NE(contents.find("IFFs got to name Friendly\n"), std::string::npos);
	EXPECT_NE(contents.find("Setting language to "), std::string::npos);
}

} // namespace
