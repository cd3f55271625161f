// The option table and the step that applies the found options to the engine.

#include "cmdline/cmdline.h"
#include "cmdline/launcher_flags.h"

#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "graphics/openxr.h"
#include "graphics/shadows.h"
#include "io/joystick.h"
#include "options/OptionRegistry.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"

#include <jansson.h>

#include <cstdio>
#include <cstring>
#include <strings.h>

// The list head must be constructed before every option: it is defined first, in the same file.
cmdline_parm Parm_list("", nullptr);

namespace {

// The options in list order, which is the order of -help and of the start-up log. A null help
// text takes the launcher catalogue's description.
cmdline_parm connect_arg("-connect", "Automatically connect to multiplayer IP:PORT", AT_STRING);
cmdline_parm gamename_arg("-gamename", "Set multiplayer game name", AT_STRING);
cmdline_parm gamepassword_arg("-password", "Set multiplayer game password", AT_STRING);
cmdline_parm allowabove_arg("-allowabove", "Ranks above this can join multi", AT_STRING);
cmdline_parm allowbelow_arg("-allowbelow", "Ranks below this can join multi", AT_STRING);
cmdline_parm standalone_arg("-standalone", nullptr);
cmdline_parm nosound_arg("-nosound", nullptr);
cmdline_parm nomusic_arg("-nomusic", nullptr);
cmdline_parm no_enhanced_sound_arg("-no_enhanced_sound", nullptr);
cmdline_parm startgame_arg("-startgame", nullptr);
cmdline_parm gameclosed_arg("-closed", nullptr);
cmdline_parm gamerestricted_arg("-restricted", nullptr);
cmdline_parm port_arg("-port", "Multiplayer network port", AT_INT);
cmdline_parm multilog_arg("-multilog", nullptr);
cmdline_parm brm_spew_arg("-brmspew", nullptr);
cmdline_parm weapon_spew_arg("-weaponspew", nullptr, AT_STRING);
cmdline_parm coords_arg("-coords", nullptr);
cmdline_parm timeout_arg("-timeout", "Multiplayer network timeout (secs)", AT_INT);
cmdline_parm bit32_arg("-32bit", "Deprecated");
cmdline_parm fov_arg("-fov", "Vertical field-of-view factor", AT_FLOAT);
cmdline_parm fov_cockpit_arg("-fov_cockpit", "Vertical field-of-view factor for Cockpits", AT_FLOAT);
cmdline_parm ambient_arg("-ambient", "Multiplies the brightness of all ambient light", AT_FLOAT);
cmdline_parm light_arg("-light", "Multiplies the brightness of all light", AT_FLOAT);
cmdline_parm emissive_arg("-emissive", "Multiplies the brightness of all ambient light", AT_FLOAT);
cmdline_parm emissive_light_arg("-emissive_light", "Enable emissive light from ships");
cmdline_parm env_arg("-noenv", nullptr);
cmdline_parm glow_arg("-noglow", nullptr);
cmdline_parm noscalevid_arg("-noscalevid", nullptr);
cmdline_parm spec_arg("-nospec", nullptr);
cmdline_parm normal_arg("-nonormal", nullptr);
cmdline_parm height_arg("-noheight", nullptr);
cmdline_parm softparticles_arg("-soft_particles", nullptr);
cmdline_parm no_postprocess_arg("-no_post_process", "Disables post-processing");
cmdline_parm aa_arg("-aa", "Enables post-process antialiasing");
cmdline_parm aa_preset_arg("-aa_preset", "Sets the AA effect to use. See the wiki for details", AT_INT);
cmdline_parm fxaa_arg("-fxaa", nullptr);
cmdline_parm fxaa_preset_arg("-fxaa_preset", "FXAA quality (0-2), requires post-processing and -fxaa", AT_INT);
cmdline_parm smaa_arg("-smaa", nullptr);
cmdline_parm smaa_preset_arg("-smaa_preset", "SMAA quality (0-3), requires post-processing and -smaa", AT_INT);
cmdline_parm msaa_arg("-msaa", nullptr, AT_INT);
cmdline_parm fsr_arg("-fsr", "AMD FSR: 0 off, 1 AA only, 2 upscale to the window resolution. Vulkan only", AT_INT);
cmdline_parm native_res_hud_arg("-native_res_hud",
	"Draws the HUD at the window (or VR headset) resolution instead of the render resolution");
cmdline_parm fb_explosions_arg("-fb_explosions", nullptr);
cmdline_parm fb_thrusters_arg("-fb_thrusters", nullptr);
cmdline_parm shadow_quality_arg("-shadow_quality", nullptr, AT_INT);
cmdline_parm enable_shadows_arg("-enable_shadows", nullptr);
cmdline_parm rt_shadows_arg("-rt_shadows", nullptr);
cmdline_parm no_deferred_lighting_arg("-no_deferred", nullptr);
cmdline_parm deferred_lighting_cockpit_arg("-deferred_cockpit", nullptr);
cmdline_parm anisotropy_level_arg("-anisotropic_filter", nullptr, AT_INT);
cmdline_parm no_fpscap_arg("-no_fps_capping", "Don't limit frames-per-second");
cmdline_parm no_vsync_arg("-no_vsync", nullptr);
cmdline_parm ballistic_gauge_arg("-ballistic_gauge", nullptr);
cmdline_parm dualscanlines_arg("-dualscanlines", nullptr);
cmdline_parm orb_radar_arg("-orbradar", nullptr);
cmdline_parm rearm_timer_arg("-rearm_timer", nullptr);
cmdline_parm targetinfo_arg("-targetinfo", nullptr);
cmdline_parm no_ap_interrupt_arg("-no_ap_interrupt", nullptr);
cmdline_parm stretch_menu_arg("-stretch_menu", nullptr);
cmdline_parm capture_mouse_arg("-capture_mouse", nullptr);
cmdline_parm vr_arg("-vr", nullptr);
cmdline_parm deadzone_arg("-deadzone",
	"Sets the joystick deadzone. Integer value from 0 to 100 as a percentage of the joystick's range (100% would "
	"make the stick do nothing). Disables deadzone slider in the in-game Options menu.",
	AT_INT);
cmdline_parm voice_recognition_arg("-voicer", nullptr);
cmdline_parm mod_arg("-mod", "List of folders to overwrite/add-to the default data", AT_STRING, true);
cmdline_parm campaign_arg("-campaign", "Set current campaign", AT_STRING);
cmdline_parm almission_arg("-almission", "Autoload multiplayer mission", AT_STRING);
cmdline_parm ingamejoin_arg("-ingame_join", nullptr);
cmdline_parm mpnoreturn_arg("-mpnoreturn", nullptr);
cmdline_parm objupd_arg("-cap_object_update", "Multiplayer object update cap (0-3)", AT_INT);
cmdline_parm gateway_ip_arg("-gateway_ip", "Set gateway IP address", AT_STRING);
cmdline_parm portable_mode_arg("-portable_mode", nullptr);
cmdline_parm joy_info_arg("-joy_info", "Outputs SDL joystick info");
cmdline_parm lang_arg("-language", "Language name as defined in strings.tbl", AT_STRING);
cmdline_parm loadallweapons_arg("-loadallweps", nullptr);
cmdline_parm nomovies_arg("-nomovies", nullptr);
cmdline_parm no_set_gamma_arg("-no_set_gamma", nullptr);
cmdline_parm no_ingame_options_arg("-no_ingame_options", nullptr);
cmdline_parm no_fbo_arg("-disable_fbo", nullptr);
cmdline_parm no_pbo_arg("-disable_pbo", nullptr);
cmdline_parm mipmap_arg("-mipmap", nullptr);
cmdline_parm atiswap_arg("-ati_swap", nullptr);
cmdline_parm no3dsound_arg("-no_3d_sound", nullptr);
cmdline_parm no_drawrangeelements("-use_gldrawelements", nullptr);
cmdline_parm keyboard_layout("-keyboard_layout", "Specify keyboard layout (qwertz or azerty)", AT_STRING);
cmdline_parm gl_finish("-gl_finish", nullptr);
cmdline_parm no_geo_sdr_effects("-no_geo_effects", nullptr);
cmdline_parm set_cpu_affinity("-set_cpu_affinity", nullptr);
cmdline_parm nograb_arg("-nograb", nullptr);
cmdline_parm noshadercache_arg("-noshadercache", nullptr);
cmdline_parm prefer_ipv4_arg("-prefer_ipv4", nullptr);
cmdline_parm prefer_ipv6_arg("-prefer_ipv6", nullptr);
cmdline_parm log_multi_packet_arg("-log_multi_packet", nullptr);
cmdline_parm no_bsp_align_arg("-no_bsp_align", nullptr);
cmdline_parm no_large_shaders_arg("-no_large_shaders", nullptr);
cmdline_parm fix_registry_arg("-fix_registry", nullptr);
cmdline_parm start_mission_arg("-start_mission", "Skip mainhall and run this mission", AT_STRING);
cmdline_parm dis_collisions("-dis_collisions", nullptr);
cmdline_parm dis_weapons("-dis_weapons", nullptr);
cmdline_parm noparseerrors_arg("-noparseerrors", nullptr);
cmdline_parm extra_warn_arg("-extra_warn", "Enable 'extra' warnings");
cmdline_parm fps_arg("-fps", nullptr);
cmdline_parm bmpmanusage_arg("-bmpmanusage", nullptr);
cmdline_parm pos_arg("-pos", nullptr);
cmdline_parm stats_arg("-stats", nullptr);
cmdline_parm save_render_targets_arg("-save_render_target", nullptr);
cmdline_parm window_arg("-window", nullptr);
cmdline_parm fullscreen_window_arg("-fullscreen_window", "Fullscreen/borderless window (Windows only)");
cmdline_parm res_arg("-res", "Deprecated, resolution, formatted like 1600x900", AT_STRING);
cmdline_parm render_res_arg("-render_res", "Resolution, formatted like 1600x900", AT_STRING);
cmdline_parm window_res_arg("-window_res", "Window resolution, formatted like 1600x900.", AT_STRING);
cmdline_parm center_res_arg("-center_res", "Resolution of center monitor, formatted like 1600x900", AT_STRING);
cmdline_parm hdr_arg("-hdr",
	"Forces HDR output on, overriding the in-game HDR setting. Optionally takes paper white and peak luminance in "
	"nits, formatted like 400,1500, overriding the in-game HDR nits settings.",
	AT_STRING);
cmdline_parm verify_kps_arg("-verify_kps", nullptr);
cmdline_parm parse_cmdline_only("-parse_cmdline_only", "Ignore any cmdline_hco.cfg files");
cmdline_parm reparse_mainhall_arg("-reparse_mainhall", nullptr);
cmdline_parm profile_write_file("-profile_write_file", nullptr);
cmdline_parm no_unfocused_pause_arg("-no_unfocused_pause", nullptr);
cmdline_parm retail_time_compression_range_arg("-orig_speedx_range", nullptr);
cmdline_parm benchmark_mode_arg("-benchmark_mode", nullptr);
cmdline_parm pilot_arg("-pilot", nullptr, AT_STRING);
cmdline_parm noninteractive_arg("-noninteractive", nullptr);
cmdline_parm json_profiling("-json_profiling", nullptr);
cmdline_parm show_video_info("-show_video_info", nullptr);
cmdline_parm frame_profile_arg("-profile_frame_time", nullptr);
cmdline_parm debug_window_arg("-debug_window", nullptr);
cmdline_parm graphics_debug_output_arg("-gr_debug", nullptr);
cmdline_parm gr_sync_validation_arg("-gr_sync_validation", nullptr);
cmdline_parm log_to_stdout_arg("-stdout_log", nullptr);
cmdline_parm slow_frames_ok_arg("-slow_frames_ok", nullptr);
cmdline_parm seed_arg("-seed", nullptr, AT_INT);
cmdline_parm luadev_arg("-luadev", "Make lua errors non-fatal");
cmdline_parm override_arg("-override_data", "Enable override directory");
cmdline_parm imgui_debug_arg("-imgui_debug", nullptr);
cmdline_parm vulkan("-vulkan", nullptr);
cmdline_parm opengl("-opengl", nullptr);
cmdline_parm multithreading("-threads", nullptr, AT_INT);
cmdline_parm get_flags_arg("-get_flags", "Output the launcher flags file", AT_STRING);
cmdline_parm output_sexp_arg("-output_sexps", nullptr);
cmdline_parm output_scripting_arg("-output_scripting", nullptr);
cmdline_parm output_script_json_arg("-output_script_json", nullptr);
cmdline_parm output_script_lua_arg("-output_script_lua", nullptr);
cmdline_parm controlconfig_tbl_arg("-controlconfig_tbl", nullptr);
cmdline_parm deprecated_specular_arg("-spec", "Deprecated");
cmdline_parm deprecated_glow_arg("-glow", "Deprecated");
cmdline_parm deprecated_normal_arg("-normal", "Deprecated");
cmdline_parm deprecated_env_arg("-env", "Deprecated");
cmdline_parm deprecated_tbp_arg("-tbp", "Deprecated");
cmdline_parm deprecated_jpgtga_arg("-jpgtga", "Deprecated");
cmdline_parm deprecated_htl_arg("-nohtl", "Deprecated");
cmdline_parm deprecated_brieflighting_arg("-brief_lighting", "Deprecated");
cmdline_parm deprecated_sndpreload_arg("-snd_preload", "Deprecated");
cmdline_parm deprecated_missile_lighting_arg("-missile_lighting", "Deprecated");
cmdline_parm deprecated_cache_bitmaps_arg("-cache_bitmaps", "Deprecated");
cmdline_parm deprecated_no_emissive_arg("-no_emissive_light", "Deprecated");
cmdline_parm deprecated_postprocess_arg("-post_process", "Deprecated");
cmdline_parm deprecated_spec_static_arg("-spec_static", "Deprecated");
cmdline_parm deprecated_spec_point_arg("-spec_point", "Deprecated");
cmdline_parm deprecated_spec_tube_arg("-spec_tube", "Deprecated");
cmdline_parm deprecated_ambient_factor_arg("-ambient_factor", "Deprecated");
cmdline_parm deprecated_ship_choice_3d_arg("-ship_choice_3d", "Deprecated");
cmdline_parm deprecated_weapon_choice_3d_arg("-weapon_choice_3d", "Deprecated");
cmdline_parm deprecated_no_screenshake_arg("-no_screenshake", "Deprecated");
cmdline_parm deprecated_bloom_intensity_arg("-bloom_intensity", "Deprecated", AT_INT);
cmdline_parm deprecated_nomotiondebris_arg("-nomotiondebris", "Deprecated");
cmdline_parm deprecated_nolightshafts_arg("-nolightshafts", "Deprecated");
cmdline_parm deprecated_warp_flash_arg("-warp_flash", "Deprecated");
cmdline_parm deprecated_3dwarp_arg("-3dwarp", "Deprecated");
cmdline_parm deprecated_3dshockwave_arg("-3dshockwave", "Deprecated");

// Longest multiplayer game name and password, without the terminator.
constexpr size_t MAX_GAMENAME_CHARS = 31;
constexpr size_t MAX_PASSWD_CHARS = 15;

// Owned copy of the -mod list behind Cmdline_mod.
ZRK_vector<char> Mod_list;

void set_override(const char* key, json_t* value, const char* reason)
{
	options::OptionRegistry::instance().setOverride(key, value, reason, options::OverrideSource::CommandLine);
}

void remove_trailing_blank(char* text)
{
	const size_t length = strlen(text);
	if (length > 0 && text[length - 1] == ' ') {
		text[length - 1] = '\0';
	}
}

void cut_to(char* text, size_t max_chars)
{
	if (strlen(text) > max_chars) {
		text[max_chars] = '\0';
	}
}

// Reads "<width>x<height>"; true when both numbers were read.
bool read_size(const char* text, int& width, int& height)
{
	return sscanf(text, "%dx%d", &width, &height) == 2;
}

void apply_render_resolution()
{
	cmdline_parm* used = nullptr;
	if (render_res_arg.found()) {
		used = &render_res_arg;
	} else if (res_arg.found()) {
		outwnd_log("Deprecated -res argument. Use -render_res instead...\n");
		used = &res_arg;
	}
	if (used == nullptr) {
		return;
	}

	Cmdline_render_res = used->str();
	int width = 0;
	int height = 0;
	if (read_size(Cmdline_render_res, width, height)) {
		json_t* resolution = json_object();
		json_object_set_new(resolution, "width", json_integer(width));
		json_object_set_new(resolution, "height", json_integer(height));
		set_override("Graphics.Resolution", resolution, used->name);
	} else {
		dialogs_report_warning(LOCATION,
			"Failed to parse -res parameter \"%s\". Must be in format \"<width>x<height>\".\n", Cmdline_render_res);
	}
}

void apply_window_resolution()
{
	if (!window_res_arg.found()) {
		return;
	}
	const char* text = window_res_arg.str();
	int width = 0;
	int height = 0;
	if (read_size(text, width, height)) {
		Cmdline_window_res = std::make_pair(static_cast<int16_t>(width), static_cast<int16_t>(height));
	} else {
		dialogs_report_warning(LOCATION,
			"Failed to parse -window_res parameter \"%s\". Must be in format \"<width>x<height>\".\n", text);
	}
}

void apply_hdr()
{
	if (!hdr_arg.found()) {
		return;
	}
	set_override("Graphics.HDR", json_true(), hdr_arg.name);
	if (!hdr_arg.has_argument()) {
		return;
	}
	const char* text = hdr_arg.str();
	float paper_white = 0.0f;
	float peak = 0.0f;
	if (sscanf(text, "%f,%f", &paper_white, &peak) == 2 && paper_white > 0.0f && peak > 0.0f) {
		set_override("Graphics.HDRPaperWhite", json_real(paper_white), hdr_arg.name);
		set_override("Graphics.HDRPeakLuminance", json_real(peak), hdr_arg.name);
	} else {
		dialogs_report_warning(LOCATION,
			"Failed to parse -hdr parameter \"%s\". Must be in format \"<paperwhite_nits>,<peak_nits>\".\n", text);
	}
}

void apply_mod_list()
{
	if (!mod_arg.found()) {
		return;
	}
	char* text = mod_arg.str();
	remove_trailing_blank(text);

	// Two bytes more than the text: every name keeps a terminator and the list ends with an empty name.
	const size_t size = strlen(text) + 2;
	Mod_list.assign(size, '\0');
	safe_strcpy(LOCATION, Mod_list.data(), size, text);
	for (char& c : Mod_list) {
		if (c == ',') {
			c = '\0';
		}
	}
	Cmdline_mod = Mod_list.data();
}

void apply_field_of_view()
{
	if (fov_arg.found()) {
		const float value = fov_arg.get_float();
		Cmdline_fov = value > 0.1f ? value : 0.75f;
		set_override("Graphics.FOV", json_real(Cmdline_fov), fov_arg.name);
	}
	if (fov_cockpit_arg.found()) {
		const float value = fov_cockpit_arg.get_float();
		if (value > 0.1f) {
			Cmdline_cockpit_fov = value;
			set_override("Graphics.CockpitFOV", json_real(value), fov_cockpit_arg.name);
		} else {
			Cmdline_cockpit_fov = Cmdline_fov;
		}
	}
}

void apply_vr()
{
	if (!vr_arg.found()) {
		return;
	}
	Cmdline_vr = true;
	if (fov_arg.found() || fov_cockpit_arg.found()) {
		dialogs_report_warning(LOCATION,
			"FoV Command line settings found. VR-Mode will override these with the HMD's native FoV...");
	}
	outwnd_log("VR-Mode enabled, so forcing on the following settings: capture_mouse, window_res 1000x1000, window, "
			   "no_vsync \n");
	Cmdline_capture_mouse = true;
	Cmdline_window_res = std::make_pair(static_cast<int16_t>(1000), static_cast<int16_t>(1000));
	Cmdline_fullscreen_window = false;
	Cmdline_window = true;
	set_override("Graphics.WindowMode", json_integer(static_cast<int>(os::ViewportState::Windowed)), vr_arg.name);
	Cmdline_vsync = false;
	set_override("Graphics.VSync", json_false(), vr_arg.name);
	Openxr_requested = true;
}

void apply_emissive()
{
	if (emissive_arg.found() && emissive_arg.has_argument()) {
		Cmdline_emissive_factor = emissive_arg.get_float();
	} else if (emissive_light_arg.found() || emissive_arg.found()) {
		Cmdline_emissive_factor = 0.3f;
	}
}

void apply_antialiasing()
{
	if (aa_preset_arg.found()) {
		const int preset = aa_preset_arg.get_int();
		Cmdline_aa_mode = preset >= 0 && preset <= 6 ? preset + 1 : 4;
		set_override("Graphics.AAMode", json_integer(Cmdline_aa_mode), aa_preset_arg.name);
	} else if (aa_arg.found()) {
		Cmdline_aa_mode = 4;
		set_override("Graphics.AAMode", json_integer(Cmdline_aa_mode), aa_arg.name);
	}
}

void apply_fxaa_and_smaa()
{
	if (fxaa_arg.found()) {
		Cmdline_aa_mode = 2;
		if (fxaa_preset_arg.found()) {
			const int preset = fxaa_preset_arg.get_int();
			Cmdline_aa_mode = preset < 4 ? 1 : (preset < 7 ? 2 : 3);
		}
	}
	if (smaa_arg.found()) {
		Cmdline_aa_mode = 5;
		if (smaa_preset_arg.found()) {
			switch (smaa_preset_arg.get_int()) {
			case 0:
				Cmdline_aa_mode = 4;
				break;
			case 1:
				Cmdline_aa_mode = 5;
				break;
			case 2:
				Cmdline_aa_mode = 6;
				break;
			default:
				Cmdline_aa_mode = 7;
				break;
			}
		}
	}
}

void apply_msaa()
{
	if (!msaa_arg.found()) {
		return;
	}
	Cmdline_msaa_samples = msaa_arg.get_int();
	if (Cmdline_msaa_samples != 0 && Cmdline_msaa_samples != 4 && Cmdline_msaa_samples != 8 &&
		Cmdline_msaa_samples != 16) {
		dialogs_report_warning(LOCATION, "Requested illegal MSAA sample count %d. Allowed are: 0, 4, 8, 16. Setting to 0.",
			Cmdline_msaa_samples);
		Cmdline_msaa_samples = 0;
	}
	set_override("Graphics.MSAASamples", json_integer(Cmdline_msaa_samples), msaa_arg.name);
}

void apply_fsr()
{
	if (!fsr_arg.found()) {
		return;
	}
	const int mode = fsr_arg.get_int();
	if (mode >= 0 && mode <= 2) {
		Cmdline_fsr_mode = mode;
		Cmdline_fsr_version = 0;
		set_override("Graphics.FSR", json_integer(mode), fsr_arg.name);
	}
}

void apply_framebuffer_effects()
{
	if (!fb_explosions_arg.found() && !fb_thrusters_arg.found()) {
		return;
	}
	ZRK_string reason;
	if (fb_explosions_arg.found()) {
		Cmdline_framebuffer_effects |= 2;
		reason = fb_explosions_arg.name;
	}
	if (fb_thrusters_arg.found()) {
		Cmdline_framebuffer_effects |= 1;
		reason += reason.empty() ? "" : " ";
		reason += fb_thrusters_arg.name;
	}
	set_override("Graphics.FramebufferEffects", json_integer(Cmdline_framebuffer_effects), reason.c_str());
}

void apply_shadows()
{
	if (enable_shadows_arg.found()) {
		Cmdline_shadows_by_flag = true;
		Shadow_quality = ShadowQuality::Medium;
	}
	if (shadow_quality_arg.found()) {
		Cmdline_shadows_by_flag = false;
		const int quality = shadow_quality_arg.get_int();
		if (quality >= 0 && quality <= 4) {
			Shadow_quality = static_cast<ShadowQuality>(quality);
		} else {
			outwnd_log("Invalid shadow quality %d. Disabling shadows...\n", quality);
			Shadow_quality = ShadowQuality::Disabled;
		}
		set_override("Graphics.Shadows", json_integer(static_cast<int>(Shadow_quality)), shadow_quality_arg.name);
	}
	if (rt_shadows_arg.found()) {
		Shadow_render_method = ShadowRenderMethod::Raytraced;
		set_override("Graphics.ShadowRenderMethod", json_integer(1), rt_shadows_arg.name);
	}
}

// A switch with a boolean user option behind it: the switch and the override both follow the option.
void apply_switch_with_override(const cmdline_parm& parm, bool& setting, bool value, const char* key)
{
	if (parm.found()) {
		setting = value;
		set_override(key, json_boolean(value), parm.name);
	}
}

void apply_switch(const cmdline_parm& parm, bool& setting, bool value = true)
{
	if (parm.found()) {
		setting = value;
	}
}

void apply_text(cmdline_parm& parm, const char*& setting)
{
	if (parm.found()) {
		setting = parm.str();
	}
}

// Reads the argument of an option whose value nothing uses: a missing one is still an error.
void require_int(cmdline_parm& parm)
{
	if (parm.found()) {
		parm.get_int();
	}
}

void require_text(cmdline_parm& parm)
{
	if (parm.found()) {
		parm.str();
	}
}

void apply_multiplayer()
{
	apply_switch(startgame_arg, Cmdline_start_netgame);
	apply_switch(gameclosed_arg, Cmdline_closed_game);
	apply_switch(gamerestricted_arg, Cmdline_restricted_game);

	if (gamename_arg.found()) {
		Cmdline_game_name = gamename_arg.str();
		cut_to(Cmdline_game_name, MAX_GAMENAME_CHARS);
	}
	if (gamepassword_arg.found()) {
		Cmdline_game_password = gamepassword_arg.str();
		if (strlen(Cmdline_game_password) > MAX_PASSWD_CHARS) {
			dialogs_report_warning(LOCATION,
				"Multi game password is longer than max of %d characters and will be trimmed to fit!",
				static_cast<int>(MAX_PASSWD_CHARS));
			cut_to(Cmdline_game_password, MAX_PASSWD_CHARS);
		}
	}
	apply_text(allowabove_arg, Cmdline_rank_above);
	apply_text(allowbelow_arg, Cmdline_rank_below);
	require_int(port_arg);
	apply_text(gateway_ip_arg, Cmdline_gateway_ip);
	apply_text(connect_arg, Cmdline_server_address);
}

void apply_name_lookup_preference()
{
	apply_switch(prefer_ipv4_arg, Cmdline_prefer_ipv4);
	if (prefer_ipv6_arg.found()) {
		Cmdline_prefer_ipv6 = true;
		if (Cmdline_prefer_ipv4) {
			dialogs_report_warning(LOCATION, "Cannot set preference for both IPv4 and IPv6! Reverting to default behavior...\n");
			Cmdline_prefer_ipv4 = false;
			Cmdline_prefer_ipv6 = false;
		}
	}
}

// The effects of the found options, in the order in which their interactions are defined.
void apply_options()
{
	apply_switch(no_fpscap_arg, Cmdline_fps_cap, false);
	apply_switch(voice_recognition_arg, Cmdline_voice_recognition);
	apply_switch(extra_warn_arg, Cmdline_extra_warn);
	// The editor is never the stand-alone server.
	if (standalone_arg.found() && !Mivrel_running) {
		Is_standalone = true;
		Cmdline_noninteractive = true;
	}
	if (objupd_arg.found()) {
		const int level = objupd_arg.get_int();
		Cmdline_object_update = level < 0 ? 0 : (level > 3 ? 3 : level);
	}
	if (nosound_arg.found()) {
		Cmdline_no_sound = true;
		Cmdline_no_music = true;
	}
	apply_switch(nomusic_arg, Cmdline_no_music);
	if (no_enhanced_sound_arg.found()) {
		Cmdline_no_enhanced_sound = 1;
	}
	apply_multiplayer();
	apply_switch(brm_spew_arg, Cmdline_brm_spew);
	if (weapon_spew_arg.found()) {
		Cmdline_spew_weapon_stats = 1;
		if (weapon_spew_arg.has_argument() && strcasecmp(weapon_spew_arg.str(), "all") == 0) {
			Cmdline_spew_weapon_stats = 2;
		}
	}
	apply_switch(coords_arg, Cmdline_show_coords);
	require_int(timeout_arg);

	if (window_arg.found()) {
		Cmdline_window = true;
		Cmdline_fullscreen_window = false;
		set_override("Graphics.WindowMode", json_integer(static_cast<int>(os::ViewportState::Windowed)), window_arg.name);
	}
	if (fullscreen_window_arg.found()) {
		Cmdline_fullscreen_window = true;
		Cmdline_window = false;
		set_override("Graphics.WindowMode", json_integer(static_cast<int>(os::ViewportState::Borderless)),
			fullscreen_window_arg.name);
	}
	apply_render_resolution();
	apply_window_resolution();
	apply_text(center_res_arg, Cmdline_center_res);
	apply_hdr();
	if (almission_arg.found()) {
		Cmdline_almission = almission_arg.str();
		Cmdline_start_netgame = true;
	}
	apply_switch_with_override(dualscanlines_arg, Cmdline_dualscanlines, true, "HUD.DualScanLines");
	apply_switch_with_override(targetinfo_arg, Cmdline_targetinfo, true, "HUD.TargetInfo");
	apply_switch(nomovies_arg, Cmdline_no_movies);
	apply_switch(noscalevid_arg, Cmdline_no_movie_scaling);
	apply_switch(noparseerrors_arg, Cmdline_noparseerrors);
	apply_mod_list();
	if (campaign_arg.found()) {
		Cmdline_campaign = campaign_arg.str();
		remove_trailing_blank(Cmdline_campaign);
	}
	if (fps_arg.found()) {
		set_override("HUD.ShowFPS", json_true(), fps_arg.name);
	}
	apply_field_of_view();
	apply_vr();
	apply_switch_with_override(orb_radar_arg, Cmdline_orb_radar, true, "HUD.OrbRadar");
	if (no_ap_interrupt_arg.found()) {
		Cmdline_autopilot_interruptable = 0;
	}
	require_int(deadzone_arg);
	apply_switch(stretch_menu_arg, Cmdline_stretch_menu);
	apply_switch(capture_mouse_arg, Cmdline_capture_mouse);
	if (ambient_arg.found()) {
		Cmdline_ambient_factor = ambient_arg.get_float();
	}
	apply_emissive();
	if (light_arg.found()) {
		Cmdline_light_factor = light_arg.get_float();
	}
	apply_switch(spec_arg, Cmdline_spec, false);
	apply_switch(no_set_gamma_arg, Cmdline_no_set_gamma);
	apply_switch(no_ingame_options_arg, Cmdline_no_ingame_options);
	apply_switch_with_override(no_vsync_arg, Cmdline_vsync, false, "Graphics.VSync");
	apply_switch(normal_arg, Cmdline_normal, false);
	apply_switch(height_arg, Cmdline_height, false);
	apply_antialiasing();
	apply_fsr();
	apply_switch_with_override(native_res_hud_arg, Cmdline_native_res_hud, true, "Graphics.NativeResHUD");
	apply_msaa();
	apply_switch(glow_arg, Cmdline_glow, false);
	if (ingamejoin_arg.found()) {
		Cmdline_accept_ingame_joiners = 0;
	}
	apply_text(start_mission_arg, Cmdline_start_mission);
	apply_switch(output_scripting_arg, Cmdline_output_scripting);
	apply_switch(output_script_json_arg, Cmdline_output_script_json);
	apply_switch(output_script_lua_arg, Cmdline_output_script_lua);
	apply_switch(controlconfig_tbl_arg, Cmdline_controlconfig_table);
	apply_switch(no_pbo_arg, Cmdline_no_pbo);
	apply_switch(no_drawrangeelements, Cmdline_drawelements);
	require_text(keyboard_layout);
	apply_switch(gl_finish, Cmdline_gl_finish);
	apply_switch(no_geo_sdr_effects, Cmdline_no_geo_sdr_effects);
	apply_switch(set_cpu_affinity, Cmdline_set_cpu_affinity);
	apply_switch(nograb_arg, Cmdline_no_grab);
	apply_switch(noshadercache_arg, Cmdline_no_shader_cache);
	if (lang_arg.found()) {
		Cmdline_language = lang_arg.str();
	}
	apply_switch(no_bsp_align_arg, Cmdline_no_bsp_align);
	apply_switch(no_large_shaders_arg, Cmdline_no_large_shaders);
	apply_switch(fix_registry_arg, Cmdline_alternate_registry_path);
	apply_switch(env_arg, Cmdline_env, false);
	apply_switch_with_override(ballistic_gauge_arg, Cmdline_ballistic_gauge, true, "HUD.BallisticGauge");
	apply_switch(dis_collisions, Cmdline_dis_collisions);
	apply_switch(no_fbo_arg, Cmdline_no_fbo);
	apply_switch_with_override(rearm_timer_arg, Cmdline_rearm_timer, true, "HUD.RearmTimer");
	apply_switch(save_render_targets_arg, Cmdline_save_render_targets);
	apply_switch(no3dsound_arg, Cmdline_no_3d_sound);
	apply_switch(atiswap_arg, Cmdline_ati_color_swap);
	apply_switch_with_override(softparticles_arg, Cmdline_soft_particles, true, "Graphics.SoftParticles");
	apply_framebuffer_effects();
	apply_switch_with_override(no_postprocess_arg, Cmdline_postprocess, false, "Graphics.PostProcessing");
	apply_switch(reparse_mainhall_arg, Cmdline_reparse_mainhall);
	apply_shadows();
	if (no_deferred_lighting_arg.found()) {
		Cmdline_no_deferred_lighting = true;
		set_override("Graphics.DeferredLighting", json_false(), no_deferred_lighting_arg.name);
	}
	if (deferred_lighting_cockpit_arg.found()) {
		set_override("Graphics.DeferredCockpitLighting", json_true(), deferred_lighting_cockpit_arg.name);
	}
	if (anisotropy_level_arg.found()) {
		Cmdline_aniso_level = anisotropy_level_arg.get_int();
		set_override("Graphics.Anisotropy", json_real(Cmdline_aniso_level), anisotropy_level_arg.name);
	}
	apply_switch(benchmark_mode_arg, Cmdline_benchmark_mode);
	apply_text(pilot_arg, Cmdline_pilot);
	apply_switch(noninteractive_arg, Cmdline_noninteractive);
	apply_switch(json_profiling, Cmdline_json_profiling);
	apply_switch(frame_profile_arg, Cmdline_profile_frame_time);
	apply_switch(graphics_debug_output_arg, Cmdline_graphics_debug_output);
	apply_switch(gr_sync_validation_arg, Cmdline_gr_sync_validation);
	apply_switch(log_to_stdout_arg, Cmdline_stdout_log);
	apply_switch(luadev_arg, Cmdline_luadev);
	apply_switch(override_arg, Cmdline_override_data);
	apply_switch(show_video_info, Cmdline_show_video_info);
	if (vulkan.found()) {
		Cmdline_graphics_api = 3;
		set_override("Graphics.RenderAPI", json_integer(3), vulkan.name);
	} else if (opengl.found()) {
		Cmdline_graphics_api = 2;
		set_override("Graphics.RenderAPI", json_integer(2), opengl.name);
	}
	apply_switch(deprecated_no_emissive_arg, Cmdline_emissive, false);
	apply_fxaa_and_smaa();
	apply_name_lookup_preference();
	apply_switch(log_multi_packet_arg, Cmdline_log_multi_packet);
	if (seed_arg.found() && seed_arg.get_int() == 0) {
		dialogs_report_warning(LOCATION,
			"-seed must be an integer greater than 0. Invalid input seed will be disregarded.");
	}
	require_int(multithreading);
}

} // namespace

bool cmdline_apply()
{
	if (portable_mode_arg.found()) {
		Cmdline_portable_mode = true;
		os_set_portable_mode(true);
	}
	if (get_flags_arg.found()) {
		cmdline_write_flags_output();
		return false;
	}
	if (joy_info_arg.found()) {
		io::joystick::printJoystickInfo();
		return false;
	}
	apply_options();
	return true;
}
