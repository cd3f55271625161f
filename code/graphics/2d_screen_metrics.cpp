// Screen metrics: the output's geometry, the centred area, the scale factors that map coordinates
// written for a 640x480 or 1024x768 base onto the output, and the reverse mapping.

#include "graphics/2d.h"

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/matrix.h"

#include <algorithm>

// Identity until the renderer's start-up sets the geometry.
float full_scale_x = 1.0f;
float full_scale_y = 1.0f;
float center_scale_x = 1.0f;
float center_scale_y = 1.0f;
float menu_scale_x = 1.0f;
float menu_scale_y = 1.0f;
float menu_offset_x = 0.0f;
float menu_offset_y = 0.0f;
float zoomed_menu_offset_x = 0.0f;
float zoomed_menu_offset_y = 0.0f;

ushort window_res_width = 0;
ushort window_res_height = 0;
bool window_res_set = false;

namespace {

// The scale state as the start-up left it; gr_reset_screen_scale goes back to it.
struct scale_state {
	float full_x = 1.0f;
	float full_y = 1.0f;
	float center_x = 1.0f;
	float center_y = 1.0f;
	float menu_x = 1.0f;
	float menu_y = 1.0f;
	float menu_offset_x = 0.0f;
	float menu_offset_y = 0.0f;
	float zoomed_offset_x = 0.0f;
	float zoomed_offset_y = 0.0f;
	bool nonstandard_size = false;
};
scale_state Saved_scale;

void save_scale_factors()
{
	Saved_scale.full_x = full_scale_x;
	Saved_scale.full_y = full_scale_y;
	Saved_scale.center_x = center_scale_x;
	Saved_scale.center_y = center_scale_y;
	Saved_scale.menu_x = menu_scale_x;
	Saved_scale.menu_y = menu_scale_y;
	Saved_scale.menu_offset_x = menu_offset_x;
	Saved_scale.menu_offset_y = menu_offset_y;
	Saved_scale.zoomed_offset_x = zoomed_menu_offset_x;
	Saved_scale.zoomed_offset_y = zoomed_menu_offset_y;
}

// Half away from zero.
int round_to_int(float value)
{
	return static_cast<int>(value < 0.0f ? value - 0.5f : value + 0.5f);
}

float to_float(int value)
{
	return static_cast<float>(value);
}

// Whether 2D coordinates are mapped at all: always into a render target, otherwise only when the
// output is not one of the base resolutions.
bool resizing_applies(int resize_mode)
{
	if (resize_mode == GR_RESIZE_NONE) {
		return false;
	}
	return gr_screen.nonstandard_size || gr_screen.current_render_target != -1;
}

// The factor and offset of one axis under a resize mode; false for a mode outside the table.
struct axis_mapping {
	float scale;
	float offset;
};

bool mapping_for(int resize_mode, bool x_axis, axis_mapping& out)
{
	switch (resize_mode) {
	case GR_RESIZE_FULL:
		out = {x_axis ? full_scale_x : full_scale_y, 0.0f};
		return true;
	case GR_RESIZE_FULL_CENTER:
		out = {x_axis ? center_scale_x : center_scale_y,
			to_float(x_axis ? gr_screen.center_offset_x : gr_screen.center_offset_y)};
		return true;
	case GR_RESIZE_MENU:
		out = {x_axis ? menu_scale_x : menu_scale_y, x_axis ? menu_offset_x : menu_offset_y};
		return true;
	case GR_RESIZE_MENU_ZOOMED:
		out = {x_axis ? menu_scale_x : menu_scale_y, x_axis ? zoomed_menu_offset_x : zoomed_menu_offset_y};
		return true;
	case GR_RESIZE_MENU_NO_OFFSET:
		out = {x_axis ? menu_scale_x : menu_scale_y, 0.0f};
		return true;
	default:
		return false;
	}
}

template <typename T>
void zero_if_set(T* value)
{
	if (value != nullptr) {
		*value = 0;
	}
}

} // namespace

