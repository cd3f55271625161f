#pragma once
// The settings store: named values in sections, kept in the profile file hc2_open.ini in the
// preferences folder (plus a mod settings file for the values that belong to the mod), or in the
// registry-style key store in legacy configuration mode. Every change is written through at once.

#include "globalincs/types.h"

#include <cstdint>
#include <memory>

struct ini_key {
	ZRK_string name;
	ZRK_string value;
};

struct ini_section {
	ZRK_string name;
	ZRK_vector<ini_key> keys;
};

struct ini_profile {
	ZRK_vector<ini_section> sections;
};

using ini_profile_ptr = std::unique_ptr<ini_profile>;

// company is ignored (the store's company is fixed); a null application means "Halcyra2".
void os_config_init(const char* company, const char* application);
void os_config_close();

// A null section means "Default". The flag arguments of the uint forms are not used.
uint32_t os_config_read_uint(const char* section, const char* key, uint32_t default_value, bool unused = false);
void os_config_write_uint(const char* section, const char* key, uint32_t value, bool unused = false);
// The returned text stays valid until the next read; values are cut to 1023 characters.
const char* os_config_read_string(const char* section, const char* key, const char* default_value = nullptr,
	bool use_mod = false);
// A null value deletes the key.
void os_config_write_string(const char* section, const char* key, const char* value, bool use_mod = false);
const char* os_registry_read_string(const char* section, const char* key, const char* default_value);

// The profile hc2_open.ini alone, whatever the store's mode: user options are kept only there,
// also in legacy mode. The lookup gives null when the entry is absent; the write sets the entry
// (null: deletes it) in the section where the lookup finds it, whatever the letter case of the
// section's name, and writes the whole profile back.
const char* os_config_profile_lookup(const char* section, const char* key);
void os_config_profile_write(const char* section, const char* key, const char* value);

// The mod settings file in use ("data/..._settings.ini", relative to the preferences folder).
const ZRK_string& os_config_mod_settings_file();

// File names are relative to the preferences folder.
ini_profile_ptr ini_profile_read(const char* file_name);
// Replaces the file through a temporary file; when that fails the old file stays and a warning is
// logged.
void ini_profile_write_out(const ini_profile* profile, const char* file_name);
// Section names match without regard to case, key names exactly; null when not found.
const char* ini_profile_lookup(const ini_profile* profile, const char* section, const char* key);
// Section and key names match exactly; a missing one is appended. A null value deletes the key.
ini_profile_ptr ini_profile_set(ini_profile_ptr profile, const char* section, const char* key, const char* value);

enum class registry_root { LocalMachine, Users };
// The registry key of a section of the store (null: the application key itself).
registry_root registry_key_path(ZRK_string& path, const char* section, bool per_user);
