#include "io/keycontrol.h"

#include "autopilot/autopilot.h"
#include "camera/photomode.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "graphics/openxr.h"
#include "hud/hud.h"
#include "localization/localize.h"
#include "network/multi.h"
#include "network/multi_pmsg.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "playerman/player.h"
#include "radar/radarsetup.h"
#include "ship/ship.h"
#include "weapon/weapon.h"


static_assert(END_MISSION == 66 && CYCLE_PRIMARY_WEAPON_SEQUENCE == 118 && TOGGLE_HUD_SHADOWS == 132 &&
				  VR_RECENTER == 140 && CCFG_MAX == 141,
	"the action ids are stored in presets and sent in key packets: their numbers must not move");

int Control_action_skip_count[CCFG_MAX] = {};

// Entries for 1 to 6 cover the usual banks; a larger bank grows the table.
factor_table Factor_table(6);

namespace {

// Interface and game sounds the controls play.
constexpr int SND_IFACE_FAILURE = 10;
constexpr int SND_IFACE_USER_SELECT = 18;
constexpr int SND_GAME_SHIELD_XFER_OK = 11;
constexpr int SND_GAME_ENERGY_TRANS = 43;

// How long a gauge stays up after its control was used.
constexpr int GAUGE_POPUP_MS = 4000;

// The least time between two primary shots after a bank change.
constexpr int BANK_SWITCH_DELAY_MS = 250;

// The radar range message is shown with this source.
constexpr int HUD_SOURCE_RADAR = 2;

bool multiplayer()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

bool in_range(int n, int low, int high)
{
	return n >= low && n <= high;
}

// Refusals: on the HUD with the failure sound.
void refuse(const char* text, int xstr_id)
{
	HUD_printf("%s", lcl_get_xstr(text, xstr_id));
	gamesnd_play_iface(SND_IFACE_FAILURE);
}

// The translated message with the first "%s" replaced by the argument. The translation comes from
// the language tables, so it never serves as a format string.
ZRK_string substitute(const char* translated, const char* argument)
{
	ZRK_string text = translated;
	const size_t at = text.find("%s");
	if (at != ZRK_string::npos) {
		text.replace(at, 2, argument);
	}
	return text;
}

bool observer_in_multiplayer()
{
	return multiplayer() && ((Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER) != 0) ||
								(Player_obj != nullptr && Player_obj->type == OBJ_OBSERVER));
}

void end_mission()
{
	if (multiplayer()) {
		multi_end_mission_request();
		return;
	}
	control_used(END_MISSION);
	if (Player_ship != nullptr) {
		if (ship_warpout_collision_danger(Player_obj)) {
			refuse("** WARNING ** Collision danger.  Subspace drive not activated.", 39);
			return;
		}
		if (ship_get_subsystem_strength(Player_ship, SUBSYSTEM_ENGINE) <= 0.0f) {
			refuse("Engine failure.  Cannot engage subspace drive.", 40);
			return;
		}
		if (ship_get_subsystem_strength(Player_ship, SUBSYSTEM_NAVIGATION) <= 0.0f) {
			refuse("Navigation failure.  Cannot engage subspace drive.", 1572);
			return;
		}
		if (Player_obj != nullptr && (Player_obj->phys_info.flags & (PF_GLIDING | PF_FORCE_GLIDE)) != 0) {
			refuse("Cannot engage subspace drive while gliding.", 1573);
			return;
		}
	}
	gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_START);
}

void toggle_auto_match_speed()
{
	if (observer_in_multiplayer() || Player == nullptr) {
		return;
	}
	Player->flags ^= PLAYER_FLAGS_AUTO_MATCH_SPEED;
	control_used(TOGGLE_AUTO_MATCH_TARGET_SPEED);
	hud_gauge_popup_start(HUD_AUTO_SPEED, GAUGE_POPUP_MS);
	gamesnd_play_game(SND_GAME_ENERGY_TRANS);
	if ((Player->flags & PLAYER_FLAGS_AUTO_MATCH_SPEED) != 0 && (Player->flags & PLAYER_FLAGS_MATCH_TARGET) == 0) {
		player_toggle_match_target_speed();
	}
}

