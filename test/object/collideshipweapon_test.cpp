// Weapons hitting ships and props: shields and hull, the big-object prediction and its re-check
// times, damage, the collision hooks and the worker variant.

#include "object/collideshipweapon_fixture.h"

#include "scripting/hook_catalogue.h"
#include "utils/threading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <map>
#include <utility>
#include <cmath>
#include <string>
#include <vector>

namespace test {
namespace {

collision_pair pair_of(object* a, object* b)
{
	collision_pair pair;
	pair.a = a;
	pair.b = b;
	pair.next_check_time = 1;
	return pair;
}

// The shot used by most cases: along +z from 30 behind the ship's centre to `end_z`, through the
// rear of the shield (z = -15) and of the hull (z = -10).
constexpr float SHOT_SPEED = 500.0f;

TEST_F(ShipWeaponTest, ShieldsAndHullDecideWhatIsHit)
{
	struct Case {
		const char* name;
		float section;
		bool pierce;
		bool no_shields;
		bool dying;
		float end_z;
		int quadrant; // -2: nothing hit
		float hit_z;
	};
	const Case cases[] = {
		{"shield up", 100.0f, false, false, false, -5.0f, 2, -15.0f},
		{"shield up, hull out of reach", 100.0f, false, false, false, -12.0f, 2, -15.0f},
		{"section down falls to the hull", 0.0f, false, false, false, -5.0f, -1, -10.0f},
		{"section down, hull out of reach", 0.0f, false, false, false, -12.0f, -2, 0.0f},
		{"pierce shields", 100.0f, true, false, false, -5.0f, -1, -10.0f},
		{"no shields", 100.0f, false, true, false, -5.0f, -1, -10.0f},
		{"dying ship", 100.0f, false, false, true, -5.0f, -1, -10.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TearDown();
		SetUp();
		Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Pierce_shields, c.pierce);
		object* ship_obj = add_ship(vm_zero_vector, 30.0f, 0, c.section);
		if (c.no_shields) {
			ship_obj->flags.set(Object::Object_Flags::No_shields);
		}
		Ships[ship_obj->instance].flags.set(Ship::Ship_Flags::Dying, c.dying);
		object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, c.end_z), SHOT_SPEED);
		collision_pair pair = pair_of(ship_obj, weapon_obj);
		ship_weapon_collide(&pair);

		const auto damage = damage_calls();
		if (c.quadrant == -2) {
			EXPECT_TRUE(damage.empty());
			continue;
		}
		ASSERT_EQ(damage.size(), 1u);
		EXPECT_EQ(damage[0].quadrant, c.quadrant);
		EXPECT_NEAR(damage[0].point.z, c.hit_z, 1e-3f);
	}
}

