#pragma once
// What the ANI player and the palette readers need of the bitmap manager and of 2D/3D drawing,
// none of which exists yet: the current 16-bit pixel packer and the pixel-format selection, user
// bitmaps, and drawing the current bitmap on the screen or in the world. The definitions in
// anim_bm.cpp are stand-ins, compiled unless HCO_BITMAP_SERVICES_PROVIDED is defined; once the
// bitmap manager and the drawing layer provide these names, define it (or drop anim_bm.cpp and
// include their headers here instead).

#include "globalincs/types.h"
#include "math/vecmat.h"

// Lock and creation flag: an 8-bit alpha-only bitmap.
constexpr int BMP_AABITMAP = 0x1;

// The current 16-bit packer: red, green, blue and alpha bytes into one pixel of the current
// format. Alpha 0 gives the format's transparent value, any other alpha an opaque pixel.
extern ushort (*bm_pack_pixel16)(ubyte red, ubyte green, ubyte blue, ubyte alpha);

// Make the screen format (with the chroma-keyed packer) or the texture format (with the alpha
// packer) current.
void bm_select_screen_format();
void bm_select_texture_format();

// A user bitmap over the caller's pixels (not copied; kept alive until released); -1 on failure.
int bm_create(int bpp, int w, int h, void* data, int flags);
// Gives up one use of the bitmap (the bitmap manager's own, declared in bmpman/bmpman.h).
bool bm_release(int handle);

// The bitmap the next bitmap drawing calls draw, with its blending mode and alpha (0 to 1).
void gr_set_bitmap(int handle, int blend_mode, float alpha);
// Draws the current bitmap at 2D base coordinates; the alpha-only form in the current colour.
void gr_bitmap(int x, int y, int resize_mode, bool mirror, float scale);
void gr_aabitmap(int x, int y, int resize_mode, bool mirror, float scale);
// Draws the current bitmap in the world as a square of the given size facing the viewer, centred
// on the rotated point, with a default material.
void g3_draw_world_bitmap(const vec3d& position, float size);
