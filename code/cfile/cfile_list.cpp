#include "cfile/cfile_internal.h"

#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <algorithm>
#include <cstring>

int (*Get_file_list_filter)(const char* filename) = nullptr;
bool File_list_skip_packs = false;

namespace {

ZRK_string lowered(const ZRK_string& text)
{
	ZRK_string result = text;
	for (char& c : result) {
		if (c >= 'A' && c <= 'Z') {
			c = static_cast<char>(c - 'A' + 'a');
		}
	}
	return result;
}

ZRK_string without_extension(const ZRK_string& name)
{
	const size_t dot = name.rfind('.');
	return dot == ZRK_string::npos ? name : name.substr(0, dot);
}

// Only the filter's tail is compared: the text after its last '*', or without one the text from
// its last '.'. The filters of this program all begin with '*'.
bool cf_filter_matches(const char* filter, const ZRK_string& name)
{
	const char* tail = strrchr(filter, '*');
	if (tail != nullptr) {
		++tail;
	} else {
		tail = strrchr(filter, '.');
		if (tail == nullptr) {
			return true;
		}
	}
	if (name.size() < strlen(filter)) {
		return false;
	}
	const size_t tail_length = strlen(tail);
	return cf_stricmp(name.c_str() + name.size() - tail_length, tail) == 0;
}

// What a filter asks for: a file-name pattern, and optionally files of one sub path or of any.
struct ListRequest {
	ZRK_string file_filter;
	ZRK_string wanted_sub_path;
	bool any_subdirectory = false;
	bool had_directory = false;
	ZRK_string directory;
};

ListRequest parse_filter(const char* filter)
{
	ListRequest request;
	ZRK_string text = filter != nullptr ? filter : "*";
	std::replace(text.begin(), text.end(), '/', '\\');
	const size_t separator = text.rfind('\\');
	if (separator == ZRK_string::npos) {
		request.file_filter = text;
		return request;
	}
	request.had_directory = true;
	request.directory = text.substr(0, separator);
	request.file_filter = text.substr(separator + 1);
	if (request.directory == "*") {
		request.any_subdirectory = true;
	} else {
		request.wanted_sub_path = request.directory + "\\";
	}
	return request;
}

// The loose files directly in the type's writable directory, sorted by name.
ZRK_vector<cf_disk_entry> list_default_directory(int path_type, const ZRK_string& file_filter, uint32_t location_flags)
{
	ZRK_vector<cf_disk_entry> entries;
	ZRK_string directory;
	if (!CF_TYPE_SPECIFIED(path_type) || !cf_create_default_path_string(directory, path_type, nullptr, location_flags)) {
		return entries;
	}
	cf_disk_list(directory, file_filter.c_str(), false, entries);
	std::sort(entries.begin(), entries.end(), [](const cf_disk_entry& a, const cf_disk_entry& b) {
		const int c = cf_stricmp(a.name.c_str(), b.name.c_str());
		return c != 0 ? c < 0 : a.name < b.name;
	});
	return entries;
}

bool listed_in_index(int path_type)
{
	return path_type != CF_TYPE_PLAYERS_SINGLE && path_type != CF_TYPE_PLAYERS_MULTI;
}

bool index_entry_wanted(const cf_file& file, int path_type, uint32_t location_flags, const ListRequest& request)
{
	const cf_root* root = cf_root_at(file.root_index);
	if (File_list_skip_packs && root->roottype == CF_ROOT_KIND_PACK) {
		return false;
	}
	if (path_type != CF_TYPE_ANY && file.pathtype_index != path_type) {
		return false;
	}
	if (location_flags != CF_LOCATION_ANY && !cf_location_matches(root->location_flags, location_flags)) {
		return false;
	}
	if (!request.any_subdirectory && !cf_sub_path_matches(file, request.wanted_sub_path)) {
		return false;
	}
	return cf_filter_matches(request.file_filter.c_str(), file.name_ext);
}

bool passes_callback(const ZRK_string& name_ext)
{
	return Get_file_list_filter == nullptr || Get_file_list_filter(name_ext.c_str()) != 0;
}

// Shell sort with gaps n/2, n/4, ... 1 over any pair of swappable sequences.
template <typename Greater, typename Swap>
void shell_sort(int n, Greater greater, Swap swap_items)
{
	for (int gap = n / 2; gap > 0; gap /= 2) {
		for (int i = gap; i < n; ++i) {
			for (int j = i - gap; j >= 0 && greater(j, j + gap); j -= gap) {
				swap_items(j, j + gap);
			}
		}
	}
}

// Offers every file of the index that the request wants to `add`, under the name the list shows,
// unless an earlier source already listed that name; stops as soon as `full` holds.
template <typename Add, typename Full>
void add_index_names(int path_type, uint32_t location_flags, const ListRequest& request,
	const ZRK_unordered_set<ZRK_string>& seen, Add& add, Full full)
{
	if (!listed_in_index(path_type)) {
		return;
	}
	const int count = cf_num_files();
	for (int i = 0; i < count && !full(); ++i) {
		const cf_file* file = cf_file_at(i);
		if (!index_entry_wanted(*file, path_type, location_flags, request)) {
			continue;
		}
		ZRK_string name = without_extension(file->name_ext);
		if (request.any_subdirectory) {
			name = file->sub_path + name;
		}
		if (seen.count(lowered(name)) != 0 || !passes_callback(file->name_ext)) {
			continue;
		}
		add(name, file->write_time);
	}
}

} // namespace