void self_destruct()
{
	if (!multiplayer() || Player_ship == nullptr || Player_obj == nullptr) {
		return;
	}
	if (!multiplayer_master()) {
		send_self_destruct_packet(Player_ship->net_signature);
		return;
	}
	if (Player_obj->type == OBJ_SHIP && !Player_obj->flags[Object::Object_Flags::Should_be_dead]) {
		ship_self_destruct(Player_obj);
	}
}

void autopilot_toggle()
{
	if (Autopilot_disabled) {
		return;
	}
	if (!AutoPilotEngaged) {
		if (!autopilot_start()) {
			gamesnd_play_iface(SND_IFACE_FAILURE);
		}
	} else {
		autopilot_end();
	}
}

// The actions with code of their own; false for the others.
bool do_own_action(int n)
{
	switch (n) {
	case TOGGLE_AUTO_MATCH_TARGET_SPEED:
		toggle_auto_match_speed();
		return true;
	case END_MISSION:
		end_mission();
		return true;
	case ADD_REMOVE_ESCORT:
		if (Player != nullptr && Player->target_objnum >= 0) {
			control_used(n);
			Hud_operations.escort_add_remove(Player->target_objnum);
		}
		return true;
	case TARGET_NEXT_UNINSPECTED_CARGO:
	case TARGET_PREV_UNINSPECTED_CARGO:
		Hud_operations.target(HudTargetOp::UninspectedCargo, n == TARGET_NEXT_UNINSPECTED_CARGO);
		return true;
	case TARGET_NEWEST_SHIP:
		Hud_operations.target(HudTargetOp::NewestShip, true);
		return true;
	case TARGET_NEXT_LIVE_TURRET:
	case TARGET_PREV_LIVE_TURRET:
		Hud_operations.target(HudTargetOp::LiveTurret, n == TARGET_NEXT_LIVE_TURRET);
		return true;
	case MULTI_MESSAGE_ALL:
		multi_text_message_key_down(MULTI_MSG_ALL);
		return true;
	case MULTI_MESSAGE_FRIENDLY:
		multi_text_message_key_down(MULTI_MSG_FRIENDLY);
		return true;
	case MULTI_MESSAGE_HOSTILE:
		multi_text_message_key_down(MULTI_MSG_HOSTILE);
		return true;
	case MULTI_MESSAGE_TARGET:
		multi_text_message_key_down(MULTI_MSG_TARGET);
		return true;
	case MULTI_OBSERVER_ZOOM_TO:
		multi_observer_zoom_to_target();
		return true;
	case TOGGLE_HUD_CONTRAST:
		gamesnd_play_iface(SND_IFACE_USER_SELECT);
		HUD_high_contrast = !HUD_high_contrast;
		return true;
	case TOGGLE_HUD_SHADOWS:
		gamesnd_play_iface(SND_IFACE_USER_SELECT);
		HUD_shadows = !HUD_shadows;
		return true;
	case TOGGLE_HUD:
		gamesnd_play_iface(SND_IFACE_USER_SELECT);
		HUD_draw = !HUD_draw;
		return true;
	case MULTI_TOGGLE_NETINFO:
		Show_netinfo = !Show_netinfo;
		return true;
	case MULTI_SELF_DESTRUCT:
		self_destruct();
		return true;
	case HUD_TARGETBOX_TOGGLE_WIREFRAME:
		if (Lock_targetbox_mode) {
			gamesnd_play_iface(SND_IFACE_FAILURE);
		} else {
			gamesnd_play_iface(SND_IFACE_USER_SELECT);
			Targetbox_wire = (Targetbox_wire + 1) % 3;
		}
		return true;
	case AUTO_PILOT_TOGGLE:
		autopilot_toggle();
		return true;
	case NAV_CYCLE:
		if (AutoPilotEngaged || !autopilot_select_next_nav()) {
			gamesnd_play_iface(SND_IFACE_FAILURE);
		}
		return true;
	case TOGGLE_PHOTO_MODE:
		photo_mode_toggle();
		return true;
	case PHOTO_MODE_FILTER_PREV:
	case PHOTO_MODE_FILTER_NEXT:
		if (Photo_mode_active) {
			photo_mode_filter_step(n == PHOTO_MODE_FILTER_NEXT ? 1 : -1);
		}
		return true;
	case PHOTO_MODE_FILTER_RESET:
		if (Photo_mode_active) {
			photo_mode_filter_reset();
		}
		return true;
	case PHOTO_MODE_PARAM_DECREASE:
	case PHOTO_MODE_PARAM_INCREASE:
		if (Photo_mode_active) {
			photo_mode_parameter_step(n == PHOTO_MODE_PARAM_INCREASE ? 1 : -1);
		}
		return true;
	case VR_RECENTER:
		Openxr_recenter_requested = true;
		return true;
	default:
		return false;
	}
}

