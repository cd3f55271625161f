#include "osapi/osregistry.h"

#include "cmdline/cmdline.h"
#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include "registry/registry.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

const char* const COMPANY_NAME = "Cindervale";
const char* const DEFAULT_APPLICATION_NAME = "Halcyra2";
const char* const MAIN_PROFILE_NAME = "hc2_open.ini";
const char* const DEFAULT_SECTION = "Default";

// Returned strings share these buffers until the next read of the same kind.
constexpr size_t RESULT_BUFFER_SIZE = 1024;
char Profile_result[RESULT_BUFFER_SIZE];
char Registry_result[RESULT_BUFFER_SIZE];

char Company_name[128] = "Cindervale";
char Application_name[128] = "Halcyra2";

ini_profile_ptr Main_profile;
ini_profile_ptr Mod_profile;
// In legacy mode the store reads the registry while no profile is loaded; the user options' profile
// is kept apart there, so that creating it does not switch the rest of the store over to it.
ini_profile_ptr Legacy_option_profile;
ZRK_string Mod_settings_file = "data/retail_hc2_settings.ini";
bool Use_mod_file = true;
bool Registry_ready = false;

FILE* open_in_preferences(const char* file_name, const char* mode)
{
	return fopen(os_native_path(os_path_in_preferences(file_name)).c_str(), mode);
}

ZRK_string trimmed(const ZRK_string& text)
{
	size_t start = 0;
	size_t end = text.size();
	while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) {
		++start;
	}
	while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
		--end;
	}
	return text.substr(start, end - start);
}

// Reads one line of any length (without its line end); false at the end of the file.
bool read_line(FILE* file, ZRK_string& line)
{
	line.clear();
	int c;
	bool any = false;
	while ((c = fgetc(file)) != EOF) {
		any = true;
		if (c == '\n') {
			break;
		}
		line += static_cast<char>(c);
	}
	if (!line.empty() && line.back() == '\r') {
		line.pop_back();
	}
	return any;
}

void parse_line(ini_profile& profile, const ZRK_string& raw)
{
	// A NUL ends the line's text: names and values are handed on and written back as C strings,
	// so anything behind it would be lost on the next write while still taking part in lookups.
	ZRK_string line = raw.substr(0, raw.find('\0'));
	const size_t semicolon = line.find(';');
	if (semicolon != ZRK_string::npos) {
		line.erase(semicolon);
	}
	const size_t hash = line.find('#');
	if (hash != ZRK_string::npos) {
		line.erase(hash);
	}
	line = trimmed(line);
	if (line.empty()) {
		return;
	}

	if (line[0] == '[') {
		const size_t close = line.find(']');
		if (close == ZRK_string::npos || close == 1) {
			return;
		}
		ini_section section;
		section.name = line.substr(1, close - 1);
		profile.sections.push_back(std::move(section));
		return;
	}

	const size_t equals = line.find('=');
	if (equals == ZRK_string::npos || equals == 0 || profile.sections.empty()) {
		return;
	}
	profile.sections.back().keys.push_back(ini_key{line.substr(0, equals), line.substr(equals + 1)});
}

// Legacy registry key of the store; the per-user copy needs the user's identifier.
registry_root registry_key(ZRK_string& path, const char* section)
{
	return registry_key_path(path, section, Cmdline_alternate_registry_path);
}

compat::registry::Root to_compat(registry_root root)
{
	return root == registry_root::Users ? compat::registry::Root::Users : compat::registry::Root::LocalMachine;
}

// "data/<mod>_settings.ini" for the first mod of the list: the mod's folder name without a
// trailing version ("MyMod-1.2.3" gives "MyMod").
ZRK_string mod_settings_name(const char* mod_list)
{
	ZRK_string name = mod_list;
	const size_t backslash = name.find('\\');
	if (backslash != ZRK_string::npos) {
		name.erase(backslash);
	}

	for (int pass = 0;; ++pass) {
		const size_t dash = name.rfind('-');
		const ZRK_string last = dash == ZRK_string::npos ? name : name.substr(dash + 1);
		int dots = 0;
		bool version = !last.empty();
		for (char c : last) {
			if (c == '.') {
				++dots;
			} else if (!std::isdigit(static_cast<unsigned char>(c))) {
				version = false;
			}
		}
		version = version && dots >= 2;
		if (version || pass > 4) {
			break;
		}
		if (dash != ZRK_string::npos) {
			name.erase(dash);
		}
	}
	const size_t dash = name.rfind('-');
	if (dash != ZRK_string::npos) {
		name.erase(dash);
	}

	if (name.empty()) {
		return MAIN_PROFILE_NAME;
	}
	return "data/" + name + "_settings.ini";
}

