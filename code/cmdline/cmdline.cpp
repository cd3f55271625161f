#include "cmdline/cmdline.h"

#include "cmdline/launcher_flags.h"
#include "globalincs/memory.h"
#include "graphics/openxr.h"
#include "graphics/shadows.h"
#include "osapi/dialogs.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

bool Cmdline_noninteractive = false;
bool Cmdline_luadev = false;
bool Cmdline_extra_warn = false;
bool Cmdline_stdout_log = false;

bool Cmdline_window = false;
bool Cmdline_fullscreen_window = false;
bool Cmdline_vr = false;
const char* Cmdline_render_res = nullptr;
const char* Cmdline_center_res = nullptr;
std::optional<std::pair<int16_t, int16_t>> Cmdline_window_res;
bool Cmdline_stretch_menu = false;
bool Cmdline_capture_mouse = false;
bool Cmdline_no_grab = false;
bool Cmdline_no_set_gamma = false;
bool Cmdline_fps_cap = true;
bool Cmdline_vsync = true;

int Cmdline_graphics_api = -1;
float Cmdline_fov = 0.75f;
float Cmdline_cockpit_fov = 0.75f;
float Cmdline_ambient_factor = 1.0f;
float Cmdline_light_factor = 1.0f;
float Cmdline_emissive_factor = 0.0f;
bool Cmdline_emissive = true;
bool Cmdline_env = true;
bool Cmdline_glow = true;
bool Cmdline_spec = true;
bool Cmdline_normal = true;
bool Cmdline_height = true;
bool Cmdline_postprocess = true;
bool Cmdline_soft_particles = false;
int Cmdline_aa_mode = 0;
int Cmdline_msaa_samples = 0;
int Cmdline_fsr_mode = -1;
int Cmdline_fsr_version = -1;
bool Cmdline_native_res_hud = false;
int Cmdline_framebuffer_effects = 0;
bool Cmdline_shadows_by_flag = false;
bool Cmdline_no_deferred_lighting = false;
int Cmdline_aniso_level = 0;
bool Cmdline_no_fbo = false;
bool Cmdline_no_pbo = false;
bool Cmdline_ati_color_swap = false;
bool Cmdline_drawelements = false;
bool Cmdline_gl_finish = false;
bool Cmdline_no_geo_sdr_effects = false;
bool Cmdline_no_shader_cache = false;
bool Cmdline_no_large_shaders = false;
bool Cmdline_save_render_targets = false;
bool Cmdline_graphics_debug_output = false;
bool Cmdline_gr_sync_validation = false;

const char* Cmdline_mod = nullptr;
bool Cmdline_override_data = false;
bool Cmdline_noparseerrors = false;
bool Cmdline_brm_spew = false;
bool Cmdline_no_bsp_align = false;
int Cmdline_spew_weapon_stats = 0;
ZRK_string Cmdline_language;

bool Cmdline_portable_mode = false;
bool Cmdline_set_cpu_affinity = false;
bool Cmdline_alternate_registry_path = false;

bool Cmdline_no_sound = false;
bool Cmdline_no_music = false;
int Cmdline_no_enhanced_sound = 0;
bool Cmdline_no_3d_sound = false;
bool Cmdline_no_movies = false;
bool Cmdline_no_movie_scaling = false;
bool Cmdline_show_video_info = false;

const char* Cmdline_start_mission = nullptr;
char* Cmdline_campaign = nullptr;
const char* Cmdline_pilot = nullptr;
bool Cmdline_show_coords = false;
bool Cmdline_dualscanlines = false;
bool Cmdline_targetinfo = false;
bool Cmdline_orb_radar = false;
bool Cmdline_rearm_timer = false;
bool Cmdline_ballistic_gauge = false;
int Cmdline_autopilot_interruptable = 1;
bool Cmdline_voice_recognition = false;
bool Cmdline_reparse_mainhall = false;
bool Cmdline_no_ingame_options = false;
bool Cmdline_dis_collisions = false;
bool Cmdline_benchmark_mode = false;
bool Cmdline_json_profiling = false;
bool Cmdline_profile_frame_time = false;
bool Cmdline_output_scripting = false;
bool Cmdline_output_script_json = false;
bool Cmdline_output_script_lua = false;
bool Cmdline_controlconfig_table = false;

