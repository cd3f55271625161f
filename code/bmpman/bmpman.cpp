#include "bmpman/bmpman.h"

#include "bmpman/bmpman_internal.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"

#include <cstring>
#include <strings.h>

bool bm_inited = false;
uint32_t bm_signature_counter = 0;
size_t bm_ram_used = 0;
int64_t bm_ram_limit = 0;
bool bm_load_dup_flag = false;
int environment_map_handle = -1;

ZRK_vector<std::unique_ptr<bitmap_block>> bm_blocks;

const char* bm_ext_list[BM_NUM_TYPES] = {".dds", ".tga", ".png", ".jpg", ".pcx", ".ktx"};
const BM_TYPE bm_type_list[BM_NUM_TYPES] = {BM_TYPE::BM_TYPE_DDS, BM_TYPE::BM_TYPE_TGA, BM_TYPE::BM_TYPE_PNG,
	BM_TYPE::BM_TYPE_JPG, BM_TYPE::BM_TYPE_PCX, BM_TYPE::BM_TYPE_KTX};

// ---------------------------------------------------------------------------------------------
// Slot helpers

void bm_clear_slot(bitmap_slot& entry)
{
	std::unique_ptr<gr_bitmap_info> renderer_record = std::move(entry.gr_info);
	entry = bitmap_slot();
	entry.gr_info = std::move(renderer_record);
}

void bm_clear_released_slot(bitmap_slot& entry)
{
	bm_clear_slot(entry);
	entry.type = BM_TYPE::BM_TYPE_NONE;
	entry.dir_type = CF_TYPE_ANY;
	strcpy(entry.filename, "IVE_BEEN_RELEASED!");
	entry.signature = 0xDEADBEEF;
	entry.handle = -1;
	entry.ref_count = -1;
	entry.info.ani.first_frame = -1;
}

uint32_t bm_next_signature()
{
	return bm_signature_counter++;
}

bitmap_slot* bm_valid_slot(int handle)
{
	if (!bm_inited || handle < 0) {
		return nullptr;
	}
	const size_t block = static_cast<size_t>(handle >> 16);
	const int index = handle & 0xFFFF;
	if (block >= bm_blocks.size() || index >= BM_BLOCK_SIZE) {
		return nullptr;
	}
	bitmap_slot& entry = (*bm_blocks[block])[static_cast<size_t>(index)];
	if (entry.type == BM_TYPE::BM_TYPE_NONE || entry.handle != handle) {
		return nullptr;
	}
	return &entry;
}

