#pragma once
// The SDL3 names the engine calls, on top of SDL2 (SDL3 is not packaged on this platform).
// Functions whose SDL3 form reports success as a bool, where SDL2 returns 0 on success, get a
// wrapper here; a macro of the SDL name, defined after the wrappers, sends the engine's calls to it.

#include <SDL.h>

#include "hco_input.h"

// SDL3 gives every window event a type of its own; SDL2 sends one window event type with a
// sub-event. Polled events are rewritten to the SDL3 types; the record keeps SDL2's layout.
enum : Uint32 {
	SDL_EVENT_QUIT = 0x100,
	SDL_EVENT_WINDOW_FIRST = 0x202,
	SDL_EVENT_WINDOW_SHOWN = 0x202,
	SDL_EVENT_WINDOW_HIDDEN = 0x203,
	SDL_EVENT_WINDOW_EXPOSED = 0x204,
	SDL_EVENT_WINDOW_MOVED = 0x205,
	SDL_EVENT_WINDOW_RESIZED = 0x206,
	SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED = 0x207,
	SDL_EVENT_WINDOW_MINIMIZED = 0x209,
	SDL_EVENT_WINDOW_MAXIMIZED = 0x20A,
	SDL_EVENT_WINDOW_RESTORED = 0x20B,
	SDL_EVENT_WINDOW_MOUSE_ENTER = 0x20C,
	SDL_EVENT_WINDOW_MOUSE_LEAVE = 0x20D,
	SDL_EVENT_WINDOW_FOCUS_GAINED = 0x20E,
	SDL_EVENT_WINDOW_FOCUS_LOST = 0x20F,
	SDL_EVENT_WINDOW_CLOSE_REQUESTED = 0x210,
	SDL_EVENT_WINDOW_HIT_TEST = 0x211,
	SDL_EVENT_WINDOW_ICCPROF_CHANGED = 0x212,
	SDL_EVENT_WINDOW_DISPLAY_CHANGED = 0x213,
	SDL_EVENT_WINDOW_LAST = 0x21A,
	SDL_EVENT_KEY_DOWN = 0x300,
	SDL_EVENT_KEY_UP = 0x301,
	SDL_EVENT_TEXT_EDITING = 0x302,
	SDL_EVENT_TEXT_INPUT = 0x303,
	SDL_EVENT_MOUSE_MOTION = 0x400,
	SDL_EVENT_MOUSE_BUTTON_DOWN = 0x401,
	SDL_EVENT_MOUSE_BUTTON_UP = 0x402,
	SDL_EVENT_MOUSE_WHEEL = 0x403,
	SDL_EVENT_JOYSTICK_AXIS_MOTION = 0x600,
	SDL_EVENT_JOYSTICK_BALL_MOTION = 0x601,
	SDL_EVENT_JOYSTICK_HAT_MOTION = 0x602,
	SDL_EVENT_JOYSTICK_BUTTON_DOWN = 0x603,
	SDL_EVENT_JOYSTICK_BUTTON_UP = 0x604,
	SDL_EVENT_JOYSTICK_ADDED = 0x605,
	SDL_EVENT_JOYSTICK_REMOVED = 0x606,
	SDL_EVENT_GAMEPAD_AXIS_MOTION = 0x650,
	SDL_EVENT_GAMEPAD_BUTTON_DOWN = 0x651,
	SDL_EVENT_GAMEPAD_BUTTON_UP = 0x652,
};

