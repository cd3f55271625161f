// Screen-aligned bitmap quads and thick screen line strips, drawn through the renderer's general
// draw call in a 2D projection from the immediate buffer.

#include "graphics/2d.h"

#include "bmpman/bmpman.h"
#include "graphics/material.h"
#include "graphics/render.h"
#include "render/3d.h"
#include "render/3ddraw.h"

#include <cmath>

namespace {

bool stub_renderer_active()
{
	return gr_screen.mode == GraphicsAPI::Stub;
}

// Offsets of the vertex record's fields, which renderer layouts point at.
constexpr size_t VERTEX_SCREEN = 12;
constexpr size_t VERTEX_TEXCOORD = 24;
constexpr size_t VERTEX_COLOR = 32;

void set_2d_vertex(vertex* v, float x, float y, float u, float tv)
{
	*v = vertex{};
	v->screen_x = x;
	v->screen_y = y;
	v->u = u;
	v->v = tv;
}

void make_bitmap_material(material* mat)
{
	material_set_bitmap_2d(mat, gr_screen.current_bitmap, gr_screen.current_bitmap_blend_mode == 1,
		gr_screen.current_alpha);
}

// A thick-line corner: rounded up to a whole pixel, then mapped like menu art on a scaled output.
void line_strip_corner(vertex* v, float x, float y)
{
	x = std::ceil(x);
	y = std::ceil(y);
	gr_resize_screen_pos_float(&x, &y, nullptr, nullptr, GR_RESIZE_MENU);
	*v = vertex{};
	v->screen_x = x;
	v->screen_y = y;
	v->screen_w = 0.1f;
	v->u = 0.5f;
	v->v = 0.5f;
	v->r = gr_screen.current_color.red;
	v->g = gr_screen.current_color.green;
	v->b = gr_screen.current_color.blue;
	v->a = gr_screen.current_color.alpha;
	v->flags = PF_PROJECTED;
}

} // namespace

void gr_set_bitmap(int bitmap, int blend_mode, int blit_mode, float alpha)
{
	gr_screen.current_bitmap = bitmap;
	gr_screen.current_bitmap_blend_mode = blend_mode;
	gr_screen.current_blit_mode = blit_mode;
	gr_screen.current_alpha = alpha;
}

void gr_bitmap(int x, int y, int resize_mode, bool mirror, float scale)
{
	graphics::DebugScope scope("2D Bitmap");
	if (stub_renderer_active()) {
		return;
	}

	int bw = 0;
	int bh = 0;
	bm_get_info(gr_screen.current_bitmap, &bw, &bh);
	if (scale != 1.0f) {
		bw = static_cast<int>(static_cast<float>(bw) * scale);
		bh = static_cast<int>(static_cast<float>(bh) * scale);
	}

	float dx = static_cast<float>(x);
	float dy = static_cast<float>(y);
	float dw = static_cast<float>(bw);
	float dh = static_cast<float>(bh);
	if (gr_resize_screen_pos_float(&dx, &dy, &dw, &dh, resize_mode)) {
		dx += static_cast<float>(gr_screen.offset_x);
		dy += static_cast<float>(gr_screen.offset_y);
	} else {
		dx += static_cast<float>(gr_screen.offset_x_unscaled);
		dy += static_cast<float>(gr_screen.offset_y_unscaled);
	}

	const float u_left = mirror ? 1.0f : 0.0f;
	const float u_right = mirror ? 0.0f : 1.0f;
	vertex verts[4];
	set_2d_vertex(&verts[0], dx, dy, u_left, 0.0f);
	set_2d_vertex(&verts[1], dx + dw, dy, u_right, 0.0f);
	set_2d_vertex(&verts[2], dx + dw, dy + dh, u_right, 1.0f);
	set_2d_vertex(&verts[3], dx, dy + dh, u_left, 1.0f);

	material mat;
	make_bitmap_material(&mat);
	g3_render_primitives_textured(&mat, verts, 4, PRIM_TYPE_TRIFAN, true);
}

void gr_bitmap_uv(int x, int y, int w, int h, float u0, float v0, float u1, float v1, int resize_mode)
{
	graphics::DebugScope scope("2D Bitmap UV");

	float dx = static_cast<float>(x);
	float dy = static_cast<float>(y);
	float dw = static_cast<float>(w);
	float dh = static_cast<float>(h);
	gr_resize_screen_pos_float(&dx, &dy, &dw, &dh, resize_mode);

	vertex verts[4];
	set_2d_vertex(&verts[0], dx, dy, u0, v0);
	set_2d_vertex(&verts[1], dx + dw, dy, u1, v0);
	set_2d_vertex(&verts[2], dx + dw, dy + dh, u1, v1);
	set_2d_vertex(&verts[3], dx, dy + dh, u0, v1);

	material mat;
	make_bitmap_material(&mat);

	if (stub_renderer_active()) {
		return;
	}
	vertex_layout layout;
	layout.add_vertex_component(vertex_format::SCREEN_POS, sizeof(vertex), VERTEX_SCREEN);
	layout.add_vertex_component(vertex_format::TEX_COORD2, sizeof(vertex), VERTEX_TEXCOORD);
	gr_render_primitives_2d_immediate(&mat, PRIM_TYPE_TRIFAN, &layout, 4, verts, sizeof(verts));
}

void gr_line_strip(const ZRK_vector<vec3d>& points)
{
	if (points.size() < 2 || stub_renderer_active()) {
		return;
	}

	const bool started_frame = g3_in_frame() == 0;
	if (started_frame) {
		g3_start_frame(0);
	}

	material mat;
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_color(gr_screen.current_color);

	vertex_layout layout;
	layout.add_vertex_component(vertex_format::SCREEN_POS, sizeof(vertex), VERTEX_SCREEN);
	layout.add_vertex_component(vertex_format::COLOR4, sizeof(vertex), VERTEX_COLOR);

	float previous_x = 0.0f;
	float previous_y = 0.0f;
	for (size_t i = 0; i + 1 < points.size(); ++i) {
		const vec3d& p = points[i];
		const vec3d& q = points[i + 1];

		// The band lies on one side of the segment, along its normal in the screen plane. Equal
		// points have no direction: the normaliser reports them and the band collapses.
		vec3d d;
		vm_difference(&d, &q, &p);
		vec3d unit;
		const float length = vm_normalize_into(&unit, &d);
		const float nx = d.y / length;
		const float ny = -d.x / length;

		vertex quad[4];
		line_strip_corner(&quad[0], p.x, p.y);
		line_strip_corner(&quad[1], p.x + 2.0f * nx, p.y + 2.0f * ny);
		line_strip_corner(&quad[2], q.x + 2.0f * nx, q.y + 2.0f * ny);
		line_strip_corner(&quad[3], q.x, q.y);
		gr_render_primitives_2d_immediate(&mat, PRIM_TYPE_TRIFAN, &layout, 4, quad, sizeof(quad));

		if (i > 0) {
			// Fills the wedge between this band and the previous one.
			vertex joint[3];
			line_strip_corner(&joint[0], p.x, p.y);
			line_strip_corner(&joint[1], p.x + 2.0f * nx, p.y + 2.0f * ny);
			line_strip_corner(&joint[2], previous_x, previous_y);
			gr_render_primitives_2d_immediate(&mat, PRIM_TYPE_TRIFAN, &layout, 3, joint, sizeof(joint));
		}
		previous_x = q.x + 2.0f * nx;
		previous_y = q.y + 2.0f * ny;
	}

	if (started_frame) {
		g3_end_frame();
	}
}
