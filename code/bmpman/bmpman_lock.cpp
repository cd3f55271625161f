// Locking (reading and converting the pixels at the first lock), page-in marks, unloading and
// release, the memory charged to slots, the 16-bit pixel packers and SDL surfaces of bitmaps.

#include "bmpman/bm_type_readers.h"
#include "bmpman/bmpman.h"
#include "bmpman/bmpman_internal.h"
#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "tracing/tracing.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

pixel_channel* Bm_current_red = &Gr_screen_format.red;
pixel_channel* Bm_current_green = &Gr_screen_format.green;
pixel_channel* Bm_current_blue = &Gr_screen_format.blue;
pixel_channel* Bm_current_alpha = &Gr_screen_format.alpha;
ushort (*bm_pack_pixel16)(ubyte r, ubyte g, ubyte b, ubyte a) = bm_pack_pixel16_keyed;

namespace {

// Running totals of successful locks, recorded as the tracing counters.
uint64_t Locks_done = 0;
uint64_t Pixels_locked = 0;

bool is_render_target(const bitmap_slot& entry)
{
	return entry.type == BM_TYPE::BM_TYPE_RENDER_TARGET_STATIC ||
		   entry.type == BM_TYPE::BM_TYPE_RENDER_TARGET_DYNAMIC;
}

bool is_user(const bitmap_slot& entry)
{
	return entry.type == BM_TYPE::BM_TYPE_USER || entry.type == BM_TYPE::BM_TYPE_3D;
}

// The name of the file the slot's pixels are read from.
const char* pixel_file(const bitmap_slot& entry)
{
	return entry.type == BM_TYPE::BM_TYPE_EFF ? entry.info.ani.eff_filename : entry.filename;
}

// The slot of a handle passed in by a caller that must name the image in it; stale handles are
// reported and refused.
bitmap_slot* caller_slot(int handle, const char* function)
{
	bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr) {
		return nullptr;
	}
	HCO_ASSERT_MSG(entry->handle == handle, "Invalid bitmap handle number %d (expected %d) for %s passed to %s()\n",
		entry->handle, handle, entry->filename, function);
	// Only the report names the caller, and release builds have none.
	(void)function;
	if (entry->handle != handle) {
		return nullptr;
	}
	return entry;
}

ushort pack(ubyte r, ubyte g, ubyte b)
{
	return static_cast<ushort>(((r / Bm_current_red->scale) << Bm_current_red->shift) |
							   ((g / Bm_current_green->scale) << Bm_current_green->shift) |
							   ((b / Bm_current_blue->scale) << Bm_current_blue->shift));
}

// Zeroes the data and charges it to the slot, as every loader starts.
ubyte* allocate_zeroed(int handle, size_t size)
{
	auto* data = static_cast<ubyte*>(bm_malloc(handle, size));
	if (data != nullptr) {
		memset(data, 0, size);
	}
	return data;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Pixel formats

ushort bm_pack_pixel16_alpha(ubyte r, ubyte g, ubyte b, ubyte a)
{
	if (a == 0) {
		return 0;
	}
	return static_cast<ushort>(pack(r, g, b) | Bm_current_alpha->mask);
}

ushort bm_pack_pixel16_keyed(ubyte r, ubyte g, ubyte b, ubyte a)
{
	if (a == 0) {
		return static_cast<ushort>(Bm_current_green->mask);
	}
	return pack(r, g, b);
}

namespace {
void select_format(pixel_format& format, ushort (*packer)(ubyte, ubyte, ubyte, ubyte))
{
	Bm_current_red = &format.red;
	Bm_current_green = &format.green;
	Bm_current_blue = &format.blue;
	Bm_current_alpha = &format.alpha;
	bm_pack_pixel16 = packer;
}
} // namespace

void bm_select_texture_format()
{
	select_format(Gr_texture_format, bm_pack_pixel16_alpha);
}

void bm_select_screen_format()
{
	select_format(Gr_screen_format, bm_pack_pixel16_keyed);
}

void bm_select_aabitmap_format()
{
	select_format(Gr_alpha_texture_format, bm_pack_pixel16_alpha);
}

void bm_get_components(const ubyte* pixel, ubyte* r, ubyte* g, ubyte* b, ubyte* a)
{
	const bool bit_32 = gr_screen.bits_per_pixel == 32 && Bm_current_red == &Gr_screen_format.red;
	uint32_t value = 0;
	if (bit_32) {
		memcpy(&value, pixel, sizeof(uint32_t));
	} else {
		ushort value16 = 0;
		memcpy(&value16, pixel, sizeof(ushort));
		value = value16;
	}
	const auto component = [value](const pixel_channel* channel) {
		return static_cast<ubyte>(((value & static_cast<uint32_t>(channel->mask)) >> channel->shift) * channel->scale);
	};
	if (r != nullptr) {
		*r = component(Bm_current_red);
	}
	if (g != nullptr) {
		*g = component(Bm_current_green);
	}
	if (b != nullptr) {
		*b = component(Bm_current_blue);
	}
	if (a != nullptr) {
		HCO_ASSERT(!bit_32);
		*a = (value & 0x8000) != 0 ? 1 : 0;
	}
}

// ---------------------------------------------------------------------------------------------
// Memory

void bm_uncharge(bitmap_slot& entry)
{
	bm_ram_used -= std::min(bm_ram_used, static_cast<size_t>(entry.data_size));
}

void* bm_malloc(int handle, size_t size)
{
	if (size == 0) {
		return nullptr;
	}
	bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr) {
		return nullptr;
	}
	HCO_ASSERT(entry->data_size == 0);
	entry->data_size += size;
	bm_ram_used += size;
	return mem_allocate_checked(size);
}