// The targeting operation of a targeting action; false for other ids.
bool targeting_operation(int n, HudTargetOp& op, bool& next)
{
	next = true;
	switch (n) {
	case TARGET_NEXT:
	case TARGET_PREV:
		op = HudTargetOp::Next;
		next = n == TARGET_NEXT;
		return true;
	case TARGET_NEXT_CLOSEST_HOSTILE:
	case TARGET_PREV_CLOSEST_HOSTILE:
		op = HudTargetOp::ClosestHostile;
		next = n == TARGET_NEXT_CLOSEST_HOSTILE;
		return true;
	case TARGET_NEXT_CLOSEST_FRIENDLY:
	case TARGET_PREV_CLOSEST_FRIENDLY:
		op = HudTargetOp::ClosestFriendly;
		next = n == TARGET_NEXT_CLOSEST_FRIENDLY;
		return true;
	case TARGET_SHIP_IN_RETICLE:
		op = HudTargetOp::ShipInReticle;
		return true;
	case TARGET_CLOSEST_SHIP_ATTACKING_TARGET:
		op = HudTargetOp::ClosestAttackingTarget;
		return true;
	case TARGET_CLOSEST_SHIP_ATTACKING_SELF:
		op = HudTargetOp::ClosestAttackingSelf;
		return true;
	case TARGET_LAST_TRANMISSION_SENDER:
		op = HudTargetOp::LastTransmissionSender;
		return true;
	case TARGET_SUBOBJECT_IN_RETICLE:
		op = HudTargetOp::SubsystemInReticle;
		return true;
	case TARGET_NEXT_SUBOBJECT:
	case TARGET_PREV_SUBOBJECT:
		op = HudTargetOp::NextSubsystem;
		next = n == TARGET_NEXT_SUBOBJECT;
		return true;
	case TARGET_TARGETS_TARGET:
		op = HudTargetOp::TargetsTarget;
		return true;
	default:
		return false;
	}
}

void cycle_radar_range()
{
	static const char* const RANGE_TEXTS[RR_MAX_RANGES] = {"2000 M", "10,000 M", "infinity"};
	static const int RANGE_XSTR[RR_MAX_RANGES] = {246, 247, 248};
	Radar_range = (Radar_range + 1) % RR_MAX_RANGES;
	const ZRK_string text = substitute(lcl_get_xstr("Radar range set to %s", 38),
		lcl_get_xstr(RANGE_TEXTS[Radar_range], RANGE_XSTR[Radar_range]));
	HUD_sourced_printf(HUD_SOURCE_RADAR, "%s", text.c_str());
}

