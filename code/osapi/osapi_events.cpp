// The event pump: platform events go to listeners registered by event type and priority; the
// window and quit listeners track the focus and turn a close request into the game's quit event.

#include "osapi/osapi.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/openxr.h"
#include "io/joy_ff.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "tracing/tracing.h"

#include <SDL3/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>

namespace {

struct Listener {
	uint64_t id;
	uint32_t type;
	int32_t priority;
	os_event_listener callback;
};

ZRK_vector<Listener>& listeners()
{
	static ZRK_vector<Listener> list;
	return list;
}

uint64_t Next_listener_id = 1;
ZRK_vector<SDL_Event> Deferred_events;
bool Has_focus = false;

enum class ImGuiFeed { None, Screen, Overlay };

bool is_window_event(uint32_t type)
{
	return type >= SDL_EVENT_WINDOW_FIRST && type <= SDL_EVENT_WINDOW_LAST;
}

bool is_mouse_button(uint32_t type)
{
	return type == SDL_EVENT_MOUSE_BUTTON_DOWN || type == SDL_EVENT_MOUSE_BUTTON_UP;
}

// Feeds the event to the debug overlay; true when the overlay keeps it from the listeners.
bool feed_imgui(const SDL_Event& event, ImGuiFeed mode)
{
	// The overlay only takes input once a renderer has created its context.
	if (ImGui::GetCurrentContext() == nullptr) {
		return false;
	}

	SDL_Event copy = event;
	if (copy.type == SDL_EVENT_MOUSE_MOTION) {
		float x = static_cast<float>(copy.motion.x);
		float y = static_cast<float>(copy.motion.y);
		float dx = static_cast<float>(copy.motion.xrel);
		float dy = static_cast<float>(copy.motion.yrel);
		gr_window_to_render_coords(&x, &y);
		gr_window_to_render_coords(&dx, &dy);
		copy.motion.x = static_cast<Sint32>(x);
		copy.motion.y = static_cast<Sint32>(y);
		copy.motion.xrel = static_cast<Sint32>(dx);
		copy.motion.yrel = static_cast<Sint32>(dy);
	} else if (is_mouse_button(copy.type)) {
		float x = static_cast<float>(copy.button.x);
		float y = static_cast<float>(copy.button.y);
		gr_window_to_render_coords(&x, &y);
		copy.button.x = static_cast<Sint32>(x);
		copy.button.y = static_cast<Sint32>(y);
	}
	// The SDL back end of the overlay knows SDL2's own window event type.
	if (is_window_event(copy.type)) {
		return false;
	}
	ImGui_ImplSDL2_ProcessEvent(&copy);

	const ImGuiIO& io = ImGui::GetIO();
	if (io.WantCaptureKeyboard && (event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_KEY_UP)) {
		return true;
	}
	if (io.WantCaptureMouse) {
		if (is_mouse_button(event.type)) {
			return true;
		}
		if (mode == ImGuiFeed::Screen && (event.type == SDL_EVENT_MOUSE_MOTION || event.type == SDL_EVENT_MOUSE_WHEEL)) {
			return true;
		}
	}
	return false;
}

bool window_listener(const SDL_Event& event)
{
	SDL_Window* main_window = os_main_sdl_window();
	// The editor has no SDL main window; events of other SDL windows (a message box's) are not ours.
	if (main_window == nullptr) {
		return false;
	}
	if (!os_event_is_for_window(event, main_window)) {
		return false;
	}

	switch (event.type) {
	case SDL_EVENT_WINDOW_RESIZED:
		if (Mivrel_running) {
			gr_set_screen_size(event.window.data1, event.window.data2);
		}
		break;
	case SDL_EVENT_WINDOW_MINIMIZED:
	case SDL_EVENT_WINDOW_FOCUS_LOST:
		if (Has_focus) {
			ff_suspend();
			Has_focus = false;
			gr_set_screen_active(false);
			return true;
		}
		break;
	case SDL_EVENT_WINDOW_MAXIMIZED:
	case SDL_EVENT_WINDOW_RESTORED:
	case SDL_EVENT_WINDOW_FOCUS_GAINED:
		if (!Has_focus) {
			ff_resume();
			Has_focus = true;
			gr_set_screen_active(true);
			return true;
		}
		break;
	case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
		gameseq_post_event(GS_EVENT_QUIT_GAME);
		break;
	default:
		break;
	}
	gr_set_screen_active(Has_focus);
	return true;
}

bool quit_listener(const SDL_Event&)
{
	outwnd_log("Received quit signal\n");
	gameseq_post_event(GS_EVENT_QUIT_GAME);
	return true;
}

const char* priority_name(int priority)
{
	switch (priority) {
	case 2:
		return "VRB";
	case 3:
		return "DBG";
	case 4:
		return "INF";
	case 5:
		return "WRN";
	case 6:
		return "ERR";
	case 7:
		return "CRI";
	default:
		return "UNK";
	}
}

const char* category_name(int category)
{
	static const char* const names[] = {
		"APPLICATION", "ERROR", "ASSERT", "SYSTEM", "AUDIO", "VIDEO", "RENDER", "INPUT", "TEST"};
	return category >= 0 && category < 9 ? names[category] : "UNKNOWN";
}

} // namespace

