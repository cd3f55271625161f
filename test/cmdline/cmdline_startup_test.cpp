// The editor's start-up runs the command line right after the OS layer and the timer.

#include "EngineInitialization.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline_fixture.h"
#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "io/cursor.h"
#include "graphics/software/font.h"
#include "util/sample_models.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using hco::mivrel::SubSystem;

class CmdlineStartup : public test::CmdlineTest {
  protected:
	// The start-up is not shut down again; what it started that a later start-up would refuse to
	// start twice goes here.
	void TearDown() override
	{
		cursor_manager_shutdown();
		gr_close();
		// Outside the editor the start-up records a window size; the next test starts without one.
		window_res_set = false;
		window_res_width = window_res_height = 0;
		font::close();
		graphics::paths::PathRenderer::shutdown();
		bm_close();
		// Each test starts the file system over a game folder of its own.
		cfile_close();
		CmdlineTest::TearDown();
	}

	bool start(std::initializer_list<std::string> arguments)
	{
		steps.clear();
		test::Arguments argv(arguments);
		// The file system starts in the game folder, which must not be the root of the disk.
		const std::string game = test::make_temp_folder("startup-game");
		// The graphics start-up of an interactive run needs the mouse cursor of the game data.
		for (const auto& file : test::sample_model_files()) {
			if (file.first.rfind("data/interface/", 0) == 0) {
				std::filesystem::create_directories(game + "data/interface");
				test::write_file(game + file.first, file.second);
			}
		}
		return hco::mivrel::initializeEngine(game.substr(0, game.size() - 1), argv.argc(), argv.argv(), nullptr,
			[this](const SubSystem& step) { steps.push_back(step); });
	}

	std::vector<SubSystem> steps;
};

TEST_F(CmdlineStartup, ReportsTheOptionsAfterApplyingThem)
{
	test::ScopedLog log;
	ASSERT_TRUE(start({"-nosound", "-password", "swordfish"}));
	ASSERT_GE(steps.size(), 3u);
	EXPECT_EQ(std::vector<SubSystem>(steps.begin(), steps.begin() + 3),
		(std::vector<SubSystem>{SubSystem::OS, SubSystem::Timer, SubSystem::CommandLine}));
	EXPECT_TRUE(Cmdline_no_sound);

	const std::string contents = log.contents();
	EXPECT_NE(contents.find("qtMivrel Open version: 26.3.0.20261206\n"
							"Passed cmdline options:\n  -password ********\n  -nosound\n"),
		std::string::npos)
		<< contents;
	EXPECT_EQ(contents.find("swordfish"), std::string::npos);
}

TEST_F(CmdlineStartup, OutputRequestEndsStartup)
{
	for (const char* request : {"-get_flags", "-joy_info"}) {
		test::ScopedLog log;
		testing::internal::CaptureStdout();
		EXPECT_FALSE(start({request})) << request;
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(steps.back(), SubSystem::CommandLine) << request;
		EXPECT_EQ(log.contents().find("Passed cmdline options:"), std::string::npos) << request;
		if (std::string(request) == "-joy_info") {
			// The description of the devices, and the layer started only for it.
			EXPECT_EQ(out.rfind("{\n    \"joysticks\": [", 0), 0u) << out;
			EXPECT_NE(log.contents().find("Initializing Joystick...\n"), std::string::npos);
		}
	}
}

} // namespace

