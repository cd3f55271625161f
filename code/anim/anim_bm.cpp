// Stand-ins for the bitmap-manager and drawing services declared in anim_bm.h, until those
// subsystems provide them (see the header).

#include "anim/anim_bm.h"

#include "graphics/2d.h"

#ifndef HCO_BITMAP_SERVICES_PROVIDED

namespace {

const pixel_format* Current_format = &Gr_screen_format;

ushort pack_colours(ubyte red, ubyte green, ubyte blue)
{
	const pixel_format& f = *Current_format;
	const auto channel = [](const pixel_channel& c, ubyte value) {
		return c.scale > 0 ? static_cast<unsigned>((value / c.scale) << c.shift) : 0u;
	};
	return static_cast<ushort>(channel(f.red, red) | channel(f.green, green) | channel(f.blue, blue));
}

// Alpha 0 is the pixel 0 (fully transparent); otherwise the colours with the alpha bits set.
ushort pack_pixel16_alpha(ubyte red, ubyte green, ubyte blue, ubyte alpha)
{
	if (alpha == 0) {
		return 0;
	}
	return static_cast<ushort>(pack_colours(red, green, blue) | Current_format->alpha.mask);
}

// Alpha 0 is pure green, the chroma key of the screen format.
ushort pack_pixel16_keyed(ubyte red, ubyte green, ubyte blue, ubyte alpha)
{
	if (alpha == 0) {
		return static_cast<ushort>(Current_format->green.mask);
	}
	return pack_colours(red, green, blue);
}

int Next_user_bitmap = 1 << 20;

} // namespace

ushort (*bm_pack_pixel16)(ubyte red, ubyte green, ubyte blue, ubyte alpha) = pack_pixel16_keyed;

void bm_select_screen_format()
{
	Current_format = &Gr_screen_format;
	bm_pack_pixel16 = pack_pixel16_keyed;
}

void bm_select_texture_format()
{
	Current_format = &Gr_texture_format;
	bm_pack_pixel16 = pack_pixel16_alpha;
}

int bm_create(int bpp, int w, int h, void* data, int flags)
{
	(void)bpp;
	(void)w;
	(void)h;
	(void)flags;
	if (data == nullptr) {
		return -1;
	}
	// Handles that name no slot of the stand-in manager: releasing them does nothing.
	return Next_user_bitmap++;
}

void gr_set_bitmap(int handle, int blend_mode, float alpha)
{
	gr_screen.current_bitmap = handle;
	gr_screen.current_bitmap_blend_mode = blend_mode;
	gr_screen.current_alpha = alpha;
}

void gr_bitmap(int, int, int, bool, float) {}

void gr_aabitmap(int, int, int, bool, float) {}

void g3_draw_world_bitmap(const vec3d&, float) {}

#endif
