// The exact test of a debris piece: weapon rays against the piece's own submodel, and the swept
// sphere of a ship case in the frame of the heavy object, with moving submodels, fast turns, edge
// hits and the planes of warp effects.

#include "debris/debris_fixture.h"

#include "io/timer.h"
#include "object/collision_physics.h"
#include "util/scoped_value.h"

#include <cfloat>
#include <cmath>

namespace {

using test::DebrisTest;
namespace brm = test::brm;

constexpr float EPS = 2e-3f;

void expect_vec(const vec3d& actual, const vec3d& expected)
{
	EXPECT_NEAR(actual.x, expected.x, EPS);
	EXPECT_NEAR(actual.y, expected.y, EPS);
	EXPECT_NEAR(actual.z, expected.z, EPS);
}

class DebrisCollide : public DebrisTest {
  protected:
	void SetUp() override
	{
		DebrisTest::SetUp();
		load_models();
		ship_class = add_class();
	}

	// A piece of the debris model's submodel at the position, facing as given.
	object* piece(int submodel, const vec3d& pos, const matrix& orient = vm_identity_matrix)
	{
		return debris_create_object(-1, ship_class, -1, -1, -1.0f, -1, debris_model_id, submodel, &pos, &orient,
			true, false, -1);
	}

	// Moves the object from last to now.
	static void move(object* o, const vec3d& last, const vec3d& now)
	{
		o->last_pos = last;
		o->pos = now;
		vm_difference(&o->phys_info.vel, &now, &last);
		vm_scale_in_place(&o->phys_info.vel, 1.0f / 0.1f);
	}

	collision_info_struct record(object* heavy, object* light)
	{
		collision_info_struct info;
		collision_info_init(&info, heavy, light);
		return info;
	}

