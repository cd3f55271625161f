// SDL3's display and window calls on SDL2: display ids are list positions plus one, positions that
// centre on a display carry its id, and full screen takes a bool. Runs on SDL's dummy video driver
// (one display with one 1024x768 mode).

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

namespace {

class Sdl3Video : public ::testing::Test {
  protected:
	void SetUp() override
	{
		ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
		window = SDL_CreateWindow("video", 10, 20, 640, 480, SDL_WINDOW_HIDDEN);
		ASSERT_NE(window, nullptr) << SDL_GetError();
	}
	void TearDown() override
	{
		SDL_DestroyWindow(window);
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	}

	SDL_Window* window = nullptr;
};

TEST_F(Sdl3Video, DisplaysByTheirIds)
{
	EXPECT_EQ(SDL_GetPrimaryDisplay(), 1u);
	EXPECT_EQ(SDL_GetDisplayForWindow(window), 1u);
	EXPECT_EQ(SDL_GetDisplayForWindow(nullptr), 0u);

	const SDL_DisplayMode* desktop = SDL_GetDesktopDisplayMode(1);
	ASSERT_NE(desktop, nullptr);
	EXPECT_EQ(desktop->w, 1024);
	EXPECT_EQ(desktop->h, 768);
	EXPECT_EQ(SDL_GetDesktopDisplayMode(2), nullptr);

	SDL_DisplayMode closest{};
	EXPECT_TRUE(SDL_GetClosestFullscreenDisplayMode(1, 800, 600, 0.0f, true, &closest));
	EXPECT_EQ(closest.w, 1024);
	EXPECT_FALSE(SDL_GetClosestFullscreenDisplayMode(1, 4000, 3000, 0.0f, true, &closest));
	EXPECT_FALSE(SDL_GetClosestFullscreenDisplayMode(2, 800, 600, 0.0f, true, &closest));
}

TEST_F(Sdl3Video, WindowCalls)
{
	int w = 0;
	int h = 0;
	EXPECT_TRUE(SDL_GetWindowSize(window, &w, &h));
	EXPECT_EQ(w, 640);
	EXPECT_FALSE(SDL_GetWindowSize(nullptr, &w, &h));

	// Centred on display id 1, the first display: SDL2's display 0.
	EXPECT_TRUE(SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(1), SDL_WINDOWPOS_CENTERED_DISPLAY(1)));
	int x = 0;
	int y = 0;
	SDL_GetWindowPosition(window, &x, &y);
	EXPECT_EQ(x, (1024 - 640) / 2);
	EXPECT_EQ(y, (768 - 480) / 2);
	EXPECT_TRUE(SDL_SetWindowPosition(window, 5, 6));
	SDL_GetWindowPosition(window, &x, &y);
	EXPECT_EQ(x, 5);
	EXPECT_TRUE(SDL_SyncWindow(window));
	EXPECT_FALSE(SDL_SyncWindow(nullptr));

	// Desktop full screen until the window is given a mode of its own.
	EXPECT_TRUE(SDL_SetWindowFullscreen(window, true));
	EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
	EXPECT_TRUE(SDL_SetWindowFullscreen(window, false));
	EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
	SDL_DisplayMode mode{};
	ASSERT_TRUE(SDL_GetClosestFullscreenDisplayMode(1, 1024, 768, 0.0f, true, &mode));
	EXPECT_TRUE(SDL_SetWindowFullscreenMode(window, &mode));
	EXPECT_TRUE(SDL_SetWindowFullscreen(window, true));
	EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<Uint32>(SDL_WINDOW_FULLSCREEN));
	EXPECT_FALSE(SDL_SetWindowFullscreen(nullptr, true));
}

} // namespace
