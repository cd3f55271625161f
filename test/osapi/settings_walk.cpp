#include "osapi/settings_walk.h"

#include "osapi/osregistry.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace test {

namespace {

const char* const Mod_file = "data/retail_hc2_settings.ini";
const char* const Copy_file = "data/walk_copy.ini";

void put_file(const std::string& path, const std::string& contents, bool present)
{
	std::error_code ec;
	if (!present) {
		std::filesystem::remove(path, ec);
		return;
	}
	if (FILE* file = fopen(path.c_str(), "wb")) {
		fwrite(contents.data(), 1, contents.size(), file);
		fclose(file);
	}
}

// Profiles as every reader sees them: each name and value up to its first NUL.
std::string c_text(const ZRK_string& text)
{
	return std::string(text.c_str());
}

std::string compare_profiles(const ini_profile& written, const ini_profile& read)
{
	if (written.sections.size() != read.sections.size()) {
		return std::to_string(written.sections.size()) + " sections written, " + std::to_string(read.sections.size()) +
			   " read back";
	}
	for (size_t s = 0; s < written.sections.size(); ++s) {
		const ini_section& a = written.sections[s];
		const ini_section& b = read.sections[s];
		if (c_text(a.name) != c_text(b.name) || a.keys.size() != b.keys.size()) {
			return "section [" + c_text(a.name) + "] reads back as [" + c_text(b.name) + "] with " +
				   std::to_string(b.keys.size()) + " of " + std::to_string(a.keys.size()) + " keys";
		}
		for (size_t k = 0; k < a.keys.size(); ++k) {
			if (c_text(a.keys[k].name) != c_text(b.keys[k].name) || c_text(a.keys[k].value) != c_text(b.keys[k].value)) {
				return "key " + c_text(a.keys[k].name) + "=" + c_text(a.keys[k].value) + " in [" + c_text(a.name) +
					   "] reads back as " + c_text(b.keys[k].name) + "=" + c_text(b.keys[k].value);
			}
		}
	}
	return "";
}

// The profile file, written out by the store and read again, holds what was read the first time.
std::string check_round_trip(const char* file_name)
{
	const ini_profile_ptr first = ini_profile_read(file_name);
	if (!first) {
		return "";
	}
	ini_profile_write_out(first.get(), Copy_file);
	const ini_profile_ptr second = ini_profile_read(Copy_file);
	if (!second) {
		return std::string(file_name) + ": the written copy cannot be read";
	}
	const std::string problem = compare_profiles(*first, *second);
	return problem.empty() ? "" : std::string(file_name) + ": " + problem;
}

std::string check_store(const std::string& preferences)
{
	// Every value the profile holds reads the same through the store.
	if (const ini_profile_ptr profile = ini_profile_read("hc2_open.ini")) {
		for (const auto& section : profile->sections) {
			for (const auto& key : section.keys) {
				const char* expected = ini_profile_lookup(profile.get(), section.name.c_str(), key.name.c_str());
				const char* value = os_config_read_string(section.name.c_str(), key.name.c_str(), nullptr);
				if (expected == nullptr || value == nullptr || strncmp(value, expected, 1023) != 0) {
					return "[" + c_text(section.name) + "] " + c_text(key.name) + " reads differently through the store";
				}
				os_config_read_uint(section.name.c_str(), key.name.c_str(), 7);
				os_config_read_string(section.name.c_str(), key.name.c_str(), nullptr, true);
			}
		}
		// A user option written into the first section lands where the lookup finds it.
		if (!profile->sections.empty()) {
			const std::string section = c_text(profile->sections.front().name);
			os_config_profile_write(section.c_str(), "FuzzOption", "{\"value\":1}");
			const char* value = os_config_profile_lookup(section.c_str(), "FuzzOption");
			if (value == nullptr || strcmp(value, "{\"value\":1}") != 0) {
				return "a user option written into [" + section + "] does not read back";
			}
		}
	}

	// Writes through the store, to both profiles, read back from the store and from the files.
	os_config_write_string("FuzzSection", "Text", "some value");
	os_config_write_uint("FuzzSection", "Number", 1234);
	os_config_write_string("FuzzSection", "ModText", "mod value", true);
	const char* text = os_config_read_string("FuzzSection", "Text", nullptr);
	if (text == nullptr || strcmp(text, "some value") != 0) {
		return "a written text does not read back";
	}
	if (os_config_read_uint("FuzzSection", "Number", 0) != 1234) {
		return "a written number does not read back";
	}
	const char* mod_text = os_config_read_string("FuzzSection", "ModText", nullptr, true);
	if (mod_text == nullptr || strcmp(mod_text, "mod value") != 0) {
		return "a written mod text does not read back";
	}
	for (const char* file_name : {"hc2_open.ini", Mod_file}) {
		const std::string problem = check_round_trip(file_name);
		if (!problem.empty()) {
			return problem;
		}
	}

	// Nothing but the two files, the copy and the data folder lies in the preferences folder.
	for (const auto& entry : std::filesystem::recursive_directory_iterator(preferences)) {
		const std::string relative = entry.path().string().substr(preferences.size());
		if (relative != "hc2_open.ini" && relative != "data" && relative != Mod_file && relative != Copy_file) {
			return "the store left " + relative + " in the preferences folder";
		}
	}
	return "";
}

} // namespace

std::string settings_walk(const uint8_t* data, size_t size, const std::string& preferences)
{
	if (size == 0) {
		return "";
	}
	const uint8_t modes = data[0];
	const std::string contents(reinterpret_cast<const char*>(data + 1), size - 1);
	std::error_code ec;
	std::filesystem::create_directories(preferences + "data", ec);
	std::filesystem::remove(preferences + Copy_file, ec);
	put_file(preferences + "hc2_open.ini", contents, (modes & 1) != 0 || (modes & 2) == 0);
	put_file(preferences + Mod_file, contents, (modes & 2) != 0);

	os_config_close();
	os_config_init(nullptr, nullptr);
	const std::string problem = check_store(preferences);
	os_config_close();
	return problem;
}

} // namespace test