// The remaining actions; 1 after recording the use.
int do_general_action(int n)
{
	control_used(n);
	if (n <= TARGET_TARGETS_TARGET) {
		if (!Hud_operations.sensors_ok(true)) {
			return 1;
		}
		HudTargetOp op;
		bool next;
		if (targeting_operation(n, op, next)) {
			Hud_operations.target(op, next);
			return 1;
		}
	}
	switch (n) {
	case TOGGLE_AUTO_TARGETING:
		Hud_operations.target(HudTargetOp::ToggleAutoTargeting, true);
		break;
	case MATCH_TARGET_SPEED:
		Hud_operations.target(HudTargetOp::MatchTargetSpeed, true);
		break;
	case STOP_TARGETING_SHIP:
		Hud_operations.target(HudTargetOp::StopTargetingShip, true);
		break;
	case STOP_TARGETING_SUBSYSTEM:
		Hud_operations.target(HudTargetOp::StopTargetingSubsystem, true);
		break;
	case ATTACK_MESSAGE:
	case DISARM_MESSAGE:
	case DISABLE_MESSAGE:
	case ATTACK_SUBSYSTEM_MESSAGE:
	case CAPTURE_MESSAGE:
	case ENGAGE_MESSAGE:
	case FORM_MESSAGE:
	case IGNORE_MESSAGE:
	case PROTECT_MESSAGE:
	case COVER_MESSAGE:
	case WARP_MESSAGE:
		Hud_operations.squadmsg_shortcut(n);
		break;
	case REARM_MESSAGE:
		Hud_operations.squadmsg_rearm_request();
		break;
	case RADAR_RANGE_CYCLE:
		cycle_radar_range();
		break;
	case SQUADMSG_MENU:
		Hud_operations.squadmsg_menu();
		break;
	case SHOW_GOALS:
		gameseq_post_event(GS_EVENT_SHOW_GOALS);
		break;
	case ESCORT_CLEAR:
		Hud_operations.escort_clear();
		break;
	case TARGET_NEXT_ESCORT_SHIP:
		Hud_operations.target(HudTargetOp::NextEscortShip, true);
		break;
	case TARGET_CLOSEST_REPAIR_SHIP:
		Hud_operations.target(HudTargetOp::ClosestRepairShip, true);
		break;
	case TARGET_NEXT_BOMB:
	case TARGET_PREV_BOMB:
		Hud_operations.target(HudTargetOp::Bomb, n == TARGET_NEXT_BOMB);
		break;
	case COMMS_MENU_MOVE_UP:
	case COMMS_MENU_MOVE_DOWN:
	case COMMS_MENU_SELECT:
		break;
	default:
		// A control handled elsewhere reached this dispatcher: worth a log line, not a stop.
		outwnd_log("Unknown key %d at %s:%u\n", n, "code/io/keycontrol", 2995u);
		break;
	}
	return 1;
}

} // namespace

bool control_action_is_targeting(int id)
{
	return in_range(id, 0, 3) || in_range(id, 5, 9) || in_range(id, 11, 13) ||
		   id == TARGET_CLOSEST_SHIP_ATTACKING_SELF || id == TARGET_TARGETS_TARGET;
}

int control_action_do(int n)
{
	HCO_ASSERT(n >= 0);
	// Ids past the table (from a preset or a script) have no entry to test or count.
	if (n < 0 || n >= CCFG_MAX) {
		outwnd_log("Unknown key %d at %s:%u\n", n, "code/io/keycontrol", 2995u);
		return 0;
	}
	if (n < static_cast<int>(Control_config.size()) && (Control_config[n].disabled || Control_config[n].locked)) {
		return 0;
	}
	if (Control_action_skip_count[n] != 0) {
		if (Control_action_skip_count[n] > 0) {
			--Control_action_skip_count[n];
		}
		return 0;
	}
	if ((Game_mode & GM_DEAD) != 0 || control_check_lua_override(n)) {
		return 0;
	}

	if (Player_ship != nullptr) {
		if (Player_ship->flags[Ship::Ship_Flags::No_subspace_drive] && n == END_MISSION) {
			control_used(n);
			return 1;
		}
		const bool targeting = n <= TOGGLE_AUTO_MATCH_TARGET_SPEED || n == TARGET_CLOSEST_SHIP_ATTACKING_SELF ||
							   n == TARGET_TARGETS_TARGET || in_range(n, TARGET_NEXT_ESCORT_SHIP, TARGET_PREV_BOMB);
		if (Player_ship->flags[Ship::Ship_Flags::Primitive_sensors] && targeting) {
			control_used(n);
			return 1;
		}
	}

	// Continuous controls: the flight code reads them every frame.
	if (n == LAUNCH_COUNTERMEASURE || in_range(n, ZERO_THROTTLE, MINUS_5_PERCENT_THROTTLE) || n == VIEW_SLEW ||
		n == GLIDE_WHEN_PRESSED || n == VIEW_TRACK_TARGET || n == TOGGLE_GLIDING ||
		in_range(n, CUSTOM_CONTROL_1, CUSTOM_CONTROL_5)) {
		return 0;
	}

	if (in_range(n, CYCLE_NEXT_PRIMARY, CYCLE_NUM_MISSLES) || in_range(n, SHIELD_EQUALIZE, XFER_LASER) ||
		n == CYCLE_PRIMARY_WEAPON_SEQUENCE || n == CYCLE_PRIMARY_WEAPON_PATTERN) {
		return control_action_do_critical(n, nullptr);
	}
	if (in_range(n, INCREASE_WEAPON, ETS_EQUALIZE)) {
		if (Player_ship != nullptr && Player_ship->flags[Ship::Ship_Flags::No_ets]) {
			return 1;
		}
		hud_gauge_popup_start(HUD_ETS_GAUGE, GAUGE_POPUP_MS);
		return control_action_do_critical(n, nullptr);
	}

	if (do_own_action(n)) {
		return 1;
	}
	return do_general_action(n);
}