const char* Cmdline_server_address = nullptr;
char* Cmdline_game_name = nullptr;
char* Cmdline_game_password = nullptr;
const char* Cmdline_rank_above = nullptr;
const char* Cmdline_rank_below = nullptr;
const char* Cmdline_gateway_ip = nullptr;
const char* Cmdline_almission = nullptr;
bool Cmdline_start_netgame = false;
bool Cmdline_closed_game = false;
bool Cmdline_restricted_game = false;
int Cmdline_object_update = -1;
int Cmdline_accept_ingame_joiners = 1;
bool Cmdline_prefer_ipv4 = false;
bool Cmdline_prefer_ipv6 = false;
bool Cmdline_log_multi_packet = false;

void cmdline_reset_settings()
{
	Cmdline_noninteractive = false;
	Cmdline_luadev = false;
	Cmdline_extra_warn = false;
	Cmdline_stdout_log = false;

	Cmdline_window = false;
	Cmdline_fullscreen_window = false;
	Cmdline_vr = false;
	Openxr_requested = false;
	Cmdline_render_res = nullptr;
	Cmdline_center_res = nullptr;
	Cmdline_window_res.reset();
	Cmdline_stretch_menu = false;
	Cmdline_capture_mouse = false;
	Cmdline_no_grab = false;
	Cmdline_no_set_gamma = false;
	Cmdline_fps_cap = true;
	Cmdline_vsync = true;

	Cmdline_graphics_api = -1;
	Cmdline_fov = 0.75f;
	Cmdline_cockpit_fov = 0.75f;
	Cmdline_ambient_factor = 1.0f;
	Cmdline_light_factor = 1.0f;
	Cmdline_emissive_factor = 0.0f;
	Cmdline_emissive = true;
	Cmdline_env = true;
	Cmdline_glow = true;
	Cmdline_spec = true;
	Cmdline_normal = true;
	Cmdline_height = true;
	Cmdline_postprocess = true;
	Cmdline_soft_particles = false;
	Cmdline_aa_mode = 0;
	Cmdline_msaa_samples = 0;
	Cmdline_fsr_mode = -1;
	Cmdline_fsr_version = -1;
	Cmdline_native_res_hud = false;
	Cmdline_framebuffer_effects = 0;
	Cmdline_shadows_by_flag = false;
	// The command line gives the shadow settings their start values.
	Shadow_quality = ShadowQuality::Disabled;
	Shadow_render_method = ShadowRenderMethod::ShadowMaps;
	Cmdline_no_deferred_lighting = false;
	Cmdline_aniso_level = 0;
	Cmdline_no_fbo = false;
	Cmdline_no_pbo = false;
	Cmdline_ati_color_swap = false;
	Cmdline_drawelements = false;
	Cmdline_gl_finish = false;
	Cmdline_no_geo_sdr_effects = false;
	Cmdline_no_shader_cache = false;
	Cmdline_no_large_shaders = false;
	Cmdline_save_render_targets = false;
	Cmdline_graphics_debug_output = false;
	Cmdline_gr_sync_validation = false;

	Cmdline_mod = nullptr;
	Cmdline_override_data = false;
	Cmdline_noparseerrors = false;
	Cmdline_brm_spew = false;
	Cmdline_no_bsp_align = false;
	Cmdline_spew_weapon_stats = 0;
	Cmdline_language.clear();

	Cmdline_portable_mode = false;
	Cmdline_set_cpu_affinity = false;
	Cmdline_alternate_registry_path = false;

	Cmdline_no_sound = false;
	Cmdline_no_music = false;
	Cmdline_no_enhanced_sound = 0;
	Cmdline_no_3d_sound = false;
	Cmdline_no_movies = false;
	Cmdline_no_movie_scaling = false;
	Cmdline_show_video_info = false;

	Cmdline_start_mission = nullptr;
	Cmdline_campaign = nullptr;
	Cmdline_pilot = nullptr;
	Cmdline_show_coords = false;
	Cmdline_dualscanlines = false;
	Cmdline_targetinfo = false;
	Cmdline_orb_radar = false;
	Cmdline_rearm_timer = false;
	Cmdline_ballistic_gauge = false;
	Cmdline_autopilot_interruptable = 1;
	Cmdline_voice_recognition = false;
	Cmdline_reparse_mainhall = false;
	Cmdline_no_ingame_options = false;
	Cmdline_dis_collisions = false;
	Cmdline_benchmark_mode = false;
	Cmdline_json_profiling = false;
	Cmdline_profile_frame_time = false;
	Cmdline_output_scripting = false;
	Cmdline_output_script_json = false;
	Cmdline_output_script_lua = false;
	Cmdline_controlconfig_table = false;

	Cmdline_server_address = nullptr;
	Cmdline_game_name = nullptr;
	Cmdline_game_password = nullptr;
	Cmdline_rank_above = nullptr;
	Cmdline_rank_below = nullptr;
	Cmdline_gateway_ip = nullptr;
	Cmdline_almission = nullptr;
	Cmdline_start_netgame = false;
	Cmdline_closed_game = false;
	Cmdline_restricted_game = false;
	Cmdline_object_update = -1;
	Cmdline_accept_ingame_joiners = 1;
	Cmdline_prefer_ipv4 = false;
	Cmdline_prefer_ipv6 = false;
	Cmdline_log_multi_packet = false;
}

