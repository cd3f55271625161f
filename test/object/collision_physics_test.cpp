#include "object/collision_physics.h"

#include "model/model_fixture.h"
#include "object/collision_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using test::expect_vec_near;

class CollisionPhysics : public test::CollisionTest {
  protected:
	// A head-on contact along +z: the light sits above the heavy and closes at `speed`.
	collision_info_struct head_on(object* heavy, object* light, float speed)
	{
		collision_info_struct info;
		collision_info_init(&info, heavy, light);
		info.hit_pos = vm_make_vec(0, 0, 5);
		info.heavy_arm = info.hit_pos;
		info.light_center_at_hit = vm_make_vec(0, 0, 10);
		info.light_arm = vm_make_vec(0, 0, -5);
		info.collision_normal = vm_make_vec(0, 0, 1);
		info.light_rel_vel = vm_make_vec(0, 0, -speed);
		info.rotational_detection = false;
		info.moving_submodel_hit = false;
		info.edge_hit = false;
		info.submodel_num = -1;
		info.hit_time = 0.5f;
		light->phys_info.vel = info.light_rel_vel;
		return info;
	}
};

TEST_F(CollisionPhysics, HeadOnContactWithFrictionUsesTheFallbackTangent)
{
	const int cls = add_class("Fighter", Ship::Info_Flags::Fighter);
	Ship_info[cls].collision_physics.friction = 0.5f;
	object* heavy = add_ship(cls, vm_make_vec(0, 0, 0), 100.0f);
	object* light = add_ship(cls, vm_make_vec(0, 0, 10), 100.0f);
	auto info = head_on(heavy, light, 10.0f);

	calculate_collision_physics(&info);

	// vn = -10, no rotational share: impulse = 11 / (1/100 + 1/100).
	EXPECT_NEAR(info.impulse, 550.0f, 1e-2f);
	// The tangent of a head-on contact is (1, 0, 0) with length 1: d = n - x * f / |v|.
	expect_vec_near(light->phys_info.vel, vm_make_vec(-0.05f * 5.5f, 0, -10.0f + 5.5f));
	expect_vec_near(heavy->phys_info.vel, vm_make_vec(0.05f * 5.5f, 0, -5.5f));
	EXPECT_FALSE(info.is_landing);
}

TEST_F(CollisionPhysics, TheRecordStartsFilledAndUnlanded)
{
	const int cls = add_class("Fighter");
	object* a = add_ship(cls, vm_make_vec(0, 0, 0), 1.0f);
	object* b = add_ship(cls, vm_make_vec(0, 0, 1), 1.0f);
	collision_info_struct info;
	collision_info_init(&info, a, b);
	EXPECT_EQ(info.heavy, a);
	EXPECT_EQ(info.light, b);
	EXPECT_FALSE(info.is_landing);
	EXPECT_EQ(info.submodel_num, -1);
	EXPECT_EQ(info.model_num, -1);
	EXPECT_TRUE(std::isnan(info.impulse));
	EXPECT_TRUE(std::isnan(info.hit_pos.x));
}

TEST_F(CollisionPhysics, ResultingContactsGiveNoDirectionButStoreTheImpulse)
{
	const int cls = add_class("Fighter");
	object* heavy = add_ship(cls, vm_make_vec(0, 0, 0), 100.0f);
	object* light = add_ship(cls, vm_make_vec(0, 0, 10), 100.0f);
	auto info = head_on(heavy, light, 0.0f);
	calculate_collision_physics(&info);
	EXPECT_EQ(info.impulse, 0.0f);
	expect_vec_near(light->phys_info.vel, vm_zero_vector);
	expect_vec_near(heavy->phys_info.vel, vm_zero_vector);
}

