#pragma once
// The command line: the option table, the parser that fills it from the option file
// cmdline_hco.cfg and the process's arguments, and the settings that the found options give the
// rest of the engine. Each subsystem reads its settings here at its own start-up.

#include "globalincs/types.h"

#include <cstdint>
#include <optional>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Options

enum cmdline_arg_type : int32_t { AT_NONE = 0, AT_INT = 1, AT_FLOAT = 2, AT_STRING = 3 };

// "NONE", "INT", "FLOAT" or "STRING".
const char* cmdline_arg_type_name(cmdline_arg_type type);

// One command-line option. Every option is a static object that links itself, in construction
// order, into the circular list headed by Parm_list.
class cmdline_parm {
  public:
	// A null help text takes the launcher catalogue's description of the same flag.
	cmdline_parm(const char* name, const char* help, cmdline_arg_type type = AT_NONE, bool stacks = false);
	~cmdline_parm();
	cmdline_parm(const cmdline_parm&) = delete;
	cmdline_parm& operator=(const cmdline_parm&) = delete;

	bool found() const { return found_flag != 0; }
	bool has_argument() const { return args != nullptr; }
	// True with an argument; otherwise the fatal missing-argument error, and false.
	bool require_argument();
	// The argument of a string option; it may be shortened in place. After a missing argument
	// has been reported (and the report returned) this is an empty text.
	char* str();
	// Decimal integer: leading blanks, optional sign, digits; no digits give 0.
	int get_int();
	// Decimal real; no number gives 0.
	float get_float();

	// Drops the argument and the found mark.
	void reset();
	// Attaches an argument: a stacking option joins it to the one it has with ','; any other
	// option replaces its argument.
	void add_argument(const char* text);

	cmdline_parm* next = nullptr;
	cmdline_parm* prev = nullptr;
	const char* name = nullptr;
	const char* help = nullptr;
	bool stacks = false;
	// Owned; null when the option has no argument.
	char* args = nullptr;
	int32_t found_flag = 0;
	cmdline_arg_type arg_type = AT_NONE;

  private:
	bool report_missing_argument();
};

// The list head; it takes no part as an option.
extern cmdline_parm Parm_list;

// Every option loses its argument and its found mark.
void cmdline_reset();

// The first option (in list order) whose name equals `name` without regard to case, or null.
cmdline_parm* cmdline_find_option(const char* name);

// Each found option in list order: a blank and its name, then, with an argument, a blank and the
// argument; empty when nothing was found. The text cannot tell an argument with blanks from two
// words: hand the options on to another program as cmdline_passed_arguments.
ZRK_string cmdline_passed_options();
// The same options as separate arguments (name, then its argument when it has one), for starting
// another program with an argument list.
ZRK_vector<ZRK_string> cmdline_passed_arguments();

// ---------------------------------------------------------------------------------------------
// Parsing

// Resets the table, reads the option file (unless argv holds "-parse_cmdline_only" or
// "-get_flags"), parses argv, switches non-interactive mode on when asked, then reports
// unrecognised options (and handles a help request: usage text, exit code 0).
void cmdline_parse(int argc, char* argv[]);
// Applies the found options to the engine's settings and the user-option overrides. False when
// the command line asked for output instead of a run (-get_flags, -joy_info): start-up ends.
bool cmdline_apply();
bool cmdline_parse_and_apply(int argc, char* argv[]);

// Writes "Passed cmdline options:" and the found options to the debug log, the game password
// masked, then a line for every deprecated option found.
void cmdline_log_passed_options();
// The text that cmdline_log_passed_options writes.
ZRK_string cmdline_passed_options_report();

// Prints the usage text to standard output.
void cmdline_print_usage();

// The steps of cmdline_parse, each usable alone.
bool cmdline_has_file_blocker(int argc, char* argv[]);
// Splits the line in place into tokens (blank-separated, with double quotes grouping) and stores
// a pointer to each in `tokens` when given; returns the number of tokens. Without `tokens` the
// line is left unchanged, so a first call can size the array.
int cmdline_tokenize(char* line, char** tokens);
// Tokenises one line of options, parses and checks the tokens.
void cmdline_parse_line(char* line);
void cmdline_parse_args(int argc, char* argv[]);
// Gives the option the element after `index` as its argument when one exists and does not begin
// with '-'; true when it was taken.
bool cmdline_take_argument(cmdline_parm* parm, int argc, char* argv[], int index);
void cmdline_check_unrecognised(int argc, char* argv[]);

