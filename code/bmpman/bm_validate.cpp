#include "bmpman/bmpman.h"

#include "cfile/cfile.h"
#include "parse/parselo.h"

namespace {
// Animations first, then still images, each in the loaders' order of preference.
const char* Validate_ext_list[] = {".eff", ".ani", ".png", ".dds", ".tga", ".jpg", ".pcx", ".ktx"};
constexpr int NUM_VALIDATE_EXTS = static_cast<int>(sizeof(Validate_ext_list) / sizeof(Validate_ext_list[0]));
} // namespace

bool bm_validate_filename(const ZRK_string& name)
{
	if (name.empty()) {
		return false;
	}
	ZRK_string base = name;
	drop_extension(base);
	return cf_find_file_location_ext(base.c_str(), NUM_VALIDATE_EXTS, Validate_ext_list, CF_TYPE_ANY).found;
}
