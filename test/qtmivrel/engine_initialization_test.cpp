// The editor's engine start-up: its steps run in the game's order and a broken step stops it.

#include "EngineInitialization.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline_fixture.h"
#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "io/cursor.h"
#include "graphics/software/font.h"
#include "object/object.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "ship/ship.h"
#include "util/recording_renderer.h"
#include "util/sample_models.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using hco::mivrel::SubSystem;

class EngineStartup : public test::CmdlineTest {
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
		particle::ParticleManager::shutdown();
		particle::reset_legacy_bitmaps();
		bm_close();
		ship_types_reset();
		// Each test starts the file system over a game folder of its own.
		cfile_close();
		CmdlineTest::TearDown();
	}

	std::vector<SubSystem> start(const std::string& game_folder, bool interactive = false)
	{
		std::vector<SubSystem> steps;
		test::Arguments argv(interactive ? std::initializer_list<std::string>{}
										 : std::initializer_list<std::string>{"-noninteractive"});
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
						 SubSystem::ModTable, SubSystem::Locale, SubSystem::Graphics, SubSystem::Fonts, SubSystem::Keyboard,
						 SubSystem::Mouse, SubSystem::Models, SubSystem::Particles, SubSystem::Iff,
						 SubSystem::ModelAnimations, SubSystem::Species, SubSystem::AlphaColors, SubSystem::Objects,
						 SubSystem::Armor, SubSystem::Glowpoints, SubSystem::Ships, SubSystem::Asteroids, SubSystem::Scripting,
						 SubSystem::ScriptingInitHook}));
	// The object table is ready: its first slot is the first free one.
	EXPECT_TRUE(Obj_init_done);
	EXPECT_EQ(obj_free_list.next, &Objects[0]);
	// With no game data the built-in tables stand in: the default teams are there.
	const std::string contents = log.contents();
	EXPECT_NE(contents.find("IFFs got to name Friendly\n"), std::string::npos);
	EXPECT_NE(contents.find("Setting language to "), std::string::npos);
	// The ships step reads the object types: the built-in ones here.
	EXPECT_EQ(ship_type_name_lookup("Navbuoy"), 0);
	EXPECT_EQ(ship_type_name_lookup("Vortessa Device"), 16);
}

// Scripts run during start-up open renderer debug groups: start-up must leave a renderer behind that
// answers them, even when none was installed before.
TEST_F(EngineStartup, InstallsTheStubRenderer)
{
	test::ScopedScreen saved;
	gr_screen = screen();
	test::ScopedLog log;
	start(test::make_temp_folder("startup-renderer"));
	EXPECT_EQ(gr_screen.mode, GraphicsAPI::Stub);
	EXPECT_NO_THROW(gr_debug_group_begin("Lua code"));
	EXPECT_NO_THROW(gr_debug_group_end());
	EXPECT_EQ(gr_screen.save_screen(), 1);
	// Drawing goes to the screen: render-target bookkeeping and 2D scaling rely on -1 here.
	EXPECT_EQ(gr_screen.current_render_target, -1);
	EXPECT_EQ(gr_screen.envmap_render_target, -1);
	EXPECT_EQ(gr_screen.irrmap_render_target, -1);
}

// Bitmaps can be loaded once the graphics step has run: the manager starts over the installed renderer.
TEST_F(EngineStartup, StartsTheBitmapManager)
{
	test::ScopedLog log;
	start(test::make_temp_folder("startup-bitmaps"));
	EXPECT_TRUE(bm_inited);
	EXPECT_EQ(bm_get_num_slots(), BM_BLOCK_SIZE);
	// The path renderer's text atlas and the atlases of the three default fonts.
	EXPECT_EQ(bm_get_used_slots(), 4);
}

// The graphics step makes the path renderer; the fonts step reads the font table (the built-in one
// without game data) and makes the first font current.
TEST_F(EngineStartup, ReadsTheFontTable)
{
	test::ScopedLog log;
	start(test::make_temp_folder("startup-fonts"));
	EXPECT_NE(graphics::paths::PathRenderer::instance(), nullptr);
	EXPECT_TRUE(font::FontManager::isInitialized());
	EXPECT_EQ(font::FontManager::numberOfFonts(), 3);
	EXPECT_EQ(font::FontManager::getCurrentFontIndex(), 0);
	EXPECT_NE(log.contents().find("Initializing path renderer...\n"), std::string::npos);
}

// The editor asks for OpenGL, which this program does not have yet: the stub stands in, and the rest
// of the graphics start-up runs over it, the cursor of the sample data included.
TEST_F(EngineStartup, AnInteractiveStartLoadsTheSampleCursorOverTheStub)
{
	const std::string game = test::make_temp_folder("startup-cursor");
	for (const auto& file : test::sample_model_files()) {
		if (file.first.rfind("data/interface/", 0) == 0) {
			std::filesystem::create_directories(game + "data/interface");
			test::write_file(game + file.first, file.second);
		}
	}
	// The particle system's start-up warns for each legacy particle animation that is missing.
	std::filesystem::create_directories(game + "data/effects");
	for (const auto& entry : std::filesystem::directory_iterator(HCO_SAMPLE_DATA_DIR "/sample_mod/data/effects")) {
		if (entry.path().filename().string().rfind("particle", 0) == 0) {
			std::filesystem::copy_file(entry.path(), game + "data/effects/" + entry.path().filename().string());
		}
	}
	test::ScopedLog log;
	start(game, true);
	EXPECT_TRUE(presenter->boxes.empty());
	EXPECT_TRUE(gr_initialised);
	EXPECT_EQ(gr_screen.mode, GraphicsAPI::Stub);
	const std::string contents = log.contents();
	EXPECT_NE(contents.find("GRAPHICS: No OpenGL renderer in this build; the stub renderer stands in for it\n"),
		std::string::npos);
	// The stub makes no system cursor: the bitmap was loaded to prove it is there, then released.
	// The three legacy particle animations keep their four frames each.
	EXPECT_EQ(bm_get_used_slots(), 4 + 3 * 4);
}

TEST_F(EngineStartup, AnInteractiveStartWithoutTheCursorIsFatal)
{
	presenter->setDefaultAnswer(0);
	test::ScopedLog log;
	start(test::make_temp_folder("startup-no-cursor"), true);
	ASSERT_FALSE(presenter->boxes.empty());
	EXPECT_NE(presenter->boxes[0].message.find("Web cursor bitmap not found."), std::string::npos);
}

} // namespace