// ---------------------------------------------------------------------------------------------
// Settings. Each is set by the option named beside it; switches start off and the features that
// an option turns off start on. Text settings point into the option's argument, which lives for
// the whole run, unless said otherwise.

// Error reporting and the debug log.
extern bool Cmdline_noninteractive;     // -noninteractive (also -standalone outside the editor)
extern bool Cmdline_luadev;             // -luadev: script errors are only logged
extern bool Cmdline_extra_warn;         // -extra_warn
extern bool Cmdline_stdout_log;         // -stdout_log

// Window and display.
extern bool Cmdline_window;             // -window, -vr
extern bool Cmdline_fullscreen_window;  // -fullscreen_window (borderless)
extern bool Cmdline_vr;                 // -vr
extern const char* Cmdline_render_res;  // -render_res or -res: "<width>x<height>"
extern const char* Cmdline_center_res;  // -center_res: "<width>x<height>" of the centre monitor
// -window_res (and -vr): width and height of the output window.
extern std::optional<std::pair<int16_t, int16_t>> Cmdline_window_res;
extern bool Cmdline_stretch_menu;       // -stretch_menu
extern bool Cmdline_capture_mouse;      // -capture_mouse, -vr
extern bool Cmdline_no_grab;            // -nograb
extern bool Cmdline_no_set_gamma;       // -no_set_gamma
extern bool Cmdline_fps_cap;            // off with -no_fps_capping
extern bool Cmdline_vsync;              // off with -no_vsync, -vr

// Rendering.
extern int Cmdline_graphics_api;        // -vulkan 3, -opengl 2; -1 when neither was given
// Vertical field of view in radians: -fov (0.75 for a value of 0.1 or less) and -fov_cockpit.
extern float Cmdline_fov;
extern float Cmdline_cockpit_fov;
extern float Cmdline_ambient_factor;    // -ambient: multiplier of all ambient light
extern float Cmdline_light_factor;      // -light: multiplier of all light
extern float Cmdline_emissive_factor;   // -emissive, -emissive_light (0.3)
extern bool Cmdline_emissive;           // off with -no_emissive_light
extern bool Cmdline_env;                // environment maps; off with -noenv
extern bool Cmdline_glow;               // glow maps; off with -noglow
extern bool Cmdline_spec;               // specular maps; off with -nospec
extern bool Cmdline_normal;             // normal maps; off with -nonormal
extern bool Cmdline_height;             // height maps; off with -noheight
extern bool Cmdline_postprocess;        // off with -no_post_process
extern bool Cmdline_soft_particles;     // -soft_particles
// Anti-aliasing mode, 0 to 7: none, FXAA low/medium/high, SMAA low/medium/high/ultra.
extern int Cmdline_aa_mode;             // -aa, -aa_preset, -fxaa, -smaa
extern int Cmdline_msaa_samples;        // -msaa: 0, 4, 8 or 16
// -fsr: upscaler mode 0 off, 1 anti-aliasing only, 2 upscaling; -1 when not given. The upscaler
// version index goes to 0 with it.
extern int Cmdline_fsr_mode;
extern int Cmdline_fsr_version;
extern bool Cmdline_native_res_hud;     // -native_res_hud
// Framebuffer effects: bit 0 thrusters (-fb_thrusters), bit 1 shockwaves (-fb_explosions).
extern int Cmdline_framebuffer_effects;
// -enable_shadows: the game settings may pick the quality. The shadow settings themselves
// (-enable_shadows, -shadow_quality, -rt_shadows) are the graphics core's (graphics/shadows.h).
extern bool Cmdline_shadows_by_flag;
extern bool Cmdline_no_deferred_lighting; // -no_deferred
extern int Cmdline_aniso_level;         // -anisotropic_filter
extern bool Cmdline_no_fbo;             // -disable_fbo (OpenGL render targets)
extern bool Cmdline_no_pbo;             // -disable_pbo (OpenGL pixel buffers)
extern bool Cmdline_ati_color_swap;     // -ati_swap
extern bool Cmdline_drawelements;       // -use_gldrawelements
extern bool Cmdline_gl_finish;          // -gl_finish
extern bool Cmdline_no_geo_sdr_effects; // -no_geo_effects
extern bool Cmdline_no_shader_cache;    // -noshadercache
extern bool Cmdline_no_large_shaders;   // -no_large_shaders
extern bool Cmdline_save_render_targets; // -save_render_target
extern bool Cmdline_graphics_debug_output; // -gr_debug
extern bool Cmdline_gr_sync_validation; // -gr_sync_validation (Vulkan)

