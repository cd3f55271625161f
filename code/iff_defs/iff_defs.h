#pragma once
// The IFFs (teams): their names, which teams each attacks, the colours their ships show in on the
// HUD and radar (also as particular teams see them, and in an accessibility palette), the traitor
// team, and the flags every ship of a team gets by default. Read from iff_defs.tbl and "*-iff.tbm";
// the same table sets the HUD's selection, message and tagged colours and the radar blip colours.

#include "globalincs/types.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "mission/missionparse.h"

#include <array>

struct object;

// The brightest HUD alpha step; the dimmed IFF brightness is one of 0..15.
constexpr int HUD_COLOR_ALPHA_MAX = 15;

// Flags of an IFF.
constexpr int IFFF_SUPPORT_ALLOWED = 1 << 0;
constexpr int IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR = 1 << 1;
constexpr int IFFF_ORDERS_HIDDEN = 1 << 2;
constexpr int IFFF_ORDERS_SHOWN = 1 << 3;
constexpr int IFFF_WING_NAME_HIDDEN = 1 << 4;

// Hotkey groups of an IFF; -1 while the table gives none.
constexpr int IFF_HOTKEY_NONE = 0;
constexpr int IFF_HOTKEY_FRIENDLY = 1;
constexpr int IFF_HOTKEY_HOSTILE = 2;

struct iff_entry {
	char iff_name[NAME_LENGTH] = "";
	// Indexes into Iff_colors.
	int color_index = 0;
	int accessibility_color_index = -1;
	// Bit k for team k (k modulo 32: teams 32 and up share the bits of earlier ones).
	int attackee_bitmask = 0;
	// Used instead while the mission has all teams at war.
	int attackee_bitmask_all_teams_at_war = 0;
	// Team index -> colour index: how this team sees that team.
	ZRK_map<int, int> observed_color_map;
	ZRK_map<int, int> accessibility_observed_color_map;
	int hotkey_team = -1;
	int flags = 0;
	// Given to every ship of this team.
	parse_object_flagset default_parse_flags;
	// Set by the mission's rearm-time operators and read by the AI.
	game_timestamp ai_rearm_timestamp_good = game_timestamp::invalid();
	game_timestamp ai_rearm_timestamp_bad = game_timestamp::invalid();
};

extern ZRK_vector<iff_entry> Iff_info;
// The names of Iff_info in order (the mission reader looks "$Team:" up in it).
extern ZRK_vector<const char*> Iff_names;

// A dim and a bright colour for one RGB triple, shared by everything of that colour.
constexpr int IFF_DIM = 0;
constexpr int IFF_BRIGHT = 1;
using iff_color_pair = std::array<color, 2>;
extern ZRK_vector<iff_color_pair> Iff_colors;
extern ZRK_vector<std::array<int, 3>> Iff_color_triples;

// 0..HUD_COLOR_ALPHA_MAX; the dim colours of a table are made with the brightness in force when
// each colour is first added.
extern int Iff_dim_brightness;
extern int Iff_selection_color;
extern int Iff_message_color;
extern int Iff_tagged_color;

extern char Iff_traitor_name[NAME_LENGTH];
extern int Iff_traitor;

// Whether the tables offer an accessibility palette, and whether the user chose it.
extern bool Iff_accessibility_supported;
extern bool Iff_accessibility_enabled;

// Radar blip colours by category: [category][IFF_DIM or IFF_BRIGHT][red, green, blue, alpha]. A red
// of -1 means the table does not set the category.
constexpr int RCOL_MISSILE = 0;
constexpr int RCOL_NAVBUOY = 1;
constexpr int RCOL_WARPING = 2;
constexpr int RCOL_NODE = 3;
constexpr int RCOL_TAGGED = 4;
constexpr int NUM_RADAR_BLIP_CATEGORIES = 5;
extern int Radar_blip_colors[NUM_RADAR_BLIP_CATEGORIES][2][4];

// How the radar marks its target.
constexpr int RTIF_CROSSHAIRS = 1 << 0;
constexpr int RTIF_BLINK = 1 << 1;
constexpr int RTIF_PULSATE = 1 << 2;
constexpr int RTIF_ENLARGE = 1 << 3;
extern int Radar_target_id_flags;

// Start-up: reads iff_defs.tbl (the built-in copy when the game data has none) and "*-iff.tbm",
// then resolves the names the entries refer to.
void iff_initialize();
// Reads one table file into the entries.
void iff_parse_table(const char* filename);
// Empties every list and puts the table's globals back to their start values (the user's palette
// choice stays).
void iff_reset();

// Index of the first IFF of that name (any case), or -1.
int iff_lookup(const char* iff_name);
int iff_find_index(const char* iff_name);
iff_entry* iff_find_entry(const char* iff_name);

// Index of the colour pair of the triple, added when new; components are 0..255.
int iff_add_color(int r, int g, int b);
color* iff_get_color(int color_index, int is_bright);
// 240 for bright, (15 - Iff_dim_brightness) * 16 for dim.
int iff_color_alpha(bool is_bright);
// A team's colour as the seen-from team (or -1) sees it; the object's own overrides (ship, then
// ship class) win over the team's.
color* iff_get_team_color(int team, int seen_from_team, int is_bright);
color* iff_get_object_color(int team, int seen_from_team, int is_bright, const object* objp);

int iff_get_attackee_mask(int attacker_team);
// Every team whose attackee mask holds this team.
int iff_get_attacker_mask(int attackee_team);
int iff_team_attacks(int team_x, int team_y);
int iff_team_mask(int team);
bool iff_mask_has_team(int team, int mask);