TEST_F(ShipWeaponTest, SurfaceShieldsTakeTheHullWhereTheModelHasNoShieldMesh)
{
	brm::Model bare = box_model();
	bare.has_shield = false;
	bare.shield = brm::Shield();
	bare.shield_tree.clear();
	polymodel* pm = load_more("bare.brm", bare);
	ASSERT_NE(pm, nullptr);
	ASSERT_EQ(pm->shield.n_tris, 0);
	Ship_info[0].model_num = pm->id;

	struct Case {
		const char* name;
		bool surface;
		bool bypass;
		float section;
		int quadrant;
	};
	const Case cases[] = {
		{"plain shields without a mesh", false, false, 100.0f, -1},
		{"surface shields", true, false, 100.0f, 2},
		{"surface shields that allow bypass", true, true, 100.0f, -1},
		{"surface shields, section down", true, false, 0.0f, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		calls.clear();
		Ship_info[0].flags.set(Ship::Info_Flags::Surface_shields, c.surface);
		Ship_info[0].auto_spread_allow_bypass = c.bypass;
		object* ship_obj = add_ship(vm_zero_vector, 30.0f, 0, c.section);
		Ships[ship_obj->instance].model_instance_num = model_create_instance(OBJ_INDEX(ship_obj), pm->id);
		object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
		collision_pair pair = pair_of(ship_obj, weapon_obj);
		ship_weapon_collide(&pair);
		const auto damage = damage_calls();
		ASSERT_EQ(damage.size(), 1u);
		EXPECT_EQ(damage[0].quadrant, c.quadrant);
		EXPECT_NEAR(damage[0].point.z, -10.0f, 1e-3f) << "the hull's face, not the shield's";
	}
}

TEST_F(ShipWeaponTest, AutoSpreadShieldsWidenTheShotOnceItHasFlownItsSpan)
{
	struct Case {
		const char* name;
		float spread;
		float min_span;
		bool just_launched;
		bool bypass;
		int hit; // -2 nothing, -1 hull, 0 a shield section
	};
	// The shot passes 2 units beside the hull.
	const Case cases[] = {
		{"a spread wider than the miss", 5.0f, -1.0f, false, false, 0},
		{"the same with bypass", 5.0f, -1.0f, false, true, -1},
		{"a spread narrower than the miss", 1.0f, -1.0f, false, false, -2},
		{"a shot younger than its minimum span", 5.0f, 100.0f, true, false, -2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		calls.clear();
		ship_info& sip = Ship_info[0];
		sip.flags.set(Ship::Info_Flags::Auto_spread_shields);
		sip.auto_spread = c.spread;
		sip.auto_spread_min_weapon_span = c.min_span;
		sip.auto_spread_allow_bypass = c.bypass;
		object* ship_obj = add_ship(vm_zero_vector);
		object* weapon_obj = add_weapon(vm_make_vec(12, 0, -30), vm_make_vec(12, 0, -5), SHOT_SPEED);
		Weapons[weapon_obj->instance].start_pos = c.just_launched ? vm_make_vec(12, 0, -30) : vm_make_vec(12, 0, -500);
		collision_pair pair = pair_of(ship_obj, weapon_obj);
		ship_weapon_collide(&pair);
		const auto damage = damage_calls();
		if (c.hit == -2) {
			EXPECT_TRUE(damage.empty());
			continue;
		}
		ASSERT_EQ(damage.size(), 1u);
		if (c.hit == -1) {
			EXPECT_EQ(damage[0].quadrant, -1);
		} else {
			EXPECT_GE(damage[0].quadrant, 0);
		}
		// The hit lies on the shot's own line.
		EXPECT_NEAR(damage[0].point.x, 12.0f, 1e-3f);
		EXPECT_LT(damage[0].point.z, -5.0f);
	}
}

TEST_F(ShipWeaponTest, AClassWithoutAModelHasNothingToHit)
{
	Ship_info[0].model_num = -1;
	object* ship_obj = add_ship(vm_zero_vector);
	object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
	collision_pair pair = pair_of(ship_obj, weapon_obj);
	ship_weapon_collide(&pair);
	collision_work_result result;
	ship_weapon_collide_deferred(result, &pair);
	EXPECT_TRUE(damage_calls().empty());
	// A worker must not raise a report about the missing model.
	EXPECT_FALSE(warned("Invalid model number"));
}

TEST_F(ShipWeaponTest, ADownSectionIsReportedToTheAiWhenTheProfileAsks)
{
	for (const bool fix : {false, true}) {
		TearDown();
		SetUp();
		Ai_profiles[0].fix_ai_shield_management_bug = fix;
		object* ship_obj = add_ship(vm_zero_vector, 30.0f, 0, 0.0f);
		object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
		collision_pair pair = pair_of(ship_obj, weapon_obj);
		ship_weapon_collide(&pair);
		const auto names = call_names();
		const bool reported = std::find(names.begin(), names.end(), "last_hit_quadrant") != names.end();
		EXPECT_EQ(reported, fix);
		if (fix) {
			EXPECT_EQ(calls.front().quadrant, 2);
		}
	}
}

TEST_F(ShipWeaponTest, AHitRunsTheDamageChainInOrder)
{
	curve_mass = 3.0f;
	object* ship_obj = add_ship(vm_zero_vector);
	Ships[ship_obj->instance].wing_status_wing_index = 1;
	Ships[ship_obj->instance].wing_status_wing_pos = 2;
	Weapon_info[0].shield_impact_effect_radius = 4.0f;
	object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
	collision_pair pair = pair_of(ship_obj, weapon_obj);
	EXPECT_EQ(ship_weapon_collide(&pair), 0);

	const std::vector<std::string> expected = {"flash", "weapon_hit", "damage", "hud_shield", "wingman", "whack"};
	EXPECT_EQ(call_names(), expected);
	EXPECT_GE(calls[0].quadrant, 0) << "the flash names the shield triangle";
	EXPECT_FLOAT_EQ(calls[0].value, 4.0f);
	EXPECT_EQ(calls[1].quadrant, 2);
	EXPECT_FLOAT_EQ(calls[2].value, 50.0f);
	EXPECT_EQ(calls[3].quadrant, 2);
	EXPECT_EQ(calls[4].quadrant, 12);
	// velocity × class mass × "Mass Mult"
	EXPECT_FLOAT_EQ(calls[5].value, SHOT_SPEED * 2.0f * 3.0f);

	// The weapon keeps the query of its hit, without pointers into the test's locals.
	const weapon& wp = Weapons[weapon_obj->instance];
	ASSERT_NE(wp.collisionInfo, nullptr);
	EXPECT_NEAR(wp.collisionInfo->hit_point_world.z, -15.0f, 1e-3f);
	EXPECT_EQ(wp.collisionInfo->p0, nullptr);
	EXPECT_EQ(wp.collisionInfo->orient, nullptr);
}

TEST_F(ShipWeaponTest, AMultiplayerClientLeavesTheLaserPushToTheServer)
{
	struct Case {
		int game_mode;
		int net_flags;
		int subtype;
		bool whack;
	};
	const Case cases[] = {
		{0, 0, WP_LASER, true},
		{GM_MULTIPLAYER, 0, WP_LASER, false},
		{GM_MULTIPLAYER, 0, WP_MISSILE, true},
		{GM_MULTIPLAYER, NETINFO_FLAG_AM_MASTER, WP_LASER, true},
	};
	net_player me;
	for (const Case& c : cases) {
		calls.clear();
		Game_mode = c.game_mode;
		me.flags = c.net_flags;
		Net_player = c.game_mode != 0 ? &me : nullptr;
		Weapon_info[0].subtype = c.subtype;
		object* ship_obj = add_ship(vm_zero_vector);
		object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
		const vec3d hit = vm_make_vec(0, 0, -10);
		ship_weapon_apply_damage(ship_obj, weapon_obj, &hit, &hit, -1, -1, nullptr);
		const auto names = call_names();
		EXPECT_EQ(std::find(names.begin(), names.end(), "whack") != names.end(), c.whack)
			<< c.game_mode << " " << c.net_flags << " " << c.subtype;
	}
	Game_mode = 0;
	Net_player = nullptr;
}

TEST_F(ShipWeaponTest, ShieldDamageMultGoesWithEveryShieldSection)
{
	curve_damage = 1.5f;
	curve_shield = 2.0f;
	struct Case {
		int quadrant;
		float damage;
	};
	// Section 0 counts like the others: a shield hit is a shield hit wherever it lands.
	const Case cases[] = {{-1, 75.0f}, {0, 150.0f}, {1, 150.0f}, {3, 150.0f}};
	object* ship_obj = add_ship(vm_zero_vector);
	object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
	const vec3d hit = vm_make_vec(0, 0, -10);
	for (const Case& c : cases) {
		calls.clear();
		ship_weapon_apply_damage(ship_obj, weapon_obj, &hit, &hit, c.quadrant, -1, nullptr);
		const auto damage = damage_calls();
		ASSERT_EQ(damage.size(), 1u);
		EXPECT_FLOAT_EQ(damage[0].value, c.damage) << c.quadrant;
		EXPECT_EQ(damage[0].quadrant, c.quadrant);
	}
}

TEST_F(ShipWeaponTest, AShotFromTheRightHitsSectionZeroWithTheShieldMult)
{
	curve_shield = 2.0f;
	object* ship_obj = add_ship(vm_zero_vector);
	object* weapon_obj = add_weapon(vm_make_vec(30, 0, 0), vm_make_vec(5, 0, 0), 0.0f);
	weapon_obj->phys_info.vel = vm_make_vec(-SHOT_SPEED, 0, 0);
	weapon_obj->phys_info.speed = SHOT_SPEED;
	weapon_obj->orient.fvec = vm_make_vec(-1, 0, 0);
	weapon_obj->orient.rvec = vm_make_vec(0, 0, 1);
	collision_pair pair = pair_of(ship_obj, weapon_obj);
	ship_weapon_collide(&pair);
	const auto damage = damage_calls();
	ASSERT_EQ(damage.size(), 1u);
	EXPECT_EQ(damage[0].quadrant, 0);
	EXPECT_FLOAT_EQ(damage[0].value, 100.0f);
}

TEST_F(ShipWeaponTest, FriendlyAndSelfDamageCaps)
{
	struct Case {
		const char* name;
		int weapon_team;
		bool own_shot;
		float friendly_cap;
		float self_cap;
		float damage;
	};
	const Case cases[] = {
		{"friendly fire over the cap", 0, false, 10.0f, -1.0f, 10.0f},
		{"a negative cap is no cap", 0, false, -1.0f, -1.0f, 50.0f},
		{"enemy fire is never capped", 1, false, 10.0f, 5.0f, 50.0f},
		{"own shot takes the self cap", 0, true, 10.0f, 5.0f, 5.0f},
		{"own shot without a self cap takes the friendly cap", 0, true, 10.0f, -1.0f, 10.0f},
		{"a cap above the damage changes nothing", 0, false, 80.0f, -1.0f, 50.0f},
	};
	collide_seam::game_skill_level = 3;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		calls.clear();
		ai_profile_t& profile = Ai_profiles[0];
		for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
			// Only the current skill level's values may count.
			profile.max_weapon_friendly_fire_damage[i] = i == 3 ? c.friendly_cap : 1.0f;
			profile.max_weapon_self_damage[i] = i == 3 ? c.self_cap : 1.0f;
		}
		object* ship_obj = add_ship(vm_zero_vector, 30.0f, 0);
		object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED, c.weapon_team,
			c.own_shot ? OBJ_INDEX(ship_obj) : -1);
		const vec3d hit = vm_make_vec(0, 0, -10);
		ship_weapon_apply_damage(ship_obj, weapon_obj, &hit, &hit, -1, -1, nullptr);
		const auto damage = damage_calls();
		ASSERT_EQ(damage.size(), 1u);
		EXPECT_FLOAT_EQ(damage[0].value, c.damage);
	}
}