void bm_update_memory_used(int handle, size_t size)
{
	bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr) {
		return;
	}
	HCO_ASSERT(entry->data_size == 0);
	entry->data_size += size;
	bm_ram_used += size;
}

void bm_free_data(bitmap_slot* entry)
{
	if (entry == nullptr) {
		return;
	}
	if (entry->type != BM_TYPE::BM_TYPE_NONE) {
		if (is_user(*entry)) {
			// The caller's memory: only its charge goes.
			bm_uncharge(*entry);
		} else if (entry->bm.data != nullptr) {
			bm_uncharge(*entry);
			free(entry->bm.data);
			entry->load_count = 1;
		} else if (entry->data_size != 0) {
			bm_uncharge(*entry);
		}
		// Pixels read back from the renderer belong to what the slot held until now.
		bm_lookup_cache_drop(entry->handle);
	}
	entry->bm.flags = 0;
	entry->bm.bpp = 0;
	entry->bm.data = nullptr;
	entry->bm.palette = nullptr;
	entry->data_size = 0;
	entry->signature = bm_next_signature();
}

void bm_free_renderer_data(bitmap_slot* entry, bool release)
{
	if (entry == nullptr) {
		return;
	}
	gr_screen.bm_free_data(entry, release);
	bm_free_data(entry);
}

void bm_free_data_fast(int handle)
{
	bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr || entry->bm.data == nullptr) {
		return;
	}
	bm_uncharge(*entry);
	if (!is_user(*entry)) {
		free(entry->bm.data);
	}
	entry->bm.data = nullptr;
	entry->data_size = 0;
	bm_lookup_cache_drop(handle);
}

// ---------------------------------------------------------------------------------------------
// Conversion

