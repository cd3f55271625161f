// Loading still images: finding the file among the supported kinds, reading its header into a
// slot, reusing a slot already loaded under the name, and pointing a slot at another file.

#include "bmpman/bm_type_readers.h"
#include "bmpman/bmpman.h"
#include "bmpman/bmpman_internal.h"
#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <cstdio>
#include <cstring>

namespace {

// Base names leave room for a four-character extension.
constexpr int MAX_BASE_NAME_LENGTH = MAX_FILENAME_LEN - 5;

// Compression codes of the DDS reader and the kinds they become.
struct dds_compression {
	int code;
	BM_TYPE kind;
};
constexpr dds_compression DDS_COMPRESSIONS[] = {
	{0, BM_TYPE::BM_TYPE_DDS},
	{1, BM_TYPE::BM_TYPE_DXT1},
	{3, BM_TYPE::BM_TYPE_DXT3},
	{5, BM_TYPE::BM_TYPE_DXT5},
	{7, BM_TYPE::BM_TYPE_BC7},
	{10, BM_TYPE::BM_TYPE_CUBEMAP_DDS},
	{11, BM_TYPE::BM_TYPE_CUBEMAP_DXT1},
	{13, BM_TYPE::BM_TYPE_CUBEMAP_DXT3},
	{15, BM_TYPE::BM_TYPE_CUBEMAP_DXT5},
};

const char* dds_error_text(int code)
{
	const auto& error_string = bm_readers().dds_error_string;
	return error_string ? error_string(code) : "no reader for this file type";
}

// Copies at most MAX_FILENAME_LEN - 1 characters of the name.
void copy_name(char (&dest)[MAX_FILENAME_LEN], const char* source)
{
	strncpy(dest, source, MAX_FILENAME_LEN - 1);
	dest[MAX_FILENAME_LEN - 1] = '\0';
}

} // namespace

int bm_load_image_header(BM_TYPE type, const char* filename, CFILE* file, int* w, int* h, int* bpp,
	BM_TYPE* c_type, int* mm_lvl, size_t* size)
{
	const bm_image_readers& readers = bm_readers();
	switch (type) {
	case BM_TYPE::BM_TYPE_DDS: {
		int compression = 0;
		const int rc = readers.dds_read_header ? readers.dds_read_header(filename, file, w, h, bpp, &compression,
													 mm_lvl, size)
											   : -1;
		if (rc != 0) {
			outwnd_log("DDS ERROR: Couldn't open '%s' -- %s\n", filename, dds_error_text(rc));
			return -1;
		}
		for (const dds_compression& entry : DDS_COMPRESSIONS) {
			if (entry.code == compression) {
				*c_type = entry.kind;
				return 0;
			}
		}
		dialogs_report_error(LOCATION, "Bad DDS file compression! Not using DXT1,3,5: %s", filename);
		return -1;
	}
	case BM_TYPE::BM_TYPE_TGA:
		if (!readers.tga_read_header || readers.tga_read_header(filename, file, w, h, bpp) != 0) {
			outwnd_log("tga: Couldn't open '%s'\n", filename);
			return -1;
		}
		return 0;
	case BM_TYPE::BM_TYPE_PNG:
		if (!readers.png_read_header || readers.png_read_header(filename, file, w, h, bpp) != 0) {
			outwnd_log("png: Couldn't open '%s'\n", filename);
			return -1;
		}
		return 0;
	case BM_TYPE::BM_TYPE_JPG:
		if (!readers.jpg_read_header || readers.jpg_read_header(filename, file, w, h, bpp) != 0) {
			outwnd_log("jpg: Couldn't open '%s'\n", filename);
			return -1;
		}
		return 0;
	case BM_TYPE::BM_TYPE_PCX:
		if (!readers.pcx_read_header || readers.pcx_read_header(filename, file, w, h, nullptr, nullptr) != 0) {
			outwnd_log("pcx: Couldn't open '%s'\n", filename);
			return -1;
		}
		*bpp = 8;
		return 0;
	case BM_TYPE::BM_TYPE_KTX: {
		int kind = 0;
		if (!readers.ktx_read_header || readers.ktx_read_header(filename, file, w, h, bpp, &kind, mm_lvl, size) != 0) {
			outwnd_log("ktx: could not open '%s'\n", filename);
			return -1;
		}
		*c_type = static_cast<BM_TYPE>(kind);
		return 0;
	}
	default:
		dialogs_report_error(LOCATION, "Unknown file type %d specified! This is probably a coding error.",
			static_cast<int>(type));
		return -1;
	}
}

