// Collision estimates and path checks: when a weapon pair is next tested, the swept-sphere
// subdivision (also with inputs that would never stop halving), the removal of weapons that expire
// before their next test, the obstacle and path checks, and the weapons' flight under gravity.

#include "collide_fixture.h"

#include "model/model_fixture.h"
#include "object/collision_physics.h"
#include "object/objectdock.h"

#include <cmath>
#include <limits>

namespace {

using Object::Object_Flags;
using test::CollideWorld;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();
// A next_check_time no estimate writes.
constexpr int UNTOUCHED = 0x7777;

class CollideEstimates : public CollideWorld {};

TEST_F(CollideEstimates, WeaponNextCheckFollowsTheEarliestPossibleContact)
{
	struct Case {
		const char* name;
		float speed;       // the weapon's current speed, along +z
		bool const_vel;    // PF_CONST_VEL
		bool turns;        // the class's "turns" flag
		float max_speed;   // the weapon record's maximum speed
		float life;        // seconds left
		bool gravity;      // mission gravity and a weapon gravity constant
		float target_z;    // the target (radius 10) lies on the z axis
		float target_max;  // its forward maximum speed
		float target_vz;   // its velocity along z
		int result;
		int next_delay;    // -1: untouched, 0: the next pass, else milliseconds from now
	};
	const Case cases[] = {
		{"closing laser: re-test 200 ms before contact", 500, true, false, 0, 5, false, 1000, 0, 0, 0, 1721},
		{"contact after the weapon's life", 500, true, false, 0, 1.5f, false, 1000, 0, 0, 1, -1},
		{"contact within 300 ms: the next pass", 500, true, false, 0, 5, false, 150, 0, 0, 0, 0},
		{"equal speed bounds: the next pass", 10, true, false, 0, 5, false, 1000, 0, 0, 0, 0},
		{"a target behind the laser is never hit", 500, true, false, 0, 5, false, -100, 0, 0, 1, -1},
		{"a weapon slower than the target's bound", 5, true, false, 0, 20, false, 1000, 100, 0, 0, 9133},
		{"a turning weapon at its maximum speed", 0, false, true, 300, 5, false, -1000, 0, 0, 0, 2961},
		{"a turning weapon out of reach within its life", 0, false, true, 300, 2, false, 1000, 0, 0, 1, -1},
		{"a turning weapon under gravity is judged behind", 0, false, true, 300, 5, true, -1000, 0, 0, 1, -1},
		{"already within reach: the next pass", 0, false, true, 300, 5, false, 15, 0, 0, 0, 0},
		{"a bumped target counts its speed plus 10", 0, false, true, 300, 5, false, 1000, 0, 20, 0, 2769},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		obj_init();
		weapon_reset_slots();
		Weapon_info[0].wi_flags.remove(Weapon::Info_Flags::Turns);
		if (c.turns) {
			Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Turns);
		}
		The_mission.gravity = c.gravity ? vm_make_vec(0, -9.8f, 0) : vm_zero_vector;
		const int w = make_weapon(vm_zero_vector, 1, -1, 0, c.speed);
		Objects[w].phys_info.flags = c.const_vel ? PF_CONST_VEL : 0;
		Objects[w].phys_info.gravity_const = 1.0f;
		Weapons[Objects[w].instance].lifeleft = c.life;
		Weapons[Objects[w].instance].weapon_max_vel = c.max_speed;
		const int t = make(OBJ_ASTEROID, vm_make_vec(0, 0, c.target_z), 10);
		Objects[t].phys_info.max_vel = vm_make_vec(0, 0, c.target_max);
		Objects[t].phys_info.vel = vm_make_vec(0, 0, c.target_vz);

		collision_pair pair;
		pair.a = &Objects[t];
		pair.b = &Objects[w];
		pair.next_check_time = UNTOUCHED;
		EXPECT_EQ(weapon_collision_next_check(&Objects[w], &Objects[t], &pair), c.result);
		const int expected = c.next_delay < 0    ? UNTOUCHED
		                     : c.next_delay == 0 ? 1
		                                         : timestamp_from_delta_legacy(c.next_delay);
		EXPECT_EQ(pair.next_check_time, expected);
	}
}

