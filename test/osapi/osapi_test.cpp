#include "osapi/osapi.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include "registry/registry.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utime.h>

namespace {

// Sets an environment variable for a scope and forgets the cached preferences path around it.
class ScopedEnv {
  public:
	ScopedEnv(const char* name, const char* value) : m_name(name)
	{
		const char* old = std::getenv(name);
		m_had_old = old != nullptr;
		if (m_had_old) {
			m_old = old;
		}
		setenv(name, value, 1);
		os_reset_preferences();
	}
	~ScopedEnv()
	{
		if (m_had_old) {
			setenv(m_name, m_old.c_str(), 1);
		} else {
			unsetenv(m_name);
		}
		os_reset_preferences();
	}

  private:
	const char* m_name;
	std::string m_old;
	bool m_had_old = false;
};

SDL_Event make_event(uint32_t type)
{
	SDL_Event event;
	SDL_zero(event);
	event.type = type;
	return event;
}

TEST(Listeners, RunInPriorityOrderUntilOneHandles)
{
	std::vector<std::string> calls;
	const uint32_t type = SDL_USEREVENT + 7;
	const uint64_t late = os_add_event_listener(type, 5, [&](const SDL_Event&) {
		calls.push_back("late");
		return true;
	});
	const uint64_t early = os_add_event_listener(type, -10, [&](const SDL_Event&) {
		calls.push_back("early");
		return false;
	});
	os_add_event_listener(type + 1, -100, [&](const SDL_Event&) {
		calls.push_back("other type");
		return true;
	});

	os_dispatch_event(make_event(type));
	EXPECT_EQ(calls, (std::vector<std::string>{"early", "late"}));

	// Once the early listener handles, the later one is not called.
	calls.clear();
	ASSERT_TRUE(os_remove_event_listener(early));
	os_add_event_listener(type, -10, [&](const SDL_Event&) {
		calls.push_back("handler");
		return true;
	});
	os_dispatch_event(make_event(type));
	EXPECT_EQ(calls, (std::vector<std::string>{"handler"}));

	EXPECT_FALSE(os_remove_event_listener(early));
	EXPECT_FALSE(os_remove_event_listener(999999));
	EXPECT_GT(late, 0u);
	EXPECT_NE(late, early);
}

TEST(Listeners, EmptyCallbackIsRefused)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	EXPECT_EQ(os_add_event_listener(SDL_USEREVENT, 0, os_event_listener()), 0u);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Invalid event handler passed!"), std::string::npos);
}

TEST(Listeners, DeferredEventsComeFirstAndOnce)
{
	ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS));
	std::vector<int> order;
	const uint32_t type = SDL_USEREVENT + 3;
	os_add_event_listener(type, 0, [&](const SDL_Event& event) {
		order.push_back(event.user.code);
		return true;
	});

	SDL_Event queued = make_event(type);
	queued.user.code = 2;
	SDL_PushEvent(&queued);
	SDL_Event deferred = make_event(type);
	deferred.user.code = 1;
	os_deferred_events().push_back(deferred);

	os_event_pump();
	os_event_pump();
	EXPECT_EQ(order, (std::vector<int>{1, 2}));
	EXPECT_TRUE(os_deferred_events().empty());
	SDL_Quit();
}

class Platform : public ::testing::Test {
  protected:
	void SetUp() override
	{
		outwnd_close_log();
		outwnd_reset();
		os_reset_preferences();
		outwnd_open_log();
		os_platform_init();
	}
	void TearDown() override
	{
		os_platform_shutdown();
		outwnd_reset();
	}
	static std::string log_contents() { return test::read_file(os_native_path(outwnd_log_name())); }
};

TEST_F(Platform, QuitRequestWithoutGameStateIsLoggedAndDropped)
{
	ASSERT_EQ(gs_current_stack, -1);
	SDL_Event quit = make_event(SDL_EVENT_QUIT);
	SDL_PushEvent(&quit);
	os_event_pump();
	EXPECT_NE(log_contents().find("Received quit signal\n"), std::string::npos);
}

TEST_F(Platform, QuitRequestBecomesTheQuitEvent)
{
	test::ScopedValue<int> top(gs_current_stack, 0);
	gs[0] = gs_level();
	os_dispatch_event(make_event(SDL_EVENT_QUIT));
	EXPECT_EQ(gs[0].queue_tail, 1);
	EXPECT_EQ(gs[0].event_queue[0], GS_EVENT_QUIT_GAME);
}

