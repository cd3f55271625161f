// Game settings of the HUD, the mission logic and the graphics ("#HUD SETTINGS", "#SEXP SETTINGS",
// "#GRAPHICS SETTINGS"), and the check of the shadow cascades once every table has been read.

#include "mod_table/mod_table.h"

#include "mod_table/mod_table_internal.h"

#include "cmdline/cmdline.h"
#include "graphics/shadows.h"
#include "hud/hud.h"
#include "nebula/neb.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <cmath>
#include <iterator>

namespace mod_table {
namespace {

// Distances in world units, far edge of each cascade.
const ZRK_vector<float> DEFAULT_CASCADE_DISTANCES = {200.0f, 600.0f, 2500.0f, 8000.0f};
const ZRK_vector<float> DEFAULT_COCKPIT_CASCADE_DISTANCES = {0.25f, 0.75f, 1.5f, 3.0f};
// The factor given to a cascade that the table left without one.
constexpr float DEFAULT_SMOOTHNESS_FACTOR = 1.0f / 300.0f;
const ZRK_vector<float> DEFAULT_SMOOTHNESS_FACTORS = {DEFAULT_SMOOTHNESS_FACTOR, 0.004f, 0.005f, 0.005f,
	DEFAULT_SMOOTHNESS_FACTOR, 0.004f, 0.005f, 0.005f};
// Beyond this many cascades in all, not every renderer copes.
constexpr int MAX_RECOMMENDED_CASCADES = 16;

} // namespace
} // namespace mod_table

int Directive_wait_time = 3000;
bool Cutscene_camera_displays_hud = false;
bool Full_color_head_anis = false;
bool Dont_auto_select_turret = false;
bool Auto_select_subsystem_under_reticle = false;
bool Supernova_hits_at_zero = false;
bool Warn_unbound_directive_keys = false;
bool Unify_scanning_behavior = false;
bool Hide_escort_callsigns = false;
bool Hide_comms_rearm_repair = false;
bool Always_show_selected_comms_item = false;

bool Loop_sexps_then_arguments = false;
bool Alternate_chaining_behavior = false;
bool Fixed_chaining_to_repeating_events = false;
bool Camera_facing_uses_host_orientation = false;
bool Camera_host_uses_model_eyepoint = false;
bool Use_model_eyepoint_normals = false;
bool Show_subtitle_uses_pixels = false;
int Show_subtitle_base_res[2] = {-1, -1};
int Hud_set_coords_base_res[2] = {-1, -1};
int Show_subtitle_screen_base_res[2] = {-1, -1};
bool Always_show_directive_value_count = false;

bool Enable_external_shaders = false;
int Default_detail_preset = DEFAULT_DETAIL_PRESET_MAX;
float Briefing_window_fov = 0.29375f;
float Generic_pain_flash_factor = 1.0f;
float Shield_pain_flash_factor = 0.0f;
float Emp_pain_flash_factor = 1.0f;
float Emp_pain_flash_color[3] = {1.0f, 1.0f, 0.5f};
color Emp_arc_color_primary_1;
color Emp_arc_color_primary_2;
color Emp_arc_color_secondary_1;
float Emp_arc_width_default = 0.9f;
float Emp_arc_width_radius_multiplier = 0.01f;
float Emp_arc_width_multiplier_max_radius = 500.0f;
float Emp_arc_width_radius_minimum = 0.2f;
color Damage_arc_color_primary_1;
color Damage_arc_color_primary_2;
color Damage_arc_color_secondary_1;
float Damage_arc_width_default = 0.9f;
float Damage_arc_width_radius_multiplier = 0.01f;
float Damage_arc_width_multiplier_max_radius = 500.0f;
float Damage_arc_width_radius_minimum = 0.2f;
ZRK_vector<int> Required_rendering_features;
bool Render_cockpit_muzzle_flashes = false;
bool Neb_affects_beams = false;
bool Neb_affects_weapons = false;
bool Neb_affects_particles = false;
bool Neb_affects_fireballs = false;
ZRK_vector<float> Shadow_cascade_distances = mod_table::DEFAULT_CASCADE_DISTANCES;
ZRK_vector<float> Shadow_cascade_distances_cockpit = mod_table::DEFAULT_COCKPIT_CASCADE_DISTANCES;
ZRK_vector<float> Shadow_smoothness_factors = mod_table::DEFAULT_SMOOTHNESS_FACTORS;
bool Shadow_disable_techroom = false;
bool Shadow_disable_cockpit = false;
bool Shadow_disable_brief_weapons = false;
bool Shadow_disable_brief_ships = false;
bool Show_ship_casts_shadow = false;
bool Ship_model_cockpit_share_space = false;
bool Show_ship_only_with_cockpits = false;
float Min_pixel_size_thrusters = 0.0f;
float Min_pixel_size_beams = 0.0f;
float Min_pixel_size_muzzle_flashes = 0.0f;
float Min_pixel_size_trails = 0.0f;
float Min_pixel_size_lasers = 0.0f;
float Laser_min_render_length = 0.0001f;
float Laser_min_render_radius = 0.0001f;
float Thruster_easing = 0.0f;
float Primary_thruster_glow_depth_factor = 0.325f;
float Tertiary_thruster_glow_depth_factor = -0.5f;
bool Zrkui_loads_hires_anims = true;
bool Randomize_particle_rotation = false;
bool Disable_shield_effects = false;
bool Disable_generic_debris = false;
bool Render_insignias_as_decals = false;

