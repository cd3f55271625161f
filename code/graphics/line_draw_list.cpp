#include "graphics/line_draw_list.h"

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/render.h"
#include "tracing/tracing.h"

void line_draw_list::add_point(int x, int y, int resize_mode, const color& clr)
{
	point p;
	float fx = static_cast<float>(x);
	float fy = static_cast<float>(y);
	// Kept as floats: rounding each end on its own would make the brackets' strokes uneven.
	const bool resized = resize_mode != GR_RESIZE_NONE &&
						 (gr_screen.nonstandard_size || gr_screen.current_render_target != -1);
	if (resized) {
		fx += static_cast<float>(gr_screen.offset_x_unscaled);
		fy += static_cast<float>(gr_screen.offset_y_unscaled);
		gr_resize_screen_pos_float(&fx, &fy, nullptr, nullptr, resize_mode);
	} else {
		fx += static_cast<float>(gr_screen.offset_x);
		fy += static_cast<float>(gr_screen.offset_y);
	}
	p.x = fx;
	p.y = fy;
	p.r = clr.red / 255.0f;
	p.g = clr.green / 255.0f;
	p.b = clr.blue / 255.0f;
	p.a = clr.is_alpha_color ? clr.alpha / 255.0f : 1.0f;
	m_points.push_back(p);
}

void line_draw_list::add_line(int x1, int y1, int x2, int y2)
{
	const color& clr = gr_active_color();
	add_point(x1, y1, GR_RESIZE_FULL, clr);
	add_point(x2, y2, GR_RESIZE_FULL, clr);
}

void line_draw_list::add_gradient(int x1, int y1, int x2, int y2)
{
	const color clr = gr_active_color();
	color faded = clr;
	faded.alpha = 0;
	add_point(x1, y1, GR_RESIZE_NONE, clr);
	add_point(x2, y2, GR_RESIZE_NONE, faded);
}

void line_draw_list::flush()
{
	if (m_points.empty()) {
		return;
	}
	graphics::DebugScope scope("Line draw list flush");
	tracing_scope trace(tracing::LineDrawListFlush);

	material mat;
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_cull_mode(false);
	mat.set_color(1.0f, 1.0f, 1.0f, 1.0f);

	vertex_layout layout;
	layout.add_vertex_component(vertex_format::SCREEN_POS, sizeof(point), 0);
	layout.add_vertex_component(vertex_format::COLOR4F, sizeof(point), 8);

	gr_render_primitives_2d_immediate(&mat, PRIM_TYPE_LINES, &layout, static_cast<int>(m_points.size()),
		m_points.data(), m_points.size() * sizeof(point));
	// Capacity is kept for the next frame's brackets.
	m_points.clear();
}
