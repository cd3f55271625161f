// Stand-ins for the bitmap drawing declared in anim_draw.h, until the graphics layer provides it
// (see the header). Making a bitmap current is kept in the screen record, as the real call does;
// the drawing calls draw nothing, as the stub renderer would.

#include "anim/anim_draw.h"

#include "graphics/2d.h"

#ifndef HCO_BITMAP_DRAWING_PROVIDED

void gr_set_bitmap(int handle, int blend_mode, float alpha)
{
	gr_screen.current_bitmap = handle;
	gr_screen.current_bitmap_blend_mode = blend_mode;
	gr_screen.current_alpha = alpha;
}

void gr_bitmap(int, int, int, bool, float) {}

void gr_aabitmap(int, int, int, bool, float) {}

void g3_draw_facing_bitmap(const vertex*, float, material*) {}

#endif
