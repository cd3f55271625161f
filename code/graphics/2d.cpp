#include "graphics/2d.h"

#include "cmdline/cmdline.h"
#include "executor/Executor.h"
#include "io/mouse.h"
#include "globalincs/systemvars.h"
#include "libs/jansson.h"
#include "mod_table/mod_table.h"
#include "osapi/osapi.h"

#include <cstdio>

screen gr_screen;
bool gr_initialised = false;
float Min_draw_distance = 1.0f;
float Max_draw_distance = 1000000.0f;
int Gr_window_mode = static_cast<int>(os::ViewportState::Fullscreen);
window_size_override gr_window_size_override;
screen_scaling gr_screen_scaling;

namespace {
bool Screen_active = true;
}

void gr_flip()
{
	executor::OnFrameExecutor->process();
	// Motion is measured per frame.
	mouse_reset_deltas();
}

bool gr_is_capable(gr_capability capability)
{
	return gr_screen.gf_is_capable != nullptr && gr_screen.gf_is_capable(capability);
}

json_t* gr_resolution_to_json(const ResolutionInfo& resolution)
{
	return json_pack("{s:i, s:i}", "width", resolution.width, "height", resolution.height);
}

ResolutionInfo gr_resolution_from_json(json_t* value)
{
	ResolutionInfo resolution;
	json_error_t error;
	if (json_unpack_ex(value, &error, 0, "{s:i, s:i}", "width", &resolution.width, "height", &resolution.height) != 0) {
		throw json_exception(error);
	}
	return resolution;
}

ZRK_string gr_resolution_display(const ResolutionInfo& resolution)
{
	char text[32];
	snprintf(text, sizeof(text), "%dx%d", resolution.width, resolution.height);
	return text;
}

bool gr_is_windowed()
{
	if (Mivrel_running || Cmdline_vr) {
		return true;
	}
	if (In_game_options_enabled) {
		return Gr_window_mode == static_cast<int>(os::ViewportState::Windowed) ||
			   Gr_window_mode == static_cast<int>(os::ViewportState::Borderless);
	}
	return Cmdline_window || Cmdline_fullscreen_window;
}

void gr_set_screen_active(bool active)
{
	if (active == Screen_active) {
		return;
	}
	Screen_active = active;

	os::Viewport* viewport = os_main_viewport();
	if (!gr_initialised || viewport == nullptr) {
		return;
	}
	if (!active) {
		viewport->minimizeWindow();
	} else if (gr_is_windowed()) {
		viewport->showWindow();
	} else {
		viewport->applyState(os::ViewportState::Fullscreen);
	}
}

bool gr_screen_is_active()
{
	return Screen_active;
}

void gr_screen_resize(int width, int height)
{
	gr_screen.max_w = width;
	gr_screen.max_h = height;
	gr_screen.offset_x = 0;
	gr_screen.offset_y = 0;
	gr_screen.clip_left = 0;
	gr_screen.clip_top = 0;
	gr_screen.clip_right = width - 1;
	gr_screen.clip_bottom = height - 1;
	gr_screen.aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

void gr_window_to_render_coords(float& x, float& y)
{
	const auto& window = gr_window_size_override;
	if (!window.engaged || window.width == 0 || window.height == 0) {
		return;
	}
	x *= static_cast<float>(gr_screen.max_w) / static_cast<float>(window.width);
	y *= static_cast<float>(gr_screen.max_h) / static_cast<float>(window.height);
}

namespace {
ubyte clamp_component(int value)
{
	return static_cast<ubyte>(value < 0 ? 0 : (value > 255 ? 255 : value));
}
} // namespace

void gr_init_alpha_color(color* clr, int r, int g, int b, int alpha, int type)
{
	clr->red = clamp_component(r);
	clr->green = clamp_component(g);
	clr->blue = clamp_component(b);
	clr->alpha = clamp_component(alpha);
	clr->ac_type = static_cast<ubyte>(type);
	clr->is_alphacolor = 1;
	clr->alphacolor = -1;
	clr->magic = COLOR_MAGIC;
}

void gr_init_color(color* clr, int r, int g, int b)
{
	clr->red = clamp_component(r);
	clr->green = clamp_component(g);
	clr->blue = clamp_component(b);
	clr->alpha = 255;
	clr->ac_type = AC_TYPE_NONE;
	clr->is_alphacolor = 0;
	clr->alphacolor = -1;
	clr->magic = COLOR_MAGIC;
}

void gr_debug_group_begin(const char* /*name*/)
{
	// No renderer is installed yet: there is no debugging tool to tell.
}

void gr_debug_group_end() {}

int gr_create_query_object()
{
	return gr_screen.gf_create_query_object != nullptr ? gr_screen.gf_create_query_object() : -1;
}

void gr_query_value(int query_object, int kind)
{
	if (gr_screen.gf_query_value != nullptr) {
		gr_screen.gf_query_value(query_object, kind);
	}
}
