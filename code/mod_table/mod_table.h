#pragma once
// The game settings table: engine-wide switches and values a mod sets in game_settings.tbl and its
// modular *-mod.tbm files. Read once at start-up, before any other table; every setting is a plain
// variable that the subsystem it concerns reads directly.

#include "globalincs/types.h"
#include "globalincs/version.h"
#include "graphics/2d.h"

// ---------------------------------------------------------------------------------------------
// Reading

// Resets the settings, reads the built-in table, game_settings.tbl and every *-mod.tbm, applies the
// command-line override of the in-game options and the shadow-cascade check, and logs the settings.
void mod_table_init();
// Reads one table into the settings; null means the built-in default text.
void parse_mod_table(const char* filename);
// Every setting this module owns back to its default. The appended lists (splash screens, head
// animations, ignored music files) and the campaign lists are left alone.
void mod_table_reset();
// Switches on the compatibility settings that Mod_target_version reaches.
void mod_table_set_version_flags();
// Whether the mod targets at least this engine version. A revision of 0 on either side matches
// any revision.
bool mod_supports_version(const game_version& version);
// The same over major, minor and build only.
bool mod_supports_version(int major, int minor, int build);
// The settings summary in the debug log.
void mod_table_log_settings();
// Starts or stops rich presence when the setting changes; always true (the change is accepted).
bool mod_table_set_discord_presence(bool presence);

// ---------------------------------------------------------------------------------------------
// Game, localisation and campaign settings

// The engine version the mod was made for; newer behaviour it does not know stays off.
extern game_version Mod_target_version;
extern ZRK_string Window_title;
// Bitmap name of the window icon.
extern ZRK_string Window_icon;
extern ZRK_string Mod_title;
extern ZRK_string Mod_version;
// All engine text is UTF-8 (else single-byte).
extern bool Unicode_mode;
// The name the text readers have always used for it.
extern bool& Unicode_text_mode;

struct splash_screen {
	// Image name without extension.
	ZRK_string filename;
	// The exact screen aspect ratio the image is for, or a range of them; 0 = not given.
	float aspect_ratio = 0.0f;
	float aspect_ratio_min = 0.0f;
	float aspect_ratio_max = 0.0f;
	// None of the three given: the image fits every screen.
	bool any_aspect = false;
	// Reserved for the start-up screen; the table leaves them false.
	bool reserved[2] = {false, false};
};
extern ZRK_vector<splash_screen> Splash_screens;
extern bool Center_splash_logo;
extern bool Disable_loadout_restoration;
// Script API calls give nil rather than an invalid handle.
extern bool Lua_api_returns_nil;
extern bool Use_tabled_strings_for_default_language;
extern bool Dont_init_builtin_languages;
extern bool Dont_preempt_training_voice;
extern bool Red_alert_applies_to_delayed_ships;

// ---------------------------------------------------------------------------------------------
// HUD settings

// Milliseconds a completed directive stays on the gauge.
extern int Directive_wait_time;
extern bool Cutscene_camera_displays_hud;
extern bool Full_color_head_anis;
extern bool Dont_auto_select_turret;
extern bool Auto_select_subsystem_under_reticle;
extern bool Supernova_hits_at_zero;
extern bool Warn_unbound_directive_keys;
extern bool Unify_scanning_behavior;
extern bool Hide_escort_callsigns;
extern bool Hide_comms_rearm_repair;
extern bool Always_show_selected_comms_item;

// ---------------------------------------------------------------------------------------------
// S-expression settings

extern bool Loop_sexps_then_arguments;
extern bool Alternate_chaining_behavior;
extern bool Fixed_chaining_to_repeating_events;
extern bool Camera_facing_uses_host_orientation;
extern bool Camera_host_uses_model_eyepoint;
extern bool Use_model_eyepoint_normals;
extern bool Show_subtitle_uses_pixels;
// Width and height (pixels, at least 640x480) that subtitle and HUD coordinates of mission
// operators refer to; -1, -1 when not given.
extern int Show_subtitle_base_res[2];
extern int Hud_set_coords_base_res[2];
// A second width and height that the subtitle code reads under a flag of its own; no key sets it.
extern int Show_subtitle_screen_base_res[2];
extern bool Always_show_directive_value_count;

// ---------------------------------------------------------------------------------------------
// Graphics settings