namespace {

void cycle_weapon_bank(int n, ship* shipp)
{
	hud_gauge_popup_start(HUD_WEAPONS_GAUGE, GAUGE_POPUP_MS);
	ship_weapon& sw = shipp->weapons;
	if (n == CYCLE_SECONDARY) {
		if (ship_select_next_secondary(shipp) && timestamp_elapsed_legacy(sw.next_secondary_fire_stamp[sw.current_secondary_bank])) {
			sw.next_secondary_fire_stamp[sw.current_secondary_bank] = timestamp_from_delta_legacy(BANK_SWITCH_DELAY_MS);
		}
		return;
	}
	if (ship_select_next_primary(shipp, n == CYCLE_NEXT_PRIMARY) &&
		timestamp_elapsed_legacy(sw.next_primary_fire_stamp[sw.current_primary_bank])) {
		sw.next_primary_fire_stamp[sw.current_primary_bank] = timestamp_from_delta_legacy(BANK_SWITCH_DELAY_MS);
	}
}

void cycle_dual_fire(ship* shipp, bool local)
{
	ship_weapon& sw = shipp->weapons;
	if (sw.num_secondary_banks <= 0) {
		if (local) {
			refuse("This ship has no secondary weapons", 33);
		}
		return;
	}
	const int bank = sw.current_secondary_bank;
	if (bank >= 0 && bank < MAX_SHIP_SECONDARY_BANKS && sw.secondary_bank_ammo[bank] > 0) {
		const char* text = nullptr;
		int xstr = -1;
		bool failed = false;
		if (shipp->flags[Ship::Ship_Flags::Secondary_dual_fire]) {
			shipp->flags.remove(Ship::Ship_Flags::Secondary_dual_fire);
			text = "Secondary weapon set to normal fire mode";
			xstr = 34;
		} else if (ship_secondary_bank_firing_points(shipp, bank) > 1) {
			shipp->flags.set(Ship::Ship_Flags::Secondary_dual_fire);
			text = "Secondary weapon set to dual fire mode";
			xstr = 35;
		} else {
			text = "This secondary bank cannot fire dual missiles";
			xstr = 1932;
			failed = true;
		}
		if (local) {
			HUD_sourced_printf(0, "%s", lcl_get_xstr(text, xstr));
			if (failed) {
				gamesnd_play_iface(SND_IFACE_FAILURE);
			}
		}
	}
	hud_gauge_popup_start(HUD_WEAPONS_GAUGE, GAUGE_POPUP_MS);
}

void equalize_shields(object* objp, player* pl, bool local)
{
	HCO_ASSERT(objp != nullptr);
	HCO_ASSERT(pl != nullptr);
	if (objp == nullptr || pl == nullptr) {
		return;
	}
	HCO_ASSERT(objp->type == OBJ_SHIP);
	if (objp->flags[Object::Object_Flags::No_shields]) {
		return;
	}
	const bool client = multiplayer() && !multiplayer_master();
	const bool due = !pl->shield_equalize_stamp.isValid() || timestamp_reached(pl->shield_equalize_stamp);
	if (due && !client) {
		shield_balance(objp, 0.02f);
		pl->shield_equalize_stamp = timestamp_from_delta(1000);
	} else {
		shield_balance(objp, 0.0f);
	}
	if (local) {
		gamesnd_play_game(SND_GAME_ENERGY_TRANS);
	}
}

void cycle_firing_sequence(ship* shipp)
{
	ship_weapon& sw = shipp->weapons;
	const int bank = sw.current_primary_bank;
	if (bank < 0 || bank >= MAX_SHIP_PRIMARY_BANKS) {
		return;
	}
	const int weapon_class = sw.primary_bank_weapons[bank];
	if (weapon_class < 0 || weapon_class >= static_cast<int>(Weapon_info.size()) ||
		!Weapon_info[weapon_class].wi_flags[Weapon::Info_Flags::Cycle]) {
		return;
	}
	const int points = ship_primary_bank_firing_points(shipp, bank);
	if (points <= 0) {
		return;
	}
	sw.primary_bank_slot_count[bank] =
		static_cast<int>(Factor_table.getNext(static_cast<uint64_t>(points), static_cast<uint64_t>(sw.primary_bank_slot_count[bank])));
	sw.primary_firepoint_next_to_fire_index[bank] = 0;
}

void cycle_firing_pattern(ship* shipp)
{
	ship_weapon& sw = shipp->weapons;
	const int bank = sw.current_primary_bank;
	if (bank < 0 || bank >= MAX_SHIP_PRIMARY_BANKS) {
		return;
	}
	const int weapon_class = sw.primary_bank_weapons[bank];
	if (weapon_class < 0 || weapon_class >= static_cast<int>(Weapon_info.size())) {
		return;
	}
	const auto length = static_cast<int>(Weapon_info[weapon_class].firing_pattern.size());
	if (length == 0) {
		return;
	}
	sw.primary_bank_pattern_index[bank] = (sw.primary_bank_pattern_index[bank] + 1) % length;
	sw.primary_firepoint_next_to_fire_index[bank] = 0;
}

} // namespace

