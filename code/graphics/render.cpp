#include "graphics/render.h"

#include "bmpman/bmpman.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/paths/PathRenderer.h"
#include "osapi/dialogs.h"
#include "render/3ddraw.h"

#include <algorithm>
#include <cmath>

gr_buffer_handle gr_immediate_buffer_handle;
size_t immediate_buffer_offset = 0;
size_t immediate_buffer_size = 0;

namespace {

// The smallest step the immediate buffer grows by, in bytes.
constexpr size_t IMMEDIATE_BUFFER_MIN_GROWTH = 2048;

bool stub_renderer_active()
{
	return gr_screen.mode == GraphicsAPI::Stub;
}

bool is_resized(int resize_mode)
{
	return resize_mode != GR_RESIZE_NONE && (gr_screen.nonstandard_size || gr_screen.current_render_target != -1);
}

// The clip edges (inclusive, relative to the clip origin) that coordinates of the resize mode are
// compared with.
struct clip_edges {
	int left;
	int right;
	int top;
	int bottom;
};

clip_edges clip_for(int resize_mode)
{
	if (is_resized(resize_mode)) {
		return {gr_screen.clip_left_unscaled, gr_screen.clip_right_unscaled, gr_screen.clip_top_unscaled,
			gr_screen.clip_bottom_unscaled};
	}
	return {gr_screen.clip_left, gr_screen.clip_right, gr_screen.clip_top, gr_screen.clip_bottom};
}

// The current bitmap's size; 0 x 0 for a handle that names no image.
void current_bitmap_size(int* w, int* h)
{
	*w = 0;
	*h = 0;
	bm_get_info(gr_screen.current_bitmap, w, h);
}

// A 2D vertex of the quads: screen position and texture coordinates.
struct quad_vertex {
	float x;
	float y;
	float u;
	float v;
};

vertex_layout quad_layout()
{
	vertex_layout layout;
	layout.add_vertex_component(vertex_format::SCREEN_POS, sizeof(quad_vertex), 0);
	layout.add_vertex_component(vertex_format::TEX_COORD2, sizeof(quad_vertex), 8);
	return layout;
}

// The clipping shared by gr_aabitmap_ex and gr_bitmap_part: cuts the destination rectangle
// (x, y, w, h) with source origin (sx, sy) to the clip edges and to the bitmap (bw x bh). On
// success x, y, w, h, sx and sy describe the part to draw.
bool clip_bitmap_part(int& x, int& y, int& w, int& h, int& sx, int& sy, int bw, int bh, const clip_edges& clip)
{
	int dx1 = x;
	int dy1 = y;
	int dx2 = x + w - 1;
	int dy2 = y + h - 1;

	// A negative source origin shifts the destination; the clip then runs once more with it.
	for (int pass = 0; pass < 2; ++pass) {
		if (dx1 > clip.right || dx2 < clip.left || dy1 > clip.bottom || dy2 < clip.top) {
			return false;
		}
		if (dx1 < clip.left) {
			sx += clip.left - dx1;
			dx1 = clip.left;
		}
		if (dy1 < clip.top) {
			sy += clip.top - dy1;
			dy1 = clip.top;
		}
		dx2 = std::min(dx2, clip.right);
		dy2 = std::min(dy2, clip.bottom);

		bool shifted = false;
		if (sx < 0) {
			dx1 -= sx;
			sx = 0;
			shifted = true;
		}
		if (sy < 0) {
			dy1 -= sy;
			sy = 0;
			shifted = true;
		}

		w = dx2 - dx1 + 1;
		h = dy2 - dy1 + 1;
		if (sx + w > bw) {
			w = bw - sx;
			dx2 = dx1 + w - 1;
		}
		if (sy + h > bh) {
			h = bh - sy;
			dy2 = dy1 + h - 1;
		}
		if (w <= 0 || h <= 0) {
			return false;
		}
		if (!shifted) {
			break;
		}
	}

	x = dx1;
	y = dy1;
	return true;
}

int clamp_byte(int value)
{
	return std::max(0, std::min(255, value));
}

void flash_internal(int r, int g, int b, int a, bool additive)
{
	r = clamp_byte(r);
	g = clamp_byte(g);
	b = clamp_byte(b);
	a = clamp_byte(a);

	material mat;
	if (additive) {
		mat.set_color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
			1.0f);
		mat.set_blend_mode(ALPHA_BLEND_ALPHA_ADDITIVE);
	} else {
		mat.set_color(r, g, b, a);
		mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	}
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);

	const float x1 = static_cast<float>(gr_screen.offset_x + gr_screen.clip_left);
	const float y1 = static_cast<float>(gr_screen.offset_y + gr_screen.clip_top);
	const float x2 = static_cast<float>(gr_screen.offset_x + gr_screen.clip_right + 1);
	const float y2 = static_cast<float>(gr_screen.offset_y + gr_screen.clip_bottom + 1);
	const float corners[8] = {x1, y1, x1, y2, x2, y1, x2, y2};

	vertex_layout layout;
	layout.add_vertex_component(vertex_format::SCREEN_POS, sizeof(float) * 2, 0);
	gr_render_primitives_2d_immediate(&mat, PRIM_TYPE_TRISTRIP, &layout, 4, corners, sizeof(corners));
}

} // namespace