TEST_F(ShipWeaponTest, DamageFadesOverItsDamageTimeAndWithTheAngleOfIncidence)
{
	struct Case {
		const char* name;
		float damage_time;
		float atten;
		float life_left;
		float max_mult;
		float min_mult;
		vec3d normal;
		float damage;
	};
	const vec3d head_on = vm_make_vec(0, 0, -1);
	const Case cases[] = {
		{"no damage time", -1.0f, -1.0f, 0.5f, 1.0f, 1.0f, head_on, 100.0f},
		{"life above the damage time", 2.0f, -1.0f, 3.0f, 1.0f, 1.0f, head_on, 100.0f},
		{"half the damage time left", 2.0f, -1.0f, 1.0f, 1.0f, 1.0f, head_on, 50.0f},
		{"attenuated toward a floor", 2.0f, 20.0f, 1.0f, 1.0f, 1.0f, head_on, 60.0f},
		{"a damage time of 0 at the end of life", 0.0f, -1.0f, 0.0f, 1.0f, 1.0f, head_on, 100.0f},
		{"head-on incidence", -1.0f, -1.0f, 1.0f, 2.0f, 0.5f, head_on, 200.0f},
		{"grazing incidence", -1.0f, -1.0f, 1.0f, 2.0f, 0.5f, vm_make_vec(1, 0, 0), 50.0f},
		{"a face turned away counts as grazing", -1.0f, -1.0f, 1.0f, 2.0f, 0.5f, vm_make_vec(0, 0, 1), 50.0f},
	};
	Weapon_info[0].damage = 100.0f;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		calls.clear();
		weapon_info& wip = Weapon_info[0];
		wip.damage_time = c.damage_time;
		wip.atten_damage = c.atten;
		wip.angle_of_incidence_max_mult = c.max_mult;
		wip.angle_of_incidence_min_mult = c.min_mult;
		object* ship_obj = add_ship(vm_zero_vector, 30.0f, 0);
		object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
		Weapons[weapon_obj->instance].lifeleft = c.life_left;
		const vec3d hit = vm_make_vec(0, 0, -10);
		ship_weapon_apply_damage(ship_obj, weapon_obj, &hit, &hit, -1, -1, &c.normal);
		const auto damage = damage_calls();
		ASSERT_EQ(damage.size(), 1u);
		EXPECT_FLOAT_EQ(damage[0].value, c.damage);
	}
}

