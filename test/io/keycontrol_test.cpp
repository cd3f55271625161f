#include "io/keycontrol.h"

#include "autopilot/autopilot.h"
#include "camera/photomode.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "graphics/openxr.h"
#include "hud/hud.h"
#include "io/timer.h"
#include "network/multi.h"
#include "network/multi_pmsg.h"
#include "object/object.h"
#include "playerman/player.h"
#include "radar/radarsetup.h"
#include "ship/ship.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the HUD's game logic was asked to do, one line per call.
std::vector<std::string> Hud_calls;
bool Sensors_work = true;

const char* op_name(HudTargetOp op)
{
	switch (op) {
	case HudTargetOp::Next: return "next";
	case HudTargetOp::ClosestHostile: return "hostile";
	case HudTargetOp::ClosestFriendly: return "friendly";
	case HudTargetOp::ShipInReticle: return "reticle";
	case HudTargetOp::ClosestAttackingTarget: return "attacking-target";
	case HudTargetOp::ClosestAttackingSelf: return "attacking-self";
	case HudTargetOp::LastTransmissionSender: return "sender";
	case HudTargetOp::SubsystemInReticle: return "subsystem-reticle";
	case HudTargetOp::NextSubsystem: return "subsystem";
	case HudTargetOp::TargetsTarget: return "targets-target";
	case HudTargetOp::UninspectedCargo: return "cargo";
	case HudTargetOp::NewestShip: return "newest";
	case HudTargetOp::LiveTurret: return "turret";
	case HudTargetOp::Bomb: return "bomb";
	case HudTargetOp::NextEscortShip: return "escort-ship";
	case HudTargetOp::ClosestRepairShip: return "repair";
	case HudTargetOp::StopTargetingShip: return "stop-ship";
	case HudTargetOp::StopTargetingSubsystem: return "stop-subsystem";
	case HudTargetOp::ToggleAutoTargeting: return "auto-targeting";
	case HudTargetOp::MatchTargetSpeed: return "match-speed";
	}
	return "?";
}

void record(const std::string& call)
{
	Hud_calls.push_back(call);
}

const hud_operations Recording_operations{
	[](HudTargetOp op, bool next) { record(std::string("target ") + op_name(op) + (next ? " +" : " -")); },
	[](bool) {
		record("sensors");
		return Sensors_work;
	},
	[](int objnum) { record("escort " + std::to_string(objnum)); },
	[] { record("escort-clear"); },
	[](int command) { record("squad " + std::to_string(command)); },
	[] { record("squad-menu"); },
	[] { record("rearm"); },
	[](int system, bool increase) { record("ets " + std::to_string(system) + (increase ? " +" : " -")); },
	[] { record("ets-equalize"); },
	[](bool to_shield) { record(to_shield ? "xfer-shield" : "xfer-laser"); },
	[](int quadrant) { record("shield-xfer " + std::to_string(quadrant)); },
};

uint64_t Fake_us = 0;
uint64_t fake_counter()
{
	return Fake_us;
}

