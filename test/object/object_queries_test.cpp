// Questions about objects answered through their type's own table: team, model and model instance,
// hull and shield fractions, gliding, docking state, the average ship position, the table usage
// figures and following a docking parent.

#include "object/object.h"

#include "model/model_fixture.h"

#include "asteroid/asteroid.h"
#include "gamesequence/gamesequence.h"
#include "network/multi.h"
#include "debris/debris.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "model/model.h"
#include "object/objectdock.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "util/recording_presenter.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class ObjectQueries : public ::testing::Test {
  protected:
	void SetUp() override
	{
		presenter->setDefaultAnswer(0);
		obj_init();
		ship_reset_all();
		weapon_reset_all();
		Debris.clear();
		m_saved_traitor = Iff_traitor;
		m_saved_running = Mivrel_running;
		Mivrel_running = false;
	}
	void TearDown() override
	{
		Iff_traitor = m_saved_traitor;
		Mivrel_running = m_saved_running;
		Player_ship = nullptr;
		dock_seam::ai_dock_align_to_parent = nullptr;
		dock_seam::ai_is_docking_with = nullptr;
		Debris.clear();
		Props.clear();
		Asteroids[0] = asteroid();
		obj_init();
		ship_reset_all();
		weapon_reset_all();
	}
	object* make(int type, int instance, const vec3d& pos = vm_zero_vector)
	{
		const int objnum = obj_create(type, -1, instance, nullptr, &pos, 1.0f, {});
		EXPECT_GE(objnum, 0);
		return &Objects[objnum];
	}
	object* make_ship(int shipnum, const vec3d& pos = vm_zero_vector)
	{
		object* objp = make(OBJ_SHIP, shipnum, pos);
		Ships[shipnum].objnum = OBJ_INDEX(objp);
		return objp;
	}
	bool asserted(const std::string& text)
	{
		for (const auto& box : presenter->boxes) {
			if (box.message.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	test::ScopedPresenter presenter;
	int m_saved_traitor = 0;
	bool m_saved_running = false;
};

TEST_F(ObjectQueries, TeamOfEachObjectType)
{
	Iff_traitor = 3;
	Ships[4].team = 2;
	Weapons[7].team = 1;
	Debris.resize(2);
	Debris[1].team = 5;
	Ships[0].team = 6;
	Player_ship = &Ships[0];

	struct Case {
		int type;
		int instance;
		int team;
		const char* report;
	};
	const Case cases[] = {
		{OBJ_SHIP, 4, 2, nullptr},
		{OBJ_WEAPON, 7, 1, nullptr},
		{OBJ_DEBRIS, 1, 5, nullptr},
		{OBJ_ASTEROID, 0, 3, nullptr},
		{OBJ_JUMP_NODE, -1, 6, nullptr},
		{OBJ_DEBRIS, 0, -1, "Obj_team called for a debris object with no team."},
		{OBJ_FIREBALL, 0, -1, "Obj_team called for a object of type Fireball with no team."},
		{OBJ_WAYPOINT, 0, -1, "Obj_team called for a object of type Waypoint with no team."},
		{OBJ_PROP, 0, -1, "Obj_team called for a object of type Prop with no team."},
		{OBJ_OBSERVER, 0, -1, "Obj_team called for a object of type Observer with no team."},
	};
	for (const Case& c : cases) {
		presenter->boxes.clear();
		object* objp = make(c.type, c.instance);
		EXPECT_EQ(obj_team(objp), c.team) << Object_type_names[c.type];
		if (c.report != nullptr) {
			EXPECT_TRUE(asserted(c.report)) << c.report;
		} else {
			EXPECT_TRUE(presenter->boxes.empty()) << Object_type_names[c.type];
		}
	}

	// A jump node without a player ship has no team.
	Player_ship = nullptr;
	presenter->boxes.clear();
	EXPECT_EQ(obj_team(make(OBJ_JUMP_NODE, -1)), -1);
	EXPECT_TRUE(asserted("Jump Node with no team"));
}

TEST_F(ObjectQueries, HullFractionOfShips)
{
	Ships[1].ship_max_hull_strength = 200.0f;
	object* objp = make_ship(1);
	struct Case {
		float hull;
		bool allow_negative;
		float pct;
	};
	const Case cases[] = {
		{150.0f, false, 0.75f},
		{-50.0f, false, 0.0f},
		{-50.0f, true, -0.25f},
		{250.0f, false, 1.25f},
	};
	for (const Case& c : cases) {
		objp->hull_strength = c.hull;
		EXPECT_FLOAT_EQ(get_hull_pct(objp, c.allow_negative), c.pct) << c.hull;
	}

	presenter->boxes.clear();
	Ships[1].ship_max_hull_strength = 0.0f;
	EXPECT_FLOAT_EQ(get_hull_pct(objp), 0.0f);
	EXPECT_TRUE(asserted("total_strength > 0.0f"));
	EXPECT_FLOAT_EQ(get_hull_pct(make(OBJ_ASTEROID, 0)), 0.0f);
}

TEST_F(ObjectQueries, ShieldFractionUsesTheMaximumTimesTheRechargeFraction)
{
	object* objp = make_ship(2);
	objp->shield_quadrant = {10.0f, 20.0f, 30.0f, 40.0f};
	Ships[2].ship_max_shield_strength = 200.0f;
	Ships[2].max_shield_recharge = 0.5f;
	EXPECT_FLOAT_EQ(get_shield_pct(objp), 1.0f);
	Ships[2].max_shield_recharge = 1.0f;
	EXPECT_FLOAT_EQ(get_shield_pct(objp), 0.5f);
	EXPECT_FLOAT_EQ(get_shield_pct(objp, &Ships[2]), 0.5f);
	objp->flags.set(Object::Object_Flags::No_shields);
	EXPECT_FLOAT_EQ(get_shield_pct(objp), 0.0f);
	objp->flags.remove(Object::Object_Flags::No_shields);
	Ships[2].max_shield_recharge = 0.0f;
	EXPECT_FLOAT_EQ(get_shield_pct(objp), 0.0f) << "a maximum product of 0";
	EXPECT_FLOAT_EQ(get_shield_pct(make(OBJ_DEBRIS, 0)), 0.0f);
}

TEST_F(ObjectQueries, GlidingFlagsPlainAndForced)
{
	object* objp = make_ship(0);
	EXPECT_FALSE(object_get_gliding(objp));
	object_set_gliding(objp, true, true);
	EXPECT_TRUE(object_get_gliding(objp));
	EXPECT_EQ(objp->phys_info.flags & (PF_GLIDING | PF_FORCE_GLIDE), static_cast<uint32_t>(PF_FORCE_GLIDE));

	// Turning the plain glide off leaves a forced one in place.
	object_set_gliding(objp, false, false);
	EXPECT_TRUE(object_get_gliding(objp));

	// Turning a glide off resumes thrust from the velocity in the object's own axes.
	objp->orient.rvec = vm_make_vec(0.0f, 0.0f, -1.0f);
	objp->orient.fvec = vm_make_vec(1.0f, 0.0f, 0.0f);
	objp->phys_info.vel = vm_make_vec(30.0f, 2.0f, 5.0f);
	object_set_gliding(objp, false, true);
	EXPECT_FALSE(object_get_gliding(objp));
	EXPECT_FLOAT_EQ(objp->phys_info.ramp_vel.x, -5.0f);
	EXPECT_FLOAT_EQ(objp->phys_info.ramp_vel.y, 2.0f);
	EXPECT_FLOAT_EQ(objp->phys_info.ramp_vel.z, 30.0f);
}

TEST_F(ObjectQueries, AverageShipPositionIgnoresShipsMarkedForDeletion)
{
	vec3d average;
	obj_get_average_ship_pos(&average);
	EXPECT_FLOAT_EQ(vm_vec_length(&average), 0.0f);

	make_ship(0, vm_make_vec(10.0f, 0.0f, 0.0f));
	make_ship(1, vm_make_vec(0.0f, 20.0f, 0.0f));
	object* doomed = make_ship(2, vm_make_vec(1000.0f, 0.0f, 0.0f));
	doomed->flags.set(Object::Object_Flags::Should_be_dead);
	make(OBJ_ASTEROID, 0, vm_make_vec(-500.0f, 0.0f, 0.0f));
	obj_get_average_ship_pos(&average);
	EXPECT_FLOAT_EQ(average.x, 5.0f);
	EXPECT_FLOAT_EQ(average.y, 10.0f);
}

TEST_F(ObjectQueries, UsageFiguresOfTheTables)
{
	make_ship(0);
	make_ship(1)->flags.set(Object::Object_Flags::Should_be_dead);
	Weapons[3].objnum = OBJ_INDEX(make(OBJ_WEAPON, 3));
	make(OBJ_ASTEROID, 0);
	object_usage_stats stats{};
	obj_get_usage_stats(&stats);
	EXPECT_EQ(stats.objects, 4);
	EXPECT_EQ(stats.max_objects, MAX_OBJECTS);
	EXPECT_EQ(stats.peak_objects, Obj_peak_count);
	EXPECT_GE(stats.peak_objects, 4);
	EXPECT_EQ(stats.ships, 1);
	EXPECT_EQ(stats.max_ships, MAX_SHIPS);
	EXPECT_EQ(stats.weapons, 1);
	EXPECT_EQ(stats.max_weapons, MAX_WEAPONS);
}

TEST_F(ObjectQueries, DockingStateAndSameSlot)
{
	object* a = make_ship(0);
	object* b = make_ship(1);
	EXPECT_FALSE(object_is_docked(a));
	dock_attach_objects(a, 0, b, 0);
	EXPECT_TRUE(object_is_docked(a));
	EXPECT_FALSE(object_is_dead_docked(a));

	EXPECT_TRUE(object_same_slot(nullptr, nullptr));
	EXPECT_FALSE(object_same_slot(a, nullptr));
	EXPECT_FALSE(object_same_slot(nullptr, b));
	EXPECT_TRUE(object_same_slot(a, &Objects[OBJ_INDEX(a)]));
	EXPECT_FALSE(object_same_slot(a, b));
}

std::vector<std::pair<int, int>> Followed;
void record_follow(object* child, object* parent)
{
	Followed.emplace_back(OBJ_INDEX(child), OBJ_INDEX(parent));
}
bool always_docking(const object*, const object*)
{
	return true;
}

TEST_F(ObjectQueries, FollowingADockedParentUsesTheAiAlignmentUnlessStillDocking)
{
	Followed.clear();
	dock_seam::ai_dock_align_to_parent = record_follow;
	object* child = make_ship(0);
	object* parent = make_ship(1);
	dock_attach_objects(child, 0, parent, 2);
	obj_follow_docked_parent(child, parent);
	EXPECT_EQ(Followed, (std::vector<std::pair<int, int>>{{OBJ_INDEX(child), OBJ_INDEX(parent)}}));

	dock_seam::ai_is_docking_with = always_docking;
	obj_follow_docked_parent(child, parent);
	EXPECT_EQ(Followed.size(), 1u) << "the docking AI places the pair itself";
	Mivrel_running = true;
	obj_follow_docked_parent(child, parent);
	EXPECT_EQ(Followed.size(), 2u) << "the editor always follows";

	// Objects that are not docked to each other are left where they are.
	object* stranger = make_ship(2);
	presenter->boxes.clear();
	obj_follow_docked_parent(stranger, parent);
	EXPECT_EQ(Followed.size(), 2u);
	EXPECT_TRUE(asserted("dock_check_find_direct_docked_object"));
}

// ---- a player's fire and afterburner requests ----

struct FireSpy {
	std::vector<std::string> calls;
	bool press_result = false;
	bool release_result = false;
	bool gate = true;
	bool seeker = false;
	bool on_release = false;
};
FireSpy Spy;

class PlayerFire : public ObjectQueries {
  protected:
	void SetUp() override
	{
		ObjectQueries::SetUp();
		Spy = FireSpy();
		namespace seam = obj_player_fire_seam;
		seam::set_primary_trigger = [](object*, bool held) { Spy.calls.push_back(held ? "hold primary" : "let go primary"); };
		seam::fire_primary = [](object*) { Spy.calls.push_back("fire primary"); };
		seam::stop_fire_primary = [](object*) { Spy.calls.push_back("stop primary"); };
		seam::fire_secondary = [](object*) { Spy.calls.push_back("fire secondary"); };
		seam::secondary_trigger_press = [](object*) {
			Spy.calls.push_back("press secondary");
			return Spy.press_result;
		};
		seam::secondary_trigger_release = [](object*) {
			Spy.calls.push_back("release secondary");
			return Spy.release_result;
		};
		seam::launch_countermeasure = [](object*) { Spy.calls.push_back("countermeasure"); };
		seam::afterburner_gate = [](object*) { return Spy.gate; };
		seam::afterburners_start = [](object*) { Spy.calls.push_back("afterburner on"); };
		seam::afterburners_stop = [](object*, bool released) {
			Spy.calls.push_back(released ? "afterburner off, released" : "afterburner off");
		};
		seam::secondary_homes_by_seeker = [](object*) { return Spy.seeker; };
		seam::secondary_fires_on_release = [](object*) { return Spy.on_release; };
		m_saved_game_mode = Game_mode;
		m_saved_net_player = Net_player;
		m_player = make_ship(0);
		m_player->flags.set(Object::Object_Flags::Player_ship);
	}
	void TearDown() override
	{
		namespace seam = obj_player_fire_seam;
		seam::set_primary_trigger = nullptr;
		seam::fire_primary = nullptr;
		seam::stop_fire_primary = nullptr;
		seam::fire_secondary = nullptr;
		seam::secondary_trigger_press = nullptr;
		seam::secondary_trigger_release = nullptr;
		seam::launch_countermeasure = nullptr;
		seam::afterburner_gate = nullptr;
		seam::afterburners_start = nullptr;
		seam::afterburners_stop = nullptr;
		seam::secondary_homes_by_seeker = nullptr;
		seam::secondary_fires_on_release = nullptr;
		Game_mode = m_saved_game_mode;
		Net_player = m_saved_net_player;
		Player_obj = nullptr;
		ObjectQueries::TearDown();
	}

	object* m_player = nullptr;
	int m_saved_game_mode = 0;
	net_player* m_saved_net_player = nullptr;
};

TEST_F(PlayerFire, RequestsBecomeShipOperationsInOrder)
{
	using Calls = std::vector<std::string>;
	struct Case {
		const char* what;
		control_info ci;
		FireSpy spy;
		Calls calls;
	};
	auto controls = [](int primary, int secondary, int cmeasure, int ab_start, int ab_stop) {
		control_info ci;
		ci.fire_primary_count = primary;
		ci.fire_secondary_count = secondary;
		ci.fire_countermeasure_count = cmeasure;
		ci.afterburner_start = ab_start;
		ci.afterburner_stop = ab_stop;
		return ci;
	};
	FireSpy pressed_fires_later;
	pressed_fires_later.press_result = true;
	FireSpy held_trigger;
	held_trigger.release_result = true;
	FireSpy closed_gate;
	closed_gate.gate = false;
	const Case cases[] = {
		{"nothing", controls(0, 0, 0, 0, 0), FireSpy(), Calls{"let go primary", "stop primary", "release secondary"}},
		{"primary and countermeasure", controls(1, 0, 1, 0, 0), FireSpy(),
			Calls{"hold primary", "fire primary", "countermeasure", "release secondary"}},
		{"secondary fires at once", controls(0, 2, 0, 0, 0), FireSpy(),
			Calls{"let go primary", "stop primary", "press secondary", "fire secondary"}},
		{"secondary fires on release", controls(0, 1, 0, 0, 0), pressed_fires_later,
			Calls{"let go primary", "stop primary", "press secondary"}},
		{"a held trigger let go", controls(0, 0, 0, 0, 0), held_trigger,
			Calls{"let go primary", "stop primary", "release secondary", "fire secondary"}},
		{"afterburner on and off", controls(0, 0, 0, 1, 1), FireSpy(),
			Calls{"let go primary", "stop primary", "release secondary", "afterburner on", "afterburner off, released"}},
		{"afterburner gate closed", controls(0, 0, 0, 1, 0), closed_gate,
			Calls{"let go primary", "stop primary", "release secondary"}},
	};
	for (const Case& c : cases) {
		Spy = c.spy;
		control_info ci = c.ci;
		obj_process_player_fire(m_player, &ci);
		EXPECT_EQ(Spy.calls, c.calls) << c.what;
		EXPECT_EQ(ci.fire_secondary_count, 0) << c.what;
	}
}

TEST_F(PlayerFire, AMultiplayerClientLeavesSeekersToTheServer)
{
	net_player client;
	Game_mode = GM_MULTIPLAYER;
	Net_player = &client;
	control_info ci;
	ci.fire_primary_count = 1;
	ci.fire_secondary_count = 1;

	// A remote player's ship on a client: no primary, and a seeker is not fired.
	Spy.seeker = true;
	obj_process_player_fire(m_player, &ci);
	EXPECT_TRUE(Spy.calls.empty());
	EXPECT_EQ(ci.fire_secondary_count, 1);

	// The client's own ship mirrors the trigger of a seeker that fires on release, without firing.
	Player_obj = m_player;
	Spy.on_release = true;
	obj_process_player_fire(m_player, &ci);
	EXPECT_EQ(Spy.calls, (std::vector<std::string>{"hold primary", "fire primary", "press secondary"}));

	// A weapon that does not seek fires on the client too.
	Spy = FireSpy();
	obj_process_player_fire(m_player, &ci);
	EXPECT_EQ(Spy.calls, (std::vector<std::string>{"hold primary", "fire primary", "press secondary", "fire secondary"}));

	// Objects other than ships are left alone.
	Spy = FireSpy();
	m_player->type = OBJ_OBSERVER;
	obj_process_player_fire(m_player, &ci);
	EXPECT_TRUE(Spy.calls.empty());
}

// ---- model and model instance per type ----

class ObjectModelQueries : public test::ModelTest {
  protected:
	void SetUp() override
	{
		test::ModelTest::SetUp();
		obj_init();
		ship_reset_all();
		weapon_reset_all();
		Jump_nodes.clear();
		Props.clear();
		Debris.clear();
	}
	void TearDown() override
	{
		Jump_nodes.clear();
		Props.clear();
		Prop_info.clear();
		Debris.clear();
		Asteroid_info.clear();
		Asteroids[1] = asteroid();
		Raw_model_objects.clear();
		obj_init();
		ship_reset_all();
		weapon_reset_all();
		test::ModelTest::TearDown();
	}
	object* make(int type, int instance)
	{
		const int objnum = obj_create(type, -1, instance, nullptr, nullptr, 1.0f, {});
		EXPECT_GE(objnum, 0);
		return &Objects[objnum];
	}
};

TEST_F(ObjectModelQueries, ModelAndInstanceOfEachObjectType)
{
	write_model(JN_DEFAULT_MODEL, test::brm::sample_jump_node());
	start();
	const vec3d origin = vm_zero_vector;
	Jump_nodes.emplace_back(&origin);
	const CJumpNode& node = Jump_nodes.back();
	ASSERT_GE(node.GetPolymodelInstanceNum(), 0);
	const int model = node.GetModelNumber();
	ASSERT_GE(model, 0);

	ship_info sip;
	sip.model_num = model;
	Ship_info.push_back(sip);
	Ships[3].ship_info_index = 0;
	Ships[3].model_instance_num = 11;
	weapon_info wip;
	wip.model_num = model;
	Weapon_info.push_back(wip);
	Weapons[5].weapon_info_index = 0;
	Weapons[5].model_instance_num = 12;
	Debris.resize(1);
	Debris[0].model_num = model;
	Debris[0].model_instance_num = 13;
	asteroid_info rock;
	rock.subtypes.resize(2);
	rock.subtypes[1].model_number = model;
	Asteroid_info.push_back(rock);
	Asteroids[1].asteroid_type = 0;
	Asteroids[1].asteroid_subtype = 1;
	Asteroids[1].model_instance_num = 14;
	Raw_model_objects[9] = raw_model_object{model, 15};
	prop_info pip;
	pip.model_num = model;
	Prop_info.push_back(pip);
	Props.resize(2);
	Props[1].emplace();
	Props[1]->prop_info_index = 0;
	Props[1]->model_instance_num = 16;

	struct Case {
		const char* what;
		object* objp;
		int model;
		int instance;
	};
	const Case cases[] = {
		{"ship", make(OBJ_SHIP, 3), model, 11},
		{"weapon", make(OBJ_WEAPON, 5), model, 12},
		{"debris", make(OBJ_DEBRIS, 0), model, 13},
		{"asteroid", make(OBJ_ASTEROID, 1), model, 14},
		{"jump node", node.GetSCPObject(), -1, node.GetPolymodelInstanceNum()},
		{"raw model", make(OBJ_RAW_BRM, 9), model, 15},
		{"raw model without an entry", make(OBJ_RAW_BRM, 8), -1, -1},
		{"prop", make(OBJ_PROP, 1), model, 16},
		{"empty prop slot", make(OBJ_PROP, 0), -1, -1},
		{"prop beyond the list", make(OBJ_PROP, 7), -1, -1},
		{"waypoint", make(OBJ_WAYPOINT, 0), -1, -1},
		{"none", nullptr, -1, -1},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(object_get_model(c.objp), c.model) << c.what;
		EXPECT_EQ(object_get_model_instance(c.objp), c.instance) << c.what;
	}
	EXPECT_EQ(object_get_model_ptr(cases[0].objp), model_get(model));
	EXPECT_EQ(object_get_model_ptr(cases[4].objp), nullptr);
	EXPECT_EQ(object_get_model_instance_ptr(cases[4].objp), model_get_instance(node.GetPolymodelInstanceNum()));
	EXPECT_EQ(object_get_model_instance_ptr(cases[10].objp), nullptr);
}

} // namespace
