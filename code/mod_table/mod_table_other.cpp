// Game settings of multiplayer, sound, the editor and gameplay ("#NETWORK SETTINGS",
// "#SOUND SETTINGS", "#MIVREL SETTINGS", "#OTHER SETTINGS"), and the command-line override of the
// in-game options.

#include "mod_table/mod_table.h"

#include "mod_table/mod_table_internal.h"

#include "cmdline/cmdline.h"
#include "gamesnd/eventmusic.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "ship/shipfx.h"
#include "sound/sound.h"

#include <initializer_list>
#include <iterator>

int Tracker_port = 0;
int Default_object_update_level = 2;
bool Weapon_impact_sounds_for_player = false;
bool Play_player_thruster_sounds = false;
bool Unify_min_engine_sound = false;
bool Silent_disabled_engines = false;

bool Disable_hardcoded_head_anis = false;
ZRK_vector<ZRK_string> Added_head_anis;
bool Enable_editor_scripting = false;
int Editor_briefing_window_res[2] = {888, 371};
ZRK_vector<ZRK_string> Music_player_ignored_files;
spacemouse_axis_nonlinearity Spacemouse_nonlinearity[SPACEMOUSE_NUM_AXES];
bool Skybox_internal_depth_consistency = false;

bool Fixed_turret_collisions = false;
bool Fixed_missile_detonation = false;
bool Damage_impacted_subsystem_first = false;
bool Use_3d_ship_select = false;
bool Use_3d_ship_icons = false;
bool Use_3d_weapon_select = false;
bool Use_3d_weapon_icons = false;
bool Use_3d_overhead_ship = false;
int Default_ship_select_effect = SELECT_EFFECT_SECOND_TITLE;
int Default_weapon_select_effect = SELECT_EFFECT_SECOND_TITLE;
color Select_effect_grid_color;
color Select_effect_scanline_color;
int Select_effect_grid_density = 7;
color Select_effect_wireframe_color;
int Default_overhead_ship_style = OVERHEAD_STYLE_TOPVIEW;
color Overhead_line_colors[4];
bool Refresh_selected_loadout_weapon = false;
bool Weapons_inherit_collision_group = false;
bool Controls_follow_eyepoint = false;
bool Beams_use_damage_factors = false;
int Default_fiction_viewer_ui = -1;
ZRK_string Movie_subtitle_font;
int Movie_subtitle_color[4] = {-1, -1, -1, -1};
ZRK_string Imgui_font;
bool Disable_builtin_translations = false;
bool Shockwave_respects_huge_flags = false;
bool Enable_external_default_scripts = false;
bool Enable_ingame_options = true;
bool& In_game_options_enabled = Enable_ingame_options;
float Dinky_shockwave_default_multiplier = 1.0f;
bool Shockwaves_always_damage_bombs = false;
bool Shockwaves_damage_all_types_once = false;
bool Shockwaves_inherit_damage_type = false;
ZRK_string Inherited_shockwave_damage_type_suffix;
ZRK_string Inherited_dinky_shockwave_damage_type_suffix;
ZRK_string Default_shockwave_damage_type;
ZRK_string Default_dinky_shockwave_damage_type;
bool Use_engine_wash_intensity = false;
bool Hud_shudder_in_chase_view = false;
bool Swarmers_lead_targets = false;
bool Ai_framerate_independent_turning = true;
bool Ai_respect_tabled_turn_time = false;
bool Player_starts_in_chase_view = false;
bool Custom_briefing_icons_override = false;
int Lead_indicator_behavior = LEAD_INDICATOR_DEFAULT;
bool Distant_firepoint_for_all_turrets = false;
bool Discord_presence = true;
bool Hide_hidden_ships_in_hotkeys = false;
bool Auto_assign_personas = true;
bool Countermeasures_use_capacity = false;
bool Subsystem_hitpoints_after_parsing = false;
bool Contrails_use_absolute_speed = false;
bool Fix_scripted_velocity = false;
bool Preload_briefing_icon_models = false;
int Options_escape_behavior = OPTIONS_ESCAPE_DEFAULT;
bool Bomb_target_closest_distance = false;
int Bomb_target_objects = BOMB_TARGET_BOMBS_AND_BOMBERS;
bool Fix_field_bounding_box_checks = false;
bool Disable_intro_cutscene = false;
bool Show_scramble_locked_status = false;
bool Disable_expensive_turret_target_check = false;
float Shield_skip_damage_threshold = 0.1f;
float Min_radius_persistent_debris = 50.0f;
bool Zero_radius_explosions_skip_fireballs = false;
bool Link_special_points_to_destroyed_submodels = false;
bool Fix_density_moi = false;
bool Fix_collision_moi = false;