size_t gr_add_to_immediate_buffer(size_t size, const void* data)
{
	if (stub_renderer_active()) {
		return 0;
	}
	graphics::DebugScope scope("Add data to immediate buffer");

	if (!gr_immediate_buffer_handle.isValid()) {
		gr_immediate_buffer_handle = gr_screen.create_buffer(BufferType::Vertex, BufferUsageHint::Dynamic, false);
	}

	HCO_ASSERT(size > 0 && data != NULL);
	if (size == 0 || data == nullptr) {
		return immediate_buffer_offset;
	}

	if (immediate_buffer_offset + size > immediate_buffer_size) {
		// New storage rather than a copy: the draws already issued this frame keep the old one.
		immediate_buffer_offset = 0;
		immediate_buffer_size += std::max(size, IMMEDIATE_BUFFER_MIN_GROWTH);
		gr_screen.update_buffer_data(gr_immediate_buffer_handle, immediate_buffer_size, nullptr);
	}

	gr_screen.update_buffer_data_offset(gr_immediate_buffer_handle, immediate_buffer_offset, size, data);
	const size_t offset = immediate_buffer_offset;
	immediate_buffer_offset += size;
	return offset;
}

void gr_reset_immediate_buffer()
{
	if (!gr_immediate_buffer_handle.isValid()) {
		return;
	}
	gr_screen.update_buffer_data(gr_immediate_buffer_handle, immediate_buffer_size, nullptr);
	immediate_buffer_offset = 0;
}

void gr_bitmap_quad_internal(int x, int y, int w, int h, int sx, int sy, int resize_mode, bool aabitmap,
	bool mirror, const color& clr, float scale)
{
	if (stub_renderer_active()) {
		return;
	}
	if (w < 1 || h < 1) {
		return;
	}
	// An alpha mask takes its colour from the colour's alpha; an opaque colour has none to give.
	if (aabitmap && !clr.is_alpha_color) {
		return;
	}

	int bw_int;
	int bh_int;
	current_bitmap_size(&bw_int, &bh_int);
	// A handle that names no image has no size: there is nothing to map onto the quad.
	if (bw_int <= 0 || bh_int <= 0) {
		return;
	}
	float bw = static_cast<float>(bw_int);
	float bh = static_cast<float>(bh_int);
	if (scale != 1.0f) {
		bw *= scale;
		bh *= scale;
	}

	float u_left = static_cast<float>(sx) / bw;
	const float v_top = static_cast<float>(sy) / bh;
	float u_right = static_cast<float>(sx + w) / bw;
	const float v_bottom = static_cast<float>(sy + h) / bh;

	const bool resized = is_resized(resize_mode);
	float x1 = static_cast<float>(x + (resized ? gr_screen.offset_x_unscaled : gr_screen.offset_x));
	float y1 = static_cast<float>(y + (resized ? gr_screen.offset_y_unscaled : gr_screen.offset_y));
	float x2 = x1 + static_cast<float>(w);
	float y2 = y1 + static_cast<float>(h);
	if (resized) {
		gr_resize_screen_pos_float(&x1, &y1, nullptr, nullptr, resize_mode);
		gr_resize_screen_pos_float(&x2, &y2, nullptr, nullptr, resize_mode);
	}

	if (mirror) {
		std::swap(u_left, u_right);
	}

	material mat;
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_texture_map(TM_BASE, gr_screen.current_bitmap);
	mat.set_color(clr.red, clr.green, clr.blue, clr.alpha);
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_cull_mode(false);
	if (aabitmap) {
		mat.set_texture_type(TEX_TYPE_AABITMAP);
	} else if (gr_screen.current_bitmap >= 0 && bm_has_alpha_channel(gr_screen.current_bitmap)) {
		mat.set_texture_type(TEX_TYPE_XPARENT);
	} else {
		mat.set_texture_type(TEX_TYPE_NORMAL);
	}

	graphics::DebugScope scope("Draw textured quad");
	const quad_vertex verts[4] = {
		{x1, y1, u_left, v_top},
		{x1, y2, u_left, v_bottom},
		{x2, y1, u_right, v_top},
		{x2, y2, u_right, v_bottom},
	};
	vertex_layout layout = quad_layout();
	const size_t offset = gr_add_to_immediate_buffer(sizeof(verts), verts);
	gr_screen.render_primitives(&mat, PRIM_TYPE_TRISTRIP, &layout, 0, 4, gr_immediate_buffer_handle, offset);
}