int bm_open_image_file(const char* filename, int ext_num, const char** ext_list, CFILE** file, int dir_type)
{
	*file = nullptr;
	const cf_location location = cf_find_file_location_ext(filename, ext_num, ext_list, dir_type);
	if (!location.found || location.extension_index < 0) {
		return -1;
	}
	*file = cfopen_special(LOCATION, location, "rb", dir_type);
	if (*file == nullptr) {
		dialogs_report_warning(LOCATION, "Could not open file %s!", filename);
		return -1;
	}
	return location.extension_index;
}

bool bm_find_loaded(const char* filename, int* handle, int dir_type, bool animation)
{
	if (bm_load_dup_flag) {
		return false;
	}
	bool found = false;
	bm_for_each_slot([&](const bitmap_slot& entry) {
		if (found || entry.type == BM_TYPE::BM_TYPE_NONE || entry.dir_type != dir_type ||
			bm_is_anim(&entry) != animation) {
			return;
		}
		if (bm_names_equal_ignoring_extension(entry.filename, filename)) {
			*handle = entry.handle;
			found = true;
		}
	});
	return found;
}

int bm_load(const char* real_filename, int dir_type)
{
	HCO_ASSERT_MSG(bm_inited, "bmpman must be initialized before this function can be called!");
	if (!bm_inited || real_filename == nullptr || real_filename[0] == '\0') {
		return -1;
	}

	char filename[MAX_FILENAME_LEN];
	copy_name(filename, real_filename);
	char* dot = strrchr(filename, '.');
	if (dot != nullptr) {
		outwnd_log("Someone passed an extension to bm_load for file '%s'\n", real_filename);
		*dot = '\0';
	}

	if (strlen(filename) > static_cast<size_t>(MAX_BASE_NAME_LENGTH)) {
		dialogs_report_warning(LOCATION,
			"Passed filename, '%s', is too long to support an extension!!\n\nMaximum length, minus the extension, is "
			"%i characters.\n",
			filename, MAX_BASE_NAME_LENGTH);
		return -1;
	}

	int handle = -1;
	if (bm_find_loaded(filename, &handle, dir_type, false)) {
		bm_get_slot(handle)->load_count++;
		return handle;
	}

	CFILE* img_cfp = nullptr;
	const int index = bm_open_image_file(filename, BM_NUM_TYPES, bm_ext_list, &img_cfp, dir_type);
	if (index < 0) {
		return -1;
	}
	bounded_strcat(LOCATION, filename, bm_ext_list[index]);
	const BM_TYPE type = bm_type_list[index];
	HCO_ASSERT(type != BM_TYPE::BM_TYPE_NONE);

	const int n = bm_get_next_handle(1);
	if (n < 0) {
		cfclose(img_cfp);
		return -1;
	}

	int w = 0;
	int h = 0;
	int bpp = 8;
	BM_TYPE c_type = BM_TYPE::BM_TYPE_NONE;
	int mm_lvl = 0;
	size_t img_size = 0;
	if (bm_load_image_header(type, filename, img_cfp, &w, &h, &bpp, &c_type, &mm_lvl, &img_size) != 0) {
		cfclose(img_cfp);
		return -1;
	}
	if (img_size == 0 && w != 0 && h != 0 && bpp != 0) {
		img_size = static_cast<size_t>(bpp / 8) * static_cast<size_t>(w) * static_cast<size_t>(h);
	}

	bitmap_slot& entry = *bm_get_slot(n);
	bm_clear_slot(entry);
	strcpy(entry.filename, filename);
	entry.type = type;
	entry.comp_type = c_type;
	entry.signature = bm_next_signature();
	entry.bm.w = static_cast<short>(w);
	entry.bm.rowsize = static_cast<short>(w);
	entry.bm.h = static_cast<short>(h);
	entry.bm.true_bpp = bpp;
	entry.num_mipmaps = mm_lvl;
	entry.mem_taken = img_size;
	entry.dir_type = dir_type;
	entry.handle = n;
	entry.load_count = 1;

	cfclose(img_cfp);
	return n;
}