TEST_F(CollisionPhysics, AsteroidsPushLargeShipsAsIfHeavierByTheirSize)
{
	struct Case {
		int asteroid_type;
		float asteroid_mass;
		float effective_ship_mass;
	};
	const Case cases[] = {
		{0, 100.0f, 1000.0f}, // x10 beats the ship's 800
		{1, 100.0f, 800.0f},  // x4 = 400 does not
		{1, 300.0f, 1200.0f},
		{2, 500.0f, 1000.0f}, // x2 for every other type
		{2, 300.0f, 800.0f},
	};
	const int cruiser = add_class("Cruiser", Ship::Info_Flags::Cruiser);
	for (const auto& c : cases) {
		SCOPED_TRACE(c.asteroid_type);
		SCOPED_TRACE(c.asteroid_mass);
		obj_init();
		object* ship_obj = add_ship(cruiser, vm_make_vec(0, 0, 0), 800.0f);
		Asteroids[0].asteroid_type = c.asteroid_type;
		object* rock = add_object(OBJ_ASTEROID, 0, vm_make_vec(0, 0, 10), c.asteroid_mass);
		auto info = head_on(ship_obj, rock, 10.0f);
		calculate_collision_physics(&info);
		EXPECT_NEAR(info.impulse, 11.0f / (1.0f / c.effective_ship_mass + 1.0f / c.asteroid_mass), 1e-2f);
		EXPECT_EQ(ship_obj->phys_info.mass, 800.0f);
	}
}

TEST_F(CollisionPhysics, PropsAreNeverPushedAndPushTheirPartnerFully)
{
	const int cls = add_class("Fighter");
	const vec3d prop_pos = vm_make_vec(100, 0, 0);
	{
		SCOPED_TRACE("prop heavy");
		object* pillar = add_object(OBJ_PROP, 0, prop_pos, INFINITY);
		pillar->flags.set(Object::Object_Flags::Immobile);
		object* light = add_ship(cls, vm_make_vec(100, 0, 12), 100.0f);
		auto info = head_on(pillar, light, 10.0f);
		calculate_collision_physics(&info);
		// Only the light's mass counts (the prop's 1/mass term is left out).
		EXPECT_NEAR(info.impulse, 1100.0f, 1e-1f);
		expect_vec_near(pillar->pos, prop_pos);
		expect_vec_near(pillar->phys_info.vel, vm_zero_vector);
		// Put back at the hit, then pushed by the whole separation (mass ratio 1).
		expect_vec_near(light->pos, vm_make_vec(100, 0, 10.0f + 0.2f + 0.1f));
	}
	{
		SCOPED_TRACE("prop light");
		obj_init();
		object* heavy = add_ship(cls, vm_make_vec(0, 0, 0), 100.0f);
		object* pillar = add_object(OBJ_PROP, 0, vm_make_vec(0, 0, 12), INFINITY);
		pillar->flags.set(Object::Object_Flags::Immobile);
		auto info = head_on(heavy, pillar, 10.0f);
		pillar->phys_info.vel = vm_zero_vector;
		calculate_collision_physics(&info);
		EXPECT_NEAR(info.impulse, 1100.0f, 1e-1f);
		expect_vec_near(pillar->pos, vm_make_vec(0, 0, 12));
		// The ship gets all of the push (mass ratio 0), along the motion and against the normal.
		expect_vec_near(heavy->pos, vm_make_vec(0, 0, -0.2f - 0.1f));
	}
}

TEST_F(CollisionPhysics, TheWorldInertiaOrderFollowsTheGameSetting)
{
	// A turned object with an inertia that is not the same about every axis.
	matrix orient;
	const pbh_angles angles = {0.3f, 0.5f, 1.1f};
	vm_matrix_from_pbh(&orient, &angles);
	matrix inv_inertia = vm_zero_matrix;
	inv_inertia.a2d[0][0] = 1.0f;
	inv_inertia.a2d[1][1] = 2.0f;
	inv_inertia.a2d[2][2] = 5.0f;
	inv_inertia.a2d[0][1] = inv_inertia.a2d[1][0] = 0.5f;
	const vec3d w = vm_make_vec(0.2f, -1.0f, 0.7f);

	auto apply = [&](bool fixed) {
		Fix_collision_moi = fixed;
		matrix world;
		world_inverse_inertia(&world, &inv_inertia, &orient);
		vec3d out;
		vm_world_to_local_dir(&out, &w, &world);
		return out;
	};
	auto through_body = [&](bool world_to_body_first) {
		vec3d a;
		vec3d b;
		if (world_to_body_first) {
			vm_world_to_local_dir(&a, &w, &orient);
			vm_world_to_local_dir(&b, &a, &inv_inertia);
			vm_local_to_world_dir(&a, &b, &orient);
		} else {
			vm_local_to_world_dir(&a, &w, &orient);
			vm_world_to_local_dir(&b, &a, &inv_inertia);
			vm_world_to_local_dir(&a, &b, &orient);
		}
		return a;
	};

	// With the fix: the body tensor seen from the world (to body axes, tensor, back).
	expect_vec_near(apply(true), through_body(true));
	// Without: the long-standing reverse order, which differs for such an object.
	const vec3d legacy = apply(false);
	expect_vec_near(legacy, through_body(false));
	const vec3d fixed = through_body(true);
	EXPECT_GT(vm_point_distance(&legacy, &fixed), 0.1f);
}