// Registered by os_platform_init.
void os_register_platform_listeners()
{
	for (const uint32_t type : {SDL_EVENT_WINDOW_RESIZED, SDL_EVENT_WINDOW_RESTORED, SDL_EVENT_WINDOW_MINIMIZED,
			 SDL_EVENT_WINDOW_MAXIMIZED, SDL_EVENT_WINDOW_FOCUS_LOST, SDL_EVENT_WINDOW_FOCUS_GAINED,
			 SDL_EVENT_WINDOW_CLOSE_REQUESTED}) {
		os_add_event_listener(type, 0, window_listener);
	}
	os_add_event_listener(SDL_EVENT_QUIT, 0, quit_listener);
}

void os_sdl_log_output(void*, int category, int priority, const char* message)
{
	// SDL's INFO (4) and above are worth a general line; chattier output has its own category.
	outwnd_log_category(priority >= 4 ? "General" : "SDL", "SDL [%s][%s]: %s\n", priority_name(priority),
		category_name(category), message != nullptr ? message : "");
}

uint64_t os_add_event_listener(uint32_t event_type, int32_t priority, const os_event_listener& listener)
{
	if (!listener) {
		HCO_ASSERT_MSG(listener, "Invalid event handler passed!");
		return 0;
	}
	auto& list = listeners();
	const uint64_t id = Next_listener_id++;
	list.push_back(Listener{id, event_type, priority, listener});
	std::stable_sort(list.begin(), list.end(), [](const Listener& a, const Listener& b) {
		return a.type != b.type ? a.type < b.type : a.priority < b.priority;
	});
	return id;
}

bool os_remove_event_listener(uint64_t id)
{
	auto& list = listeners();
	const auto it = std::find_if(list.begin(), list.end(), [id](const Listener& l) { return l.id == id; });
	if (it == list.end()) {
		return false;
	}
	list.erase(it);
	return true;
}

ZRK_vector<SDL_Event>& os_deferred_events()
{
	return Deferred_events;
}

void os_dispatch_event(const SDL_Event& event)
{
	const int state = gameseq_get_state();
	ImGuiFeed feed = ImGuiFeed::None;
	if (state == GS_STATE_LAB || state == GS_STATE_INGAME_OPTIONS) {
		feed = ImGuiFeed::Screen;
	} else if (tracing_frame_profiling_enabled()) {
		feed = ImGuiFeed::Overlay;
	}
	if (feed != ImGuiFeed::None && feed_imgui(event, feed)) {
		return;
	}

	// A listener may add or remove listeners: walk a copy of this type's entries.
	const auto& list = listeners();
	auto first = std::lower_bound(list.begin(), list.end(), event.type,
		[](const Listener& l, uint32_t type) { return l.type < type; });
	ZRK_vector<os_event_listener> callbacks;
	for (auto it = first; it != list.end() && it->type == event.type; ++it) {
		callbacks.push_back(it->callback);
	}
	for (const auto& callback : callbacks) {
		if (callback(event)) {
			break;
		}
	}
}

void os_event_pump()
{
	// Handlers may defer new events while these run; those wait for the next pump.
	ZRK_vector<SDL_Event> deferred;
	deferred.swap(Deferred_events);
	for (const auto& event : deferred) {
		os_dispatch_event(event);
	}

	SDL_Event event;
	while (SDL_PollEvent(&event)) {
		os_dispatch_event(event);
	}

	openxr_poll();
}

bool os_event_is_for_window(const SDL_Event& event, SDL_Window* window)
{
	const uint32_t type = event.type;
	uint32_t window_id = 0;
	if (is_window_event(type)) {
		window_id = event.window.windowID;
	} else if (type == SDL_EVENT_KEY_DOWN || type == SDL_EVENT_KEY_UP) {
		window_id = event.key.windowID;
	} else if (type == SDL_EVENT_TEXT_EDITING) {
		window_id = event.edit.windowID;
	} else if (type == SDL_EVENT_TEXT_INPUT) {
		window_id = event.text.windowID;
	} else if (type == SDL_EVENT_MOUSE_MOTION) {
		window_id = event.motion.windowID;
	} else if (is_mouse_button(type)) {
		window_id = event.button.windowID;
	} else if (type == SDL_EVENT_MOUSE_WHEEL) {
		window_id = event.wheel.windowID;
	} else {
		return true;
	}
	return window != nullptr && window_id == SDL_GetWindowID(window);
}

bool os_has_focus()
{
	return Has_focus;
}

void os_wait_ms(int milliseconds)
{
	SDL_Delay(static_cast<Uint32>(milliseconds < 0 ? 0 : milliseconds));
}
