#include "cmdline/launcher_flags.h"

#include <cstring>

namespace {

// Where the launcher sends the user for a flag's documentation.
constexpr const char* WIKI_REFERENCE = "https://wiki.halcyra-open.org/wiki/index.php/Command-Line_Reference";

} // namespace

// Constant-initialised, so that the option objects can read it while they are constructed.
const launcher_flag Launcher_flags[] = {
	{"-nospec", "Disable specular", true, 18, 12, "Graphics"},
	{"-noglow", "Disable glow maps", true, 18, 12, "Graphics"},
	{"-noenv", "Disable environment maps", true, 18, 12, "Graphics"},
	{"-nonormal", "Disable normal maps", true, 18, 12, "Graphics"},
	{"-emissive_light", "Enable emissive light from ships", true, 0, 2, "Graphics"},
	{"-noheight", "Disable height maps", true, 18, 12, "Graphics"},
	{"-no_post_process", "Disable post-processing", true, 18, 12, "Graphics"},
	{"-soft_particles", "Enable soft particles", true, 4, 2, "Graphics"},
	{"-aa", "Enable Post-process anti-aliasing", true, 12, 18, "Graphics"},
	{"-fb_explosions", "Enable Framebuffer Shockwaves", true, 4, 2, "Graphics"},
	{"-fb_thrusters", "Enable Framebuffer Thrusters", true, 4, 2, "Graphics"},
	{"-no_deferred", "Disable Deferred Lighting", true, 18, 12, "Graphics"},
	{"-enable_shadows", "Enable Shadows", true, 12, 18, "Graphics"},
	{"-deferred_cockpit", "Enable Deferred Lighting for Cockpits", true, 12, 18, "Graphics"},
	{"-no_vsync", "Disable vertical sync", true, 0, 2, "Game Speed"},
	{"-fps", "Show frames per second on HUD", false, 0, 2, "HUD"},
	{"-dualscanlines", "Add another pair of scanning lines", true, 0, 2, "HUD"},
	{"-targetinfo", "Enable info next to target", true, 0, 2, "HUD"},
	{"-orbradar", "Enable 3D radar", true, 0, 2, "HUD"},
	{"-rearm_timer", "Enable rearm/repair completion timer", true, 0, 2, "HUD"},
	{"-ballistic_gauge", "Enable analog ballistic ammo gauge", true, 0, 2, "HUD"},
	{"-window", "Run in window", true, 0, 2, "Gameplay"},
	{"-fullscreen_window", "Run in fullscreen window", false, 0, 2, "Gameplay"},
	{"-capture_mouse", "Capture the mouse within the window", true, 0, 2, "Gameplay"},
	{"-stretch_menu", "Stretch interface to fill screen", true, 0, 2, "Gameplay"},
	{"-noscalevid", "Disable scale-to-window for movies", true, 0, 2, "Gameplay"},
	{"-no_ap_interrupt", "Disable interrupting autopilot", true, 0, 2, "Gameplay"},
	{"-vr", "Enable Virtual Reality Mode", true, 0, 2, "Gameplay"},
	{"-no_unfocused_pause", "Don't pause if the window isn't focused", true, 0, 2, "Gameplay"},
	{"-orig_speedx_range", "Restrict speedup/slowdown (1x to 4x)", true, 0, 2, "Gameplay"},
	{"-nosound", "Disable all sound", false, 0, 2, "Audio"},
	{"-nomusic", "Disable music", false, 0, 2, "Audio"},
	{"-no_enhanced_sound", "Disable enhanced sound", false, 0, 2, "Audio"},
	{"-portable_mode", "Store config in portable location", false, 0, 2, "Launcher"},
	{"-joy_info", "Outputs SDL joystick info", true, 0, 2, "Launcher"},
	{"-standalone", "Run as standalone server", false, 0, 2, "Multiplayer"},
	{"-startgame", "Skip mainhall and start hosting", false, 0, 2, "Multiplayer"},
	{"-closed", "Start hosted server as closed", false, 0, 2, "Multiplayer"},
	{"-restricted", "Host confirms join requests", false, 0, 2, "Multiplayer"},
	{"-multilog", "", false, 0, 2, "Multiplayer"},
	{"-clientdamage", "", false, 0, 2, "Multiplayer"},
	{"-mpnoreturn", "Disable flight deck option", true, 0, 2, "Multiplayer"},
	{"-gateway_ip", "Set gateway IP address", false, 0, 2, "Multiplayer"},
	{"-ingame_join", "Disable in-game joining", true, 0, 2, "Multiplayer"},
	{"-no_set_gamma", "Disable setting of gamma", true, 0, 2, "Troubleshoot"},
	{"-no_ingame_options", "Disable using ingame options", true, 0, 2, "Troubleshoot"},
	{"-nomovies", "Disable video playback", true, 0, 2, "Troubleshoot"},
	{"-noparseerrors", "Disable parsing errors", true, 0, 2, "Troubleshoot"},
	{"-loadallweps", "Load all weapons, even those not used", true, 0, 2, "Troubleshoot"},
	{"-disable_fbo", "Disable OpenGL RenderTargets", true, 0, 2, "Troubleshoot"},
	{"-disable_pbo", "Disable OpenGL Pixel Buffer Objects", true, 0, 2, "Troubleshoot"},
	{"-ati_swap", "Fix colour issues on some ATI cards", true, 0, 2, "Troubleshoot"},
	{"-no_3d_sound", "Use only 2D/stereo for sound effects", true, 0, 2, "Troubleshoot"},
	{"-mipmap", "Enable mipmapping", true, 0, 18, "Troubleshoot"},
	{"-use_gldrawelements", "Don't use glDrawRangeElements", true, 0, 2, "Troubleshoot"},
	{"-gl_finish", "Fix input lag on some ATI+Linux systems", true, 0, 2, "Troubleshoot"},
	{"-no_geo_effects", "Disable geometry shader for effects", true, 0, 2, "Troubleshoot"},
	{"-set_cpu_affinity", "Sets processor affinity to config value", true, 0, 2, "Troubleshoot"},
	{"-nograb", "Disables mouse grabbing", true, 0, 2, "Troubleshoot"},
	{"-noshadercache", "Disables the shader cache", true, 0, 2, "Troubleshoot"},
	{"-prefer_ipv4", "Prefer IPv4 DNS lookups", true, 0, 2, "Troubleshoot"},
	{"-prefer_ipv6", "Prefer IPv6 DNS lookups", true, 0, 2, "Troubleshoot"},
	{"-log_multi_packet", "Log multi packet types ", true, 0, 2, "Troubleshoot"},
	{"-no_bsp_align", "Disable brm BSP data alignment", true, 0, 2, "Troubleshoot"},
	{"-no_large_shaders", "Split large shader into smaller shaders", true, 0, 2, "Troubleshoot"},
	{"-fix_registry", "Use a different registry path", true, 0, 2, "Troubleshoot"},
	{"-voicer", "Enable voice recognition", true, 0, 2, "Experimental"},
	{"-override_data", "Enable override directory", false, 0, 2, "Dev Tool"},
	{"-bmpmanusage", "Show how many BMPMAN slots are in use", false, 0, 2, "Dev Tool"},
	{"-pos", "Show position of camera", false, 0, 2, "Dev Tool"},
	{"-stats", "Show statistics", true, 0, 2, "Dev Tool"},
	{"-coords", "Show coordinates", false, 0, 2, "Dev Tool"},
	{"-brmspew", "Dump model information to brmspew.txt", false, 0, 2, "Dev Tool"},
	{"-weaponspew", "Dump weapon stats and spreadsheets", true, 0, 2, "Dev Tool"},
	{"-tablecrcs", "Dump table CRCs for multi validation", true, 0, 2, "Dev Tool"},
	{"-missioncrcs", "Dump mission CRCs for multi validation", true, 0, 2, "Dev Tool"},
	{"-dis_collisions", "Disable collisions", true, 0, 2, "Dev Tool"},
	{"-dis_weapons", "Disable weapon rendering", true, 0, 2, "Dev Tool"},
	{"-output_sexps", "Output SEXPs to sexps.html", true, 0, 2, "Dev Tool"},
	{"-output_scripting", "Output scripting to scripting.html", true, 0, 2, "Dev Tool"},
	{"-output_script_json", "Output scripting doc to scripting.json", true, 0, 2, "Dev Tool"},
	{"-output_script_lua", "Output scripting doc to scripting.lua", true, 0, 2, "Dev Tool"},
	{"-controlconfig_tbl", "Save control presets to table", true, 0, 2, "Dev Tool"},
	{"-save_render_target", "Save render targets to file", true, 0, 2, "Dev Tool"},
	{"-verify_kps", "Spew KP CRCs to kp_crcs.txt", true, 0, 2, "Dev Tool"},
	{"-reparse_mainhall", "Reparse mainhall.tbl when loading halls", false, 0, 2, "Dev Tool"},
	{"-noninteractive", "Disables interactive dialogs", true, 0, 2, "Dev Tool"},
	{"-benchmark_mode", "Puts the game into benchmark mode", true, 0, 2, "Dev Tool"},
	{"-profile_frame_time", "Profile frame time", true, 0, 2, "Dev Tool"},
	{"-profile_write_file", "Write profiling information to file", true, 0, 2, "Dev Tool"},
	{"-json_profiling", "Generate JSON profiling output", true, 0, 2, "Dev Tool"},
	{"-debug_window", "Enable the debug window", true, 0, 2, "Dev Tool"},
	{"-gr_debug", "Output graphics debug information", true, 0, 2, "Dev Tool"},
	{"-stdout_log", "Output log file to stdout", true, 0, 2, "Dev Tool"},
	{"-slow_frames_ok", "Don't adjust timestamps for slow frames", true, 0, 2, "Dev Tool"},
	{"-imgui_debug", "Show imgui debug/demo window in the lab", true, 0, 2, "Dev Tool"},
	{"-luadev", "Make lua errors non-fatal", true, 0, 2, "Dev Tool"},
	{"-vulkan", "Use vulkan render backend", true, 0, 2, "Dev Tool"},
};

const int Num_launcher_flags = static_cast<int>(sizeof(Launcher_flags) / sizeof(Launcher_flags[0]));

const char* const Launcher_easy_flags[NUM_EASY_FLAGS] = {
	"Custom",
	"Default HC2 (All features off)",
	"All features on",
	"High memory usage features on",
	"High memory usage features off",
};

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

ZRK_string launcher_flag_web_url(const launcher_flag& flag)
{
	// The reference documents the Lua stub output under a longer anchor than the flag's name.
	const char* anchor = strcmp(flag.name, "-output_script_lua") == 0 ? "-output_script_luastub" : flag.name;
	return ZRK_string(WIKI_REFERENCE) + "#" + anchor;
}