int bm_load(const ZRK_string& filename)
{
	return bm_load(filename.c_str(), CF_TYPE_ANY);
}

int bm_load_duplicate(const char* filename)
{
	bm_load_dup_flag = true;
	const int handle = bm_load(filename, CF_TYPE_ANY);
	bm_load_dup_flag = false;
	return handle;
}

int bm_load_either(const char* filename, int* nframes, int* fps, int* /*keyframe*/, bool can_drop_frames,
	int dir_type)
{
	if (nframes != nullptr) {
		*nframes = 0;
	}
	if (fps != nullptr) {
		*fps = 0;
	}
	int handle = bm_load_animation(filename, nframes, fps, nullptr, nullptr, can_drop_frames, dir_type, false);
	if (handle == -1) {
		handle = bm_load(filename, dir_type);
		if (handle != -1 && nframes != nullptr) {
			*nframes = 1;
		}
	}
	return handle;
}

bool bm_check_bitmap_name(const ZRK_string& name)
{
	if (!string_is_set(name)) {
		return false;
	}
	int handle = bm_load_animation(name.c_str());
	if (handle < 0) {
		handle = bm_load(name.c_str(), CF_TYPE_ANY);
	}
	if (handle < 0) {
		return false;
	}
	bm_release(handle);
	return true;
}

int bm_reload(int handle, const char* filename)
{
	HCO_ASSERT_MSG(bm_inited, "bmpman must be initialized before this function can be called!");
	if (!bm_inited || filename == nullptr || filename[0] == '\0') {
		return -1;
	}
	// A stale handle must not repoint whatever image now lives in its slot.
	bitmap_slot* entry = bm_valid_slot(handle);
	if (entry == nullptr) {
		return -1;
	}
	if (entry->ref_count != 0) {
		outwnd_log_category("BmpMan", "Trying to reload a bitmap that is still locked. Filename: %s, ref_count: %d",
			entry->filename, entry->ref_count);
		return -1;
	}

	int index = -1;
	for (int i = 0; i < BM_NUM_TYPES; ++i) {
		if (bm_type_list[i] == entry->type) {
			index = i;
			break;
		}
	}
	if (index < 0 || strlen(filename) > static_cast<size_t>(MAX_BASE_NAME_LENGTH)) {
		return -1;
	}

	char name[MAX_FILENAME_LEN];
	copy_name(name, filename);
	bounded_strcat(LOCATION, name, bm_ext_list[index]);

	CFILE* img_cfp = cfopen(LOCATION, name, "rb", entry->dir_type);
	if (img_cfp == nullptr) {
		return -1;
	}
	int w = 0;
	int h = 0;
	int bpp = 8;
	BM_TYPE c_type = BM_TYPE::BM_TYPE_NONE;
	int mm_lvl = 0;
	size_t img_size = 0;
	const int rc = bm_load_image_header(entry->type, name, img_cfp, &w, &h, &bpp, &c_type, &mm_lvl, &img_size);
	cfclose(img_cfp);
	if (rc != 0) {
		return -1;
	}

	if (w != entry->bm.w || h != entry->bm.h || bpp != entry->bm.true_bpp || c_type != entry->comp_type ||
		mm_lvl != entry->num_mipmaps) {
		outwnd_log("BMPMAN: '%s' differs in size or format from '%s', not reloading\n", name, entry->filename);
		return -1;
	}

	if (strcmp(name, entry->filename) != 0) {
		bm_free_renderer_data(entry, false);
		strcpy(entry->filename, name);
	}
	return handle;
}