// Whether the first mod of the list names a folder the settings file name can be made from. The
// name is cut at its first '\\' and put under "data/" in the preferences folder, so a name that is
// a path of its own (a '/' before that cut, a ".." component, a drive letter or a leading
// separator) would place the file elsewhere, even outside the preferences folder.
bool mod_name_is_plain(const char* mod)
{
	if (mod[0] == '/' || mod[0] == '\\') {
		return false;
	}
	if (std::isalpha(static_cast<unsigned char>(mod[0])) && mod[1] == ':') {
		return false;
	}
	const char* component = mod;
	for (const char* p = mod;; ++p) {
		if (*p == '/' || *p == '\\' || *p == '\0') {
			if (p - component == 2 && component[0] == '.' && component[1] == '.') {
				return false;
			}
			if (*p == '\0') {
				break;
			}
			component = p + 1;
		}
	}
	const char* cut = strchr(mod, '\\');
	const char* slash = strchr(mod, '/');
	return slash == nullptr || (cut != nullptr && slash > cut);
}

ini_profile_ptr& option_profile()
{
	return Main_profile || !os_is_legacy_mode() ? Main_profile : Legacy_option_profile;
}

// The name, as the file spells it, of the section where the lookup finds the key: the first section
// of that name in any letter case that holds the key, else the first of that name. The section as
// given when the profile has none of that name.
const char* section_as_found(const ini_profile* profile, const char* section, const char* key)
{
	if (profile == nullptr) {
		return section;
	}
	const char* first = nullptr;
	for (const auto& candidate : profile->sections) {
		if (strcasecmp(candidate.name.c_str(), section) != 0) {
			continue;
		}
		for (const auto& entry : candidate.keys) {
			if (entry.name == key) {
				return candidate.name.c_str();
			}
		}
		if (first == nullptr) {
			first = candidate.name.c_str();
		}
	}
	return first != nullptr ? first : section;
}

} // namespace

void os_config_init(const char* /*company*/, const char* application)
{
	bounded_strcpy(LOCATION, Company_name, COMPANY_NAME);
	bounded_strcpy(LOCATION, Application_name, application != nullptr ? application : DEFAULT_APPLICATION_NAME);

	Main_profile = ini_profile_read(MAIN_PROFILE_NAME);
	// Outside legacy mode the settings live in the profile file: on a new machine an empty profile
	// stands in for it, so the first write creates the file instead of going to the legacy store.
	if (!Main_profile && !os_is_legacy_mode()) {
		Main_profile = std::make_unique<ini_profile>();
	}

	Use_mod_file = true;
	const bool mod_refused = Cmdline_mod != nullptr && Cmdline_mod[0] != '\0' && !mod_name_is_plain(Cmdline_mod);
	if (mod_refused) {
		// The file system ignores such a mod with the same words; its settings stay in the default file.
		dialogs_report_warning(LOCATION,
			"Mod folder '%s' does not lie inside the game or user directory and is ignored.", Cmdline_mod);
	}
	if (Cmdline_mod != nullptr && Cmdline_mod[0] != '\0' && !mod_refused) {
		Mod_settings_file = mod_settings_name(Cmdline_mod);
		if (Mod_settings_file != MAIN_PROFILE_NAME) {
			FILE* file = open_in_preferences(Mod_settings_file.c_str(), "r");
			if (file == nullptr) {
				Use_mod_file = false;
			} else {
				fclose(file);
			}
		}
	} else {
		Mod_settings_file = "data/retail_hc2_settings.ini";
	}
	outwnd_log("Setting local mod settings ini file to '%s'\n", Mod_settings_file.c_str());

	os_make_directories(os_path_in_preferences("data"));
	FILE* file = open_in_preferences(Mod_settings_file.c_str(), "a");
	if (file == nullptr) {
		Use_mod_file = false;
	} else {
		fclose(file);
	}

	Mod_profile = ini_profile_read(Use_mod_file ? Mod_settings_file.c_str() : MAIN_PROFILE_NAME);
	Registry_ready = true;
}

void os_config_close()
{
	Main_profile.reset();
	Mod_profile.reset();
	Legacy_option_profile.reset();
}