void gr_setup_screen_geometry(int w, int h, float center_aspect)
{
	screen& s = gr_screen;
	const float output_aspect = to_float(w) / to_float(h);
	const bool base_size = (w == 640 && h == 480) || (w == 1024 && h == 768);
	s.nonstandard_size = !base_size || center_aspect != output_aspect;

	s.max_w = s.base_w = s.base_zoomed_w = s.saved_geometry.max_w = w;
	s.max_h = s.base_h = s.base_zoomed_h = s.saved_geometry.max_h = h;

	if (center_aspect < output_aspect) {
		s.center_w = round_to_int(to_float(h) * center_aspect);
		s.center_h = h;
	} else {
		s.center_w = w;
		s.center_h = center_aspect > output_aspect ? round_to_int(to_float(w) / center_aspect) : h;
	}
	s.center_offset_x = (w - s.center_w) / 2;
	s.center_offset_y = (h - s.center_h) / 2;
	s.saved_geometry.center_w = s.center_w;
	s.saved_geometry.center_h = s.center_h;
	s.saved_geometry.center_offset_x = s.center_offset_x;
	s.saved_geometry.center_offset_y = s.center_offset_y;

	s.res = (s.center_w >= 1024 && s.center_h >= 600) ? 1 : 0;
	float base_height = 480.0f;
	center_scale_x = to_float(s.center_w) / 640.0f;
	full_scale_x = to_float(w) / 640.0f;
	full_scale_y = to_float(h) / 480.0f;
	if (Mivrel_running) {
		// The editor's views draw at their own size: no custom-size scaling, the 640x480 base.
		s.nonstandard_size = false;
		Saved_scale.nonstandard_size = false;
		s.res = 0;
	} else {
		Saved_scale.nonstandard_size = s.nonstandard_size;
		if (s.res == 1) {
			center_scale_x = to_float(s.center_w) * 0.0009765625f;
			full_scale_x = to_float(w) * 0.0009765625f;
			full_scale_y = to_float(h) / 768.0f;
			base_height = 768.0f;
		}
	}
	center_scale_y = to_float(s.center_h) / base_height;

	if (!s.nonstandard_size || Cmdline_stretch_menu) {
		menu_scale_x = center_scale_x;
		menu_scale_y = center_scale_y;
		menu_offset_x = to_float(s.center_offset_x);
		menu_offset_y = to_float(s.center_offset_y);
	} else {
		// Menus keep their 4:3 shape inside the centred area: pillarboxed when it is wider,
		// letterboxed when it is narrower.
		const float r = center_aspect / 1.3333334f;
		menu_scale_x = center_scale_x / std::max(r, 1.0f);
		menu_scale_y = std::min(r, 1.0f) * center_scale_y;
		menu_offset_x = to_float(s.center_offset_x) +
						(r > 1.0f ? (to_float(s.center_w) - to_float(s.center_w) / r) * 0.5f : 0.0f);
		menu_offset_y = to_float(s.center_offset_y) +
						(r < 1.0f ? (to_float(s.center_h) - to_float(s.center_h) * r) * 0.5f : 0.0f);
	}
	zoomed_menu_offset_x = menu_offset_x;
	zoomed_menu_offset_y = menu_offset_y;
	save_scale_factors();

	s.offset_x = s.offset_y = 0;
	s.offset_x_unscaled = s.offset_y_unscaled = 0;
	s.clip_left = s.clip_top = 0;
	s.clip_left_unscaled = s.clip_top_unscaled = 0;
	s.clip_right = s.clip_right_unscaled = w - 1;
	s.clip_bottom = s.clip_bottom_unscaled = h - 1;
	s.clip_width = s.clip_width_unscaled = w;
	s.clip_height = s.clip_height_unscaled = h;
	s.clip_aspect = output_aspect;
	s.clip_center_x = to_float(w - 1) * 0.5f;
	s.clip_center_y = to_float(h - 1) * 0.5f;

	if (s.nonstandard_size) {
		s.base_w = s.base_zoomed_w = s.clip_width_unscaled = round_to_int(to_float(w) / full_scale_x);
		s.base_h = s.base_zoomed_h = s.clip_height_unscaled = round_to_int(to_float(h) / full_scale_y);
		s.clip_right_unscaled = round_to_int(to_float(w - 1) / full_scale_x);
		s.clip_bottom_unscaled = round_to_int(to_float(h - 1) / full_scale_y);
	}
	s.saved_geometry.base_w = s.base_w;
	s.saved_geometry.base_h = s.base_h;
	s.saved_geometry.base_zoomed_w = s.base_zoomed_w;
	s.saved_geometry.base_zoomed_h = s.base_zoomed_h;
}