TEST_F(ShipWeaponTest, AnArrivingShipIsNeverHit)
{
	const Ship::Ship_Flags stages[] = {Ship::Ship_Flags::Arriving_stage_1,
		Ship::Ship_Flags::Arriving_stage_1_dock_follower, Ship::Ship_Flags::Arriving_stage_2,
		Ship::Ship_Flags::Arriving_stage_2_dock_follower};
	for (const auto stage : stages) {
		calls.clear();
		object* ship_obj = add_ship(vm_zero_vector);
		Ships[ship_obj->instance].flags.set(stage);
		object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
		const ship_weapon_collision_data result = ship_weapon_test(ship_obj, weapon_obj, 0.0f);
		EXPECT_TRUE(result.no_collision);
		EXPECT_FALSE(result.process);
		EXPECT_FALSE(result.danger) << "not even a danger warning";
		collision_pair pair = pair_of(ship_obj, weapon_obj);
		ship_weapon_collide(&pair);
		EXPECT_TRUE(calls.empty()) << static_cast<int>(stage);
	}
}

TEST_F(ShipWeaponTest, ThePortalOfADepartingShipHidesWhatLiesBehindIt)
{
	struct Case {
		vec3d portal_forward;
		bool hit;
	};
	// The hits lie at z = -15 and -10: behind a portal at the centre facing +z, before one facing -z.
	const Case cases[] = {{vm_make_vec(0, 0, 1), false}, {vm_make_vec(0, 0, -1), true}};
	for (const Case& c : cases) {
		calls.clear();
		object* ship_obj = add_ship(vm_zero_vector);
		ship& s = Ships[ship_obj->instance];
		s.flags.set(Ship::Ship_Flags::Depart_warp);
		s.warp_out.active = true;
		s.warp_out.pos = vm_zero_vector;
		s.warp_out.orient.fvec = c.portal_forward;
		object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
		collision_pair pair = pair_of(ship_obj, weapon_obj);
		ship_weapon_collide(&pair);
		EXPECT_EQ(damage_calls().size(), c.hit ? 1u : 0u) << c.portal_forward.z;
	}
}

// A cruiser of radius 1000 around the box model, at rest, for the big-object path.
class BigShipWeaponTest : public ShipWeaponTest {
  protected:
	void SetUp() override
	{
		ShipWeaponTest::SetUp();
		Ship_info[0].flags.remove(Ship::Info_Flags::Fighter);
		Ship_info[0].flags.set(Ship::Info_Flags::Cruiser);
		// Exact predicted times: nothing of the current frame is added.
		Frametime = 0.0f;
	}

	// The ship without shields: only the hull's rear face (z = -10) is hit.
	object* big_ship()
	{
		object* objp = add_ship(vm_zero_vector, 1000.0f);
		objp->flags.set(Object::Object_Flags::No_shields);
		return objp;
	}

	// A weapon `distance` in front of the hull's rear face, flying at it at 1000 per second; its
	// last frame ended one unit further back.
	object* weapon_at(float distance)
	{
		const vec3d pos = vm_make_vec(0, 0, -10.0f - distance);
		return add_weapon(vm_make_vec(0, 0, pos.z - 1.0f), pos, 1000.0f);
	}

	static int ms_ahead(int stamp) { return stamp - timestamp_from_delta_legacy(0); }
};

TEST_F(BigShipWeaponTest, TheBigObjectPathStartsInsideTheSphereOfOnePointTwoSquaredRadii)
{
	struct Case {
		float centre_distance; // in radii
		bool big_path;
	};
	// 1.09 r is 1.1881 r², inside 1.2 r²; 1.1 r is 1.21 r², outside.
	const Case cases[] = {{1.09f, true}, {1.1f, false}};
	for (const Case& c : cases) {
		object* ship_obj = big_ship();
		object* weapon_obj = weapon_at(c.centre_distance * 1000.0f - 10.0f);
		collision_pair pair = pair_of(ship_obj, weapon_obj);
		EXPECT_EQ(ship_weapon_collide(&pair), 0);
		if (c.big_path) {
			// The hull lies 1080 ahead: a re-check 200 ms before the predicted hit.
			EXPECT_NEAR(ms_ahead(pair.next_check_time), 880, 1);
		} else {
			// The estimate of the normal path: contact within 200 ms, so the next pass.
			EXPECT_EQ(pair.next_check_time, 1);
		}
		EXPECT_TRUE(damage_calls().empty());
	}
}

