#include "cfile/cfile_internal.h"

#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Working directories left by cf_push_multidata_dir, innermost last.
ZRK_vector<ZRK_string> Cfile_dir_stack;

ZRK_string current_directory()
{
	char cwd[4096];
	return getcwd(cwd, sizeof(cwd)) != nullptr ? cf_engine_path(cwd) : ZRK_string();
}

bool directory_exists(const ZRK_string& path)
{
	bool is_directory = false;
	return cf_disk_stat(path, nullptr, nullptr, &is_directory) && is_directory;
}

} // namespace

void cf_create_directory(int dir_type, uint32_t location_flags)
{
	HCO_ASSERT_MSG(CF_TYPE_SPECIFIED(dir_type), "Invalid dir_type passed to cf_create_directory.");
	if (!CF_TYPE_SPECIFIED(dir_type)) {
		return;
	}

	int dir_tree[CF_MAX_PATH_TYPES];
	int num_dirs = 0;
	for (int type = dir_type; type != CF_TYPE_ROOT && num_dirs < CF_MAX_PATH_TYPES; type = Pathtypes[type].parent_index) {
		HCO_ASSERT(num_dirs < CF_MAX_PATH_TYPES);
		dir_tree[num_dirs++] = type;
	}

	for (int i = num_dirs - 1; i >= 0; --i) {
		ZRK_string path;
		if (!cf_create_default_path_string(path, dir_tree[i], nullptr, location_flags) || directory_exists(path)) {
			continue;
		}
		outwnd_log("CFILE: Creating new directory '%s'\n", path.c_str());
		for (size_t separator = path.find('\\'); separator != ZRK_string::npos; separator = path.find('\\', separator + 1)) {
			if (separator == 0) {
				continue;
			}
			mkdir(cf_disk_resolve(path.substr(0, separator + 1)).c_str(), 0777);
		}
		if (path.back() != '\\') {
			mkdir(cf_disk_resolve(path).c_str(), 0777);
		}
	}
}

bool cf_delete(const char* filename, int dir_type, uint32_t location_flags)
{
	HCO_ASSERT(CF_TYPE_SPECIFIED(dir_type));
	ZRK_string path;
	if (!CF_TYPE_SPECIFIED(dir_type) || !cf_create_default_path_string(path, dir_type, filename, location_flags)) {
		return false;
	}
	return remove(cf_disk_resolve(path).c_str()) == 0;
}

int cf_rename(const char* old_name, const char* new_name, int dir_type)
{
	HCO_ASSERT(CF_TYPE_SPECIFIED(dir_type));
	ZRK_string old_path;
	ZRK_string new_path;
	if (!CF_TYPE_SPECIFIED(dir_type) || !cf_create_default_path_string(old_path, dir_type, old_name, CF_LOCATION_ANY) ||
		!cf_create_default_path_string(new_path, dir_type, new_name, CF_LOCATION_ANY)) {
		return 2;
	}
	if (rename(cf_disk_resolve(old_path).c_str(), cf_disk_resolve(new_path).c_str()) == 0) {
		return 0;
	}
	return (errno == EACCES || errno == EPERM) ? 1 : 2;
}

int cf_access(const char* filename, int path_type, int mode)
{
	HCO_ASSERT(CF_TYPE_SPECIFIED(path_type));
	ZRK_string path;
	if (!CF_TYPE_SPECIFIED(path_type) || !cf_create_default_path_string(path, path_type, filename, CF_LOCATION_ANY)) {
		return -1;
	}
	return access(cf_disk_resolve(path).c_str(), mode);
}

char* cf_add_ext(const char* filename, const char* ext)
{
	static char path[MAX_PATH_LEN];
	const size_t flen = strlen(filename);
	const size_t elen = strlen(ext);
	HCO_ASSERT(flen < MAX_PATH_LEN);
	bounded_strcpy(LOCATION, path, filename);
	if (flen >= 4 && flen >= elen && cf_stricmp(path + flen - elen, ext) == 0) {
		return path;
	}
	HCO_ASSERT(flen + elen < MAX_PATH_LEN);
	bounded_strcat(LOCATION, path, ext);
	return path;
}

int cf_chdir(const char* new_dir, const char* /*cur_dir*/)
{
	// A drive letter means nothing here: the path after it is the directory.
	const char* colon = strchr(new_dir, ':');
	const char* path = colon != nullptr ? colon + 1 : new_dir;
	const ZRK_string target = path[0] != '\0' ? path : "\\.";
	return chdir(cf_disk_resolve(target).c_str()) == 0 ? 0 : 2;
}

int cf_push_multidata_dir()
{
	ZRK_string directory;
	cf_create_default_path_string(directory, CF_TYPE_MULTIDATA, nullptr, CF_LOCATION_ANY);
	const ZRK_string previous = current_directory();
	const int result = cf_chdir(directory.c_str(), previous.c_str());
	if (result == 0) {
		Cfile_dir_stack.push_back(previous);
	}
	return result;
}

int cf_pop_dir()
{
	if (Cfile_dir_stack.empty()) {
		return -1;
	}
	const ZRK_string previous = Cfile_dir_stack.back();
	const int result = cf_chdir(previous.c_str(), nullptr);
	HCO_ASSERT_MSG(result == 0, "Failed to chdir() to previous directory (%s)!", previous.c_str());
	Cfile_dir_stack.pop_back();
	return result;
}

int cf_flush_multidata()
{
	if (cf_push_multidata_dir() != 0) {
		return 0;
	}
	ZRK_vector<cf_disk_entry> entries;
	cf_disk_list(".", "*", false, entries);
	int count = 0;
	for (const auto& entry : entries) {
		if (entry.read_only) {
			continue;
		}
		cf_delete(entry.name.c_str(), CF_TYPE_MULTIDATA, CF_LOCATION_ANY);
		++count;
	}
	cf_pop_dir();
	return count;
}