namespace {

void bm_convert_format(bitmap* bmp, int flags)
{
	if (Is_standalone) {
		return;
	}
	if (bmp->bpp == 24 && (flags & BMP_AABITMAP) == 0) {
		return;
	}
	if ((flags & BMP_AABITMAP) == 0) {
		HCO_ASSERT((bmp->bpp == 16) || (bmp->bpp == 32));
	}
	if ((flags & BMP_TEX_XPARENT) == 0 || (bmp->flags & BMP_FLAG_XPARENT_DONE) != 0 || bmp->data == nullptr) {
		return;
	}
	// The chroma key is looked for in 16-bit units whatever the depth; an 8-bit image holds only
	// half as many units as pixels, and the walk must stay inside it.
	const size_t pixels = static_cast<size_t>(std::max<short>(bmp->w, 0)) * static_cast<size_t>(std::max<short>(bmp->h, 0));
	const size_t bytes = pixels * static_cast<size_t>(std::max(bmp->bpp, 0)) / 8;
	const size_t units = std::min(pixels, bytes / 2);
	const auto key = static_cast<ushort>(Gr_texture_format.green.mask);
	for (size_t i = 0; i < units; ++i) {
		ushort value = 0;
		memcpy(&value, bmp->data + i * 2, sizeof(value));
		if (value == key) {
			value = 0;
			memcpy(bmp->data + i * 2, &value, sizeof(value));
		}
	}
	bmp->flags |= BMP_FLAG_XPARENT_DONE;
}

// ---------------------------------------------------------------------------------------------
// Per-type loaders. Each reads into memory charged to its slot; on failure bm.data stays null.

void bm_lock_pcx(int handle, bitmap_slot* be, bitmap* bmp, int bpp, int flags)
{
	bm_free_data(be);
	const size_t size = static_cast<size_t>(bmp->w) * static_cast<size_t>(bmp->h) * static_cast<size_t>(bpp / 8);
	be->mem_taken = size;
	ubyte* data = allocate_zeroed(handle, size);
	bmp->bpp = bpp;
	bmp->data = data;
	bmp->palette = nullptr;
	HCO_ASSERT(&be->bm == bmp);
	HCO_ASSERT(!((flags & BMP_AABITMAP) && (flags & BMP_TEX_ANY)));
	if (data == nullptr) {
		return;
	}
	const auto& reader = bm_readers().pcx_read_bitmap;
	if (!reader || reader(pixel_file(*be), data, bpp / 8, (flags & BMP_AABITMAP) != 0,
					   (flags & BMP_MASK_BITMAP) != 0, be->dir_type) != 0) {
		// The blank image stays: a missing interface graphic must not stop the screen using it.
		outwnd_log("Couldn't load PCX!!! (%s)\n", pixel_file(*be));
		return;
	}
	HCO_ASSERT(be->data_size > 0);
	bmp->flags = 0;
	bm_convert_format(bmp, flags);
}

void bm_lock_tga(int handle, bitmap_slot* be, bitmap* bmp, int /*bpp*/, int flags)
{
	// Targa data keeps the file's depth whatever was asked for.
	int bpp = bmp->true_bpp;
	if (Is_standalone) {
		bpp = 8;
	} else {
		HCO_ASSERT((bpp == 16) || (bpp == 24) || (bpp == 32));
		if ((bpp != 16) && (bpp != 24) && (bpp != 32)) {
			return;
		}
	}
	bm_free_data(be);
	const size_t size = static_cast<size_t>(bmp->w) * static_cast<size_t>(bmp->h) * static_cast<size_t>(bpp / 8);
	ubyte* data = allocate_zeroed(handle, size);
	bmp->bpp = bpp;
	bmp->data = data;
	bmp->palette = nullptr;
	HCO_ASSERT(&be->bm == bmp);
	const auto& reader = bm_readers().tga_read_bitmap;
	if (data == nullptr || !reader || reader(pixel_file(*be), data, bpp / 8, be->dir_type) != 0) {
		bm_free_data(be);
		return;
	}
	HCO_ASSERT(be->data_size > 0);
	bmp->flags = 0;
	bm_convert_format(bmp, flags);
}

void bm_lock_dds(int handle, bitmap_slot* be, bitmap* bmp)
{
	bm_free_data(be);
	const size_t size = static_cast<size_t>(be->mem_taken);
	ubyte* data = allocate_zeroed(handle, size);
	ubyte dds_bpp = 0;
	const auto& reader = bm_readers().dds_read_bitmap;
	const int rc = data != nullptr && reader ? reader(pixel_file(*be), data, &dds_bpp, be->dir_type) : -1;
	bmp->bpp = dds_bpp;
	bmp->data = data;
	bmp->palette = nullptr;
	bmp->flags = 0;
	HCO_ASSERT(&be->bm == bmp);
	if (rc != 0) {
		bm_free_data(be);
		return;
	}
	HCO_ASSERT(be->data_size > 0);
}

void bm_lock_png(int handle, bitmap_slot* be, bitmap* bmp)
{
	HCO_ASSERT(bmp->w * bmp->h > 0);
	if (bmp->w * bmp->h <= 0) {
		return;
	}
	bm_free_data(be);
	const size_t size = static_cast<size_t>(bmp->w) * static_cast<size_t>(bmp->h) * 4;
	ubyte* data = allocate_zeroed(handle, size);
	bmp->bpp = 32;
	bmp->data = data;
	bmp->palette = nullptr;
	HCO_ASSERT(&be->bm == bmp);

	char filename[MAX_FILENAME_LEN];
	bounded_strcpy(LOCATION, filename, pixel_file(*be));
	if (char* dot = strchr(filename, '.')) {
		*dot = '\0';
	}
	bounded_strcat(LOCATION, filename, ".png");

	const auto& reader = bm_readers().png_read_bitmap;
	if (data == nullptr || !reader || reader(filename, data, &bmp->bpp, be->dir_type) != 0) {
		bm_free_data(be);
		return;
	}
	HCO_ASSERT(be->data_size > 0);
}

void bm_lock_jpg(int handle, bitmap_slot* be, bitmap* bmp)
{
	bm_free_data(be);
	// The reader writes three bytes per pixel whatever depth the header reported.
	const size_t size = static_cast<size_t>(bmp->w) * static_cast<size_t>(bmp->h) * 3;
	be->mem_taken = size;
	ubyte* data = allocate_zeroed(handle, size);
	bmp->bpp = 24;
	bmp->data = data;
	bmp->palette = nullptr;
	HCO_ASSERT(&be->bm == bmp);
	const auto& reader = bm_readers().jpg_read_bitmap;
	if (data == nullptr || !reader || reader(pixel_file(*be), data, be->dir_type) != 0) {
		bm_free_data(be);
		return;
	}
	HCO_ASSERT(be->data_size > 0);
}

void bm_lock_ktx(int handle, bitmap_slot* be, bitmap* bmp)
{
	bm_free_data(be);
	const size_t size = static_cast<size_t>(be->mem_taken);
	ubyte* data = allocate_zeroed(handle, size);
	bmp->data = data;
	bmp->palette = nullptr;
	HCO_ASSERT(&be->bm == bmp);
	ubyte ktx_bpp = 0;
	const auto& reader = bm_readers().ktx_read_bitmap;
	const int rc = data != nullptr && reader ? reader(pixel_file(*be), data, &ktx_bpp) : -1;
	if (rc != 0) {
		outwnd_log("KTX: read_bitmap error=%d file='%s'\n", rc, pixel_file(*be));
		bm_free_data(be);
		return;
	}
	bmp->bpp = ktx_bpp;
	bmp->flags = 0;
	HCO_ASSERT(be->data_size > 0);
}

void bm_lock_user(bitmap_slot* be, bitmap* bmp, int bpp, int flags)
{
	gr_screen.bm_free_data(be, false);
	if (be->type == BM_TYPE::BM_TYPE_3D) {
		bpp = 32;
	} else {
		if (bpp != be->info.user.bpp && (flags & BMP_AABITMAP) == 0) {
			bpp = be->info.user.bpp;
		}
		switch (bpp) {
		case 8:
			HCO_ASSERT((flags & BMP_AABITMAP) != 0);
			break;
		case 16:
		case 24:
		case 32:
			break;
		default:
			dialogs_report_error(LOCATION, "Unhandled user bitmap conversion from %d to %d bpp",
				static_cast<int>(be->info.user.bpp), bpp);
			return;
		}
	}
	bmp->bpp = bpp;
	bmp->flags = be->info.user.flags;
	bmp->data = static_cast<ubyte*>(be->info.user.data);
	if (be->type != BM_TYPE::BM_TYPE_3D) {
		bm_convert_format(bmp, flags);
	}
}

// Frees the pixels of every frame of the animation that begins at first, keeping the loads its
// holders own.
void free_animation_data(int first, int frames)
{
	for (int i = 0; i < frames; ++i) {
		if (bitmap_slot* frame = bm_get_slot(first + i)) {
			const int loads = frame->load_count;
			bm_free_data(frame);
			frame->load_count = loads;
		}
	}
}

// Decodes every frame of the ANI at once.
void bm_lock_ani(bitmap_slot* be, int bpp, int flags)
{
	const int first = be->info.ani.first_frame;
	const int nframes = be->info.ani.num_frames;
	bitmap_slot* first_entry = bm_get_slot(first);
	if (first_entry == nullptr) {
		return;
	}
	const auto& open = bm_readers().ani_open;
	std::unique_ptr<bm_ani_frames> frames =
		open ? open(first_entry->filename, first_entry->dir_type, bpp) : std::unique_ptr<bm_ani_frames>();
	if (!frames) {
		outwnd_log_category("BMPMAN", "Error opening %s in bm_lock\n", be->filename);
		return;
	}

	const size_t size = static_cast<size_t>(std::max<short>(first_entry->bm.h, 0)) * static_cast<size_t>(bpp / 8) *
						static_cast<size_t>(std::max<short>(first_entry->bm.w, 0));
	HCO_ASSERT(size > 0);
	if (size == 0) {
		return;
	}
	be->mem_taken = size;

	for (int i = 0; i < nframes; ++i) {
		bitmap_slot* entry = bm_get_slot(first + i);
		if (entry == nullptr) {
			break;
		}
		bm_free_data(entry);
		entry->bm.flags = 0;
		entry->bm.bpp = Is_standalone ? 8 : bpp;
		auto* data = static_cast<ubyte*>(bm_malloc(first + i, size));
		const ubyte* frame = frames->next_frame((flags & BMP_AABITMAP) != 0, bpp);
		if (frame == nullptr) {
			// The file holds fewer frames than its header said: nothing to copy from.
			free(data);
			entry->bm.data = nullptr;
			bm_free_data(entry);
			break;
		}
		memcpy(data, frame, size);
		entry->bm.data = data;
		entry->bm.palette = nullptr;
		bm_convert_format(&entry->bm, flags);
	}
}

// Decodes every frame of the animated PNG at once and records when each frame ends.
void bm_lock_apng(bitmap_slot* be, int bpp)
{
	const int first = be->info.ani.first_frame;
	const int nframes = be->info.ani.num_frames;
	bitmap_slot* first_entry = bm_get_slot(first);
	if (first_entry == nullptr) {
		return;
	}

	std::unique_ptr<bm_apng_frames> decoder;
	try {
		const auto& open = bm_readers().apng_open;
		if (!open) {
			throw std::runtime_error(ZRK_string("(file ") + first_entry->filename + ") no reader for this file type");
		}
		decoder = open(first_entry->filename, true);
	} catch (const std::runtime_error& e) {
		dialogs_report_warning(LOCATION, "Failed to load apng: %s", e.what());
		return;
	}

	float frame_end = 0.0f;
	for (int i = 0; i < nframes; ++i) {
		bitmap_slot* entry = bm_get_slot(first + i);
		if (entry == nullptr) {
			break;
		}
		bm_free_data(entry);
		auto* data = static_cast<ubyte*>(bm_malloc(first + i, static_cast<size_t>(entry->mem_taken)));
		try {
			decoder->next_frame();
		} catch (const std::runtime_error& e) {
			dialogs_report_warning(LOCATION, "Failed to get next apng frame: %s", e.what());
			// The frames decoded so far go again; the lock fails and the animation stays loaded for
			// its holders to release.
			free(data);
			entry->bm.data = nullptr;
			free_animation_data(first, nframes);
			return;
		}
		if (data != nullptr) {
			memcpy(data, decoder->pixels(), std::min(static_cast<size_t>(entry->mem_taken), decoder->image_bytes()));
		}
		entry->bm.data = data;
		entry->bm.palette = nullptr;
		entry->bm.bpp = bpp;
		entry->bm.flags = 0;
		frame_end += decoder->delay();
		entry->info.ani.apng_frame_end = frame_end;
		outwnd_log_category("apng", "locking apng frame: %s (%i|%i|%i) (%f) %zu\n", entry->filename, bpp,
			be->bm.bpp, entry->bm.true_bpp, static_cast<double>(frame_end), static_cast<size_t>(entry->mem_taken));
	}
}

// Reads the pixels at the first lock. 0 on success.
int bm_load_image_data(int handle, int bpp, int flags, bool nodebug)
{
	bitmap_slot* be = bm_get_slot(handle);
	bitmap* bmp = &be->bm;
	bpp = std::max(bpp, bmp->true_bpp);
	if (bmp->data != nullptr) {
		return 0;
	}
	HCO_ASSERT(be->ref_count == 1);

	if (be->type != BM_TYPE::BM_TYPE_USER && !nodebug) {
		outwnd_log_category("BmpMan", "Loading %s for the first time.\n", be->filename);
		outwnd_log_category("Paging", "Loading %s (%dx%dx%d)\n", be->filename, bmp->w, bmp->h, bpp);
	}

	if (flags & BMP_AABITMAP) {
		bm_select_aabitmap_format();
	} else if (flags & BMP_TEX_ANY) {
		bm_select_texture_format();
	} else {
		bm_select_screen_format();
	}

	const BM_TYPE type = be->type == BM_TYPE::BM_TYPE_EFF ? be->info.ani.eff_type : be->type;
	const int code = static_cast<int>(type);
	if (code < 1 || code > 20 || type == BM_TYPE::BM_TYPE_EFF || type == BM_TYPE::BM_TYPE_RENDER_TARGET_STATIC ||
		type == BM_TYPE::BM_TYPE_RENDER_TARGET_DYNAMIC) {
		dialogs_report_warning(LOCATION, "Unsupported type in bm_lock -- %d\n", code);
		bm_select_screen_format();
		return -1;
	}

	switch (type) {
	case BM_TYPE::BM_TYPE_USER:
	case BM_TYPE::BM_TYPE_3D:
		bm_lock_user(be, bmp, bpp, flags);
		break;
	case BM_TYPE::BM_TYPE_PCX:
		bm_lock_pcx(handle, be, bmp, bpp, flags);
		break;
	case BM_TYPE::BM_TYPE_ANI:
		bm_lock_ani(be, bpp, flags);
		break;
	case BM_TYPE::BM_TYPE_TGA:
		bm_lock_tga(handle, be, bmp, bpp, flags);
		break;
	case BM_TYPE::BM_TYPE_PNG:
		if (be->info.ani.is_apng) {
			bm_lock_apng(be, bpp);
		} else {
			bm_lock_png(handle, be, bmp);
		}
		break;
	case BM_TYPE::BM_TYPE_JPG:
		bm_lock_jpg(handle, be, bmp);
		break;
	case BM_TYPE::BM_TYPE_KTX:
		bm_lock_ktx(handle, be, bmp);
		break;
	default:
		// DDS and its compression kinds.
		bm_lock_dds(handle, be, bmp);
		break;
	}

	bm_select_screen_format();
	return bmp->data != nullptr ? 0 : -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Locking

bitmap* bm_lock(int handle, int bpp, int flags, bool nodebug)
{
	HCO_ASSERT_MSG(bm_inited, "bmpman must be initialized before this function can be called!");
	if (!bm_inited) {
		return nullptr;
	}
	bitmap_slot* be = caller_slot(handle, "bm_lock");
	if (be == nullptr) {
		return nullptr;
	}

	if (flags & BMP_AABITMAP) {
		bpp = 8;
	}
	if (Is_standalone) {
		bpp = 8;
		flags = 0;
	} else if ((flags & (BMP_TEX_XPARENT | BMP_TEX_OTHER)) && !(flags & BMP_TEX_COMP)) {
		HCO_ASSERT(bpp >= 16);
	} else if (flags & BMP_TEX_COMP) {
		HCO_ASSERT(bpp >= 16);
	} else if (flags & BMP_TEX_CUBEMAP) {
		// A DDS slot keeps BM_TYPE_DDS as its type; the cube map shows in its compression kind.
		HCO_ASSERT((be->comp_type == BM_TYPE::BM_TYPE_CUBEMAP_DDS) || (be->comp_type == BM_TYPE::BM_TYPE_CUBEMAP_DXT1) ||
				   (be->comp_type == BM_TYPE::BM_TYPE_CUBEMAP_DXT3) || (be->comp_type == BM_TYPE::BM_TYPE_CUBEMAP_DXT5));
		HCO_ASSERT(bpp >= 16);
	}
	HCO_ASSERT(be->type != BM_TYPE::BM_TYPE_NONE);
	HCO_ASSERT(be->ref_count >= 0);
	if (be->type == BM_TYPE::BM_TYPE_NONE || be->ref_count < 0) {
		return nullptr;
	}

	be->ref_count++;
	if (be->lock_total < 255) {
		be->lock_total++;
	}

	if (bm_load_image_data(handle, bpp, flags, nodebug) != 0 || !gr_screen.bm_data(handle, &be->bm)) {
		bm_unlock(handle);
		bm_unload(handle, 0, false);
		return nullptr;
	}

	++Locks_done;
	Pixels_locked += static_cast<uint64_t>(std::max<short>(be->bm.w, 0)) * static_cast<uint64_t>(std::max<short>(be->bm.h, 0));
	tracing_record_value(tracing::NumBitmapPage, static_cast<float>(Locks_done));
	tracing_record_value(tracing::SizeBitmapPage, static_cast<float>(Pixels_locked));

	if (bm_is_anim(be)) {
		const int first = be->info.ani.first_frame;
		for (int i = 0; i < be->info.ani.num_frames; ++i) {
			if (bitmap_slot* frame = bm_get_slot(first + i)) {
				frame->lock_uses++;
				frame->used_flags = flags;
			}
		}
	} else {
		be->lock_uses++;
		be->used_flags = flags;
	}
	return &be->bm;
}

void bm_unlock(int handle)
{
	HCO_ASSERT_MSG(bm_inited, "bmpman must be initialized before this function can be called!");
	if (!bm_inited) {
		return;
	}
	bitmap_slot* be = caller_slot(handle, "bm_unlock");
	if (be == nullptr) {
		return;
	}
	be->ref_count--;
	HCO_ASSERT(be->ref_count >= 0);
	// An unmatched unlock must not make a slot look released.
	if (be->ref_count < 0) {
		be->ref_count = 0;
	}
}

// ---------------------------------------------------------------------------------------------
// Page-in

void bm_page_in_texture(int handle)
{
	if (handle < 0) {
		return;
	}
	const bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr) {
		return;
	}
	int frames = 1;
	if (bm_is_anim(entry)) {
		frames = entry->info.ani.num_frames;
		if (frames <= 0) {
			return;
		}
	}
	for (int i = 0; i < frames; ++i) {
		bitmap_slot* frame = bm_get_slot(handle + i);
		if (frame == nullptr) {
			break;
		}
		frame->preload_count++;
		frame->preload_state = 1;
		switch (frame->comp_type) {
		case BM_TYPE::BM_TYPE_DXT1:
			frame->used_flags = BMP_TEX_DXT1;
			break;
		case BM_TYPE::BM_TYPE_DXT3:
			frame->used_flags = BMP_TEX_DXT3;
			break;
		case BM_TYPE::BM_TYPE_DXT5:
			frame->used_flags = BMP_TEX_DXT5;
			break;
		case BM_TYPE::BM_TYPE_BC7:
			frame->used_flags = BMP_TEX_BC7;
			break;
		case BM_TYPE::BM_TYPE_CUBEMAP_DXT1:
		case BM_TYPE::BM_TYPE_CUBEMAP_DXT3:
		case BM_TYPE::BM_TYPE_CUBEMAP_DXT5:
			frame->used_flags = BMP_TEX_CUBEMAP;
			break;
		case BM_TYPE::BM_TYPE_ETC2_RGB:
		case BM_TYPE::BM_TYPE_ETC2_SRGB:
			frame->used_flags = BMP_TEX_ETC2_RGB;
			break;
		case BM_TYPE::BM_TYPE_ETC2_RGB_A1:
		case BM_TYPE::BM_TYPE_ETC2_SRGB_A1:
			frame->used_flags = BMP_TEX_ETC2_RGB_A1;
			break;
		case BM_TYPE::BM_TYPE_ETC2_RGBA:
		case BM_TYPE::BM_TYPE_ETC2_SRGBA:
			frame->used_flags = BMP_TEX_ETC2_RGBA;
			break;
		default:
			frame->used_flags = BMP_TEX_OTHER;
			break;
		}
	}
}

void bm_page_in_aabitmap(int handle, int nframes)
{
	if (handle < 0) {
		return;
	}
	const bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr) {
		return;
	}
	HCO_ASSERT(bm_get_entry(handle)->handle == handle);
	for (int i = 0; i < nframes; ++i) {
		bitmap_slot* frame = bm_get_slot(handle + i);
		if (frame == nullptr) {
			break;
		}
		frame->preload_count++;
		frame->preload_state = 2;
		frame->used_flags = BMP_AABITMAP;
	}
}

