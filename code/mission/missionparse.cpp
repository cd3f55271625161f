#include "mission/missionparse.h"

#include <strings.h>

char Cargo_names[MAX_CARGO][CARGO_NAME_LENGTH];
int Num_cargo = 0;
int Num_unknown_loadout_classes = 0;

mission The_mission;
int64_t Missiontime = 0;
char Mission_file_name[32] = "";
ZRK_vector<p_object> Parse_objects;

using Mission::Parse_Object_Flags;

const parse_object_flag_name Parse_object_flags[] = {
	{"cargo-known", Parse_Object_Flags::OF_Cargo_known, true},
	{"ignore-count", Parse_Object_Flags::SF_Ignore_count, true},
	{"protect-ship", Parse_Object_Flags::OF_Protected, true},
	{"reinforcement", Parse_Object_Flags::SF_Reinforcement, true},
	{"no-shields", Parse_Object_Flags::OF_No_shields, true},
	{"escort", Parse_Object_Flags::SF_Escort, true},
	{"player-start", Parse_Object_Flags::OF_Player_start, true},
	{"no-arrival-music", Parse_Object_Flags::SF_No_arrival_music, true},
	{"no-arrival-warp", Parse_Object_Flags::SF_No_arrival_warp, true},
	{"no-departure-warp", Parse_Object_Flags::SF_No_departure_warp, true},
	{"locked", Parse_Object_Flags::SF_Locked, true},
	{"invulnerable", Parse_Object_Flags::OF_Invulnerable, true},
	{"hidden-from-sensors", Parse_Object_Flags::SF_Hidden_from_sensors, true},
	{"scannable", Parse_Object_Flags::SF_Scannable, true},
	{"kamikaze", Parse_Object_Flags::AIF_Kamikaze, true},
	{"no-dynamic", Parse_Object_Flags::AIF_No_dynamic, true},
	{"red-alert-carry", Parse_Object_Flags::SF_Red_alert_store_status, true},
	{"beam-protect-ship", Parse_Object_Flags::OF_Beam_protected, true},
	{"flak-protect-ship", Parse_Object_Flags::OF_Flak_protected, true},
	{"laser-protect-ship", Parse_Object_Flags::OF_Laser_protected, true},
	{"missile-protect-ship", Parse_Object_Flags::OF_Missile_protected, true},
	{"guardian", Parse_Object_Flags::SF_Guardian, true},
	{"special-warp", Parse_Object_Flags::OF_Special_warp, true},
	{"vaporize", Parse_Object_Flags::SF_Vaporize, true},
	{"stealth", Parse_Object_Flags::SF_Stealth, true},
	{"friendly-stealth-invisible", Parse_Object_Flags::SF_Friendly_stealth_invis, true},
	{"don't-collide-invisible", Parse_Object_Flags::SF_Dont_collide_invis, true},
	{"primitive-sensors", Parse_Object_Flags::SF_Primitive_sensors, true},
	{"no-subspace-drive", Parse_Object_Flags::SF_No_subspace_drive, true},
	{"nav-carry-status", Parse_Object_Flags::SF_Nav_carry_status, true},
	{"affected-by-gravity", Parse_Object_Flags::SF_Affected_by_gravity, true},
	{"toggle-subsystem-scanning", Parse_Object_Flags::SF_Toggle_subsystem_scanning, true},
	{"targetable-as-bomb", Parse_Object_Flags::OF_Targetable_as_bomb, true},
	{"no-builtin-messages", Parse_Object_Flags::SF_No_builtin_messages, true},
	{"primaries-locked", Parse_Object_Flags::SF_Primaries_locked, true},
	{"secondaries-locked", Parse_Object_Flags::SF_Secondaries_locked, true},
	{"no-death-scream", Parse_Object_Flags::SF_No_death_scream, true},
	{"always-death-scream", Parse_Object_Flags::SF_Always_death_scream, true},
	{"nav-needslink", Parse_Object_Flags::SF_Nav_needslink, true},
	{"hide-ship-name", Parse_Object_Flags::SF_Hide_ship_name, true},
	{"set-class-dynamically", Parse_Object_Flags::SF_Set_class_dynamically, true},
	{"lock-all-turrets", Parse_Object_Flags::SF_Lock_all_turrets_initially, true},
	{"afterburners-locked", Parse_Object_Flags::SF_Afterburner_locked, true},
	{"force-shields-on", Parse_Object_Flags::OF_Force_shields_on, true},
	{"immobile", Parse_Object_Flags::OF_Immobile, true},
	{"don't-change-position", Parse_Object_Flags::OF_Dont_change_position, true},
	{"don't-change-orientation", Parse_Object_Flags::OF_Dont_change_orientation, true},
	{"no-ets", Parse_Object_Flags::SF_No_ets, true},
	{"cloaked", Parse_Object_Flags::SF_Cloaked, true},
	{"ship-locked", Parse_Object_Flags::SF_Ship_locked, true},
	{"weapons-locked", Parse_Object_Flags::SF_Weapons_locked, true},
	{"scramble-messages", Parse_Object_Flags::SF_Scramble_messages, true},
	{"no_collide", Parse_Object_Flags::OF_No_collide, true},
	{"no-disabled-self-destruct", Parse_Object_Flags::SF_No_disabled_self_destruct, true},
	{"hide-in-mission-log", Parse_Object_Flags::SF_Hide_mission_log, true},
	{"same-arrival-warp-when-docked", Parse_Object_Flags::SF_Same_arrival_warp_when_docked, true},
	{"same-departure-warp-when-docked", Parse_Object_Flags::SF_Same_departure_warp_when_docked, true},
	{"ai-attackable-if-no-collide", Parse_Object_Flags::OF_Attackable_if_no_collide, true},
	{"fail-sound-locked-primary", Parse_Object_Flags::SF_Fail_sound_locked_primary, true},
	{"fail-sound-locked-secondary", Parse_Object_Flags::SF_Fail_sound_locked_secondary, true},
	{"aspect-immune", Parse_Object_Flags::SF_Aspect_immune, true},
	{"cannot-perform-scan-hide-cargo", Parse_Object_Flags::SF_Cannot_perform_scan_hide_cargo, true},
	{"cannot-perform-scan-show-cargo", Parse_Object_Flags::SF_Cannot_perform_scan_show_cargo, true},
	{"no-targeting-limits", Parse_Object_Flags::SF_No_targeting_limits, true},
	{"no-scanned-cargo", Parse_Object_Flags::SF_No_scanned_cargo, true},
};

const size_t Num_parse_object_flags = sizeof(Parse_object_flags) / sizeof(Parse_object_flags[0]);

const parse_object_flag_name* parse_object_flag_lookup(const char* name)
{
	if (name == nullptr) {
		return nullptr;
	}
	for (size_t i = 0; i < Num_parse_object_flags; ++i) {
		if (strcasecmp(Parse_object_flags[i].name, name) == 0) {
			return &Parse_object_flags[i];
		}
	}
	return nullptr;
}
