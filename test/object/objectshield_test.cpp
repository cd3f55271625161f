#include "object/objectshield.h"

#include "gamesequence/gamesequence.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/object.h"
#include "ship/ship.h"
#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, int>> Hit_quadrants;
void record_hit(object* objp, int quadrant)
{
	Hit_quadrants.emplace_back(OBJ_INDEX(objp), quadrant);
}

// A ship object whose shield maximum is 400 (100 per section) with sections of the given strengths.
class ShieldQuadrants : public ::testing::Test {
  protected:
	void SetUp() override
	{
		presenter->setDefaultAnswer(0);
		obj_init();
		ship_reset_all();
		m_saved_threshold = Shield_skip_damage_threshold;
		Shield_skip_damage_threshold = 0.1f;
		Hit_quadrants.clear();
		shield_seam::record_last_hit_quadrant = record_hit;
		m_objnum = obj_create(OBJ_SHIP, -1, 0, nullptr, nullptr, 10.0f, {});
		ASSERT_GE(m_objnum, 0);
		Ships[0].objnum = m_objnum;
		Ships[0].ship_max_shield_strength = 400.0f;
		objp()->shield_quadrant = {100.0f, 100.0f, 100.0f, 100.0f};
	}
	void TearDown() override
	{
		shield_seam::record_last_hit_quadrant = nullptr;
		Shield_skip_damage_threshold = m_saved_threshold;
		Game_mode = m_saved_game_mode;
		Net_player = m_saved_net_player;
		obj_init();
		ship_reset_all();
	}
	object* objp() { return &Objects[m_objnum]; }
	void set(std::vector<float> strengths) { objp()->shield_quadrant.assign(strengths.begin(), strengths.end()); }
	void expect_quadrants(std::vector<float> expected)
	{
		ASSERT_EQ(objp()->shield_quadrant.size(), expected.size());
		for (size_t i = 0; i < expected.size(); ++i) {
			EXPECT_NEAR(objp()->shield_quadrant[i], expected[i], 1e-3f) << "section " << i;
		}
	}

	test::ScopedPresenter presenter;
	int m_objnum = -1;
	float m_saved_threshold = 0.0f;
	int m_saved_game_mode = Game_mode;
	net_player* m_saved_net_player = Net_player;
};

TEST_F(ShieldQuadrants, SettingAndAddingClampToTheSectionMaximum)
{
	struct Case {
		float start;
		float set_to;
		float add;
		float expected;
	};
	const Case cases[] = {
		{50.0f, -5.0f, 0.0f, 0.0f},
		{50.0f, 40.0f, 0.0f, 40.0f},
		{50.0f, 150.0f, 0.0f, 100.0f},
		{50.0f, 50.0f, 70.0f, 100.0f},
		{50.0f, 50.0f, -70.0f, 0.0f},
		{50.0f, 50.0f, -20.0f, 30.0f},
	};
	for (const Case& c : cases) {
		set({c.start, 0.0f, 0.0f, 0.0f});
		shield_set_quadrant_strength(objp(), 0, c.set_to);
		shield_add_quadrant_strength(objp(), 0, c.add);
		EXPECT_FLOAT_EQ(shield_get_quadrant_strength(objp(), 0), c.expected) << c.set_to << " + " << c.add;
	}

	// A zero delta leaves even an over-full section alone; any other delta clamps it.
	set({150.0f, 0.0f, 0.0f, 0.0f});
	shield_add_quadrant_strength(objp(), 0, 0.0f);
	EXPECT_FLOAT_EQ(objp()->shield_quadrant[0], 150.0f);
	shield_add_quadrant_strength(objp(), 0, 1.0f);
	EXPECT_FLOAT_EQ(objp()->shield_quadrant[0], 100.0f);
}

TEST_F(ShieldQuadrants, SettingTheTotalSpreadsItEvenlyWithinTheClamps)
{
	const std::pair<float, float> cases[] = {{200.0f, 50.0f}, {-10.0f, 0.0f}, {1000.0f, 100.0f}};
	for (const auto& [total, each] : cases) {
		shield_set_strength(objp(), total);
		expect_quadrants({each, each, each, each});
	}
	EXPECT_FLOAT_EQ(shield_get_strength(objp()), 400.0f);
}

