#pragma once
// Ship classes read from the ship tables and the live ships of a mission. So far the class list
// with its name look-up and ship type, the ship types by name, the ship slots with their names and
// weapon banks, the IFF colour overrides of both, and the warp parameter records that classes,
// species and ships share; the table readers and the ship runtime fill in the rest of these records.

#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "graphics/generic.h"
#include "hud/hud_gauge_entry.h"
#include "globalincs/flagset.h"
#include "globalincs/types.h"
#include "math/vecmat.h"
#include "model/animation/modelanimation.h"
#include "object/object.h"
#include "weapon/weapon.h"
#include "particle/ParticleHandles.h"
#include "species_defs/species_defs.h"
#include "weapon/shockwave.h"

#include <memory>
#include <optional>

#include <utility>

namespace Ship {
// Class flags, by bit. Most take the "$Flags:" name they are read from; the others say when they
// are set.
enum class Info_Flags {
	No_collide = 0,
	Player_ship = 1, // "player ship": the class may be flown by a player
	Default_player_ship = 2,
	// The turret references of the class model's paths have been rewritten.
	Paths_fixed_up = 3,
	Repair_rearm = 4, // "repair_rearm": a support ship
	Support = Repair_rearm,
	Has_afterburner = 5,
	Ballistic_primaries = 6, // no longer needed
	Cargo = 7,
	// Class kinds that model rendering tells apart in a nebula, and previews drawn without lights;
	// the big and huge kinds also size a class's warp hole and its sounds.
	Fighter = 8,
	Bomber = 9,
	Cruiser = 10,
	Freighter = 11,
	Capital = 12,
	Transport = 13,
	// "navbuoy": exploding asteroids do it no area damage.
	Navbuoy = 14,
	Sentrygun = 15,
	Escapepod = 16,
	No_type = 17,
	Ship_copy = 18,
	In_tech_database = 19,
	In_tech_database_multi = 20,
	Stealth = 21,
	Supercap = 22,
	Drydock = 23,
	Dont_collide_invisible = 24,
	// Debris crashes: with the AI profile's flag, debris hurts the class less as its hull runs down.
	Big_damage = 25,
	// The class has an AWACS subsystem.
	Has_awacs = 26,
	Corvette = 27,
	Gas_miner = 28,
	Awacs = 29,
	Vortessa = 30,
	No_mivrel = 31,
	// The tech database flags as the table gave them.
	In_tech_database_by_default = 32,
	In_tech_database_multi_by_default = 33,
	Flash = 34,
	// "show ship": the ship's own model is drawn around the viewer in first-person view.
	Show_ship = 35,
	// Weapon hits: the hull stands in for a missing or missed shield mesh.
	Surface_shields = 36,
	Generate_icon = 37,
	No_weapon_damage_scaling = 38,
	Gun_convergence = 39,
	No_thruster_geometry_noise = 40,
	Intrinsic_no_shields = 41,
	No_primary_linking = 42,
	No_pain_flash = 43,
	// Collisions: ships may touch down on the class's landing surfaces.
	Allow_landings = 44,
	No_ets = 45,
	No_lighting = 46,
	Dynamic_primary_linking = 47,
	// Weapon hits: a sphere swept along the shot finds the hull.
	Auto_spread_shields = 48,
	Draw_weapon_models = 49,
	// One shield quadrant per shield point of the ship instead of four.
	Model_point_shields = 50,
	Repair_disabled_subsystems = 51,
	Dont_bank_when_turning = 52,
	Dont_clamp_max_velocity = 53,
	Instantaneous_acceleration = 54,
	// display_name is set.
	Has_display_name = 55,
	Large_ship_deathroll = 56,
	Disable_all_generic_impact_debris = 57,
	Disable_all_generic_explosion_debris = 58,
	// Earlier names of some of the bits above.
	Afterburner = Has_afterburner,
	Path_fixup = Paths_fixed_up,
	No_ship_type = No_type,
	In_tech_database_m = In_tech_database_multi,
	Dont_collide_invis = Dont_collide_invisible,
	Default_in_tech_database = In_tech_database_by_default,
	Default_in_tech_database_m = In_tech_database_multi_by_default,
	No_thruster_geo_noise = No_thruster_geometry_noise,
	Dyn_primary_linking = Dynamic_primary_linking,
	NUM_VALUES = 59
};
} // namespace Ship

// The live ship's flags, by bit (the mission logic names the bits it can set).
namespace Ship {
enum class Ship_Flags {
	Dying = 7,                // the ship is going down: its pilot's weapon and energy keys do nothing
	Depart_warp = 9,          // leaving through its warp-out effect
	Arriving_stage_1 = 11,    // the first and second stages of a warp-in, for the ship itself and
	Arriving_stage_1_dock_follower = 12, // for a ship docked to an arriving one
	Arriving_stage_2 = 13,
	Arriving_stage_2_dock_follower = 14,
	Secondary_dual_fire = 20, // the current secondary bank fires from two points at once
	Primitive_sensors = 33,   // "primitive-sensors": no targeting
	Dont_collide_invis = 36,  // "don't-collide-invisible": crashes ignore the model's invisible faces
	No_subspace_drive = 37,   // "no-subspace-drive"
	No_ets = 53,              // "no-ets": no energy transfer
	Vaporize = 31,            // "vaporize": the ship leaves vaporised shards, not hull debris
	NUM_VALUES = 64
};
} // namespace Ship

// IFF colour overrides: (seen-from team, team) -> IFF colour index; a negative index means none.
using ship_iff_color_map = ZRK_map<std::pair<int, int>, int>;

// Subsystems of ship classes: the flags their model's submodels set and the tables' own.
namespace Model {
enum class Subsystem_Flags {
	Rotates = 0,
	Translates = 1,
	Stepped_rotate = 2,
	Stepped_translate = 3,
	Crewpoint = 5,
	Has_bank = 7,
	Triggered = 8,
	// The turret reports how far its aim lags behind the target.
	Turret_aim_error = 16,
	// The ship tables gave the turret's field of view, base field of view, maximum elevation.
	Fov_edited = 19,
	Base_fov_edited = 20,
	Max_fov_edited = 21,
	// Collisions: the submodel is a surface ships may land on.
	Allow_landing = 23,
	NUM_VALUES = 64
};
} // namespace Model