int control_action_do_critical(int n, net_player* npl)
{
	HCO_ASSERT(n >= 0);
	if (n < 0 || n >= CCFG_MAX) {
		return 0;
	}
	if (multiplayer() && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER) == 0 &&
		!Multi_client_handles_critical_actions) {
		return 0;
	}

	player* pl = nullptr;
	object* objp = nullptr;
	ship* shipp = nullptr;
	if (npl != nullptr) {
		pl = npl->m_player;
		if (pl == nullptr || (npl->flags & (NETINFO_FLAG_RESPAWNING | NETINFO_FLAG_LIMBO)) != 0) {
			return 0;
		}
		if (pl->objnum >= 0 && pl->objnum < MAX_OBJECTS) {
			objp = &Objects[pl->objnum];
			if (objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS) {
				shipp = &Ships[objp->instance];
			}
		}
		if (shipp != nullptr && shipp->flags[Ship::Ship_Flags::Dying]) {
			return 0;
		}
	} else {
		pl = Player;
		objp = Player_obj;
		shipp = Player_ship;
		if (multiplayer() && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER) != 0 &&
			(Net_player->flags & NETINFO_FLAG_OBSERVER) != 0) {
			return 0;
		}
	}
	// Every critical action works on a ship; without one there is nothing to change.
	if (shipp == nullptr) {
		return 0;
	}
	const bool local = npl == nullptr;

	switch (n) {
	case CYCLE_NEXT_PRIMARY:
	case CYCLE_PREV_PRIMARY:
	case CYCLE_SECONDARY:
		if (local) {
			control_used(n);
		}
		cycle_weapon_bank(n, shipp);
		break;
	case CYCLE_NUM_MISSLES:
		if (local) {
			control_used(n);
		}
		cycle_dual_fire(shipp, local);
		break;
	case INCREASE_WEAPON:
	case DECREASE_WEAPON:
	case INCREASE_SHIELD:
	case DECREASE_SHIELD:
	case INCREASE_ENGINE:
	case DECREASE_ENGINE:
		if (local) {
			control_used(n);
		}
		Hud_operations.ets_change((n - INCREASE_WEAPON) / 2, (n - INCREASE_WEAPON) % 2 == 0);
		break;
	case ETS_EQUALIZE:
		if (local) {
			control_used(n);
		}
		Hud_operations.ets_equalize();
		gamesnd_play_game(SND_GAME_SHIELD_XFER_OK);
		break;
	case SHIELD_EQUALIZE:
		if (local) {
			control_used(n);
		}
		equalize_shields(objp, pl, local);
		break;
	case SHIELD_XFER_TOP:
	case SHIELD_XFER_BOTTOM:
	case SHIELD_XFER_LEFT:
	case SHIELD_XFER_RIGHT: {
		if (local) {
			control_used(n);
		}
		static const int QUADRANT[] = {1, 2, 3, 0};
		Hud_operations.shield_transfer(QUADRANT[n - SHIELD_XFER_TOP]);
		break;
	}
	case XFER_SHIELD:
	case XFER_LASER:
		if (local) {
			control_used(n);
		}
		Hud_operations.ets_weapon_to_shield(n == XFER_SHIELD);
		break;
	case CYCLE_PRIMARY_WEAPON_SEQUENCE:
		if (local) {
			control_used(n);
		}
		cycle_firing_sequence(shipp);
		break;
	case CYCLE_PRIMARY_WEAPON_PATTERN:
		if (local) {
			control_used(n);
		}
		cycle_firing_pattern(shipp);
		break;
	default:
		if (n == LAUNCH_COUNTERMEASURE || in_range(n, ZERO_THROTTLE, MINUS_5_PERCENT_THROTTLE) ||
			in_range(n, VIEW_EXTERNAL, VIEW_SLEW) || n == VIEW_TRACK_TARGET || n == TOGGLE_GLIDING ||
			in_range(n, CUSTOM_CONTROL_1, CUSTOM_CONTROL_5)) {
			return 0;
		}
		outwnd_log("Unknown key %d at %s:%u\n", n, "code/io/keycontrol", 2139u);
		return 1;
	}

	// The server tells the client how its keys changed its ship.
	if ((in_range(n, CYCLE_NEXT_PRIMARY, CYCLE_NUM_MISSLES) || in_range(n, INCREASE_WEAPON, ETS_EQUALIZE)) &&
		multiplayer_master() && npl != nullptr) {
		send_ship_weapon_energy_state(npl);
	}
	return 1;
}