TEST_F(ShieldQuadrants, MaximaComeFromTheShipOfShipsAndPlayerStartsOnly)
{
	Ships[0].max_shield_multiplier = 0.5f;
	EXPECT_FLOAT_EQ(shield_get_max_strength(objp()), 200.0f);
	EXPECT_FLOAT_EQ(shield_get_max_strength(objp(), true), 400.0f);
	EXPECT_FLOAT_EQ(ship_get_max_shield_strength(&Ships[0]), 200.0f);
	// The section maximum is the unscaled one.
	EXPECT_FLOAT_EQ(shield_get_max_quadrant_strength(objp()), 100.0f);
	set({25.0f, 0.0f, 0.0f, 0.0f});
	EXPECT_FLOAT_EQ(shield_get_quadrant_fraction(objp(), 0), 0.25f);

	objp()->type = OBJ_START;
	EXPECT_FLOAT_EQ(shield_get_max_strength(objp(), true), 400.0f);
	shield_set_max_strength(objp(), 80.0f);
	EXPECT_FLOAT_EQ(Ships[0].ship_max_shield_strength, 400.0f) << "a player start's maximum is not set";

	objp()->type = OBJ_DEBRIS;
	EXPECT_FLOAT_EQ(shield_get_max_strength(objp()), 0.0f);
	EXPECT_FLOAT_EQ(shield_get_quadrant_fraction(objp(), 0), 0.0f);

	objp()->type = OBJ_SHIP;
	shield_set_max_strength(objp(), 80.0f);
	EXPECT_FLOAT_EQ(Ships[0].ship_max_shield_strength, 80.0f);
	Ships[0].ship_max_shield_strength = 0.0f;
	EXPECT_FLOAT_EQ(shield_get_quadrant_fraction(objp(), 0), 0.0f);
}

TEST_F(ShieldQuadrants, NoShieldsReadsZeroAndIsNeverEqualized)
{
	set({100.0f, 50.0f, 30.0f, 20.0f});
	objp()->flags.set(Object::Object_Flags::No_shields);
	EXPECT_FLOAT_EQ(shield_get_quadrant_strength(objp(), 0), 0.0f);
	EXPECT_FLOAT_EQ(shield_get_strength(objp()), 0.0f);
	EXPECT_FALSE(ship_is_shield_up(objp(), 0));
	EXPECT_FALSE(ship_is_shield_up(objp(), -1));
	shield_equalize(objp(), 0.5f, 0.0f);
	expect_quadrants({100.0f, 50.0f, 30.0f, 20.0f});
}

TEST_F(ShieldQuadrants, DamageIsAbsorbedByTheSectionAndTheRestPassesThrough)
{
	struct Case {
		float strength;
		float damage;
		float passed;
		float left;
	};
	const Case cases[] = {
		{30.0f, 50.0f, 20.0f, 0.0f},
		{30.0f, 30.0f, 0.0f, 0.0f},
		{30.0f, 10.0f, 0.0f, 20.0f},
	};
	for (const Case& c : cases) {
		set({100.0f, c.strength, 100.0f, 100.0f});
		EXPECT_FLOAT_EQ(shield_apply_damage(objp(), 1, c.damage), c.passed) << c.damage;
		EXPECT_FLOAT_EQ(objp()->shield_quadrant[1], c.left) << c.damage;
	}
	EXPECT_EQ(Hit_quadrants, (std::vector<std::pair<int, int>>(3, {m_objnum, 1})));
}

TEST_F(ShieldQuadrants, DamageChangesNothingOnAClientOrForOtherObjectsOrSections)
{
	net_player client;
	client.flags = 0;
	net_player server;
	server.flags = NETINFO_FLAG_AM_MASTER;

	struct Case {
		const char* what;
		int game_mode;
		net_player* net;
		int type;
		int quadrant;
		bool absorbed;
	};
	const Case cases[] = {
		{"multiplayer client", GM_MULTIPLAYER, &client, OBJ_SHIP, 0, false},
		{"multiplayer server", GM_MULTIPLAYER, &server, OBJ_SHIP, 0, true},
		{"single player start", 0, nullptr, OBJ_START, 0, true},
		{"debris", 0, nullptr, OBJ_DEBRIS, 0, false},
		{"section -1", 0, nullptr, OBJ_SHIP, -1, false},
		{"section 4", 0, nullptr, OBJ_SHIP, 4, false},
	};
	for (const Case& c : cases) {
		Game_mode = c.game_mode;
		Net_player = c.net;
		objp()->type = c.type;
		set({100.0f, 100.0f, 100.0f, 100.0f});
		Hit_quadrants.clear();
		const float passed = shield_apply_damage(objp(), c.quadrant, 40.0f);
		EXPECT_FLOAT_EQ(passed, c.absorbed ? 0.0f : 40.0f) << c.what;
		EXPECT_FLOAT_EQ(shield_get_strength(objp()), c.absorbed ? 360.0f : 400.0f) << c.what;
		EXPECT_EQ(Hit_quadrants.size(), c.absorbed ? 1u : 0u) << c.what;
	}
}

