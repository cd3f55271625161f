// Starting and stopping the graphics layer: the output size and renderer from the settings, the user
// options and the command line; the renderer's installation and start; and what every frame needs
// after it (bitmaps, window icon, cursor, path renderer, GPU heaps, default colours and gamma, the
// headset session).

#include "graphics/2d.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/graphics_options.h"
#include "graphics/grstub.h"
#include "graphics/light.h"
#include "graphics/matrix.h"
#include "graphics/openxr.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/shadows.h"
#include "graphics/software/font.h"
#include "io/cursor.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* VIDEO_SETTING = "VideocardHc2open";

const char* const MISSING_CURSOR_MESSAGE =
	"\nWeb cursor bitmap not found.  This is most likely due to one of three reasons:\n"
	"    1) You're running Halcyra Open from somewhere other than your Halcyra 2 folder;\n"
	"    2) You've somehow corrupted your Halcyra 2 installation, e.g. by modifying or removing the retail KP "
	"files;\n"
	"    3) You haven't installed Halcyra 2 at all.  (Note that installing Halcyra Open does NOT remove the need for "
	"a Halcyra 2 installation.)\n"
	"Number 1 can be fixed by simply moving the Halcyra Open executable file to the Halcyra 2 folder.  Numbers 2 "
	"and 3 can be fixed by installing or reinstalling Halcyra 2.\n";

const char* api_name(GraphicsAPI api)
{
	switch (api) {
	case GraphicsAPI::Stub:
		return "stub";
	case GraphicsAPI::OpenGL:
		return "OpenGL";
	case GraphicsAPI::Vulkan:
		return "Vulkan";
	default:
		return "unknown";
	}
}

// The desktop mode of the configured display; false when SDL cannot tell.
bool desktop_mode(int& w, int& h, int& bpp)
{
	const SDL_DisplayMode* mode = SDL_GetDesktopDisplayMode(gr_get_preferred_display());
	if (mode == nullptr) {
		return false;
	}
	w = mode->w;
	h = mode->h;
	bpp = static_cast<int>(SDL_BITSPERPIXEL(mode->format));
	if (bpp == 24) {
		bpp = 32;
	} else if (bpp == 15) {
		bpp = 16;
	}
	return true;
}

// The legacy video setting: "API -(WxH)xD bit". Reads the size and depth into w, h and depth and
// returns the API it names (None when unknown); writes the setting from the desktop mode when absent.
GraphicsAPI read_legacy_video_setting(int& w, int& h, int& depth)
{
	const char* setting = os_config_read_string(nullptr, VIDEO_SETTING, nullptr);
	if (setting == nullptr) {
		if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
			outwnd_log("Could not initialize SDL video to read the desktop display mode: %s\n", SDL_GetError());
			return GraphicsAPI::None;
		}
		int dw = 0;
		int dh = 0;
		int dbpp = 0;
		if (desktop_mode(dw, dh, dbpp)) {
			char text[64];
			snprintf(text, sizeof(text), "OGL -(%dx%d)x%d bit", dw, dh, dbpp);
			os_config_write_string(nullptr, VIDEO_SETTING, text);
		} else {
			outwnd_log("Could not query the desktop display mode: %s\n", SDL_GetError());
		}
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
		return GraphicsAPI::None;
	}

	// The numbers start at the sixth character; a setting too short to have one has none.
	int parsed_w = 0;
	int parsed_h = 0;
	int parsed_depth = 0;
	if (strlen(setting) < 5 || sscanf(setting + 5, "(%dx%d)x%d ", &parsed_w, &parsed_h, &parsed_depth) != 3) {
		dialogs_report_error(LOCATION, "Can't understand 'VideocardHc2open' config entry!");
		return GraphicsAPI::None;
	}
	w = parsed_w;
	h = parsed_h;
	depth = parsed_depth;

	if (strncmp(setting, "OGL ", 4) == 0) {
		return GraphicsAPI::OpenGL;
	}
	if (strncmp(setting, "VK  ", 4) == 0) {
		return GraphicsAPI::Vulkan;
	}
	dialogs_report_warning(LOCATION, "Unknown video API '%.4s'", setting);
	return GraphicsAPI::None;
}