extern bool Enable_external_shaders;
// 0 (lowest) to 3 (highest).
constexpr int DEFAULT_DETAIL_PRESET_MAX = 3;
extern int Default_detail_preset;
extern float Briefing_window_fov;
extern float Generic_pain_flash_factor;
extern float Shield_pain_flash_factor;
extern float Emp_pain_flash_factor;
// Red, green, blue in 0..1.
extern float Emp_pain_flash_color[3];
extern color Emp_arc_color_primary_1;
extern color Emp_arc_color_primary_2;
extern color Emp_arc_color_secondary_1;
extern float Emp_arc_width_default;
extern float Emp_arc_width_radius_multiplier;
extern float Emp_arc_width_multiplier_max_radius;
extern float Emp_arc_width_radius_minimum;
extern color Damage_arc_color_primary_1;
extern color Damage_arc_color_primary_2;
extern color Damage_arc_color_secondary_1;
extern float Damage_arc_width_default;
extern float Damage_arc_width_radius_multiplier;
extern float Damage_arc_width_multiplier_max_radius;
extern float Damage_arc_width_radius_minimum;
// Capability numbers (gr_capability) the renderer must offer for the mod to run.
extern ZRK_vector<int> Required_rendering_features;
extern bool Render_cockpit_muzzle_flashes;
extern bool Neb_affects_beams;
extern bool Neb_affects_weapons;
extern bool Neb_affects_particles;
extern bool Neb_affects_fireballs;
// Far distances of the shadow cascades, strictly increasing. Once all tables are read the first list
// holds the cockpit distances followed by the main scene's (Shadow_cascade_counts splits it) and the
// cockpit list is empty.
extern ZRK_vector<float> Shadow_cascade_distances;
extern ZRK_vector<float> Shadow_cascade_distances_cockpit;
// One softening factor per cascade, in the same order; each above 0.
extern ZRK_vector<float> Shadow_smoothness_factors;
extern bool Shadow_disable_techroom;
extern bool Shadow_disable_cockpit;
extern bool Shadow_disable_brief_weapons;
extern bool Shadow_disable_brief_ships;
extern bool Show_ship_casts_shadow;
extern bool Ship_model_cockpit_share_space;
extern bool Show_ship_only_with_cockpits;
// Smallest on-screen sizes in pixels.
extern float Min_pixel_size_thrusters;
extern float Min_pixel_size_beams;
extern float Min_pixel_size_muzzle_flashes;
extern float Min_pixel_size_trails;
extern float Min_pixel_size_lasers;
extern float Laser_min_render_length;
extern float Laser_min_render_radius;
// Used only when above 0.
extern float Thruster_easing;
extern float Primary_thruster_glow_depth_factor;
extern float Tertiary_thruster_glow_depth_factor;
extern bool Zrkui_loads_hires_anims;
extern bool Randomize_particle_rotation;
extern bool Disable_shield_effects;
extern bool Disable_generic_debris;
extern bool Render_insignias_as_decals;

// ---------------------------------------------------------------------------------------------
// Network and sound settings

// Port of the online tracker service; 0 = not set.
extern int Tracker_port;
// 0 (lowest) to 3.
extern int Default_object_update_level;
extern bool Weapon_impact_sounds_for_player;
extern bool Play_player_thruster_sounds;
extern bool Unify_min_engine_sound;
extern bool Silent_disabled_engines;

// ---------------------------------------------------------------------------------------------
// Editor settings

extern bool Disable_hardcoded_head_anis;
// Head animation names (without extension) offered besides the built-in ones.
extern ZRK_vector<ZRK_string> Added_head_anis;
// Scripts run in the editor too; off keeps the whole scripting layer out of the editor.
extern bool Enable_editor_scripting;
// Width and height (pixels) of the editor's briefing window.
extern int Editor_briefing_window_res[2];
// Music file names (without extension) the editor's music player leaves out.
extern ZRK_vector<ZRK_string> Music_player_ignored_files;

// How one space-mouse axis responds in the editor: a scale and an exponent applied to its reading.
struct spacemouse_axis_nonlinearity {
	float scale = 1.0f;
	float exponent = 1.0f;
};
enum spacemouse_axis : int {
	SPACEMOUSE_SIDEWAYS = 0,
	SPACEMOUSE_FORWARDS,
	SPACEMOUSE_UPWARDS,
	SPACEMOUSE_PITCH,
	SPACEMOUSE_BANK,
	SPACEMOUSE_HEADING,
	SPACEMOUSE_NUM_AXES
};
extern spacemouse_axis_nonlinearity Spacemouse_nonlinearity[SPACEMOUSE_NUM_AXES];
extern bool Skybox_internal_depth_consistency;