TEST_F(CollisionPhysics, ClientCooldownGrowsWithTheCubeOfTheImpulse)
{
	const std::pair<float, int> cases[] = {
		{50.0f, 0}, {99.9f, 0}, {100.0f, 25}, {1860.0f, 25}, {1880.0f, 26}, {5000.0f, 46}, {10000.0f, 200},
		{1e6f, 200},
	};
	for (const auto& [impulse, ms] : cases) {
		EXPECT_EQ(multi_collision_cooldown_ms(impulse), ms) << impulse;
	}
}

// A carrier with a landing pad on submodel 3 and a fighter that may land at up to 10 forward,
// sinking at up to 5, drifting sideways at up to 2, on a pad within about 30 degrees.
class Landing : public CollisionPhysics {
  protected:
	void SetUp() override
	{
		CollisionPhysics::SetUp();
		carrier_class = add_class("Carrier", Ship::Info_Flags::Capital);
		Ship_info[carrier_class].flags.set(Ship::Info_Flags::Allow_landings);
		subsystem_info pad;
		pad.subobj_num = 3;
		pad.flags.set(Model::Subsystem_Flags::Allow_landing);
		subsystem_info other;
		other.subobj_num = 4;
		Ship_info[carrier_class].subsystems = {other, pad};
		Ship_info[carrier_class].n_subsystems = 2;
		fighter_class = add_class("Fighter", Ship::Info_Flags::Fighter);
		auto& cp = Ship_info[fighter_class].collision_physics;
		cp.landing_max_forward_vel = 10.0f;
		cp.landing_min_forward_vel = -1.0f;
		cp.landing_max_descent_vel = -5.0f;
		cp.landing_max_horizontal_vel = 2.0f;
		cp.landing_max_angle = 0.5f;
		cp.landing_min_angle = -0.5f;
		cp.landing_max_rotate_angle = 0.5f;
		cp.rotation_factor = 1.0f;
	}

	collision_info_struct touchdown(const vec3d& rel_vel, const vec3d& normal, int submodel)
	{
		obj_init();
		carrier = add_ship(carrier_class, vm_make_vec(0, 0, 0), 10000.0f, 0, 200.0f);
		fighter = add_ship(fighter_class, vm_make_vec(0, 20, 0), 10.0f);
		fighter->phys_info.inv_inertia = vm_identity_matrix;
		collision_info_struct info = head_on(carrier, fighter, 0.0f);
		info.collision_normal = normal;
		info.light_rel_vel = rel_vel;
		fighter->phys_info.vel = rel_vel;
		info.hit_pos = vm_make_vec(0, 19, 1);
		info.heavy_arm = info.hit_pos;
		info.light_center_at_hit = vm_make_vec(0, 20, 0);
		info.light_arm = vm_make_vec(0, -1, 1);
		info.submodel_num = submodel;
		return info;
	}

	int carrier_class = -1;
	int fighter_class = -1;
	object* carrier = nullptr;
	object* fighter = nullptr;
};

