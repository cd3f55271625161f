#include "cfile/cfile_internal.h"

#include "localization/localize.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Path types whose files change while the program runs: their files are looked for on disk
// before the index.
bool checked_on_disk_first(int path_type)
{
	switch (path_type) {
	case CF_TYPE_ROOT:
	case CF_TYPE_DATA:
	case CF_TYPE_PLAYERS:
	case CF_TYPE_PLAYERS_SINGLE:
	case CF_TYPE_PLAYERS_MULTI:
	case CF_TYPE_CACHE:
	case CF_TYPE_MULTIDATA:
	case CF_TYPE_MISSIONS:
		return true;
	default:
		return false;
	}
}

// Types whose writable directory always lies in a top-level game or user root, never in a mod.
bool written_to_top_level_root(int path_type)
{
	return path_type == CF_TYPE_PLAYERS || path_type == CF_TYPE_PLAYERS_SINGLE ||
		   path_type == CF_TYPE_PLAYERS_MULTI || path_type == CF_TYPE_PLAYERS_PRESETS;
}

ZRK_vector<int> search_types(int path_type)
{
	ZRK_vector<int> types;
	if (CF_TYPE_SPECIFIED(path_type)) {
		types.push_back(path_type);
	} else {
		for (int type = CF_TYPE_ROOT; type < CF_MAX_PATH_TYPES; ++type) {
			types.push_back(type);
		}
	}
	return types;
}

// Splits "a\b\name" into the wanted sub path "a\b\" and the name ('/' count as '\').
void split_sub_path(const char* requested, ZRK_string& sub_path, ZRK_string& name)
{
	ZRK_string copy = requested;
	std::replace(copy.begin(), copy.end(), '/', '\\');
	const size_t separator = copy.rfind('\\');
	if (separator == ZRK_string::npos) {
		sub_path.clear();
		name = copy;
	} else {
		sub_path = copy.substr(0, separator + 1);
		name = copy.substr(separator + 1);
	}
}

// Opens the path for binary reading to learn its size and write time; false when it cannot be read.
bool probe_disk_file(const ZRK_string& path, cf_location& result)
{
	FILE* fp = cf_disk_fopen(path, "rb");
	if (fp == nullptr) {
		return false;
	}
	int64_t size = cf_stream_length(fp);
	fclose(fp);
	std::time_t write_time = 0;
	cf_disk_stat(path, nullptr, &write_time, nullptr);
	result.found = true;
	result.size = static_cast<uint64_t>(size);
	result.m_time = write_time;
	result.offset = 0;
	result.data = nullptr;
	return true;
}

void fill_from_entry(const cf_file& file, cf_location& result)
{
	result.found = true;
	result.name_ext = file.name_ext;
	result.size = static_cast<uint64_t>(file.size);
	result.offset = static_cast<uint64_t>(file.pack_offset);
	result.m_time = file.write_time;
	result.data = file.data;
	if (file.data != nullptr) {
		const char* type_dir = CF_TYPE_SPECIFIED(file.pathtype_index) ? Pathtypes[file.pathtype_index].path : "";
		result.full_name = type_dir;
		if (type_dir[0] != '\0') {
			result.full_name += '\\';
		}
		result.full_name += file.sub_path + file.name_ext;
	} else if (file.pack_offset > 0) {
		result.full_name = cf_root_at(file.root_index)->path;
	} else {
		result.full_name = file.real_name;
	}
}

bool refuse_escaping_name(const char* name)
{
	if (!cf_name_escapes_root(name)) {
		return false;
	}
	dialogs_report_warning(LOCATION,
		"Refusing the file name '%s': a name looked up in the game data must not contain '..' or a drive letter.",
		name);
	return true;
}

const char* stristr(const char* haystack, const char* needle)
{
	const size_t length = strlen(needle);
	for (const char* p = haystack; *p != '\0'; ++p) {
		if (cf_strnicmp(p, needle, length) == 0) {
			return p;
		}
	}
	return length == 0 ? haystack : nullptr;
}

} // namespace

bool cf_in_language_subdir(const ZRK_string& sub_path)
{
	if (sub_path.empty() || Lcl_languages.empty()) {
		return false;
	}
	ZRK_string last = sub_path;
	if (last.back() == '\\') {
		last.pop_back();
	}
	const size_t separator = last.rfind('\\');
	if (separator != ZRK_string::npos) {
		last.erase(0, separator + 1);
	}
	for (const auto& language : Lcl_languages) {
		if (language.lang_ext[0] != '\0' && cf_stricmp(language.lang_ext, last.c_str()) == 0) {
			return true;
		}
	}
	return false;
}

