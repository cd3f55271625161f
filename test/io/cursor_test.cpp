// The cursor manager: the status stack with what each status does to the system cursor and to
// relative mouse mode (never with -nograb), and cursors made from the frames of bitmap animations,
// which fail cleanly when a frame has no pixels.

#include "io/cursor.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "io/input_fixture.h"
#include "osapi/outwnd.h"
#include "util/fake_image_readers.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

namespace {

using io::mouse::CursorStatus;

class CursorStack : public ::testing::Test {
  protected:
	void SetUp() override { cursor_manager_init(); }
	void TearDown() override
	{
		cursor_manager_shutdown();
		SDL_SetWindowRelativeMouseMode(window.window(), false);
		SDL_ShowCursor();
	}

	bool relative() const { return SDL_GetWindowRelativeMouseMode(window.window()); }

	test::MainWindow window;
	test::ScopedValue<bool> grab{Cmdline_no_grab, false};
};

TEST_F(CursorStack, StartsHiddenAndFree)
{
	ASSERT_NE(Cursor_manager, nullptr);
	EXPECT_EQ(Cursor_manager->statusDepth(), 1u);
	EXPECT_FALSE(Cursor_manager->currentStatus().visible);
	EXPECT_FALSE(Cursor_manager->currentStatus().grabbed);
	EXPECT_FALSE(SDL_CursorVisible());
	EXPECT_FALSE(relative());
	EXPECT_EQ(Cursor_manager->getCurrentCursor(), nullptr);
}

TEST_F(CursorStack, EachLayerGetsBackWhatItHad)
{
	Cursor_manager->pushStatus();
	Cursor_manager->showCursor(false, true);
	EXPECT_TRUE(relative());
	EXPECT_FALSE(SDL_CursorVisible());

	Cursor_manager->pushStatus();
	Cursor_manager->showCursor(true);
	EXPECT_FALSE(relative());
	EXPECT_TRUE(SDL_CursorVisible());

	const CursorStatus shown = Cursor_manager->popStatus();
	EXPECT_TRUE(shown.visible);
	EXPECT_TRUE(relative());
	EXPECT_FALSE(SDL_CursorVisible());

	const CursorStatus grabbed = Cursor_manager->popStatus();
	EXPECT_FALSE(grabbed.visible);
	EXPECT_TRUE(grabbed.grabbed);
	EXPECT_FALSE(relative());
	EXPECT_FALSE(SDL_CursorVisible());
	EXPECT_EQ(Cursor_manager->statusDepth(), 1u);
}

TEST_F(CursorStack, NoGrabHidesButNeverGrabs)
{
	test::ScopedValue<bool> no_grab(Cmdline_no_grab, true);
	Cursor_manager->pushStatus();
	Cursor_manager->showCursor(false, true);
	EXPECT_TRUE(Cursor_manager->currentStatus().grabbed);
	EXPECT_FALSE(SDL_CursorVisible());
	EXPECT_FALSE(relative());
	cursor_set_relative_mode(true);
	EXPECT_FALSE(relative());
}

TEST_F(CursorStack, TheLastStatusStays)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the assertion returns
	const CursorStatus popped = Cursor_manager->popStatus();
	EXPECT_FALSE(popped.visible);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("\"mStatusStack.size() > 1\""), std::string::npos);
	EXPECT_NE(presenter->boxes[0].message.find("Can't pop the last status!"), std::string::npos);

	// The stack still works.
	EXPECT_EQ(Cursor_manager->statusDepth(), 1u);
	Cursor_manager->showCursor(true);
	EXPECT_TRUE(Cursor_manager->currentStatus().visible);
	EXPECT_TRUE(SDL_CursorVisible());
}

class CursorFiles : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		bm_reset();
	}
	void TearDown() override
	{
		cursor_manager_shutdown();
		bm_close();
		CFileTest::TearDown();
	}

	test::ScopedFakeImageReaders readers;
};

