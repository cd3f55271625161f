#pragma once
// What the ANI player needs of 2D and 3D bitmap drawing, which does not exist yet: making a bitmap
// current and drawing it on the screen or facing the viewer in the world. The definitions in
// anim_draw.cpp are stand-ins, compiled unless HCO_BITMAP_DRAWING_PROVIDED is defined; once the
// graphics layer provides these names, define it (or drop anim_draw.cpp and include its header).

struct vertex;
class material;

// The bitmap the next bitmap drawing calls draw, with its blending mode and alpha (0 to 1).
void gr_set_bitmap(int handle, int blend_mode, float alpha);
// Draws the current bitmap at 2D base coordinates; the alpha-only form in the current colour.
void gr_bitmap(int x, int y, int resize_mode, bool mirror, float scale);
void gr_aabitmap(int x, int y, int resize_mode, bool mirror, float scale);
// Draws the current bitmap as a square of the given radius facing the viewer at a rotated vertex.
void g3_draw_facing_bitmap(const vertex* position, float radius, material* mat);
