#include "libs/external_code.h"

#include "globalincs/types.h"
#include "osapi/outwnd.h"

#include <SDL3/SDL.h>

#include <cstring>

namespace {

// The system loader resolves a name with a '/' against the working directory, which may hold
// anything; such a name is only looked up below the program's folder.
bool searchable_by_system(const char* name)
{
	return name[0] == '/' || strchr(name, '/') == nullptr;
}

} // namespace

ZRK_ExternalCode::ZRK_ExternalCode(const char* library_name)
{
	if (library_name == nullptr || library_name[0] == '\0') {
		outwnd_log("Failed to load library '%s': '%s'\n", library_name != nullptr ? library_name : "",
			"no library name");
		return;
	}
	ZRK_string error = "a relative path is not looked up in the working directory";
	if (searchable_by_system(library_name)) {
		m_library = SDL_LoadObject(library_name);
		if (m_library == nullptr) {
			error = SDL_GetError();
		}
	}
	if (m_library == nullptr && library_name[0] != '/') {
		const char* base = SDL_GetBasePath();
		if (base != nullptr) {
			const ZRK_string path = ZRK_string(base) + library_name;
			m_library = SDL_LoadObject(path.c_str());
			if (m_library == nullptr) {
				error = SDL_GetError();
			}
		}
	}
	if (m_library == nullptr) {
		outwnd_log("Failed to load library '%s': '%s'\n", library_name, error.c_str());
	}
}

ZRK_ExternalCode::~ZRK_ExternalCode()
{
	if (m_library != nullptr) {
		SDL_UnloadObject(m_library);
	}
}

void* ZRK_ExternalCode::loadFunction(const char* name) const
{
	if (m_library == nullptr) {
		return nullptr;
	}
	void* function = SDL_LoadFunction(m_library, name);
	if (function == nullptr) {
		outwnd_log("Failed to load function '%s': '%s'\n", name, SDL_GetError());
	}
	return function;
}