const char* os_config_profile_lookup(const char* section, const char* key)
{
	return ini_profile_lookup(option_profile().get(), section, key);
}

void os_config_profile_write(const char* section, const char* key, const char* value)
{
	ini_profile_ptr& profile = option_profile();
	// Reads match the section in any letter case: a hand-edited "[graphics]" must take the change,
	// not gain a "[Graphics]" twin behind it that no read would ever reach.
	const ZRK_string found = section_as_found(profile.get(), section, key);
	profile = ini_profile_set(std::move(profile), found.c_str(), key, value);
	ini_profile_write_out(profile.get(), MAIN_PROFILE_NAME);
}

const ZRK_string& os_config_mod_settings_file()
{
	return Mod_settings_file;
}

uint32_t os_config_read_uint(const char* section, const char* key, uint32_t default_value, bool)
{
	if (Main_profile) {
		const char* value = ini_profile_lookup(Main_profile.get(), section != nullptr ? section : DEFAULT_SECTION, key);
		return value != nullptr ? static_cast<uint32_t>(atoi(value)) : default_value;
	}
	if (!Registry_ready) {
		return default_value;
	}
	ZRK_string path;
	const registry_root root = registry_key(path, section);
	const auto value = compat::registry::read_dword(to_compat(root), path, key);
	return value ? *value : default_value;
}

void os_config_write_uint(const char* section, const char* key, uint32_t value, bool)
{
	if (!Main_profile) {
		if (Registry_ready) {
			ZRK_string path;
			const registry_root root = registry_key(path, section);
			compat::registry::write_dword(to_compat(root), path, key, value);
		}
		return;
	}
	ZRK_string text;
	sprintf(text, "%u", value);
	Main_profile =
		ini_profile_set(std::move(Main_profile), section != nullptr ? section : DEFAULT_SECTION, key, text.c_str());
	ini_profile_write_out(Main_profile.get(), MAIN_PROFILE_NAME);
}

const char* os_config_read_string(const char* section, const char* key, const char* default_value, bool use_mod)
{
	if (!use_mod && !Main_profile) {
		return os_registry_read_string(section, key, default_value);
	}

	const char* section_name = section != nullptr ? section : DEFAULT_SECTION;
	outwnd_log_category("Registry", "os_config_read_string(): section = \"%s\", name = \"%s\", default value: \"%s\"\n",
		section_name, key, default_value != nullptr ? default_value : "NULL");

	const char* value = ini_profile_lookup(use_mod ? Mod_profile.get() : Main_profile.get(), section_name, key);
	if (value == nullptr) {
		return default_value;
	}
	strncpy(Profile_result, value, RESULT_BUFFER_SIZE - 1);
	Profile_result[RESULT_BUFFER_SIZE - 1] = '\0';
	return Profile_result;
}

void os_config_write_string(const char* section, const char* key, const char* value, bool use_mod)
{
	if (use_mod || Main_profile) {
		const char* section_name = section != nullptr ? section : DEFAULT_SECTION;
		if (use_mod) {
			Mod_profile = ini_profile_set(std::move(Mod_profile), section_name, key, value);
			ini_profile_write_out(Mod_profile.get(), Mod_settings_file.c_str());
		} else {
			Main_profile = ini_profile_set(std::move(Main_profile), section_name, key, value);
			ini_profile_write_out(Main_profile.get(), MAIN_PROFILE_NAME);
		}
		return;
	}
	if (Registry_ready && value != nullptr) {
		ZRK_string path;
		const registry_root root = registry_key(path, section);
		compat::registry::write_string(to_compat(root), path, key, value);
	}
}

const char* os_registry_read_string(const char* section, const char* key, const char* default_value)
{
	if (!Registry_ready) {
		return default_value;
	}
	ZRK_string path;
	const registry_root root = registry_key(path, section);
	const auto value = compat::registry::read_string(to_compat(root), path, key);
	if (!value) {
		return default_value;
	}
	strncpy(Registry_result, value->c_str(), RESULT_BUFFER_SIZE - 1);
	Registry_result[RESULT_BUFFER_SIZE - 1] = '\0';
	return Registry_result;
}