TEST_F(ShieldQuadrants, HealingSpreadsEvenlyWhenSectionsAreCloseElseGoesToTheFirstWeakest)
{
	// Threshold x scaled maximum = 40.
	struct Case {
		std::vector<float> start;
		std::vector<float> healed;
	};
	const Case cases[] = {
		{{50.0f, 30.0f, 60.0f, 50.0f}, {55.0f, 35.0f, 65.0f, 55.0f}},
		{{80.0f, 30.0f, 30.0f, 70.0f}, {80.0f, 50.0f, 30.0f, 70.0f}},
		{{70.0f, 30.0f, 50.0f, 50.0f}, {70.0f, 50.0f, 50.0f, 50.0f}}, // a spread of exactly 40
	};
	for (const Case& c : cases) {
		set(c.start);
		shield_apply_healing(objp(), 20.0f);
		expect_quadrants(c.healed);
	}

	// The clamp holds for a spread heal too.
	set({98.0f, 90.0f, 95.0f, 90.0f});
	shield_apply_healing(objp(), 20.0f);
	expect_quadrants({100.0f, 95.0f, 100.0f, 95.0f});

	net_player client;
	Game_mode = GM_MULTIPLAYER;
	Net_player = &client;
	set({10.0f, 10.0f, 10.0f, 10.0f});
	shield_apply_healing(objp(), 20.0f);
	expect_quadrants({10.0f, 10.0f, 10.0f, 10.0f});
}

TEST_F(ShieldQuadrants, TransferTakesProportionallyFromTheOtherSections)
{
	// rate 0.25 of 400 is 100, cut to the 80 that section 3 can hold.
	set({50.0f, 50.0f, 50.0f, 20.0f});
	shield_transfer_to_quadrant(objp(), 3, 0.25f);
	expect_quadrants({23.333f, 23.333f, 23.333f, 100.0f});

	// Less in the other sections than the amount: they are emptied.
	set({10.0f, 10.0f, 10.0f, 0.0f});
	shield_transfer_to_quadrant(objp(), 3, 1.0f);
	expect_quadrants({0.0f, 0.0f, 0.0f, 30.0f});

	// A full section and empty others change nothing.
	set({0.0f, 100.0f, 0.0f, 0.0f});
	shield_transfer_to_quadrant(objp(), 1, 0.5f);
	expect_quadrants({0.0f, 100.0f, 0.0f, 0.0f});
	set({0.0f, 50.0f, 0.0f, 0.0f});
	shield_transfer_to_quadrant(objp(), 1, 0.5f);
	expect_quadrants({0.0f, 50.0f, 0.0f, 0.0f});

	for (const int quadrant : {-1, 4}) {
		set({50.0f, 50.0f, 50.0f, 20.0f});
		shield_transfer_to_quadrant(objp(), quadrant, 0.5f);
		expect_quadrants({50.0f, 50.0f, 50.0f, 20.0f});
	}
}

TEST_F(ShieldQuadrants, EqualizeMovesTowardTheAverageUnlessThereIsNothingToDo)
{
	set({100.0f, 50.005f, 30.0f, 20.0f});
	shield_equalize(objp(), 0.5f, 0.0f);
	expect_quadrants({75.0f, 50.00125f, 40.0f, 35.0f});

	set({100.0f, 50.0f, 30.0f, 20.0f});
	shield_equalize(objp(), 1.0f, 0.5f);
	expect_quadrants({25.0f, 25.0f, 25.0f, 25.0f});

	struct Case {
		const char* what;
		std::vector<float> start;
	};
	const Case unchanged[] = {
		{"total 0", {0.0f, 0.0f, 0.0f, 0.0f}},
		{"all equal", {30.0f, 30.0f, 30.0f, 30.0f}},
		{"total at the unscaled maximum", {150.0f, 50.0f, 100.0f, 100.0f}},
		{"one section", {70.0f}},
	};
	for (const Case& c : unchanged) {
		set(c.start);
		shield_equalize(objp(), 0.5f, 0.2f);
		expect_quadrants(c.start);
	}
}