void gr_aabitmap(int x, int y, int resize_mode, bool mirror, float scale)
{
	if (stub_renderer_active()) {
		return;
	}
	graphics::DebugScope scope("Draw AA-bitmap");

	int w;
	int h;
	current_bitmap_size(&w, &h);
	if (scale != 1.0f) {
		w = static_cast<int>(static_cast<float>(w) * scale);
		h = static_cast<int>(static_cast<float>(h) * scale);
	}

	const clip_edges clip = clip_for(resize_mode);
	if (x > clip.right || x + w - 1 < clip.left || y > clip.bottom || y + h - 1 < clip.top) {
		return;
	}

	const int dx1 = std::max(x, clip.left);
	const int dy1 = std::max(y, clip.top);
	const int dx2 = std::min(clip.right, x + w - 1);
	const int dy2 = std::min(clip.bottom, y + h - 1);

	// A mirrored bitmap loses its right-hand source columns to a cut on the left.
	int sx;
	if (mirror) {
		sx = std::max(0, (x + w - 1) - clip.right);
	} else {
		sx = std::max(0, clip.left - x);
	}
	const int sy = std::max(0, clip.top - y);

	if (sx < w && sy < h) {
		gr_bitmap_quad_internal(dx1, dy1, dx2 - dx1 + 1, dy2 - dy1 + 1, sx, sy, resize_mode, true, mirror,
			gr_active_color(), scale);
	}
}

void gr_aabitmap_ex(int x, int y, int w, int h, int sx, int sy, int resize_mode, bool /*mirror*/, float scale)
{
	if (stub_renderer_active()) {
		return;
	}
	int bw;
	int bh;
	current_bitmap_size(&bw, &bh);
	if (scale != 1.0f) {
		sx = static_cast<int>(static_cast<float>(sx) * scale);
		sy = static_cast<int>(static_cast<float>(sy) * scale);
		w = static_cast<int>(static_cast<float>(w) * scale);
		h = static_cast<int>(static_cast<float>(h) * scale);
		bw = static_cast<int>(static_cast<float>(bw) * scale);
		bh = static_cast<int>(static_cast<float>(bh) * scale);
	}
	if (!clip_bitmap_part(x, y, w, h, sx, sy, bw, bh, clip_for(resize_mode))) {
		return;
	}
	gr_bitmap_quad_internal(x, y, w, h, sx, sy, resize_mode, true, false, gr_active_color(), scale);
}

void gr_bitmap_part(int x, int y, int w, int h, float scale)
{
	if (stub_renderer_active()) {
		return;
	}
	int sx = 0;
	int sy = 0;
	int bw;
	int bh;
	current_bitmap_size(&bw, &bh);
	if (scale != 1.0f) {
		w = static_cast<int>(static_cast<float>(w) * scale);
		h = static_cast<int>(static_cast<float>(h) * scale);
		bw = static_cast<int>(static_cast<float>(bw) * scale);
		bh = static_cast<int>(static_cast<float>(bh) * scale);
	}
	if (!clip_bitmap_part(x, y, w, h, sx, sy, bw, bh, clip_for(GR_RESIZE_NONE))) {
		return;
	}
	color white;
	gr_init_alpha_color(&white, 255, 255, 255, static_cast<int>(gr_screen.current_alpha * 255.0f));
	gr_bitmap_quad_internal(x, y, w, h, sx, sy, GR_RESIZE_NONE, false, false, white, scale);
}

