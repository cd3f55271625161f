#pragma once
// The engine's contact with the operating system: the preferences folder and the legacy
// configuration decision, the engine's windows (viewports), and the platform's path form.

#include "globalincs/types.h"

struct SDL_Window;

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
	virtual int nativeHandle() { return 0; }
	virtual void minimizeWindow() = 0;
	virtual void showWindow() = 0;
};

} // namespace os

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