TEST_F(CollideEstimates, WithoutAPairOnlyTheBehindTestAnswers)
{
	const int w = make_weapon(vm_zero_vector, 1, -1, 0, 500);
	const int ahead = make(OBJ_ASTEROID, vm_make_vec(0, 0, 100000), 10);
	const int behind = make(OBJ_ASTEROID, vm_make_vec(0, 0, -100), 10);
	EXPECT_EQ(weapon_collision_next_check(&Objects[w], &Objects[ahead], nullptr), 0);
	EXPECT_EQ(weapon_collision_next_check(&Objects[w], &Objects[behind], nullptr), 1);
}

TEST_F(CollideEstimates, SubdividedSegmentsTouchOnlyWhenTheSpheresMeet)
{
	struct Case {
		const char* name;
		vec3d p0, p1;
		float r1;
		vec3d q0, q1;
		float r2;
		int touches;
	};
	const vec3d o = vm_zero_vector;
	const Case cases[] = {
		{"crossing at the same moment", vm_make_vec(-100, 0, 0), vm_make_vec(100, 0, 0), 1, vm_make_vec(0, -100, 0),
			vm_make_vec(0, 100, 0), 1, 1},
		{"crossing paths at different moments", vm_make_vec(-100, 0, 0), vm_make_vec(100, 0, 0), 1,
			vm_make_vec(0, -300, 0), vm_make_vec(0, -100, 0), 1, 0},
		{"parallel and far apart", o, vm_make_vec(10, 0, 0), 1, vm_make_vec(0, 100, 0), vm_make_vec(10, 100, 0), 1, 0},
		{"ending together", vm_make_vec(-50, 0, 0), o, 1, vm_make_vec(0, -50, 0), o, 1, 1},
		{"starting together", o, vm_make_vec(100, 0, 0), 1, o, vm_make_vec(0, 100, 0), 1, 1},
		{"segments shorter than the radii stop halving", o, vm_make_vec(0.5f, 0, 0), 1, vm_make_vec(0, 2.5f, 0),
			vm_make_vec(0.5f, 2.5f, 0), 1, 0},
		{"a NaN radius", vm_make_vec(-100, 0, 0), vm_make_vec(100, 0, 0), NaN, vm_make_vec(0, -100, 0),
			vm_make_vec(0, 100, 0), 1, 0},
		{"negative radii", vm_make_vec(-100, 0, 0), vm_make_vec(100, 0, 0), -5, vm_make_vec(0, -100, 0),
			vm_make_vec(0, 100, 0), -5, 0},
		{"a NaN point", o, vm_make_vec(NaN, 0, 0), 1, vm_make_vec(0, -100, 0), vm_make_vec(0, 100, 0), 1, 0},
		{"two endless segments", vm_make_vec(0, 50, 0), vm_make_vec(Inf, 0, 0), 1, vm_make_vec(0, -50, 0),
			vm_make_vec(Inf, 0, 0), 1, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(collide_subdivide_segments(&c.p0, &c.p1, c.r1, &c.q0, &c.q1, c.r2), c.touches);
	}
}

TEST_F(CollideEstimates, WeaponsThatExpireBeforeTheirNextTestAreRemoved)
{
	const int s = make_ship(vm_zero_vector, 10);
	struct WeaponCase {
		float life;
		int next_delay; // 0: the next pass
		bool stale;
		bool removed;
	};
	const WeaponCase weapons[] = {
		{1.0f, 5000, false, true},  // next test after its life
		{10.0f, 5000, false, false}, // next test within its life
		{1.0f, 0, false, false},     // tested at the next pass
		{1.0f, 5000, true, false},   // the entry is for an earlier object in the slot
	};
	std::vector<int> objs;
	for (const WeaponCase& w : weapons) {
		const int objnum = make_weapon(vm_make_vec(0, 0, 50), 1);
		Weapons[Objects[objnum].instance].lifeleft = w.life;
		const int next = w.next_delay == 0 ? 1 : timestamp_from_delta_legacy(w.next_delay);
		Collision_pair_cache[key(s, objnum)] = {&Objects[s], &Objects[objnum], Objects[s].signature,
			Objects[objnum].signature - (w.stale ? 1 : 0), next, true};
		objs.push_back(objnum);
	}
	EXPECT_EQ(collide_remove_weapons(), 1);
	for (size_t i = 0; i < objs.size(); ++i) {
		SCOPED_TRACE(testing::Message() << "weapon " << i);
		EXPECT_EQ(Objects[objs[i]].type == OBJ_NONE, weapons[i].removed);
		EXPECT_EQ(entry(s, objs[i])->initialized, !weapons[i].removed);
	}
}

TEST_F(CollideEstimates, AnEssentialObjectInANearlyFullTableRemovesExpiringWeaponsFirst)
{
	const int s = make_ship(vm_zero_vector, 10);
	const int w = make_weapon(vm_make_vec(0, 0, 50), 1);
	Weapons[Objects[w].instance].lifeleft = 1.0f;
	Collision_pair_cache[key(s, w)] = {
		&Objects[s], &Objects[w], Objects[s].signature, Objects[w].signature, timestamp_from_delta_legacy(5000), true};
	while (Num_objects < 4995) {
		obj_create(OBJ_POINT, -1, 0, nullptr, nullptr, 1.0f, {});
	}
	EXPECT_GE(obj_create(OBJ_POINT, -1, 0, nullptr, nullptr, 1.0f, {}, true), 0);
	EXPECT_EQ(Objects[w].type, OBJ_NONE);
}

TEST_F(CollideEstimates, AsteroidsAheadOfTheFlightAreObstacles)
{
	struct Case {
		const char* name;
		vec3d asteroid;
		int player_class;
		bool dying;
		int obstacle;
	};
	const Case cases[] = {
		{"straight ahead", vm_make_vec(0, 0, 100), 0, false, 1},
		{"off to the side", vm_make_vec(100, 0, 100), 0, false, 0},
		{"a big ship ignores asteroids", vm_make_vec(0, 0, 100), 1, false, 0},
		{"a dying asteroid", vm_make_vec(0, 0, 100), 0, true, 0},
		{"beyond two and a half lengths", vm_make_vec(0, 0, 2000), 0, false, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		obj_init();
		ship_reset_slots();
		const int p = make_ship(vm_zero_vector, 5, 0, c.player_class);
		Player_obj = &Objects[p];
		const int a = make(OBJ_ASTEROID, c.asteroid, 20);
		if (c.dying) {
			Objects[a].flags.set(Object_Flags::Should_be_dead);
		}
		EXPECT_EQ(collide_predict_obstacle_ahead(200), c.obstacle);
	}
	Player_obj = nullptr;
	EXPECT_EQ(collide_predict_obstacle_ahead(200), 0);
}

TEST_F(CollideEstimates, GravityChangesSwitchWeaponsBetweenStraightAndBallisticFlight)
{
	struct Case {
		const char* name;
		bool gravity;
		float gravity_const;
		bool homing;
		bool follows_gravity;
		float acceleration_time;
		float age; // seconds since launch
		bool dying;
		uint32_t expected;
	};
	const uint32_t straight = PF_CONST_VEL;
	const uint32_t ballistic = PF_BALLISTIC;
	const uint32_t unchanged = 0x12345; // neither bit: what the test starts with
	const Case cases[] = {
		{"gravity and a gravity constant", true, 1, false, false, 0, 0, false, ballistic},
		{"no gravity constant", true, 0, false, false, 0, 0, false, straight},
		{"no gravity", false, 1, false, false, 0, 0, false, straight},
		{"a homing weapon keeps its flight", true, 1, true, false, 0, 0, false, unchanged},
		{"a homing weapon marked to follow gravity", true, 1, true, true, 0, 0, false, ballistic},
		{"still accelerating", true, 1, false, false, 2, 1, false, unchanged},
		{"done accelerating", true, 1, false, false, 2, 3, false, ballistic},
		{"a dying weapon", true, 1, false, false, 0, 0, true, unchanged},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		obj_init();
		weapon_reset_slots();
		Weapon_info[0].wi_flags.remove(Weapon::Info_Flags::Homing_heat);
		if (c.homing) {
			Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Homing_heat);
		}
		Weapon_info[0].acceleration_time = c.acceleration_time;
		The_mission.gravity = c.gravity ? vm_make_vec(0, -9.8f, 0) : vm_zero_vector;
		Missiontime = 100 * 65536;
		const int w = make_weapon(vm_zero_vector, 1);
		weapon& wp = Weapons[Objects[w].instance];
		wp.creation_time = Missiontime - static_cast<int64_t>(c.age * 65536.0f);
		wp.weapon_flags = c.follows_gravity ? WF_FOLLOWS_GRAVITY_CHANGE : 0;
		Objects[w].phys_info.gravity_const = c.gravity_const;
		Objects[w].phys_info.flags = unchanged;
		if (c.dying) {
			Objects[w].flags.set(Object_Flags::Should_be_dead);
		}
		weapon_update_gravity_flags();
		const uint32_t flags = Objects[w].phys_info.flags;
		EXPECT_EQ(flags & (straight | ballistic), c.expected & (straight | ballistic));
	}
}

TEST_F(CollideEstimates, AModelHitFillsTheContactRecord)
{
	const int heavy = make_ship(vm_zero_vector, 10);
	const int light = make_ship(vm_make_vec(0, 0, 20), 2);
	mc_info hit;
	hit.model_num = 7;
	hit.hit_submodel = 3;
	hit.hit_dist = 0.25f;
	hit.hit_point_world = vm_make_vec(1, 2, 3);
	hit.edge_hit = true;
	for (bool moving : {false, true}) {
		SCOPED_TRACE(moving ? "moving submodel" : "fixed submodel");
		collision_info_struct info;
		collision_info_init(&info, &Objects[heavy], &Objects[light]);
		collision_info_from_model_hit(&info, &hit, moving);
		EXPECT_EQ(info.model_num, 7);
		EXPECT_EQ(info.submodel_num, 3);
		EXPECT_FLOAT_EQ(info.hit_time, 0.25f);
		EXPECT_FLOAT_EQ(info.hit_pos.y, 2.0f);
		EXPECT_TRUE(info.edge_hit);
		EXPECT_EQ(info.moving_submodel_hit, moving);
		// The rest of the record is left as the caller set it up.
		EXPECT_EQ(info.heavy, &Objects[heavy]);
		EXPECT_FALSE(info.is_landing);
	}
}

// Path checks against a real model: the box model of the model tests (a 10-unit box with two
// small side boxes).
class CollidePaths : public test::ModelTest {
  protected:
	void SetUp() override
	{
		ModelTest::SetUp();
		obj_init();
		ship_reset_all();
		Ship_info.resize(2);
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
		Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
		polymodel* pm = load("box.brm", small_model());
		ASSERT_NE(pm, nullptr);
		Ship_info[0].model_num = pm->id;
		Ship_info[1].model_num = pm->id;
	}
	void TearDown() override
	{
		Player_obj = nullptr;
		obj_init();
		ship_reset_all();
		ModelTest::TearDown();
	}

	int make_ship(vec3d pos, float radius, int ship_class)
	{
		flagset<Object_Flags> f;
		f.set(Object_Flags::Collides);
		const int shipnum = m_next_ship++;
		const int objnum = obj_create(OBJ_SHIP, -1, shipnum, nullptr, &pos, radius, f);
		obj_merge_created_list();
		Ships[shipnum].objnum = objnum;
		Ships[shipnum].ship_info_index = ship_class;
		return objnum;
	}

	int m_next_ship = 0;
};

TEST_F(CollidePaths, SweptSpheresHitTheShipsModel)
{
	const int s = make_ship(vm_make_vec(0, 0, 100), 12, 1);
	const vec3d from = vm_zero_vector;
	const vec3d through = vm_make_vec(0, 0, 200);
	const vec3d past = vm_make_vec(50, 0, 200);
	EXPECT_GE(collide_model_sphere_line(&from, &through, &Objects[s], 1.0f), 1);
	EXPECT_EQ(collide_model_sphere_line(&past, &through, &Objects[s], 1.0f), 0);

	const int mover = make_ship(vm_make_vec(30, 0, 0), 4, 0);
	const vec3d beside = vm_make_vec(30, 0, 200);
	const vec3d across = vm_make_vec(-30, 0, 200);
	EXPECT_TRUE(collide_path_hits_ship(&across, &Objects[s], &Objects[mover]));
	EXPECT_FALSE(collide_path_hits_ship(&beside, &Objects[s], &Objects[mover]));
}

TEST_F(CollidePaths, BigShipsAheadAreObstaclesUnlessDockedToThePlayer)
{
	struct Case {
		const char* name;
		int ahead_class;
		bool docked;
		int obstacle;
	};
	const Case cases[] = {
		{"a cruiser ahead", 1, false, 1},
		{"a fighter ahead", 0, false, 0},
		{"a cruiser docked to the player", 1, true, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		obj_init();
		m_next_ship = 0;
		const int p = make_ship(vm_zero_vector, 5, 0);
		Player_obj = &Objects[p];
		const int ahead = make_ship(vm_make_vec(0, 0, 100), 12, c.ahead_class);
		if (c.docked) {
			dock_attach_objects(&Objects[p], 0, &Objects[ahead], 0);
		}
		EXPECT_EQ(collide_predict_obstacle_ahead(200), c.obstacle);
		if (c.docked) {
			dock_detach_objects(&Objects[p], &Objects[ahead]);
		}
	}
}

} // namespace
