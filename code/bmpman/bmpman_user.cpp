// Bitmaps without a file: user bitmaps over caller memory, 3D bitmaps, render targets and the
// switch of the drawing target, and the read-back view that samples a texture's alpha channel.

#include "bmpman/bmpman.h"
#include "bmpman/bmpman_internal.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Render-target creation flags.
constexpr int RT_STATIC = 0x1;  // keeps a CPU-side copy
constexpr int RT_CUBEMAP = 0x4; // six faces

size_t non_negative(int value)
{
	return value > 0 ? static_cast<size_t>(value) : 0;
}

// Pixels read back from the renderer, by bitmap handle; the buffers come from the renderer's
// read-back (malloc) and are freed here.
struct cached_pixels {
	ubyte* data = nullptr;
	int width = 0;
	int height = 0;
};

ZRK_unordered_map<int, cached_pixels>& lookup_cache()
{
	static ZRK_unordered_map<int, cached_pixels> cache;
	return cache;
}

} // namespace

int bm_create(int bpp, int w, int h, void* data, int flags)
{
	if (bpp != 8) {
		HCO_ASSERT((bpp == 16) || (bpp == 24) || (bpp == 32));
	} else {
		HCO_ASSERT(flags & BMP_AABITMAP);
	}
	HCO_ASSERT_MSG(bm_inited, "bmpman must be initialized before this function can be called!");
	if (!bm_inited) {
		return -1;
	}
	if (data == nullptr) {
		Int3(LOCATION);
		return -1;
	}

	const int n = bm_get_next_handle(1);
	if (n < 0) {
		return -1;
	}
	bitmap_slot& entry = *bm_get_slot(n);
	bm_clear_slot(entry);
	snprintf(entry.filename, sizeof(entry.filename), "TMP%dx%d+%d", w, h, bpp);
	entry.load_count++;
	entry.bm.bpp = bpp;
	entry.bm.true_bpp = bpp;
	entry.info.user.bpp = static_cast<ubyte>(bpp);
	entry.bm.flags = flags;
	entry.info.user.flags = static_cast<ushort>(flags);
	entry.signature = bm_next_signature();
	entry.type = BM_TYPE::BM_TYPE_USER;
	entry.bm.w = static_cast<short>(w);
	entry.bm.rowsize = static_cast<short>(w);
	entry.bm.h = static_cast<short>(h);
	entry.info.user.data = data;
	entry.handle = n;
	entry.mem_taken = non_negative(w) * non_negative(bpp >> 3) * non_negative(h);
	bm_update_memory_used(n, static_cast<size_t>(entry.mem_taken));
	gr_screen.bm_create(&entry);
	return n;
}

int bm_create_3d(int w, int h, int d, void* data)
{
	HCO_ASSERT_MSG(bm_inited, "bmpman must be initialized before this function can be called!");
	if (!bm_inited) {
		return -1;
	}
	HCO_ASSERT_MSG(data != nullptr, "No valid data received for 3D Bitmap creation!");
	if (data == nullptr) {
		return -1;
	}

	const int n = bm_get_next_handle(1);
	if (n < 0) {
		return -1;
	}
	bitmap_slot& entry = *bm_get_slot(n);
	bm_clear_slot(entry);
	snprintf(entry.filename, sizeof(entry.filename), "TMP%dx%dx%d+%d", w, h, d, 32);
	entry.load_count++;
	entry.bm.bpp = 32;
	entry.bm.true_bpp = 32;
	entry.info.user.bpp = 32;
	entry.bm.flags = BMP_TEX_XPARENT;
	entry.info.user.flags = BMP_TEX_XPARENT;
	entry.signature = bm_next_signature();
	entry.type = BM_TYPE::BM_TYPE_3D;
	entry.bm.w = static_cast<short>(w);
	entry.bm.rowsize = static_cast<short>(w);
	entry.bm.h = static_cast<short>(h);
	entry.bm.d = static_cast<short>(d);
	entry.info.user.data = data;
	entry.handle = n;
	entry.mem_taken = non_negative(w) * non_negative(h) * non_negative(d) * 4;
	bm_update_memory_used(n, static_cast<size_t>(entry.mem_taken));
	gr_screen.bm_create(&entry);
	return n;
}

