// The display, resolution and window-mode options: the display's stored index, the preferred
// display, SDL queries that leave SDL as they found it, and what the persistence listener reports
// after a display or window-mode change, with and without an SDL window. The tests run on SDL's
// dummy video driver: one display, one 1024x768 mode.

#include "options/option_fixture.h"

#include "graphics/graphics_options.h"
#include "options/Option.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ChangedOptions = options::OptionRegistry::ChangedOptions;

// A viewport whose window mode the test sees: applied states are recorded and become the current
// state (full screen is also made on the SDL window); the test may fix the current state instead.
class TestViewport : public os::Viewport {
  public:
	explicit TestViewport(SDL_Window* window) : m_window(window) {}
	~TestViewport() override
	{
		if (m_window != nullptr) {
			SDL_DestroyWindow(m_window);
		}
	}
	SDL_Window* sdlWindow() override { return m_window; }
	std::pair<uint32_t, uint32_t> dimensions() override { return {640, 480}; }
	void present() override {}
	void applyState(os::ViewportState state) override
	{
		applied.push_back(state);
		m_state = state;
		if (m_window != nullptr) {
			SDL_SetWindowFullscreen(m_window, state == os::ViewportState::Fullscreen);
		}
	}
	os::ViewportState currentState() override { return fixed_state ? *fixed_state : m_state; }
	void minimizeWindow() override {}
	void showWindow() override {}

	std::vector<os::ViewportState> applied;
	std::optional<os::ViewportState> fixed_state;

  private:
	SDL_Window* m_window;
	os::ViewportState m_state = os::ViewportState::Windowed;
};

class DisplayOptions : public test::OptionFixture {
  protected:
	void SetUp() override
	{
		OptionFixture::SetUp();
		ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
		display = registry.findOption("Graphics.Display");
		mode = registry.findOption("Graphics.WindowMode");
		ASSERT_NE(display, nullptr);
		ASSERT_NE(mode, nullptr);
	}
	void TearDown() override
	{
		os_destroy_viewports();
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
		OptionFixture::TearDown();
	}

	// Makes the viewport the main one; with_window gives it a hidden SDL window on the display.
	TestViewport* makeViewport(bool with_window)
	{
		SDL_Window* window = nullptr;
		if (with_window) {
			window = SDL_CreateWindow("main", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
			EXPECT_NE(window, nullptr) << SDL_GetError();
		}
		auto viewport = std::make_unique<TestViewport>(window);
		TestViewport* raw = viewport.get();
		os_make_main_viewport(os_register_viewport(std::move(viewport)));
		return raw;
	}

	// Persists a change as a settings screen does; the options that did not take effect.
	ChangedOptions persist(const options::OptionBase* option, const char* serialized)
	{
		option->setValueDescription({"", serialized});
		return registry.persistChanges();
	}

	const options::OptionBase* display = nullptr;
	const options::OptionBase* mode = nullptr;
	test::ScopedValue<int> window_mode{Gr_window_mode, static_cast<int>(os::ViewportState::Fullscreen)};
};

TEST_F(DisplayOptions, StoredAsTheIndexInTheDisplayList)
{
	ASSERT_EQ(gr_display_ids(), std::vector<uint32_t>{1});
	const auto stored = [](json_t* value) {
		const std::string text = test::json_text(value);
		json_decref(value);
		return text;
	};
	EXPECT_EQ(stored(gr_display_to_json(1)), "0");
	EXPECT_EQ(stored(gr_display_to_json(7)), "0");

	const struct {
		const char* stored;
		const char* serialized; // as the option reads it
	} cases[] = {{"0", "0"}, {"5", "0"}, {"-1", "0"}, {"\"1\"", "0"}};
	for (const auto& c : cases) {
		storeProfile(std::string("[Graphics]\nDisplay=") + c.stored + "\n");
		const auto description = display->getCurrentValueDescription();
		EXPECT_EQ(description.serialized, c.serialized) << c.stored;
		EXPECT_EQ(description.display, "(1) " + std::string(SDL_GetDisplayName(1))) << c.stored;
	}
	EXPECT_EQ(display->getValidValues().size(), 1u);
}

TEST_F(DisplayOptions, PreferredDisplay)
{
	// Index 0 is the primary display; an index past the list falls back on it.
	for (const char* stored : {"0", "1", "9"}) {
		storeProfile(std::string("[Video]\nDisplay=") + stored + "\n");
		EXPECT_EQ(gr_get_preferred_display(), SDL_GetPrimaryDisplay()) << stored;
	}

	// The handler stores the index of a later choice, never of the start-up value.
	storeProfile("");
	EXPECT_FALSE(gr_display_changed(1, true));
	EXPECT_EQ(os_config_read_uint("Video", "Display", 77), 77u);
	EXPECT_TRUE(gr_display_changed(1, false));
	EXPECT_EQ(os_config_read_uint("Video", "Display", 77), 0u);
	EXPECT_TRUE(gr_display_changed(42, false));
}

// The queries start SDL's video part when they need it and leave it as they found it.
TEST_F(DisplayOptions, QueriesLeaveSdlAsTheyFoundIt)
{
	const std::vector<ResolutionInfo> dummy_modes{{1024, 768}};
	EXPECT_EQ(gr_resolution_values(1), dummy_modes);
	EXPECT_TRUE(gr_resolution_values(9).empty());
	EXPECT_EQ(gr_resolution_default(), (ResolutionInfo{1024, 768}));

	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
	EXPECT_EQ(gr_display_default(), 1u);
	EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
	EXPECT_EQ(gr_resolution_values(1), dummy_modes);
	EXPECT_EQ(gr_resolution_default(), (ResolutionInfo{1024, 768}));
	EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
	ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO));

	const auto resolutions = registry.findOption("Graphics.Resolution")->getValidValues();
	ASSERT_EQ(resolutions.size(), 1u);
	EXPECT_EQ(resolutions[0].display, "1024x768");
}

