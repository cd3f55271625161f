#include "graphics/2d.h"

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "libs/jansson.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "scripting/api/libs/graphics.h"

#include <cstdio>

screen gr_screen;
bool gr_initialised = false;
float Min_draw_distance = 1.0f;
float Max_draw_distance = 1000000.0f;
int Gr_window_mode = static_cast<int>(os::ViewportState::Fullscreen);

pixel_format Gr_screen_format;
pixel_format Gr_texture_format;
pixel_format Gr_alpha_texture_format;

namespace {
bool Screen_active = true;
}

const char* gr_capability_name(gr_capability capability)
{
	// Indexed by value; 18 has no name.
	static const char* const NAMES[] = {
		"ENVIRONMENT_MAP",
		"NORMAL_MAP",
		"HEIGHT_MAP",
		"SOFT_PARTICLES",
		"DISTORTION",
		"POST_PROCESSING",
		"DEFERRED_LIGHTING",
		"SHADOWS",
		"THICK_OUTLINE",
		"BATCHED_SUBMODELS",
		"TIMESTAMP_QUERY",
		"SEPARATE_BLEND_FUNCTIONS",
		"PERSISTENT_BUFFER_MAPPING",
		"BPTC Texture Compression",
		"S3TC Texture Compression",
		"LARGE_SHADER",
		"INSTANCED_RENDERING",
		"FAST_SHADOWS",
		nullptr,
		"RAYTRACED_SHADOWS",
		"SHADOW_CONTACT_HARDENING",
		"FSR",
	};
	const int value = static_cast<int>(capability);
	if (value < 0 || value >= static_cast<int>(sizeof(NAMES) / sizeof(NAMES[0])) || NAMES[value] == nullptr) {
		return "Invalid Capability";
	}
	return NAMES[value];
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

namespace {
ubyte clamp_component(int value)
{
	return static_cast<ubyte>(value < 0 ? 0 : (value > 255 ? 255 : value));
}
} // namespace

void gr_init_alpha_color(color* clr, int r, int g, int b, int alpha, int type)
{
	clr->is_alpha_color = 1;
	clr->alpha_color_index = -1;
	clr->magic = COLOR_MAGIC;
	clr->red = clamp_component(r);
	clr->green = clamp_component(g);
	clr->blue = clamp_component(b);
	clr->alpha = clamp_component(alpha);
	clr->blend_type = static_cast<ubyte>(type);
	clr->palette_value = 0;
}

void gr_init_color(color* clr, int r, int g, int b)
{
	clr->is_alpha_color = 0;
	clr->alpha_color_index = -1;
	clr->magic = COLOR_MAGIC;
	clr->red = clamp_component(r);
	clr->green = clamp_component(g);
	clr->blue = clamp_component(b);
	clr->alpha = 255;
	clr->blend_type = AC_TYPE_NONE;
	clr->palette_value = 0;
}

void gr_set_color(int r, int g, int b)
{
	HCO_ASSERT((r >= 0) && (r < 256));
	HCO_ASSERT((g >= 0) && (g < 256));
	HCO_ASSERT((b >= 0) && (b < 256));
	gr_init_color(&gr_screen.current_color, r, g, b);
}

void gr_set_color_record(const color* clr)
{
	// A script drawing in its own context keeps its colour apart from the engine's.
	if (lua_graphics_drawing && !lua_graphics_engine_context) {
		lua_graphics_color = *clr;
	} else {
		gr_screen.current_color = *clr;
	}
}

namespace {
constexpr pixel_channel channel(int bits, int shift, int scale, unsigned int mask)
{
	return {bits, shift, scale, static_cast<int>(mask)};
}
} // namespace

void gr_set_pixel_formats(int bpp)
{
	switch (bpp) {
	case 16:
		// 5-6-5 without alpha: the screen's alpha channel stays as it was.
		Gr_screen_format.red = channel(5, 11, 8, 0xF800);
		Gr_screen_format.green = channel(6, 5, 4, 0x07E0);
		Gr_screen_format.blue = channel(5, 0, 8, 0x001F);
		break;
	case 32:
		Gr_screen_format.red = channel(8, 16, 1, 0xFF0000);
		Gr_screen_format.green = channel(8, 8, 1, 0xFF00);
		Gr_screen_format.blue = channel(8, 0, 1, 0xFF);
		Gr_screen_format.alpha = channel(8, 24, 1, 0xFF000000u);
		break;
	default:
		HCO_ASSERT_MSG(false, "Invalid bits-per-pixel value %d!", bpp);
		break;
	}

	Gr_texture_format.red = channel(5, 10, 8, 0x7C00);
	Gr_texture_format.green = channel(5, 5, 8, 0x03E0);
	Gr_texture_format.blue = channel(5, 0, 8, 0x001F);
	Gr_texture_format.alpha = channel(1, 15, 255, 0x8000);

	Gr_alpha_texture_format.red = channel(4, 8, 17, 0x0F00);
	Gr_alpha_texture_format.green = channel(4, 4, 17, 0x00F0);
	Gr_alpha_texture_format.blue = channel(4, 0, 17, 0x000F);
	Gr_alpha_texture_format.alpha = channel(4, 12, 17, 0xF000);
}