int cf_get_file_list(ZRK_vector<ZRK_string>& list, int path_type, const char* filter, int sort,
	ZRK_vector<std::time_t>* info, uint32_t location_flags)
{
	const ListRequest request = parse_filter(filter);

	if (request.had_directory && cf_path_is_absolute(request.directory.c_str())) {
		HCO_ASSERT_MSG(Get_file_list_filter == nullptr, "File list filter not supported with absolute paths!");
		ZRK_vector<cf_disk_entry> entries;
		cf_disk_list(request.directory, request.file_filter.c_str(), false, entries);
		std::sort(entries.begin(), entries.end(),
			[](const cf_disk_entry& a, const cf_disk_entry& b) { return cf_stricmp(a.name.c_str(), b.name.c_str()) < 0; });
		for (const auto& entry : entries) {
			list.push_back(without_extension(entry.name));
			if (info != nullptr) {
				info->push_back(entry.write_time);
			}
		}
		if (sort != CF_SORT_NONE) {
			cf_sort_filenames(list, sort, info);
		}
		return static_cast<int>(list.size());
	}

	const bool had_names = !list.empty();
	if (sort != CF_SORT_NONE && had_names) {
		Int3(LOCATION);
		sort = CF_SORT_NONE;
	}
	ZRK_vector<std::time_t> own_times;
	ZRK_vector<std::time_t>* times = info;
	if (times == nullptr && sort == CF_SORT_TIME) {
		times = &own_times;
	}

	ZRK_unordered_set<ZRK_string> seen;
	for (const auto& name : list) {
		seen.insert(lowered(name));
	}
	auto add = [&](const ZRK_string& name, std::time_t write_time) {
		list.push_back(name);
		seen.insert(lowered(name));
		if (times != nullptr) {
			times->push_back(write_time);
		}
	};

	if (request.any_subdirectory || request.wanted_sub_path.empty()) {
		for (const auto& entry : list_default_directory(path_type, request.file_filter, location_flags)) {
			const ZRK_string name = without_extension(entry.name);
			if ((had_names && seen.count(lowered(name)) != 0) || !passes_callback(entry.name)) {
				continue;
			}
			add(name, entry.write_time);
		}
	}

	add_index_names(path_type, location_flags, request, seen, add, [] { return false; });

	if (sort != CF_SORT_NONE) {
		cf_sort_filenames(list, sort, times);
	}
	Get_file_list_filter = nullptr;
	return static_cast<int>(list.size());
}

int cf_get_file_list(int max, char** list, int path_type, const char* filter, int sort, std::time_t* info,
	uint32_t location_flags)
{
	HCO_ASSERT(list);
	if (list == nullptr) {
		Get_file_list_filter = nullptr;
		return 0;
	}
	const ListRequest request = parse_filter(filter);
	int count = 0;
	ZRK_unordered_set<ZRK_string> seen;
	auto add = [&](const ZRK_string& name, std::time_t write_time) {
		list[count] = mem_strndup_checked(name.c_str(), name.size());
		if (info != nullptr) {
			info[count] = write_time;
		}
		seen.insert(lowered(name));
		++count;
	};

	if (request.any_subdirectory || request.wanted_sub_path.empty()) {
		for (const auto& entry : list_default_directory(path_type, request.file_filter, location_flags)) {
			if (count >= max) {
				break;
			}
			const ZRK_string name = without_extension(entry.name);
			if (seen.count(lowered(name)) != 0 || !passes_callback(entry.name)) {
				continue;
			}
			add(name, entry.write_time);
		}
	}

	add_index_names(path_type, location_flags, request, seen, add, [&] { return count >= max; });

	if (sort != CF_SORT_NONE) {
		cf_sort_filenames(count, list, sort, info);
	}
	Get_file_list_filter = nullptr;
	return count;
}