TEST_F(DisplayOptions, OtherOptionsAreNotTheListenersBusiness)
{
	TestViewport* viewport = makeViewport(true);
	EXPECT_TRUE(gr_display_persist_listener({registry.findOption("Graphics.VSync")}).empty());
	EXPECT_TRUE(gr_display_persist_listener({}).empty());
	EXPECT_TRUE(viewport->applied.empty());
}

TEST_F(DisplayOptions, WithoutAWindowNothingMoves)
{
	test::ScopedLog log;
	// No viewport at all: neither change can take effect before a restart.
	EXPECT_EQ(persist(display, "0"), ChangedOptions{display});
	EXPECT_EQ(persist(mode, "0"), ChangedOptions{mode});
	EXPECT_EQ(Gr_window_mode, static_cast<int>(os::ViewportState::Windowed));
	EXPECT_NE(log.contents().find("Graphics.Display did not take effect; asking for a restart\n"), std::string::npos);
	EXPECT_NE(log.contents().find("Graphics.WindowMode did not take effect; asking for a restart\n"), std::string::npos);

	// A viewport without an SDL window (the editor's): a display change is never taken; a mode
	// change is taken when the viewport already is in that mode.
	TestViewport* viewport = makeViewport(false);
	viewport->fixed_state = os::ViewportState::Windowed;
	EXPECT_EQ(persist(display, "0"), ChangedOptions{display});
	EXPECT_TRUE(persist(mode, "0").empty());
	EXPECT_EQ(persist(mode, "1"), ChangedOptions{mode});
	EXPECT_TRUE(viewport->applied.empty());
	EXPECT_EQ(viewport->os::Viewport::currentState(), os::ViewportState::Windowed);
}

TEST_F(DisplayOptions, WindowModeChangesApplyToTheWindow)
{
	TestViewport* viewport = makeViewport(true);
	SDL_Window* window = viewport->sdlWindow();

	test::ScopedLog log;
	// The window is a window already: nothing to apply.
	ASSERT_EQ(viewport->currentState(), os::ViewportState::Windowed);
	EXPECT_TRUE(persist(mode, "0").empty());
	EXPECT_TRUE(viewport->applied.empty());

	EXPECT_TRUE(persist(mode, "1").empty());
	EXPECT_EQ(viewport->applied, std::vector<os::ViewportState>{os::ViewportState::Borderless});
	EXPECT_EQ(viewport->currentState(), os::ViewportState::Borderless);

	// Full screen on the display the window is on.
	EXPECT_TRUE(persist(mode, "2").empty());
	EXPECT_EQ(viewport->applied.back(), os::ViewportState::Fullscreen);
	EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
	// A viewport that does not track its mode reads it from the window.
	EXPECT_EQ(viewport->os::Viewport::currentState(), os::ViewportState::Fullscreen);
	// Already in full screen: nothing more to do, and the display option already names that display.
	viewport->applied.clear();
	EXPECT_TRUE(persist(mode, "2").empty());
	EXPECT_TRUE(viewport->applied.empty());
	EXPECT_EQ(log.contents().find("Fullscreen landed on display"), std::string::npos);

	// Both at once: the window is placed, then both are checked.
	EXPECT_TRUE(persist(mode, "0").empty());
	display->setValueDescription({"", "0"});
	mode->setValueDescription({"", "1"});
	EXPECT_TRUE(registry.persistChanges().empty());
	EXPECT_EQ(viewport->currentState(), os::ViewportState::Borderless);
	EXPECT_EQ(SDL_GetDisplayForWindow(window), 1u);

	// A window that does not follow its viewport's request is reported.
	viewport->fixed_state = os::ViewportState::Borderless;
	EXPECT_EQ(persist(mode, "0"), ChangedOptions{mode});
}

} // namespace
