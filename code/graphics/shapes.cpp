#include "graphics/shapes.h"

#include "graphics/paths/PathRenderer.h"
#include "render/3d.h"
#include "scripting/api/libs/graphics.h"

#include <algorithm>

namespace {

constexpr float PI_F = 3.14159265358979323846f;

bool stub_renderer()
{
	return gr_screen.mode == GraphicsAPI::Stub;
}

float degrees_to_radians(float degrees)
{
	return degrees * PI_F / 180.0f;
}

} // namespace

void gr_line(float x1, float y1, float x2, float y2, int resize_mode)
{
	auto* path = gr_path_begin(resize_mode);
	if (path == nullptr) {
		return;
	}
	const color& clr = gr_active_color();
	if (x1 == x2 && y1 == y2) {
		path->circle(x1, y1, 1.5f);
		path->setFillColor(&clr);
		path->fill();
	} else {
		path->moveTo(x1, y1);
		path->lineTo(x2, y2);
		path->setStrokeColor(&clr);
		path->stroke();
	}
	gr_path_end(path);
}

void gr_line_int(int x1, int y1, int x2, int y2, int resize_mode)
{
	gr_line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
		resize_mode);
}

void gr_pixel(int x, int y, int resize_mode)
{
	gr_line_int(x, y, x, y, resize_mode);
}

void gr_line_between_vertices(const vertex* a, const vertex* b)
{
	gr_line(a->screen_x, a->screen_y, b->screen_x, b->screen_y, GR_RESIZE_NONE);
}

void gr_gradient(int x1, int y1, int x2, int y2, int resize_mode)
{
	if (stub_renderer()) {
		return;
	}
	const color& clr = gr_active_color();
	if (clr.is_alpha_color == 0) {
		gr_line_int(x1, y1, x2, y2, resize_mode);
		return;
	}
	auto* path = gr_path_begin(resize_mode);
	if (path == nullptr) {
		return;
	}
	color outer = clr;
	outer.alpha = 0;
	const auto fx1 = static_cast<float>(x1);
	const auto fy1 = static_cast<float>(y1);
	const auto fx2 = static_cast<float>(x2);
	const auto fy2 = static_cast<float>(y2);
	path->moveTo(fx1, fy1);
	path->lineTo(fx2, fy2);
	path->setStrokePaint(path->createLinearGradient(fx1, fy1, fx2, fy2, &clr, &outer));
	path->stroke();
	gr_path_end(path);
}

void gr_rect(int x, int y, int w, int h, int resize_mode, float angle)
{
	if (stub_renderer()) {
		return;
	}
	auto* path = gr_path_begin(resize_mode);
	if (path == nullptr) {
		return;
	}
	const auto fx = static_cast<float>(x);
	const auto fy = static_cast<float>(y);
	const auto fw = static_cast<float>(w);
	const auto fh = static_cast<float>(h);
	if (angle != 0.0f) {
		const float cx = fx + fw / 2.0f;
		const float cy = fy + fh / 2.0f;
		path->translate(cx, cy);
		path->rotate(angle);
		path->translate(-cx, -cy);
	}
	path->rectangle(fx, fy, fw, fh);
	path->setFillColor(&gr_active_color());
	path->fill();
	gr_path_end(path);
}

void gr_tint_rect(int w, int h)
{
	if (stub_renderer()) {
		return;
	}
	auto* path = gr_path_begin(GR_RESIZE_NONE);
	if (path == nullptr) {
		return;
	}
	color tint;
	gr_init_alpha_color(&tint, gr_screen.current_tint.red, gr_screen.current_tint.green, gr_screen.current_tint.blue,
		gr_screen.current_tint.alpha);
	path->rectangle(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
	path->setFillColor(&tint);
	path->fill();
	gr_path_end(path);
}

namespace {

void circle(int xc, int yc, int d, int resize_mode, bool filled)
{
	if (stub_renderer()) {
		return;
	}
	auto* path = gr_path_begin(resize_mode);
	if (path == nullptr) {
		return;
	}
	path->circle(static_cast<float>(xc), static_cast<float>(yc), static_cast<float>(d) / 2.0f);
	if (filled) {
		path->setFillColor(&gr_active_color());
		path->fill();
	} else {
		path->setStrokeColor(&gr_active_color());
		path->stroke();
	}
	gr_path_end(path);
}

} // namespace

void gr_circle(int xc, int yc, int d, int resize_mode)
{
	circle(xc, yc, d, resize_mode, true);
}

void gr_unfilled_circle(int xc, int yc, int d, int resize_mode)
{
	circle(xc, yc, d, resize_mode, false);
}

void gr_arc(int xc, int yc, float r, float angle_start, float angle_end, bool fill)
{
	if (stub_renderer()) {
		return;
	}
	if (angle_start > angle_end) {
		std::swap(angle_start, angle_end);
	}
	auto* path = gr_path_begin(lua_graphics_resize_mode);
	if (path == nullptr) {
		return;
	}
	const auto cx = static_cast<float>(xc);
	const auto cy = static_cast<float>(yc);
	path->arc(cx, cy, r, degrees_to_radians(angle_start), degrees_to_radians(angle_end));
	if (fill) {
		path->lineTo(cx, cy);
		path->setFillColor(&gr_active_color());
		path->fill();
	} else {
		path->setStrokeColor(&gr_active_color());
		path->stroke();
	}
	gr_path_end(path);
}

void gr_curve(int x, int y, int r, int direction, int resize_mode)
{
	if (stub_renderer()) {
		return;
	}
	float cx = 0.0f;
	float cy = 0.0f;
	float from = 0.0f;
	float to = 0.0f;
	const auto fx = static_cast<float>(x);
	const auto fy = static_cast<float>(y);
	const auto fr = static_cast<float>(r);
	switch (direction) {
	case 0:
		cx = fx + fr;
		cy = fy + fr;
		from = PI_F;
		to = 1.5f * PI_F;
		break;
	case 1:
		cx = fx;
		cy = fy + fr;
		from = 1.5f * PI_F;
		to = 2.0f * PI_F;
		break;
	case 2:
		cx = fx + fr;
		cy = fy;
		from = 0.5f * PI_F;
		to = PI_F;
		break;
	case 3:
		cx = fx;
		cy = fy;
		from = 0.0f;
		to = 0.5f * PI_F;
		break;
	default:
		return;
	}
	auto* path = gr_path_begin(resize_mode);
	if (path == nullptr) {
		return;
	}
	path->arc(cx, cy, fr, from, to);
	path->setStrokeColor(&gr_active_color());
	path->stroke();
	gr_path_end(path);
}
