#pragma once
// The SDL3 names the engine calls, on top of SDL2 (SDL3 is not packaged on this platform).
// Functions whose SDL3 form reports success as a bool, where SDL2 returns 0 on success, get a
// wrapper here; a macro of the SDL name, defined after the wrappers, sends the engine's calls to it.

#include <SDL.h>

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
} // namespace hco_sdl3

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