int bm_make_render_target(int w, int h, int flags)
{
	HCO_ASSERT_MSG(bm_inited, "bmpman must be initialized before this function can be called!");
	if (!bm_inited) {
		return -1;
	}
	const int n = bm_get_next_handle(1);
	if (n < 0) {
		return -1;
	}

	int bpp = 32;
	int mm_lvl = 0;
	if (!gr_screen.bm_make_render_target(n, &w, &h, &bpp, &mm_lvl, flags)) {
		return -1;
	}
	HCO_ASSERT(mm_lvl > 0);

	size_t size = 0;
	if (flags & RT_STATIC) {
		size = non_negative(w) * non_negative(h) * non_negative(bpp >> 3);
		if (mm_lvl > 1) {
			// The smaller levels together add a third, less one byte.
			size += size / 3 - 1;
		}
		if (flags & RT_CUBEMAP) {
			size *= 6;
		}
	}

	bitmap_slot& entry = *bm_get_slot(n);
	bm_clear_slot(entry);
	entry.signature = bm_next_signature();
	entry.type = (flags & RT_STATIC) ? BM_TYPE::BM_TYPE_RENDER_TARGET_STATIC : BM_TYPE::BM_TYPE_RENDER_TARGET_DYNAMIC;
	snprintf(entry.filename, sizeof(entry.filename), "RT_%dx%d+%d", w, h, bpp);
	entry.bm.w = static_cast<short>(w);
	entry.bm.rowsize = static_cast<short>(w);
	entry.bm.h = static_cast<short>(h);
	entry.bm.bpp = bpp;
	entry.bm.true_bpp = bpp;
	entry.bm.flags = flags & 0xFF;
	entry.num_mipmaps = mm_lvl;
	entry.mem_taken = size;
	entry.dir_type = CF_TYPE_ANY;
	entry.handle = n;
	if (size != 0) {
		entry.bm.data = static_cast<ubyte*>(bm_malloc(n, size));
	}
	return n;
}

bool bm_set_render_target(int handle, int face)
{
	graphics::DebugScope scope("Set render target");

	if (handle >= 0 && (!bm_is_valid(handle) || !bm_is_render_target(handle))) {
		outwnd_log("Trying to set invalid bitmap (handle: %i) as render target!\n", handle);
		return false;
	}
	if (!gr_screen.bm_set_render_target(handle, face)) {
		return false;
	}

	screen& s = gr_screen;
	// The screen's own size is kept while targets are drawn to, and comes back with -1.
	if (s.current_render_target == -1) {
		s.saved_geometry.max_w = s.max_w;
		s.saved_geometry.max_h = s.max_h;
		s.saved_geometry.base_w = s.base_w;
		s.saved_geometry.base_h = s.base_h;
		s.saved_geometry.base_zoomed_w = s.base_zoomed_w;
		s.saved_geometry.base_zoomed_h = s.base_zoomed_h;
		s.saved_geometry.center_w = s.center_w;
		s.saved_geometry.center_h = s.center_h;
		s.saved_geometry.center_offset_x = s.center_offset_x;
		s.saved_geometry.center_offset_y = s.center_offset_y;
	}
	if (handle == -1) {
		s.max_w = s.saved_geometry.max_w;
		s.max_h = s.saved_geometry.max_h;
		s.base_w = s.saved_geometry.base_w;
		s.base_h = s.saved_geometry.base_h;
		s.base_zoomed_w = s.saved_geometry.base_zoomed_w;
		s.base_zoomed_h = s.saved_geometry.base_zoomed_h;
		s.center_w = s.saved_geometry.center_w;
		s.center_h = s.saved_geometry.center_h;
		s.center_offset_x = s.saved_geometry.center_offset_x;
		s.center_offset_y = s.saved_geometry.center_offset_y;
	} else {
		const bitmap_slot* entry = bm_get_slot(handle);
		s.max_w = s.base_w = s.base_zoomed_w = s.center_w = entry->bm.w;
		s.max_h = s.base_h = s.base_zoomed_h = s.center_h = entry->bm.h;
		s.center_offset_x = 0;
		s.center_offset_y = 0;
	}

	s.current_render_target = handle;
	s.render_target_face = face;
	gr_reset_clip();
	// The 2D projection over the new size belongs to the graphics layer's matrices; the viewport is
	// set here.
	s.set_viewport(0, 0, s.max_w, s.max_h);
	return true;
}

