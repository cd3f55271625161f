#pragma once
// The mission being edited or played: the records the mission file reader fills. So far the cargo
// name table and the loadout bookkeeping that the table parser's readers update, the mission's
// flags, and the names of the parse-object flags that tables give ships by default.

#include "globalincs/flagset.h"
#include "globalincs/types.h"
#include "math/vecmat.h"

// Cargo names of the mission: at most MAX_CARGO names of up to CARGO_NAME_LENGTH - 1 characters.
constexpr int MAX_CARGO = 60;
constexpr int CARGO_NAME_LENGTH = 128;
extern char Cargo_names[MAX_CARGO][CARGO_NAME_LENGTH];
extern int Num_cargo;

// Loadout entries whose ship or weapon class is unknown, counted while the mission is read.
extern int Num_unknown_loadout_classes;

namespace Mission {

// Bits of the mission's flags, in the order the mission file stores them as one number.
enum class Mission_Flags {
	Subspace,
	No_promotion,
	Fullneb,
	No_builtin_msgs,
	No_traitor,
	Toggle_ship_trails,
	Support_repairs_hull,
	Beam_free_all_by_default,
	Unused_1,
	Unused_2,
	No_briefing,
	Toggle_debriefing,
	Unused_3,
	Unused_4,
	Mission_2d,
	Unused_5,
	Red_alert,
	Scramble,
	No_builtin_command,
	Player_start_ai,
	All_attack, // "All Teams at War" ("+All Teams Attack" in the file)
	Use_ap_cinematics,
	Deactivate_ap,
	Toggle_showing_goals,
	End_to_mainhall,
	Override_hashcommand,
	Toggle_start_chase_view,
	Neb2_fog_color_override,
	Fullneb_background_bitmaps,
	Preload_subspace,
	Large_ships_no_collide,
	Limit_support_rearm,
	Has_transient_ai_profile,
	NUM_VALUES
};

// Flags of a ship as the mission file gives them ("+Flags:", "+Flags2:"); tables give sets of them
// to ships by default. The bit numbers are fixed.
enum class Parse_Object_Flags {
	OF_Cargo_known,
	SF_Ignore_count,
	SF_Reinforcement,
	SF_Escort,
	SF_No_arrival_music,
	SF_No_arrival_warp,
	OF_No_shields,
	OF_Protected,
	OF_Player_start,
	SF_No_departure_warp,
	SF_Locked,
	SF_Ship_locked,
	SF_Weapons_locked,
	OF_Invulnerable,
	SF_Hidden_from_sensors,
	SF_Scannable,
	AIF_Kamikaze,
	AIF_No_dynamic,
	SF_Red_alert_store_status,
	OF_Beam_protected,
	OF_Flak_protected,
	OF_Laser_protected,
	OF_Missile_protected,
	SF_Guardian,
	OF_Special_warp,
	SF_Vaporize,
	SF_Stealth,
	SF_Friendly_stealth_invis,
	SF_Dont_collide_invis,
	SF_Use_unique_orders,
	SF_Dock_leader,
	SF_Cannot_arrive,
	SF_Warp_broken,
	SF_Warp_never,
	SF_Primitive_sensors,
	SF_No_subspace_drive,
	SF_Nav_carry_status,
	SF_Affected_by_gravity,
	SF_Toggle_subsystem_scanning,
	OF_Targetable_as_bomb,
	SF_No_builtin_messages,
	SF_Primaries_locked,
	SF_Secondaries_locked,
	SF_No_death_scream,
	SF_Always_death_scream,
	SF_Nav_needslink,
	SF_Hide_ship_name,
	SF_Set_class_dynamically,
	SF_Lock_all_turrets_initially,
	SF_Afterburner_locked,
	OF_Force_shields_on,
	OF_Immobile,
	OF_Dont_change_position,
	OF_Dont_change_orientation,
	SF_No_ets,
	SF_Cloaked,
	SF_Scramble_messages,
	SF_Not_in_wave,
	SF_Dock_group_visited,
	OF_No_collide,
	SF_No_disabled_self_destruct,
	SF_Has_display_name,
	SF_Hide_mission_log,
	SF_Same_arrival_warp_when_docked,
	SF_Same_departure_warp_when_docked,
	OF_Attackable_if_no_collide,
	SF_Fail_sound_locked_primary,
	SF_Fail_sound_locked_secondary,
	SF_Aspect_immune,
	SF_Cannot_perform_scan_hide_cargo,
	SF_Cannot_perform_scan_show_cargo,
	SF_No_targeting_limits,
	SF_No_scanned_cargo,
	SF_Starting_wing_member,
	NUM_VALUES
};

} // namespace Mission

using parse_object_flagset = flagset<Mission::Parse_Object_Flags>;

// One name of a parse-object flag as files write it.
struct parse_object_flag_name {
	const char* name;
	Mission::Parse_Object_Flags def;
	bool in_use;
};

// The 65 names of the file's flag lists (the other bits are set by the reader itself).
extern const parse_object_flag_name Parse_object_flags[];
extern const size_t Num_parse_object_flags;

// The flag of that name (any case), or null.
const parse_object_flag_name* parse_object_flag_lookup(const char* name);

// The current mission's file name (it may end in ".hc2"); empty when none is loaded.
extern char Mission_file_name[32];

struct mission {
	flagset<Mission::Mission_Flags> flags;
	// The mission's gravity acceleration (metres per second squared); weapons with a gravity
	// constant fly ballistic while it is not the zero vector.
	vec3d gravity = vm_zero_vector;
};

extern mission The_mission;
// Time since the mission started, in 16.16 fixed-point seconds.
extern int64_t Missiontime;

struct p_object;
// A link of a parse object's dock list (newest first): the dock point of this ship's model by name,
// exactly as the mission file gives it, and the parse object docked there.
struct parse_dock_link {
	parse_dock_link* next = nullptr;
	char dockpoint[NAME_LENGTH] = "";
	p_object* docked_objp = nullptr;
};

// A ship as the mission file describes it, before the ship exists. So far what the initial docking
// reads: its flags and its dock links (objectdock.h keeps both sides of each link).
struct p_object {
	parse_object_flagset flags;
	parse_dock_link* dock_list = nullptr;
};

// The ships of the mission file, in file order. Dock links point at elements, so the reader fills
// the list before it links them.
extern ZRK_vector<p_object> Parse_objects;