// A player flying a ship with two primary banks and one secondary bank, in a single-player game
// with a state stack that takes events.
class ControlActionTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_us = 1'000'000;
		timer_set_counter_source(fake_counter, 1'000'000);
		timer_init();
		timer_game_update();

		m_saved_config = Control_config;
		Control_config.assign(CCFG_MAX, CC_item());
		std::fill(std::begin(Control_action_skip_count), std::end(Control_action_skip_count), 0);
		Hud_operations = Recording_operations;
		Hud_calls.clear();
		Sensors_work = true;
		HUD_messages.clear();
		autopilot_reset();
		photo_mode_reset();
		multi_reset_outgoing();
		multi_pmsg_reset();

		m_object.type = OBJ_SHIP;
		m_object.instance = 0;
		m_ship.objnum = 0;
		m_ship.weapons.num_primary_banks = 2;
		m_ship.weapons.primary_bank_weapons[0] = 0;
		m_ship.weapons.primary_bank_weapons[1] = 0;
		m_ship.weapons.current_primary_bank = 0;
		m_ship.weapons.num_secondary_banks = 1;
		m_ship.weapons.secondary_bank_weapons[0] = 0;
		m_ship.weapons.current_secondary_bank = 0;
		m_ship.weapons.secondary_bank_ammo[0] = 4;
		m_player.objnum = 0;

		gs[0] = gs_level();
	}
	void TearDown() override
	{
		Control_config = m_saved_config;
		hud_operations_reset();
		HUD_messages.clear();
		autopilot_reset();
		photo_mode_reset();
		multi_reset_outgoing();
		multi_pmsg_reset();
		timer_set_counter_source(nullptr, 0);
	}

	static void advanceMs(int ms)
	{
		Fake_us += static_cast<uint64_t>(ms) * 1000;
		timer_game_update();
	}
	static std::vector<std::string> takeHudCalls()
	{
		std::vector<std::string> calls;
		calls.swap(Hud_calls);
		return calls;
	}
	static std::vector<int> postedEvents()
	{
		return std::vector<int>(gs[0].event_queue + gs[0].queue_head, gs[0].event_queue + gs[0].queue_tail);
	}
	static std::string lastMessage() { return HUD_messages.empty() ? "" : HUD_messages.back().text; }

	object m_object;
	ship m_ship;
	player m_player;
	ZRK_vector<CC_item> m_saved_config;
	test::ScopedValue<object> m_slot0{Objects[0], object()};
	test::ScopedValue<object*> m_player_obj{Player_obj, &Objects[0]};
	test::ScopedValue<ship> m_ship_slot{Ships[0], ship()};
	test::ScopedValue<ship*> m_player_ship{Player_ship, &Ships[0]};
	test::ScopedValue<player*> m_player_record{Player, &m_player};
	test::ScopedValue<int> m_game_mode{Game_mode, 0};
	test::ScopedValue<net_player*> m_net_player{Net_player, nullptr};
	test::ScopedValue<int> m_stack{gs_current_stack, 0};
	test::ScopedValue<int> m_radar{Radar_range, 0};
	test::ScopedValue<bool> m_contrast{HUD_high_contrast, false};
	test::ScopedValue<bool> m_shadows{HUD_shadows, false};
	test::ScopedValue<bool> m_draw{HUD_draw, true};
	test::ScopedValue<bool> m_netinfo{Show_netinfo, false};
	test::ScopedValue<int> m_wire{Targetbox_wire, 0};
	test::ScopedValue<bool> m_wire_lock{Lock_targetbox_mode, false};
	test::ScopedValue<bool> m_recenter{Openxr_recenter_requested, false};

	// The records above are copied into the engine's slots once the test has set them up.
	void install()
	{
		Objects[0] = m_object;
		Ships[0] = m_ship;
	}
};