TEST_F(BigShipWeaponTest, PredictedHitsScheduleTheirReCheck)
{
	struct Case {
		float distance;
		int ahead_ms; // -1: the next pass
	};
	const Case cases[] = {{150.0f, -1}, {1200.0f, 1000}, {900.0f, 700}};
	for (const Case& c : cases) {
		object* ship_obj = big_ship();
		object* weapon_obj = weapon_at(c.distance);
		int next_hit = -5;
		const ship_weapon_collision_data predicted = ship_weapon_test(ship_obj, weapon_obj, 2.0f, &next_hit);
		EXPECT_NEAR(next_hit, static_cast<int>(c.distance), 1);
		EXPECT_FALSE(predicted.hit.has_value()) << "a hit in the future is no hit yet";
		EXPECT_FALSE(predicted.no_collision);

		collision_pair pair = pair_of(ship_obj, weapon_obj);
		const ship_weapon_collision_data result = check_inside_radius_for_big_objects(ship_obj, weapon_obj, &pair);
		EXPECT_FALSE(result.no_collision) << c.distance << ": the pair is kept";
		if (c.ahead_ms < 0) {
			EXPECT_EQ(pair.next_check_time, 1) << c.distance;
		} else {
			EXPECT_NEAR(ms_ahead(pair.next_check_time), c.ahead_ms, 1) << c.distance;
		}
	}
	EXPECT_TRUE(damage_calls().empty());
}

TEST_F(BigShipWeaponTest, AWeaponThatMissesAShipAtRestIsForgotten)
{
	object* ship_obj = big_ship();
	// Flying away from the ship.
	object* weapon_obj = weapon_at(100.0f);
	weapon_obj->phys_info.vel.z = -1000.0f;
	collision_pair pair = pair_of(ship_obj, weapon_obj);
	EXPECT_EQ(ship_weapon_collide(&pair), 1);
	EXPECT_TRUE(calls.empty());
}

TEST_F(BigShipWeaponTest, ThePredictionSurvivesSpeedsAndTimeConstantsThatWouldDivideByZero)
{
	struct Case {
		const char* name;
		float ship_max_speed;
		float ship_speed; // sideways
		float accel_time;
		float weapon_speed;
		bool kept;
	};
	const Case cases[] = {
		{"ship faster than the weapon", 2000.0f, 0.0f, 2.0f, 1000.0f, true},
		{"ship exactly as fast as the weapon", 1000.0f, 0.0f, 1.0f, 1000.0f, true},
		{"no forward time constant", 200.0f, 100.0f, 0.0f, 1000.0f, true},
		{"a ship that cannot move at all", 0.0f, 0.0f, 0.0f, 1000.0f, false},
		{"a weapon at rest inside", 0.0f, 0.0f, 0.0f, 0.0f, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Ship_info[0].max_vel_forward = c.ship_max_speed;
		object* ship_obj = big_ship();
		ship_obj->phys_info.vel = vm_make_vec(c.ship_speed, 0, 0);
		ship_obj->phys_info.speed = c.ship_speed;
		ship_obj->phys_info.forward_accel_time = c.accel_time;
		object* weapon_obj = weapon_at(100.0f);
		// Away from the hull: only the drift estimate decides.
		weapon_obj->phys_info.vel.z = -c.weapon_speed;
		Weapons[weapon_obj->instance].weapon_max_vel = c.weapon_speed;
		collision_pair pair = pair_of(ship_obj, weapon_obj);
		pair.next_check_time = -7;
		const ship_weapon_collision_data result = check_inside_radius_for_big_objects(ship_obj, weapon_obj, &pair);
		EXPECT_EQ(!result.no_collision, c.kept);
		if (c.kept) {
			// Never longer than the weapon's 5 s of life.
			const bool next_pass = pair.next_check_time == 1;
			const int ahead = ms_ahead(pair.next_check_time);
			EXPECT_TRUE(next_pass || (ahead > 0 && ahead <= 5000)) << pair.next_check_time;
		} else {
			EXPECT_EQ(pair.next_check_time, -7) << "a forgotten pair keeps what it had";
		}
	}
}

TEST_F(ShipWeaponTest, TheSpeedBoundApproachesTheClassSpeedOverTheTimeConstant)
{
	Ship_info[0].max_vel_forward = 100.0f;
	object* ship_obj = add_ship(vm_zero_vector);
	ship_obj->phys_info.speed = 20.0f;
	object* weapon_obj = add_weapon(vm_zero_vector, vm_zero_vector, 60.0f);
	struct Case {
		object* objp;
		float accel_time;
		float t;
		float bound;
	};
	const Case cases[] = {
		{ship_obj, 2.0f, 0.0f, 20.0f},
		{ship_obj, 2.0f, 2.0f, 20.0f + (1.0f - std::exp(-1.0f)) * 80.0f},
		{ship_obj, 2.0f, 1000.0f, 100.0f},
		{ship_obj, 0.0f, 5.0f, 20.0f},
		{ship_obj, -1.0f, 5.0f, 20.0f},
		{weapon_obj, 2.0f, 5.0f, 60.0f},
	};
	for (const Case& c : cases) {
		c.objp->phys_info.forward_accel_time = c.accel_time;
		EXPECT_NEAR(ship_speed_upper_bound(c.objp, c.t), c.bound, 1e-3f) << c.accel_time << " " << c.t;
	}
}

TEST_F(ShipWeaponTest, AHomingWeaponThatPassedItsTargetDetonates)
{
	struct Case {
		const char* name;
		bool fixed_setting;
		float age;
		bool invisible_rule;
		bool homes_here;
		bool detonates;
	};
	const Case cases[] = {
		{"passed its target", false, 1.0f, false, true, true},
		{"the fixed detonation setting", true, 1.0f, false, true, false},
		{"too young", false, 0.4f, false, true, false},
		{"don't-collide-invisible", false, 1.0f, true, true, false},
		{"homing on another ship", false, 1.0f, false, false, false},
	};
	Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Homing_heat);
	Weapon_info[0].shockwave_inner_radius = 60.0f;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Fixed_missile_detonation = c.fixed_setting;
		Missiontime = static_cast<int64_t>(c.age * 65536.0f);
		object* ship_obj = add_ship(vm_zero_vector);
		Ships[ship_obj->instance].flags.set(Ship::Ship_Flags::Dont_collide_invis, c.invisible_rule);
		// Beyond the ship, flying on away from it.
		object* weapon_obj = add_weapon(vm_make_vec(0, 0, 20), vm_make_vec(0, 0, 40), SHOT_SPEED);
		weapon& wp = Weapons[weapon_obj->instance];
		wp.creation_time = 0;
		wp.homing_object = c.homes_here ? ship_obj : nullptr;
		collision_pair pair = pair_of(ship_obj, weapon_obj);
		ship_weapon_collide(&pair);
		EXPECT_EQ(wp.lifeleft == 0.001f, c.detonates);
		EXPECT_EQ((wp.weapon_flags & WF_DETONATE_PASSED_TARGET) != 0, c.detonates);
		EXPECT_TRUE(damage_calls().empty());
	}
}