namespace {

// What str() hands out after a missing argument was reported and the report returned.
char Empty_argument[1] = "";

// Reads a decimal integer as atoi does, clamped to the int range instead of overflowing.
int text_to_int(const char* text)
{
	const long value = strtol(text, nullptr, 10);
	if (value > INT_MAX) {
		return INT_MAX;
	}
	if (value < INT_MIN) {
		return INT_MIN;
	}
	return static_cast<int>(value);
}

// Where a number is read from a stacked (','-joined) argument: after the first ',', unless there
// is none or it is one of the first two characters.
const char* stacked_number_start(const char* text)
{
	const char* comma = strchr(text, ',');
	if (comma == nullptr || comma - text < 2) {
		return text;
	}
	return comma + 1;
}

} // namespace

const char* cmdline_arg_type_name(cmdline_arg_type type)
{
	switch (type) {
	case AT_NONE:
		return "NONE";
	case AT_INT:
		return "INT";
	case AT_FLOAT:
		return "FLOAT";
	case AT_STRING:
		return "STRING";
	}
	return "UNKNOWN";
}

cmdline_parm::cmdline_parm(const char* name_, const char* help_, cmdline_arg_type type, bool stacks_)
	: name(name_), help(help_), stacks(stacks_), args(nullptr), found_flag(0), arg_type(type)
{
	// Parm_list is zero-initialised before any option is constructed; its links are set when it
	// is constructed itself, which must come first.
	if (Parm_list.next == nullptr) {
		HCO_ASSERT_MSG(&Parm_list == this, "Coding error! 1st initialised cmdline_parm must be static Parm_list\n");
		next = this;
		prev = this;
		return;
	}

	HCO_ASSERT_MSG(name, "Coding error! cmdline_parm's must have a non-NULL name\n");
	if (name == nullptr) {
		name = "";
	}
	HCO_ASSERT_MSG(name[0] == '-', "Coding error! cmdline_parm's must start with a '-'\n");

	if (help == nullptr) {
		help = launcher_flag_description(name);
	}

	next = &Parm_list;
	prev = Parm_list.prev;
	Parm_list.prev->next = this;
	Parm_list.prev = this;
}