TEST_F(CursorFiles, FilesWithoutPixelsOrMissingFilesGiveNoCursor)
{
	// A still PNG is no animation; the frames of this ANI cannot be decoded.
	write_game("data/interface/cursorweb.png", test::fake_image(16, 16, 32));
	write_game("data/interface/broken.ani", test::fake_ani(16, 16, 2, 10, {}, "noopen"));
	ASSERT_EQ(init(), 0);
	cursor_manager_init();
	test::ScopedLog log;
	// Cursors are made only for a drawing renderer, never for the stub.
	test::ScopedValue<GraphicsAPI> renderer(gr_screen.mode, GraphicsAPI::OpenGL);

	EXPECT_EQ(Cursor_manager->loadCursor("missing"), nullptr);
	EXPECT_NE(log.contents().find("Failed to load cursor bitmap missing!\n"), std::string::npos);
	EXPECT_EQ(Cursor_manager->loadCursor("cursorweb"), nullptr);
	EXPECT_NE(log.contents().find("Failed to load cursor bitmap cursorweb!\n"), std::string::npos);

	EXPECT_EQ(Cursor_manager->loadCursor("broken"), nullptr);
	// The failed cursor gave its bitmap back; loading again takes the same slots.
	EXPECT_EQ(bm_get_used_slots(), 0);
	const int handle = bm_load_animation("broken");
	ASSERT_GE(handle, 0);
	EXPECT_NE(log.contents().find("Cursor bitmap " + std::to_string(handle) + " has no pixels for frame 0\n"),
		std::string::npos);
	EXPECT_EQ(Cursor_manager->getCurrentCursor(), nullptr);

	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the assertions return
	EXPECT_EQ(Cursor_manager->loadFromBitmap(handle + 100), nullptr);
	Cursor_manager->setCurrentCursor(nullptr);
	ASSERT_EQ(presenter->boxes.size(), 2u);
	EXPECT_NE(presenter->boxes[0].message.find(std::to_string(handle + 100) + " is no valid bitmap handle!"),
		std::string::npos);
	EXPECT_NE(presenter->boxes[1].message.find("Invalid cursor pointer passed!"), std::string::npos);
}

TEST_F(CursorFiles, AnimationFramesReachTheSystemCursorsAndTheBitmapGoesWithTheCursor)
{
	write_game("data/interface/pointer.ani", test::fake_ani(8, 8, 3, 10));
	ASSERT_EQ(init(), 0);
	cursor_manager_init();
	test::ScopedLog log;
	test::MainWindow window;
	test::ScopedValue<GraphicsAPI> renderer(gr_screen.mode, GraphicsAPI::OpenGL);

	// SDL's dummy video driver makes no cursors, so the first frame's surface is refused by SDL
	// itself: its pixels were read.
	EXPECT_EQ(Cursor_manager->loadCursor("pointer"), nullptr);
	const std::string contents = log.contents();
	EXPECT_NE(contents.find("Failed to create cursor from frame 0 of bitmap "), std::string::npos) << contents;
	EXPECT_EQ(contents.find("has no pixels"), std::string::npos);
	// The unmade cursor gave its load back: the animation is gone.
	EXPECT_EQ(bm_get_used_slots(), 0);
}

} // namespace

namespace {

// The editor has no SDL window: SDL's video runs only while the display options look at the
// screens, and a cursor status set after that must not reach a video driver that was shut down.
TEST(CursorWithoutVideo, StatusChangesAfterVideoStoppedStayWithTheManager)
{
	if (getenv("DISPLAY") == nullptr) {
		GTEST_SKIP() << "needs an X display (scripts/test runs the tests under Xvfb)";
	}
	const std::string driver = getenv("SDL_VIDEODRIVER") != nullptr ? getenv("SDL_VIDEODRIVER") : "";
	setenv("SDL_VIDEODRIVER", "x11", 1);
	const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO);
	setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
	ASSERT_TRUE(started) << SDL_GetError();
	SDL_QuitSubSystem(SDL_INIT_VIDEO);

	cursor_manager_init();
	Cursor_manager->showCursor(true);
	EXPECT_TRUE(Cursor_manager->currentStatus().visible);
	Cursor_manager->showCursor(false);
	EXPECT_FALSE(Cursor_manager->currentStatus().visible);
	cursor_manager_shutdown();
}

} // namespace
