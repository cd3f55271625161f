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

} // namespace hco_sdl3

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