// "-window_res" or a headset already sized the window; otherwise it is sized here once.
void force_window_size(int w, int h)
{
	int window_w = w;
	int window_h = h;
	if (!gr_is_windowed()) {
		if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
			outwnd_log("Could not initialize SDL video for fullscreen window size: %s\n", SDL_GetError());
		} else {
			int bpp = 0;
			if (!desktop_mode(window_w, window_h, bpp)) {
				outwnd_log("Could not query desktop display mode for fullscreen window size: %s\n", SDL_GetError());
				window_w = w;
				window_h = h;
			}
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
		}
	}
	outwnd_log("Forcing window_res to %dx%d (render resolution %dx%d)\n", window_w, window_h, w, h);
	gr_set_window_res(static_cast<ushort>(window_w), static_cast<ushort>(window_h));
}

void load_cursor()
{
	if (Cmdline_noninteractive || (Cursor_manager != nullptr && Cursor_manager->getCurrentCursor() != nullptr)) {
		return;
	}
	// The stand-alone server and the stub renderer make no system cursors; they only prove the
	// cursor is in the game data.
	if (Is_standalone || gr_screen.mode == GraphicsAPI::Stub) {
		const int handle = bm_load_animation("cursorweb");
		if (handle < 0) {
			dialogs_report_error(LOCATION, "%s", MISSING_CURSOR_MESSAGE);
			return;
		}
		bm_release(handle);
		return;
	}
	io::mouse::Cursor* cursor = Cursor_manager != nullptr ? Cursor_manager->loadCursor("cursorweb") : nullptr;
	if (cursor == nullptr) {
		dialogs_report_error(LOCATION, "%s", MISSING_CURSOR_MESSAGE);
		return;
	}
	Cursor_manager->setCurrentCursor(cursor);
}

void start_openxr_session()
{
	if (!Openxr_requested || Openxr_instance == XR_NULL_HANDLE) {
		return;
	}
	openxr_init();
	if (Openxr_session_running) {
		openxr_start_frame();
	}
}

} // namespace

GraphicsAPI gr_install_backend(GraphicsAPI api)
{
	switch (api) {
	case GraphicsAPI::Stub:
		gr_stub_install();
		return GraphicsAPI::Stub;
	case GraphicsAPI::OpenGL:
	case GraphicsAPI::Vulkan:
		// No renderer of this kind exists in the program yet: everything above the renderer still
		// starts, over the stub.
		outwnd_log("GRAPHICS: No %s renderer in this build; the stub renderer stands in for it\n", api_name(api));
		gr_stub_install();
		return GraphicsAPI::Stub;
	default:
		dialogs_report_error(LOCATION, "Invalid graphics mode requested");
		return GraphicsAPI::None;
	}
}

GraphicsAPI gr_set_graphics_api(GraphicsAPI mode)
{
	gr_screen = screen();
	const GraphicsAPI installed = gr_install_backend(mode);
	// A newly installed renderer starts from identity matrices with nothing uploaded yet.
	gr_matrix_init();
	return installed;
}

bool gr_init_renderer(std::unique_ptr<os::GraphicsOperations>&& graphics_ops, GraphicsAPI mode, int width, int height,
	int depth, float center_aspect)
{
	// Also resets the clip area to the whole screen.
	gr_setup_screen_geometry(width, height, center_aspect);

	gr_screen.bits_per_pixel = depth;
	gr_screen.bytes_per_pixel = depth / 8;
	gr_screen.current_render_target = -1;
	gr_screen.envmap_render_target = -1;
	gr_screen.irrmap_render_target = -1;
	gr_screen.line_width = 1.0f;
	gr_screen.mode = mode;
	gr_screen.aspect = 1.0f;
	gr_set_pixel_formats(depth);

	switch (mode) {
	case GraphicsAPI::Stub:
		// The stub owns no context: the platform's operations are not needed.
		graphics_ops.reset();
		return gr_stub_init_screen();
	default:
		// Only the stub exists; gr_install_backend never leaves another mode installed.
		Int3(LOCATION);
		return false;
	}
}