// Subsystem types.
constexpr int SUBSYSTEM_NONE = 0;
constexpr int SUBSYSTEM_ENGINE = 1;
constexpr int SUBSYSTEM_TURRET = 2;
constexpr int SUBSYSTEM_RADAR = 3;
constexpr int SUBSYSTEM_NAVIGATION = 4;
constexpr int SUBSYSTEM_COMMUNICATION = 5;
constexpr int SUBSYSTEM_WEAPONS = 6;
constexpr int SUBSYSTEM_SENSORS = 7;
constexpr int SUBSYSTEM_SOLAR = 8;
constexpr int SUBSYSTEM_GAS_COLLECT = 9;
constexpr int SUBSYSTEM_ACTIVATION = 10;
constexpr int SUBSYSTEM_UNKNOWN = 11;
constexpr int SUBSYSTEM_MAX = 12;

constexpr int MAX_TFP = 10;

// A submodel that turns in steps: the steps per turn and the speeds that make each step take its
// transit time.
struct stepped_rotation {
	int num_steps = 0;
	float fraction = 0.0f;
	// Seconds.
	float t_transit = 0.0f;
	float t_pause = 0.0f;
	float max_turn_rate = 0.0f;
	float max_turn_accel = 0.0f;
	int backwards = 0;
};

struct stepped_translation {
	int reverse_after_step = 0;
	float step_distance = 0.0f;
	float fraction = 0.0f;
	float t_transit = 0.0f;
	float t_pause = 0.0f;
	float max_velocity = 0.0f;
	float acceleration = 0.0f;
	int backwards = 0;
};

struct engine_wash_info;
struct object;

// A subsystem of a ship class: what the ship tables give and what the class's model adds.
struct subsystem_info {
	subsystem_info();
	// The defaults of a record before the tables and the model fill it.
	void reset();

	flagset<Model::Subsystem_Flags> flags;
	char name[NAME_LENGTH] = "";
	// The submodel as the model writes its name.
	char subobj_name[NAME_LENGTH] = "";
	char alt_sub_name[NAME_LENGTH] = "";
	char alt_dmg_sub_name[NAME_LENGTH] = "";
	int subobj_num = 0;
	int model_num = 0;
	int type = 0;
	vec3d pnt = vm_zero_vector;
	float radius = 0.0f;
	char crewspot[NAME_LENGTH] = "";
	vec3d turret_norm = vm_zero_vector;
	// Cosines of half angles, and of the angle from straight up.
	float turret_fov = 0.0f;
	float turret_max_fov = 1.0f;
	float turret_y_fov = -1.0f;
	int turret_num_firing_points = 0;
	vec3d turret_firing_point[MAX_TFP] = {};
	int turret_gun_sobj = 0;
	float turret_turning_rate = 0.0f;
	int turret_base_rotation_snd = -1;
	int turret_gun_rotation_snd = -1;
	// Milliseconds after an aimed turn before the turret may fire.
	int turret_rotation_delay_ms = 0;
	engine_wash_info* engine_wash_pointer = nullptr;
	int bank_value = 0;
	std::shared_ptr<stepped_rotation> stepped_rotation_info;
	std::shared_ptr<stepped_translation> stepped_translation_info;
	// A path index, -1 before linking, -2 when no path leads to the subsystem.
	int path_num = 0;
	// What debris from this subsystem burns with (hull and small pieces; none: the class's
	// defaults) and how dense its hull pieces are.
	particle::ParticleEffectHandle debris_flame_particles = particle::ParticleEffectHandle::invalid();
	particle::ParticleEffectHandle shrapnel_flame_particles = particle::ParticleEffectHandle::invalid();
	float density = 1.0f;
};

constexpr int MAX_SHIP_PRIMARY_BANKS = 3;
constexpr int MAX_SHIP_SECONDARY_BANKS = 4;
// Every bank of a class, primaries first.
constexpr int MAX_SHIP_WEAPONS = MAX_SHIP_PRIMARY_BANKS + MAX_SHIP_SECONDARY_BANKS;
constexpr int MAX_SHIP_DETAIL_LEVELS = 5;
constexpr int MAX_SHIP_CONTRAILS = 24;
constexpr int MAX_MODEL_SUBSYSTEMS = 200;
constexpr int MAX_SHIP_TEXTURE_REPLACEMENTS = 64;

// How a class's ships respond to contacts with other solid objects ("$Collision Physics:"). The
// landing and reorientation windows bound the light ship's speeds in its own axes and the contact
// normal in its own axes: descent limits are stored negated, angle limits as cos(90° - angle) of
// the table's degrees. Windows left at 0 never hold, so a class lands only when its table says how.
struct ship_collision_physics {
	float both_small_bounce = 5.0f;
	float bounce = 5.0f;
	float friction = 0.0f;
	float rotation_factor = 0.2f;
	// Radians per second; -1 for no cap.
	float rotation_magnitude_max = -1.0f;
	float landing_max_forward_vel = 0.0f;
	float landing_min_forward_vel = 0.0f;
	float landing_max_descent_vel = 0.0f;
	float landing_max_horizontal_vel = 0.0f;
	float landing_max_angle = 0.0f;
	float landing_min_angle = 0.0f;
	float landing_max_rotate_angle = 0.0f;
	float reorient_max_forward_vel = 0.0f;
	float reorient_min_forward_vel = 0.0f;
	float reorient_max_descent_vel = 0.0f;
	float reorient_max_horizontal_vel = 0.0f;
	float reorient_max_angle = 0.0f;
	float reorient_min_angle = 0.0f;
	float reorient_max_rotate_angle = 0.0f;
	float reorient_speed_mult = 1.0f;
	float landing_rest_angle = 0.0f;
	// Invalid: the game's own crash sounds.
	gamesnd_id landing_sound;
	gamesnd_id collision_sound_light;
	gamesnd_id collision_sound_heavy;
	gamesnd_id collision_sound_shielded;
};

// One "$Trail:" of a class: a contrail drawn behind a point of the model.
struct contrail_info {
	vec3d offset = vm_zero_vector;
	float start_width = 0.0f;
	float end_width = 0.0f;
	float start_alpha = 0.0f;
	float end_alpha = 0.0f;
	float alpha_decay_exponent = 1.0f;
	// Seconds.
	float max_life = 0.0f;
	// Milliseconds between sections.
	int spew_time = 0;
	generic_bitmap bitmap;
	float bitmap_stretch = 1.0f;
	int faded_out_sections = 0;
	float spread = 0.0f;
};

// An engine particle source: the bitmap of an old-style definition (empty for an effect given by
// name) and the registered effect.
struct thruster_particle {
	generic_anim thruster_bitmap;
	particle::ParticleEffectHandle effect = particle::ParticleEffectHandle::invalid();
};