namespace mod_table {

namespace {

// Fiction viewer styles, by number.
const char* const FICTION_VIEWER_STYLES[] = {"HC2", "ZOD"};

constexpr float DEFAULT_SHIELD_SKIP_DAMAGE_THRESHOLD = 0.1f;

void reset_colors()
{
	gr_init_color(&Select_effect_grid_color, 0, 200, 0);
	gr_init_color(&Select_effect_scanline_color, 0, 255, 0);
	gr_init_color(&Select_effect_wireframe_color, 80, 49, 160);
	gr_init_alpha_color(&Overhead_line_colors[0], 64, 192, 192, 255, AC_TYPE_BLEND);
	gr_init_alpha_color(&Overhead_line_colors[1], 192, 128, 64, 255, AC_TYPE_BLEND);
	gr_init_alpha_color(&Overhead_line_colors[2], 175, 175, 175, 255, AC_TYPE_BLEND);
	gr_init_alpha_color(&Overhead_line_colors[3], 100, 100, 100, 255, AC_TYPE_BLEND);
}

// The colour records have no constant initialiser; they get their defaults with the program's
// static initialisation, before anything reads them.
const bool Colors_initialised = (reset_colors(), true);

void read_volume(float& volume, const char* message)
{
	float value = 0.0f;
	stuff_float(&value);
	if (value >= 0.0f && value <= 1.0f) {
		volume = value;
	} else {
		error_display(0, message, static_cast<double>(value));
	}
}

void read_object_update_level()
{
	int level = 0;
	stuff_int(&level);
	if (level < 0 || level > 3) {
		outwnd_log("Game Settings Table: '$Default object update level for multiplayer:' value of %d is not between %d and %d. Using default value of %d.\n",
			level, 0, 3, 2);
		return;
	}
	Default_object_update_level = level;
}

void read_head_anis()
{
	while (optional_string("+Head:")) {
		ZRK_string name;
		read_line(name);
		if (drop_extension(name)) {
			outwnd_log("Game Settings Table: Removed extension on head ani file name %s\n", name.c_str());
		}
		Added_head_anis.push_back(name);
	}
}

void read_briefing_window_res()
{
	int values[2];
	if (read_int_list(values, 2) < 2) {
		dialogs_report_warning(LOCATION, "$MIVREL Briefing window resolution: must specify two arguments");
		return;
	}
	Editor_briefing_window_res[0] = values[0];
	Editor_briefing_window_res[1] = values[1];
}

void read_ignored_music()
{
	while (optional_string("+File:")) {
		ZRK_string name;
		read_line(name);
		drop_extension(name);
		Music_player_ignored_files.push_back(name);
	}
}

void read_spacemouse_nonlinearities()
{
	struct axis_keys {
		const char* exponent;
		const char* scale;
	};
	static const axis_keys AXES[SPACEMOUSE_NUM_AXES] = {
		{"+Sideways exponent:", "+Sideways scale:"},
		{"+Forwards exponent:", "+Forwards scale:"},
		{"+Upwards exponent:", "+Upwards scale:"},
		{"+Pitch exponent:", "+Pitch scale:"},
		{"+Bank exponent:", "+Bank scale:"},
		{"+Heading exponent:", "+Heading scale:"},
	};
	for (int axis = 0; axis < SPACEMOUSE_NUM_AXES; ++axis) {
		if (optional_string(AXES[axis].exponent)) {
			stuff_float(&Spacemouse_nonlinearity[axis].exponent);
		}
		if (optional_string(AXES[axis].scale)) {
			stuff_float(&Spacemouse_nonlinearity[axis].scale);
		}
	}
}

// "HC2", "HC1" or "off"; any other word leaves the effect as it was.
void read_select_effect(int& effect)
{
	char name[NAME_LENGTH];
	read_name(name);
	if (string_equal_nocase(name, "HC2")) {
		effect = SELECT_EFFECT_SECOND_TITLE;
	} else if (string_equal_nocase(name, "HC1")) {
		effect = SELECT_EFFECT_FIRST_TITLE;
	} else if (string_equal_nocase(name, "off")) {
		effect = SELECT_EFFECT_OFF;
	}
}

// Components outside 0..255 are clamped.
void read_clamped_color(color& target)
{
	int rgb[3];
	if (read_int_list(rgb, 3) < 3) {
		// Without three values there is no colour: the one there stays.
		return;
	}
	gr_init_color(&target, rgb[0], rgb[1], rgb[2]);
}

void read_grid_density()
{
	int density = 0;
	stuff_int(&density);
	if (density < 1) {
		dialogs_report_warning(LOCATION, "The $HC2 effect grid density must be above 0.\n");
		return;
	}
	Select_effect_grid_density = density;
}

void read_overhead_style()
{
	char name[NAME_LENGTH];
	read_name(name);
	if (string_equal_nocase(name, "ROTATE")) {
		Default_overhead_ship_style = OVERHEAD_STYLE_ROTATE;
	} else if (string_equal_nocase(name, "TOPVIEW")) {
		Default_overhead_ship_style = OVERHEAD_STYLE_TOPVIEW;
	} else {
		error_display(0, "Unknown Select Overhead Ship Style %s, using TOPVIEW instead.", name);
		Default_overhead_ship_style = OVERHEAD_STYLE_TOPVIEW;
	}
}

// Missing values are 0, so a colour given without alpha is fully transparent.
void read_overhead_line_color(int index)
{
	int rgba[4];
	read_int_list(rgba, 4);
	gr_init_alpha_color(&Overhead_line_colors[index], rgba[0], rgba[1], rgba[2], rgba[3], AC_TYPE_BLEND);
}

void read_fiction_viewer_ui()
{
	char name[NAME_LENGTH];
	read_name(name);
	if (string_equal_nocase(name, "auto")) {
		Default_fiction_viewer_ui = -1;
		return;
	}
	for (int style = 0; style < static_cast<int>(std::size(FICTION_VIEWER_STYLES)); ++style) {
		if (string_equal_nocase(name, FICTION_VIEWER_STYLES[style])) {
			Default_fiction_viewer_ui = style;
			return;
		}
	}
	error_display(0, "Unrecognized fiction viewer UI: %s", name);
}

void read_movie_subtitle_color()
{
	int rgba[4];
	const size_t count = read_int_list(rgba, 4);
	if (count < 3) {
		dialogs_report_warning(LOCATION, "Movie subtitle color requires 3 or 4 values from 0 to 255");
		return;
	}
	if (count == 3) {
		rgba[3] = 255;
	}
	for (int i = 0; i < 4; ++i) {
		Movie_subtitle_color[i] = rgba[i] < 0 ? 0 : (rgba[i] > 255 ? 255 : rgba[i]);
	}
}

// A line that also sets its dinky-shockwave twin, which a later key of its own may change.
void read_line_with_twin(ZRK_string& value, ZRK_string& twin)
{
	read_line(value);
	twin = value;
}

void read_turret_inaccuracy_threshold()
{
	float threshold = 0.0f;
	stuff_float(&threshold);
	if (threshold < 0.0f || threshold > 1.0f) {
		outwnd_log("Game Settings Table: '$Damage Threshold for Weapons Subsystems to Trigger Turret Inaccuracy:' value of %.2f is not between 0 and 1. Using default value of 0.70.\n",
			static_cast<double>(threshold));
	}
}

void read_respect_tabled_turn_time()
{
	read_bool(Ai_respect_tabled_turn_time);
	if (!Ai_framerate_independent_turning) {
		dialogs_report_warning(LOCATION,
			"'AI respect tabled turn time and rotdamp' requires 'AI use framerate independent turning' in order to function.\n");
	}
}

// A lower-cased line matched whole against the choices; anything else warns and gives choice 0.
struct text_choice {
	const char* text;
	int value;
};
void read_choice(int& value, std::initializer_list<text_choice> choices, const char* message)
{
	ZRK_string text;
	read_raw_lower(text);
	for (const text_choice& choice : choices) {
		if (text == choice.text) {
			value = choice.value;
			return;
		}
	}
	dialogs_report_warning(LOCATION, "%s", message);
	value = 0;
}

void read_shield_skip_threshold()
{
	float threshold = 0.0f;
	stuff_float(&threshold);
	if (threshold >= 0.0f && threshold <= 1.0f) {
		Shield_skip_damage_threshold = threshold;
		return;
	}
	outwnd_log("Game Settings Table: '$Threshold below which shield skips damage' value of %.2f is not between 0 and 1. Using default value of 0.10.\n",
		static_cast<double>(threshold));
	Shield_skip_damage_threshold = DEFAULT_SHIELD_SKIP_DAMAGE_THRESHOLD;
}

} // namespace

void add_other_keys(ZRK_vector<key_row>& keys)
{
	const key_row rows[] = {
		{"#NETWORK SETTINGS", nullptr, nullptr, nullptr},
		{"$HC2NetD port:", nullptr, [] { stuff_int(&Tracker_port); },
			[] {
				if (Tracker_port != 0) {
					log_setting("HC2NetD connecting to port %i\n", Tracker_port);
				}
			}},
		{"$Default object update level for multiplayer:", nullptr, read_object_update_level, nullptr},

		{"#SOUND SETTINGS", nullptr, nullptr, nullptr},
		{"$Default Sound Volume:", nullptr,
			[] {
				read_volume(Default_sound_volume,
					"$Default Sound Volume is %f. It is not within 0-1.0 and will not be used. ");
			},
			nullptr},
		{"$Default Music Volume:", nullptr,
			[] {
				read_volume(Default_music_volume,
					"$Default Music Volume is %f. It is not within 0-1.0 and will not be used. ");
			},
			nullptr},
		{"$Default Voice Volume:", nullptr,
			[] {
				read_volume(Default_voice_volume,
					"$Default Voice Volume is %f. It is not within 0-1.0 and will not be used. ");
			},
			nullptr},
		{"$Use weapon class impact sounds for hits to player:", nullptr,
			[] { read_bool(Weapon_impact_sounds_for_player); }, nullptr},
		{"$Play thruster sounds for the player:", nullptr, [] { read_bool(Play_player_thruster_sounds); }, nullptr},
		{"$Unify minimum engine sound:", nullptr, [] { read_bool(Unify_min_engine_sound); }, nullptr},
		{"$Disabled or disrupted engines are silent:", nullptr, [] { read_bool(Silent_disabled_engines); }, nullptr},

		{"#MIVREL SETTINGS", nullptr, nullptr, nullptr},
		{"$Disable Hard Coded Message Head Ani Files:", nullptr, [] { read_bool(Disable_hardcoded_head_anis); },
			[] {
				log_choice(Disable_hardcoded_head_anis, "MIVREL - Disabling Hard Coded Message Ani Files\n",
					"MIVREL - Using Hard Coded Message Ani Files\n");
			}},
		{"$Add Message Head Ani Files:", nullptr, read_head_anis, nullptr},
		{"$Enable scripting in MIVREL:", nullptr, [] { read_bool(Enable_editor_scripting); },
			[] {
				log_choice(Enable_editor_scripting, "MIVREL - Scripts will be executed when running MIVREL.\n",
					"MIVREL - Scripts will not be executed when running MIVREL.\n");
			}},
		{"$MIVREL Briefing window resolution:", nullptr, read_briefing_window_res,
			[] {
				log_setting("MIVREL briefing window resolution is (%ix%i)\n", Editor_briefing_window_res[0],
					Editor_briefing_window_res[1]);
			}},
		{"$Ignore Music Files In Music Player:", nullptr, read_ignored_music, nullptr},
		{"$MIVREL spacemouse nonlinearities:", nullptr, read_spacemouse_nonlinearities, nullptr},
		{"$Skybox internal depth consistency:", nullptr, [] { read_bool(Skybox_internal_depth_consistency); },
			[] {
				log_choice(Skybox_internal_depth_consistency, "Skybox submodels will use internal depth consistency\n",
					"Skybox submodels will not use internal depth consistency (retail behavior)\n");
			}},

		{"#OTHER SETTINGS", nullptr, nullptr, nullptr},
		{"$Fixed Turret Collisions:", nullptr, [] { read_bool(Fixed_turret_collisions); },
			[] {
				log_choice(Fixed_turret_collisions,
					"Using fixed turret collisions (shooting a turret barrel will always register)\n",
					"Using retail turret collisions (shooting a turret barrel will register if it is within the radius of the base)\n");
			}},
		{"$Fixed Missile Detonation:", nullptr, [] { read_bool(Fixed_missile_detonation); },
			[] {
				log_choice(Fixed_missile_detonation,
					"Using fixed missile detonation (missiles will cross an entire subsystem before detonating)\n",
					"Using retail missile detonation (missiles will detonate when they reach the center coordinates of a subsystem)\n");
			}},
		{"$Damage Impacted Subsystem First:", nullptr, [] { read_bool(Damage_impacted_subsystem_first); },
			[] {
				log_choice(Damage_impacted_subsystem_first,
					"Damage Impacted Subsystem First set to TRUE (weapons will damage the subsystem they impact before any others)\n",
					"Damage Impacted Subsystem First set to FALSE (weapons will damage the closest subsystem before any others)\n");
			}},
		{"$Use 3d ship select:", nullptr, [] { read_bool(Use_3d_ship_select); },
			[] { log_choice(Use_3d_ship_select, "Using 3D ship select\n"); }},
		{"$Default ship select effect:", nullptr, [] { read_select_effect(Default_ship_select_effect); }, nullptr},
		{"$Use 3d ship icons:", nullptr, [] { read_bool(Use_3d_ship_icons); },
			[] { log_choice(Use_3d_ship_icons, "Using 3D ship icons\n"); }},
		{"$Use 3d weapon select:", nullptr, [] { read_bool(Use_3d_weapon_select); },
			[] { log_choice(Use_3d_weapon_select, "Using 3D weapon select\n"); }},
		{"$Default weapon select effect:", nullptr, [] { read_select_effect(Default_weapon_select_effect); },
			nullptr},
		{"$Use 3d weapon icons:", nullptr, [] { read_bool(Use_3d_weapon_icons); },
			[] { log_choice(Use_3d_weapon_icons, "Using 3D weapon icons\n"); }},
		{"$HC2 effect grid color:", "$HC2 effect grid colour:", [] { read_clamped_color(Select_effect_grid_color); },
			nullptr},
		{"$HC2 effect scanline color:", "$HC2 effect scanline colour:",
			[] { read_clamped_color(Select_effect_scanline_color); }, nullptr},
		{"$HC2 effect grid density:", nullptr, read_grid_density, nullptr},
		{"$HC2 effect wireframe color:", "$HC2 effect wireframe colour:",
			[] { read_clamped_color(Select_effect_wireframe_color); }, nullptr},
		{"$Use 3d overhead ship:", nullptr, [] { read_bool(Use_3d_overhead_ship); },
			[] { log_choice(Use_3d_overhead_ship, "Using 3D overhead ship\n"); }},
		{"$Default overhead ship style:", nullptr, read_overhead_style, nullptr},
		{"+Overhead Line Color 1:", "+Overhead Line Colour 1:", [] { read_overhead_line_color(0); }, nullptr},
		{"+Overhead Line Color 2:", "+Overhead Line Colour 2:", [] { read_overhead_line_color(1); }, nullptr},
		{"+Overhead Line Color 3:", "+Overhead Line Colour 3:", [] { read_overhead_line_color(2); }, nullptr},
		{"+Overhead Line Color 4:", "+Overhead Line Colour 4:", [] { read_overhead_line_color(3); }, nullptr},
		{"$Always refresh selected weapon when viewing loadout:", nullptr,
			[] { read_bool(Refresh_selected_loadout_weapon); }, nullptr},
		{"$Weapons inherit parent collision group:", nullptr, [] { read_bool(Weapons_inherit_collision_group); },
			[] { log_choice(Weapons_inherit_collision_group, "Weapons inherit parent collision group\n"); }},
		{"$Flight controls follow eyepoint orientation:", nullptr, [] { read_bool(Controls_follow_eyepoint); },
			[] { log_choice(Controls_follow_eyepoint, "Flight controls follow eyepoint orientation\n"); }},
		{"$Beams Use Damage Factors:", nullptr, [] { read_bool(Beams_use_damage_factors); },
			[] {
				log_choice(Beams_use_damage_factors, "Beams will use Damage Factors\n",
					"Beams will ignore Damage Factors (retail behavior)\n");
			}},
		{"$Default fiction viewer UI:", nullptr, read_fiction_viewer_ui, nullptr},
		{"$Movie subtitle font:", nullptr, [] { read_line(Movie_subtitle_font); }, nullptr},
		{"$Movie subtitle color:", "$Movie subtitle colour:", read_movie_subtitle_color, nullptr},
		{"$ImGui font:", nullptr, [] { read_line(Imgui_font); }, nullptr},
		{"$Disable built-in translations:", nullptr, [] { read_bool(Disable_builtin_translations); }, nullptr},
		{"$Weapon shockwave damage respects huge ship flags:", nullptr,
			[] { read_bool(Shockwave_respects_huge_flags); }, nullptr},
		{"$Enable external default scripts:", nullptr, [] { read_bool(Enable_external_default_scripts); },
			[] {
				log_choice(Enable_external_default_scripts, "Enabled external default scripts.\n",
					"Disabled external default scripts.\n");
			}},
		{"$Player warpout speed:", nullptr, [] { stuff_float(&Player_warpout_speed); }, nullptr},
		{"$Target warpout match percent:", nullptr, [] { stuff_float(&Player_warpout_match_fraction); }, nullptr},
		{"$Minimum player warpout time:", nullptr, [] { stuff_float(&Player_warpout_min_time); }, nullptr},
		{"$Enable in-game options:", nullptr, [] { read_bool(Enable_ingame_options); },
			[] {
				log_choice(Enable_ingame_options, "Using in-game options system.\n", "Not using in-game options system.\n");
			}},
		{"$Dinky Shockwave Default Multiplier:", nullptr, [] { stuff_float(&Dinky_shockwave_default_multiplier); },
			[] {
				log_setting("Default dinky shockwave multiplier is %.2f\n",
					static_cast<double>(Dinky_shockwave_default_multiplier));
			}},
		{"$Shockwaves Always Damage Bombs:", nullptr, [] { read_bool(Shockwaves_always_damage_bombs); },
			[] { log_choice(Shockwaves_always_damage_bombs, "Shockwaves always damage bombs\n"); }},
		{"$Shockwaves Damage All Object Types Once:", nullptr, [] { read_bool(Shockwaves_damage_all_types_once); },
			[] { log_choice(Shockwaves_damage_all_types_once, "Shockwaves damage all object types once\n"); }},
		{"$Shockwaves Inherit Parent Weapon Damage Type:", nullptr, [] { read_bool(Shockwaves_inherit_damage_type); },
			[] { log_choice(Shockwaves_inherit_damage_type, "Shockwaves inherit parent damage type\n"); }},
		{"$Inherited Shockwave Damage Type Added Suffix:", nullptr,
			[] {
				read_line_with_twin(Inherited_shockwave_damage_type_suffix, Inherited_dinky_shockwave_damage_type_suffix);
			},
			nullptr},
		{"$Inherited Dinky Shockwave Damage Type Added Suffix:", nullptr,
			[] { read_line(Inherited_dinky_shockwave_damage_type_suffix); }, nullptr},
		{"$Default Shockwave Damage Type:", nullptr,
			[] { read_line_with_twin(Default_shockwave_damage_type, Default_dinky_shockwave_damage_type); }, nullptr},
		{"$Default Dinky Shockwave Damage Type:", nullptr, [] { read_line(Default_dinky_shockwave_damage_type); },
			nullptr},
		{"$Use Engine Wash Intensity:", nullptr, [] { read_bool(Use_engine_wash_intensity); }, nullptr},
		{"$Apply HUD shudder to chase view:", nullptr, [] { read_bool(Hud_shudder_in_chase_view); }, nullptr},
		{"$Swarmers Lead Targets:", nullptr, [] { read_bool(Swarmers_lead_targets); },
			[] { log_choice(Swarmers_lead_targets, "Swarmers lead targets\n"); }},
		{"$Damage Threshold for Weapons Subsystems to Trigger Turret Inaccuracy:", nullptr,
			read_turret_inaccuracy_threshold, nullptr},
		{"$AI use framerate independent turning:", nullptr, [] { read_bool(Ai_framerate_independent_turning); },
			[] {
				log_choice(Ai_framerate_independent_turning, "AI will use framerate independent turning\n",
					"AI will use framerate dependent turning (retail behavior)\n");
			}},
		{"+AI respect tabled turn time and rotdamp:", nullptr, read_respect_tabled_turn_time, nullptr},
		{"$Player starts in third person/chase view by default:", nullptr,
			[] { read_bool(Player_starts_in_chase_view); }, nullptr},
		{"$Custom briefing icons always override standard icons:", nullptr,
			[] { read_bool(Custom_briefing_icons_override); }, nullptr},
		{"$Lead indicator behavior:", nullptr,
			[] {
				read_choice(Lead_indicator_behavior,
					{{"default", LEAD_INDICATOR_DEFAULT}, {"multiple", LEAD_INDICATOR_MULTIPLE},
						{"average", LEAD_INDICATOR_AVERAGE}},
					"$Lead indicator behavior: Invalid selection. Must be default, multiple or average. Reverting to default.");
			},
			nullptr},
		{"$Use distant firepoint for all turrets:", nullptr, [] { read_bool(Distant_firepoint_for_all_turrets); },
			nullptr},
		// Only stored: rich presence itself follows the user option.
		{"$Enable Discord rich presence:", nullptr, [] { read_bool(Discord_presence); }, nullptr},
		{"$Always hide hidden ships in hotkey list:", nullptr, [] { read_bool(Hide_hidden_ships_in_hotkeys); },
			nullptr},
		{"$Allow automatically assigning personas:", nullptr, [] { read_bool(Auto_assign_personas); }, nullptr},
		{"$Countermeasures use capacity:", nullptr, [] { read_bool(Countermeasures_use_capacity); }, nullptr},
		{"$Calculate subsystem hitpoints after parsing:", nullptr,
			[] { read_bool(Subsystem_hitpoints_after_parsing); },
			[] {
				log_choice(Subsystem_hitpoints_after_parsing, "Subsystem hitpoints will be calculated after parsing\n",
					"Subsystem hitpoints will be calculated as they are parsed\n");
			}},
		{"$Contrails use absolute speed:", nullptr, [] { read_bool(Contrails_use_absolute_speed); }, nullptr},
		{"$Fix scripted velocity:", nullptr, [] { read_bool(Fix_scripted_velocity); },
			[] {
				log_choice(Fix_scripted_velocity,
					"Using fixed scripted velocity (physics will respect a velocity set by a script)\n",
					"Using legacy scripted velocity (physics may override a velocity set by a script)\n");
			}},
		{"$Preload briefing icon models:", nullptr, [] { read_bool(Preload_briefing_icon_models); }, nullptr},
		{"$Behavior for pressing Escape key in options menu:", nullptr,
			[] {
				read_choice(Options_escape_behavior, {{"default", OPTIONS_ESCAPE_DEFAULT}, {"save", OPTIONS_ESCAPE_SAVE}},
					"$Behavior for pressing Escape key in options menu: Invalid selection. Must be value of 'default' or 'save'. Reverting to 'default' value.");
			},
			nullptr},
		{"$Use closest distance method for 'Target Hostile Bomb or Bomber' control:", nullptr,
			[] { read_bool(Bomb_target_closest_distance); }, nullptr},
		{"$Objects targeted with 'Target Hostile Bomb or Bomber' control:", nullptr,
			[] {
				read_choice(Bomb_target_objects,
					{{"default", BOMB_TARGET_BOMBS_AND_BOMBERS}, {"bombs and bombers", BOMB_TARGET_BOMBS_AND_BOMBERS},
						{"only bombs", BOMB_TARGET_ONLY_BOMBS}, {"only bombers", BOMB_TARGET_ONLY_BOMBERS}},
					"$Objects targeted with 'Target Hostile Bomb or Bomber' control: Invalid selection. Must be value of 'default' or 'bombs and bombers' or 'only bombs' or 'only bombers'. Reverting to 'bombs and bombers' value.");
			},
			nullptr},
		{"$Fix asteroid/debris field bounding box checks:", nullptr, [] { read_bool(Fix_field_bounding_box_checks); },
			[] {
				log_choice(Fix_field_bounding_box_checks, "Using fixed asteroid/debris field bounding box checks\n",
					"Using retail asteroid/debris field bounding box checks\n");
			}},
		{"$Disable intro cutscene:", nullptr, [] { read_bool(Disable_intro_cutscene); }, nullptr},
		{"$Show locked status for scramble missions:", nullptr, [] { read_bool(Show_scramble_locked_status); },
			nullptr},
		{"$Disable expensive turret target check:", nullptr,
			[] { read_bool(Disable_expensive_turret_target_check); },
			[] {
				log_choice(Disable_expensive_turret_target_check, "Expensive turret target check is disabled\n",
					"Expensive turret target check is enabled\n");
			}},
		{"$Threshold below which shield skips damage:", nullptr, read_shield_skip_threshold, nullptr},
		{"$Minimum ship radius for persistent debris:", nullptr, [] { stuff_float(&Min_radius_persistent_debris); },
			nullptr},
		{"$Zero-radius explosions skip fireballs:", nullptr, [] { read_bool(Zero_radius_explosions_skip_fireballs); },
			[] {
				log_choice(Zero_radius_explosions_skip_fireballs, "Zero-radius explosions will skip fireballs\n",
					"Zero-radius explosions will create fireballs\n");
			}},
		{"$Link special-point subsystems to -destroyed submodels:", nullptr,
			[] { read_bool(Link_special_points_to_destroyed_submodels); }, nullptr},
		{"$Fix density moment of inertia:", nullptr, [] { read_bool(Fix_density_moi); },
			[] {
				log_choice(Fix_density_moi,
					"Using fixed density moment of inertia (higher density makes a ship harder to rotate)\n",
					"Using retail density moment of inertia (higher density makes a ship easier to rotate)\n");
			}},
		{"$Fix collision moment of inertia:", nullptr, [] { read_bool(Fix_collision_moi); },
			[] {
				log_choice(Fix_collision_moi,
					"Using fixed collision moment of inertia (collision rotation will use the object's actual orientation)\n",
					"Using retail collision moment of inertia (collision rotation will use the inverse of the object's orientation)\n");
			}},
	};
	keys.insert(keys.end(), std::begin(rows), std::end(rows));
}

void reset_other()
{
	Tracker_port = 0;
	Default_object_update_level = 2;
	Weapon_impact_sounds_for_player = false;
	Play_player_thruster_sounds = false;
	Unify_min_engine_sound = false;
	Silent_disabled_engines = false;

	Disable_hardcoded_head_anis = false;
	Enable_editor_scripting = false;
	Editor_briefing_window_res[0] = 888;
	Editor_briefing_window_res[1] = 371;
	for (spacemouse_axis_nonlinearity& axis : Spacemouse_nonlinearity) {
		axis = spacemouse_axis_nonlinearity();
	}
	Skybox_internal_depth_consistency = false;

	Fixed_turret_collisions = false;
	Fixed_missile_detonation = false;
	Damage_impacted_subsystem_first = false;
	Use_3d_ship_select = false;
	Use_3d_ship_icons = false;
	Use_3d_weapon_select = false;
	Use_3d_weapon_icons = false;
	Use_3d_overhead_ship = false;
	Default_ship_select_effect = SELECT_EFFECT_SECOND_TITLE;
	Default_weapon_select_effect = SELECT_EFFECT_SECOND_TITLE;
	Select_effect_grid_density = 7;
	Default_overhead_ship_style = OVERHEAD_STYLE_TOPVIEW;
	reset_colors();
	Refresh_selected_loadout_weapon = false;
	Weapons_inherit_collision_group = false;
	Controls_follow_eyepoint = false;
	Beams_use_damage_factors = false;
	Default_fiction_viewer_ui = -1;
	Movie_subtitle_font.clear();
	for (int& component : Movie_subtitle_color) {
		component = -1;
	}
	Imgui_font.clear();
	Disable_builtin_translations = false;
	Shockwave_respects_huge_flags = false;
	Enable_external_default_scripts = false;
	Enable_ingame_options = true;
	Dinky_shockwave_default_multiplier = 1.0f;
	Shockwaves_always_damage_bombs = false;
	Shockwaves_damage_all_types_once = false;
	Shockwaves_inherit_damage_type = false;
	Inherited_shockwave_damage_type_suffix.clear();
	Inherited_dinky_shockwave_damage_type_suffix.clear();
	Default_shockwave_damage_type.clear();
	Default_dinky_shockwave_damage_type.clear();
	Use_engine_wash_intensity = false;
	Hud_shudder_in_chase_view = false;
	Swarmers_lead_targets = false;
	Ai_framerate_independent_turning = true;
	Ai_respect_tabled_turn_time = false;
	Player_starts_in_chase_view = false;
	Custom_briefing_icons_override = false;
	Lead_indicator_behavior = LEAD_INDICATOR_DEFAULT;
	Distant_firepoint_for_all_turrets = false;
	Discord_presence = true;
	Hide_hidden_ships_in_hotkeys = false;
	Auto_assign_personas = true;
	Countermeasures_use_capacity = false;
	Subsystem_hitpoints_after_parsing = false;
	Contrails_use_absolute_speed = false;
	Fix_scripted_velocity = false;
	Preload_briefing_icon_models = false;
	Options_escape_behavior = OPTIONS_ESCAPE_DEFAULT;
	Bomb_target_closest_distance = false;
	Bomb_target_objects = BOMB_TARGET_BOMBS_AND_BOMBERS;
	Fix_field_bounding_box_checks = false;
	Disable_intro_cutscene = false;
	Show_scramble_locked_status = false;
	Disable_expensive_turret_target_check = false;
	Shield_skip_damage_threshold = DEFAULT_SHIELD_SKIP_DAMAGE_THRESHOLD;
	Min_radius_persistent_debris = 50.0f;
	Zero_radius_explosions_skip_fireballs = false;
	Link_special_points_to_destroyed_submodels = false;
	Fix_density_moi = false;
	Fix_collision_moi = false;
}

void apply_ingame_options_override()
{
	if (Cmdline_no_ingame_options && Enable_ingame_options) {
		Enable_ingame_options = false;
		outwnd_log("Game Settings Table: Disabling in-game options system because the commandline override was detected!.\n");
	}
}

} // namespace mod_table