int cf_get_file_list_preallocated(int max, char arr[][MAX_FILENAME_LEN], char** list, int path_type,
	const char* filter, int sort, uint32_t location_flags)
{
	if (list != nullptr) {
		for (int i = 0; i < max; ++i) {
			list[i] = arr[i];
		}
	}
	ListRequest request = parse_filter(filter);
	if (request.had_directory) {
		dialogs_report_warning(LOCATION, "Subdirectory searches aren't available for cf_get_file_list_preallocated()!");
		request.any_subdirectory = false;
		request.wanted_sub_path.clear();
	}

	int count = 0;
	ZRK_unordered_set<ZRK_string> seen;
	auto add = [&](const ZRK_string& name) {
		strncpy(arr[count], name.c_str(), MAX_FILENAME_LEN - 1);
		arr[count][MAX_FILENAME_LEN - 1] = '\0';
		seen.insert(lowered(name));
		++count;
	};

	for (const auto& entry : list_default_directory(path_type, request.file_filter, location_flags)) {
		if (count >= max) {
			break;
		}
		if (entry.name.size() >= static_cast<size_t>(MAX_FILENAME_LEN) || !passes_callback(entry.name)) {
			continue;
		}
		add(without_extension(entry.name));
	}

	if (listed_in_index(path_type)) {
		const int files = cf_num_files();
		for (int i = 0; i < files && count < max; ++i) {
			const cf_file* file = cf_file_at(i);
			if (File_list_skip_packs && cf_root_at(file->root_index)->roottype == CF_ROOT_KIND_PACK) {
				continue;
			}
			if ((path_type != CF_TYPE_ANY && file->pathtype_index != path_type) ||
				!cf_filter_matches(request.file_filter.c_str(), file->name_ext) ||
				cf_in_language_subdir(file->sub_path) || file->name_ext.size() >= static_cast<size_t>(MAX_FILENAME_LEN)) {
				continue;
			}
			const ZRK_string name = without_extension(file->name_ext);
			if (seen.count(lowered(name)) != 0 || !passes_callback(file->name_ext)) {
				continue;
			}
			add(name);
		}
	}

	if (sort != CF_SORT_NONE && list != nullptr) {
		cf_sort_filenames(count, list, sort, nullptr);
	}
	Get_file_list_filter = nullptr;
	return count;
}

void cf_sort_filenames(ZRK_vector<ZRK_string>& list, int sort, ZRK_vector<std::time_t>* info)
{
	const int n = static_cast<int>(list.size());
	const bool with_times = info != nullptr && static_cast<int>(info->size()) >= n;
	auto swap_items = [&](int a, int b) {
		std::swap(list[a], list[b]);
		if (with_times) {
			std::swap((*info)[a], (*info)[b]);
		}
	};

	switch (sort) {
	case CF_SORT_NAME:
		shell_sort(n, [&](int a, int b) { return cf_stricmp(list[a].c_str(), list[b].c_str()) > 0; }, swap_items);
		break;
	case CF_SORT_TIME:
		HCO_ASSERT(info);
		if (with_times) {
			shell_sort(n, [&](int a, int b) { return (*info)[a] < (*info)[b]; }, swap_items);
		}
		break;
	case CF_SORT_REVERSE:
		for (int a = 0, b = n - 1; a < b; ++a, --b) {
			swap_items(a, b);
		}
		break;
	default:
		outwnd_log_category("Error", "Unknown sorting method %d passed to cf_sort_filenames()\n", sort);
		break;
	}
}

void cf_sort_filenames(int n, char** list, int sort, std::time_t* info)
{
	if (list == nullptr || n < 1) {
		return;
	}
	// Names are moved by pointer: they may be allocations of their own length, which a copy of a
	// longer name through a shared buffer would overrun.
	auto swap_items = [&](int a, int b) {
		std::swap(list[a], list[b]);
		if (info != nullptr) {
			std::swap(info[a], info[b]);
		}
	};

	switch (sort) {
	case CF_SORT_NAME:
		shell_sort(n, [&](int a, int b) { return cf_stricmp(list[a], list[b]) > 0; }, swap_items);
		break;
	case CF_SORT_TIME:
		HCO_ASSERT(info);
		if (info != nullptr) {
			shell_sort(n, [&](int a, int b) { return info[a] < info[b]; }, swap_items);
		}
		break;
	case CF_SORT_REVERSE:
		for (int a = 0, b = n - 1; a < b; ++a, --b) {
			swap_items(a, b);
		}
		break;
	default:
		outwnd_log_category("Error", "Unknown sorting method %d passed to cf_sort_filenames()\n", sort);
		break;
	}
}