// When a maneuvering thruster fires.
namespace Ship {
enum class Thruster_Flags {
	Bank_right,
	Bank_left,
	Pitch_up,
	Pitch_down,
	Yaw_right,
	Yaw_left,
	Slide_right,
	Slide_left,
	Slide_up,
	Slide_down,
	Forward,
	Reverse,
	NUM_VALUES
};

// How a class's guns aim.
enum class Aiming_Flags {
	Autoaim,
	Auto_convergence,
	Std_convergence,
	Autoaim_convergence,
	Convergence_offset,
	NUM_VALUES
};
} // namespace Ship

// One "$Thruster:" of a class: a small jet drawn while the ship turns or slides.
struct man_thruster {
	flagset<Ship::Thruster_Flags> used_for;
	gamesnd_id start_snd;
	gamesnd_id loop_snd;
	gamesnd_id stop_snd;
	// Bitmap handle of the first frame; -1 none.
	int texture_handle = -1;
	int texture_frames = 0;
	float texture_fps = 0.0f;
	float length = 0.0f;
	float radius = 0.0f;
	vec3d position = vm_zero_vector;
	vec3d normal = vm_zero_vector;
};

// A named text a class carries for scripts.
struct custom_string {
	ZRK_string name;
	ZRK_string value;
	ZRK_string text;
};

// The smallest positive normal float: a path speed multiplier that was not given.
constexpr float PATH_METADATA_UNSET = 1.17549435e-38f;

// What a class says about one of its model's paths.
struct path_metadata {
	vec3d departure_rvec = vm_zero_vector;
	vec3d arrival_rvec = vm_zero_vector;
	float arrive_speed_mult = PATH_METADATA_UNSET;
	float depart_speed_mult = PATH_METADATA_UNSET;
};

// A lightning arc that runs between two submodels all the time.
struct passive_arc_info {
	std::pair<int, int> submodels = {0, 0};
	std::pair<ZRK_string, ZRK_string> submodel_names;
	std::pair<vec3d, vec3d> positions = {vm_zero_vector, vm_zero_vector};
	float duration = 0.0f;
	float frequency = 0.0f;
	float width = 0.0f;
	color primary_color_1;
	color primary_color_2;
	color secondary_color;
};

// A weapon class a bank may carry: allow bit 1 in ordinary play, bit 2 in dogfight.
struct ship_weapon_allowance {
	int weapon_class = -1;
	ubyte allow_bits = 0;
};

// A class's replacement of one of its model's textures.
struct ship_texture_replace {
	char class_name[NAME_LENGTH] = "";
	char old_name[NAME_LENGTH] = "";
	char new_name[NAME_LENGTH] = "";
	// -1 until loaded.
	int new_bitmap = -1;
	bool from_ship_table = true;
};

// A display the class's cockpit model draws onto one of its textures.
struct cockpit_display_info {
	char name[NAME_LENGTH] = "";
	char texture_file[NAME_LENGTH] = "";
	char foreground[NAME_LENGTH] = "";
	char background[NAME_LENGTH] = "";
	int offset[2] = {0, 0};
	int size[2] = {0, 0};
};

// Orders game sounds by their number, for the per-class sound replacements.
struct gamesnd_id_less {
	bool operator()(const gamesnd_id& a, const gamesnd_id& b) const { return a.value() < b.value(); }
};

// The damage lightning kinds of "$Damage Lightning Type:".
constexpr int SHIP_DAMAGE_LIGHTNING_NONE = 0;
constexpr int SHIP_DAMAGE_LIGHTNING_DEFAULT = 1;

// A ship class. Copying a record copies everything it owns (gauges and animations are cloned);
// moving one leaves the source's containers empty.
struct ship_info {
	ship_info();
	ship_info(const ship_info&) = default;
	ship_info(ship_info&&) noexcept = default;
	ship_info& operator=(const ship_info&) = default;
	ship_info& operator=(ship_info&&) noexcept = default;
	~ship_info() = default;

	bool has_display_name() const;
	// display_name when it is set, else name.
	const char* get_display_name() const;
	bool is_fighter_bomber() const;
	// Not cargo, a navigation buoy or a sentry gun.
	bool is_combat_class() const;
	// 0 "None", 1 "Default" (any case); -1 otherwise.
	static int damage_lightning_type_lookup(const char* name);

	// Identity and descriptive texts.
	char name[NAME_LENGTH] = "";
	ZRK_string display_name;
	char short_name[NAME_LENGTH] = "";
	int species = 0;
	// Index into Ship_types; -1 when the class has no type.
	int ship_type = -1;
	ZRK_string type_text;
	ZRK_string maneuverability_text;
	ZRK_string armor_text;
	ZRK_string manufacturer_text;
	ZRK_string description;
	ZRK_string tech_description;
	char tech_title[NAME_LENGTH] = "";
	ZRK_string length_text;
	ZRK_string gun_mounts_text;
	ZRK_string missile_banks_text;

	// Models; model ids are -1 until loaded.
	char cockpit_brm_file[NAME_LENGTH] = "";
	vec3d cockpit_offset = vm_zero_vector;
	float cockpit_sway_multiplier = 0.0f;
	char brm_file[NAME_LENGTH] = "";
	char brm_target_file[NAME_LENGTH] = "";
	char brm_file_techroom[NAME_LENGTH] = "";
	int detail_level_count = 1;
	// Only the first detail_level_count entries count.
	int detail_distance[MAX_SHIP_DETAIL_LEVELS] = {};
	// The detail level crashes test against; -1 the full detail.
	int collision_lod = -1;
	int cockpit_model_num = -1;
	int model_num = -1;
	// The model drawn in the HUD's target box.
	int target_model_num = -1;
	int brm_target_lod = -1;

	// Flight physics (metres, seconds, radians).
	float density = 1.0f;
	float damp = 0.0f;
	float rotdamp = 0.0f;
	float delta_bank_const = 0.5f;
	vec3d max_vel = vm_zero_vector;
	vec3d min_vel = vm_zero_vector;
	vec3d max_rotvel = vm_zero_vector;
	vec3d rotation_time = vm_zero_vector;
	float mean_rotation_time = 0.0f;
	float max_rear_vel = 0.0f;
	float forward_accel = 0.0f;
	float forward_decel = 0.0f;
	float slide_accel = 0.0f;
	float slide_decel = 0.0f;
	float gravity_const = 0.0f;
	float dying_gravity_const = 0.0f;
	// Indices into Warp_param_pool; -1 none.
	int warpin_params_index = -1;
	int warpout_params_index = -1;
	flagset<Ship::Info_Flags> flags;
	int ai_class = 0;
	// The greatest forward speed (max_vel.z), the reverse speed (negative) and max_vel.z as the
	// table itself last gave it.
	float max_vel_forward = 0.0f;
	float max_reverse_speed = 0.0f;
	float max_vel_forward_table = 0.0f;
	// The damage type of the class's hull in a crash; -1 none.
	int collision_damage_type_idx = -1;
	ship_collision_physics collision_physics;

