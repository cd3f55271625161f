#include "io/input_fixture.h"

#include "io/timer.h"
#include "osapi/osapi.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {

namespace {

class WindowViewport : public os::Viewport {
  public:
	WindowViewport(SDL_Window* window, uint32_t width, uint32_t height)
		: m_window(window), m_width(width), m_height(height)
	{
	}
	~WindowViewport() override { SDL_DestroyWindow(m_window); }
	SDL_Window* sdlWindow() override { return m_window; }
	std::pair<uint32_t, uint32_t> dimensions() override { return {m_width, m_height}; }
	void present() override {}
	void applyState(os::ViewportState) override {}
	void minimizeWindow() override {}
	void showWindow() override {}

  private:
	SDL_Window* m_window;
	uint32_t m_width;
	uint32_t m_height;
};

uint64_t Fake_counter = 0;
uint64_t fake_counter()
{
	return Fake_counter;
}

} // namespace

MainWindow::MainWindow(int width, int height)
{
	EXPECT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
	m_window = SDL_CreateWindow("main", 0, 0, width, height, SDL_WINDOW_HIDDEN);
	EXPECT_NE(m_window, nullptr) << SDL_GetError();
	if (m_window == nullptr) {
		return;
	}
	m_id = SDL_GetWindowID(m_window);
	os_make_main_viewport(os_register_viewport(
		std::make_unique<WindowViewport>(m_window, static_cast<uint32_t>(width), static_cast<uint32_t>(height))));
}

MainWindow::~MainWindow()
{
	os_destroy_viewports();
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

FakeClock::FakeClock()
{
	restart();
}

FakeClock::~FakeClock()
{
	timer_set_counter_source(nullptr, 0);
}

void FakeClock::advance_ms(uint64_t ms)
{
	Fake_counter += ms * 1000;
}

void FakeClock::restart()
{
	// One tick is a microsecond.
	timer_set_counter_source(fake_counter, 1'000'000);
	timer_init();
}

SDL_Event key_event(bool down, SDL_Scancode scancode, Uint32 window_id)
{
	SDL_Event event;
	SDL_zero(event);
	event.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
	event.key.windowID = window_id;
	event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
	event.key.keysym.scancode = scancode;
	return event;
}

SDL_Event button_event(bool down, Uint8 button, Uint32 window_id)
{
	SDL_Event event;
	SDL_zero(event);
	event.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
	event.button.windowID = window_id;
	event.button.button = button;
	event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
	return event;
}

SDL_Event motion_event(int x, int y, int xrel, int yrel, Uint32 window_id)
{
	SDL_Event event;
	SDL_zero(event);
	event.type = SDL_EVENT_MOUSE_MOTION;
	event.motion.windowID = window_id;
	event.motion.x = x;
	event.motion.y = y;
	event.motion.xrel = xrel;
	event.motion.yrel = yrel;
	return event;
}

SDL_Event wheel_event(float x, float y, bool flipped, Uint32 window_id)
{
	SDL_Event event;
	SDL_zero(event);
	event.type = SDL_EVENT_MOUSE_WHEEL;
	event.wheel.windowID = window_id;
	event.wheel.preciseX = x;
	event.wheel.preciseY = y;
	event.wheel.x = static_cast<Sint32>(x);
	event.wheel.y = static_cast<Sint32>(y);
	event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
	return event;
}

} // namespace test