namespace mod_table {

namespace {

constexpr float DEFAULT_MIN_DRAW_DISTANCE = 1.0f;
constexpr float DEFAULT_MAX_DRAW_DISTANCE = 1000000.0f;
// Distances this close to 0 count as 0: the float epsilon, 2^-23.
constexpr float DRAW_DISTANCE_EPSILON = 1.1920929e-7f;

struct capability_name {
	const char* name;
	gr_capability capability;
};
const capability_name CAPABILITY_NAMES[] = {
	{"ENVIRONMENT_MAP", gr_capability::CAPABILITY_ENVIRONMENT_MAP},
	{"NORMAL_MAP", gr_capability::CAPABILITY_NORMAL_MAP},
	{"HEIGHT_MAP", gr_capability::CAPABILITY_HEIGHT_MAP},
	{"SOFT_PARTICLES", gr_capability::CAPABILITY_SOFT_PARTICLES},
	{"DISTORTION", gr_capability::CAPABILITY_DISTORTION},
	{"POST_PROCESSING", gr_capability::CAPABILITY_POST_PROCESSING},
	{"DEFERRED_LIGHTING", gr_capability::CAPABILITY_DEFERRED_LIGHTING},
	{"SHADOWS", gr_capability::CAPABILITY_SHADOWS},
	{"THICK_OUTLINE", gr_capability::CAPABILITY_THICK_OUTLINE},
	{"BATCHED_SUBMODELS", gr_capability::CAPABILITY_BATCHED_SUBMODELS},
	{"TIMESTAMP_QUERY", gr_capability::CAPABILITY_TIMESTAMP_QUERY},
	{"SEPARATE_BLEND_FUNCTIONS", gr_capability::CAPABILITY_SEPARATE_BLEND_FUNCTIONS},
	{"PERSISTENT_BUFFER_MAPPING", gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING},
	{"BPTC Texture Compression", gr_capability::CAPABILITY_BPTC},
	{"S3TC Texture Compression", gr_capability::CAPABILITY_S3TC},
	{"LARGE_SHADER", gr_capability::CAPABILITY_LARGE_SHADER},
	{"INSTANCED_RENDERING", gr_capability::CAPABILITY_INSTANCED_RENDERING},
	{"FAST_SHADOWS", gr_capability::CAPABILITY_FAST_SHADOWS},
	{"RAYTRACED_SHADOWS", gr_capability::CAPABILITY_RAYTRACED_SHADOWS},
	{"SHADOW_CONTACT_HARDENING", gr_capability::CAPABILITY_SHADOW_CONTACT_HARDENING},
	{"FSR", gr_capability::CAPABILITY_FSR},
};

void reset_arc_colors()
{
	gr_init_color(&Emp_arc_color_primary_1, 64, 64, 5);
	gr_init_color(&Emp_arc_color_primary_2, 128, 128, 10);
	gr_init_color(&Emp_arc_color_secondary_1, 255, 255, 10);
	gr_init_color(&Damage_arc_color_primary_1, 64, 64, 255);
	gr_init_color(&Damage_arc_color_primary_2, 128, 128, 255);
	gr_init_color(&Damage_arc_color_secondary_1, 200, 200, 255);
}

// The colour records have no constant initialiser; they get their defaults with the program's
// static initialisation, before anything reads them.
const bool Arc_colors_initialised = (reset_arc_colors(), true);

// The deprecated keys that say the opposite of their replacement.
void read_inverted(bool& value, const char* deprecation)
{
	outwnd_log("%s", deprecation);
	bool inverse = false;
	read_bool(inverse);
	value = !inverse;
}

// Width and height, at least 640x480.
void read_base_resolution(int (&resolution)[2], const char* key_name)
{
	int values[2];
	if (read_int_list(values, 2) < 2) {
		dialogs_report_warning(LOCATION, "%s: must specify two arguments", key_name);
		return;
	}
	if (values[0] < 640 || values[1] < 480) {
		dialogs_report_warning(LOCATION, "%s: arguments must be at least 640x480!", key_name);
		return;
	}
	resolution[0] = values[0];
	resolution[1] = values[1];
}

void log_base_resolution(const int (&resolution)[2], const char* format)
{
	if (resolution[0] > 0) {
		log_setting(format, resolution[0], resolution[1]);
	}
}

void read_detail_preset()
{
	int preset = 0;
	stuff_int(&preset);
	if (preset < 0 || preset > DEFAULT_DETAIL_PRESET_MAX) {
		error_display(0, "Invalid detail preset: %i, setting to %i", preset, Default_detail_preset);
		return;
	}
	Default_detail_preset = preset;
}

// Pain flash factors below 0 are ignored.
void read_flash_factor(float& factor)
{
	float value = 0.0f;
	stuff_float(&value);
	if (value >= 0.0f) {
		factor = value;
	}
}

void read_checked_color(color& target, const char* message)
{
	int rgb[3];
	if (read_checked_rgb(rgb, message)) {
		gr_init_color(&target, rgb[0], rgb[1], rgb[2]);
	}
}

void read_emp_pain_flash_color()
{
	int rgb[3];
	if (read_checked_rgb(rgb,
			"$EMP Pain Flash Color is %i, %i, %i. One or more of these values is not within the range of 0-255. Assuming default color.")) {
		for (int i = 0; i < 3; ++i) {
			Emp_pain_flash_color[i] = static_cast<float>(rgb[i]) / 255.0f;
		}
	}
}

struct arc_colors {
	color* primary_1;
	color* primary_2;
	color* secondary_1;
	const char* primary_1_message;
	const char* primary_2_message;
	const char* secondary_1_message;
};

void read_arc_colors(const arc_colors& arc)
{
	if (optional_string_either("+Primary Color Option 1:", "+Primary Colour Option 1:", true) >= 0) {
		read_checked_color(*arc.primary_1, arc.primary_1_message);
	}
	if (optional_string_either("+Primary Color Option 2:", "+Primary Colour Option 2:", true) >= 0) {
		read_checked_color(*arc.primary_2, arc.primary_2_message);
	}
	if (optional_string_either("+Secondary Color Option 1:", "+Secondary Colour Option 1:", true) >= 0) {
		read_checked_color(*arc.secondary_1, arc.secondary_1_message);
	}
}

void read_arc_widths(float& width_default, float& radius_multiplier, float& multiplier_max_radius, float& radius_minimum)
{
	if (optional_string("+Width Default:")) {
		stuff_float(&width_default);
	}
	if (optional_string("+Width Radius Multiplier:")) {
		stuff_float(&radius_multiplier);
	}
	if (optional_string("+Do Not Use Width Multiplier Over Radius:")) {
		stuff_float(&multiplier_max_radius);
	}
	if (optional_string("+Width Radius Minimum:")) {
		stuff_float(&radius_minimum);
	}
}

void read_required_features()
{
	ZRK_vector<ZRK_string> names;
	stuff_string_list(names);
	for (const ZRK_string& name : names) {
		for (const capability_name& entry : CAPABILITY_NAMES) {
			if (string_equal_nocase(name, entry.name)) {
				Required_rendering_features.push_back(static_cast<int>(entry.capability));
				break;
			}
		}
	}
}

void read_optional_float(const char* key, float& value)
{
	if (optional_string(key)) {
		stuff_float(&value);
	}
}

void read_shadow_quality()
{
	int quality = 0;
	stuff_int(&quality);
	// Only -enable_shadows leaves the choice to the mod; -shadow_quality decides by itself.
	if (!Cmdline_shadows_by_flag) {
		return;
	}
	if (quality < 0 || quality > 4) {
		outwnd_log("Game Settings Table: '$Shadow Quality Default:' value for default shadow quality %d is invalid. Using default quality of %d...\n",
			quality, static_cast<int>(Shadow_quality));
		return;
	}
	Shadow_quality = static_cast<ShadowQuality>(quality);
}

bool strictly_increasing_from_zero(const ZRK_vector<float>& distances)
{
	if (distances.empty() || distances.front() < 0.0f) {
		return false;
	}
	for (size_t i = 1; i < distances.size(); ++i) {
		if (!(distances[i] > distances[i - 1])) {
			return false;
		}
	}
	return true;
}

void read_cascade_distances(ZRK_vector<float>& distances, int& count, const char* message)
{
	ZRK_vector<float> list;
	stuff_float_list(list);
	if (!strictly_increasing_from_zero(list)) {
		error_display(0, "%s", message);
		return;
	}
	distances = list;
	count = static_cast<int>(list.size());
}

void read_smoothness_factors()
{
	ZRK_vector<float> list;
	stuff_float_list(list);
	bool valid = !list.empty();
	for (float factor : list) {
		valid = valid && factor > 0.0f;
	}
	if (!valid) {
		error_display(0, "$Shadow Smoothness Factor: all values must be > 0. Using defaults.");
		return;
	}
	Shadow_smoothness_factors = list;
}

void read_thruster_easing()
{
	stuff_float(&Thruster_easing);
	if (Thruster_easing <= 0.0f) {
		dialogs_report_warning(LOCATION, "A 'Thruster easing value' less than or equal to 0 will not be used.\n");
	}
}

void read_draw_distance(float& distance, float default_distance, const char* message)
{
	stuff_float(&distance);
	if (distance < 0.0f || std::fabs(distance) < DRAW_DISTANCE_EPSILON) {
		dialogs_report_warning(LOCATION, "%s", message);
		distance = default_distance;
	}
}

// Runs in every pass, whether or not a draw distance was read in it.
void check_draw_distances()
{
	if (!(Min_draw_distance < Max_draw_distance)) {
		dialogs_report_warning(LOCATION,
			"The $Min draw distance must be strictly less than the $Max draw distance. Using default values for both.\n");
		Min_draw_distance = DEFAULT_MIN_DRAW_DISTANCE;
		Max_draw_distance = DEFAULT_MAX_DRAW_DISTANCE;
	}
}

} // namespace

void add_graphics_keys(ZRK_vector<key_row>& keys)
{
	const key_row rows[] = {
		{"#HUD SETTINGS", nullptr, nullptr, nullptr},
		{"$Directive Wait Time:", nullptr, [] { stuff_int(&Directive_wait_time); }, nullptr},
		{"$Cutscene camera displays HUD:", nullptr, [] { read_bool(Cutscene_camera_displays_hud); }, nullptr},
		{"$Cutscene camera disables HUD:", nullptr,
			[] {
				read_inverted(Cutscene_camera_displays_hud,
					"Game Settings Table: \"$$Cutscene camera disables HUD\" is deprecated in favor of \"$Cutscene camera displays HUD\"\n");
			},
			nullptr},
		{"$Full color head animations:", "$Full colour head animations:", [] { read_bool(Full_color_head_anis); },
			nullptr},
		{"$Color head animations with hud colors:", "$Colour head animations with hud colours:",
			[] {
				read_inverted(Full_color_head_anis,
					"Game Settings Table: \"$Color head animations with hud colors\" is deprecated in favor of \"$Full color head animations\"\n");
			},
			nullptr},
		{"$Don't automatically select a turret when targeting a ship:", nullptr,
			[] { read_bool(Dont_auto_select_turret); }, nullptr},
		{"$Auto select subsystem under reticle when targeting same ship:", nullptr,
			[] { read_bool(Auto_select_subsystem_under_reticle); }, nullptr},
		{"$Supernova hits at zero:", nullptr, [] { read_bool(Supernova_hits_at_zero); },
			[] {
				if (Supernova_hits_at_zero) {
					log_setting("HUD timer will reach 0 when the supernova shockwave hits the player\n");
				} else {
					// Seconds the retail HUD timer still shows when the shockwave arrives.
					log_setting("HUD timer will reach %.2f when the supernova shockwave hits the player\n", 5.0);
				}
			}},
		{"$Always warn player about unbound keys used in Directives Gauge:", nullptr,
			[] { read_bool(Warn_unbound_directive_keys); }, nullptr},
		{"$HUD drop shadows enabled by default:", nullptr, [] { read_bool(Hud_shadows_default); }, nullptr},
		{"$Unify scanning behavior:", nullptr, [] { read_bool(Unify_scanning_behavior); }, nullptr},
		{"$Don't show callsigns in the escort list:", nullptr, [] { read_bool(Hide_escort_callsigns); }, nullptr},
		{"$Hide main Rearm/Repair items in Comms Gauge:", nullptr, [] { read_bool(Hide_comms_rearm_repair); }, nullptr},
		{"$Always show selected item in Comms Gauge:", nullptr, [] { read_bool(Always_show_selected_comms_item); },
			nullptr},

		{"#SEXP SETTINGS", nullptr, nullptr, nullptr},
		{"$Loop SEXPs Then Arguments:", nullptr, [] { read_bool(Loop_sexps_then_arguments); },
			[] {
				log_choice(Loop_sexps_then_arguments, "Using Reversed Loops For SEXP Arguments\n",
					"Using Standard Loops For SEXP Arguments\n");
			}},
		{"$Use Alternate Chaining Behavior:", nullptr, [] { read_bool(Alternate_chaining_behavior); },
			[] {
				log_choice(Alternate_chaining_behavior, "Using alternate event chaining behavior\n",
					"Using standard event chaining behavior\n");
			}},
		{"$Fixed Chaining To Repeating Events:", nullptr, [] { read_bool(Fixed_chaining_to_repeating_events); },
			[] {
				log_choice(Fixed_chaining_to_repeating_events, "Using fixed chaining to repeating events\n",
					"Using retail chaining to repeating events\n");
			}},
		{"$Use host orientation for set-camera-facing:", nullptr,
			[] { read_bool(Camera_facing_uses_host_orientation); },
			[] {
				log_choice(Camera_facing_uses_host_orientation, "Using host orientation for set-camera-facing\n",
					"Using identity orientation for set-camera-facing\n");
			}},
		{"$Use model eyepoint for set-camera-host:", nullptr, [] { read_bool(Camera_host_uses_model_eyepoint); },
			[] { log_choice(Camera_host_uses_model_eyepoint, "Use model eyepoint for set-camera-host\n"); }},
		{"$Use model eyepoint normals:", nullptr, [] { read_bool(Use_model_eyepoint_normals); },
			[] {
				log_choice(Use_model_eyepoint_normals, "Model eyepoints will respect eyepoint normals\n",
					"Model eyepoints will use the model's orientation\n");
			}},
		{"$Show-subtitle uses pixels:", nullptr, [] { read_bool(Show_subtitle_uses_pixels); },
			[] {
				log_choice(Show_subtitle_uses_pixels, "Show-subtitle uses pixels\n", "Show-subtitle uses percentages\n");
			}},
		{"$Show-subtitle base resolution:", nullptr,
			[] { read_base_resolution(Show_subtitle_base_res, "$Show-subtitle base resolution"); },
			[] { log_base_resolution(Show_subtitle_base_res, "Show-subtitle base resolution is (%d, %d)\n"); }},
		{"$HUD-set-coords base resolution:", nullptr,
			[] { read_base_resolution(Hud_set_coords_base_res, "$HUD-set-coords base resolution"); },
			[] { log_base_resolution(Hud_set_coords_base_res, "HUD-set-coords base resolution is (%d, %d)\n"); }},
		{"$Always Show Directive Value Count:", nullptr, [] { read_bool(Always_show_directive_value_count); },
			[] { log_choice(Always_show_directive_value_count, "Always Showing Directive Value Count\n"); }},

		{"#GRAPHICS SETTINGS", nullptr, nullptr, nullptr},
		{"$Enable External Shaders:", nullptr, [] { read_bool(Enable_external_shaders); },
			[] {
				log_choice(Enable_external_shaders, "External shaders are enabled\n", "External shaders are DISABLED\n");
			}},
		{"$Default Detail Level:", "$Default Detail Preset:", read_detail_preset,
			[] {
				log_setting("Default detail preset is %i of %i-%i\n", Default_detail_preset, 0, DEFAULT_DETAIL_PRESET_MAX);
			}},
		{"$Briefing Window FOV:", nullptr, [] { stuff_float(&Briefing_window_fov); },
			[] { log_setting("Briefing window FOV is %f\n", static_cast<double>(Briefing_window_fov)); }},
		{"$Generic Pain Flash Factor:", nullptr, [] { read_flash_factor(Generic_pain_flash_factor); },
			[] { log_setting("Generic pain flash factor is %.2f\n", static_cast<double>(Generic_pain_flash_factor)); }},
		{"$Shield Pain Flash Factor:", nullptr, [] { read_flash_factor(Shield_pain_flash_factor); },
			[] { log_setting("Shield pain flash factor is %.2f\n", static_cast<double>(Shield_pain_flash_factor)); }},
		{"$EMP Pain Flash Factor:", nullptr, [] { read_flash_factor(Emp_pain_flash_factor); },
			[] { log_setting("EMP pain flash factor is %.2f\n", static_cast<double>(Emp_pain_flash_factor)); }},
		{"$EMP Pain Flash Color:", "$EMP Pain Flash Colour:", read_emp_pain_flash_color, nullptr},
		{"$BMPMAN Slot Limit:", nullptr,
			[] {
				int ignored = 0;
				stuff_int(&ignored);
				outwnd_log("Game Settings Table: $BMPMAN Slot Limit is deprecated and should be removed. It is not needed anymore.\n");
			},
			nullptr},
		{"$EMP Arc Color:", "$EMP Arc Colour:",
			[] {
				read_arc_colors({&Emp_arc_color_primary_1, &Emp_arc_color_primary_2, &Emp_arc_color_secondary_1,
					"$EMP Arc Color: +Primary Color Option 1 is %i, %i, %i. One or more of these values is not within the range of 0-255. Assuming default color.",
					"$EMP Arc Color: +Primary Color Option 2 is %i, %i, %i. One or more of these values is not within the range of 0-255. Assuming default color.",
					"$EMP Arc Color: +Secondary Color Option 1 is %i, %i, %i. One or more of these values is not within the range of 0-255. Assuming default color."});
			},
			nullptr},
		{"$EMP Arc Width:", nullptr,
			[] {
				read_arc_widths(Emp_arc_width_default, Emp_arc_width_radius_multiplier,
					Emp_arc_width_multiplier_max_radius, Emp_arc_width_radius_minimum);
			},
			nullptr},
		{"$Damage Arc Color:", "$Damage Arc Colour:",
			[] {
				read_arc_colors({&Damage_arc_color_primary_1, &Damage_arc_color_primary_2, &Damage_arc_color_secondary_1,
					"Damage Arc Color: +Primary Color Option 1 is %i, %i, %i. One or more of these values is not within the range of 0-255. Assuming default color.",
					"$Damage Arc Color: +Primary Color Option 2 is %i, %i, %i. One or more of these values is not within the range of 0-255. Assuming default color.",
					"$Damage Arc Color: +Secondary Color Option 1 is %i, %i, %i. One or more of these values is not within the range of 0-255. Assuming default color."});
			},
			nullptr},
		{"$Damage Arc Width:", nullptr,
			[] {
				read_arc_widths(Damage_arc_width_default, Damage_arc_width_radius_multiplier,
					Damage_arc_width_multiplier_max_radius, Damage_arc_width_radius_minimum);
			},
			nullptr},
		{"$Requires Rendering Feature:", nullptr, read_required_features, nullptr},
		{"$Render player muzzle flashes in cockpit:", nullptr, [] { read_bool(Render_cockpit_muzzle_flashes); }, nullptr},
		{"$Glowpoint nebula visibility factor:", nullptr, [] { stuff_float(&Neb2_visibility_factors.glowpoint); },
			nullptr},
		{"$Shield nebula visibility factor:", nullptr, [] { stuff_float(&Neb2_visibility_factors.shield); }, nullptr},
		{"$Thruster nebula visibility factor:", nullptr, [] { stuff_float(&Neb2_visibility_factors.thruster); },
			nullptr},
		{"$Beams affected by nebula visibility:", nullptr,
			[] {
				read_bool(Neb_affects_beams);
				read_optional_float("+Constant visibility factor:", Neb2_visibility_factors.beam_const);
				read_optional_float("+Scaled visibility factor:", Neb2_visibility_factors.beam_scaled);
			},
			nullptr},
		{"$Weapons affected by nebula visibility:", nullptr,
			[] {
				read_bool(Neb_affects_weapons);
				read_optional_float("+Weapon visibility factor:", Neb2_visibility_factors.weapon);
				read_optional_float("+Trail visibility factor:", Neb2_visibility_factors.trail);
				read_optional_float("+Shockwave visibility factor:", Neb2_visibility_factors.shockwave);
			},
			nullptr},
		{"$Particles affected by nebula visibility:", nullptr,
			[] {
				read_bool(Neb_affects_particles);
				read_optional_float("+Constant visibility factor:", Neb2_visibility_factors.particle_const);
				read_optional_float("+Scaled visibility factor:", Neb2_visibility_factors.particle_scaled);
			},
			nullptr},
		{"$Fireballs affected by nebula visibility:", nullptr,
			[] {
				read_bool(Neb_affects_fireballs);
				read_optional_float("+Constant visibility factor:", Neb2_visibility_factors.fireball_const);
				read_optional_float("+Scaled visibility factor:", Neb2_visibility_factors.fireball_scaled);
			},
			nullptr},
		{"$Shadow Quality Default:", nullptr, read_shadow_quality, nullptr},
		{"$Shadow Cascade Distances:", nullptr,
			[] {
				read_cascade_distances(Shadow_cascade_distances, Shadow_cascade_counts.main,
					"$Shadow Cascade Distances: values must be non-negative and strictly increasing. Assuming default distances.");
			},
			nullptr},
		{"$Shadow Cascade Distances Cockpit:", nullptr,
			[] {
				read_cascade_distances(Shadow_cascade_distances_cockpit, Shadow_cascade_counts.cockpit,
					"$Shadow Cascade Distances Cockpit: values must be non-negative and strictly increasing. Assuming default distances.");
			},
			nullptr},
		{"$Shadow Smoothness Factor:", nullptr, read_smoothness_factors, nullptr},
		{"$Shadow Disable Techroom:", nullptr, [] { read_bool(Shadow_disable_techroom); }, nullptr},
		{"$Shadow Disable Cockpit:", nullptr, [] { read_bool(Shadow_disable_cockpit); }, nullptr},
		{"$Shadow Disable Mission Brief Weapons:", nullptr, [] { read_bool(Shadow_disable_brief_weapons); }, nullptr},
		{"$Shadow Disable Mission Brief Ships:", nullptr, [] { read_bool(Shadow_disable_brief_ships); }, nullptr},
		{"$Show Ship Casts Shadow:", nullptr, [] { read_bool(Show_ship_casts_shadow); }, nullptr},
		{"$Ship Model And Cockpit Share Coordinate Space:", nullptr, [] { read_bool(Ship_model_cockpit_share_space); },
			nullptr},
		{"$Show Ship enabled only if Cockpits enabled:", nullptr, [] { read_bool(Show_ship_only_with_cockpits); },
			nullptr},
		{"$Minimum Pixel Size Thrusters:", nullptr, [] { stuff_float(&Min_pixel_size_thrusters); }, nullptr},
		{"$Minimum Pixel Size Beams:", nullptr, [] { stuff_float(&Min_pixel_size_beams); }, nullptr},
		{"$Minimum Pixel Size Muzzle Flashes:", nullptr, [] { stuff_float(&Min_pixel_size_muzzle_flashes); }, nullptr},
		{"$Minimum Pixel Size Trails:", nullptr, [] { stuff_float(&Min_pixel_size_trails); }, nullptr},
		{"$Minimum Pixel Size Lasers:", nullptr, [] { stuff_float(&Min_pixel_size_lasers); }, nullptr},
		{"$Do Not Render Lasers Below Length:", nullptr, [] { stuff_float(&Laser_min_render_length); }, nullptr},
		{"$Do Not Render Lasers Below Radius:", nullptr, [] { stuff_float(&Laser_min_render_radius); }, nullptr},
		{"$Thruster easing value:", nullptr, read_thruster_easing, nullptr},
		{"$Primary Thruster Glow Depth Factor:", nullptr, [] { stuff_float(&Primary_thruster_glow_depth_factor); },
			nullptr},
		{"$Tertiary Thruster Glow Depth Factor:", nullptr, [] { stuff_float(&Tertiary_thruster_glow_depth_factor); },
			nullptr},
		{"$ZRKUI attempts to load hires animations:", nullptr, [] { read_bool(Zrkui_loads_hires_anims); }, nullptr},
		{"$Max draw distance:", nullptr,
			[] {
				read_draw_distance(Max_draw_distance, DEFAULT_MAX_DRAW_DISTANCE,
					"The $Max draw distance must be above 0. Using default value.\n");
			},
			nullptr},
		{"$Min draw distance:", nullptr,
			[] {
				read_draw_distance(Min_draw_distance, DEFAULT_MIN_DRAW_DISTANCE,
					"The $Min draw distance must be above 0. Using default value.\n");
			},
			nullptr},
		{nullptr, nullptr, check_draw_distances, nullptr},
		{"$Randomize particle rotation:", nullptr, [] { read_bool(Randomize_particle_rotation); }, nullptr},
		{"$Disable shield effects:", nullptr, [] { read_bool(Disable_shield_effects); }, nullptr},
		{"$Disable all non-custom generic debris:", nullptr, [] { read_bool(Disable_generic_debris); }, nullptr},
		{"$Render insignias as decals:", nullptr, [] { read_bool(Render_insignias_as_decals); },
			[] {
				log_choice(Render_insignias_as_decals, "Insignias will be rendered as decals\n",
					"Insignias will be rendered as polygons (retail behavior)\n");
			}},
	};
	keys.insert(keys.end(), std::begin(rows), std::end(rows));
}

void reset_graphics()
{
	Directive_wait_time = 3000;
	Cutscene_camera_displays_hud = false;
	Full_color_head_anis = false;
	Dont_auto_select_turret = false;
	Auto_select_subsystem_under_reticle = false;
	Supernova_hits_at_zero = false;
	Warn_unbound_directive_keys = false;
	Unify_scanning_behavior = false;
	Hide_escort_callsigns = false;
	Hide_comms_rearm_repair = false;
	Always_show_selected_comms_item = false;

	Loop_sexps_then_arguments = false;
	Alternate_chaining_behavior = false;
	Fixed_chaining_to_repeating_events = false;
	Camera_facing_uses_host_orientation = false;
	Camera_host_uses_model_eyepoint = false;
	Use_model_eyepoint_normals = false;
	Show_subtitle_uses_pixels = false;
	Show_subtitle_base_res[0] = Show_subtitle_base_res[1] = -1;
	Hud_set_coords_base_res[0] = Hud_set_coords_base_res[1] = -1;
	Show_subtitle_screen_base_res[0] = Show_subtitle_screen_base_res[1] = -1;
	Always_show_directive_value_count = false;

	Enable_external_shaders = false;
	Default_detail_preset = DEFAULT_DETAIL_PRESET_MAX;
	Briefing_window_fov = 0.29375f;
	Generic_pain_flash_factor = 1.0f;
	Shield_pain_flash_factor = 0.0f;
	Emp_pain_flash_factor = 1.0f;
	Emp_pain_flash_color[0] = 1.0f;
	Emp_pain_flash_color[1] = 1.0f;
	Emp_pain_flash_color[2] = 0.5f;
	reset_arc_colors();
	Emp_arc_width_default = 0.9f;
	Emp_arc_width_radius_multiplier = 0.01f;
	Emp_arc_width_multiplier_max_radius = 500.0f;
	Emp_arc_width_radius_minimum = 0.2f;
	Damage_arc_width_default = 0.9f;
	Damage_arc_width_radius_multiplier = 0.01f;
	Damage_arc_width_multiplier_max_radius = 500.0f;
	Damage_arc_width_radius_minimum = 0.2f;
	Required_rendering_features.clear();
	Render_cockpit_muzzle_flashes = false;
	Neb_affects_beams = false;
	Neb_affects_weapons = false;
	Neb_affects_particles = false;
	Neb_affects_fireballs = false;
	Shadow_cascade_distances = DEFAULT_CASCADE_DISTANCES;
	Shadow_cascade_distances_cockpit = DEFAULT_COCKPIT_CASCADE_DISTANCES;
	Shadow_smoothness_factors = DEFAULT_SMOOTHNESS_FACTORS;
	Shadow_cascade_counts.main = static_cast<int>(Shadow_cascade_distances.size());
	Shadow_cascade_counts.cockpit = static_cast<int>(Shadow_cascade_distances_cockpit.size());
	Shadow_disable_techroom = false;
	Shadow_disable_cockpit = false;
	Shadow_disable_brief_weapons = false;
	Shadow_disable_brief_ships = false;
	Show_ship_casts_shadow = false;
	Ship_model_cockpit_share_space = false;
	Show_ship_only_with_cockpits = false;
	Min_pixel_size_thrusters = 0.0f;
	Min_pixel_size_beams = 0.0f;
	Min_pixel_size_muzzle_flashes = 0.0f;
	Min_pixel_size_trails = 0.0f;
	Min_pixel_size_lasers = 0.0f;
	Laser_min_render_length = 0.0001f;
	Laser_min_render_radius = 0.0001f;
	Thruster_easing = 0.0f;
	Primary_thruster_glow_depth_factor = 0.325f;
	Tertiary_thruster_glow_depth_factor = -0.5f;
	Zrkui_loads_hires_anims = true;
	Randomize_particle_rotation = false;
	Disable_shield_effects = false;
	Disable_generic_debris = false;
	Render_insignias_as_decals = false;
}

void check_shadow_settings()
{
	int& cockpit = Shadow_cascade_counts.cockpit;
	const int main = Shadow_cascade_counts.main;

	const int total = cockpit + main;
	if (static_cast<int>(Shadow_smoothness_factors.size()) != total) {
		dialogs_report_warning(LOCATION,
			"$Shadow Smoothness Factor: number of values (currently %d) must match number of total cascades (%d cockpit cascades + %d main scene cascades = %d total cascades).",
			static_cast<int>(Shadow_smoothness_factors.size()), cockpit, main, total);
		Shadow_smoothness_factors.resize(static_cast<size_t>(total), DEFAULT_SMOOTHNESS_FACTOR);
	}

	if (Shadow_disable_cockpit) {
		Shadow_smoothness_factors.erase(Shadow_smoothness_factors.begin(),
			Shadow_smoothness_factors.begin() + cockpit);
		Shadow_cascade_distances_cockpit.clear();
		cockpit = 0;
	}

	if (cockpit + main > MAX_RECOMMENDED_CASCADES) {
		dialogs_report_warning(LOCATION,
			"Requested number of shadow cascades total is %d. Not all systems may support that, and performance will degrade with many shadow cascades.",
			cockpit + main);
	}

	// One list for the renderer: the cockpit cascades first, then the main scene's.
	ZRK_vector<float> combined = Shadow_cascade_distances_cockpit;
	combined.insert(combined.end(), Shadow_cascade_distances.begin(), Shadow_cascade_distances.end());
	Shadow_cascade_distances = combined;
	Shadow_cascade_distances_cockpit.clear();
}

} // namespace mod_table
