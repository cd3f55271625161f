#include "osapi/osapi.h"

#include "cmdline/cmdline.h"
#include "io/spacemouse.h"
#include "osapi/dialogs.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"

#include "registry/registry.h"

#include <SDL3/SDL.h>
#include <utf8cpp/utf8.h>

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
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

// 0 when the file cannot be read.
time_t modification_time(const ZRK_string& native_path)
{
	struct stat info {};
	if (stat(native_path.c_str(), &info) != 0) {
		return 0;
	}
	return info.st_mtime;
}

ZRK_string to_engine_separators(ZRK_string path)
{
	std::replace(path.begin(), path.end(), '/', '\\');
	return path;
}

// Keeps the process on the processors of the stored mask ("ProcessorAffinity", default 2: the
// second processor), when the machine has more than one.
void apply_processor_affinity()
{
	cpu_set_t current;
	CPU_ZERO(&current);
	if (sched_getaffinity(0, sizeof(current), &current) != 0) {
		return;
	}
	uint64_t mask = 0;
	for (int cpu = 0; cpu < 64; ++cpu) {
		if (CPU_ISSET(cpu, &current)) {
			mask |= uint64_t(1) << cpu;
		}
	}
	if (mask < 3) {
		return;
	}
	const uint32_t wanted = os_config_read_uint(nullptr, "ProcessorAffinity", 2);
	if (wanted == 0) {
		return;
	}
	cpu_set_t chosen;
	CPU_ZERO(&chosen);
	for (int cpu = 0; cpu < 32; ++cpu) {
		if (wanted & (1u << cpu)) {
			CPU_SET(cpu, &chosen);
		}
	}
	sched_setaffinity(0, sizeof(chosen), &chosen);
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

os::ViewportState os::Viewport::currentState()
{
	SDL_Window* window = sdlWindow();
	if (window == nullptr) {
		return ViewportState::Windowed;
	}
	const Uint32 flags = SDL_GetWindowFlags(window);
	if ((flags & SDL_WINDOW_FULLSCREEN) != 0) {
		return ViewportState::Fullscreen;
	}
	if ((flags & SDL_WINDOW_BORDERLESS) != 0) {
		return ViewportState::Borderless;
	}
	return ViewportState::Windowed;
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

	const ZRK_string& preferences = os_preferences_path();

	// The new configuration exists when its settings file can be opened for update without creating it.
	time_t new_time = 0;
	bool new_exists = false;
	const ZRK_string ini_path = os_native_path(preferences + "hc2_open.ini");
	if (FILE* ini = fopen(ini_path.c_str(), "r+")) {
		fclose(ini);
		new_exists = true;
		new_time = modification_time(ini_path);
	}
	new_time = std::max(new_time, modification_time(os_native_path(preferences + "data\\cmdline_hco.cfg")));

	bool old_exists = false;
	time_t old_time = 0;
	for (const bool per_user : {false, true}) {
		ZRK_string key;
		const registry_root root = registry_key_path(key, nullptr, per_user);
		const auto written = compat::registry::key_last_write(
			root == registry_root::Users ? compat::registry::Root::Users : compat::registry::Root::LocalMachine, key);
		if (written) {
			old_exists = true;
			old_time = std::max(old_time, *written);
		}
	}
	old_time = std::max(old_time, modification_time(os_native_path(".\\data\\cmdline_hco.cfg")));

	Legacy_mode = old_exists && (!new_exists || new_time < old_time);
	if (old_exists && !new_exists) {
		Legacy_reason = "Legacy mode enabled since the old config exists while the new config does not exist.";
	} else if (old_exists && new_exists) {
		Legacy_reason = Legacy_mode
			? "Legacy mode enabled since the old config location was used more recently than the new location."
			: "Legacy mode disabled since the new config location was used more recently than the old location.";
	} else if (new_exists) {
		Legacy_reason = "Legacy mode disabled since the old config does not exist while the new config exists.";
	} else {
		Legacy_reason = "Legacy mode disabled since no existing config was detected.";
	}

	if (Legacy_mode) {
		printf("HCO is running in legacy config mode. Please either update your launcher or copy the configuration "
			   "and pilot files to '%s' for better future compatibility.\n",
			preferences.c_str());
	}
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

void os_register_platform_listeners();

void os_platform_init()
{
	os_config_init(nullptr, "Halcyra2");

	const int linked = hco_sdl3::GetVersion();
	const int compiled = SDL3_COMPILED_VERSION;
	outwnd_log("  Initializing SDL %d.%d.%d (compiled with %d.%d.%d)...\n", linked / 1000000, linked / 1000 % 1000,
		linked % 1000, compiled / 1000000, compiled / 1000 % 1000, compiled % 1000);

	SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
	SDL_SetLogOutputFunction(os_sdl_log_output, nullptr);

	if (SDL_hid_init() != 0) {
		outwnd_log("Couldn't init SDL HIDAPI (space mouse may be unavailable): %s\n", SDL_GetError());
	}

	if (!SDL_Init(SDL_INIT_EVENTS)) {
		fprintf(stderr, "Couldn't init SDL: %s", SDL_GetError());
		outwnd_log("Couldn't init SDL: %s\n", SDL_GetError());
		exit(1);
	}

	if (Cmdline_set_cpu_affinity) {
		apply_processor_affinity();
	}

	os_register_platform_listeners();
	// Windows delivers the voice-recognition notification through a message hook; there is no
	// such message here, so no hook is installed.
}

void os_platform_shutdown()
{
	os_config_close();
	outwnd_close_log();
	os_destroy_viewports();
	spacemouse_release();
	SDL_hid_exit();
	SDL_Quit();
}
