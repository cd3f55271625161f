#include "cfile/cfile_internal.h"

#include "osapi/osapi.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char ascii_lower(char c)
{
	return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool native_exists(const ZRK_string& native)
{
	struct stat info;
	return ::stat(native.c_str(), &info) == 0;
}

// The entry of the directory whose name equals the component without regard to case; of several,
// the first in byte order, so that the choice does not depend on the order the system lists them.
bool find_entry_ignoring_case(const ZRK_string& native_dir, const ZRK_string& component, ZRK_string& found)
{
	DIR* dir = opendir(native_dir.empty() ? "." : native_dir.c_str());
	if (dir == nullptr) {
		return false;
	}
	bool any = false;
	while (const dirent* entry = readdir(dir)) {
		if (cf_stricmp(entry->d_name, component.c_str()) == 0 && (!any || found.compare(entry->d_name) > 0)) {
			found = entry->d_name;
			any = true;
		}
	}
	closedir(dir);
	return any;
}

// While set, resolutions are remembered (see CfResolveCache).
ZRK_unordered_map<ZRK_string, ZRK_string>* Resolve_cache = nullptr;

bool matches_any(const char* name, const char* const* wildcards, size_t count)
{
	for (size_t i = 0; i < count; ++i) {
		if (cf_wildcard_match(wildcards[i], name)) {
			return true;
		}
	}
	return false;
}

void list_directory(const ZRK_string& native_dir, const ZRK_string& sub_path, const char* const* wildcards,
	size_t wildcard_count, bool recursive, ZRK_vector<cf_disk_entry>& out)
{
	DIR* dir = opendir(native_dir.c_str());
	if (dir == nullptr) {
		return;
	}
	const int dir_fd = dirfd(dir);
	ZRK_vector<ZRK_string> subdirectories;
	while (const dirent* entry = readdir(dir)) {
		const char* name = entry->d_name;
		if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) {
			continue;
		}
		// A '\\' inside a name cannot be told apart from a separator in the engine's paths.
		if (strchr(name, '\\') != nullptr) {
			continue;
		}
		// The listing says what most entries are: a directory that is no link needs no metadata
		// call, and a regular file one only when its name is wanted. Links and file systems that
		// do not say take the full way below.
		if (entry->d_type == DT_DIR) {
			if (recursive) {
				subdirectories.emplace_back(name);
			}
			continue;
		}
		if (entry->d_type == DT_REG && !matches_any(name, wildcards, wildcard_count)) {
			continue;
		}
		struct stat info;
		if (fstatat(dir_fd, name, &info, 0) != 0) {
			continue;
		}
		if (S_ISDIR(info.st_mode)) {
			if (!recursive) {
				continue;
			}
			// A linked directory may lead back to one of its parents; it is not followed.
			struct stat link_info;
			if (fstatat(dir_fd, name, &link_info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link_info.st_mode)) {
				continue;
			}
			subdirectories.emplace_back(name);
			continue;
		}
		if (!S_ISREG(info.st_mode) || !matches_any(name, wildcards, wildcard_count)) {
			continue;
		}
		cf_disk_entry file;
		file.sub_path = sub_path;
		file.name = name;
		file.size = static_cast<int64_t>(info.st_size);
		file.write_time = info.st_mtime;
		file.read_only = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
		out.push_back(std::move(file));
	}
	closedir(dir);

	for (const auto& subdirectory : subdirectories) {
		list_directory(native_dir + "/" + subdirectory, sub_path + subdirectory + "\\", wildcards, wildcard_count,
			recursive, out);
	}
}

} // namespace

int cf_stricmp(const char* a, const char* b)
{
	for (;; ++a, ++b) {
		const char ca = ascii_lower(*a);
		const char cb = ascii_lower(*b);
		if (ca != cb || ca == '\0') {
			return static_cast<unsigned char>(ca) - static_cast<unsigned char>(cb);
		}
	}
}

int cf_strnicmp(const char* a, const char* b, size_t n)
{
	for (; n > 0; --n, ++a, ++b) {
		const char ca = ascii_lower(*a);
		const char cb = ascii_lower(*b);
		if (ca != cb || ca == '\0') {
			return static_cast<unsigned char>(ca) - static_cast<unsigned char>(cb);
		}
	}
	return 0;
}

ZRK_string cf_engine_path(const ZRK_string& native_path)
{
	ZRK_string path = native_path;
	std::replace(path.begin(), path.end(), '/', '\\');
	return path;
}

CfResolveCache::CfResolveCache()
{
	if (Resolve_cache == nullptr) {
		Resolve_cache = new ZRK_unordered_map<ZRK_string, ZRK_string>();
		m_owner = true;
	}
}