	int ship_class = -1;
	test::ScopedValue<float> frame{Frametime, 0.1f};
};

// ---------------------------------------------------------------------------------------------
// Weapons

TEST_F(DebrisCollide, AWeaponRayHitsThePiecesOwnSubmodelOnly)
{
	// Submodel 0 is 2 × 4 × 6; turned so that its local z lies along world x.
	pbh_angles quarter_turn{};
	quarter_turn.h = VM_HALF_PI;
	matrix turned;
	vm_matrix_from_pbh(&turned, &quarter_turn);
	struct Case {
		const char* why;
		int submodel;
		bool turn;
		vec3d from;
		vec3d to;
		int hits;
		vec3d point;
		vec3d normal;
	};
	const vec3d at = brm::v3(100, 0, 0);
	const Case cases[] = {
		{"plate, head on", 1, false, brm::v3(100, 0, -20), brm::v3(100, 0, 20), 1, brm::v3(100, 0, -5),
			brm::v3(0, 0, -1)},
		{"turned chunk: its long axis along x", 0, true, brm::v3(80, 0, 0), brm::v3(120, 0, 0), 1,
			brm::v3(97, 0, 0), brm::v3(-1, 0, 0)},
		{"shard: the plate's volume is not the piece", 2, false, brm::v3(103, 0, -20), brm::v3(103, 0, 20), 0,
			vm_zero_vector, vm_zero_vector},
		{"short of the piece", 1, false, brm::v3(100, 0, -20), brm::v3(100, 0, -6), 0, vm_zero_vector,
			vm_zero_vector},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		object* p = piece(c.submodel, at, c.turn ? turned : vm_identity_matrix);
		ASSERT_NE(p, nullptr);
		const int w = add_weapon(c.from, c.to);
		weapon& wp = Weapons[Objects[w].instance];
		wp.collisionInfo = std::make_shared<mc_info>();
		const mc_info* before = wp.collisionInfo.get();
		vec3d hit = brm::v3(-1, -1, -1);
		vec3d normal = brm::v3(-1, -1, -1);
		EXPECT_EQ(debris_collision_test(p, &Objects[w], &hit, nullptr, &normal), c.hits);
		if (c.hits != 0) {
			expect_vec(hit, c.point);
			expect_vec(normal, c.normal);
		} else {
			expect_vec(hit, brm::v3(-1, -1, -1));
		}
		// Hit or not, the weapon keeps a copy of this query in place of the last one.
		ASSERT_NE(wp.collisionInfo, nullptr);
		EXPECT_NE(wp.collisionInfo.get(), before);
		EXPECT_EQ(wp.collisionInfo->num_hits, c.hits);
		EXPECT_EQ(wp.collisionInfo->flags, MC_TEST_MODEL | MC_SUBMODEL_ONLY);
		EXPECT_EQ(wp.collisionInfo->submodel_num, c.submodel);
	}
}

// ---------------------------------------------------------------------------------------------
// Ships

TEST_F(DebrisCollide, AShipAsHeavyIsHitOnItsHullWithTheArmsOfTheImpulse)
{
	const int s = add_ship(ship_class, brm::v3(50, 0, 0), 30.0f);
	object* p = piece(2, brm::v3(50, 0, -5));
	ASSERT_NE(p, nullptr);
	move(p, brm::v3(50, 0, -30), brm::v3(50, 0, -5));
	collision_info_struct info = record(&Objects[s], p);
	vec3d hit;
	ASSERT_EQ(debris_collision_test(p, &Objects[s], &hit, &info), 1);
	// The unit shard's sphere (radius 1) meets the hull's -z face at z = -11: 19 of 25 units.
	EXPECT_NEAR(info.hit_time, 0.76f, EPS);
	EXPECT_TRUE(info.rotational_detection);
	EXPECT_FALSE(info.moving_submodel_hit);
	EXPECT_FALSE(info.edge_hit);
	EXPECT_EQ(info.submodel_num, 0);
	EXPECT_EQ(info.model_num, ship_model_id);
	expect_vec(info.hit_pos, brm::v3(0, 0, -10));
	expect_vec(info.collision_normal, brm::v3(0, 0, -1));
	expect_vec(info.light_center_at_hit, brm::v3(0, 0, -11));
	expect_vec(info.heavy_arm, brm::v3(0, 0, -10));
	expect_vec(info.light_arm, brm::v3(0, 0, 1));
	// The path over the frame time.
	expect_vec(info.light_rel_vel, brm::v3(0, 0, 250));
	expect_vec(hit, brm::v3(50, 0, -10));
}

TEST_F(DebrisCollide, MovingSubmodelsAreTestedOnlyWhileTheShipTurnsSlowly)
{
	struct Case {
		const char* why;
		vec3d rotvel;
		bool rotational;
		bool moving_hit;
	};
	// 0.2741557 rad² per frame² is a turn of 30°; at a frame of 0.1 s that is 5.236 rad/s.
	const Case cases[] = {
		{"still", brm::v3(0, 0, 0), true, true},
		{"turning 29 degrees", brm::v3(0, 29.0f * VM_PI / 180.0f / 0.1f, 0), true, true},
		{"turning 31 degrees", brm::v3(0, 31.0f * VM_PI / 180.0f / 0.1f, 0), false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		const int s = add_ship(ship_class, brm::v3(0, 0, 0), 30.0f);
		Objects[s].phys_info.rotvel = c.rotvel;
		// Down onto the tip of the arm (z 12 to 22 on the hull's +z face).
		object* p = piece(2, brm::v3(0, 0, 20));
		ASSERT_NE(p, nullptr);
		move(p, brm::v3(0, 0, 40), brm::v3(0, 0, 20));
		collision_info_struct info = record(&Objects[s], p);
		vec3d hit;
		ASSERT_EQ(debris_collision_test(p, &Objects[s], &hit, &info), 1);
		EXPECT_EQ(info.rotational_detection, c.rotational);
		// Either way the arm is hit; the whole-model query finds it at the same distance, and an
		// equal later hit does not replace the moving submodel's.
		EXPECT_EQ(info.moving_submodel_hit, c.moving_hit);
		EXPECT_EQ(info.submodel_num, 1);
		EXPECT_NEAR(info.hit_time, 17.0f / 20.0f, EPS);
		expect_vec(info.hit_pos, brm::v3(0, 0, 22));
		expect_vec(hit, brm::v3(0, 0, 22));
		if (!c.rotational) {
			// The plain velocity difference.
			expect_vec(info.light_rel_vel, brm::v3(0, 0, -200));
		}
	}
}

TEST_F(DebrisCollide, AnEdgeHitTakesItsNormalFromTheLightArm)
{
	const int s = add_ship(ship_class, brm::v3(0, 0, 0), 30.0f);
	// Past the hull's edge at x = -10, z = -10 with the sphere's centre half a unit below the face.
	object* p = piece(2, brm::v3(0, 0, -10.5f));
	ASSERT_NE(p, nullptr);
	move(p, brm::v3(-30, 0, -10.5f), brm::v3(0, 0, -10.5f));
	collision_info_struct info = record(&Objects[s], p);
	vec3d hit;
	ASSERT_EQ(debris_collision_test(p, &Objects[s], &hit, &info), 1);
	ASSERT_TRUE(info.edge_hit);
	const float dx = std::sqrt(0.75f);
	expect_vec(info.light_center_at_hit, brm::v3(-10 - dx, 0, -10.5f));
	expect_vec(info.light_arm, brm::v3(dx, 0, 0.5f));
	expect_vec(info.collision_normal, brm::v3(-dx, 0, -0.5f));
}

TEST_F(DebrisCollide, APieceAsHeavyIsHitByTheShipsCoreSphere)
{
	const int s = add_ship(ship_class, brm::v3(0, 0, -10), 30.0f);
	object* p = piece(1, brm::v3(0, 0, 0));
	ASSERT_NE(p, nullptr);
	move(&Objects[s], brm::v3(0, 0, -40), brm::v3(0, 0, -10));
	const float core = model_get(ship_model_id)->inner_radius;
	ASSERT_GT(core, 0.0f);
	collision_info_struct info = record(p, &Objects[s]);
	vec3d hit;
	// The sphere (the hull's core radius) starts clear of the plate's -z face at z = -5.
	ASSERT_LT(core, 30.0f);
	ASSERT_EQ(debris_collision_test(p, &Objects[s], &hit, &info), 1);
	EXPECT_FALSE(info.moving_submodel_hit);
	EXPECT_EQ(info.model_num, debris_model_id);
	EXPECT_EQ(info.submodel_num, 1);
	EXPECT_NEAR(info.hit_time, (40.0f - 5.0f - core) / 30.0f, EPS);
	expect_vec(info.hit_pos, brm::v3(0, 0, -5));
	expect_vec(info.collision_normal, brm::v3(0, 0, -1));
	expect_vec(hit, brm::v3(0, 0, -5));
}

TEST_F(DebrisCollide, MissesReturnZero)
{
	const int s = add_ship(ship_class, brm::v3(0, 0, 0), 30.0f);
	struct Case {
		const char* why;
		vec3d from;
		vec3d to;
	};
	const Case cases[] = {
		{"far from the ship's sphere", brm::v3(100, 100, 0), brm::v3(100, 90, 0)},
		{"inside the sphere but beside the hull", brm::v3(16, 16, -30), brm::v3(16, 16, 30)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		object* p = piece(2, c.to);
		ASSERT_NE(p, nullptr);
		move(p, c.from, c.to);
		collision_info_struct info = record(&Objects[s], p);
		vec3d hit = brm::v3(7, 7, 7);
		EXPECT_EQ(debris_collision_test(p, &Objects[s], &hit, &info), 0);
		expect_vec(hit, brm::v3(7, 7, 7));
	}
}

TEST_F(DebrisCollide, HitsBehindAWarpPlaneAreNoHits)
{
	// The piece hits the hull's -z face at world (0, 0, -10); the portal sits at the origin.
	matrix facing_back = vm_identity_matrix;
	facing_back.fvec = brm::v3(0, 0, -1);
	facing_back.rvec = brm::v3(-1, 0, 0);
	struct Case {
		const char* why;
		Ship::Ship_Flags flag;
		bool warp_in;
		bool forward_plus_z;
		bool hyperspace;
		int result;
	};
	const Case cases[] = {
		{"arriving, hit behind the portal", Ship::Ship_Flags::Arriving_stage_1, true, true, false, 0},
		{"arriving at stage 2, hit behind", Ship::Ship_Flags::Arriving_stage_2_dock_follower, true, true, false, 0},
		{"arriving, hit in front", Ship::Ship_Flags::Arriving_stage_2, true, false, false, 1},
		{"departing, hit behind", Ship::Ship_Flags::Depart_warp, false, true, false, 0},
		{"departing without its flag set: no plane", Ship::Ship_Flags::Dying, false, true, false, 1},
		{"hyperspace has no plane", Ship::Ship_Flags::Depart_warp, false, true, true, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		const int s = add_ship(ship_class, brm::v3(0, 0, 0), 30.0f);
		ship& shipp = Ships[Objects[s].instance];
		shipp.flags.set(c.flag);
		ship::warp_portal& portal = c.warp_in ? shipp.warp_in : shipp.warp_out;
		portal.active = true;
		portal.hyperspace = c.hyperspace;
		portal.pos = vm_zero_vector;
		portal.orient = c.forward_plus_z ? vm_identity_matrix : facing_back;
		object* p = piece(2, brm::v3(0, 0, -5));
		ASSERT_NE(p, nullptr);
		move(p, brm::v3(0, 0, -30), brm::v3(0, 0, -5));
		collision_info_struct info = record(&Objects[s], p);
		vec3d hit;
		EXPECT_EQ(debris_collision_test(p, &Objects[s], &hit, &info), c.result);
	}
}

TEST_F(DebrisCollide, AFrameOfNoTimeGivesTheVelocityDifference)
{
	Frametime = 0.0f;
	const int s = add_ship(ship_class, brm::v3(0, 0, 0), 30.0f);
	object* p = piece(2, brm::v3(0, 0, -5));
	ASSERT_NE(p, nullptr);
	move(p, brm::v3(0, 0, -30), brm::v3(0, 0, -5));
	collision_info_struct info = record(&Objects[s], p);
	vec3d hit;
	ASSERT_EQ(debris_collision_test(p, &Objects[s], &hit, &info), 1);
	EXPECT_TRUE(std::isfinite(info.light_rel_vel.z));
	expect_vec(info.light_rel_vel, brm::v3(0, 0, 250));
}

} // namespace