bool cf_sub_path_matches(const cf_file& file, const ZRK_string& wanted_sub_path)
{
	if (!wanted_sub_path.empty()) {
		return !file.sub_path.empty() && cf_stricmp(file.sub_path.c_str(), wanted_sub_path.c_str()) == 0;
	}
	return !cf_in_language_subdir(file.sub_path);
}

cf_location cf_find_file_location(const char* filespec, int path_type, uint32_t location_flags)
{
	cf_location result;
	HCO_ASSERT((filespec != NULL) && (strlen(filespec) > 0));
	if (filespec == nullptr || filespec[0] == '\0' || refuse_escaping_name(filespec)) {
		return result;
	}

	if (cf_path_is_absolute(filespec)) {
		if (!probe_disk_file(filespec, result)) {
			return cf_location();
		}
		ZRK_string full_path = filespec;
		std::replace(full_path.begin(), full_path.end(), '/', '\\');
		const size_t separator = full_path.rfind('\\');
		HCO_ASSERT_MSG(separator != ZRK_string::npos, "We have full path, but no separator!?");
		result.name_ext = separator != ZRK_string::npos ? full_path.substr(separator + 1) : full_path;
		result.full_name = filespec;
		return result;
	}

	const ZRK_vector<int> types = search_types(path_type);
	for (const int type : types) {
		if (!checked_on_disk_first(type) && types.size() != 1) {
			continue;
		}
		ZRK_string path;
		if (cf_create_default_path_string(path, type, filespec, location_flags) && !path.empty() &&
			probe_disk_file(path, result)) {
			result.full_name = path;
			result.name_ext = filespec;
			return result;
		}
	}

	ZRK_string wanted_sub_path;
	ZRK_string wanted_name;
	split_sub_path(filespec, wanted_sub_path, wanted_name);

	const int count = cf_num_files();
	for (int i = 0; i < count; ++i) {
		const cf_file* file = cf_file_at(i);
		if (path_type != CF_TYPE_ANY && file->pathtype_index != path_type) {
			continue;
		}
		if (location_flags != CF_LOCATION_ANY &&
			!cf_location_matches(cf_root_at(file->root_index)->location_flags, location_flags)) {
			continue;
		}
		if (!cf_sub_path_matches(*file, wanted_sub_path) ||
			cf_stricmp(file->name_ext.c_str(), wanted_name.c_str()) != 0) {
			continue;
		}
		fill_from_entry(*file, result);
		return result;
	}
	return result;
}

cf_location cf_find_file_location_ext(const char* filename, int ext_num, const char** ext_list, int path_type)
{
	cf_location result;
	HCO_ASSERT((filename != NULL) && (strlen(filename) < MAX_FILENAME_LEN));
	HCO_ASSERT((ext_list != NULL) && (ext_num > 1));
	if (filename == nullptr || ext_list == nullptr || ext_num < 1) {
		return result;
	}
	if (cf_path_is_absolute(filename)) {
		Int3(LOCATION);
		return result;
	}
	if (refuse_escaping_name(filename)) {
		return result;
	}

	ZRK_string wanted_sub_path;
	ZRK_string base;
	split_sub_path(filename, wanted_sub_path, base);
	const size_t dot = base.rfind('.');
	if (dot != ZRK_string::npos && base.size() - dot > 2) {
		base.erase(dot);
	}

	const ZRK_vector<int> types = search_types(path_type);
	for (const int type : types) {
		if (!checked_on_disk_first(type) && types.size() != 1) {
			continue;
		}
		for (int ext = 0; ext < ext_num; ++ext) {
			const ZRK_string name = base + ext_list[ext];
			ZRK_string path;
			if (cf_create_default_path_string(path, type, name.c_str(), CF_LOCATION_ANY) && !path.empty() &&
				probe_disk_file(path, result)) {
				result.full_name = path;
				result.name_ext = name;
				result.extension_index = ext;
				return result;
			}
		}
	}

	// Candidates come from the first root (and type) that holds any of the names.
	const size_t wanted_length = base.size() + strlen(ext_list[0]);
	ZRK_vector<const cf_file*> candidates;
	const int count = cf_num_files();
	for (int i = 0; i < count; ++i) {
		const cf_file* file = cf_file_at(i);
		if (path_type != CF_TYPE_ANY && file->pathtype_index != path_type) {
			continue;
		}
		if (!cf_sub_path_matches(*file, wanted_sub_path) || file->name_ext.size() != wanted_length ||
			cf_strnicmp(file->name_ext.c_str(), base.c_str(), base.size()) != 0) {
			continue;
		}
		const bool has_extension = std::any_of(ext_list, ext_list + ext_num,
			[&](const char* ext) { return stristr(file->name_ext.c_str(), ext) != nullptr; });
		if (!has_extension) {
			continue;
		}
		if (!candidates.empty() && (file->root_index != candidates.front()->root_index ||
									   file->pathtype_index != candidates.front()->pathtype_index)) {
			break;
		}
		candidates.push_back(file);
	}

	for (int ext = 0; ext < ext_num; ++ext) {
		const ZRK_string name = base + ext_list[ext];
		for (const cf_file* file : candidates) {
			if (cf_stricmp(file->name_ext.c_str(), name.c_str()) == 0) {
				fill_from_entry(*file, result);
				result.extension_index = ext;
				return result;
			}
		}
	}
	return cf_location();
}