	// Death, explosion and debris.
	shockwave_settings shockwave;
	int expl_propagates = 0;
	bool expl_splits_ship = false;
	// -1 where a value is not given.
	float expl_visual_rad = -1.0f;
	float propagating_expl_radius_mult = 1.0f;
	float death_roll_expl_radius_mult = 1.0f;
	float death_fx_expl_radius_mult = 1.0f;
	float death_roll_intensity_mult = 1.0f;
	float death_roll_rotation_mult = 1.0f;
	float death_roll_x_rotation_cap = 4.725f;
	float death_roll_y_rotation_cap = 4.725f;
	float death_roll_z_rotation_cap = 4.725f;
	// Milliseconds.
	int death_roll_base_time = 3000;
	int death_fx_count = 6;
	int shockwave_count = 1;
	// The fireball types the class explodes with; empty to use its ship type's.
	ZRK_vector<int> explosion_animations;
	bool disable_main_fireball = false;
	float skip_death_roll_chance = 0.0f;
	particle::ParticleEffectHandle impact_spew = particle::ParticleEffectHandle::invalid();
	particle::ParticleEffectHandle damage_spew = particle::ParticleEffectHandle::invalid();
	particle::ParticleEffectHandle death_roll_effect = particle::ParticleEffectHandle::invalid();
	particle::ParticleEffectHandle death_fx_effect = particle::ParticleEffectHandle::invalid();
	particle::ParticleEffectHandle propagating_expl_effect = particle::ParticleEffectHandle::invalid();
	particle::ParticleEffectHandle ship_splitting_effect = particle::ParticleEffectHandle::invalid();
	particle::ParticleEffectHandle alternate_death_effect = particle::ParticleEffectHandle::invalid();
	particle::ParticleEffectHandle ship_death_effect = particle::ParticleEffectHandle::invalid();
	// What debris pieces (hull and small) burn and die with; none: the defaults.
	particle::ParticleEffectHandle debris_flame_effect = particle::ParticleEffectHandle::invalid();
	particle::ParticleEffectHandle shrapnel_flame_effect = particle::ParticleEffectHandle::invalid();
	particle::ParticleEffectHandle debris_death_effect = particle::ParticleEffectHandle::invalid();
	particle::ParticleEffectHandle shrapnel_death_effect = particle::ParticleEffectHandle::invalid();
	particle::ParticleEffectHandle default_subsystem_debris_flame_effect = particle::ParticleEffectHandle::invalid();
	particle::ParticleEffectHandle default_subsystem_shrapnel_flame_effect = particle::ParticleEffectHandle::invalid();
	// "$Debris:" values: lifetimes in seconds, hit points; -1 where a value is not given.
	float debris_min_lifetime = -1.0f;
	float debris_max_lifetime = -1.0f;
	float debris_min_speed = -1.0f;
	float debris_max_speed = -1.0f;
	float debris_min_rotspeed = -1.0f;
	float debris_max_rotspeed = -1.0f;
	int debris_damage_type_idx = -1;
	float debris_min_hitpoints = -1.0f;
	float debris_max_hitpoints = -1.0f;
	float debris_hitpoints_radius_multi = -1.0f;
	float debris_damage_mult = 1.0f;
	// The share (0 to 1) of pieces that carry lightning arcs.
	float debris_arc_percent = 0.5f;
	float debris_gravity_const = 1.0f;
	float debris_density = 1.0f;
	gamesnd_id debris_ambient_sound = gamesnd_id(31);
	gamesnd_id debris_collision_sound_light;
	gamesnd_id debris_collision_sound_heavy;
	gamesnd_id debris_explosion_sound = gamesnd_id(88);
	char generic_debris_brm_file[NAME_LENGTH] = "";
	int generic_debris_model_num = -1;
	// -1 until the shard model is loaded.
	int generic_debris_num_submodels = -1;
	int generic_debris_spew_num = 20;

	// Subsystems; n_subsystems counts subsystems.
	int n_subsystems = 0;
	ZRK_vector<subsystem_info> subsystems;
	particle::ParticleEffectHandle default_subsystem_death_effect = particle::ParticleEffectHandle::invalid();

	// Energy and the energy transfer system.
	float power_output = 0.0f;
	float max_overclock_speed = 0.0f;
	float max_weapon_energy = 0.0f;
	float max_shield_regen_per_second = 0.0f;
	float shield_regen_hit_delay = 0.0f;
	float max_weapon_regen_per_second = 0.0f;
	float shield_to_weapon_quantity = 0.0f;
	float shield_to_weapon_efficiency = 0.0f;
	float shield_to_weapon_speed = 0.0f;
	float weapon_to_shield_quantity = 0.0f;
	float weapon_to_shield_efficiency = 0.0f;
	float weapon_to_shield_speed = 0.0f;

	// Afterburner.
	vec3d afterburner_max_vel = vm_zero_vector;
	float afterburner_forward_accel = 0.0f;
	float afterburner_fuel_capacity = 0.0f;
	float afterburner_burn_rate = 0.0f;
	float afterburner_recover_rate = 0.0f;
	float afterburner_min_start_fuel = 10.0f;
	float afterburner_min_fuel_to_burn = 0.0f;
	float afterburner_cooldown_time = 0.0f;
	float afterburner_max_reverse_vel = 0.0f;
	float afterburner_reverse_accel = 0.0f;

	// Weapons: weapon class indices, -1 none.
	int countermeasure_type = -1;
	int countermeasures = 0;
	int num_primary_banks = 0;
	int primary_bank_weapons[MAX_SHIP_PRIMARY_BANKS] = {-1, -1, -1};
	int primary_bank_ammo_capacity[MAX_SHIP_PRIMARY_BANKS] = {};
	int num_secondary_banks = 0;
	int secondary_bank_weapons[MAX_SHIP_SECONDARY_BANKS] = {-1, -1, -1, -1};
	int secondary_bank_ammo_capacity[MAX_SHIP_SECONDARY_BANKS] = {};
	bool show_primary_models[MAX_SHIP_PRIMARY_BANKS] = {};
	bool show_secondary_models[MAX_SHIP_SECONDARY_BANKS] = {};
	float weapon_model_draw_distance = 200.0f;
	float ship_recoil_modifier = 1.0f;
	float ship_shudder_modifier = 1.0f;
	// Per primary bank, the patterns dynamic linking may use: 1 cycle forward, 2 cycle reverse,
	// 3 random exhaustive, 4 random non-repeating, 5 random repeating.
	ZRK_vector<int> dynamic_firing_patterns[MAX_SHIP_PRIMARY_BANKS] = {{1}, {1}, {1}};

