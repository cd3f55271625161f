#include "cmdline/launcher_flags.h"

#include <cstring>

// Constant-initialised, so that the option objects can read it while they are constructed.
const launcher_flag_text Launcher_flags[] = {
	// Graphics
	{"-nospec", "Disable specular"},
	{"-noglow", "Disable glow maps"},
	{"-noenv", "Disable environment maps"},
	{"-nonormal", "Disable normal maps"},
	{"-emissive_light", "Enable emissive light from ships"},
	{"-noheight", "Disable height maps"},
	{"-no_post_process", "Disable post-processing"},
	{"-soft_particles", "Enable soft particles"},
	{"-aa", "Enable Post-process anti-aliasing"},
	{"-fb_explosions", "Enable Framebuffer Shockwaves"},
	{"-fb_thrusters", "Enable Framebuffer Thrusters"},
	{"-no_deferred", "Disable Deferred Lighting"},
	{"-enable_shadows", "Enable Shadows"},
	{"-deferred_cockpit", "Enable Deferred Lighting for Cockpits"},
	// Game Speed
	{"-no_vsync", "Disable vertical sync"},
	// HUD
	{"-fps", "Show frames per second on HUD"},
	{"-dualscanlines", "Add another pair of scanning lines"},
	{"-targetinfo", "Enable info next to target"},
	{"-orbradar", "Enable 3D radar"},
	{"-rearm_timer", "Enable rearm/repair completion timer"},
	{"-ballistic_gauge", "Enable analog ballistic ammo gauge"},
	// Gameplay
	{"-window", "Run in window"},
	{"-fullscreen_window", "Run in fullscreen window"},
	{"-capture_mouse", "Capture the mouse within the window"},
	{"-stretch_menu", "Stretch interface to fill screen"},
	{"-noscalevid", "Disable scale-to-window for movies"},
	{"-no_ap_interrupt", "Disable interrupting autopilot"},
	{"-vr", "Enable Virtual Reality Mode"},
	{"-no_unfocused_pause", "Don't pause if the window isn't focused"},
	{"-orig_speedx_range", "Restrict speedup/slowdown (1x to 4x)"},
	// Audio
	{"-nosound", "Disable all sound"},
	{"-nomusic", "Disable music"},
	{"-no_enhanced_sound", "Disable enhanced sound"},
	// Launcher
	{"-portable_mode", "Store config in portable location"},
	{"-joy_info", "Outputs SDL joystick info"},
	// Multiplayer
	{"-standalone", "Run as standalone server"},
	{"-startgame", "Skip mainhall and start hosting"},
	{"-closed", "Start hosted server as closed"},
	{"-restricted", "Host confirms join requests"},
	{"-multilog", ""},
	{"-clientdamage", ""},
	{"-mpnoreturn", "Disable flight deck option"},
	{"-gateway_ip", "Set gateway IP address"},
	{"-ingame_join", "Disable in-game joining"},
	// Troubleshoot
	{"-no_set_gamma", "Disable setting of gamma"},
	{"-no_ingame_options", "Disable using ingame options"},
	{"-nomovies", "Disable video playback"},
	{"-noparseerrors", "Disable parsing errors"},
	{"-loadallweps", "Load all weapons, even those not used"},
	{"-disable_fbo", "Disable OpenGL RenderTargets"},
	{"-disable_pbo", "Disable OpenGL Pixel Buffer Objects"},
	{"-ati_swap", "Fix colour issues on some ATI cards"},
	{"-no_3d_sound", "Use only 2D/stereo for sound effects"},
	{"-mipmap", "Enable mipmapping"},
	{"-use_gldrawelements", "Don't use glDrawRangeElements"},
	{"-gl_finish", "Fix input lag on some ATI+Linux systems"},
	{"-no_geo_effects", "Disable geometry shader for effects"},
	{"-set_cpu_affinity", "Sets processor affinity to config value"},
	{"-nograb", "Disables mouse grabbing"},
	{"-noshadercache", "Disables the shader cache"},
	{"-prefer_ipv4", "Prefer IPv4 DNS lookups"},
	{"-prefer_ipv6", "Prefer IPv6 DNS lookups"},
	{"-log_multi_packet", "Log multi packet types "},
	{"-no_bsp_align", "Disable brm BSP data alignment"},
	{"-no_large_shaders", "Split large shader into smaller shaders"},
	{"-fix_registry", "Use a different registry path"},
	// Experimental
	{"-voicer", "Enable voice recognition"},
	// Dev Tool
	{"-override_data", "Enable override directory"},
	{"-bmpmanusage", "Show how many BMPMAN slots are in use"},
	{"-pos", "Show position of camera"},
	{"-stats", "Show statistics"},
	{"-coords", "Show coordinates"},
	{"-brmspew", "Dump model information to brmspew.txt"},
	{"-weaponspew", "Dump weapon stats and spreadsheets"},
	{"-tablecrcs", "Dump table CRCs for multi validation"},
	{"-missioncrcs", "Dump mission CRCs for multi validation"},
	{"-dis_collisions", "Disable collisions"},
	{"-dis_weapons", "Disable weapon rendering"},
	{"-output_sexps", "Output SEXPs to sexps.html"},
	{"-output_scripting", "Output scripting to scripting.html"},
	{"-output_script_json", "Output scripting doc to scripting.json"},
	{"-output_script_lua", "Output scripting doc to scripting.lua"},
	{"-controlconfig_tbl", "Save control presets to table"},
	{"-save_render_target", "Save render targets to file"},
	{"-verify_kps", "Spew KP CRCs to kp_crcs.txt"},
	{"-reparse_mainhall", "Reparse mainhall.tbl when loading halls"},
	{"-noninteractive", "Disables interactive dialogs"},
	{"-benchmark_mode", "Puts the game into benchmark mode"},
	{"-profile_frame_time", "Profile frame time"},
	{"-profile_write_file", "Write profiling information to file"},
	{"-json_profiling", "Generate JSON profiling output"},
	{"-debug_window", "Enable the debug window"},
	{"-gr_debug", "Output graphics debug information"},
	{"-stdout_log", "Output log file to stdout"},
	{"-slow_frames_ok", "Don't adjust timestamps for slow frames"},
	{"-imgui_debug", "Show imgui debug/demo window in the lab"},
	{"-luadev", "Make lua errors non-fatal"},
	{"-vulkan", "Use vulkan render backend"},
};

const int Num_launcher_flags = static_cast<int>(sizeof(Launcher_flags) / sizeof(Launcher_flags[0]));

const char* launcher_flag_description(const char* name)
{
	if (name != nullptr) {
		for (int i = 0; i < Num_launcher_flags; ++i) {
			if (strcmp(Launcher_flags[i].name, name) == 0) {
				return Launcher_flags[i].description;
			}
		}
	}
	return "UNKNOWN - FIXME!";
}