TEST_F(Landing, TheWindowIsStrictOnEveryBound)
{
	const vec3d up = vm_make_vec(0, 1, 0);
	struct Case {
		const char* name;
		vec3d rel_vel;
		vec3d normal;
		int submodel;
		bool lands;
	};
	const float s30 = std::sin(0.5236f);
	const Case cases[] = {
		{"gentle touchdown", {{{0, -2, 3}}}, up, 3, true},
		{"forward at the maximum", {{{0, -2, 10}}}, up, 3, false},
		{"forward at the minimum", {{{0, -2, -1}}}, up, 3, false},
		{"sinking at the limit", {{{0, -5, 3}}}, up, 3, false},
		{"drifting at the limit", {{{-2, -2, 3}}}, up, 3, false},
		{"pad facing down", {{{0, -2, 3}}}, {{{0, -1, 0}}}, 3, false},
		{"pad tilted forward too far", {{{0, -2, 3}}}, {{{0, 0.8f, 0.6f}}}, 3, false},
		{"pad tilted forward a little", {{{0, -2, 3}}}, {{{0, 0.96f, 0.28f}}}, 3, true},
		{"pad rolled too far", {{{0, -2, 3}}}, {{{s30 + 0.01f, std::sqrt(1 - (s30 + 0.01f) * (s30 + 0.01f)), 0}}}, 3, false},
		{"not a landing submodel", {{{0, -2, 3}}}, up, 4, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		auto info = touchdown(c.rel_vel, c.normal, c.submodel);
		calculate_collision_physics(&info);
		EXPECT_EQ(info.is_landing, c.lands);
	}
}

TEST_F(Landing, ALandingShipIsLiftedAndNotTurned)
{
	auto info = touchdown(vm_make_vec(0, -2, 3), vm_make_vec(0, 1, 0), 3);
	calculate_collision_physics(&info);
	ASSERT_TRUE(info.is_landing);
	// No rotational share for a ship on a pad, and put back at the hit then lifted off the pad.
	expect_vec_near(fighter->phys_info.rotvel, vm_zero_vector);
	expect_vec_near(fighter->pos, vm_make_vec(0, 20.05f, 0), 1e-3f);

	Ship_info[carrier_class].flags.remove(Ship::Info_Flags::Allow_landings);
	info = touchdown(vm_make_vec(0, -2, 3), vm_make_vec(0, 1, 0), 3);
	calculate_collision_physics(&info);
	EXPECT_FALSE(info.is_landing);
	EXPECT_GT(vm_vec_length(&fighter->phys_info.rotvel), 0.0f);
}

TEST_F(Landing, TheReorientationWindowTurnsTheShipTowardThePad)
{
	auto& cp = Ship_info[fighter_class].collision_physics;
	cp.reorient_max_forward_vel = 20.0f;
	cp.reorient_min_forward_vel = -20.0f;
	cp.reorient_max_descent_vel = -10.0f;
	cp.reorient_max_horizontal_vel = 5.0f;
	cp.reorient_max_angle = 0.9f;
	cp.reorient_min_angle = -0.9f;
	cp.reorient_max_rotate_angle = 0.9f;
	cp.reorient_speed_mult = 2.0f;
	cp.landing_rest_angle = 0.1f;
	// Drifting sideways too fast to land (|vx| 3 > 2) but within the reorientation window.
	const vec3d normal = vm_make_vec(0.28f, 0.96f, 0.0f);
	auto info = touchdown(vm_make_vec(3, -2, 4), normal, 3);
	calculate_collision_physics(&info);
	EXPECT_FALSE(info.is_landing);
	// pitch += g·nz − rest, heading += g·clamp(vx / h) with h = 5, bank −= g·nx; on top of the whack,
	// which a ship on a pad does not turn.
	expect_vec_near(fighter->phys_info.rotvel, vm_make_vec(2.0f * 0.0f - 0.1f, 2.0f * 0.5f, -2.0f * 0.28f));
}

TEST_F(CollisionPhysics, AMultiplayerClientAppliesOnlyItsOwnShipsCrashesAfterTheCooldown)
{
	net_player client;
	Net_player = &client;
	Game_mode = GM_MULTIPLAYER;
	timer_init();
	const int cls = add_class("Fighter");
	object* heavy = add_ship(cls, vm_make_vec(0, 0, 0), 100.0f);
	object* light = add_ship(cls, vm_make_vec(0, 0, 10), 100.0f);

	{
		SCOPED_TRACE("neither is the player's");
		auto info = head_on(heavy, light, 10.0f);
		calculate_collision_physics(&info);
		EXPECT_NEAR(info.impulse, 550.0f, 1e-2f);
		expect_vec_near(heavy->phys_info.vel, vm_zero_vector);
		expect_vec_near(light->phys_info.vel, vm_make_vec(0, 0, -10));
	}
	{
		SCOPED_TRACE("the player's ship hits a ship whose cooldown ran out");
		Player_obj = light;
		auto info = head_on(heavy, light, 10.0f);
		calculate_collision_physics(&info);
		expect_vec_near(light->phys_info.vel, vm_make_vec(0, 0, -4.5f));
		// The heavy ship now waits 25 ms of game time.
		const int stamp = ship_of(heavy).multi_collision_timestamp;
		EXPECT_GE(stamp, 2);
		EXPECT_FALSE(timestamp_elapsed_legacy(stamp));
	}
	{
		SCOPED_TRACE("again within the cooldown");
		auto info = head_on(heavy, light, 10.0f);
		calculate_collision_physics(&info);
		expect_vec_near(light->phys_info.vel, vm_make_vec(0, 0, -10));
	}
}

} // namespace