ini_profile_ptr ini_profile_read(const char* file_name)
{
	if (os_is_legacy_mode()) {
		return nullptr;
	}
	FILE* file = open_in_preferences(file_name, "rt");
	if (file == nullptr) {
		return nullptr;
	}

	unsigned char mark[4] = {0, 0, 0, 0};
	const size_t got = fread(mark, 1, 4, file);
	long start = 0;
	if (got >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
		start = 3;
	} else {
		const bool utf32 = got == 4 && ((mark[0] == 0 && mark[1] == 0 && mark[2] == 0xFE && mark[3] == 0xFF) ||
										   (mark[0] == 0xFF && mark[1] == 0xFE && mark[2] == 0 && mark[3] == 0));
		const bool utf16 = got >= 2 && ((mark[0] == 0xFE && mark[1] == 0xFF) || (mark[0] == 0xFF && mark[1] == 0xFE));
		if (utf32 || utf16) {
			dialogs_report_error(LOCATION,
				"%s is in an Unicode/UTF format that cannot be read by Halcyra Open. Please convert it to UTF-8\n",
				file_name);
			start = utf32 ? 4 : 2;
		}
	}
	fseek(file, start, SEEK_SET);

	auto profile = std::make_unique<ini_profile>();
	ZRK_string line;
	while (read_line(file, line)) {
		parse_line(*profile, line);
	}
	fclose(file);
	return profile;
}

void ini_profile_write_out(const ini_profile* profile, const char* file_name)
{
	if (profile == nullptr) {
		return;
	}
	// The whole profile goes to a temporary file that then replaces the old one, so a write that
	// fails half-way (a full disk, a read-only folder) leaves the user's settings as they were.
	const ZRK_string path = os_native_path(os_path_in_preferences(file_name));
	const ZRK_string temporary = path + ".tmp";
	FILE* file = fopen(temporary.c_str(), "wt");
	if (file == nullptr) {
		outwnd_log_category("Warning", "Could not save the settings to %s: %s\n", file_name, strerror(errno));
		return;
	}
	// Lines are written whole, whatever their length: a stored option value comes back complete.
	for (const auto& section : profile->sections) {
		fprintf(file, "[%s]\n", section.name.c_str());
		for (const auto& key : section.keys) {
			fprintf(file, "%s=%s\n", key.name.c_str(), key.value.c_str());
		}
		fputs("\n", file);
	}
	const bool written = !ferror(file);
	const bool closed = fclose(file) == 0;
	if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
		outwnd_log_category("Warning", "Could not save the settings to %s: %s\n", file_name, strerror(errno));
		remove(temporary.c_str());
	}
}

const char* ini_profile_lookup(const ini_profile* profile, const char* section, const char* key)
{
	if (profile == nullptr || section == nullptr || key == nullptr) {
		return nullptr;
	}
	for (const auto& candidate : profile->sections) {
		if (strcasecmp(candidate.name.c_str(), section) != 0) {
			continue;
		}
		for (const auto& entry : candidate.keys) {
			if (entry.name == key) {
				return entry.value.c_str();
			}
		}
	}
	return nullptr;
}

ini_profile_ptr ini_profile_set(ini_profile_ptr profile, const char* section, const char* key, const char* value)
{
	if (!profile) {
		if (value == nullptr) {
			return nullptr;
		}
		profile = std::make_unique<ini_profile>();
	}

	for (auto& candidate : profile->sections) {
		if (candidate.name != section) {
			continue;
		}
		for (auto it = candidate.keys.begin(); it != candidate.keys.end(); ++it) {
			if (it->name == key) {
				if (value == nullptr) {
					candidate.keys.erase(it);
				} else {
					it->value = value;
				}
				return profile;
			}
		}
		if (value != nullptr) {
			candidate.keys.push_back(ini_key{key, value});
		}
		return profile;
	}

	if (value != nullptr) {
		ini_section added;
		added.name = section;
		added.keys.push_back(ini_key{key, value});
		profile->sections.push_back(std::move(added));
	}
	return profile;
}

registry_root registry_key_path(ZRK_string& path, const char* section, bool per_user)
{
	if (per_user) {
		const ZRK_string user = compat::registry::current_user_id();
		if (section != nullptr) {
			sprintf(path, "%s_Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\%s\\%s\\%s", user.c_str(),
				Company_name, Application_name, section);
		} else {
			sprintf(path, "%s_Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\%s\\%s", user.c_str(),
				Company_name, Application_name);
		}
		return registry_root::Users;
	}
	if (section != nullptr) {
		sprintf(path, "Software\\%s\\%s\\%s", Company_name, Application_name, section);
	} else {
		sprintf(path, "Software\\%s\\%s", Company_name, Application_name);
	}
	return registry_root::LocalMachine;
}
