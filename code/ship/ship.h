#pragma once
// Ship classes read from the ship tables and the live ships of a mission. So far the class list
// with its name look-up and ship type, the ship types by name, the ship slots with their names and
// weapon banks, the IFF colour overrides of both, and the warp parameter records that classes,
// species and ships share; the table readers and the ship runtime fill in the rest of these records.

#include "gamesnd/gamesnd.h"
#include "globalincs/flagset.h"
#include "globalincs/types.h"
#include "math/vecmat.h"

#include <utility>

namespace Ship {
enum class Info_Flags {
	Player_ship, // "player ship": the class may be flown by a player
	Show_ship,   // "show ship": the ship's own model is drawn around the viewer in first-person view
	NUM_VALUES
};
} // namespace Ship

// IFF colour overrides: (seen-from team, team) -> IFF colour index; a negative index means none.
using ship_iff_color_map = ZRK_map<std::pair<int, int>, int>;

struct ship_info {
	char name[NAME_LENGTH] = "";
	// Index into Ship_types; -1 when the class has no type.
	int class_type = -1;
	flagset<Ship::Info_Flags> flags;
	ship_iff_color_map ship_iff_info;
	// The class's model once loaded; -1 none.
	int model_num = -1;
	// The model drawn around the viewer in first-person view; -1 for none.
	int cockpit_model_num = -1;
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