TEST_F(Platform, LogsSdlVersionAndRoutesSdlLog)
{
	const std::string contents = log_contents();
	EXPECT_NE(contents.find("  Initializing SDL 2."), std::string::npos);
	EXPECT_NE(contents.find("Setting local mod settings ini file to 'data/retail_hc2_settings.ini'\n"), std::string::npos);

	SDL_LogInfo(SDL_LOG_CATEGORY_VIDEO, "hello %d", 1);
	SDL_LogVerbose(SDL_LOG_CATEGORY_APPLICATION, "chatter");
	const std::string after = log_contents();
	EXPECT_NE(after.find("SDL [INF][VIDEO]: hello 1\n"), std::string::npos);
	// Lines below INFO go to the "SDL" category, which is only written once switched on.
	outwnd_load_filter();
	SDL_LogVerbose(SDL_LOG_CATEGORY_APPLICATION, "chatter");
	EXPECT_EQ(log_contents().find("chatter"), std::string::npos);
}

// A viewport around an SDL window of the dummy video driver.
class SdlViewport : public os::Viewport {
  public:
	explicit SdlViewport(SDL_Window* window) : m_window(window) {}
	~SdlViewport() override { SDL_DestroyWindow(m_window); }
	SDL_Window* sdlWindow() override { return m_window; }
	std::pair<uint32_t, uint32_t> dimensions() override { return {640, 480}; }
	void present() override {}
	void applyState(os::ViewportState) override {}
	void minimizeWindow() override {}
	void showWindow() override {}

  private:
	SDL_Window* m_window;
};

TEST_F(Platform, WindowListenerTracksFocusOfTheMainWindow)
{
	// Without a main window, window events are left to others.
	const SDL_Event stray = hco_sdl3::make_window_event(SDL_EVENT_WINDOW_FOCUS_GAINED, 77);
	os_dispatch_event(stray);
	EXPECT_FALSE(os_has_focus());

	ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
	SDL_Window* window = SDL_CreateWindow("main", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
	ASSERT_NE(window, nullptr) << SDL_GetError();
	os::Viewport* viewport = os_register_viewport(std::make_unique<SdlViewport>(window));
	os_make_main_viewport(viewport);
	const Uint32 id = SDL_GetWindowID(window);

	os_dispatch_event(hco_sdl3::make_window_event(SDL_EVENT_WINDOW_FOCUS_GAINED, id + 1));
	EXPECT_FALSE(os_has_focus());
	os_dispatch_event(hco_sdl3::make_window_event(SDL_EVENT_WINDOW_FOCUS_GAINED, id));
	EXPECT_TRUE(os_has_focus());
	EXPECT_TRUE(gr_screen_is_active());
	os_dispatch_event(hco_sdl3::make_window_event(SDL_EVENT_WINDOW_MINIMIZED, id));
	EXPECT_FALSE(os_has_focus());
	EXPECT_FALSE(gr_screen_is_active());
	os_dispatch_event(hco_sdl3::make_window_event(SDL_EVENT_WINDOW_RESTORED, id));
	EXPECT_TRUE(os_has_focus());

	{
		test::ScopedValue<bool> editor(Mivrel_running, true);
		os_dispatch_event(hco_sdl3::make_window_event(SDL_EVENT_WINDOW_RESIZED, id, 800, 600));
	}
	EXPECT_EQ(gr_screen.max_w, 800);
	EXPECT_EQ(gr_screen.max_h, 600);
	EXPECT_EQ(gr_screen.clip_right, 799);

	SDL_Event key = make_event(SDL_EVENT_KEY_DOWN);
	key.key.windowID = id;
	EXPECT_TRUE(os_event_is_for_window(key, window));
	key.key.windowID = id + 1;
	EXPECT_FALSE(os_event_is_for_window(key, window));
	EXPECT_TRUE(os_event_is_for_window(make_event(SDL_EVENT_QUIT), window));
}

TEST(Preferences, EnvironmentFolderGetsItsSeparator)
{
	const std::string folder = test::make_temp_folder("prefs-env");
	std::string without_slash = folder.substr(0, folder.size() - 1);
	ScopedEnv env("HCO_PREFERENCES_PATH", without_slash.c_str());
	std::replace(without_slash.begin(), without_slash.end(), '/', '\\');
	EXPECT_EQ(os_preferences_path(), without_slash + "\\");
	EXPECT_EQ(os_path_in_preferences("data/debug_filter.cfg"), without_slash + "\\data\\debug_filter.cfg");
}

TEST(Preferences, EmptyEnvironmentValueIsIgnored)
{
	ScopedEnv env("HCO_PREFERENCES_PATH", "");
	const std::string path = os_preferences_path();
	EXPECT_NE(path.find("HCO\\HalcyraOpen\\"), std::string::npos) << path;
	EXPECT_FALSE(os_is_portable_mode());
}

TEST(Preferences, NonAsciiFolderMeansPortableMode)
{
	test::ScopedPresenter presenter;
	const std::string folder = test::make_temp_folder("pr\xC3\xA9""fs");
	ScopedEnv env("HCO_PREFERENCES_PATH", folder.c_str());
	EXPECT_EQ(os_preferences_path(), ".\\");
	EXPECT_TRUE(os_is_portable_mode());
	EXPECT_EQ(os_path_in_preferences("data/hc2_open.log"), ".\\data\\hc2_open.log");
	os_preferences_path();
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("contains a Unicode character (\xC3\xA9). Using portable mode."),
		std::string::npos);
	EXPECT_STREQ(os_legacy_reason(), "Legacy mode disabled since portable mode was enabled.");
}

