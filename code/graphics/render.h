#pragma once
// Screen-space drawing of bitmaps and plain quads: the per-frame immediate vertex buffer that most
// 2D (and much 3D) geometry is appended to before its draw, clipped alpha-mask and part-bitmap
// drawing, rotated bitmap rectangles, explicit textured quads, the screen flash, and two helpers
// that draw caller-supplied vertices from the immediate buffer. Nothing is drawn or uploaded while
// the stub renderer is installed.

#include "graphics/2d.h"

#include <cstddef>

class material;
class vertex_layout;

// The immediate buffer: one GPU vertex buffer that only grows, made on first use. Growth gives it
// fresh storage instead of copying, so draws issued earlier in the frame keep their data.
extern gr_buffer_handle gr_immediate_buffer_handle;
// Bytes used in the current storage, and the storage's size.
extern size_t immediate_buffer_offset;
extern size_t immediate_buffer_size;

// Copies size bytes into the immediate buffer and returns their offset (0 with the stub renderer).
// The offset is valid for draws of the same frame.
size_t gr_add_to_immediate_buffer(size_t size, const void* data);
// Discards the buffer's contents; the end of frame does this.
void gr_reset_immediate_buffer();

// One rectangle of gr_bitmap_list, in screen pixels (before resizing), with its texture coordinates.
struct bitmap_rect {
	int x = 0;
	int y = 0;
	int w = 0;
	int h = 0;
	float u_left = 0.0f;
	float v_top = 0.0f;
	float u_right = 1.0f;
	float v_bottom = 1.0f;
};

// Draws the current bitmap as an alpha mask in the active colour, clipped to the clip area.
void gr_aabitmap(int x, int y, int resize_mode = GR_RESIZE_FULL, bool mirror = false, float scale = 1.0f);
// The w x h part at source (sx, sy) of the current bitmap as an alpha mask, clipped.
void gr_aabitmap_ex(int x, int y, int w, int h, int sx, int sy, int resize_mode = GR_RESIZE_FULL,
	bool mirror = false, float scale = 1.0f);
// The top-left w x h part of the current bitmap in pixels, clipped, in white at the screen's
// current alpha.
void gr_bitmap_part(int x, int y, int w, int h, float scale = 1.0f);
// The textured quad the three above end in: the w x h part at (sx, sy) of the current bitmap at
// (x, y) in the colour; aabitmap draws an alpha mask and needs an alpha colour.
void gr_bitmap_quad_internal(int x, int y, int w, int h, int sx, int sy, int resize_mode, bool aabitmap,
	bool mirror, const color& clr, float scale);
// One bitmap rectangle drawn through the material, rotated by angle (radians) about its centre. A
// rectangle without a size takes the current bitmap's.
void gr_bitmap_list(const bitmap_rect* rect, int resize_mode, material* mat, float angle = 0.0f);
// An axis-aligned quad from (xa, ya) to (xb, yb) in pixels, with its texture coordinates.
void gr_textured_quad(material* mat, float xa, float ya, float ua, float va, float xb, float yb, float ub, float vb);
// Colours the whole clip area: added to the picture, or blended at alpha a. Components are
// clamped to 0..255; all zero draws nothing.
void gr_flash(int r, int g, int b);
void gr_flash_alpha(int r, int g, int b, int a);

// Copies the vertices into the immediate buffer and draws them; the 2D form between
// gr_set_2d_matrix and gr_end_2d_matrix.
void gr_render_primitives_immediate(material* mat, primitive_type prim_type, vertex_layout* layout, int n_verts,
	const void* data, size_t size);
void gr_render_primitives_2d_immediate(material* mat, primitive_type prim_type, vertex_layout* layout, int n_verts,
	const void* data, size_t size);