bool bm_names_equal_ignoring_extension(const char* a, const char* b)
{
	const char* dot_a = strrchr(a, '.');
	const char* dot_b = strrchr(b, '.');
	const size_t length_a = dot_a != nullptr ? static_cast<size_t>(dot_a - a) : strlen(a);
	const size_t length_b = dot_b != nullptr ? static_cast<size_t>(dot_b - b) : strlen(b);
	return length_a == length_b && strncasecmp(a, b, length_a) == 0;
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void bm_init()
{
	HCO_ASSERT_MSG(!bm_inited, "bmpman cannot be initialized more than once!");
	if (bm_inited) {
		return;
	}
	bm_allocate_block();
	bm_inited = true;
}

void bm_close()
{
	if (!bm_inited) {
		return;
	}
	bm_for_each_slot([](bitmap_slot& entry) {
		gr_screen.bm_free_data(&entry, false);
		bm_free_data(&entry);
		entry.gr_info.reset();
	});
	bm_blocks.clear();
	bm_lookup_cache_clear();
	bm_inited = false;
}

void bm_reset()
{
	bm_close();
	bm_init();
}

void bm_allocate_block()
{
	bm_blocks.push_back(std::make_unique<bitmap_block>());
	bitmap_block& slots = *bm_blocks.back();
	for (int index = 0; index < BM_BLOCK_SIZE; ++index) {
		bitmap_slot& entry = slots[static_cast<size_t>(index)];
		entry.dir_type = CF_TYPE_ANY;
		// A free slot names no handle; with 0 here, handle 0 would pass for valid before any load.
		entry.handle = -1;
		gr_screen.bm_init(&entry);
		gr_screen.bm_free_data(&entry, false);
		bm_free_data(&entry);
	}
}

int bm_get_next_handle(int n, int start_block)
{
	HCO_ASSERT_MSG(n < BM_BLOCK_SIZE, "Can not allocate bitmap block with %d slots! Block size is only %zu!", n,
		static_cast<size_t>(BM_BLOCK_SIZE));
	// No block can hold such a run; searching would append blocks without end.
	if (n >= BM_BLOCK_SIZE) {
		return -1;
	}
	if (n < 1) {
		Int3(LOCATION);
		return -1;
	}
	if (start_block < 0) {
		start_block = 0;
	}

	for (size_t block = static_cast<size_t>(start_block);; ++block) {
		while (block >= bm_blocks.size()) {
			bm_allocate_block();
		}
		int run = 0;
		int first = -1;
		const bitmap_block& slots = *bm_blocks[block];
		for (int index = 0; index < BM_BLOCK_SIZE; ++index) {
			if (slots[static_cast<size_t>(index)].type != BM_TYPE::BM_TYPE_NONE) {
				run = 0;
				continue;
			}
			if (run == 0) {
				first = bm_make_handle(static_cast<int>(block), index);
			}
			if (++run == n) {
				return first;
			}
		}
	}
}

int bm_make_handle(int block, int index)
{
	HCO_ASSERT_MSG(block >= 0, "Negative block values are not allowed!");
	HCO_ASSERT_MSG(index >= 0, "Negative index values are not allowed!");
	if (block < 0 || index < 0) {
		return -1;
	}
	return (block << 16) | (index & 0xFFFF);
}

bitmap_slot* bm_get_slot(int handle)
{
	HCO_ASSERT_MSG(handle >= 0, "Invalid handle %d passed to bm_get_slot!", handle);
	if (handle < 0) {
		return nullptr;
	}
	const int block = handle >> 16;
	const int index = handle & 0xFFFF;
	HCO_ASSERT_MSG(static_cast<size_t>(block) < bm_blocks.size(), "Bitmap handle %d has an invalid block number %d!",
		handle, block);
	HCO_ASSERT_MSG(index < BM_BLOCK_SIZE, "Bitmap handle %d has an invalid block index %d!", handle, index);
	if (static_cast<size_t>(block) >= bm_blocks.size() || index >= BM_BLOCK_SIZE) {
		return nullptr;
	}
	return &(*bm_blocks[static_cast<size_t>(block)])[static_cast<size_t>(index)];
}

bitmap_slot* bm_get_entry(int handle)
{
	return bm_get_slot(handle);
}

// ---------------------------------------------------------------------------------------------
// Queries

bool bm_is_valid(int handle)
{
	// A handle outside the blocks is simply not valid; asking must not be a programming error.
	if (!bm_inited || handle < 0) {
		return false;
	}
	const size_t block = static_cast<size_t>(handle >> 16);
	const int index = handle & 0xFFFF;
	if (block >= bm_blocks.size() || index >= BM_BLOCK_SIZE) {
		return false;
	}
	return (*bm_blocks[block])[static_cast<size_t>(index)].handle == handle;
}

namespace {

// The slot of a handle passed to an information query, which must name the image in it.
bitmap_slot* queried_slot(int handle)
{
	bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr) {
		return nullptr;
	}
	HCO_ASSERT_MSG(entry->handle == handle,
		"Invalid bitmap handle %d passed to bm_get_info().\nThis might be due to an invalid animation somewhere "
		"else.\n",
		handle);
	if (entry->type == BM_TYPE::BM_TYPE_NONE || entry->handle != handle) {
		return nullptr;
	}
	return entry;
}

template <typename T>
void set_if(T* out, T value)
{
	if (out != nullptr) {
		*out = value;
	}
}

} // namespace

int bm_get_info(int handle, int* w, int* h, ubyte* flags, int* nframes, int* fps)
{
	if (!bm_inited) {
		return -1;
	}
	const bitmap_slot* entry = queried_slot(handle);
	if (entry == nullptr) {
		set_if(w, 0);
		set_if(h, 0);
		set_if(flags, static_cast<ubyte>(0));
		set_if(nframes, 0);
		set_if(fps, 0);
		return -1;
	}
	set_if(w, static_cast<int>(entry->bm.w));
	set_if(h, static_cast<int>(entry->bm.h));
	set_if(flags, static_cast<ubyte>(entry->bm.flags));
	if (bm_is_anim(entry)) {
		set_if(nframes, entry->info.ani.num_frames);
		set_if(fps, static_cast<int>(entry->info.ani.fps));
		return entry->info.ani.first_frame;
	}
	set_if(nframes, 1);
	set_if(fps, 0);
	return handle;
}

BM_TYPE bm_get_type(int handle)
{
	HCO_ASSERT_MSG(bm_inited, "bmpman must be initialized before this function can be called!");
	if (!bm_inited) {
		return BM_TYPE::BM_TYPE_NONE;
	}
	const bitmap_slot* entry = bm_get_slot(handle);
	return entry != nullptr ? entry->type : BM_TYPE::BM_TYPE_NONE;
}

bool bm_is_anim(const bitmap_slot* entry)
{
	if (entry == nullptr) {
		return false;
	}
	return entry->type == BM_TYPE::BM_TYPE_ANI || entry->type == BM_TYPE::BM_TYPE_EFF ||
		   (entry->type == BM_TYPE::BM_TYPE_PNG && entry->info.ani.is_apng);
}

int bm_is_render_target(int handle)
{
	const bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr) {
		return 0;
	}
	if (entry->type == BM_TYPE::BM_TYPE_RENDER_TARGET_STATIC || entry->type == BM_TYPE::BM_TYPE_RENDER_TARGET_DYNAMIC) {
		return static_cast<int>(entry->type);
	}
	return 0;
}