	// Hull and shields.
	float max_hull_strength = 100.0f;
	float max_shield_strength = 0.0f;
	// "+Auto Spread:" radius, "+Allow Bypass:", "+Spread From LOD:" (-1 none) and "+Minimum Weapon
	// Span:" (-1 none).
	float auto_spread = 0.0f;
	bool auto_spread_allow_bypass = false;
	int auto_spread_from_lod = -1;
	float auto_spread_min_weapon_span = -1.0f;
	float max_shield_impact_effect_radius = -1.0f;
	// Per shield direction (right, front, rear, left), the model point shield it stands for; -1 none.
	int model_point_shield_controls[4] = {-1, -1, -1, -1};
	float max_shield_recharge = 1.0f;
	float hull_repair_rate = 0.0f;
	// -2 while not given.
	float subsystem_repair_rate = -2.0f;
	float hull_self_repair_max = 1.0f;
	float subsystem_self_repair_max = 1.0f;
	float support_hull_repair_rate = 0.15f;
	float support_shield_repair_rate = 0.2f;
	float support_subsystem_repair_rate = 0.15f;

	// Views.
	vec3d closeup_pos = vm_zero_vector;
	float closeup_zoom = 0.5f;
	std::optional<vec3d> icon_closeup_pos;
	std::optional<float> icon_closeup_zoom;
	vec3d closeup_pos_targetbox = vm_zero_vector;
	float closeup_zoom_targetbox = 0.5f;
	vec3d chase_view_offset = vm_zero_vector;
	float chase_view_rigidity = 5.0f;

	// Loadout restrictions: every weapon allowed on some bank, and per bank (primaries first)
	// whether it has its own list (1 play, 2 dogfight) and that list.
	ZRK_vector<ship_weapon_allowance> allowed_weapons;
	ZRK_vector<ubyte> bank_restricted;
	ZRK_vector<ZRK_vector<ship_weapon_allowance>> bank_allowed_weapons;

	// Icons, selection and HUD; 255 no shield icon.
	ubyte shield_icon = 255;
	char ship_icon[NAME_LENGTH] = "";
	pbh_angles model_icon_direction = {0.0f, 0.0f, 0.0f};
	char ship_anim[NAME_LENGTH] = "";
	char ship_overhead[NAME_LENGTH] = "";
	int selection_effect = 0;
	color grid_color;
	color scanline_color;
	int grid_density = 0;
	color wireframe_color;
	// Bitmap handles; -1 none.
	int wingmen_gauge_dot_override = -1;
	int briefing_icon = -1;
	int briefing_icon_with_cargo = -1;
	int briefing_wing_icon = -1;
	int briefing_wing_icon_with_cargo = -1;
	int score = 0;
	// Milliseconds.
	int scan_time = 2000;
	float scan_range_normal = 150.0f;
	float scan_range_capital = 300.0f;
	float scanning_time_multiplier = 1.0f;
	float scanning_range_multiplier = 1.0f;
	float ask_help_shield_percent = 0.1f;
	float ask_help_hull_percent = 0.3f;

	// Contrails, colours and the afterburner trail.
	contrail_info ct_info[MAX_SHIP_CONTRAILS];
	int ct_count = 0;
	ubyte shield_color[3] = {255, 255, 255};
	bool team_colors_enabled = false;
	ZRK_string default_team;
	generic_bitmap afterburner_trail;
	float afterburner_trail_bitmap_stretch = 1.0f;
	float afterburner_trail_width = 1.0f;
	float afterburner_trail_alpha = 1.0f;
	float afterburner_trail_alpha_end = 0.0f;
	float afterburner_trail_alpha_decay_exponent = 1.0f;
	float afterburner_trail_life = 5.0f;
	float afterburner_trail_spread = 0.0f;
	int afterburner_trail_faded_out_sections = 0;

	// Thrusters.
	ZRK_vector<thruster_particle> thruster_particles;
	ZRK_vector<thruster_particle> afterburner_thruster_particles;
	thrust_pair<generic_anim> thruster_flames;
	thrust_pair<generic_anim> thruster_glows;
	thrust_pair<generic_bitmap> thruster_secondary_glows;
	thrust_pair<generic_bitmap> thruster_tertiary_glows;
	thrust_pair<generic_bitmap> thruster_distortions;
	float thruster01_radius_factor = 1.0f;
	float thruster02_radius_factor = 1.0f;
	float thruster03_radius_factor = 1.0f;
	float thruster02_length_factor = 1.0f;
	float thruster_distortion_radius_factor = 2.0f;
	float thruster_distortion_length_factor = 2.0f;
	float thruster_glow_noise_mult = 1.0f;
	bool thruster_distortion = true;

	// Textures, armour, glide and aiming.
	ZRK_vector<ship_texture_replace> texture_replacements;
	// Indices into the armour types; -1 none.
	int armor_type_idx = -1;
	int shield_armor_type_idx = -1;
	bool can_glide = false;
	float glide_cap = 0.0f;
	bool glide_dynamic_cap = false;
	float glide_accel_mult = 0.0f;
	bool newtonian_damp = false;
	bool newtonian_damp_override = false;
	float autoaim_fov = 0.0f;
	float bank_autoaim_fov[MAX_SHIP_PRIMARY_BANKS] = {};
	bool aims_at_flight_cursor = false;
	bool secondary_aims_at_flight_cursor = false;
	// Radians; -1 not given.
	float flight_cursor_aim_extent = -1.0f;
	bool topdown_offset_given = false;
	vec3d topdown_offset = vm_zero_vector;

	// Sounds.
	gamesnd_id engine_sound;
	// -1 not given.
	float min_engine_volume = -1.0f;
	gamesnd_id glide_start_sound;
	gamesnd_id glide_end_sound;
	gamesnd_id flyby_sound;
	// General game sound -> this class's replacement.
	ZRK_map<gamesnd_id, gamesnd_id, gamesnd_id_less> ship_sounds;