namespace hco_sdl3 {
inline bool Init(Uint32 flags)
{
	return SDL_Init(flags) == 0;
}
inline bool InitSubSystem(Uint32 flags)
{
	return SDL_InitSubSystem(flags) == 0;
}
inline bool SetClipboardText(const char* text)
{
	return SDL_SetClipboardText(text) == 0;
}
inline bool ShowMessageBox(const SDL_MessageBoxData* data, int* buttonid)
{
	return SDL_ShowMessageBox(data, buttonid) == 0;
}
inline bool ShowSimpleMessageBox(Uint32 flags, const char* title, const char* message, SDL_Window* window)
{
	return SDL_ShowSimpleMessageBox(flags, title, message, window) == 0;
}

// SDL3 owns the returned text and keeps it for the whole run; SDL2 hands it to the caller.
inline const char* base_path()
{
	static char* path = SDL_GetBasePath();
	return path;
}

// SDL3 keeps application metadata for its own dialogs and logs; SDL2 has no such record,
// so the values are kept here for whoever asks.
struct AppMetadata {
	const char* name = nullptr;
	const char* version = nullptr;
	const char* identifier = nullptr;
};
inline AppMetadata& app_metadata()
{
	static AppMetadata metadata;
	return metadata;
}
// The SDL3 type of an SDL2 window sub-event; 0 for one SDL3 does not have.
inline Uint32 window_event_type(Uint8 sub_event)
{
	switch (sub_event) {
	case SDL_WINDOWEVENT_SHOWN:
		return SDL_EVENT_WINDOW_SHOWN;
	case SDL_WINDOWEVENT_HIDDEN:
		return SDL_EVENT_WINDOW_HIDDEN;
	case SDL_WINDOWEVENT_EXPOSED:
		return SDL_EVENT_WINDOW_EXPOSED;
	case SDL_WINDOWEVENT_MOVED:
		return SDL_EVENT_WINDOW_MOVED;
	case SDL_WINDOWEVENT_RESIZED:
		return SDL_EVENT_WINDOW_RESIZED;
	case SDL_WINDOWEVENT_SIZE_CHANGED:
		return SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED;
	case SDL_WINDOWEVENT_MINIMIZED:
		return SDL_EVENT_WINDOW_MINIMIZED;
	case SDL_WINDOWEVENT_MAXIMIZED:
		return SDL_EVENT_WINDOW_MAXIMIZED;
	case SDL_WINDOWEVENT_RESTORED:
		return SDL_EVENT_WINDOW_RESTORED;
	case SDL_WINDOWEVENT_ENTER:
		return SDL_EVENT_WINDOW_MOUSE_ENTER;
	case SDL_WINDOWEVENT_LEAVE:
		return SDL_EVENT_WINDOW_MOUSE_LEAVE;
	case SDL_WINDOWEVENT_FOCUS_GAINED:
		return SDL_EVENT_WINDOW_FOCUS_GAINED;
	case SDL_WINDOWEVENT_FOCUS_LOST:
		return SDL_EVENT_WINDOW_FOCUS_LOST;
	case SDL_WINDOWEVENT_CLOSE:
		return SDL_EVENT_WINDOW_CLOSE_REQUESTED;
	case SDL_WINDOWEVENT_HIT_TEST:
		return SDL_EVENT_WINDOW_HIT_TEST;
	case SDL_WINDOWEVENT_ICCPROF_CHANGED:
		return SDL_EVENT_WINDOW_ICCPROF_CHANGED;
	case SDL_WINDOWEVENT_DISPLAY_CHANGED:
		return SDL_EVENT_WINDOW_DISPLAY_CHANGED;
	default:
		return 0;
	}
}

inline bool PollEvent(SDL_Event* event)
{
	while (SDL_PollEvent(event) != 0) {
		if (event != nullptr && event->type == SDL_JOYDEVICEADDED) {
			// SDL2 names an added joystick by its position in the device list, SDL3 by its id.
			event->jdevice.which = SDL_JoystickGetDeviceInstanceID(event->jdevice.which);
			return true;
		}
		if (event == nullptr || event->type != SDL_WINDOWEVENT) {
			return true;
		}
		const Uint32 type = window_event_type(event->window.event);
		if (type != 0) {
			event->type = type;
			return true;
		}
	}
	return false;
}

// Builds a window event in the form the engine sees after polling (for pushing and for tests).
inline SDL_Event make_window_event(Uint32 sdl3_type, Uint32 window_id, Sint32 data1 = 0, Sint32 data2 = 0)
{
	SDL_Event event;
	SDL_zero(event);
	event.type = sdl3_type;
	event.window.windowID = window_id;
	event.window.data1 = data1;
	event.window.data2 = data2;
	return event;
}

// SDL3 numbers log priorities from 1 (trace); SDL2 from 1 (verbose).
using LogOutputFunction = void (*)(void* userdata, int category, int priority, const char* message);
inline LogOutputFunction& log_output()
{
	static LogOutputFunction function = nullptr;
	return function;
}
inline void log_trampoline(void* userdata, int category, SDL_LogPriority priority, const char* message)
{
	if (log_output() != nullptr) {
		log_output()(userdata, category, static_cast<int>(priority) + 1, message);
	}
}
inline void SetLogOutputFunction(LogOutputFunction function, void* userdata)
{
	log_output() = function;
	SDL_LogSetOutputFunction(function != nullptr ? log_trampoline : nullptr, userdata);
}

// SDL3's version number: major * 1000000 + minor * 1000 + patch.
inline int GetVersion()
{
	SDL_version version;
	SDL_GetVersion(&version);
	return version.major * 1000000 + version.minor * 1000 + version.patch;
}

} // namespace hco_sdl3

