#pragma once
// Ship classes read from the ship tables and the live ships of a mission. So far the class list
// with its name look-up and ship type, the ship types by name, the ship slots with their names and
// weapon banks, the IFF colour overrides of both, and the warp parameter records that classes,
// species and ships share; the table readers and the ship runtime fill in the rest of these records.

#include "gamesnd/gamesnd.h"
#include "globalincs/flagset.h"
#include "globalincs/types.h"
#include "math/vecmat.h"

#include <memory>

#include <utility>

namespace Ship {
enum class Info_Flags {
	Player_ship, // "player ship": the class may be flown by a player
	Show_ship,   // "show ship": the ship's own model is drawn around the viewer in first-person view
	// Class kinds that model rendering tells apart in a nebula, and previews drawn without lights.
	Fighter,
	Bomber,
	Support,
	Escapepod,
	Cruiser,
	Freighter,
	Transport,
	Corvette,
	Gas_miner,
	Awacs,
	No_lighting,
	NUM_VALUES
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
	// The ship tables gave the turret's field of view, base field of view, maximum elevation.
	Fov_edited = 19,
	Base_fov_edited = 20,
	Max_fov_edited = 21,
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
	engine_wash_info* engine_wash_pointer = nullptr;
	int bank_value = 0;
	std::shared_ptr<stepped_rotation> stepped_rotation_info;
	std::shared_ptr<stepped_translation> stepped_translation_info;
	// A path index, -1 before linking, -2 when no path leads to the subsystem.
	int path_num = 0;
};

struct ship_info {
	char name[NAME_LENGTH] = "";
	// Index into Ship_types; -1 when the class has no type.
	int class_type = -1;
	flagset<Ship::Info_Flags> flags;
	ship_iff_color_map ship_iff_info;
	// Model files of the class and of its tech-room display.
	char pof_file[FILESPEC_LENGTH] = "";
	char pof_file_tech[FILESPEC_LENGTH] = "";
	// The class's model once loaded; -1 none.
	int model_num = -1;
	// The model drawn around the viewer in first-person view; -1 for none.
	int cockpit_model_num = -1;
	// The model of the HUD's target view; -1 for none.
	int model_num_hud = -1;
	int n_subsystems = 0;
	ZRK_vector<subsystem_info> subsystems;
	// What model rendering and previews read: glow bank → glow point preset (key -1: every bank),
	// the close-up camera, team colours and texture replacements (old name, new name).
	ZRK_unordered_map<int, int> glowpoint_bank_override_map;
	vec3d closeup_pos = vm_zero_vector;
	float closeup_zoom = 0.5f;
	bool uses_team_colors = false;
	ZRK_string default_team_name;
	ZRK_vector<std::pair<ZRK_string, ZRK_string>> replacement_textures;
	// Particle effects (indices of the particle manager's effect list) emitted at every thruster
	// point, without and with afterburner.
	ZRK_vector<int> normal_thruster_particles;
	ZRK_vector<int> afterburner_thruster_particles;
};

extern ZRK_vector<ship_info> Ship_info;

// A ship type ("fighter", "cruiser", ...) of the object types table; classes refer to it by index.
struct ship_type_info {
	char name[NAME_LENGTH] = "";
};

extern ZRK_vector<ship_type_info> Ship_types;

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

constexpr int MAX_SHIPS = 500;

constexpr int MAX_SHIP_PRIMARY_BANKS = 3;
constexpr int MAX_SHIP_SECONDARY_BANKS = 4;

// A ship's weapon banks: the weapon class each bank carries, -1 for an empty bank. Every slot is
// kept, whatever number of banks the class has.
struct ship_weapon {
	int primary_bank_weapons[MAX_SHIP_PRIMARY_BANKS] = {-1, -1, -1};
	int secondary_bank_weapons[MAX_SHIP_SECONDARY_BANKS] = {-1, -1, -1, -1};
};

struct ship {
	// -1 while the slot is free.
	int objnum = -1;
	char ship_name[NAME_LENGTH] = "";
	int ship_info_index = -1;
	// The ship's own model instance; -1 for none.
	int model_instance_num = -1;
	ship_weapon weapons;
	// Take precedence over the class's overrides.
	ship_iff_color_map ship_iff_info;
	// When the running ship effect (the shader effect of "ship-effect") ends; -1 while none runs.
	int ship_effect_end_timestamp = -1;
	// Game clock (milliseconds) from which the ship's texture animations run.
	int64_t base_texture_anim_ms = 0;
	// Per glow bank: false while the ship has the bank switched off; banks beyond the list are on.
	ZRK_vector<bool> glow_point_bank_active;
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
};

extern ship Ships[MAX_SHIPS];

// Index of the ship in use with that name (any case), or -1. Player start ships are not told apart
// from other ships yet, so include_players has no effect.
int ship_name_lookup(const char* name, bool include_players = false);
// As ship_name_lookup, retried with the alternate form of a numbered name: "<base> <number>#<suffix>"
// is also looked for as "<base>#<suffix> <number>".
int ship_name_lookup_or_alternate(const char* name, bool include_players = false);

// Empties the class and ship type lists and frees every ship slot.
void ship_reset_all();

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