	// Custom data, maneuvering thrusters, radar, convergence, HUD, paths, glow points, animations.
	ZRK_map<ZRK_string, ZRK_string> custom_data;
	ZRK_vector<custom_string> custom_strings;
	ZRK_vector<man_thruster> maneuvering_thrusters;
	int radar_image_2d = -1;
	int radar_color_image_2d = -1;
	int radar_image_size = -1;
	float radar_blip_size_mult = 1.0f;
	// IFF colour overrides: (seen-from team, team) -> IFF colour index; a negative index means none.
	ship_iff_color_map ship_iff_colors;
	flagset<Ship::Aiming_Flags> aiming_flags;
	float minimum_convergence_distance = 0.0f;
	float convergence_distance = 100.0f;
	vec3d convergence_offset_vec = vm_zero_vector;
	gamesnd_id autoaim_lock_snd;
	gamesnd_id autoaim_lost_snd;
	float emp_resistance_modifier = 0.0f;
	float piercing_damage_draw_limit = 0.1f;
	// The effect a hit on the shield explodes with.
	particle::ParticleEffectHandle shield_impact_explosion_effect = particle::ParticleEffectHandle::invalid();
	int damage_lightning_type = SHIP_DAMAGE_LIGHTNING_DEFAULT;
	ZRK_vector<hud_gauge_entry> hud_gauges;
	bool hud_enabled = false;
	bool hud_retail = false;
	ZRK_vector<cockpit_display_info> cockpit_displays;
	ZRK_map<ZRK_string, path_metadata> path_metadata_by_name;
	// Glow bank (0-based; -1 every bank) -> glow point preset.
	ZRK_unordered_map<int, int> glowpoint_overrides;
	// The animations of the ship's model and of its cockpit model.
	animation::ModelAnimationSet animations;
	animation::ModelAnimationSet cockpit_animations;
	ZRK_vector<passive_arc_info> passive_arcs;
};

// The number of ship classes.
int ship_info_size();


extern ZRK_vector<ship_info> Ship_info;
// The "$Template:" entries of the ship tables, kept only while the tables are read.
extern ZRK_vector<ship_info> Ship_template_list;

// A class with any of the flags "capital", "supercap", "drydock" or "vortessa".
bool ship_info_is_huge(const ship_info* sip);
// A class with any of the flags "cruiser", "freighter", "transport", "corvette", "gas miner" or "awacs".
bool ship_info_is_big(const ship_info* sip);

// What a ship type's yes/no keys in the object types table switch on, by bit (bit i has the
// value 1 << i in dumps and saved data).
namespace Ship {
enum class Type_Info_Flags {
	Counts_for_alone,         // "$Counts for Alone:"
	Praise_destruction,       // "$Praise Destruction:"
	Hotkey_on_list,           // "$On Hotkey list:"
	Target_as_threat,         // "$Target as Threat:"
	Show_attack_direction,    // "$Show Attack Direction:"
	No_class_display,         // "$Don't display class in briefing:"
	Scannable,                // "$Scannable:" (the older "$Targetable as unscanned:")
	Scannable_by_default,     // "$Scannable by default:"
	Warp_pushes,              // "$Warp Pushes:": a fast ship of the type shoves "$Warp Pushable:" ships aside
	Warp_pushable,            // "$Warp Pushable:"
	Turret_tgt_ship_tgt,      // "$Turrets prioritize ship target:"
	Beams_easily_hit,         // "$Beams Easily Hit:"
	No_huge_impact_eff,       // "$No Huge Beam Impact Effects:"
	AI_accept_player_orders,  // "+Accept Player Orders:"
	AI_auto_attacks,          // "+Auto attacks:"
	AI_attempt_broadside,     // "+Attempt broadside:"
	AI_guards_attack,         // "+Guards attack this:"
	AI_turrets_attack,        // "+Turrets attack this:"
	AI_can_form_wing,         // "+Can form wing:"
	AI_protected_on_cripple,  // "$Protected on cripple:"
	Targeted_by_huge_ignored_by_small_only, // "+Targeted by 'Huge' weapons and Ignored by 'small only' weapons:"
	NUM_VALUES
};
} // namespace Ship

// A ship type ("fighter", "cruiser", ...) of the object types table; classes refer to it by index.
struct ship_type_info {
	char name[NAME_LENGTH] = "";
	flagset<Ship::Type_Info_Flags> flags;
	float debris_max_speed = 0.0f;
	// Damage multipliers: friendly fire, and EMP intensity.
	float ff_multiplier = 0.0f;
	float emp_multiplier = 0.0f;
	// Range multiplier of the warp-hole sounds of its classes.
	float warp_sound_range_multiplier = 1.0f;
	// Metres from the viewer at which nebula fog starts and is complete.
	float fog_start_dist = 0.0f;
	float fog_complete_dist = 0.0f;
	// AI goal codes the type may be given, and indices into Player_orders it accepts.
	ZRK_set<ubyte> ai_valid_goals;
	ZRK_set<size_t> ai_player_orders;
	// DOCK_TYPE_* bits of the model's dock points.
	int ai_active_dock = 0;
	int ai_passive_dock = 0;
	// Ship type indices, resolved from the name lists below once every object types table is read.
	ZRK_vector<int> ai_actively_pursues;
	ZRK_vector<int> ai_cripple_ignores;
	// A fraction 0 to 1 (the table gives a percentage).
	float skip_deathroll_chance = 0.0f;
	// The fireball types its classes explode with when they name none of their own.
	ZRK_vector<int> explosion_bitmap_anims;
	// As the tables give them; emptied when resolved.
	ZRK_vector<ZRK_string> ai_actively_pursues_names;
	ZRK_vector<ZRK_string> ai_cripple_ignores_names;
};

extern ZRK_vector<ship_type_info> Ship_types;

// A named rule set that turret and weapon target priority lists refer to by index: what an object
// must be (any of the listed ship types, classes or weapon classes, or having the listed flags).
struct target_priority_group {
	char name[NAME_LENGTH] = "";
	// An OBJ_* type; -1 for any.
	int obj_type = -1;
	ZRK_vector<int> ship_type;
	ZRK_vector<int> ship_class;
	ZRK_vector<int> weapon_class;
	flagset<Object::Object_Flags> obj_flags;
	flagset<Ship::Info_Flags> sif_flags;
	flagset<Weapon::Info_Flags> wif_flags;
};

extern ZRK_vector<target_priority_group> Target_priority_groups;

// Most target priorities a subsystem or weapon class lists.
constexpr int NUM_TARGET_PRIORITIES = 32;

// The "fighter/bomber" pseudo ship type that ship type arguments of mission logic may name: its
// index lies past the real types; in use only when both "fighter" and "bomber" exist.
struct ship_type_pseudo_info {
	int pseudo_index = -1;
	int fighter_index = -1;
	int bomber_index = -1;
	bool in_use = false;
};
extern ship_type_pseudo_info Fighter_bomber_pseudo_type;