cmdline_parm::~cmdline_parm()
{
	free(args);
	args = nullptr;
	// Leave the list whole for the options still alive (options are destroyed in reverse order,
	// the head last).
	if (this != &Parm_list && next != nullptr && prev != nullptr) {
		prev->next = next;
		next->prev = prev;
	}
}

void cmdline_parm::reset()
{
	free(args);
	args = nullptr;
	found_flag = 0;
}

void cmdline_parm::add_argument(const char* text)
{
	if (args != nullptr && stacks) {
		const size_t size = strlen(args) + strlen(text) + 2;
		char* joined = static_cast<char*>(mem_allocate_checked(size));
		memset(joined, 0, size);
		safe_strcpy(LOCATION, joined, size, args);
		safe_strcat(LOCATION, joined, size, ",");
		safe_strcat(LOCATION, joined, size, text);
		free(args);
		args = joined;
		return;
	}

	free(args);
	const size_t size = strlen(text) + 1;
	args = static_cast<char*>(mem_allocate_checked(size));
	safe_strcpy(LOCATION, args, size, text);
}

bool cmdline_parm::report_missing_argument()
{
	dialogs_report_error(LOCATION,
		"Command line flag passed that requires an argument, but the argument is missing!\r\nThe flag is '%s', "
		"make sure that you have an argument that follows it.\r\nYou may need to close your launcher and remove "
		"the flag manually from %s/data/cmdline_hco.cfg\r\n",
		name, "<Halcyra directory>");
	return false;
}

bool cmdline_parm::require_argument()
{
	if (has_argument()) {
		return true;
	}
	return report_missing_argument();
}

char* cmdline_parm::str()
{
	HCO_ASSERT_MSG(arg_type == AT_STRING,
		"Coding error! Cmdline arg (%s) called cmdline_parm::str() with invalid arg_type (%s)", name,
		cmdline_arg_type_name(arg_type));
	if (!require_argument()) {
		Empty_argument[0] = '\0';
		return Empty_argument;
	}
	return args;
}

int cmdline_parm::get_int()
{
	HCO_ASSERT_MSG(arg_type == AT_INT,
		"Coding error! Cmdline arg (%s) called cmdline_parm::get_int() with invalid arg_type (%s)", name,
		cmdline_arg_type_name(arg_type));
	if (!require_argument()) {
		return 0;
	}
	if (stacks) {
		Int3(LOCATION);
		return text_to_int(stacked_number_start(args));
	}
	return text_to_int(args);
}

float cmdline_parm::get_float()
{
	HCO_ASSERT_MSG(arg_type == AT_FLOAT,
		"Coding error! Cmdline arg (%s) called cmdline_parm::get_float() with invalid arg_type (%s)", name,
		cmdline_arg_type_name(arg_type));
	if (!require_argument()) {
		return 0.0f;
	}
	if (stacks) {
		Int3(LOCATION);
		return strtof(stacked_number_start(args), nullptr);
	}
	return strtof(args, nullptr);
}

void cmdline_reset()
{
	for (cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
		parm->reset();
	}
}

cmdline_parm* cmdline_find_option(const char* name)
{
	if (name == nullptr) {
		return nullptr;
	}
	for (cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
		if (strcasecmp(parm->name, name) == 0) {
			return parm;
		}
	}
	return nullptr;
}

ZRK_string cmdline_passed_options()
{
	ZRK_string text;
	for (const cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
		if (!parm->found()) {
			continue;
		}
		text += ' ';
		text += parm->name;
		if (parm->has_argument()) {
			text += ' ';
			text += parm->args;
		}
	}
	return text;
}

ZRK_vector<ZRK_string> cmdline_passed_arguments()
{
	ZRK_vector<ZRK_string> arguments;
	for (const cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
		if (!parm->found()) {
			continue;
		}
		arguments.emplace_back(parm->name);
		if (parm->has_argument()) {
			arguments.emplace_back(parm->args);
		}
	}
	return arguments;
}
