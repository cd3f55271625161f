#pragma once
// The game settings as JSON, one member per setting under the variable's own name. Kept in a header
// so that the unit tests can build the same dump in-process.

#include "cmdline/cmdline.h"
#include "gamesnd/eventmusic.h"
#include "graphics/2d.h"
#include "graphics/shadows.h"
#include "hud/hud.h"
#include "mission/missioncampaign.h"
#include "mod_table/mod_table.h"
#include "nebula/neb.h"
#include "ship/shipfx.h"
#include "sound/sound.h"

#include <jansson.h>

namespace probe {

namespace game_settings_json {

inline json_t* number(float value)
{
	return json_real(static_cast<double>(value));
}

inline json_t* floats(const float* values, size_t count)
{
	json_t* array = json_array();
	for (size_t i = 0; i < count; ++i) {
		json_array_append_new(array, number(values[i]));
	}
	return array;
}

inline json_t* floats(const ZRK_vector<float>& values)
{
	return floats(values.data(), values.size());
}

inline json_t* ints(const int* values, size_t count)
{
	json_t* array = json_array();
	for (size_t i = 0; i < count; ++i) {
		json_array_append_new(array, json_integer(values[i]));
	}
	return array;
}

inline json_t* strings(const ZRK_vector<ZRK_string>& values)
{
	json_t* array = json_array();
	for (const ZRK_string& value : values) {
		json_array_append_new(array, json_string(value.c_str()));
	}
	return array;
}

// [red, green, blue, alpha]
inline json_t* rgba(const color& c)
{
	const int values[] = {c.red, c.green, c.blue, c.alpha};
	return ints(values, 4);
}

inline json_t* version(const game_version& v)
{
	const int values[] = {v.major, v.minor, v.build, v.revision};
	return ints(values, 4);
}

} // namespace game_settings_json

inline json_t* dump_game_settings()
{
	using namespace game_settings_json;
	json_t* d = json_object();
	const auto set = [d](const char* name, json_t* value) { json_object_set_new(d, name, value); };
	const auto flag = [d](const char* name, bool value) { json_object_set_new(d, name, json_boolean(value)); };
	const auto integer = [d](const char* name, int value) { json_object_set_new(d, name, json_integer(value)); };
	const auto real = [d](const char* name, float value) { json_object_set_new(d, name, number(value)); };
	const auto text = [d](const char* name, const ZRK_string& value) {
		json_object_set_new(d, name, json_string(value.c_str()));
	};

	// Game, localisation and campaign
	set("Mod_target_version", version(Mod_target_version));
	text("Window_title", Window_title);
	text("Window_icon", Window_icon);
	text("Mod_title", Mod_title);
	text("Mod_version", Mod_version);
	flag("Unicode_mode", Unicode_mode);
	json_t* splashes = json_array();
	for (const splash_screen& splash : Splash_screens) {
		json_t* entry = json_object();
		json_object_set_new(entry, "filename", json_string(splash.filename.c_str()));
		json_object_set_new(entry, "aspect_ratio", number(splash.aspect_ratio));
		json_object_set_new(entry, "aspect_ratio_min", number(splash.aspect_ratio_min));
		json_object_set_new(entry, "aspect_ratio_max", number(splash.aspect_ratio_max));
		json_object_set_new(entry, "any_aspect", json_boolean(splash.any_aspect));
		json_array_append_new(splashes, entry);
	}
	set("Splash_screens", splashes);
	flag("Center_splash_logo", Center_splash_logo);
	flag("Disable_loadout_restoration", Disable_loadout_restoration);
	flag("Lua_api_returns_nil", Lua_api_returns_nil);
	flag("Use_tabled_strings_for_default_language", Use_tabled_strings_for_default_language);
	flag("Dont_init_builtin_languages", Dont_init_builtin_languages);
	flag("Dont_preempt_training_voice", Dont_preempt_training_voice);
	text("Default_campaign_file_name", Default_campaign_file_name);
	set("Ignored_campaigns", strings(Ignored_campaigns));
	set("Ignored_missions", strings(Ignored_missions));
	flag("Red_alert_applies_to_delayed_ships", Red_alert_applies_to_delayed_ships);

	// HUD
	integer("Directive_wait_time", Directive_wait_time);
	flag("Cutscene_camera_displays_hud", Cutscene_camera_displays_hud);
	flag("Full_color_head_anis", Full_color_head_anis);
	flag("Dont_auto_select_turret", Dont_auto_select_turret);
	flag("Auto_select_subsystem_under_reticle", Auto_select_subsystem_under_reticle);
	flag("Supernova_hits_at_zero", Supernova_hits_at_zero);
	flag("Warn_unbound_directive_keys", Warn_unbound_directive_keys);
	flag("Hud_shadows_default", Hud_shadows_default);
	flag("Unify_scanning_behavior", Unify_scanning_behavior);
	flag("Hide_escort_callsigns", Hide_escort_callsigns);
	flag("Hide_comms_rearm_repair", Hide_comms_rearm_repair);
	flag("Always_show_selected_comms_item", Always_show_selected_comms_item);

	// S-expressions
	flag("Loop_sexps_then_arguments", Loop_sexps_then_arguments);
	flag("Alternate_chaining_behavior", Alternate_chaining_behavior);
	flag("Fixed_chaining_to_repeating_events", Fixed_chaining_to_repeating_events);
	flag("Camera_facing_uses_host_orientation", Camera_facing_uses_host_orientation);
	flag("Camera_host_uses_model_eyepoint", Camera_host_uses_model_eyepoint);
	flag("Use_model_eyepoint_normals", Use_model_eyepoint_normals);
	flag("Show_subtitle_uses_pixels", Show_subtitle_uses_pixels);
	set("Show_subtitle_base_res", ints(Show_subtitle_base_res, 2));
	set("Hud_set_coords_base_res", ints(Hud_set_coords_base_res, 2));
	flag("Always_show_directive_value_count", Always_show_directive_value_count);

	// Graphics
	flag("Enable_external_shaders", Enable_external_shaders);
	integer("Default_detail_preset", Default_detail_preset);
	real("Briefing_window_fov", Briefing_window_fov);
	real("Generic_pain_flash_factor", Generic_pain_flash_factor);
	real("Shield_pain_flash_factor", Shield_pain_flash_factor);
	real("Emp_pain_flash_factor", Emp_pain_flash_factor);
	set("Emp_pain_flash_color", floats(Emp_pain_flash_color, 3));
	set("Emp_arc_color_primary_1", rgba(Emp_arc_color_primary_1));
	set("Emp_arc_color_primary_2", rgba(Emp_arc_color_primary_2));
	set("Emp_arc_color_secondary_1", rgba(Emp_arc_color_secondary_1));
	real("Emp_arc_width_default", Emp_arc_width_default);
	real("Emp_arc_width_radius_multiplier", Emp_arc_width_radius_multiplier);
	real("Emp_arc_width_multiplier_max_radius", Emp_arc_width_multiplier_max_radius);
	real("Emp_arc_width_radius_minimum", Emp_arc_width_radius_minimum);
	set("Damage_arc_color_primary_1", rgba(Damage_arc_color_primary_1));
	set("Damage_arc_color_primary_2", rgba(Damage_arc_color_primary_2));
	set("Damage_arc_color_secondary_1", rgba(Damage_arc_color_secondary_1));
	real("Damage_arc_width_default", Damage_arc_width_default);
	real("Damage_arc_width_radius_multiplier", Damage_arc_width_radius_multiplier);
	real("Damage_arc_width_multiplier_max_radius", Damage_arc_width_multiplier_max_radius);
	real("Damage_arc_width_radius_minimum", Damage_arc_width_radius_minimum);
	set("Required_rendering_features", ints(Required_rendering_features.data(), Required_rendering_features.size()));
	flag("Render_cockpit_muzzle_flashes", Render_cockpit_muzzle_flashes);
	json_t* nebula = json_object();
	const neb2_visibility_factors& n = Neb2_visibility_factors;
	const std::pair<const char*, float> factors[] = {{"glowpoint", n.glowpoint}, {"shield", n.shield},
		{"thruster", n.thruster}, {"beam_const", n.beam_const}, {"beam_scaled", n.beam_scaled}, {"weapon", n.weapon},
		{"trail", n.trail}, {"shockwave", n.shockwave}, {"particle_const", n.particle_const},
		{"particle_scaled", n.particle_scaled}, {"fireball_const", n.fireball_const},
		{"fireball_scaled", n.fireball_scaled}};
	for (const auto& factor : factors) {
		json_object_set_new(nebula, factor.first, number(factor.second));
	}
	set("Neb2_visibility_factors", nebula);
	flag("Neb_affects_beams", Neb_affects_beams);
	flag("Neb_affects_weapons", Neb_affects_weapons);
	flag("Neb_affects_particles", Neb_affects_particles);
	flag("Neb_affects_fireballs", Neb_affects_fireballs);
	// The command line's value is the default quality the table may choose.
	integer("Shadow_quality_default", static_cast<int>(Shadow_quality));
	set("Shadow_cascade_distances", floats(Shadow_cascade_distances));
	set("Shadow_cascade_distances_cockpit", floats(Shadow_cascade_distances_cockpit));
	set("Shadow_smoothness_factors", floats(Shadow_smoothness_factors));
	const int counts[] = {Shadow_cascade_counts.main, Shadow_cascade_counts.cockpit};
	set("Shadow_cascade_counts", ints(counts, 2));
	flag("Shadow_disable_techroom", Shadow_disable_techroom);
	flag("Shadow_disable_cockpit", Shadow_disable_cockpit);
	flag("Shadow_disable_brief_weapons", Shadow_disable_brief_weapons);
	flag("Shadow_disable_brief_ships", Shadow_disable_brief_ships);
	flag("Show_ship_casts_shadow", Show_ship_casts_shadow);
	flag("Ship_model_cockpit_share_space", Ship_model_cockpit_share_space);
	flag("Show_ship_only_with_cockpits", Show_ship_only_with_cockpits);
	real("Min_pixel_size_thrusters", Min_pixel_size_thrusters);
	real("Min_pixel_size_beams", Min_pixel_size_beams);
	real("Min_pixel_size_muzzle_flashes", Min_pixel_size_muzzle_flashes);
	real("Min_pixel_size_trails", Min_pixel_size_trails);
	real("Min_pixel_size_lasers", Min_pixel_size_lasers);
	real("Laser_min_render_length", Laser_min_render_length);
	real("Laser_min_render_radius", Laser_min_render_radius);
	real("Thruster_easing", Thruster_easing);
	real("Primary_thruster_glow_depth_factor", Primary_thruster_glow_depth_factor);
	real("Tertiary_thruster_glow_depth_factor", Tertiary_thruster_glow_depth_factor);
	flag("Zrkui_loads_hires_anims", Zrkui_loads_hires_anims);
	real("Max_draw_distance", Max_draw_distance);
	real("Min_draw_distance", Min_draw_distance);
	flag("Randomize_particle_rotation", Randomize_particle_rotation);
	flag("Disable_shield_effects", Disable_shield_effects);
	flag("Disable_generic_debris", Disable_generic_debris);
	flag("Render_insignias_as_decals", Render_insignias_as_decals);

	// Network and sound
	integer("Tracker_port", Tracker_port);
	integer("Default_object_update_level", Default_object_update_level);
	real("Default_sound_volume", Default_sound_volume);
	real("Default_music_volume", Default_music_volume);
	real("Default_voice_volume", Default_voice_volume);
	flag("Weapon_impact_sounds_for_player", Weapon_impact_sounds_for_player);
	flag("Play_player_thruster_sounds", Play_player_thruster_sounds);
	flag("Unify_min_engine_sound", Unify_min_engine_sound);
	flag("Silent_disabled_engines", Silent_disabled_engines);

	// Editor
	flag("Disable_hardcoded_head_anis", Disable_hardcoded_head_anis);
	set("Added_head_anis", strings(Added_head_anis));
	flag("Enable_editor_scripting", Enable_editor_scripting);
	set("Editor_briefing_window_res", ints(Editor_briefing_window_res, 2));
	set("Music_player_ignored_files", strings(Music_player_ignored_files));
	json_t* axes = json_array();
	for (const spacemouse_axis_nonlinearity& axis : Spacemouse_nonlinearity) {
		json_t* entry = json_object();
		json_object_set_new(entry, "scale", number(axis.scale));
		json_object_set_new(entry, "exponent", number(axis.exponent));
		json_array_append_new(axes, entry);
	}
	set("Spacemouse_nonlinearity", axes);
	flag("Skybox_internal_depth_consistency", Skybox_internal_depth_consistency);

	// Other
	flag("Fixed_turret_collisions", Fixed_turret_collisions);
	flag("Fixed_missile_detonation", Fixed_missile_detonation);
	flag("Damage_impacted_subsystem_first", Damage_impacted_subsystem_first);
	flag("Use_3d_ship_select", Use_3d_ship_select);
	integer("Default_ship_select_effect", Default_ship_select_effect);
	flag("Use_3d_ship_icons", Use_3d_ship_icons);
	flag("Use_3d_weapon_select", Use_3d_weapon_select);
	integer("Default_weapon_select_effect", Default_weapon_select_effect);
	flag("Use_3d_weapon_icons", Use_3d_weapon_icons);
	set("Select_effect_grid_color", rgba(Select_effect_grid_color));
	set("Select_effect_scanline_color", rgba(Select_effect_scanline_color));
	integer("Select_effect_grid_density", Select_effect_grid_density);
	set("Select_effect_wireframe_color", rgba(Select_effect_wireframe_color));
	flag("Use_3d_overhead_ship", Use_3d_overhead_ship);
	integer("Default_overhead_ship_style", Default_overhead_ship_style);
	json_t* lines = json_array();
	for (const color& line : Overhead_line_colors) {
		json_array_append_new(lines, rgba(line));
	}
	set("Overhead_line_colors", lines);
	flag("Refresh_selected_loadout_weapon", Refresh_selected_loadout_weapon);
	flag("Weapons_inherit_collision_group", Weapons_inherit_collision_group);
	flag("Controls_follow_eyepoint", Controls_follow_eyepoint);
	flag("Beams_use_damage_factors", Beams_use_damage_factors);
	integer("Default_fiction_viewer_ui", Default_fiction_viewer_ui);
	text("Movie_subtitle_font", Movie_subtitle_font);
	set("Movie_subtitle_color", ints(Movie_subtitle_color, 4));
	text("Imgui_font", Imgui_font);
	flag("Disable_builtin_translations", Disable_builtin_translations);
	flag("Shockwave_respects_huge_flags", Shockwave_respects_huge_flags);
	flag("Enable_external_default_scripts", Enable_external_default_scripts);
	real("Player_warpout_speed", Player_warpout_speed);
	real("Player_warpout_match_fraction", Player_warpout_match_fraction);
	real("Player_warpout_min_time", Player_warpout_min_time);
	flag("Enable_ingame_options", Enable_ingame_options);
	real("Dinky_shockwave_default_multiplier", Dinky_shockwave_default_multiplier);
	flag("Shockwaves_always_damage_bombs", Shockwaves_always_damage_bombs);
	flag("Shockwaves_damage_all_types_once", Shockwaves_damage_all_types_once);
	flag("Shockwaves_inherit_damage_type", Shockwaves_inherit_damage_type);
	text("Inherited_shockwave_damage_type_suffix", Inherited_shockwave_damage_type_suffix);
	text("Inherited_dinky_shockwave_damage_type_suffix", Inherited_dinky_shockwave_damage_type_suffix);
	text("Default_shockwave_damage_type", Default_shockwave_damage_type);
	text("Default_dinky_shockwave_damage_type", Default_dinky_shockwave_damage_type);
	flag("Use_engine_wash_intensity", Use_engine_wash_intensity);
	flag("Hud_shudder_in_chase_view", Hud_shudder_in_chase_view);
	flag("Swarmers_lead_targets", Swarmers_lead_targets);
	flag("Ai_framerate_independent_turning", Ai_framerate_independent_turning);
	flag("Ai_respect_tabled_turn_time", Ai_respect_tabled_turn_time);
	flag("Player_starts_in_chase_view", Player_starts_in_chase_view);
	flag("Custom_briefing_icons_override", Custom_briefing_icons_override);
	integer("Lead_indicator_behavior", Lead_indicator_behavior);
	flag("Distant_firepoint_for_all_turrets", Distant_firepoint_for_all_turrets);
	flag("Discord_presence", Discord_presence);
	flag("Hide_hidden_ships_in_hotkeys", Hide_hidden_ships_in_hotkeys);
	flag("Auto_assign_personas", Auto_assign_personas);
	flag("Countermeasures_use_capacity", Countermeasures_use_capacity);
	flag("Subsystem_hitpoints_after_parsing", Subsystem_hitpoints_after_parsing);
	flag("Contrails_use_absolute_speed", Contrails_use_absolute_speed);
	flag("Fix_scripted_velocity", Fix_scripted_velocity);
	flag("Preload_briefing_icon_models", Preload_briefing_icon_models);
	integer("Options_escape_behavior", Options_escape_behavior);
	flag("Bomb_target_closest_distance", Bomb_target_closest_distance);
	integer("Bomb_target_objects", Bomb_target_objects);
	flag("Fix_field_bounding_box_checks", Fix_field_bounding_box_checks);
	flag("Disable_intro_cutscene", Disable_intro_cutscene);
	flag("Show_scramble_locked_status", Show_scramble_locked_status);
	flag("Disable_expensive_turret_target_check", Disable_expensive_turret_target_check);
	real("Shield_skip_damage_threshold", Shield_skip_damage_threshold);
	real("Min_radius_persistent_debris", Min_radius_persistent_debris);
	flag("Zero_radius_explosions_skip_fireballs", Zero_radius_explosions_skip_fireballs);
	flag("Link_special_points_to_destroyed_submodels", Link_special_points_to_destroyed_submodels);
	flag("Fix_density_moi", Fix_density_moi);
	flag("Fix_collision_moi", Fix_collision_moi);
	return d;
}

} // namespace probe