// Reads "objecttypes.tbl" (the built-in one when the data has none) and every "*-obt.tbm", drops
// a "stealth" type, sets up the fighter/bomber pseudo type and resolves the types' name lists.
// The first step of reading the ship tables.
void ship_types_init();
// Empties the ship types, the target priority groups and the pseudo type.
void ship_types_reset();
// Reads one object types table; null reads the built-in one.
void ship_type_table_parse_file(const char* filename);
// A "$Target Priority Groups:"-style list at the cursor into group indices (the first 32 names);
// unknown names warn, naming the context.
void ship_info_parse_target_priorities(int* priorities, int* count, const char* context);

// Keep the index lists that refer to ship classes and ship types right when one is removed and the
// later ones move down a place: references to the removed one are dropped.
void ship_class_removed(int index);
void ship_type_removed(int index);

// Sort rank of a class by its kind flags: 1 (vortessa) to 16 (navbuoy); an untyped class warns and
// ranks 17 plus its index, after every typed class.
int ship_class_get_priority(int ship_class);
// Orders two classes by that rank for sorting class lists: negative when the first comes first.
int ship_class_compare(int ship_class_1, int ship_class_2);

// Index of the first ship type with that name (any case), or -1.
int ship_type_name_lookup(const char* name);
// As ship_type_name_lookup; when nothing matches, the spellings older tables and scripts use
// ("sentrygun", "escapepod", "repair_rearm", "supercap", "vortessa") are tried as the current names.
int ship_type_name_lookup_compat(const char* name);

// Index of the class with exactly that name (any case), or -1.
int ship_info_lookup_sub(const char* token);
// As ship_info_lookup_sub; in the editor a name written the old way as "<class>#<variant>" is also
// found as "<class> (<variant>)".
int ship_info_lookup(const char* token);
// Index into Ship_template_list of the template with exactly that name (any case), or -1.
int ship_template_lookup(const char* token);

constexpr int MAX_SHIPS = 500;

// A ship's weapon banks: the weapon class each bank carries, -1 for an empty bank. Every slot is
// kept, whatever number of banks the class has.
struct ship_weapon {
	int primary_bank_weapons[MAX_SHIP_PRIMARY_BANKS] = {-1, -1, -1};
	int secondary_bank_weapons[MAX_SHIP_SECONDARY_BANKS] = {-1, -1, -1, -1};

	int num_primary_banks = 0;
	int num_secondary_banks = 0;
	// The selected banks; -1 while none is.
	int current_primary_bank = -1;
	int current_secondary_bank = -1;
	// When each bank may fire next: legacy game timestamps (1 = at once).
	int next_primary_fire_stamp[MAX_SHIP_PRIMARY_BANKS] = {1, 1, 1};
	int next_secondary_fire_stamp[MAX_SHIP_SECONDARY_BANKS] = {1, 1, 1, 1};
	int secondary_bank_ammo[MAX_SHIP_SECONDARY_BANKS] = {};
	// How many of the bank's firing points one shot uses, and which point fires next.
	int primary_bank_slot_count[MAX_SHIP_PRIMARY_BANKS] = {1, 1, 1};
	int primary_firepoint_next_to_fire_index[MAX_SHIP_PRIMARY_BANKS] = {};
	// Position in the weapon class's firing pattern, per bank.
	int primary_bank_pattern_index[MAX_SHIP_PRIMARY_BANKS] = {};
};

// A subsystem type's hit points over all of a ship's subsystems of that type.
struct ship_subsys_info {
	float aggregate_max_hits = 0.0f;
	float aggregate_current_hits = 0.0f;
};

// A live subsystem of a ship: its class record and the state the turret motion keeps.
struct ship_subsys {
	subsystem_info* system_info = nullptr;
	float current_hits = 0.0f;
	// Legacy timestamp until which the subsystem is disrupted (1 elapsed, 0 never).
	int disruption_timestamp = 1;
	// Milliseconds of turret turn a network update asks for; 0 for none.
	int turret_pending_turn_ms = 0;
	// How fast base and gun turn, as fractions of the turn rate (for the rotation sounds).
	float base_rotation_rate_pct = 0.0f;
	float gun_rotation_rate_pct = 0.0f;
	// Radians between where the turret points and where it aims.
	float turret_aim_error = 0.0f;
	// Legacy timestamp of the end of the delay after the last aimed turn.
	int turret_rotation_timestamp = 0;
};

struct ship {
	// -1 while the slot is free.
	int objnum = -1;
	char ship_name[NAME_LENGTH] = "";
	int ship_info_index = -1;
	// The ship's team (IFF index); the collision pairs skip a team's own small ships' laser fire.
	int team = 0;
	// The ship's own model instance; -1 for none.
	int model_instance_num = -1;
	ship_weapon weapons;
	// Take precedence over the class's overrides.
	ship_iff_color_map ship_iff_info;
	// When the running ship effect (the shader effect of "ship-effect") ends; -1 while none runs.
	int ship_effect_end_timestamp = -1;
	flagset<Ship::Ship_Flags> flags;
	ship_subsys_info subsys_info[SUBSYSTEM_MAX];
	// The ship's network signature in multiplayer; 0 outside it.
	unsigned short net_signature = 0;
	// Energy transfer indices (0 to 12) of the shields, weapons and engines.
	int shield_recharge_index = 4;
	int weapon_recharge_index = 4;
	int engine_recharge_index = 4;
	// The turret record the ship fires beams from its own gun banks with.
	subsystem_info beam_sys_info;
	// The ship's live subsystems; filled in once the ship runtime creates them.
	ZRK_vector<ship_subsys> subsystems;
	// Read by effect curves; kept current once the ship runtime runs ships.
	float ship_max_hull_strength = 0.0f;
	float ship_max_shield_strength = 0.0f;
	// Shield state the shield quadrants and object queries read: the factor that scales the maximum
	// shield, the fraction of it the ship may recharge to, and the shield points (model
	// coordinates) of a class with model point shields.
	float max_shield_multiplier = 1.0f;
	float max_shield_recharge = 1.0f;
	ZRK_vector<vec3d> shield_points;
	float afterburner_fuel = 0.0f;
	int cmeasure_count = 0;
	float weapon_energy = 0.0f;
	float emp_intensity = 0.0f;
	// Game timestamp of the final explosion; 0 or negative while not set.
	int final_death_time = 0;
	// Game clock (milliseconds) from which the ship's texture animations run.
	int64_t base_texture_anim_ms = 0;
	// Per glow bank: false while the ship has the bank switched off; banks beyond the list are on.
	ZRK_vector<bool> glow_point_bank_active;
	// What debris takes from its ship: the alternate type name (-1 none) and the damage type its
	// pieces deal (-1 none).
	int alt_type_index = -1;
	int debris_damage_type_idx = -1;
	// While the ship warps in or out: the warp effect's portal. What lies behind the portal (against
	// its forward axis) is not yet, or no longer, in normal space; hyperspace effects have no portal.
	struct warp_portal {
		bool active = false;
		bool hyperspace = false;
		vec3d pos = vm_zero_vector;
		matrix orient = vm_identity_matrix;
	};
	warp_portal warp_in;
	warp_portal warp_out;
	// Collisions: on a multiplayer client, the legacy timestamp before which no further crash
	// impulse is applied to the ship.
	int multi_collision_timestamp = 1;
	// Weapon hits: the ship's AI record (-1 none) and its slot in the wingman status display (wing
	// index and position, -1 none).
	int ai_index = -1;
	int wing_status_wing_index = -1;
	int wing_status_wing_pos = -1;
};

