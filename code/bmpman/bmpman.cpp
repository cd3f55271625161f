#include "bmpman/bmpman.h"

#include "cfile/cfile.h"

#include <cstring>
#include <strings.h>

namespace {

// Image file kinds, in the order an unnamed extension is searched.
const char* IMAGE_EXTENSIONS[] = {".dds", ".png", ".tga", ".jpg", ".pcx"};

ZRK_vector<ZRK_string> Loaded_names;

ZRK_string without_extension(const char* name)
{
	ZRK_string base = name;
	const size_t dot = base.rfind('.');
	if (dot != ZRK_string::npos) {
		base.resize(dot);
	}
	return base;
}

} // namespace

int bm_load(const char* name, int path_type)
{
	if (name == nullptr || name[0] == '\0') {
		return -1;
	}
	const ZRK_string base = without_extension(name);
	// No file of the game data has a longer name (with its extension).
	if (base.size() + 4 >= static_cast<size_t>(MAX_FILENAME_LEN)) {
		return -1;
	}
	for (size_t i = 0; i < Loaded_names.size(); ++i) {
		if (strcasecmp(Loaded_names[i].c_str(), base.c_str()) == 0) {
			return static_cast<int>(i);
		}
	}
	const int count = static_cast<int>(sizeof(IMAGE_EXTENSIONS) / sizeof(IMAGE_EXTENSIONS[0]));
	const cf_location location = cf_find_file_location_ext(base.c_str(), count, IMAGE_EXTENSIONS, path_type);
	if (!location.found) {
		return -1;
	}
	Loaded_names.push_back(base);
	return static_cast<int>(Loaded_names.size() - 1);
}

const char* bm_get_filename(int handle)
{
	if (handle < 0 || static_cast<size_t>(handle) >= Loaded_names.size()) {
		return nullptr;
	}
	return Loaded_names[static_cast<size_t>(handle)].c_str();
}

void bm_reset()
{
	Loaded_names.clear();
}
