#pragma once
// The engine's contact with the operating system: the preferences folder and the legacy
// configuration decision, the engine's windows (viewports), and the platform's path form.

#include "globalincs/types.h"

#include <cstdint>
#include <functional>

struct SDL_Window;
union SDL_Event;

namespace os {

// How an engine window is shown; the window-mode option stores these values.
enum class ViewportState { Windowed = 0, Borderless = 1, Fullscreen = 2 };

// An engine window, implemented by the renderer's host (in the editor, its render widget).
class Viewport {
  public:
	virtual ~Viewport() = default;
	// The SDL window behind this viewport, or null (the editor's viewports have none).
	virtual SDL_Window* sdlWindow() = 0;
	// Width and height in pixels.
	virtual std::pair<uint32_t, uint32_t> dimensions() = 0;
	// Shows the rendered frame.
	virtual void present() = 0;
	virtual void applyState(ViewportState state) = 0;
	// The mode the window is in now. By default read from the SDL window: full screen of either
	// kind, a borderless window, or a window (also without an SDL window).
	virtual ViewportState currentState();
	virtual int nativeHandle() { return 0; }
	virtual void minimizeWindow() = 0;
	virtual void showWindow() = 0;
};

// The platform's graphics operations (in the editor, its render widgets'): a renderer back end takes
// them over at start-up to make its context and main viewport, and releases them at its cleanup.
// Their operations come with the first back end that needs them.
class GraphicsOperations {
  public:
	virtual ~GraphicsOperations() = default;
};

// What a renderer is asked for when it creates an additional window.
struct ViewportProperties {
	ZRK_string title;
	uint32_t width = 0;
	uint32_t height = 0;
	// Samples per pixel of the window's surface (the "OGL_AntiAliasSamples" setting); 0 = none.
	int multisample_count = 0;
};

} // namespace os

// Starts the settings store and SDL's event layer and registers the window and quit listeners;
// a failure to start SDL ends the process with status 1.
void os_platform_init();
void os_platform_shutdown();

// Handles the events that came up since the last call: deferred ones first, then SDL's queue.
void os_event_pump();
// Hands one event to its listeners (or to the debug overlay while it has the input).
void os_dispatch_event(const SDL_Event& event);

// A listener returns true when it handled the event; the next listeners of the type are then skipped.
using os_event_listener = std::function<bool(const SDL_Event&)>;
// Listeners of one event type run in ascending priority. Returns the listener's id (never reused).
uint64_t os_add_event_listener(uint32_t event_type, int32_t priority, const os_event_listener& listener);
bool os_remove_event_listener(uint64_t id);

// Events dispatched at the start of the next pump; callers may remove entries.
ZRK_vector<SDL_Event>& os_deferred_events();

// Whether the event concerns that window (events that belong to no window concern every window).
bool os_event_is_for_window(const SDL_Event& event, SDL_Window* window);
bool os_has_focus();
void os_wait_ms(int milliseconds);

// SDL's log output, routed into the debug log.
void os_sdl_log_output(void* userdata, int category, int priority, const char* message);

// Takes ownership of a viewport and returns it.
os::Viewport* os_register_viewport(std::unique_ptr<os::Viewport>&& viewport);
void os_make_main_viewport(os::Viewport* viewport);
os::Viewport* os_main_viewport();
SDL_Window* os_main_sdl_window();
void os_destroy_viewports();

// The preferences folder with a final "\", or ".\" when none can be used (portable mode is then on).
const ZRK_string& os_preferences_path();
// A path inside the preferences folder ('/' become '\'); under ".\" in portable or legacy mode.
ZRK_string os_path_in_preferences(const char* relative_path);
bool os_is_portable_mode();
void os_set_portable_mode(bool portable);

// Whether the old, registry-style configuration is used; decided once per run.
bool os_is_legacy_mode();
const char* os_legacy_reason();

// The operating system's form of an engine path: the engine writes paths with '\'; here they use '/'.
ZRK_string os_native_path(const ZRK_string& engine_path);
// Creates a folder and its missing parents (engine path form); true when it exists afterwards.
bool os_make_directories(const ZRK_string& engine_path);

// Forgets the cached preferences path and legacy decision, so the next use computes them again.
void os_reset_preferences();