object_handle Noted;
float Danger_of[MAX_OBJECTS];

TEST_F(ShipWeaponTest, TheAiNotesTheMostDangerousIncomingWeapon)
{
	ship_weapon_seam::ai_danger_weapon = [](object*) { return &Noted; };
	ship_weapon_seam::ai_weapon_danger = [](const object*, const object* weapon_obj) {
		return Danger_of[OBJ_INDEX(weapon_obj)];
	};
	object* ship_obj = add_ship(vm_zero_vector);
	object* first = add_weapon(vm_zero_vector, vm_zero_vector, 10.0f);
	object* second = add_weapon(vm_zero_vector, vm_zero_vector, 10.0f);

	Noted = object_handle();
	ship_note_danger_weapon(ship_obj, first);
	EXPECT_EQ(Noted.objnum, OBJ_INDEX(first)) << "none recorded yet";

	struct Case {
		float recorded_danger;
		float new_danger;
		object* expected;
	};
	const Case cases[] = {{5.0f, 3.0f, second}, {3.0f, 5.0f, first}, {4.0f, 4.0f, first}};
	for (const Case& c : cases) {
		Noted = object_handle(first);
		Danger_of[OBJ_INDEX(first)] = c.recorded_danger;
		Danger_of[OBJ_INDEX(second)] = c.new_danger;
		ship_note_danger_weapon(ship_obj, second);
		EXPECT_EQ(Noted.objnum, OBJ_INDEX(c.expected)) << c.recorded_danger << " " << c.new_danger;
	}

	// A recorded weapon whose slot moved on is kept as it is.
	Noted = object_handle(first);
	Noted.sig = first->signature + 1000;
	ship_note_danger_weapon(ship_obj, second);
	EXPECT_EQ(Noted.objnum, OBJ_INDEX(first));
}

TEST_F(ShipWeaponTest, TheHooksDecideWhetherTheEngineResponds)
{
	struct Case {
		bool weapon_overrides;
		bool ship_overrides;
		std::vector<std::string> ran;
		bool response;
	};
	const Case cases[] = {
		{false, false, {"weapon", "ship"}, true},
		{true, false, {"weapon"}, false},
		{false, true, {"ship"}, false},
		{true, true, {"weapon"}, false},
	};
	for (const Case& c : cases) {
		TearDown();
		SetUp();
		start_hooks();
		bind(*OnWeaponCollision, "weapon", c.weapon_overrides);
		bind(*OnShipCollision, "ship", c.ship_overrides);
		object* ship_obj = add_ship(vm_zero_vector);
		object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
		collision_pair pair = pair_of(ship_obj, weapon_obj);
		ship_weapon_collide(&pair);
		EXPECT_EQ(hook_tags, c.ran) << c.weapon_overrides << c.ship_overrides;
		EXPECT_FALSE(warned("does not accept parameter")) << "every variable is one the hook documents";
		EXPECT_EQ(damage_calls().size(), c.response ? 1u : 0u) << c.weapon_overrides << c.ship_overrides;
		// The weapon keeps its query whatever the scripts decide.
		EXPECT_NE(Weapons[weapon_obj->instance].collisionInfo, nullptr);
	}
}

TEST_F(ShipWeaponTest, ThePropVariantHandsTheHitToTheWeaponOnly)
{
	struct Case {
		bool prop_overrides;
		bool handed;
	};
	for (const Case c : {Case{false, true}, Case{true, false}}) {
		TearDown();
		SetUp();
		start_hooks();
		bind(*OnPropCollision, "prop", c.prop_overrides);
		object* prop_obj = add_prop(vm_zero_vector);
		ASSERT_NE(prop_obj, nullptr);
		object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
		collision_pair pair = pair_of(prop_obj, weapon_obj);
		EXPECT_EQ(prop_weapon_collide(&pair), 0);
		EXPECT_EQ(hook_tags, std::vector<std::string>{"prop"});
		EXPECT_FALSE(warned("does not accept parameter"));
		EXPECT_TRUE(damage_calls().empty()) << "props take no damage";
		if (c.handed) {
			ASSERT_EQ(calls.size(), 1u);
			EXPECT_EQ(calls[0].what, "weapon_hit");
			EXPECT_EQ(calls[0].quadrant, -1);
			EXPECT_NEAR(calls[0].point.z, -10.0f, 1e-3f);
		} else {
			EXPECT_TRUE(calls.empty());
		}
	}
}

