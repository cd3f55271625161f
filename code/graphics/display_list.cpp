#include "graphics/display_list.h"

#include <SDL3/SDL.h>

ZRK_vector<display_info> gr_get_available_displays()
{
	ZRK_vector<display_info> displays;
	if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
		return displays;
	}
	int count = 0;
	SDL_DisplayID* ids = SDL_GetDisplays(&count);
	for (int i = 0; ids != nullptr && i < count; ++i) {
		display_info display;
		display.index = i;
		const char* name = SDL_GetDisplayName(ids[i]);
		display.name = name != nullptr ? name : "";
		SDL_Rect bounds{};
		if (SDL_GetDisplayBounds(ids[i], &bounds)) {
			display.bounds = {bounds.x, bounds.y, bounds.w, bounds.h};
		}
		int mode_count = 0;
		SDL_DisplayMode** modes = SDL_GetFullscreenDisplayModes(ids[i], &mode_count);
		for (int m = 0; modes != nullptr && m < mode_count; ++m) {
			display.modes.push_back(
				{modes[m]->w, modes[m]->h, static_cast<int>(SDL_BITSPERPIXEL(modes[m]->format))});
		}
		SDL_free(modes);
		displays.push_back(std::move(display));
	}
	SDL_free(ids);
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	return displays;
}
