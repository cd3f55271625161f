#pragma once
// SDL3's display calls on SDL2. Included at the end of SDL3/SDL.h. SDL3 names a display by an id
// that is not its position; here the id is the position plus one (0 stays "no display"). Mode
// records keep SDL2's layout; w, h and format read the same in both.

#include <SDL.h>

using SDL_DisplayID = Uint32;

namespace hco_sdl3 {

inline int display_index(SDL_DisplayID id)
{
	return static_cast<int>(id) - 1;
}

inline const char* GetDisplayName(SDL_DisplayID id)
{
	return SDL_GetDisplayName(display_index(id));
}

inline bool GetDisplayBounds(SDL_DisplayID id, SDL_Rect* rect)
{
	return SDL_GetDisplayBounds(display_index(id), rect) == 0;
}

// SDL3 keeps the desktop mode and hands out its address; here a copy per thread stands in, valid
// until the next call on that thread.
inline const SDL_DisplayMode* GetDesktopDisplayMode(SDL_DisplayID id)
{
	static thread_local SDL_DisplayMode mode;
	if (SDL_GetDesktopDisplayMode(display_index(id), &mode) != 0) {
		return nullptr;
	}
	return &mode;
}

inline bool GetClosestFullscreenDisplayMode(SDL_DisplayID id, int w, int h, float refresh_rate, bool,
	SDL_DisplayMode* closest)
{
	SDL_DisplayMode wanted{};
	wanted.w = w;
	wanted.h = h;
	wanted.refresh_rate = static_cast<int>(refresh_rate);
	return closest != nullptr && SDL_GetClosestDisplayMode(display_index(id), &wanted, closest) != nullptr;
}

// Whether SDL_SetWindowFullscreenMode gave the window a mode of its own (SDL3's exclusive
// full screen); without one, full screen covers the desktop.
constexpr const char* EXCLUSIVE_MODE_KEY = "hco_sdl3.exclusive_mode";

inline bool SetWindowFullscreenMode(SDL_Window* window, const SDL_DisplayMode* mode)
{
	if (window == nullptr || SDL_SetWindowDisplayMode(window, mode) != 0) {
		return false;
	}
	SDL_SetWindowData(window, EXCLUSIVE_MODE_KEY, mode != nullptr ? window : nullptr);
	return true;
}

inline bool SetWindowFullscreen(SDL_Window* window, bool fullscreen)
{
	if (window == nullptr) {
		return false;
	}
	Uint32 flags = 0;
	if (fullscreen) {
		flags = SDL_GetWindowData(window, EXCLUSIVE_MODE_KEY) != nullptr ? SDL_WINDOW_FULLSCREEN
																		 : SDL_WINDOW_FULLSCREEN_DESKTOP;
	}
	return SDL_SetWindowFullscreen(window, flags) == 0;
}

// A position that centres on (or is undefined on) a display carries the display in its low bits:
// SDL3's id there, SDL2's position in its list.
inline int window_position(int value)
{
	const Uint32 bits = static_cast<Uint32>(value);
	const Uint32 kind = bits & 0xFFFF0000u;
	if ((kind == SDL_WINDOWPOS_CENTERED_MASK || kind == SDL_WINDOWPOS_UNDEFINED_MASK) && (bits & 0xFFFFu) != 0) {
		return static_cast<int>(kind | ((bits & 0xFFFFu) - 1));
	}
	return value;
}

inline bool SetWindowPosition(SDL_Window* window, int x, int y)
{
	if (window == nullptr) {
		return false;
	}
	SDL_SetWindowPosition(window, window_position(x), window_position(y));
	return true;
}

inline bool GetWindowSize(SDL_Window* window, int* w, int* h)
{
	if (window == nullptr) {
		return false;
	}
	SDL_GetWindowSize(window, w, h);
	return true;
}

} // namespace hco_sdl3

// The display SDL calls primary; SDL2 lists it first. 0 when there is no display.
inline SDL_DisplayID SDL_GetPrimaryDisplay()
{
	return SDL_GetNumVideoDisplays() > 0 ? 1 : 0;
}

// The display that holds the window's centre; 0 on failure.
inline SDL_DisplayID SDL_GetDisplayForWindow(SDL_Window* window)
{
	const int index = window != nullptr ? SDL_GetWindowDisplayIndex(window) : -1;
	return index < 0 ? 0 : static_cast<SDL_DisplayID>(index + 1);
}

// Waits for the window system to apply pending window changes. SDL2 applies them as they are made;
// the events they cause are pumped here.
inline bool SDL_SyncWindow(SDL_Window* window)
{
	if (window == nullptr) {
		return false;
	}
	SDL_PumpEvents();
	return true;
}

// The displays, ended by 0; the caller frees the array with SDL_free.
inline SDL_DisplayID* SDL_GetDisplays(int* count)
{
	const int number = SDL_GetNumVideoDisplays();
	const int found = number > 0 ? number : 0;
	auto* ids = static_cast<SDL_DisplayID*>(SDL_malloc(sizeof(SDL_DisplayID) * static_cast<size_t>(found + 1)));
	if (ids == nullptr) {
		if (count != nullptr) {
			*count = 0;
		}
		return nullptr;
	}
	for (int index = 0; index < found; ++index) {
		ids[index] = static_cast<SDL_DisplayID>(index + 1);
	}
	ids[found] = 0;
	if (count != nullptr) {
		*count = found;
	}
	return ids;
}

// The display's full-screen modes, ended by a null pointer; one allocation that the caller frees
// with SDL_free.
inline SDL_DisplayMode** SDL_GetFullscreenDisplayModes(SDL_DisplayID id, int* count)
{
	const int index = hco_sdl3::display_index(id);
	const int number = SDL_GetNumDisplayModes(index);
	const int found = number > 0 ? number : 0;
	const size_t pointers = sizeof(SDL_DisplayMode*) * static_cast<size_t>(found + 1);
	void* block = SDL_malloc(pointers + sizeof(SDL_DisplayMode) * static_cast<size_t>(found));
	if (block == nullptr) {
		if (count != nullptr) {
			*count = 0;
		}
		return nullptr;
	}
	auto** list = static_cast<SDL_DisplayMode**>(block);
	auto* modes = reinterpret_cast<SDL_DisplayMode*>(static_cast<char*>(block) + pointers);
	int kept = 0;
	for (int mode = 0; mode < found; ++mode) {
		if (SDL_GetDisplayMode(index, mode, &modes[kept]) == 0) {
			list[kept] = &modes[kept];
			++kept;
		}
	}
	list[kept] = nullptr;
	if (count != nullptr) {
		*count = kept;
	}
	return list;
}

#define SDL_GetDisplayName(id) hco_sdl3::GetDisplayName(id)
#define SDL_GetDisplayBounds(id, rect) hco_sdl3::GetDisplayBounds(id, rect)
#define SDL_GetDesktopDisplayMode(id) hco_sdl3::GetDesktopDisplayMode(id)
#define SDL_GetClosestFullscreenDisplayMode(id, w, h, refresh_rate, high_density, closest)                      \
	hco_sdl3::GetClosestFullscreenDisplayMode(id, w, h, refresh_rate, high_density, closest)
#define SDL_SetWindowFullscreenMode(window, mode) hco_sdl3::SetWindowFullscreenMode(window, mode)
#define SDL_SetWindowFullscreen(window, fullscreen) hco_sdl3::SetWindowFullscreen(window, fullscreen)
#define SDL_SetWindowPosition(window, x, y) hco_sdl3::SetWindowPosition(window, x, y)
#define SDL_GetWindowSize(window, w, h) hco_sdl3::GetWindowSize(window, w, h)