ZRK_string cf_find_localized_file(const char* filename, int path_type, int ext_num, const char** ext_list)
{
	HCO_ASSERT_MSG(filename != nullptr, "filename must not be null!");
	if (filename == nullptr) {
		return ZRK_string();
	}
	const int lang = lcl_get_current_lang_index();
	if (lang >= static_cast<int>(Lcl_languages.size()) || Lcl_languages[lang].lang_ext[0] == '\0') {
		return filename;
	}

	ZRK_string localized = filename;
	lcl_localized_path(localized);
	if (localized.size() >= static_cast<size_t>(MAX_FILENAME_LEN)) {
		outwnd_log("CFILE: localized file name %s is too long, so %s will be used\n", localized.c_str(), filename);
		return filename;
	}
	const bool found = (ext_num > 0 && ext_list != nullptr)
						   ? cf_find_file_location_ext(localized.c_str(), ext_num, ext_list, path_type).found
						   : cf_find_file_location(localized.c_str(), path_type, CF_LOCATION_ANY).found;
	return found ? localized : ZRK_string(filename);
}

bool cf_create_default_path_string(ZRK_string& path, int pathtype, const char* filename, uint32_t location_flags)
{
	HCO_ASSERT(CF_TYPE_SPECIFIED(pathtype));
	path.clear();
	if (!CF_TYPE_SPECIFIED(pathtype)) {
		return false;
	}
	const bool named = filename != nullptr && filename[0] != '\0';
	if (named && cf_path_is_absolute(filename)) {
		path = filename;
		return true;
	}
	if (named && refuse_escaping_name(filename)) {
		return false;
	}

	if (written_to_top_level_root(pathtype)) {
		location_flags = CF_LOCATION_ROOT_GAME | CF_LOCATION_ROOT_USER | CF_LOCATION_TYPE_ROOT;
	}
	const int count = cf_num_roots();
	for (int i = 0; i < count; ++i) {
		const cf_root* root = cf_root_at(i);
		if (root->roottype != CF_ROOT_KIND_DIRECTORY || !cf_location_matches(root->location_flags, location_flags)) {
			continue;
		}
		path = root->path;
		const char* type_dir = Pathtypes[pathtype].path;
		path += type_dir;
		if (type_dir[0] != '\0' && path.back() != '\\') {
			path += '\\';
		}
		if (named) {
			path += filename;
		}
		return true;
	}

	if (named) {
		path = filename;
		return true;
	}
	return false;
}

bool cf_exists(const char* filespec, int path_type)
{
	return cf_find_file_location(filespec, path_type, CF_LOCATION_ANY).found;
}

bool cf_exists_outside_packs(const char* filespec, int path_type)
{
	const cf_location location = cf_find_file_location(filespec, path_type, CF_LOCATION_ANY);
	return location.found && location.offset == 0;
}

bool cf_exists_ext(const char* filename, int path_type, int ext_num, const char** ext_list)
{
	if (filename == nullptr || filename[0] == '\0' || ext_num < 1 || ext_list == nullptr) {
		return false;
	}
	return cf_find_file_location_ext(filename, ext_num, ext_list, path_type).found;
}