// ---------------------------------------------------------------------------------------------
// Unloading and release

namespace {

// Step 4 of unload and release: takes back one load; true while other loads remain.
bool still_loaded(bitmap_slot* be)
{
	if (be->load_count > 0) {
		be->load_count--;
	}
	return be->load_count != 0;
}

} // namespace

int bm_unload(int handle, int /*clear_render_targets*/, bool nodebug)
{
	if (handle == -1) {
		return -1;
	}
	bitmap_slot* be = bm_get_slot(handle);
	if (be == nullptr || be->type == BM_TYPE::BM_TYPE_NONE || is_render_target(*be)) {
		return -1;
	}
	be = caller_slot(handle, "bm_unload");
	if (be == nullptr) {
		return -1;
	}

	if (be->ref_count != 0 && !nodebug) {
		outwnd_log_category("BmpMan", "Tried to unload %s that has a lock count of %d.. not unloading\n",
			be->filename, be->ref_count);
		return 0;
	}
	if (still_loaded(be) && !nodebug) {
		outwnd_log_category("BmpMan", "Tried to unload %s that has a load count of %d.. not unloading\n",
			be->filename, be->load_count + 1);
		return 0;
	}

	if (bm_is_anim(be)) {
		const int first = be->info.ani.first_frame;
		const bitmap_slot* first_entry = bm_get_slot(first);
		if (handle != first && (first_entry == nullptr || first_entry->bm.data == nullptr)) {
			return 1;
		}
		for (int i = 0; i < be->info.ani.num_frames; ++i) {
			bitmap_slot* frame = bm_get_slot(first + i);
			if (frame == nullptr) {
				break;
			}
			if (!nodebug) {
				outwnd_log_category("BmpMan", "Unloading %s frame %d.  %dx%dx%d\n", be->filename, i, be->bm.w,
					be->bm.h, be->bm.bpp);
			}
			gr_screen.bm_free_data(frame, false);
			bm_free_data(frame);
		}
		return 1;
	}

	if (!nodebug) {
		outwnd_log_category("BmpMan", "Unloading %s.  %dx%dx%d\n", be->filename, be->bm.w, be->bm.h, be->bm.bpp);
	}
	bm_free_renderer_data(be, false);
	return 1;
}