TEST_F(ShipWeaponTest, APropMissIsLeftToTheEstimate)
{
	object* prop_obj = add_prop(vm_zero_vector);
	ASSERT_NE(prop_obj, nullptr);
	// Flying away from the prop: it can never be reached.
	object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -40), -SHOT_SPEED);
	weapon_obj->orient.fvec = vm_make_vec(0, 0, -1);
	weapon_obj->orient.rvec = vm_make_vec(-1, 0, 0);
	collision_pair pair = pair_of(prop_obj, weapon_obj);
	EXPECT_EQ(prop_weapon_collide(&pair), 1);
	EXPECT_TRUE(calls.empty());
}

TEST_F(BigShipWeaponTest, ABigPropIsHitOnlyWhenThePredictedHitIsDue)
{
	object* prop_obj = add_prop(vm_zero_vector);
	ASSERT_NE(prop_obj, nullptr);
	// Above 500 the prediction over the weapon's flight inside the prop's sphere applies.
	prop_obj->radius = 1000.0f;
	object* weapon_obj = weapon_at(900.0f);
	collision_pair pair = pair_of(prop_obj, weapon_obj);
	EXPECT_EQ(prop_weapon_collide(&pair), 0);
	EXPECT_TRUE(calls.empty()) << "a hit 0.9 s away is not handed over yet";
	EXPECT_NEAR(ms_ahead(pair.next_check_time), 700, 1);

	// Once it is due, it is handed over and the pair is forgotten.
	object* near_weapon = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
	near_weapon->phys_info.flags |= PF_CONST_VEL;
	Frametime = 0.05f;
	collision_pair near_pair = pair_of(prop_obj, near_weapon);
	EXPECT_EQ(prop_weapon_collide(&near_pair), 1);
	ASSERT_EQ(calls.size(), 1u);
	EXPECT_EQ(calls[0].what, "weapon_hit");
}

// Runs one pair both ways; the deferred result is applied the way the pair manager applies it.
struct Outcome {
	int never_again = 0;
	int next_check_time = 0;
	std::vector<std::string> calls;
	std::vector<float> values;
};