// Files, tables and models.
// -mod: the mod folders, as consecutive zero-terminated names ended by an empty name; null when
// no mod was given. The text is a copy.
extern const char* Cmdline_mod;
extern bool Cmdline_override_data;      // -override_data: the _override folder is a root
extern bool Cmdline_noparseerrors;      // -noparseerrors
extern bool Cmdline_brm_spew;           // -brmspew
extern bool Cmdline_no_bsp_align;       // -no_bsp_align
extern int Cmdline_spew_weapon_stats;   // -weaponspew: 1, or 2 with the argument "all"
extern ZRK_string Cmdline_language;     // -language: a copy of the language name

// Platform and settings store.
extern bool Cmdline_portable_mode;      // -portable_mode
extern bool Cmdline_set_cpu_affinity;   // -set_cpu_affinity
extern bool Cmdline_alternate_registry_path; // -fix_registry

// Sound and movies.
extern bool Cmdline_no_sound;           // -nosound
extern bool Cmdline_no_music;           // -nosound, -nomusic
extern int Cmdline_no_enhanced_sound;   // -no_enhanced_sound
extern bool Cmdline_no_3d_sound;        // -no_3d_sound
extern bool Cmdline_no_movies;          // -nomovies
extern bool Cmdline_no_movie_scaling;   // -noscalevid
extern bool Cmdline_show_video_info;    // -show_video_info

// Game, HUD and editor.
extern const char* Cmdline_start_mission; // -start_mission: the mission the editor opens
extern char* Cmdline_campaign;          // -campaign (one trailing blank removed)
extern const char* Cmdline_pilot;       // -pilot
extern bool Cmdline_show_coords;        // -coords
extern bool Cmdline_dualscanlines;      // -dualscanlines
extern bool Cmdline_targetinfo;         // -targetinfo
extern bool Cmdline_orb_radar;          // -orbradar
extern bool Cmdline_rearm_timer;        // -rearm_timer
extern bool Cmdline_ballistic_gauge;    // -ballistic_gauge
extern int Cmdline_autopilot_interruptable; // 0 with -no_ap_interrupt
extern bool Cmdline_voice_recognition;  // -voicer
extern bool Cmdline_reparse_mainhall;   // -reparse_mainhall
extern bool Cmdline_no_ingame_options;  // -no_ingame_options
extern bool Cmdline_dis_collisions;     // -dis_collisions
extern bool Cmdline_benchmark_mode;     // -benchmark_mode
extern bool Cmdline_json_profiling;     // -json_profiling
extern bool Cmdline_profile_frame_time; // -profile_frame_time
extern bool Cmdline_output_scripting;   // -output_scripting
extern bool Cmdline_output_script_json; // -output_script_json
extern bool Cmdline_output_script_lua;  // -output_script_lua
extern bool Cmdline_controlconfig_table; // -controlconfig_tbl

// Multiplayer.
extern const char* Cmdline_server_address; // -connect: "IP:PORT" joined at start
extern char* Cmdline_game_name;         // -gamename, at most 31 characters
extern char* Cmdline_game_password;     // -password, at most 15 characters
extern const char* Cmdline_rank_above;  // -allowabove
extern const char* Cmdline_rank_below;  // -allowbelow
extern const char* Cmdline_gateway_ip;  // -gateway_ip: gateway for port mapping
extern const char* Cmdline_almission;   // -almission: multiplayer mission loaded at start
extern bool Cmdline_start_netgame;      // -startgame, -almission
extern bool Cmdline_closed_game;        // -closed
extern bool Cmdline_restricted_game;    // -restricted
extern int Cmdline_object_update;       // -cap_object_update, 0 to 3; -1 when not given
extern int Cmdline_accept_ingame_joiners; // 0 with -ingame_join
extern bool Cmdline_prefer_ipv4;        // -prefer_ipv4
extern bool Cmdline_prefer_ipv6;        // -prefer_ipv6
extern bool Cmdline_log_multi_packet;   // -log_multi_packet

// Puts every setting back to its value at program start.
void cmdline_reset_settings();