void factor_table::resize(size_t n)
{
	const size_t old_size = m_table.size();
	m_table.resize(n);
	for (size_t i = old_size + 1; i <= n; ++i) {
		ZRK_vector<uint64_t>& divisors = m_table[i - 1];
		for (uint64_t j = 1; j <= i; ++j) {
			if (isFactor(i, j)) {
				divisors.push_back(j);
			}
		}
	}
}

bool factor_table::isFactor(uint64_t a, uint64_t b)
{
	return b != 0 && a % b == 0;
}

uint64_t factor_table::getNext(uint64_t n, uint64_t current)
{
	if (n == 0) {
		dialogs_report_assertion("n >= 1", LOCATION,
			"factor_table::getNext() called with %zu, when only natural numbers make sense; get a coder!\n",
			static_cast<size_t>(n));
		return 1;
	}
	if (m_table.size() < n) {
		resize(n);
	}
	const ZRK_vector<uint64_t>& divisors = m_table[n - 1];
	for (size_t i = 0; i < divisors.size(); ++i) {
		if (divisors[i] == current) {
			return i + 1 < divisors.size() ? divisors[i + 1] : 1;
		}
	}
	dialogs_report_error(LOCATION, "For some reason, factor_table::getNext() was unable to locate the current factor. "
								   "This should never happen; get a coder!\n");
	return 1;
}