namespace {

// A ship whose model has a spinning child submodel, turned half a radian about z since the last
// frame.
class MovingSubmodelContact : public test::CollisionTestOn<test::ModelTest> {
  protected:
	void SetUp() override
	{
		CollisionTestOn::SetUp();
		test::brm::Model m = small_model();
		polymodel* pm = load("spinner.brm", m);
		ASSERT_NE(pm, nullptr);
		pm->submodel[1].rotation_type = MOVEMENT_TYPE_REGULAR;
		const int cls = add_class("Station");
		Ship_info[cls].model_num = pm->id;
		heavy = add_ship(cls, vm_make_vec(0, 0, 0), 1000.0f);
		light = add_ship(cls, vm_make_vec(0, 20, 0), 100.0f);
		const int instance = model_create_instance(OBJ_INDEX(heavy), pm->id);
		ship_of(heavy).model_instance_num = instance;
		polymodel_instance* pmi = model_get_instance(instance);
		const pbh_angles turn = {0.0f, 0.5f, 0.0f};
		vm_matrix_from_pbh(&pmi->submodel[1].canonical_orient, &turn);
		pmi->submodel[1].canonical_prev_orient = vm_identity_matrix;
	}

	collision_info_struct contact()
	{
		collision_info_struct info;
		collision_info_init(&info, heavy, light);
		info.hit_pos = vm_make_vec(3, 0, 0);
		info.heavy_arm = info.hit_pos;
		info.light_center_at_hit = vm_make_vec(0, 20, 0);
		info.light_arm = vm_make_vec(3, -20, 0);
		info.collision_normal = vm_make_vec(0, 1, 0);
		info.light_rel_vel = vm_make_vec(0, -10, 0);
		info.rotational_detection = true;
		info.moving_submodel_hit = true;
		info.edge_hit = false;
		info.submodel_num = 1;
		return info;
	}

	object* heavy = nullptr;
	object* light = nullptr;
};

TEST_F(MovingSubmodelContact, TheSubmodelsMotionCountsUnlessNoTimePassed)
{
	const float plain_impulse = 11.0f / (1.0f / 1000.0f + 1.0f / 100.0f);

	Frametime = 0.0f;
	auto still = contact();
	calculate_collision_physics(&still);
	EXPECT_TRUE(std::isfinite(still.impulse));
	EXPECT_NEAR(still.impulse, plain_impulse, 0.1f);
	EXPECT_TRUE(vm_vec_all_finite(&light->pos));
	EXPECT_TRUE(vm_vec_all_finite(&light->phys_info.vel));

	Frametime = 0.05f;
	auto moving = contact();
	calculate_collision_physics(&moving);
	// The spinner swept the hit point through the light's side of the contact: a harder hit.
	EXPECT_GT(moving.impulse, plain_impulse * 1.5f);
}

} // namespace