#define SDL3_COMPILED_VERSION (SDL_MAJOR_VERSION * 1000000 + SDL_MINOR_VERSION * 1000 + SDL_PATCHLEVEL)
#define SDL_PollEvent(event) hco_sdl3::PollEvent(event)
#define SDL_SetLogOutputFunction(function, userdata) hco_sdl3::SetLogOutputFunction(function, userdata)
#define SDL_Init(flags) hco_sdl3::Init(flags)
#define SDL_InitSubSystem(flags) hco_sdl3::InitSubSystem(flags)
#define SDL_SetClipboardText(text) hco_sdl3::SetClipboardText(text)
#define SDL_ShowMessageBox(data, buttonid) hco_sdl3::ShowMessageBox(data, buttonid)
#define SDL_ShowSimpleMessageBox(flags, title, message, window) \
	hco_sdl3::ShowSimpleMessageBox(flags, title, message, window)
#define SDL_GetBasePath() (hco_sdl3::base_path())

inline bool SDL_SetAppMetadata(const char* appname, const char* appversion, const char* appidentifier)
{
	auto& m = hco_sdl3::app_metadata();
	m.name = appname;
	m.version = appversion;
	m.identifier = appidentifier;
	return true;
}

// Joysticks. SDL3 names a device by its instance id everywhere; SDL2 opens by the device's current
// position in its list, so opening looks the position of the id up.
inline SDL_JoystickID* SDL_GetJoysticks(int* count)
{
	const int number = SDL_NumJoysticks();
	auto* ids = static_cast<SDL_JoystickID*>(SDL_malloc(sizeof(SDL_JoystickID) * static_cast<size_t>(number + 1)));
	if (ids == nullptr) {
		if (count != nullptr) {
			*count = 0;
		}
		return nullptr;
	}
	int found = 0;
	for (int index = 0; index < number; ++index) {
		const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
		if (id >= 0) {
			ids[found++] = id;
		}
	}
	ids[found] = 0;
	if (count != nullptr) {
		*count = found;
	}
	return ids;
}
inline SDL_Joystick* SDL_OpenJoystick(SDL_JoystickID id)
{
	const int number = SDL_NumJoysticks();
	for (int index = 0; index < number; ++index) {
		if (SDL_JoystickGetDeviceInstanceID(index) == id) {
			return SDL_JoystickOpen(index);
		}
	}
	SDL_SetError("Joystick %d not found", static_cast<int>(id));
	return nullptr;
}
inline void SDL_CloseJoystick(SDL_Joystick* joystick)
{
	SDL_JoystickClose(joystick);
}
inline SDL_GUID SDL_GetJoystickGUID(SDL_Joystick* joystick)
{
	return SDL_JoystickGetGUID(joystick);
}
inline const char* SDL_GetJoystickName(SDL_Joystick* joystick)
{
	return SDL_JoystickName(joystick);
}
inline bool SDL_JoystickConnected(SDL_Joystick* joystick)
{
	return SDL_JoystickGetAttached(joystick) == SDL_TRUE;
}
inline SDL_JoystickID SDL_GetJoystickID(SDL_Joystick* joystick)
{
	return SDL_JoystickInstanceID(joystick);
}
inline bool SDL_HasJoystick()
{
	return SDL_NumJoysticks() > 0;
}
inline bool SDL_IsJoystickHaptic(SDL_Joystick* joystick)
{
	return SDL_JoystickIsHaptic(joystick) > 0;
}
inline int SDL_GetNumJoystickAxes(SDL_Joystick* joystick)
{
	return SDL_JoystickNumAxes(joystick);
}
inline int SDL_GetNumJoystickBalls(SDL_Joystick* joystick)
{
	return SDL_JoystickNumBalls(joystick);
}
inline int SDL_GetNumJoystickButtons(SDL_Joystick* joystick)
{
	return SDL_JoystickNumButtons(joystick);
}
inline int SDL_GetNumJoystickHats(SDL_Joystick* joystick)
{
	return SDL_JoystickNumHats(joystick);
}
inline Sint16 SDL_GetJoystickAxis(SDL_Joystick* joystick, int axis)
{
	return SDL_JoystickGetAxis(joystick, axis);
}
inline bool SDL_GetJoystickBall(SDL_Joystick* joystick, int ball, int* dx, int* dy)
{
	return SDL_JoystickGetBall(joystick, ball, dx, dy) == 0;
}
inline bool SDL_GetJoystickButton(SDL_Joystick* joystick, int button)
{
	return SDL_JoystickGetButton(joystick, button) != 0;
}
inline Uint8 SDL_GetJoystickHat(SDL_Joystick* joystick, int hat)
{
	return SDL_JoystickGetHat(joystick, hat);
}