TEST_F(ShipWeaponTest, TheWorkerVariantGivesTheDirectOutcome)
{
	struct Case {
		const char* name;
		float section;
		float end_z;
		bool big;
	};
	const Case cases[] = {
		{"shield hit", 100.0f, -5.0f, false},
		{"hull hit", 0.0f, -5.0f, false},
		{"miss", 100.0f, -20.0f, false},
		{"predicted on the big-object path", 100.0f, -300.0f, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Outcome outcomes[2];
		for (int deferred = 0; deferred < 2; ++deferred) {
			TearDown();
			SetUp();
			if (c.big) {
				Ship_info[0].flags.remove(Ship::Info_Flags::Fighter);
				Ship_info[0].flags.set(Ship::Info_Flags::Cruiser);
			}
			object* ship_obj = add_ship(vm_zero_vector, c.big ? 1000.0f : 30.0f, 0, c.section);
			const vec3d last = vm_make_vec(0, 0, c.big ? -325.0f : -30.0f);
			object* weapon_obj = add_weapon(last, vm_make_vec(0, 0, c.end_z), SHOT_SPEED);
			collision_pair pair = pair_of(ship_obj, weapon_obj);
			Outcome& out = outcomes[deferred];
			if (deferred == 0) {
				out.never_again = ship_weapon_collide(&pair);
			} else {
				collision_work_result result;
				ship_weapon_collide_deferred(result, &pair);
				EXPECT_TRUE(calls.empty()) << "the worker changes nothing";
				out.never_again = result.never_again ? 1 : 0;
				if (result.payload.has_value()) {
					ASSERT_NE(result.apply_fn, nullptr);
					result.apply_fn(&pair, result.payload);
				}
			}
			out.next_check_time = pair.next_check_time;
			for (const SeamCall& call : calls) {
				out.calls.push_back(call.what);
				out.values.push_back(call.value);
			}
		}
		EXPECT_EQ(outcomes[0].never_again, outcomes[1].never_again);
		EXPECT_NEAR(outcomes[0].next_check_time, outcomes[1].next_check_time, 2);
		EXPECT_EQ(outcomes[0].calls, outcomes[1].calls);
		EXPECT_EQ(outcomes[0].values, outcomes[1].values);
	}
}

TEST_F(ShipWeaponTest, ADeferredPayloadOfAnotherTypeIsRefused)
{
	object* ship_obj = add_ship(vm_zero_vector);
	object* weapon_obj = add_weapon(vm_zero_vector, vm_zero_vector, 10.0f);
	collision_pair pair = pair_of(ship_obj, weapon_obj);
	std::any payload = 5;
	EXPECT_THROW(ship_weapon_apply_deferred(&pair, payload), std::bad_any_cast);
	EXPECT_TRUE(calls.empty());
}

TEST_F(ShipWeaponTest, GroupsAndThePlayersWarpOutKeepThePairWithoutATest)
{
	struct Case {
		const char* name;
		int ship_groups;
		int weapon_groups;
		bool player;
		int control_mode;
		bool hit;
	};
	const Case cases[] = {
		{"plain", 0, 0, false, 0, true},
		{"a shared collision group", 0x6, 0x4, false, 0, false},
		{"different groups", 0x2, 0x4, false, 0, true},
		{"the player warping out", 0, 0, true, 2, false},
		{"the player in the first warp-out stage", 0, 0, true, 1, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		calls.clear();
		object* ship_obj = add_ship(vm_zero_vector);
		ship_obj->collision_groups = c.ship_groups;
		Player_obj = c.player ? ship_obj : nullptr;
		collide_seam::player_control_mode = c.control_mode;
		object* weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
		weapon_obj->collision_groups = c.weapon_groups;
		collision_pair pair = pair_of(ship_obj, weapon_obj);
		EXPECT_EQ(ship_weapon_collide(&pair), 0);
		EXPECT_EQ(damage_calls().size(), c.hit ? 1u : 0u);
	}
	Player_obj = nullptr;
}

TEST_F(ShipWeaponTest, ACollisionPassHandsThePairToTheWorkersWithTheShipFirst)
{
	// Whichever object has the lower slot, the response sees the ship as `a`.
	for (const bool weapon_first : {true, false}) {
		TearDown();
		SetUp();
		collide_restore_responses();
		const int saved_detail = Game_detail_flags;
		Game_detail_flags |= DETAIL_FLAG_COLLISION;
		object* weapon_obj = nullptr;
		object* ship_obj = nullptr;
		if (weapon_first) {
			weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
			ship_obj = add_ship(vm_zero_vector);
		} else {
			ship_obj = add_ship(vm_zero_vector);
			weapon_obj = add_weapon(vm_make_vec(0, 0, -30), vm_make_vec(0, 0, -5), SHOT_SPEED);
		}
		collide_sort_and_sweep();
		Game_detail_flags = saved_detail;
		const auto damage = damage_calls();
		ASSERT_EQ(damage.size(), 1u) << weapon_first;
		EXPECT_EQ(damage[0].objnum, OBJ_INDEX(ship_obj));
		EXPECT_EQ(damage[0].quadrant, 2);
		EXPECT_NE(Weapons[weapon_obj->instance].collisionInfo, nullptr);
	}
}

TEST_F(ShipWeaponTest, PassesGiveTheSameHitsWithNoOneAndSeveralPoolThreads)
{
	// Three ships in a row, each with two shots: one that hits its rear shield, one that stops short.
	auto run = [this](size_t threads) {
		TearDown();
		SetUp();
		collide_restore_responses();
		const int saved_detail = Game_detail_flags;
		Game_detail_flags |= DETAIL_FLAG_COLLISION;
		for (int i = 0; i < 3; ++i) {
			const float x = 100.0f * static_cast<float>(i);
			add_ship(vm_make_vec(x, 0, 0));
			add_weapon(vm_make_vec(x, 0, -30), vm_make_vec(x, 0, -5), SHOT_SPEED);
			add_weapon(vm_make_vec(x + 5.0f, 0, -40), vm_make_vec(x + 5.0f, 0, -20), SHOT_SPEED);
		}
		threaded_workers_start(threads);
		collide_sort_and_sweep();
		threaded_workers_stop();
		Game_detail_flags = saved_detail;
		std::vector<std::pair<int, int>> hits;
		for (const SeamCall& c : damage_calls()) {
			hits.emplace_back(c.objnum, c.quadrant);
		}
		std::sort(hits.begin(), hits.end());
		std::map<uint32_t, int> cache;
		for (const auto& item : Collision_pair_cache) {
			cache[item.first] = item.second.next_check_time;
		}
		return std::make_pair(hits, cache);
	};
	const auto inline_run = run(0);
	ASSERT_EQ(inline_run.first.size(), 3u);
	for (size_t threads : {1u, 3u}) {
		const auto threaded = run(threads);
		EXPECT_EQ(threaded.first, inline_run.first) << threads;
		EXPECT_EQ(threaded.second, inline_run.second) << threads;
	}
}

TEST_F(ShipWeaponTest, TheProgramTableHoldsTheResponsesAndWorkerTests)
{
	const int codes[] = {(OBJ_SHIP << 8) | OBJ_WEAPON, (OBJ_WEAPON << 8) | OBJ_SHIP, (OBJ_PROP << 8) | OBJ_WEAPON,
		(OBJ_WEAPON << 8) | OBJ_PROP};
	for (int code : codes) {
		collide_set_response(code, nullptr);
	}
	collide_set_deferred_test(codes[0], nullptr);
	collide_set_deferred_test(codes[1], nullptr);

	collide_restore_responses();
	EXPECT_EQ(collide_dispatch_row(codes[0])->response, &ship_weapon_collide);
	EXPECT_EQ(collide_dispatch_row(codes[1])->response, &ship_weapon_collide);
	EXPECT_EQ(collide_dispatch_row(codes[2])->response, &prop_weapon_collide);
	EXPECT_EQ(collide_dispatch_row(codes[3])->response, &prop_weapon_collide);
	EXPECT_TRUE(collide_has_deferred_test(codes[0]));
	EXPECT_TRUE(collide_has_deferred_test(codes[1]));
}

} // namespace
} // namespace test