bool bm_release_rendertarget(int handle)
{
	HCO_ASSERT(handle >= 0);
	if (!bm_inited || handle < 0) {
		return false;
	}
	bitmap_slot* entry = bm_get_slot(handle);
	if (entry == nullptr || entry->type == BM_TYPE::BM_TYPE_NONE) {
		return false;
	}
	HCO_ASSERT_MSG(entry->handle == handle,
		"Invalid bitmap handle number %d (expected %d) for %s passed to bm_release_rendertarget()\n", entry->handle,
		handle, entry->filename);
	if (entry->handle != handle) {
		return false;
	}
	if (bm_is_anim(entry)) {
		HCO_ASSERT_MSG(false, "Cannot release a render target of an animation (bitmap handle number %d for %s)!\n",
			handle, entry->filename);
		return false;
	}
	if (!bm_is_render_target(handle)) {
		outwnd_log_category("BmpMan", "Tried to release a render target of a non-rendered bitmap!\n");
		return false;
	}
	gr_screen.bm_free_data(entry, false);
	return true;
}

// ---------------------------------------------------------------------------------------------
// Pixel look-up

void bm_lookup_cache_clear()
{
	for (auto& entry : lookup_cache()) {
		free(entry.second.data);
	}
	lookup_cache().clear();
}

void bm_lookup_cache_drop(int handle)
{
	auto& cache = lookup_cache();
	const auto found = cache.find(handle);
	if (found != cache.end()) {
		free(found->second.data);
		cache.erase(found);
	}
}

BitmapLookup::BitmapLookup(int bitmap_num)
{
	if (!bm_is_valid(bitmap_num)) {
		return;
	}
	Num_channels = bm_has_alpha_channel(bitmap_num) ? 4 : 3;

	auto& cache = lookup_cache();
	const auto found = cache.find(bitmap_num);
	if (found != cache.end()) {
		Bitmap_data = found->second.data;
		Width = found->second.width;
		Height = found->second.height;
		return;
	}

	int width = 0;
	int height = 0;
	ubyte* data = gr_screen.get_bitmap_from_texture(bitmap_num, &width, &height);
	if (data == nullptr) {
		return;
	}
	// An empty image has no pixel to sample.
	if (width <= 0 || height <= 0) {
		free(data);
		return;
	}
	cache[bitmap_num] = {data, width, height};
	Bitmap_data = data;
	Width = width;
	Height = height;
}

float BitmapLookup::get_channel_alpha(float u, float v) const
{
	HCO_ASSERT(Bitmap_data != NULL);
	if (Bitmap_data == nullptr || Num_channels < 4) {
		return 1.0f;
	}
	if (!std::isfinite(u)) {
		u = 0.0f;
	}
	if (!std::isfinite(v)) {
		v = 0.0f;
	}
	u -= std::floor(u);
	v -= std::floor(v);
	const int row = static_cast<int>(v * static_cast<float>(Height - 1));
	const int column = static_cast<int>(u * static_cast<float>(Width - 1));
	const size_t offset = (static_cast<size_t>(Width) * static_cast<size_t>(row) + static_cast<size_t>(column)) *
						  static_cast<size_t>(Num_channels);
	return static_cast<float>(Bitmap_data[offset + 3]) / 255.0f;
}