void gr_bitmap_list(const bitmap_rect* rect, int resize_mode, material* mat, float angle)
{
	if (stub_renderer_active()) {
		return;
	}
	graphics::DebugScope scope("2D Bitmap list");

	float x = static_cast<float>(rect->x);
	float y = static_cast<float>(rect->y);
	float w = static_cast<float>(rect->w);
	float h = static_cast<float>(rect->h);
	if (rect->w <= 0 || rect->h <= 0) {
		int bw;
		int bh;
		current_bitmap_size(&bw, &bh);
		w = static_cast<float>(bw);
		h = static_cast<float>(bh);
	}
	if (is_resized(resize_mode)) {
		gr_resize_screen_pos_float(&x, &y, &w, &h, resize_mode);
	}

	struct corner {
		float x;
		float y;
		float u;
		float v;
	};
	corner corners[6] = {
		{x, y, rect->u_left, rect->v_top},
		{x + w, y, rect->u_right, rect->v_top},
		{x + w, y + h, rect->u_right, rect->v_bottom},
		{x, y, rect->u_left, rect->v_top},
		{x + w, y + h, rect->u_right, rect->v_bottom},
		{x, y + h, rect->u_left, rect->v_bottom},
	};
	if (angle != 0.0f) {
		const float cx = x + w / 2.0f;
		const float cy = y + h / 2.0f;
		const float c = std::cos(angle);
		const float s = std::sin(angle);
		for (auto& p : corners) {
			const float dx = p.x - cx;
			const float dy = p.y - cy;
			p.x = dx * c - dy * s + cx;
			p.y = dy * c + dx * s + cy;
		}
	}

	vertex verts[6] = {};
	for (int i = 0; i < 6; ++i) {
		verts[i].screen_x = corners[i].x;
		verts[i].screen_y = corners[i].y;
		verts[i].screen_w = 0.1f;
		verts[i].u = corners[i].u;
		verts[i].v = corners[i].v;
		verts[i].flags = PF_PROJECTED;
	}
	g3_render_primitives_textured(mat, verts, 6, PRIM_TYPE_TRIS, true);
}

void gr_textured_quad(material* mat, float xa, float ya, float ua, float va, float xb, float yb, float ub, float vb)
{
	if (stub_renderer_active()) {
		return;
	}
	graphics::DebugScope scope("Draw textured quad");
	const quad_vertex verts[4] = {
		{xa, ya, ua, va},
		{xa, yb, ua, vb},
		{xb, ya, ub, va},
		{xb, yb, ub, vb},
	};
	vertex_layout layout = quad_layout();
	const size_t offset = gr_add_to_immediate_buffer(sizeof(verts), verts);
	gr_screen.render_primitives(mat, PRIM_TYPE_TRISTRIP, &layout, 0, 4, gr_immediate_buffer_handle, offset);
}

void gr_flash(int r, int g, int b)
{
	if (stub_renderer_active()) {
		return;
	}
	if (r != 0 || g != 0 || b != 0) {
		flash_internal(r, g, b, 255, true);
	}
}

void gr_flash_alpha(int r, int g, int b, int a)
{
	if (stub_renderer_active()) {
		return;
	}
	if (r != 0 || g != 0 || b != 0 || a != 0) {
		flash_internal(r, g, b, a, false);
	}
}

void gr_render_primitives_immediate(material* mat, primitive_type prim_type, vertex_layout* layout, int n_verts,
	const void* data, size_t size)
{
	if (stub_renderer_active()) {
		return;
	}
	const size_t offset = gr_add_to_immediate_buffer(size, data);
	gr_screen.render_primitives(mat, prim_type, layout, 0, n_verts, gr_immediate_buffer_handle, offset);
}

void gr_render_primitives_2d_immediate(material* mat, primitive_type prim_type, vertex_layout* layout, int n_verts,
	const void* data, size_t size)
{
	if (stub_renderer_active()) {
		return;
	}
	gr_set_2d_matrix();
	gr_render_primitives_immediate(mat, prim_type, layout, n_verts, data, size);
	gr_end_2d_matrix();
}