extern ship Ships[MAX_SHIPS];

// The ship's subsystem on that submodel of its model, or null.
ship_subsys* ship_get_subsys_for_submodel(ship* shipp, int submodel);

// Index of the ship in use with that name (any case), or -1. Only ships whose object is a ship
// count, and player start ships too when include_players is set.
int ship_name_lookup(const char* name, bool include_players = false);
// As ship_name_lookup, retried with the alternate form of a numbered name: "<base> <number>#<suffix>"
// is also looked for as "<base>#<suffix> <number>".
int ship_name_lookup_or_alternate(const char* name, bool include_players = false);

// Empties the class, template and ship type lists and the target priority groups, and frees every
// ship slot.
void ship_reset_all();

// The player's ship; null when there is none (always in the editor).
extern ship* Player_ship;

// Ships whose objects are not about to be deleted.
int ship_count_live();

// A type's share of its hit points left, 0 to 1; 1 for a type the ship does not have.
float ship_get_subsystem_strength(const ship* shipp, int type);

// Selects the next (or previous) primary, or the next secondary, bank with a weapon, wrapping;
// false (with the HUD message "This ship has no primary/secondary weapons") when there is none.
bool ship_select_next_primary(ship* shipp, bool next);
bool ship_select_next_secondary(ship* shipp);

// The number of firing points of a bank on the ship's model; 0 without a model or bank.
int ship_primary_bank_firing_points(const ship* shipp, int bank);
int ship_secondary_bank_firing_points(const ship* shipp, int bank);

// Whether something lies in the way of the ship's warp-out. Collision prediction comes with the
// ship runtime; until then nothing is in the way.
bool ship_warpout_collision_danger(const object* objp);

// Destroys a live ship at once (its pilot's self-destruct).
void ship_self_destruct(object* objp);

constexpr int MAX_REINFORCEMENT_MESSAGES = 5;
constexpr int RF_TYPE_ATTACK_PROTECT = 0; // "Attack/Protect"
constexpr int RF_TYPE_REPAIR_REARM = 1;   // "Repair/Rearm"

// A ship or wing the player may call in.
struct reinforcements {
	char name[NAME_LENGTH] = "";
	int type = RF_TYPE_ATTACK_PROTECT;
	// "$Num times:" the reinforcement may be called.
	int uses = 1;
	// "+Arrival delay:" in seconds.
	int arrival_delay = 0;
	int num_times = 0;
	int flags = 0;
	char no_messages[MAX_REINFORCEMENT_MESSAGES][NAME_LENGTH] = {};  // "+No Messages:"
	char yes_messages[MAX_REINFORCEMENT_MESSAGES][NAME_LENGTH] = {}; // "+Yes Messages:"
};

// A fresh reinforcement record for the ship or wing; a null name leaves the name empty, one of
// 32 characters or more is reported and leaves it empty too.
void reinforcement_init(reinforcements* rf, const char* name);

// How a ship arrives or departs by warp. Owners (classes, species, mission ships) keep an index
// into Warp_param_pool; equal records are shared.
constexpr int WD_WARP_IN = 1;
constexpr int WD_WARP_OUT = 2;

// The warp types a table may name; a type with the top bit set is a fireball type index instead.
constexpr int WT_DEFAULT = 0;
constexpr int WT_NUM_NAMED = 6;
constexpr int WT_DEFAULT_WITH_FIREBALL = static_cast<int>(0x80000000u);
extern const char* const Warp_type_names[WT_NUM_NAMED];

struct warp_params {
	int direction = WD_WARP_IN;
	char anim[NAME_LENGTH] = "";
	// World units; 0 = computed from the ship.
	float radius = 0.0f;
	gamesnd_id snd_start;
	gamesnd_id snd_end;
	// Metres per second; 0 = computed.
	float speed = 0.0f;
	// Milliseconds; 0 = computed.
	int time = 0;
	// Deceleration exponent of a warp-in, acceleration exponent of a warp-out.
	float accel_exp = 1.0f;
	int warp_type = WT_DEFAULT;
	bool supercap_warp_physics = false;
	// Milliseconds from the departure order to the warp-out; -1 = default.
	int warpout_engage_time = -1;
	// The speed the player must reach to warp out; 0 = default.
	float warpout_player_speed = 0.0f;

	bool operator==(const warp_params& other) const;
	bool operator!=(const warp_params& other) const { return !(*this == other); }
};

extern ZRK_vector<warp_params> Warp_param_pool;

// Index of the first pooled record equal to the given one; appended when there is none.
int warp_params_intern(const warp_params& params);

// Reads the optional "$Warpin ..." or "$Warpout ..." keys at the parse cursor, starting from a copy
// of the base record (or the defaults), and returns the pooled record's index. The kind word
// ("Species", "Ship") and the owner's name only appear in messages.
int warp_params_parse(const warp_params* base, int direction, const char* info_type_name, const char* info_name,
	bool set_supercap_warp_physics);

// The cockpit in the view. Set while the cockpit model is switched off.
extern bool cockpits_off;
// What the ship renderer adds to the position of the viewer's own model in first-person view.
extern vec3d first_person_model_offset;

// The class's cockpit is drawn in the current view: not top-down, it has one, cockpits are on.
bool ship_class_cockpit_in_view(const ship_info* sip);
// The class's own model is drawn around the viewer in the current view.
bool ship_class_show_ship(const ship_info* sip);
// The viewer's ship shows its cockpit or its own model in the current view; false without a viewer
// ship.
bool ship_viewer_cockpit_or_ship_shown();
// The viewer's own model shares the cockpit's shadows: it is shown, and the cockpit has no model of
// its own or shares the ship model's coordinate space.
bool ship_viewer_model_in_cockpit_shadows();