TEST_F(ControlActionTest, EachActionReachesItsHandler)
{
	struct Case {
		int id;
		int result;
		std::vector<std::string> calls;
	};
	const Case cases[] = {
		// Targeting runs after the sensors test.
		{TARGET_NEXT, 1, {"sensors", "target next +"}},
		{TARGET_PREV_CLOSEST_HOSTILE, 1, {"sensors", "target hostile -"}},
		{TARGET_NEXT_CLOSEST_FRIENDLY, 1, {"sensors", "target friendly +"}},
		{TARGET_CLOSEST_SHIP_ATTACKING_SELF, 1, {"sensors", "target attacking-self +"}},
		{TARGET_PREV_SUBOBJECT, 1, {"sensors", "target subsystem -"}},
		{TARGET_TARGETS_TARGET, 1, {"sensors", "target targets-target +"}},
		{TOGGLE_AUTO_TARGETING, 1, {"sensors", "target auto-targeting +"}},
		{STOP_TARGETING_SUBSYSTEM, 1, {"sensors", "target stop-subsystem +"}},
		{DISARM_MESSAGE, 1, {"sensors", "squad 39"}},
		{REARM_MESSAGE, 1, {"sensors", "rearm"}},
		{SQUADMSG_MENU, 1, {"sensors", "squad-menu"}},
		// Past id 67 no sensors test.
		{ESCORT_CLEAR, 1, {"escort-clear"}},
		{TARGET_NEXT_ESCORT_SHIP, 1, {"target escort-ship +"}},
		{TARGET_PREV_BOMB, 1, {"target bomb -"}},
		{TARGET_PREV_UNINSPECTED_CARGO, 1, {"target cargo -"}},
		{TARGET_NEXT_LIVE_TURRET, 1, {"target turret +"}},
		{COMMS_MENU_SELECT, 1, {}},
		// Energy and shields go through the critical dispatcher.
		{INCREASE_WEAPON, 1, {"ets 0 +"}},
		{DECREASE_SHIELD, 1, {"ets 1 -"}},
		{DECREASE_ENGINE, 1, {"ets 2 -"}},
		{ETS_EQUALIZE, 1, {"ets-equalize"}},
		{SHIELD_XFER_TOP, 1, {"shield-xfer 1"}},
		{SHIELD_XFER_RIGHT, 1, {"shield-xfer 0"}},
		{XFER_LASER, 1, {"xfer-laser"}},
		// Continuous controls are left to the flight code.
		{LAUNCH_COUNTERMEASURE, 0, {}},
		{ZERO_THROTTLE, 0, {}},
		{MINUS_5_PERCENT_THROTTLE, 0, {}},
		{VIEW_SLEW, 0, {}},
		{GLIDE_WHEN_PRESSED, 0, {}},
		{VIEW_TRACK_TARGET, 0, {}},
		{TOGGLE_GLIDING, 0, {}},
		{CUSTOM_CONTROL_1, 0, {}},
		{CUSTOM_CONTROL_5, 0, {}},
	};
	install();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.id);
		EXPECT_EQ(control_action_do(c.id), c.result);
		EXPECT_EQ(takeHudCalls(), c.calls);
	}
}

// Every id at once: which are left to the continuous controls (0), and which no code here handles
// (logged). The numbers are those of stored presets and key packets.
TEST_F(ControlActionTest, IdListsByNumber)
{
	install();
	test::ScopedLog log;
	std::vector<int> not_handled;
	for (int id = 0; id < CCFG_MAX; ++id) {
		if (control_action_do(id) == 0) {
			not_handled.push_back(id);
		}
		Ships[0] = m_ship;
		Objects[0] = m_object;
	}
	std::vector<int> continuous{23, 32, 33, 34, 35, 36, 37, 54, 83, 114, 117, 119, 120, 121, 122, 123};
	EXPECT_EQ(not_handled, continuous);

	std::vector<int> logged;
	const std::string text = log.contents();
	const std::string marker = "Unknown key ";
	for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
		logged.push_back(std::stoi(text.substr(at + marker.size())));
	}
	std::vector<int> unknown{17, 18};
	for (int id = 24; id <= 31; ++id) {
		unknown.push_back(id);
	}
	for (int id : {51, 52, 53, 55, 56, 57, 58, 59, 60, 61, 62, 68, 84, 85, 102, 103, 108, 109, 110, 111, 113}) {
		unknown.push_back(id);
	}
	for (int id = 124; id <= 128; ++id) {
		unknown.push_back(id);
	}
	std::sort(unknown.begin(), unknown.end());
	EXPECT_EQ(logged, unknown);
}

