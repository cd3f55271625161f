#pragma once
// What the input tests share: an SDL window of the dummy video driver made the engine's main
// window (input events belong to it or to no one), a UI clock that moves only when told, and the
// SDL events the listeners receive.

#include <SDL3/SDL.h>

#include <cstdint>

namespace test {

class MainWindow {
  public:
	explicit MainWindow(int width = 640, int height = 480);
	~MainWindow();
	MainWindow(const MainWindow&) = delete;
	MainWindow& operator=(const MainWindow&) = delete;

	SDL_Window* window() const { return m_window; }
	Uint32 id() const { return m_id; }

  private:
	SDL_Window* m_window = nullptr;
	Uint32 m_id = 0;
};

// The UI clock reads 0 at construction; the real counter is back afterwards.
class FakeClock {
  public:
	FakeClock();
	~FakeClock();
	FakeClock(const FakeClock&) = delete;
	FakeClock& operator=(const FakeClock&) = delete;

	void advance_ms(uint64_t ms);
	// Starts the clock again at 0 from now, so that it reads earlier than before.
	void restart();
};

SDL_Event key_event(bool down, SDL_Scancode scancode, Uint32 window_id);
SDL_Event button_event(bool down, Uint8 button, Uint32 window_id);
SDL_Event motion_event(int x, int y, int xrel, int yrel, Uint32 window_id);
SDL_Event wheel_event(float x, float y, bool flipped, Uint32 window_id);

} // namespace test