CfResolveCache::~CfResolveCache()
{
	if (m_owner) {
		delete Resolve_cache;
		Resolve_cache = nullptr;
	}
}

ZRK_string cf_disk_resolve(const ZRK_string& engine_path)
{
	if (Resolve_cache != nullptr) {
		const auto found = Resolve_cache->find(engine_path);
		if (found != Resolve_cache->end()) {
			return found->second;
		}
		ZRK_string resolved = cf_disk_resolve_uncached(engine_path);
		Resolve_cache->emplace(engine_path, resolved);
		return resolved;
	}
	return cf_disk_resolve_uncached(engine_path);
}

ZRK_string cf_disk_resolve_uncached(const ZRK_string& engine_path)
{
	const ZRK_string native = os_native_path(engine_path);
	if (native.empty() || native_exists(native)) {
		return native;
	}

	// Walk the components from the start; only a component missing under its exact name costs a
	// directory listing.
	ZRK_string resolved = native[0] == '/' ? "/" : "";
	size_t pos = native[0] == '/' ? 1 : 0;
	bool missing = false;
	while (pos < native.size()) {
		size_t end = native.find('/', pos);
		if (end == ZRK_string::npos) {
			end = native.size();
		}
		const ZRK_string component = native.substr(pos, end - pos);
		pos = end + 1;
		if (component.empty()) {
			continue;
		}
		ZRK_string found = component;
		if (!missing && !native_exists(resolved + component) && component != "." && component != "..") {
			missing = !find_entry_ignoring_case(resolved, component, found);
		}
		resolved += found;
		if (end < native.size()) {
			resolved += '/';
		}
	}
	return resolved;
}

FILE* cf_disk_fopen(const ZRK_string& engine_path, const char* mode)
{
	return fopen(cf_disk_resolve(engine_path).c_str(), mode);
}

bool cf_disk_stat(const ZRK_string& engine_path, int64_t* size, std::time_t* write_time, bool* is_directory)
{
	struct stat info;
	if (::stat(cf_disk_resolve(engine_path).c_str(), &info) != 0) {
		return false;
	}
	if (size != nullptr) {
		*size = static_cast<int64_t>(info.st_size);
	}
	if (write_time != nullptr) {
		*write_time = info.st_mtime;
	}
	if (is_directory != nullptr) {
		*is_directory = S_ISDIR(info.st_mode);
	}
	return true;
}

int64_t cf_stream_length(FILE* fp)
{
	struct stat info;
	if (fp == nullptr || fstat(fileno(fp), &info) != 0) {
		return 0;
	}
	return static_cast<int64_t>(info.st_size);
}

void cf_disk_list(const ZRK_string& engine_dir, const char* wildcard, bool recursive, ZRK_vector<cf_disk_entry>& out)
{
	cf_disk_list_any(engine_dir, &wildcard, 1, recursive, out);
}

void cf_disk_list_any(const ZRK_string& engine_dir, const char* const* wildcards, size_t wildcard_count, bool recursive,
	ZRK_vector<cf_disk_entry>& out)
{
	ZRK_string native = cf_disk_resolve(engine_dir);
	while (native.size() > 1 && native.back() == '/') {
		native.pop_back();
	}
	list_directory(native.empty() ? "." : native, "", wildcards, wildcard_count, recursive, out);
}

bool cf_wildcard_match(const char* pattern, const char* name)
{
	if (strcmp(pattern, "*.*") == 0) {
		return true;
	}
	// Greedy match with backtracking to the last '*'.
	const char* star = nullptr;
	const char* resume = nullptr;
	while (*name != '\0') {
		if (*pattern == '*') {
			star = pattern++;
			resume = name;
		} else if (*pattern == '?' || (*pattern != '\0' && ascii_lower(*pattern) == ascii_lower(*name))) {
			++pattern;
			++name;
		} else if (star != nullptr) {
			pattern = star + 1;
			name = ++resume;
		} else {
			return false;
		}
	}
	while (*pattern == '*') {
		++pattern;
	}
	return *pattern == '\0';
}

bool cf_path_is_absolute(const char* path)
{
	return path != nullptr && (path[0] == '/' || path[0] == '\\');
}

bool cf_name_escapes_root(const char* name)
{
	if (name == nullptr) {
		return false;
	}
	const bool drive = ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':';
	if (drive) {
		return true;
	}
	const char* component = name;
	for (const char* p = name;; ++p) {
		if (*p == '\\' || *p == '/' || *p == '\0') {
			if (p - component == 2 && component[0] == '.' && component[1] == '.') {
				return true;
			}
			if (*p == '\0') {
				return false;
			}
			component = p + 1;
		}
	}
}