int bm_unload_fast(int handle)
{
	if (handle < 0) {
		return -1;
	}
	bitmap_slot* be = bm_get_slot(handle);
	if (be == nullptr || be->type == BM_TYPE::BM_TYPE_NONE || is_user(*be) || is_render_target(*be)) {
		return -1;
	}
	if (be->ref_count != 0) {
		outwnd_log_category("BmpMan", "Tried to unload_fast %s that has a lock count of %d.. not unloading\n",
			be->filename, be->ref_count);
		return 0;
	}
	be = caller_slot(handle, "bm_unload_fast");
	if (be == nullptr) {
		return -1;
	}
	outwnd_log_category("BmpMan", "Fast-unloading %s.  %dx%dx%d\n", be->filename, be->bm.w, be->bm.h, be->bm.bpp);
	bm_free_data_fast(handle);
	return 1;
}

int bm_release(int handle, int clear_render_targets)
{
	HCO_ASSERT_MSG(bm_inited, "bmpman must be initialized before this function can be called!");
	HCO_ASSERT(handle >= 0);
	if (!bm_inited || handle < 0) {
		return 0;
	}
	bitmap_slot* be = bm_get_slot(handle);
	if (be == nullptr || be->type == BM_TYPE::BM_TYPE_NONE) {
		return 0;
	}
	be = caller_slot(handle, "bm_release");
	if (be == nullptr) {
		return 0;
	}

	if (!clear_render_targets && is_render_target(*be)) {
		outwnd_log_category("BmpMan", "Tried to release a render target!\n");
		return 0;
	}

	const bool anim = bm_is_anim(be);
	const int first = anim ? be->info.ani.first_frame : handle;
	const int frames = anim ? be->info.ani.num_frames : 1;
	// Releasing frees every frame, so a lock on any of them must keep the whole animation.
	for (int i = 0; i < frames; ++i) {
		const bitmap_slot* frame = anim ? bm_get_slot(first + i) : be;
		if (frame != nullptr && frame->ref_count != 0) {
			outwnd_log_category("BmpMan", "Tried to release %s that has a lock count of %d.. not releasing\n",
				frame->filename, frame->ref_count);
			return 0;
		}
	}

	if (still_loaded(be)) {
		outwnd_log_category("BmpMan", "Tried to release %s that has a load count of %d.. not releasing\n",
			be->filename, be->load_count + 1);
		return 0;
	}

	if (be->type != BM_TYPE::BM_TYPE_USER) {
		outwnd_log_category("BmpMan", "Releasing bitmap %s with handle %i\n", be->filename, handle);
	}

	if (anim) {
		for (int i = 0; i < frames; ++i) {
			if (bitmap_slot* frame = bm_get_slot(first + i)) {
				gr_screen.bm_free_data(frame, true);
				bm_free_data(frame);
			}
		}
		for (int i = 0; i < frames; ++i) {
			if (bitmap_slot* frame = bm_get_slot(first + i)) {
				bm_clear_released_slot(*frame);
			}
		}
	} else {
		bm_free_renderer_data(be, true);
		bm_clear_released_slot(*be);
	}
	return 1;
}