TEST_F(ControlActionTest, SkipCountsAndBlockFlagsSwallowPresses)
{
	install();
	Control_action_skip_count[TARGET_NEXT] = 2;
	EXPECT_EQ(control_action_do(TARGET_NEXT), 0);
	EXPECT_EQ(control_action_do(TARGET_NEXT), 0);
	EXPECT_EQ(Control_action_skip_count[TARGET_NEXT], 0);
	EXPECT_EQ(control_action_do(TARGET_NEXT), 1);

	Control_action_skip_count[ESCORT_CLEAR] = -1;
	for (int press = 0; press < 3; ++press) {
		EXPECT_EQ(control_action_do(ESCORT_CLEAR), 0);
	}
	EXPECT_EQ(Control_action_skip_count[ESCORT_CLEAR], -1);

	Control_config[SQUADMSG_MENU].disabled = true;
	EXPECT_EQ(control_action_do(SQUADMSG_MENU), 0);
	Control_config[SQUADMSG_MENU] = CC_item();
	Control_config[SQUADMSG_MENU].locked = true;
	EXPECT_EQ(control_action_do(SQUADMSG_MENU), 0);

	Game_mode = GM_DEAD;
	EXPECT_EQ(control_action_do(TARGET_PREV), 0);
	EXPECT_EQ(takeHudCalls(), (std::vector<std::string>{"sensors", "target next +"}));
}

TEST_F(ControlActionTest, PrimitiveSensorsAbsorbEveryTargetingActionAndRecordTheUse)
{
	m_ship.flags.set(Ship::Ship_Flags::Primitive_sensors);
	install();
	advanceMs(5);
	for (int id : {0, 4, 10, 15, 16, 50, 67, 88, 92, 96}) {
		SCOPED_TRACE(id);
		EXPECT_EQ(control_action_do(id), 1);
		EXPECT_NE(Control_config[id].used, 0u);
	}
	EXPECT_TRUE(takeHudCalls().empty());
	// Other actions still work.
	EXPECT_EQ(control_action_do(ESCORT_CLEAR), 1);
	EXPECT_EQ(takeHudCalls(), (std::vector<std::string>{"escort-clear"}));
}

TEST_F(ControlActionTest, DestroyedSensorsAbsorbTargetingWithoutChangingAnything)
{
	install();
	Sensors_work = false;
	EXPECT_EQ(control_action_do(TARGET_NEXT_CLOSEST_HOSTILE), 1);
	EXPECT_EQ(control_action_do(RADAR_RANGE_CYCLE), 1);
	EXPECT_EQ(takeHudCalls(), (std::vector<std::string>{"sensors", "sensors"}));
	EXPECT_EQ(Radar_range, 0);
}