int bm_get_compression_kind(int handle)
{
	const bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr) {
		return 0;
	}
	switch (entry->comp_type) {
	case BM_TYPE::BM_TYPE_DXT1:
		return 1;
	case BM_TYPE::BM_TYPE_DXT3:
		return 3;
	case BM_TYPE::BM_TYPE_DXT5:
		return 5;
	case BM_TYPE::BM_TYPE_BC7:
		return 7;
	case BM_TYPE::BM_TYPE_CUBEMAP_DXT1:
		return 11;
	case BM_TYPE::BM_TYPE_CUBEMAP_DXT3:
		return 13;
	case BM_TYPE::BM_TYPE_CUBEMAP_DXT5:
		return 15;
	case BM_TYPE::BM_TYPE_ETC2_RGB:
		return 100;
	case BM_TYPE::BM_TYPE_ETC2_RGBA:
		return 101;
	case BM_TYPE::BM_TYPE_ETC2_SRGB:
		return 102;
	case BM_TYPE::BM_TYPE_ETC2_SRGBA:
		return 103;
	case BM_TYPE::BM_TYPE_ETC2_RGB_A1:
		return 104;
	case BM_TYPE::BM_TYPE_ETC2_SRGB_A1:
		return 105;
	default:
		return 0;
	}
}

int bm_get_tcache_type(int handle)
{
	return bm_get_compression_kind(handle) != 0 ? 4 : 1;
}

int bm_get_num_mipmaps(int handle)
{
	const bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr || entry->num_mipmaps == 0) {
		return 1;
	}
	return entry->num_mipmaps;
}

bool bm_has_alpha_channel(int handle)
{
	const bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr) {
		return false;
	}
	return entry->type != BM_TYPE::BM_TYPE_PCX && entry->bm.true_bpp == 32;
}

int bm_get_depth(int handle, int* depth)
{
	if (!bm_inited) {
		return -1;
	}
	const bitmap_slot* entry = queried_slot(handle);
	if (entry == nullptr || entry->type != BM_TYPE::BM_TYPE_3D) {
		set_if(depth, 0);
		return -1;
	}
	set_if(depth, static_cast<int>(entry->bm.d));
	return handle;
}

const char* bm_get_image_filename(int handle)
{
	const bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr) {
		return "";
	}
	if (entry->type == BM_TYPE::BM_TYPE_EFF) {
		return entry->info.ani.eff_filename;
	}
	return entry->filename;
}

void bm_get_filename(int handle, char* filename)
{
	if (filename == nullptr) {
		return;
	}
	if (!bm_is_valid(handle)) {
		filename[0] = '\0';
		return;
	}
	const bitmap_slot* entry = bm_get_slot(handle);
	strncpy(filename, entry->filename, MAX_FILENAME_LEN - 1);
	filename[MAX_FILENAME_LEN - 1] = '\0';
}

int bm_get_base_frame(int handle, int* num_frames)
{
	if (!bm_inited) {
		return -1;
	}
	if (handle < 0) {
		HCO_ASSERT_MSG(handle == -1, "Invalid handle %d passed to bm_get_slot!", handle);
		set_if(num_frames, 0);
		return -1;
	}
	const bitmap_slot* entry = queried_slot(handle);
	if (entry == nullptr) {
		set_if(num_frames, 0);
		return -1;
	}
	if (bm_is_anim(entry)) {
		const bitmap_slot* first = bm_get_slot(entry->info.ani.first_frame);
		if (first != nullptr && first->info.ani.uniform_frames) {
			set_if(num_frames, entry->info.ani.num_frames);
			return entry->info.ani.first_frame;
		}
	}
	set_if(num_frames, 1);
	return handle;
}

int bm_get_array_index(int handle)
{
	const int base = bm_get_base_frame(handle, nullptr);
	return base >= 0 ? handle - base : 0;
}

bool bm_is_texture_array(int handle)
{
	const bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr) {
		return false;
	}
	if (!bm_is_anim(entry)) {
		return true;
	}
	return entry->info.ani.uniform_frames;
}

bool bm_envmap_is_cubemap()
{
	const bitmap_slot* entry = bm_valid_slot(environment_map_handle);
	if (entry == nullptr) {
		return false;
	}
	return entry->comp_type == BM_TYPE::BM_TYPE_CUBEMAP_DDS || entry->comp_type == BM_TYPE::BM_TYPE_CUBEMAP_DXT1 ||
		   entry->comp_type == BM_TYPE::BM_TYPE_CUBEMAP_DXT3 || entry->comp_type == BM_TYPE::BM_TYPE_CUBEMAP_DXT5;
}

int bm_get_num_slots()
{
	if (!bm_inited) {
		return -1;
	}
	return static_cast<int>(bm_blocks.size()) * BM_BLOCK_SIZE;
}

int bm_get_used_slots()
{
	if (!bm_inited) {
		return -1;
	}
	int used = 0;
	bm_for_each_slot([&used](const bitmap_slot& entry) {
		if (entry.type != BM_TYPE::BM_TYPE_NONE) {
			++used;
		}
	});
	return used;
}

size_t bm_locked_memory_total()
{
	// Pixel memory is charged when a lock reads it and uncharged when it is freed.
	return bm_ram_used;
}