void gr_set_screen_size(int w, int h)
{
	screen& s = gr_screen;
	s.offset_x = s.offset_y = 0;
	s.offset_x_unscaled = s.offset_y_unscaled = 0;
	s.clip_left = s.clip_top = 0;
	s.clip_left_unscaled = s.clip_top_unscaled = 0;
	s.clip_right = s.clip_right_unscaled = w - 1;
	s.clip_bottom = s.clip_bottom_unscaled = h - 1;
	s.max_w = s.base_w = s.base_zoomed_w = s.saved_geometry.max_w = s.center_w = s.saved_geometry.center_w = w;
	s.max_h = s.base_h = s.base_zoomed_h = s.saved_geometry.max_h = s.center_h = s.saved_geometry.center_h = h;
	s.clip_width = s.clip_width_unscaled = w;
	s.clip_height = s.clip_height_unscaled = h;
	s.clip_aspect = to_float(w) / to_float(h);

	if (s.nonstandard_size) {
		s.base_w = s.base_zoomed_w = s.clip_width_unscaled = round_to_int(to_float(w) / full_scale_x);
		s.base_h = s.base_zoomed_h = s.clip_height_unscaled = round_to_int(to_float(h) / full_scale_y);
		s.clip_right_unscaled = round_to_int(to_float(w - 1) / full_scale_x);
		s.clip_bottom_unscaled = round_to_int(to_float(h - 1) / full_scale_y);
	}
	s.saved_geometry.base_w = s.base_w;
	s.saved_geometry.base_h = s.base_h;
	s.saved_geometry.base_zoomed_w = s.base_zoomed_w;
	s.saved_geometry.base_zoomed_h = s.base_zoomed_h;

	// The viewport and the 2D projection follow the new size.
	gr_set_2d_projection();
}

void gr_set_screen_scale(int w, int h, int zoom_w, int zoom_h, int max_w, int max_h, int center_w, int center_h,
	bool force_stretch)
{
	screen& s = gr_screen;
	const bool zoom = zoom_w >= 1 && zoom_h >= 1 && (w != zoom_w || h != zoom_h);
	const bool stretch = force_stretch || Cmdline_stretch_menu;
	const float center_offset_x = to_float(s.center_offset_x);
	const float center_offset_y = to_float(s.center_offset_y);

	full_scale_x = to_float(max_w) / to_float(w);
	full_scale_y = to_float(max_h) / to_float(h);
	center_scale_x = to_float(center_w) / to_float(w);
	center_scale_y = to_float(center_h) / to_float(h);

	if (zoom) {
		const float f = (to_float(center_w) / to_float(center_h)) / (to_float(zoom_w) / to_float(zoom_h));
		menu_scale_x = (to_float(center_w) / to_float(zoom_w)) / std::max(f, 1.0f);
		menu_scale_y = (to_float(center_h) / to_float(zoom_h)) * std::min(f, 1.0f);
		menu_offset_x = (to_float(center_w) - menu_scale_x * to_float(w)) * 0.5f + center_offset_x;
		menu_offset_y = (to_float(center_h) - menu_scale_y * to_float(h)) * 0.5f + center_offset_y;
		zoomed_menu_offset_x = menu_offset_x >= 0.0f ? menu_offset_x : center_offset_x;
		zoomed_menu_offset_y = menu_offset_y >= 0.0f ? menu_offset_y : center_offset_y;
		if (stretch) {
			if (center_offset_x < menu_offset_x) {
				menu_scale_x = center_scale_x;
				menu_offset_x = zoomed_menu_offset_x = center_offset_x;
			}
			if (center_offset_y < menu_offset_y) {
				menu_scale_y = center_scale_y;
				menu_offset_y = zoomed_menu_offset_y = center_offset_y;
			}
		}
	} else if (stretch) {
		menu_offset_x = zoomed_menu_offset_x = center_offset_x;
		menu_offset_y = zoomed_menu_offset_y = center_offset_y;
		menu_scale_x = center_scale_x;
		menu_scale_y = center_scale_y;
	} else {
		const float d = (to_float(center_w) / to_float(center_h)) / (to_float(w) / to_float(h));
		menu_scale_x = center_scale_x / std::max(d, 1.0f);
		menu_scale_y = std::min(d, 1.0f) * center_scale_y;
		menu_offset_x = center_offset_x + (d > 1.0f ? (to_float(center_w) - menu_scale_x * to_float(w)) * 0.5f : 0.0f);
		menu_offset_y = center_offset_y + (d < 1.0f ? (to_float(center_h) - menu_scale_y * to_float(h)) * 0.5f : 0.0f);
		zoomed_menu_offset_x = menu_offset_x;
		zoomed_menu_offset_y = menu_offset_y;
	}

	s.nonstandard_size = w != max_w || w != center_w || h != max_h || h != center_h;

	// A render target keeps its own size fields.
	if (s.current_render_target != -1) {
		return;
	}
	s.base_w = w;
	s.base_h = h;
	if (zoom) {
		s.base_zoomed_w = std::min(w, w - static_cast<int>(menu_offset_x * -2.0f / menu_scale_x));
		s.base_zoomed_h = std::min(h, h - static_cast<int>(menu_offset_y * -2.0f / menu_scale_y));
	} else {
		s.base_zoomed_w = w;
		s.base_zoomed_h = h;
	}
}