TEST_F(ControlActionTest, EndMissionRefusesWithTheFirstFailureOrStartsTheWarp)
{
	struct Case {
		const char* name;
		void (*damage)(ship&);
		const char* message;
	};
	const Case cases[] = {
		{"engine",
			[](ship& s) {
				s.subsys_info[SUBSYSTEM_ENGINE] = {100.0f, 0.0f};
				s.subsys_info[SUBSYSTEM_NAVIGATION] = {100.0f, 0.0f};
			},
			"Engine failure.  Cannot engage subspace drive."},
		{"navigation", [](ship& s) { s.subsys_info[SUBSYSTEM_NAVIGATION] = {50.0f, 0.0f}; },
			"Navigation failure.  Cannot engage subspace drive."},
		{"damaged but working", [](ship& s) { s.subsys_info[SUBSYSTEM_ENGINE] = {100.0f, 10.0f}; }, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		ship s = m_ship;
		c.damage(s);
		Ships[0] = s;
		Objects[0] = m_object;
		gs[0] = gs_level();
		HUD_messages.clear();
		EXPECT_EQ(control_action_do(END_MISSION), 1);
		if (c.message != nullptr) {
			EXPECT_EQ(lastMessage(), c.message);
			EXPECT_TRUE(postedEvents().empty());
		} else {
			EXPECT_TRUE(HUD_messages.empty());
			EXPECT_EQ(postedEvents(), std::vector<int>{GS_EVENT_PLAYER_WARPOUT_START});
		}
	}

	// A gliding ship cannot jump either.
	Ships[0] = m_ship;
	Objects[0].phys_info.flags |= PF_GLIDING;
	HUD_messages.clear();
	gs[0] = gs_level();
	EXPECT_EQ(control_action_do(END_MISSION), 1);
	EXPECT_EQ(lastMessage(), "Cannot engage subspace drive while gliding.");
	EXPECT_TRUE(postedEvents().empty());

	// A ship without a subspace drive only records the press.
	m_ship.flags.set(Ship::Ship_Flags::No_subspace_drive);
	install();
	gs[0] = gs_level();
	EXPECT_EQ(control_action_do(END_MISSION), 1);
	EXPECT_TRUE(postedEvents().empty());
}

TEST_F(ControlActionTest, EnergyKeysPopUpTheGaugeUnlessTheShipHasNoEnergyTransfer)
{
	install();
	EXPECT_EQ(control_action_do(INCREASE_ENGINE), 1);
	EXPECT_TRUE(hud_gauge_popup_active(HUD_ETS_GAUGE));
	advanceMs(4001);
	EXPECT_FALSE(hud_gauge_popup_active(HUD_ETS_GAUGE));

	Ships[0].flags.set(Ship::Ship_Flags::No_ets);
	takeHudCalls();
	EXPECT_EQ(control_action_do(INCREASE_ENGINE), 1);
	EXPECT_FALSE(hud_gauge_popup_active(HUD_ETS_GAUGE));
	EXPECT_TRUE(takeHudCalls().empty());
}

TEST_F(ControlActionTest, RadarRangeCyclesWithItsMessage)
{
	install();
	const char* const expected[] = {"Radar range set to 10,000 M", "Radar range set to infinity", "Radar range set to 2000 M"};
	for (const char* text : expected) {
		control_action_do(RADAR_RANGE_CYCLE);
		ASSERT_FALSE(HUD_messages.empty());
		EXPECT_EQ(HUD_messages.back().text, text);
		EXPECT_EQ(HUD_messages.back().source, 2);
	}
	EXPECT_EQ(Radar_range, 0);
}

TEST_F(ControlActionTest, HudSwitchesToggle)
{
	install();
	control_action_do(TOGGLE_HUD_CONTRAST);
	control_action_do(TOGGLE_HUD_SHADOWS);
	control_action_do(TOGGLE_HUD);
	control_action_do(MULTI_TOGGLE_NETINFO);
	EXPECT_TRUE(HUD_high_contrast);
	EXPECT_TRUE(HUD_shadows);
	EXPECT_FALSE(HUD_draw);
	EXPECT_TRUE(Show_netinfo);

	std::vector<int> modes;
	for (int press = 0; press < 4; ++press) {
		control_action_do(HUD_TARGETBOX_TOGGLE_WIREFRAME);
		modes.push_back(Targetbox_wire);
	}
	EXPECT_EQ(modes, (std::vector<int>{1, 2, 0, 1}));
	Lock_targetbox_mode = true;
	control_action_do(HUD_TARGETBOX_TOGGLE_WIREFRAME);
	EXPECT_EQ(Targetbox_wire, 1);

	control_action_do(VR_RECENTER);
	EXPECT_TRUE(Openxr_recenter_requested);
}

TEST_F(ControlActionTest, NavCycleAndAutopilot)
{
	install();
	// Nothing usable: no selection.
	EXPECT_EQ(control_action_do(NAV_CYCLE), 1);
	EXPECT_EQ(CurrentNav, -1);
	EXPECT_EQ(control_action_do(AUTO_PILOT_TOGGLE), 1);
	EXPECT_FALSE(AutoPilotEngaged);

	Navs[1].flags = NP_WAYPOINT;
	Navs[3].flags = NP_SHIP | NP_HIDDEN; // hidden: skipped
	Navs[5].flags = NP_SHIP;
	Navs[6].flags = NP_NOACCESS;
	std::vector<int> selected;
	for (int press = 0; press < 3; ++press) {
		control_action_do(NAV_CYCLE);
		selected.push_back(CurrentNav);
	}
	EXPECT_EQ(selected, (std::vector<int>{1, 5, 1}));

	control_action_do(AUTO_PILOT_TOGGLE);
	EXPECT_TRUE(AutoPilotEngaged);
	control_action_do(NAV_CYCLE); // not while engaged
	EXPECT_EQ(CurrentNav, 1);
	control_action_do(AUTO_PILOT_TOGGLE);
	EXPECT_FALSE(AutoPilotEngaged);

	Autopilot_disabled = true;
	control_action_do(AUTO_PILOT_TOGGLE);
	EXPECT_FALSE(AutoPilotEngaged);
}

TEST_F(ControlActionTest, PhotoModeControlsWorkOnlyWhileItIsOn)
{
	install();
	Game_mode = GM_IN_MISSION;
	std::vector<std::pair<std::string, int>> applied;
	Photo_mode_services.set_effect = [&applied](const ZRK_string& name, int value, const vec3d*) {
		applied.emplace_back(name, value);
	};

	control_action_do(PHOTO_MODE_FILTER_NEXT);
	EXPECT_EQ(Photo_mode_parameter, 0);
	control_action_do(TOGGLE_PHOTO_MODE);
	ASSERT_TRUE(Photo_mode_active);
	control_action_do(PHOTO_MODE_FILTER_PREV); // stays on the first
	EXPECT_EQ(Photo_mode_parameter, 0);
	control_action_do(PHOTO_MODE_FILTER_NEXT);
	control_action_do(PHOTO_MODE_PARAM_INCREASE);
	EXPECT_EQ(Photo_mode_parameters[1].value, 101);
	ASSERT_FALSE(applied.empty());
	EXPECT_EQ(applied[applied.size() - 3], std::make_pair(std::string("saturation"), 101));
	control_action_do(PHOTO_MODE_FILTER_RESET);
	EXPECT_EQ(Photo_mode_parameters[1].value, 100);
	control_action_do(TOGGLE_PHOTO_MODE);
	EXPECT_FALSE(Photo_mode_active);
}

TEST_F(ControlActionTest, AutoMatchSpeedTogglesAndStartsMatchingAMovingTarget)
{
	install();
	Objects[1].type = OBJ_SHIP;
	Objects[1].phys_info.fspeed = 20.0f;
	m_player.target_objnum = 1;
	EXPECT_EQ(control_action_do(TOGGLE_AUTO_MATCH_TARGET_SPEED), 1);
	EXPECT_EQ(m_player.flags, PLAYER_FLAGS_AUTO_MATCH_SPEED | PLAYER_FLAGS_MATCH_TARGET);
	EXPECT_TRUE(hud_gauge_popup_active(HUD_AUTO_SPEED));
	control_action_do(TOGGLE_AUTO_MATCH_TARGET_SPEED);
	EXPECT_EQ(m_player.flags, PLAYER_FLAGS_MATCH_TARGET);

	// A stationary target is not matched.
	m_player.flags = 0;
	Objects[1].phys_info.fspeed = 0.05f;
	control_action_do(TOGGLE_AUTO_MATCH_TARGET_SPEED);
	EXPECT_EQ(m_player.flags, PLAYER_FLAGS_AUTO_MATCH_SPEED);
	Objects[1] = object();
}

TEST_F(ControlActionTest, UnknownActionsAreLoggedAndTheProgramGoesOn)
{
	install();
	test::ScopedLog log;
	EXPECT_EQ(control_action_do(FIRE_PRIMARY), 1);
	EXPECT_EQ(control_action_do(CCFG_MAX + 50), 0); // past the table: nothing indexed
	const std::string text = log.contents();
	EXPECT_NE(text.find("Unknown key 17 at code/io/keycontrol:2995\n"), std::string::npos);
	EXPECT_NE(text.find("Unknown key 191 at code/io/keycontrol:2995\n"), std::string::npos);
}

TEST_F(ControlActionTest, WeaponCyclingSelectsBanksAndDelaysTheNewBank)
{
	install();
	EXPECT_EQ(control_action_do(CYCLE_NEXT_PRIMARY), 1);
	EXPECT_EQ(Ships[0].weapons.current_primary_bank, 1);
	EXPECT_TRUE(hud_gauge_popup_active(HUD_WEAPONS_GAUGE));
	// The new bank fires 250 ms later at the soonest.
	EXPECT_FALSE(timestamp_elapsed_legacy(Ships[0].weapons.next_primary_fire_stamp[1]));
	advanceMs(250);
	EXPECT_TRUE(timestamp_elapsed_legacy(Ships[0].weapons.next_primary_fire_stamp[1]));
	control_action_do(CYCLE_PREV_PRIMARY);
	EXPECT_EQ(Ships[0].weapons.current_primary_bank, 0);

	Ships[0].weapons.num_primary_banks = 0;
	control_action_do(CYCLE_NEXT_PRIMARY);
	EXPECT_EQ(lastMessage(), "This ship has no primary weapons");
}

TEST_F(ControlActionTest, DualFireNeedsTwoFiringPointsAndSecondaryWeapons)
{
	install();
	// The ship has no model, so its bank has no second firing point.
	EXPECT_EQ(control_action_do(CYCLE_NUM_MISSLES), 1);
	EXPECT_EQ(lastMessage(), "This secondary bank cannot fire dual missiles");
	Ships[0].flags.set(Ship::Ship_Flags::Secondary_dual_fire);
	control_action_do(CYCLE_NUM_MISSLES);
	EXPECT_EQ(lastMessage(), "Secondary weapon set to normal fire mode");
	EXPECT_FALSE(Ships[0].flags[Ship::Ship_Flags::Secondary_dual_fire]);

	Ships[0].weapons.num_secondary_banks = 0;
	control_action_do(CYCLE_NUM_MISSLES);
	EXPECT_EQ(lastMessage(), "This ship has no secondary weapons");
}

class ControlActionServerTest : public ControlActionTest {
  protected:
	void SetUp() override
	{
		ControlActionTest::SetUp();
		Game_mode = GM_MULTIPLAYER;
		m_host.flags = NETINFO_FLAG_AM_MASTER;
		Net_player = &m_host;
		m_client.m_player = &m_client_player;
		m_client_player.objnum = 2;
		Objects[2].type = OBJ_SHIP;
		Objects[2].instance = 2;
		Objects[2].shield_quadrant.assign(4, 25.0f);
		Ships[2] = m_ship;
		Ships[2].objnum = 2;
	}
	void TearDown() override
	{
		Objects[2] = object();
		Ships[2] = ship();
		ControlActionTest::TearDown();
	}
	static float shieldTotal()
	{
		float total = 0.0f;
		for (float quadrant : Objects[2].shield_quadrant) {
			total += quadrant;
		}
		return total;
	}

	net_player m_host;
	net_player m_client;
	player m_client_player;
};

TEST_F(ControlActionServerTest, ClientShieldEqualizeCostsOncePerSecond)
{
	install();
	EXPECT_EQ(control_action_do_critical(SHIELD_EQUALIZE, &m_client), 1);
	EXPECT_FLOAT_EQ(shieldTotal(), 98.0f);
	control_action_do_critical(SHIELD_EQUALIZE, &m_client);
	EXPECT_FLOAT_EQ(shieldTotal(), 98.0f);
	EXPECT_FLOAT_EQ(Objects[2].shield_quadrant[3], 24.5f);
	advanceMs(1000);
	control_action_do_critical(SHIELD_EQUALIZE, &m_client);
	EXPECT_NEAR(shieldTotal(), 98.0f * 0.98f, 1e-4f);
}

TEST_F(ControlActionServerTest, ClientKeysActOnTheClientShipAndSendItsStateBack)
{
	install();
	EXPECT_EQ(control_action_do_critical(CYCLE_NEXT_PRIMARY, &m_client), 1);
	EXPECT_EQ(Ships[2].weapons.current_primary_bank, 1);
	EXPECT_EQ(Ships[0].weapons.current_primary_bank, 0);
	EXPECT_EQ(control_action_do_critical(DECREASE_WEAPON, &m_client), 1);
	EXPECT_EQ(Multi_ship_state_updates, (std::vector<net_player*>{&m_client, &m_client}));
	// Shield transfers change no weapon or energy state to send.
	control_action_do_critical(SHIELD_XFER_LEFT, &m_client);
	EXPECT_EQ(Multi_ship_state_updates.size(), 2u);

	// A player between ships, or a dying ship, is ignored.
	for (int flag : {NETINFO_FLAG_RESPAWNING, NETINFO_FLAG_LIMBO}) {
		m_client.flags = flag;
		EXPECT_EQ(control_action_do_critical(CYCLE_NEXT_PRIMARY, &m_client), 0);
	}
	m_client.flags = 0;
	Ships[2].flags.set(Ship::Ship_Flags::Dying);
	EXPECT_EQ(control_action_do_critical(CYCLE_NEXT_PRIMARY, &m_client), 0);
}

TEST_F(ControlActionServerTest, EndMissionAndSelfDestructByRole)
{
	install();
	test::ScopedLog log;
	control_action_do(END_MISSION);
	EXPECT_NE(log.contents().find("Server received endgame request, proceeding...\n"), std::string::npos);
	control_action_do(MULTI_SELF_DESTRUCT);
	EXPECT_TRUE(Objects[0].flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_TRUE(Multi_outgoing_packets.empty());

	// A client asks the server instead.
	Objects[0].flags.remove(Object::Object_Flags::Should_be_dead);
	m_host.flags = 0;
	Ships[0].net_signature = 0x1234;
	control_action_do(END_MISSION);
	EXPECT_TRUE(Multi_endgame_requested);
	control_action_do(MULTI_SELF_DESTRUCT);
	EXPECT_EQ(Multi_outgoing_packets, (ZRK_vector<ZRK_vector<ubyte>>{{0xAB, 0x34, 0x12}}));
	EXPECT_FALSE(Objects[0].flags[Object::Object_Flags::Should_be_dead]);

	// A client leaves its weapon keys to the server.
	EXPECT_EQ(control_action_do(CYCLE_NEXT_PRIMARY), 0);
}

TEST_F(ControlActionServerTest, MessageKeysStartTypingForTheirRecipients)
{
	install();
	control_action_do(MULTI_MESSAGE_HOSTILE);
	EXPECT_EQ(Multi_msg_mode, MULTI_MSG_HOSTILE);
	EXPECT_TRUE(Multi_msg_key_down);
	// Another recipient while typing changes nothing.
	Multi_msg_key_down = false;
	control_action_do(MULTI_MESSAGE_ALL);
	EXPECT_EQ(Multi_msg_mode, MULTI_MSG_HOSTILE);
	EXPECT_FALSE(Multi_msg_key_down);
}

TEST(ControlActionTargeting, IdsThatCountAsTargeting)
{
	std::vector<int> targeting;
	for (int id = 0; id < CCFG_MAX; ++id) {
		if (control_action_is_targeting(id)) {
			targeting.push_back(id);
		}
	}
	EXPECT_EQ(targeting, (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 50, 67}));
}

TEST(FactorTable, StepsThroughTheDivisorsAndGrowsOnDemand)
{
	factor_table table(6);
	struct Case {
		uint64_t n, current, next;
	};
	const Case cases[] = {{6, 1, 2}, {6, 2, 3}, {6, 3, 6}, {6, 6, 1}, {7, 1, 7}, {7, 7, 1}, {12, 4, 6}, {1, 1, 1}};
	for (const Case& c : cases) {
		EXPECT_EQ(table.getNext(c.n, c.current), c.next) << c.n << " " << c.current;
	}
	ASSERT_EQ(table.entries().size(), 12u);
	EXPECT_EQ(table.entries()[11], (ZRK_vector<uint64_t>{1, 2, 3, 4, 6, 12}));
	table.resize(4);
	EXPECT_EQ(table.entries().size(), 4u);
	EXPECT_EQ(Factor_table.entries().size(), 6u);
}

TEST(FactorTable, CurrentValueThatIsNoDivisorIsAnError)
{
	factor_table table(6);
	EXPECT_DEATH(table.getNext(7, 2), "unable to locate the current factor");
}

} // namespace