TEST_F(ShieldQuadrants, ShieldIsUpAboveTheThresholdAndNeverAtTwoOrLess)
{
	// Section threshold max(100 x 0.1, 2) = 10; whole shield max(400 x 0.1, 2 x 4) = 40.
	EXPECT_FLOAT_EQ(shield_get_up_threshold(objp()), 10.0f);
	EXPECT_FLOAT_EQ(shield_get_up_threshold(objp(), true), 40.0f);
	set({10.0f, 10.5f, 0.0f, 19.0f});
	EXPECT_FALSE(ship_is_shield_up(objp(), 0));
	EXPECT_TRUE(ship_is_shield_up(objp(), 1));
	EXPECT_FALSE(ship_is_shield_up(objp(), -1)) << "total 39.5";
	set({10.0f, 10.5f, 0.0f, 20.0f});
	EXPECT_TRUE(ship_is_shield_up(objp(), 4)) << "total 40.5";

	// A tiny maximum still needs more than 2 per section and 2 per section in total.
	Ships[0].ship_max_shield_strength = 4.0f;
	EXPECT_FLOAT_EQ(shield_get_up_threshold(objp()), 2.0f);
	EXPECT_FLOAT_EQ(shield_get_up_threshold(objp(), true), 8.0f);
	set({1.9f, 2.1f, 2.0f, 2.1f});
	EXPECT_FALSE(ship_is_shield_up(objp(), 0));
	EXPECT_TRUE(ship_is_shield_up(objp(), 1));
	EXPECT_FALSE(ship_is_shield_up(objp(), 2));
	EXPECT_TRUE(ship_is_shield_up(objp(), -1));
}

TEST_F(ShieldQuadrants, QuadrantOfAPointInTheStandardLayout)
{
	struct Case {
		vec3d point;
		int quadrant;
	};
	const Case cases[] = {
		{{0.0f, 0.0f, 10.0f}, 1},   // straight ahead
		{{0.0f, 0.0f, -10.0f}, 2},  // straight behind
		{{5.0f, 0.0f, 5.0f}, 0},    // on the right front diagonal
		{{10.0f, 7.0f, 0.0f}, 0},   // right; y is ignored
		{{-10.0f, -7.0f, 0.0f}, 3}, // left
		{{-5.0f, 0.0f, 5.0f}, 1},   // on the left front diagonal
	};
	for (const Case& c : cases) {
		EXPECT_EQ(shield_get_quadrant_from_point(&c.point), c.quadrant)
			<< c.point.x << "," << c.point.z;
		EXPECT_EQ(shield_get_quadrant_from_point(&c.point, objp()), c.quadrant);
	}
}

TEST_F(ShieldQuadrants, ModelPointShieldsPickTheNearestShieldPoint)
{
	ship_info cls;
	cls.flags.set(Ship::Info_Flags::Model_point_shields);
	Ship_info.push_back(cls);
	Ships[0].ship_info_index = 0;

	const vec3d point = vm_make_vec(0.0f, 0.0f, 10.0f);
	EXPECT_EQ(shield_get_quadrant_from_point(&point, objp()), -1) << "no shield points";

	Ships[0].shield_points = {vm_make_vec(0.0f, 0.0f, -10.0f), vm_make_vec(10.0f, 0.0f, 10.0f),
		vm_make_vec(-10.0f, 0.0f, 10.0f), vm_make_vec(0.0f, 0.0f, 9.0f)};
	EXPECT_EQ(shield_get_quadrant_from_point(&point, objp()), 3);
	const vec3d between = vm_make_vec(0.0f, 0.0f, 20.0f);
	Ships[0].shield_points.pop_back();
	EXPECT_EQ(shield_get_quadrant_from_point(&between, objp()), 1) << "the first of two equally near points";
}

} // namespace
