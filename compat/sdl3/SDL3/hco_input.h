#pragma once
// SDL3's names for the mutex, the mouse, the cursor and event switching, on SDL2. Included by
// SDL3/SDL.h; event records keep SDL2's layout (a key event's scan code is event.key.keysym.scancode,
// a wheel event's fractional steps are event.wheel.preciseX and preciseY).

#include <SDL.h>

using SDL_Mutex = SDL_mutex;

// SDL3 switches relative mode for one window and fails without one; SDL2's relative mode is
// program-wide, so the window only decides whether the call is made.
inline bool SDL_SetWindowRelativeMouseMode(SDL_Window* window, bool enabled)
{
	if (window == nullptr) {
		SDL_SetError("Invalid window");
		return false;
	}
	return SDL_SetRelativeMouseMode(enabled ? SDL_TRUE : SDL_FALSE) == 0;
}
inline bool SDL_GetWindowRelativeMouseMode(SDL_Window* window)
{
	return window != nullptr && SDL_GetRelativeMouseMode() == SDL_TRUE;
}

// SDL3 shows and hides the cursor with two calls without arguments; SDL2 has one call with a toggle.
inline bool SDL_ShowCursor()
{
	return SDL_ShowCursor(SDL_ENABLE) >= 0;
}
inline bool SDL_HideCursor()
{
	return SDL_ShowCursor(SDL_DISABLE) >= 0;
}
inline bool SDL_CursorVisible()
{
	return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}
inline void SDL_DestroyCursor(SDL_Cursor* cursor)
{
	SDL_FreeCursor(cursor);
}
inline void SDL_DestroySurface(SDL_Surface* surface)
{
	SDL_FreeSurface(surface);
}
// SDL2's pixel format values are SDL3's; the depth follows from the format.
inline SDL_Surface* SDL_CreateSurface(int width, int height, SDL_PixelFormatEnum format)
{
	return SDL_CreateRGBSurfaceWithFormat(0, width, height, static_cast<int>(SDL_BITSPERPIXEL(format)),
		static_cast<Uint32>(format));
}

inline void SDL_SetEventEnabled(Uint32 type, bool enabled)
{
	SDL_EventState(type, enabled ? SDL_ENABLE : SDL_DISABLE);
}

// SDL3 gives and takes pointer positions as floats; SDL2 as whole pixels.
inline Uint32 SDL_GetMouseState(float* x, float* y)
{
	int ix = 0;
	int iy = 0;
	const Uint32 buttons = SDL_GetMouseState(&ix, &iy);
	if (x != nullptr) {
		*x = static_cast<float>(ix);
	}
	if (y != nullptr) {
		*y = static_cast<float>(iy);
	}
	return buttons;
}
inline void SDL_WarpMouseInWindow(SDL_Window* window, float x, float y)
{
	SDL_WarpMouseInWindow(window, static_cast<int>(x), static_cast<int>(y));
}