void gr_reset_screen_scale()
{
	full_scale_x = Saved_scale.full_x;
	full_scale_y = Saved_scale.full_y;
	center_scale_x = Saved_scale.center_x;
	center_scale_y = Saved_scale.center_y;
	menu_scale_x = Saved_scale.menu_x;
	menu_scale_y = Saved_scale.menu_y;
	menu_offset_x = Saved_scale.menu_offset_x;
	menu_offset_y = Saved_scale.menu_offset_y;
	zoomed_menu_offset_x = Saved_scale.zoomed_offset_x;
	zoomed_menu_offset_y = Saved_scale.zoomed_offset_y;
	gr_screen.nonstandard_size = Saved_scale.nonstandard_size;

	if (gr_screen.current_render_target == -1) {
		gr_screen.base_w = gr_screen.base_zoomed_w = gr_screen.res == 1 ? 1024 : 640;
		gr_screen.base_h = gr_screen.base_zoomed_h = gr_screen.res == 1 ? 768 : 480;
	}
}

namespace {

// The four resize forms share one walk: positions map through the axis's scale and offset, sizes
// through its scale alone. A mode without a mapping zeroes the values given.
template <typename T, typename PositionMap, typename SizeMap>
bool map_screen_values(T* x, T* y, T* w, T* h, int resize_mode, PositionMap position, SizeMap size)
{
	if (!resizing_applies(resize_mode)) {
		return false;
	}
	axis_mapping mx;
	axis_mapping my;
	if (!mapping_for(resize_mode, true, mx) || !mapping_for(resize_mode, false, my)) {
		zero_if_set(x);
		zero_if_set(y);
		zero_if_set(w);
		zero_if_set(h);
		return true;
	}
	if (x != nullptr) {
		*x = position(*x, mx);
	}
	if (y != nullptr) {
		*y = position(*y, my);
	}
	if (w != nullptr) {
		*w = size(*w, mx);
	}
	if (h != nullptr) {
		*h = size(*h, my);
	}
	return true;
}

} // namespace

bool gr_resize_screen_pos(int* x, int* y, int* w, int* h, int resize_mode)
{
	return map_screen_values(
		x, y, w, h, resize_mode,
		[](int v, const axis_mapping& m) { return round_to_int(to_float(v) * m.scale + m.offset); },
		[](int v, const axis_mapping& m) { return round_to_int(to_float(v) * m.scale); });
}

bool gr_resize_screen_pos_float(float* x, float* y, float* w, float* h, int resize_mode)
{
	return map_screen_values(
		x, y, w, h, resize_mode, [](float v, const axis_mapping& m) { return v * m.scale + m.offset; },
		[](float v, const axis_mapping& m) { return v * m.scale; });
}

bool gr_restore_base_pos_float(float* x, float* y, float* w, float* h, int resize_mode)
{
	return map_screen_values(
		x, y, w, h, resize_mode, [](float v, const axis_mapping& m) { return (v - m.offset) / m.scale; },
		[](float v, const axis_mapping& m) { return v / m.scale; });
}

bool gr_restore_base_pos(int* x, int* y, int* /*w*/, int* /*h*/, int resize_mode)
{
	// Sizes are accepted for symmetry with the forward form and left as they are.
	return map_screen_values<int>(
		x, y, nullptr, nullptr, resize_mode,
		[](int v, const axis_mapping& m) { return round_to_int((to_float(v) - m.offset) / m.scale); },
		[](int v, const axis_mapping&) { return v; });
}

bool gr_is_hi_res(int w, int h)
{
	return w >= 1024 && h >= 600;
}

void gr_set_window_res(ushort w, ushort h)
{
	window_res_width = w;
	window_res_height = h;
	window_res_set = true;
}

void gr_render_to_window_coords(float* x, float* y)
{
	// A zero size on either side (nothing initialised yet) leaves the values alone.
	if (!window_res_set || gr_screen.max_w == 0 || gr_screen.max_h == 0) {
		return;
	}
	*x *= to_float(window_res_width) / to_float(gr_screen.max_w);
	*y *= to_float(window_res_height) / to_float(gr_screen.max_h);
}

void gr_window_to_render_coords(float* x, float* y)
{
	if (!window_res_set || window_res_width == 0 || window_res_height == 0) {
		return;
	}
	*x *= to_float(gr_screen.max_w) / to_float(window_res_width);
	*y *= to_float(gr_screen.max_h) / to_float(window_res_height);
}
