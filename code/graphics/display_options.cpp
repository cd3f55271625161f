// The display, resolution and window-mode options: their values from SDL's displays, the stored
// display index, and the window reconfiguration after a persisted change.

#include "graphics/graphics_options.h"

#include "graphics/graphics_options_internal.h"
#include "libs/jansson.h"
#include "options/Option.h"
#include "options/OptionRegistry.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"

#include <SDL3/SDL.h>

#include <algorithm>

namespace {

// A settle pass after a window change that SDL did not confirm: tries and the wait before each.
constexpr int SETTLE_TRIES = 10;
constexpr Uint32 SETTLE_WAIT_MS = 50;
// The pause after leaving full screen before the window is moved to another display.
constexpr Uint32 LEAVE_FULLSCREEN_WAIT_MS = 100;

// Starts SDL's video part for one query when it is not running, and stops it again afterwards, so
// that a query leaves SDL as it found it.
class VideoForQuery {
  public:
	VideoForQuery()
	{
		if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
			m_running = true;
			return;
		}
		m_running = SDL_InitSubSystem(SDL_INIT_VIDEO);
		m_started = m_running;
	}
	~VideoForQuery()
	{
		if (m_started) {
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
		}
	}
	VideoForQuery(const VideoForQuery&) = delete;
	VideoForQuery& operator=(const VideoForQuery&) = delete;

	bool running() const { return m_running; }

  private:
	bool m_running = false;
	bool m_started = false;
};