// ---------------------------------------------------------------------------------------------
// SDL surfaces

SDL_Surface* bm_to_sdl_surface(int handle)
{
	HCO_ASSERT_MSG(bm_is_valid(handle), "%d is no valid bitmap handle!", handle);
	if (!bm_is_valid(handle)) {
		return nullptr;
	}
	bitmap* bmp = bm_lock(handle, 32, BMP_TEX_XPARENT);
	if (bmp == nullptr) {
		return nullptr;
	}

	SDL_Surface* surface = nullptr;
	// Images that keep their file's depth (24-bit Targa and JPEG) get an opaque alpha byte; other
	// depths would be read past the end of the data as 32-bit pixels.
	if (bmp->bpp == 32 || bmp->bpp == 24) {
		surface = SDL_CreateSurface(bmp->w, bmp->h, SDL_PIXELFORMAT_ARGB8888);
	} else {
		outwnd_log("Bitmap %s has %d bits per pixel; no 32-bit surface made\n", bm_get_slot(handle)->filename,
			bmp->bpp);
	}
	if (surface != nullptr) {
		SDL_LockSurface(surface);
		const int source_pixel = bmp->bpp / 8;
		for (int y = 0; y < bmp->h; ++y) {
			const ubyte* source = bmp->data + static_cast<size_t>(y) * static_cast<size_t>(bmp->w) * source_pixel;
			auto* dest = static_cast<ubyte*>(surface->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
			if (source_pixel == 4) {
				memcpy(dest, source, static_cast<size_t>(bmp->w) * 4);
			} else {
				for (int x = 0; x < bmp->w; ++x) {
					dest[x * 4 + 0] = source[x * 3 + 0];
					dest[x * 4 + 1] = source[x * 3 + 1];
					dest[x * 4 + 2] = source[x * 3 + 2];
					dest[x * 4 + 3] = 255;
				}
			}
		}
		SDL_UnlockSurface(surface);
	}

	bm_unlock(handle);
	bm_unload(handle, 0, true);
	return surface;
}