// ---------------------------------------------------------------------------------------------
// Other settings

extern bool Fixed_turret_collisions;
extern bool Fixed_missile_detonation;
extern bool Damage_impacted_subsystem_first;
extern bool Use_3d_ship_select;
extern bool Use_3d_ship_icons;
extern bool Use_3d_weapon_select;
extern bool Use_3d_weapon_icons;
extern bool Use_3d_overhead_ship;

// The effect drawn behind ships and weapons in the selection screens.
enum : int { SELECT_EFFECT_OFF = 0, SELECT_EFFECT_FIRST_TITLE = 1, SELECT_EFFECT_SECOND_TITLE = 2 };
extern int Default_ship_select_effect;
extern int Default_weapon_select_effect;
extern color Select_effect_grid_color;
extern color Select_effect_scanline_color;
// Lines of the grid effect; at least 1.
extern int Select_effect_grid_density;
extern color Select_effect_wireframe_color;

enum : int { OVERHEAD_STYLE_TOPVIEW = 0, OVERHEAD_STYLE_ROTATE = 1 };
extern int Default_overhead_ship_style;
extern color Overhead_line_colors[4];

extern bool Refresh_selected_loadout_weapon;
extern bool Weapons_inherit_collision_group;
extern bool Controls_follow_eyepoint;
extern bool Beams_use_damage_factors;
// A fiction viewer style number, or -1 to choose by screen.
extern int Default_fiction_viewer_ui;
extern ZRK_string Movie_subtitle_font;
// Red, green, blue, alpha in 0..255; all -1 when not given.
extern int Movie_subtitle_color[4];
extern ZRK_string Imgui_font;
extern bool Disable_builtin_translations;
extern bool Shockwave_respects_huge_flags;
extern bool Enable_external_default_scripts;
extern bool Enable_ingame_options;
// The name the option registry and the graphics layer have always used for it.
extern bool& In_game_options_enabled;
extern float Dinky_shockwave_default_multiplier;
extern bool Shockwaves_always_damage_bombs;
extern bool Shockwaves_damage_all_types_once;
extern bool Shockwaves_inherit_damage_type;
extern ZRK_string Inherited_shockwave_damage_type_suffix;
extern ZRK_string Inherited_dinky_shockwave_damage_type_suffix;
extern ZRK_string Default_shockwave_damage_type;
extern ZRK_string Default_dinky_shockwave_damage_type;
extern bool Use_engine_wash_intensity;
extern bool Hud_shudder_in_chase_view;
extern bool Swarmers_lead_targets;
extern bool Ai_framerate_independent_turning;
extern bool Ai_respect_tabled_turn_time;
extern bool Player_starts_in_chase_view;
extern bool Custom_briefing_icons_override;

enum : int { LEAD_INDICATOR_DEFAULT = 0, LEAD_INDICATOR_MULTIPLE = 1, LEAD_INDICATOR_AVERAGE = 2 };
extern int Lead_indicator_behavior;
extern bool Distant_firepoint_for_all_turrets;
// Rich presence wanted; shared with the user option "Game.Discord".
extern bool Discord_presence;
extern bool Hide_hidden_ships_in_hotkeys;
extern bool Auto_assign_personas;
extern bool Countermeasures_use_capacity;
extern bool Subsystem_hitpoints_after_parsing;
extern bool Contrails_use_absolute_speed;
extern bool Fix_scripted_velocity;
extern bool Preload_briefing_icon_models;

enum : int { OPTIONS_ESCAPE_DEFAULT = 0, OPTIONS_ESCAPE_SAVE = 1 };
extern int Options_escape_behavior;
extern bool Bomb_target_closest_distance;
enum : int { BOMB_TARGET_BOMBS_AND_BOMBERS = 0, BOMB_TARGET_ONLY_BOMBS = 1, BOMB_TARGET_ONLY_BOMBERS = 2 };
extern int Bomb_target_objects;
extern bool Fix_field_bounding_box_checks;
extern bool Disable_intro_cutscene;
extern bool Show_scramble_locked_status;
extern bool Disable_expensive_turret_target_check;
// 0..1.
extern float Shield_skip_damage_threshold;
extern float Min_radius_persistent_debris;
extern bool Zero_radius_explosions_skip_fireballs;
extern bool Link_special_points_to_destroyed_submodels;
extern bool Fix_density_moi;
extern bool Fix_collision_moi;