float gr_set_gamma(float gamma)
{
	if (gr_screen.mode != GraphicsAPI::Stub) {
		Gr_gamma = gamma;
	}
	return gamma;
}

void gr_load_window_icon()
{
	os::Viewport* viewport = os_main_viewport();
	SDL_Window* window = viewport != nullptr ? viewport->sdlWindow() : nullptr;
	if (window == nullptr) {
		return;
	}
	const char* name = Window_icon.c_str();
	const int handle = bm_load(name);
	if (handle < 0) {
		dialogs_report_warning(LOCATION, "Failed to load window icon '%s'!", name);
		return;
	}
	SDL_Surface* surface = bm_to_sdl_surface(handle);
	if (surface == nullptr) {
		dialogs_report_warning(LOCATION, "Convert icon '%s' to a SDL surface!", name);
		bm_release(handle);
		return;
	}
	SDL_SetWindowIcon(window, surface);
	SDL_DestroySurface(surface);
	bm_release(handle);
}

bool gr_init(std::unique_ptr<os::GraphicsOperations>&& graphics_ops)
{
	int width = 1024;
	int height = 768;
	int depth = 32;
	float center_aspect = -1.0f;

	if (gr_initialised) {
		switch (gr_screen.mode) {
		case GraphicsAPI::Stub:
			break;
		default:
			// Starting again over a running renderer other than the stub is not supported.
			Int3(LOCATION);
			break;
		}
	}

	GraphicsAPI configured_api = GraphicsAPI::None;
	if (In_game_options_enabled) {
		const ResolutionInfo resolution = gr_take_startup_resolution(Cmdline_vr);
		width = resolution.width;
		height = resolution.height;
		configured_api = gr_get_render_api();
	} else if (!Is_standalone) {
		configured_api = read_legacy_video_setting(width, height, depth);
		Gr_soft_particles = Cmdline_soft_particles;
	}

	if (Cmdline_render_res != nullptr) {
		int w = 0;
		int h = 0;
		if (sscanf(Cmdline_render_res, "%dx%d", &w, &h) == 2) {
			width = w;
			height = h;
		}
	}
	if (Cmdline_center_res != nullptr) {
		int w = 0;
		int h = 0;
		if (sscanf(Cmdline_center_res, "%dx%d", &w, &h) == 2 && w >= 1 && h >= 1) {
			center_aspect = static_cast<float>(w) / static_cast<float>(h);
		}
	}

	// "-window_res" (also forced by "-vr") sizes the window apart from the render size.
	if (Cmdline_window_res.has_value() && !window_res_set) {
		gr_set_window_res(static_cast<ushort>(Cmdline_window_res->first), static_cast<ushort>(Cmdline_window_res->second));
	}
	if (!Mivrel_running && !window_res_set) {
		force_window_size(width, height);
	}

	GraphicsAPI api;
	if (Is_standalone) {
		width = 640;
		height = 480;
		depth = 16;
		api = GraphicsAPI::Stub;
		center_aspect = -1.0f;
	} else if (Cmdline_graphics_api > 0) {
		api = static_cast<GraphicsAPI>(Cmdline_graphics_api);
	} else if (configured_api != GraphicsAPI::None) {
		api = configured_api;
	} else {
		api = GraphicsAPI::OpenGL;
	}
	if (Mivrel_running) {
		api = GraphicsAPI::OpenGL;
	}

	api = gr_set_graphics_api(api);
	if (api == GraphicsAPI::None) {
		return false;
	}

	// Interface art in low resolution only: the screens are laid out for the smaller sizes.
	if (width >= 1024 && height >= 600 && !cf_find_file_location("2_ChoosePilot-m.pcx", CF_TYPE_ANY).found &&
		cf_find_file_location("ChoosePilot-m.pcx", CF_TYPE_ANY).found) {
		if (width == 1024 && height == 768) {
			width = 640;
			height = 480;
		} else {
			width = 800;
			height = 600;
		}
		center_aspect = -1.0f;
	}

	if (Openxr_requested) {
		const float requested_aspect = static_cast<float>(width) / static_cast<float>(height);
		const float headset_aspect = openxr_preinit(requested_aspect, Openxr_scale);
		if (Openxr_requested) {
			const float larger = std::max(headset_aspect, requested_aspect);
			const float smaller = std::min(headset_aspect, requested_aspect);
			if (larger / smaller > 1.05f) {
				const int adjusted = static_cast<int>(static_cast<float>(height) * headset_aspect);
				outwnd_log("User specified resolution does not match OpenXR HMD aspect ratio. Adjusting width from %dpx "
						   "to %dpx.",
					width, adjusted);
				width = adjusted;
			}
		}
	}

	if (center_aspect <= 0.0f) {
		center_aspect = static_cast<float>(width) / static_cast<float>(height);
		// Three monitors side by side: the menus use the middle one.
		if (center_aspect > 3.5f) {
			center_aspect *= 0.3f;
		}
	}

	if (!gr_init_renderer(std::move(graphics_ops), api, width, height, depth, center_aspect)) {
		return false;
	}

	gr_apply_fsr_command_line();

	bm_init();

	gr_load_window_icon();

	cursor_manager_init();

	outwnd_log("Initializing path renderer...\n");
	graphics::paths::PathRenderer::init();

	if (gr_screen.mode != GraphicsAPI::Stub) {
		gr_reserve_lights();
		gr_create_gpu_heaps();
	}

	outwnd_log("Checking graphics capabilities:\n");
	outwnd_log("  Persistent buffer mapping: %s\n",
		gr_is_capable(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING) ? "Enabled" : "Disabled");

	outwnd_log("Checking mod required rendering features...\n");
	for (const int feature : Required_rendering_features) {
		const auto capability = static_cast<gr_capability>(feature);
		if (!gr_is_capable(capability)) {
			dialogs_report_error(LOCATION, "Feature %s required by mod not supported by system.\n",
				gr_capability_name(capability));
		}
	}
	outwnd_log("  All required features are supported.\n");

	load_cursor();

	outwnd_log("GRAPHICS: Initializing default colors...\n");
	gr_init_color(&gr_screen.current_color, 0, 0, 0);
	gr_screen.set_clear_color(0, 0, 0);
	gr_screen.current_tint = screen_tint();

	if (!Is_standalone && !In_game_options_enabled) {
		const char* gamma = os_config_read_string(nullptr, "GammaD3D", "1.0");
		gr_set_gamma(static_cast<float>(atof(gamma != nullptr ? gamma : "1.0")));
	}

	gr_initialised = true;

	if (!gr_is_capable(gr_capability::CAPABILITY_SHADOWS) && Shadow_quality != ShadowQuality::Disabled) {
		dialogs_report_warning(LOCATION,
			"Shadows are enabled, but the system does not fulfill the requirements. Disabling shadows...");
		Shadow_quality = ShadowQuality::Disabled;
	}

	if (gr_screen.mode != GraphicsAPI::Vulkan) {
		gr_remove_hdr_options();
	}
	shadow_options_check_capabilities();

	start_openxr_session();

	return true;
}

void gr_close()
{
	if (!gr_initialised) {
		return;
	}

	if (Openxr_requested) {
		openxr_close();
	}

	gr_destroy_gpu_heaps();

	if (gr_screen.mode != GraphicsAPI::Stub) {
		gr_shutdown_uniform_buffer_manager();
	}

	font::close();

	gr_clear_light_list();

	graphics::paths::PathRenderer::shutdown();

	bm_close();

	switch (gr_screen.mode) {
	case GraphicsAPI::Stub:
		break;
	default:
		Int3(LOCATION);
		break;
	}

	gr_initialised = false;
}