// Gamepads: SDL2 calls them game controllers and opens them by list position too.
#define SDL_INIT_GAMEPAD SDL_INIT_GAMECONTROLLER
using SDL_Gamepad = SDL_GameController;
using SDL_GamepadAxis = SDL_GameControllerAxis;
using SDL_GamepadButton = SDL_GameControllerButton;

// SDL3's gamepad kinds. SDL3 has no virtual, Luna, Stadia or Shield kind: those are standard pads.
enum SDL_GamepadType {
	SDL_GAMEPAD_TYPE_UNKNOWN = 0,
	SDL_GAMEPAD_TYPE_STANDARD,
	SDL_GAMEPAD_TYPE_XBOX360,
	SDL_GAMEPAD_TYPE_XBOXONE,
	SDL_GAMEPAD_TYPE_PS3,
	SDL_GAMEPAD_TYPE_PS4,
	SDL_GAMEPAD_TYPE_PS5,
	SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO,
	SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_LEFT,
	SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT,
	SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_PAIR,
	SDL_GAMEPAD_TYPE_COUNT
};

namespace hco_sdl3 {
// The current list position of a joystick id, or -1.
inline int joystick_index(SDL_JoystickID id)
{
	const int number = SDL_NumJoysticks();
	for (int index = 0; index < number; ++index) {
		if (SDL_JoystickGetDeviceInstanceID(index) == id) {
			return index;
		}
	}
	return -1;
}
} // namespace hco_sdl3

inline bool SDL_IsGamepad(SDL_JoystickID id)
{
	const int index = hco_sdl3::joystick_index(id);
	return index >= 0 && SDL_IsGameController(index) == SDL_TRUE;
}
inline SDL_Gamepad* SDL_OpenGamepad(SDL_JoystickID id)
{
	const int index = hco_sdl3::joystick_index(id);
	if (index < 0) {
		SDL_SetError("Joystick %d not found", static_cast<int>(id));
		return nullptr;
	}
	return SDL_GameControllerOpen(index);
}
inline void SDL_CloseGamepad(SDL_Gamepad* gamepad)
{
	SDL_GameControllerClose(gamepad);
}
inline SDL_Joystick* SDL_GetGamepadJoystick(SDL_Gamepad* gamepad)
{
	return SDL_GameControllerGetJoystick(gamepad);
}
inline bool SDL_GamepadConnected(SDL_Gamepad* gamepad)
{
	return SDL_GameControllerGetAttached(gamepad) == SDL_TRUE;
}
inline Sint16 SDL_GetGamepadAxis(SDL_Gamepad* gamepad, SDL_GamepadAxis axis)
{
	return SDL_GameControllerGetAxis(gamepad, axis);
}
inline bool SDL_GetGamepadButton(SDL_Gamepad* gamepad, SDL_GamepadButton button)
{
	return SDL_GameControllerGetButton(gamepad, button) != 0;
}
inline SDL_GamepadType SDL_GetGamepadType(SDL_Gamepad* gamepad)
{
	if (gamepad == nullptr) {
		return SDL_GAMEPAD_TYPE_UNKNOWN;
	}
	switch (SDL_GameControllerGetType(gamepad)) {
	case SDL_CONTROLLER_TYPE_XBOX360:
		return SDL_GAMEPAD_TYPE_XBOX360;
	case SDL_CONTROLLER_TYPE_XBOXONE:
		return SDL_GAMEPAD_TYPE_XBOXONE;
	case SDL_CONTROLLER_TYPE_PS3:
		return SDL_GAMEPAD_TYPE_PS3;
	case SDL_CONTROLLER_TYPE_PS4:
		return SDL_GAMEPAD_TYPE_PS4;
	case SDL_CONTROLLER_TYPE_PS5:
		return SDL_GAMEPAD_TYPE_PS5;
	case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
		return SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO;
	case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
		return SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_LEFT;
	case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
		return SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT;
	case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
		return SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_PAIR;
	default:
		return SDL_GAMEPAD_TYPE_STANDARD;
	}
}
inline const char* SDL_GetGamepadStringForType(SDL_GamepadType type)
{
	static const char* const names[SDL_GAMEPAD_TYPE_COUNT] = {"unknown", "standard", "xbox360", "xboxone", "ps3",
		"ps4", "ps5", "switchpro", "joyconleft", "joyconright", "joyconpair"};
	return type >= 0 && type < SDL_GAMEPAD_TYPE_COUNT ? names[type] : nullptr;
}

#include "hco_video.h"
