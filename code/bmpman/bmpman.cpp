#include "bmpman/bmpman.h"

#include "cfile/cfile.h"

#include <cstring>
#include <strings.h>

namespace {

// Image file kinds, in the order an unnamed extension is searched.
const char* IMAGE_EXTENSIONS[] = {".dds", ".png", ".tga", ".jpg", ".pcx"};
// Animations: frame sets, effect lists and animated PNGs, then still images as one-frame animations.
const char* ANIMATION_EXTENSIONS[] = {".ani", ".eff", ".png", ".dds", ".tga", ".jpg", ".pcx"};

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

// The handle of the first file of that name with one of the extensions; -1 when there is none.
int load_named(const char* name, int path_type, const char** extensions, int count)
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
	const cf_location location = cf_find_file_location_ext(base.c_str(), count, extensions, path_type);
	if (!location.found) {
		return -1;
	}
	Loaded_names.push_back(base);
	return static_cast<int>(Loaded_names.size() - 1);
}

} // namespace

int bm_load(const char* name, int path_type)
{
	const int count = static_cast<int>(sizeof(IMAGE_EXTENSIONS) / sizeof(IMAGE_EXTENSIONS[0]));
	return load_named(name, path_type, IMAGE_EXTENSIONS, count);
}

int bm_load_animation(const char* name, int* nframes, int* fps, int* keyframe)
{
	const int count = static_cast<int>(sizeof(ANIMATION_EXTENSIONS) / sizeof(ANIMATION_EXTENSIONS[0]));
	const int handle = load_named(name, CF_TYPE_ANY, ANIMATION_EXTENSIONS, count);
	if (handle >= 0) {
		if (nframes != nullptr) {
			*nframes = 1;
		}
		if (fps != nullptr) {
			*fps = 0;
		}
		if (keyframe != nullptr) {
			*keyframe = 0;
		}
	}
	return handle;
}

bool bm_is_valid(int handle)
{
	return handle >= 0 && static_cast<size_t>(handle) < Loaded_names.size();
}

int bm_get_info(int handle, int* w, int* h, ubyte* flags, int* nframes, int* fps)
{
	if (!bm_is_valid(handle)) {
		return -1;
	}
	for (int* zero : {w, h, fps}) {
		if (zero != nullptr) {
			*zero = 0;
		}
	}
	if (flags != nullptr) {
		*flags = 0;
	}
	if (nframes != nullptr) {
		*nframes = 1;
	}
	return handle;
}

SDL_Surface* bm_to_sdl_surface(int)
{
	return nullptr;
}

bool bm_release(int handle)
{
	return bm_is_valid(handle);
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

size_t bm_locked_memory_total()
{
	// No pixels are read yet, so nothing is ever locked.
	return 0;
}