TEST(Preferences, EnvironmentMovesEveryUserFile)
{
	const std::string folder = test::make_temp_folder("moved-prefs");
	ScopedEnv env("HCO_PREFERENCES_PATH", folder.c_str());
	test::write_file(folder + "data/debug_filter.cfg", "+general\n");
	outwnd_close_log();
	outwnd_reset();
	outwnd_open_log();
	outwnd_load_filter();
	outwnd_log_category("NewCategory", "line\n");
	os_config_init(nullptr, nullptr);
	os_config_write_uint(nullptr, "ImageExportNum", 3);
	os_config_write_string(nullptr, "LastPlayer", "Ana", true);
	os_config_close();
	outwnd_close_log();
	outwnd_reset();

	EXPECT_TRUE(test::file_exists(folder + "data/hc2_open.log"));
	EXPECT_NE(test::read_file(folder + "data/debug_filter.cfg").find("-NewCategory\n"), std::string::npos);
	EXPECT_EQ(test::read_file(folder + "hc2_open.ini"), "[Default]\nImageExportNum=3\n\n");
	EXPECT_EQ(test::read_file(folder + "data/retail_hc2_settings.ini"), "[Default]\nLastPlayer=Ana\n\n");
}

// The legacy decision compares the two configurations' last use.
TEST(Preferences, LegacyDecisionReasons)
{
	struct Case {
		const char* name;
		bool registry_key;
		bool ini;
		bool ini_newer;
		bool legacy;
		const char* reason;
	} cases[] = {
		{"neither", false, false, false, false, "Legacy mode disabled since no existing config was detected."},
		{"new only", false, true, true, false,
			"Legacy mode disabled since the old config does not exist while the new config exists."},
		{"old only", true, false, false, true,
			"Legacy mode enabled since the old config exists while the new config does not exist."},
		{"both, new used last", true, true, true, false,
			"Legacy mode disabled since the new config location was used more recently than the old location."},
		{"both, old used last", true, true, false, true,
			"Legacy mode enabled since the old config location was used more recently than the new location."},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const std::string folder = test::make_temp_folder("legacy-decision");
		ScopedEnv env("HCO_PREFERENCES_PATH", folder.c_str());
		std::remove(compat::registry::store_path().c_str());
		if (c.registry_key) {
			compat::registry::write_dword(compat::registry::Root::LocalMachine, "Software\\Cindervale\\Halcyra2", "Seen", 1);
		}
		if (c.ini) {
			test::write_file(folder + "hc2_open.ini", "[Default]\n");
			const time_t when = time(nullptr) + (c.ini_newer ? 100 : -100);
			utimbuf times{when, when};
			utime((folder + "hc2_open.ini").c_str(), &times);
		}
		testing::internal::CaptureStdout();
		EXPECT_EQ(os_is_legacy_mode(), c.legacy);
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_STREQ(os_legacy_reason(), c.reason);
		EXPECT_EQ(out.find("HCO is running in legacy config mode.") != std::string::npos, c.legacy);
		std::remove(compat::registry::store_path().c_str());
	}
}

TEST(GameSequence, PostedEventsWrapAroundTheRing)
{
	test::ScopedValue<int> top(gs_current_stack, 0);
	gs[0] = gs_level();
	for (int i = 0; i < MAX_GAMESEQ_EVENTS + 2; ++i) {
		gameseq_post_event(i);
	}
	EXPECT_EQ(gs[0].queue_tail, 2);
	EXPECT_EQ(gs[0].event_queue[0], MAX_GAMESEQ_EVENTS);
	EXPECT_EQ(gs[0].event_queue[1], MAX_GAMESEQ_EVENTS + 1);
	gs[0].state = GS_STATE_LAB;
	EXPECT_EQ(gameseq_get_state(), GS_STATE_LAB);
}

} // namespace
