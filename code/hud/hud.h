#pragma once
// The heads-up display: the gauges drawn over the 3D view. So far the drop-shadow default that the
// game settings table chooses, the switches the controls toggle, gauge pop-ups, the message list,
// and the entry points of the HUD's game logic (targeting, escort list, squad messages, energy
// transfer) that the controls call.

#include "globalincs/types.h"

// Whether HUD gauges are drawn with a drop shadow unless the player chose otherwise.
extern bool Hud_shadows_default;

// The HUD's current colour (red, green, blue; the alpha is the HUD's own).
struct color;
extern color HUD_color_current;

// The switches the controls toggle: high contrast, drop shadows, and whether the HUD is drawn.
extern bool HUD_high_contrast;
extern bool HUD_shadows;
extern bool HUD_draw;

// How the target box draws its ship: 0 normal, 1 wireframe, 2 textured wireframe; the mission may
// force the mode, and the controls then leave it alone.
extern int Targetbox_wire;
extern bool Lock_targetbox_mode;

// Built-in gauges that pop up for a while; the built-in gauges are numbered below NUM_HUD_GAUGES.
constexpr int HUD_ETS_GAUGE = 13;
constexpr int HUD_AUTO_SPEED = 15;
constexpr int HUD_WEAPONS_GAUGE = 16;
constexpr int NUM_HUD_GAUGES = 39;

// Shows the built-in gauge for the given milliseconds of UI time.
void hud_gauge_popup_start(int gauge_index, int time_ms);
bool hud_gauge_popup_active(int gauge_index);

// A HUD message; the message gauge colours it by its source (0 the ship's computer).
struct hud_message {
	ZRK_string text;
	int source = 0;
};

// The messages for the HUD's message gauge, oldest first.
extern ZRK_vector<hud_message> HUD_messages;

void HUD_printf(const char* format, ...) HCO_PRINTF_FORMAT(1, 2);
void HUD_sourced_printf(int source, const char* format, ...) HCO_PRINTF_FORMAT(2, 3);

// The targeting operations a control can ask for; `next` picks the direction where there is one.
enum class HudTargetOp {
	Next,
	ClosestHostile,
	ClosestFriendly,
	ShipInReticle,
	ClosestAttackingTarget,
	ClosestAttackingSelf,
	LastTransmissionSender,
	SubsystemInReticle,
	NextSubsystem,
	TargetsTarget,
	UninspectedCargo,
	NewestShip,
	LiveTurret,
	Bomb,
	NextEscortShip,
	ClosestRepairShip,
	StopTargetingShip,
	StopTargetingSubsystem,
	ToggleAutoTargeting,
	MatchTargetSpeed,
};

// The HUD's game logic behind the controls. The gauges that carry it out come with the HUD; until
// then each entry does nothing (the sensors always work), and tests put their own here.
struct hud_operations {
	void (*target)(HudTargetOp op, bool next);
	// Whether targeting works; shows "Targeting is disabled due to sensors damage" when it does not
	// and show_message is set.
	bool (*sensors_ok)(bool show_message);
	void (*escort_add_remove)(int objnum);
	void (*escort_clear)();
	// Sends the squad command of a message control, or opens the squad-message menu.
	void (*squadmsg_shortcut)(int command);
	void (*squadmsg_menu)();
	void (*squadmsg_rearm_request)();
	// Energy transfer between weapons (0), shields (1) and engines (2).
	void (*ets_change)(int system, bool increase);
	void (*ets_equalize)();
	void (*ets_weapon_to_shield)(bool to_shield);
	void (*shield_transfer)(int quadrant);
};

extern hud_operations Hud_operations;
// The entries as at program start.
void hud_operations_reset();