// Index of the display in SDL's list; -1 when it is not listed or the list cannot be read.
int display_index(uint32_t display)
{
	const auto ids = gr_display_ids();
	const auto found = std::find(ids.begin(), ids.end(), display);
	return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

// The position value that centres a window on the display.
int centred_on(SDL_DisplayID display)
{
	return static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

bool contains(const ZRK_vector<const options::OptionBase*>& list, const options::OptionBase* option)
{
	return std::find(list.begin(), list.end(), option) != list.end();
}

// Puts the window in full screen on the target display. It moves only when the target has a mode of
// exactly the window's size; otherwise, or when going full screen there fails, it goes full screen
// where it is. Returns whether SDL confirmed the changes.
bool fullscreen_on_display(os::Viewport* viewport, SDL_Window* window, SDL_DisplayID target)
{
	const SDL_DisplayID current = SDL_GetDisplayForWindow(window);
	const os::ViewportState state = viewport->currentState();
	int width = 0;
	int height = 0;
	SDL_DisplayMode mode{};
	if (target != current && SDL_GetWindowSize(window, &width, &height) &&
		SDL_GetClosestFullscreenDisplayMode(target, width, height, 0.0f, true, &mode) && mode.w == width &&
		mode.h == height) {
		bool ok = true;
		if (state == os::ViewportState::Fullscreen) {
			outwnd_log("Leaving fullscreen to move the window to display %u\n", target);
			if (!SDL_SetWindowFullscreen(window, false)) {
				// Still in full screen where it was: the listener reports the display as not taken.
				return true;
			}
			ok = SDL_SyncWindow(window);
			SDL_Delay(LEAVE_FULLSCREEN_WAIT_MS);
			SDL_PumpEvents();
		}
		SDL_SetWindowPosition(window, centred_on(target), centred_on(target));
		ok = SDL_SyncWindow(window) && ok;
		if (SDL_SetWindowFullscreenMode(window, &mode) && SDL_SetWindowFullscreen(window, true)) {
			if (!SDL_SyncWindow(window)) {
				return false;
			}
			if (viewport->currentState() == os::ViewportState::Fullscreen) {
				return ok;
			}
		}
		outwnd_log("Could not go fullscreen on display %u; going back to display %u\n", target, current);
		SDL_SetWindowPosition(window, centred_on(current), centred_on(current));
		ok = SDL_SyncWindow(window) && ok;
		viewport->applyState(os::ViewportState::Fullscreen);
		return SDL_SyncWindow(window) && ok;
	}

	if (state == os::ViewportState::Fullscreen) {
		return true;
	}
	viewport->applyState(os::ViewportState::Fullscreen);
	return SDL_SyncWindow(window);
}

} // namespace

ZRK_vector<uint32_t> gr_display_ids()
{
	ZRK_vector<uint32_t> ids;
	int count = 0;
	SDL_DisplayID* displays = SDL_GetDisplays(&count);
	for (int i = 0; displays != nullptr && i < count; ++i) {
		ids.push_back(displays[i]);
	}
	SDL_free(displays);
	return ids;
}

uint32_t gr_get_preferred_display()
{
	const uint32_t stored = os_config_read_uint("Video", "Display", 0);
	// Index 0 is the primary display, wherever SDL lists it.
	if (stored != 0) {
		const auto ids = gr_display_ids();
		if (stored < ids.size()) {
			return ids[stored];
		}
	}
	return SDL_GetPrimaryDisplay();
}

json_t* gr_display_to_json(uint32_t display)
{
	const int index = display_index(display);
	return json_integer(index < 0 ? 0 : index);
}

uint32_t gr_display_from_json(json_t* value)
{
	json_int_t index = 0;
	options::detail::unpack_or_throw(value, "I", &index);
	const auto ids = gr_display_ids();
	if (index >= 0 && static_cast<size_t>(index) < ids.size()) {
		return ids[static_cast<size_t>(index)];
	}
	return SDL_GetPrimaryDisplay();
}

ZRK_string gr_display_name(uint32_t display)
{
	const char* name = SDL_GetDisplayName(display);
	char text[256];
	snprintf(text, sizeof(text), "(%u) %s", display, name != nullptr ? name : "");
	return text;
}

uint32_t gr_display_default()
{
	const VideoForQuery video;
	if (!video.running()) {
		outwnd_log("videodisplay_default: could not initialize SDL video to query preferred display: %s\n",
			SDL_GetError());
		return 0;
	}
	return gr_get_preferred_display();
}

bool gr_display_changed(uint32_t display, bool initial)
{
	// The graphics initialisation places the window by the stored index itself.
	if (initial) {
		return false;
	}
	const int index = display_index(display);
	if (index >= 0) {
		os_config_write_uint("Video", "Display", static_cast<uint32_t>(index));
	}
	return true;
}

ZRK_vector<ResolutionInfo> gr_resolution_values(uint32_t display)
{
	ZRK_vector<ResolutionInfo> values;
	const VideoForQuery video;
	if (!video.running()) {
		outwnd_log("resolution_default: could not initialize SDL video to query desktop mode: %s\n", SDL_GetError());
		return values;
	}
	int count = 0;
	SDL_DisplayMode** modes = SDL_GetFullscreenDisplayModes(display, &count);
	for (int i = 0; modes != nullptr && i < count; ++i) {
		const ResolutionInfo size{modes[i]->w, modes[i]->h};
		// One entry per size: the refresh rates are not offered.
		if (std::find(values.begin(), values.end(), size) == values.end()) {
			values.push_back(size);
		}
	}
	SDL_free(modes);
	return values;
}

ResolutionInfo gr_resolution_default()
{
	const VideoForQuery video;
	if (!video.running()) {
		outwnd_log("resolution_default: could not initialize SDL video to query desktop mode: %s\n", SDL_GetError());
		return {0, 0};
	}
	const SDL_DisplayMode* mode = SDL_GetDesktopDisplayMode(gr_get_preferred_display());
	if (mode == nullptr) {
		return {0, 0};
	}
	return {mode->w, mode->h};
}

ZRK_vector<const options::OptionBase*> gr_display_persist_listener(const ZRK_vector<const options::OptionBase*>& changed)
{
	const auto& display_option = gr_display_option();
	const auto& mode_option = gr_window_mode_option();
	const bool display_changed = contains(changed, &display_option);
	const bool mode_changed = contains(changed, &mode_option);
	if (!display_changed && !mode_changed) {
		return {};
	}

	// The window-mode handler has already stored the new mode.
	const auto mode = static_cast<os::ViewportState>(Gr_window_mode);
	os::Viewport* viewport = os_main_viewport();
	SDL_Window* window = viewport != nullptr ? viewport->sdlWindow() : nullptr;
	const SDL_DisplayID target =
		display_changed ? display_option.getValue() : (window != nullptr ? SDL_GetDisplayForWindow(window) : 0);

	bool success = true;
	if (viewport != nullptr && window != nullptr) {
		if (mode == os::ViewportState::Fullscreen) {
			success = fullscreen_on_display(viewport, window, target);
		} else {
			if (viewport->currentState() != mode) {
				viewport->applyState(mode);
				success = SDL_SyncWindow(window);
			}
			if (display_changed) {
				SDL_SetWindowPosition(window, centred_on(target), centred_on(target));
				success = SDL_SyncWindow(window) && success;
			}
		}
	}

	// What the window shows now, not what was asked for.
	const auto not_taken_now = [&]() {
		ZRK_vector<const options::OptionBase*> list;
		const bool on_target = window != nullptr && SDL_GetDisplayForWindow(window) == target;
		const bool state_differs = viewport != nullptr && viewport->currentState() != mode;
		const bool fullscreen_elsewhere =
			window != nullptr && mode == os::ViewportState::Fullscreen && !display_changed && !on_target;
		if (display_changed && (!on_target || (state_differs && !mode_changed))) {
			list.push_back(&display_option);
		}
		if (mode_changed && (viewport == nullptr || state_differs || fullscreen_elsewhere)) {
			list.push_back(&mode_option);
		}
		return list;
	};
	auto not_taken = not_taken_now();
	// A change SDL did not confirm may still be under way in the window system.
	for (int attempt = 0; !success && attempt < SETTLE_TRIES && !not_taken.empty(); ++attempt) {
		SDL_Delay(SETTLE_WAIT_MS);
		SDL_PumpEvents();
		not_taken = not_taken_now();
	}
	for (const auto* option : not_taken) {
		outwnd_log("%s did not take effect; asking for a restart\n", option->getConfigKey().c_str());
	}

	// Full screen may have landed on another display than the option names: the option follows the
	// window, so that the next start opens where the user saw it.
	auto& registry = options::OptionRegistry::instance();
	if (!display_changed && not_taken.empty() && mode == os::ViewportState::Fullscreen && target != 0 &&
		!registry.hasPendingChange(display_option.getConfigKey())) {
		const uint32_t previous = display_option.getValue();
		if (previous != target) {
			outwnd_log("Fullscreen landed on display %u; saving it as the display option in place of display %u\n",
				target, previous);
			registry.setPendingChange(display_option.getConfigKey(), gr_display_to_json(target));
			if (!registry.persistOptionChanges(&display_option)) {
				outwnd_log("Could not save display %u as the display option\n", target);
			}
		}
	}
	return not_taken;
}
