#include "osapi/osapi.h"

#include "osapi/dialogs.h"

#include <SDL3/SDL.h>
#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// SDL's per-user folder is <organisation>/<application> under the user's data folder.
const char* const ORGANISATION_NAME = "HCO";
const char* const APPLICATION_NAME = "HalcyraOpen";

ZRK_vector<std::unique_ptr<os::Viewport>> Viewports;
os::Viewport* Main_viewport = nullptr;
SDL_Window* Main_sdl_window = nullptr;

ZRK_string Preferences_path;
bool Portable_mode = false;
bool Warned_no_preferences_path = false;
bool Warned_unicode_preferences_path = false;

bool Legacy_decided = false;
bool Legacy_mode = false;
const char* Legacy_reason = "";

ZRK_string to_engine_separators(ZRK_string path)
{
	std::replace(path.begin(), path.end(), '/', '\\');
	return path;
}

} // namespace

os::Viewport* os_register_viewport(std::unique_ptr<os::Viewport>&& viewport)
{
	Viewports.push_back(std::move(viewport));
	return Viewports.back().get();
}

void os_make_main_viewport(os::Viewport* viewport)
{
	Main_viewport = viewport;
	Main_sdl_window = viewport != nullptr ? viewport->sdlWindow() : nullptr;
}

os::Viewport* os_main_viewport()
{
	return Main_viewport;
}

SDL_Window* os_main_sdl_window()
{
	return Main_sdl_window;
}

void os_destroy_viewports()
{
	for (auto& viewport : Viewports) {
		viewport.reset();
	}
	Viewports.clear();
	Main_viewport = nullptr;
	Main_sdl_window = nullptr;
}

const ZRK_string& os_preferences_path()
{
	static const ZRK_string portable_path = ".\\";

	if (!Preferences_path.empty()) {
		return Preferences_path;
	}

	const char* env = std::getenv("HCO_PREFERENCES_PATH");
	if (env != nullptr && env[0] != '\0') {
		Preferences_path = env;
	} else {
		char* sdl_path = SDL_GetPrefPath(ORGANISATION_NAME, APPLICATION_NAME);
		if (sdl_path != nullptr) {
			Preferences_path = sdl_path;
			SDL_free(sdl_path);
		} else if (!Warned_no_preferences_path) {
			Warned_no_preferences_path = true;
			dialogs_report_release_warning(LOCATION,
				"%s\n\nSDL and Windows are unable to get the preferred path for the reason above. Installing "
				"HCO, its executables and DLLs in another non-protected folder may fix the issue.\n\nYou may "
				"experience issues if you continue playing, and HCO may crash. Please report this error if it "
				"persists. Report it to the maintainers of this program through its issue tracker.",
				SDL_GetError());
		}
	}

	if (Preferences_path.empty()) {
		Portable_mode = true;
		return portable_path;
	}

	// Inside the engine paths use '\'; the conversion back happens where files are opened.
	Preferences_path = to_engine_separators(Preferences_path);
	if (Preferences_path.back() != '\\') {
		Preferences_path += '\\';
	}

	auto it = Preferences_path.begin();
	const auto end = Preferences_path.end();
	try {
		while (it != end) {
			const auto character_start = it;
			const uint32_t code_point = utf8::next(it, end);
			if (code_point > 127) {
				if (!Warned_unicode_preferences_path) {
					Warned_unicode_preferences_path = true;
					const ZRK_string character(character_start, it);
					dialogs_report_release_warning(LOCATION,
						"Determined the preferences path as \"%s\". That path is not supported since it contains "
						"a Unicode character (%s). Using portable mode. Set -portable_mode in the commandline to "
						"avoid this message in the future.",
						Preferences_path.c_str(), character.c_str());
				}
				Portable_mode = true;
				return portable_path;
			}
		}
	} catch (const utf8::exception& e) {
		dialogs_report_error(LOCATION, "UTF-8 error while checking the preferences path \"%s\": %s",
			Preferences_path.c_str(), e.what());
	}

	return Preferences_path;
}

ZRK_string os_path_in_preferences(const char* relative_path)
{
	const ZRK_string relative = to_engine_separators(relative_path != nullptr ? relative_path : "");
	// Computing the path may switch portable mode on, so it comes before the test.
	const ZRK_string& preferences = os_preferences_path();
	if (Portable_mode || os_is_legacy_mode()) {
		return ".\\" + relative;
	}
	return preferences + relative;
}

bool os_is_portable_mode()
{
	return Portable_mode;
}

void os_set_portable_mode(bool portable)
{
	Portable_mode = portable;
}

bool os_is_legacy_mode()
{
	if (Legacy_decided) {
		return Legacy_mode;
	}
	Legacy_decided = true;

	if (Portable_mode) {
		Legacy_mode = false;
		Legacy_reason = "Legacy mode disabled since portable mode was enabled.";
		return Legacy_mode;
	}

	// No old configuration exists on a platform without the registry.
	std::error_code ec;
	const bool new_exists =
		std::filesystem::exists(os_native_path(os_preferences_path() + "hc2_open.ini"), ec);
	Legacy_mode = false;
	Legacy_reason = new_exists ? "Legacy mode disabled since the old config does not exist while the new config exists."
							   : "Legacy mode disabled since no existing config was detected.";
	return Legacy_mode;
}

const char* os_legacy_reason()
{
	os_is_legacy_mode();
	return Legacy_reason;
}

ZRK_string os_native_path(const ZRK_string& engine_path)
{
	ZRK_string native = engine_path;
	std::replace(native.begin(), native.end(), '\\', '/');
	return native;
}

bool os_make_directories(const ZRK_string& engine_path)
{
	std::error_code ec;
	const std::filesystem::path path(os_native_path(engine_path));
	std::filesystem::create_directories(path, ec);
	return std::filesystem::is_directory(path, ec);
}

void os_reset_preferences()
{
	Preferences_path.clear();
	Portable_mode = false;
	Warned_no_preferences_path = false;
	Warned_unicode_preferences_path = false;
	Legacy_decided = false;
	Legacy_mode = false;
	Legacy_reason = "";
}
