// Debris pieces: creation with its defaults, refusals and random draws, the hull list and its cap,
// persistence, culling of shards out of sight, lifetimes and hit points, the starting motion,
// hits, explosions with their sound and hook, and release through the object table.

#include "debris/debris_fixture.h"

#include "ai/ai_profiles.h"
#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "physics/physics.h"
#include "scripting/global_hooks.h"
#include "tracing/tracing.h"
#include "utils/Random.h"
#include "util/scoped_value.h"

#include <cmath>

namespace {

using test::DebrisTest;
namespace brm = test::brm;

constexpr float EPS = 1e-4f;

class Debris : public DebrisTest {
  protected:
	void SetUp() override
	{
		DebrisTest::SetUp();
		load_models();
		ship_class = add_class();
	}

	// Deletes what died.
	void settle()
	{
		obj_merge_created_list();
		obj_delete_all_that_should_be_dead();
	}

	int ship_class = -1;
};

TEST_F(Debris, TheRecordIsTheFirstFreeOneAndTheVectorGrowsByOne)
{
	object* a = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	object* b = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(a->instance, 0);
	EXPECT_EQ(b->instance, 1);
	EXPECT_EQ(::Debris.size(), 2u);

	// A released record is taken again before the vector grows.
	a->flags.set(Object::Object_Flags::Should_be_dead);
	settle();
	EXPECT_EQ(::Debris[0].flags, 0);
	EXPECT_EQ(::Debris[0].objnum, -1);
	object* c = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(c, nullptr);
	EXPECT_EQ(c->instance, 0);
	EXPECT_EQ(::Debris.size(), 2u);

	object* d = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(d, nullptr);
	EXPECT_EQ(d->instance, 2);
	EXPECT_EQ(::Debris.size(), 3u);
}

TEST_F(Debris, AHullPieceIsACollidingObjectWithAModelInstance)
{
	const int parent = add_ship(ship_class, brm::v3(5, 6, 7), 20.0f);
	Ships[Objects[parent].instance].team = 2;
	Ships[Objects[parent].instance].debris_damage_type_idx = 3;
	Objects[parent].orient = *vm_matrix_from_pitch(&Objects[parent].orient, 0.5f);
	Missiontime = 5 * 65536;
	object* o = debris_create_object(parent, ship_class, 4, -1, -1.0f, -1, debris_model_id, 1, nullptr, nullptr, true,
		false, -1);
	ASSERT_NE(o, nullptr);
	const debris& db = ::Debris[static_cast<size_t>(o->instance)];
	EXPECT_EQ(o->type, OBJ_DEBRIS);
	EXPECT_EQ(db.objnum, OBJ_INDEX(o));
	EXPECT_EQ(o->parent, parent);
	EXPECT_TRUE(o->flags[Object::Object_Flags::Collides]);
	EXPECT_TRUE(o->flags[Object::Object_Flags::Renders]);
	EXPECT_TRUE(o->flags[Object::Object_Flags::Physics]);
	// Position and orientation come from the parent; the radius from the submodel.
	EXPECT_EQ(o->pos.x, 5.0f);
	EXPECT_EQ(o->pos.z, 7.0f);
	EXPECT_FALSE(vm_matrices_differ(&o->orient, &Objects[parent].orient));
	EXPECT_FLOAT_EQ(o->radius, 10.0f);
	EXPECT_NE(db.model_instance_num, -1);
	EXPECT_EQ(db.team, 2);
	EXPECT_EQ(db.damage_type, 3);
	EXPECT_EQ(db.parent_alt_type, 4);
	EXPECT_EQ(db.ship_class, ship_class);
	EXPECT_EQ(db.creation_time, 5 * 65536);
	EXPECT_TRUE(db.hull_piece);
	EXPECT_EQ(db.flags & DEBRIS_USED, DEBRIS_USED);
	// A parent of radius 20 leaves the piece on the hull list; 800 hull gives 100.
	EXPECT_EQ(db.flags & DEBRIS_ON_HULL_LIST, DEBRIS_ON_HULL_LIST);
	EXPECT_EQ(Num_hull_pieces, 1);
	EXPECT_FLOAT_EQ(o->hull_strength, 100.0f);
	EXPECT_FLOAT_EQ(db.initial_hull, 100.0f);
}

TEST_F(Debris, RefusedPiecesWarnAndChangeNothing)
{
	struct Case {
		const char* why;
		int ship_class;
		int model;
		int submodel;
		const char* warning;
	};
	const Case cases[] = {
		{"no class", -1, 0, 0, "Cannot create hull debris without a ship class!"},
		{"no model", 0, -1, 0, "Model and submodel numbers must be specified for hull debris!"},
		{"no submodel", 0, 0, -1, "Model and submodel numbers must be specified for hull debris!"},
		{"submodel past the model", 0, 0, 3, "Submodel 3 does not exist in model"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		presenter->boxes.clear();
		const int model = c.model < 0 ? -1 : debris_model_id;
		object* o = debris_create_object(-1, c.ship_class < 0 ? -1 : ship_class, -1, -1, -1.0f, -1, model,
			c.submodel, nullptr, &vm_identity_matrix, true, false, -1);
		EXPECT_EQ(o, nullptr);
		EXPECT_TRUE(warned(c.warning));
		EXPECT_TRUE(::Debris.empty());
		EXPECT_EQ(Num_objects, 0);
	}
}

TEST_F(Debris, OutOfObjectSlotsLeavesNoRecordInUse)
{
	while (obj_create(OBJ_POINT, -1, -1, nullptr, nullptr, 1.0f, flagset<Object::Object_Flags>()) >= 0) {
	}
	EXPECT_EQ(hull_piece(ship_class, 0, brm::v3(0, 0, 0)), nullptr);
	EXPECT_TRUE(model_logged("Couldn't create debris object -- out of object slots\n"));
	ASSERT_EQ(::Debris.size(), 1u);
	EXPECT_EQ(::Debris[0].flags, 0);
	EXPECT_EQ(Num_hull_pieces, 0);

	// The record is free for the next piece once a slot is.
	obj_delete(0);
	object* o = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(o, nullptr);
	EXPECT_EQ(o->instance, 0);
}

TEST_F(Debris, TheSixtyFifthHullPieceExplodesTheOldest)
{
	// Creation times fall from the first piece on, except that pieces 10 and 11 share the oldest.
	for (int i = 0; i < MAX_HULL_PIECES; ++i) {
		Missiontime = (1000 - i) * 65536;
		if (i == 11) {
			Missiontime = (1000 - 10) * 65536;
		}
		ASSERT_NE(hull_piece(ship_class, 2, brm::v3(0, 0, 0)), nullptr);
	}
	// Make 10 and 11 the oldest of all.
	::Debris[10].creation_time = ::Debris[11].creation_time = 0;
	ASSERT_EQ(Num_hull_pieces, MAX_HULL_PIECES);
	EXPECT_EQ(debris_find_oldest_hull(), 10);

	object* newest = hull_piece(ship_class, 2, brm::v3(0, 0, 0));
	ASSERT_NE(newest, nullptr);
	EXPECT_TRUE(Objects[::Debris[10].objnum].flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_FALSE(Objects[::Debris[11].objnum].flags[Object::Object_Flags::Should_be_dead]);
	// A piece already dying is not chosen again: the next is 11.
	EXPECT_EQ(debris_find_oldest_hull(), 11);
	settle();
	EXPECT_EQ(Num_hull_pieces, MAX_HULL_PIECES);
	EXPECT_EQ(::Debris[10].flags, 0);

	// Small pieces neither count nor make room.
	Eye_position = vm_zero_vector;
	ASSERT_NE(debris_create_object(-1, ship_class, -1, -1, -1.0f, -1, debris_model_id, -1, nullptr, nullptr, false,
				  false, -1),
		nullptr);
	EXPECT_EQ(Num_hull_pieces, MAX_HULL_PIECES);
	EXPECT_FALSE(Objects[::Debris[11].objnum].flags[Object::Object_Flags::Should_be_dead]);
}

TEST_F(Debris, PiecesOfBigShipsPersistAndAreNotListed)
{
	struct Case {
		float parent_radius;
		float setting;
		bool persistent;
	};
	const Case cases[] = {{50.0f, 50.0f, true}, {49.9f, 50.0f, false}, {30.0f, 25.0f, true}};
	// Bounded lifetimes: only persistence can make these pieces last.
	Ship_info[static_cast<size_t>(ship_class)].debris_min_lifetime = 5.0f;
	Ship_info[static_cast<size_t>(ship_class)].debris_max_lifetime = 5.0f;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.parent_radius);
		test::ScopedValue<float> setting(Min_radius_persistent_debris, c.setting);
		const int parent = add_ship(ship_class, brm::v3(0, 0, 0), c.parent_radius);
		const int before = Num_hull_pieces;
		object* o = debris_create_object(parent, ship_class, -1, -1, -1.0f, -1, debris_model_id, 0, nullptr, nullptr,
			true, false, -1);
		ASSERT_NE(o, nullptr);
		const debris& db = ::Debris[static_cast<size_t>(o->instance)];
		EXPECT_EQ((db.flags & DEBRIS_DO_NOT_EXPIRE) != 0, c.persistent);
		EXPECT_EQ((db.flags & DEBRIS_ON_HULL_LIST) != 0, !c.persistent);
		EXPECT_EQ(Num_hull_pieces, before + (c.persistent ? 0 : 1));
		// The object table may free only pieces that expire.
		EXPECT_EQ(debris_may_expire(o), !c.persistent);
	}
}

TEST_F(Debris, ANearlyFullTableFreesOnlyPiecesThatMayExpire)
{
	// The table asks debris which pieces it may give up (other tests may have replaced the answer).
	obj_set_debris_expendable_check(debris_may_expire);
	Ship_info[static_cast<size_t>(ship_class)].debris_min_lifetime = 5.0f;
	Ship_info[static_cast<size_t>(ship_class)].debris_max_lifetime = 5.0f;
	const int big = add_ship(ship_class, brm::v3(0, 0, 0), 100.0f);
	object* lasting = debris_create_object(big, ship_class, -1, -1, -1.0f, -1, debris_model_id, 0, nullptr, nullptr,
		true, false, -1);
	object* expiring = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(lasting, nullptr);
	ASSERT_NE(expiring, nullptr);
	while (Num_objects < MAX_OBJECTS - 5) {
		ASSERT_GE(obj_create(OBJ_POINT, -1, -1, nullptr, nullptr, 1.0f, flagset<Object::Object_Flags>()), 0);
	}
	obj_merge_created_list();
	EXPECT_GE(obj_create(OBJ_POINT, -1, -1, nullptr, nullptr, 1.0f, flagset<Object::Object_Flags>(), true), 0);
	EXPECT_TRUE(expiring->flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_FALSE(lasting->flags[Object::Object_Flags::Should_be_dead]);
}

TEST_F(Debris, ShardsOutOfSightAreNotMade)
{
	// The shard model's submodel 0 has radius 4: the limit is 800 units, 1600 when vaporised.
	Ship_info[static_cast<size_t>(ship_class)].generic_debris_num_submodels = 0;
	struct Case {
		float distance;
		bool vaporize;
		bool made;
	};
	const Case cases[] = {
		{800.0f, false, true},
		{801.0f, false, false},
		{1600.0f, true, true},
		{1601.0f, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.distance << (c.vaporize ? " vaporised" : ""));
		Eye_position = brm::v3(c.distance, 0, 0);
		const vec3d at = vm_zero_vector;
		object* o = debris_create_object(-1, ship_class, -1, -1, -1.0f, -1, debris_model_id, -1, &at, nullptr, false,
			c.vaporize, -1);
		EXPECT_EQ(o != nullptr, c.made);
		if (o != nullptr) {
			EXPECT_FALSE(o->flags[Object::Object_Flags::Collides]);
			EXPECT_EQ(::Debris[static_cast<size_t>(o->instance)].model_instance_num, -1);
			EXPECT_EQ(Num_hull_pieces, 0);
		}
	}
}

TEST_F(Debris, ShardsWithoutAModelOfTheirOwnAreNotMade)
{
	// Nothing loads the generic shard model: such a shard is refused quietly.
	ASSERT_EQ(Debris_model, -1);
	EXPECT_EQ(debris_create_object(-1, ship_class, -1, -1, -1.0f, -1, -1, -1, nullptr, nullptr, false, false, -1),
		nullptr);
	EXPECT_TRUE(::Debris.empty());
	EXPECT_EQ(boxes_with("model"), 0u);

	// A ship's shower with the generic model makes nothing either, and only draws its count.
	const int ship = add_ship(ship_class, brm::v3(0, 0, 0), 10.0f);
	create_generic_debris(&Objects[ship], &Objects[ship].pos, 5.0f, 5.0f, 1.0f, false);
	EXPECT_TRUE(::Debris.empty());
}

TEST_F(Debris, AShowerScalesWithTheSmallDebrisDetail)
{
	ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	sip.generic_debris_model_num = debris_model_id;
	sip.generic_debris_num_submodels = 3;
	const int ship = add_ship(ship_class, brm::v3(0, 0, 0), 10.0f);
	struct Case {
		int detail;
		size_t pieces;
	};
	// n = 9 × (detail + 0.5) / 4.5, and every i below n makes a piece.
	const Case cases[] = {{4, 9}, {1, 3}, {0, 1}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.detail);
		test::ScopedValue<int> detail(Detail.num_small_debris, c.detail);
		debris_reset();
		obj_init();
		const int s = add_ship(ship_class, brm::v3(0, 0, 0), 10.0f);
		create_generic_debris(&Objects[s], &Objects[s].pos, 9.0f, 9.0f, 1.0f, true);
		EXPECT_EQ(::Debris.size(), c.pieces);
		for (const debris& db : ::Debris) {
			EXPECT_EQ(db.model_num, debris_model_id);
			EXPECT_FALSE(db.hull_piece);
			EXPECT_GE(db.submodel_num, 0);
			EXPECT_LT(db.submodel_num, 3);
		}
	}
	(void)ship;
}

// Replays the generator: the value a draw sequence gives after the same seed.
struct Replay {
	explicit Replay(unsigned seed) { random_seed(seed); }
	float unit() { return random_float01(); }
	int next() { return Random::next(); }
};

TEST_F(Debris, HullLifetimesFollowTheClassBounds)
{
	struct Case {
		const char* why;
		float min;
		float max;
		bool vaporize;
		// -2: computed by replaying the draws.
		float life;
		bool do_not_expire;
	};
	const Case cases[] = {
		{"both bounds", 4.0f, 10.0f, false, -2.0f, false},
		{"both bounds, vaporised", 4.0f, 10.0f, true, -2.0f, false},
		{"only a minimum", 6.0f, -1.0f, false, 6.0f, false},
		{"only a maximum", -1.0f, 3.0f, false, 3.0f, false},
		{"only a maximum, vaporised", -1.0f, 3.0f, true, 9.0f, false},
	};
	ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		sip.debris_min_lifetime = c.min;
		sip.debris_max_lifetime = c.max;
		float expected = c.life;
		if (expected == -2.0f) {
			Replay replay(77);
			expected = (c.min + replay.unit() * (c.max - c.min)) * (c.vaporize ? 3.0f : 1.0f);
		}
		random_seed(77);
		object* o = debris_create_object(-1, ship_class, -1, -1, -1.0f, -1, debris_model_id, 0, nullptr,
			&vm_identity_matrix, true, c.vaporize, -1);
		ASSERT_NE(o, nullptr);
		const debris& db = ::Debris[static_cast<size_t>(o->instance)];
		EXPECT_NEAR(db.life_left, expected, EPS);
		EXPECT_EQ((db.flags & DEBRIS_DO_NOT_EXPIRE) != 0, c.do_not_expire);
	}
}

TEST_F(Debris, WithoutBoundsOnePieceInSixExpires)
{
	// Seeds until both outcomes were seen; each is checked against the replayed draws.
	bool saw_expiring = false;
	bool saw_lasting = false;
	for (unsigned seed = 2; seed < 200 && !(saw_expiring && saw_lasting); ++seed) {
		Replay replay(seed);
		const bool expires = replay.next() < 357913941;
		const float life = expires ? 2.0f * replay.unit() + 0.5f : -1.0f;
		random_seed(seed);
		object* o = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
		ASSERT_NE(o, nullptr);
		const debris& db = ::Debris[static_cast<size_t>(o->instance)];
		EXPECT_NEAR(db.life_left, life, EPS) << seed;
		EXPECT_EQ((db.flags & DEBRIS_DO_NOT_EXPIRE) == 0, expires) << seed;
		// A piece that never expires is still listed, so the cap can take it.
		EXPECT_NE(db.flags & DEBRIS_ON_HULL_LIST, 0);
		(expires ? saw_expiring : saw_lasting) = true;
	}
	EXPECT_TRUE(saw_expiring);
	EXPECT_TRUE(saw_lasting);
}

TEST_F(Debris, DrawsComeInTheirFixedOrder)
{
	// A shard of a class with three submodels and no orientation: the orientation (three draws for
	// the unit vector), the submodel, the life, the effect time.
	ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	sip.generic_debris_num_submodels = 3;
	Replay replay(1234);
	vec3d fvec;
	vm_random_unit_vector(&fvec);
	const int submodel = replay.next() % 3;
	const float radii[] = {4.0f, 10.0f, 1.0f};
	const float life = std::sqrt(radii[submodel]) * (2.0f * replay.unit() + 0.1f);
	const int effect_delay = replay.next() % 1501 + 500;

	random_seed(1234);
	object* o = debris_create_object(-1, ship_class, -1, -1, -1.0f, -1, debris_model_id, -1, nullptr, nullptr, false,
		false, -1);
	ASSERT_NE(o, nullptr);
	const debris& db = ::Debris[static_cast<size_t>(o->instance)];
	EXPECT_NEAR(o->orient.fvec.x, fvec.x, EPS);
	EXPECT_NEAR(o->orient.fvec.y, fvec.y, EPS);
	EXPECT_NEAR(o->orient.fvec.z, fvec.z, EPS);
	EXPECT_EQ(db.submodel_num, submodel);
	EXPECT_NEAR(db.life_left, life, EPS);
	EXPECT_EQ(db.next_effect_time, timestamp_from_delta_legacy(effect_delay));
	EXPECT_EQ(db.arc_interval, 0);
}

TEST_F(Debris, HitPointsFollowTheParentAndTheClassBounds)
{
	struct Case {
		const char* why;
		bool hull;
		bool parent;
		float min;
		float max;
		float radius_multi;
		// -2: min + u × (max − min) with the first draw after the lifetime.
		float hull_strength;
	};
	// Submodel 1 has radius 10; the parent's maximum hull is 800, so a default piece has 100.
	const Case cases[] = {
		{"shard of a ship", false, true, -1, -1, -1, 100.0f},
		{"shard without a parent", false, false, -1, -1, -1, 10.0f},
		{"hull: no bounds", true, true, -1, -1, -1, 100.0f},
		{"hull: a lower maximum", true, true, -1, 60.0f, -1, 60.0f},
		{"hull: a higher maximum stays", true, true, -1, 160.0f, -1, 100.0f},
		{"hull: a higher minimum", true, true, 150.0f, -1, -1, 150.0f},
		{"hull: a lower minimum stays", true, true, 50.0f, -1, -1, 100.0f},
		{"hull: a minimum scaled by the radius", true, true, 2.0f, -1, 10.0f, 200.0f},
		{"hull: both bounds", true, true, 20.0f, 40.0f, -1, -2.0f},
	};
	ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	sip.debris_min_lifetime = 1.0f;
	sip.debris_max_lifetime = 1.0f;
	sip.debris_arc_percent = 0.0f;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		sip.debris_min_hitpoints = c.min;
		sip.debris_max_hitpoints = c.max;
		sip.debris_hitpoints_radius_multi = c.radius_multi;
		const int parent = c.parent ? add_ship(ship_class, brm::v3(0, 0, 0), 10.0f, 800.0f) : -1;
		float expected = c.hull_strength;
		if (expected == -2.0f) {
			Replay replay(9);
			replay.unit(); // the lifetime
			replay.unit(); // the arc chance
			replay.next(); // the effect time
			expected = c.min + replay.unit() * (c.max - c.min);
		}
		random_seed(9);
		object* o = debris_create_object(parent, ship_class, -1, -1, -1.0f, -1, debris_model_id, 1, nullptr,
			&vm_identity_matrix, c.hull, false, -1);
		ASSERT_NE(o, nullptr);
		EXPECT_NEAR(o->hull_strength, expected, EPS);
		EXPECT_NEAR(::Debris[static_cast<size_t>(o->instance)].initial_hull, expected, EPS);
	}
}

TEST_F(Debris, TeamsAndSparkTimeoutsDefaultFromTheParentOrThePlayer)
{
	const int parent = add_ship(ship_class, brm::v3(0, 0, 0), 3.0f);
	Ships[Objects[parent].instance].team = 5;
	const int player = add_ship(ship_class, brm::v3(0, 0, 0), 3.0f);
	Ships[Objects[player].instance].team = 7;

	object* o = debris_create_object(parent, ship_class, -1, -1, -1.0f, 0, debris_model_id, 0, nullptr, nullptr, true,
		false, -1);
	ASSERT_NE(o, nullptr);
	EXPECT_EQ(::Debris[static_cast<size_t>(o->instance)].team, 5);
	// A spark time-out of 0 is "at once".
	EXPECT_EQ(::Debris[static_cast<size_t>(o->instance)].spark_timeout, 1);

	Player_ship = &Ships[Objects[player].instance];
	o = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(o, nullptr);
	EXPECT_EQ(::Debris[static_cast<size_t>(o->instance)].team, 7);
	// Without a parent a negative time-out is "at once" too.
	EXPECT_EQ(::Debris[static_cast<size_t>(o->instance)].spark_timeout, 1);
	Player_ship = nullptr;
	o = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(o, nullptr);
	EXPECT_EQ(::Debris[static_cast<size_t>(o->instance)].team, 0);
	debris_team(o);
	EXPECT_EQ(debris_team(o), 0);
}

TEST_F(Debris, HullPiecesTakeTheCurrentNetworkSignatureInMultiplayer)
{
	test::ScopedValue<int> mode(Game_mode, GM_MULTIPLAYER);
	Next_debris_signature = 100;
	object* o = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(o, nullptr);
	EXPECT_EQ(o->net_signature, 8192);
	Next_debris_signature = 9000;
	o = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(o, nullptr);
	EXPECT_EQ(o->net_signature, 9000);
	Game_mode = 0;
	o = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(o, nullptr);
	EXPECT_EQ(o->net_signature, 0);
}

TEST(DebrisMass, ABoxGivesItsMassAndDiagonalInverseInertia)
{
	physics_info pi;
	pi.inv_inertia.rvec.y = 5.0f;
	const vec3d mins = brm::v3(-1, -2, -3);
	const vec3d maxs = brm::v3(1, 2, 3);
	debris_set_mass_properties(&pi, &mins, &maxs, 2.0f);
	// dx 2, dy 4, dz 6: (0.12 × 48)^(2/3) × 4.65 × 2.
	const float mass = std::pow(5.76f, 2.0f / 3.0f) * 4.65f * 2.0f;
	EXPECT_NEAR(pi.mass, mass, 1e-3f);
	EXPECT_NEAR(pi.inv_inertia.rvec.x, 12.0f / (52.0f * mass), 1e-6f);
	EXPECT_NEAR(pi.inv_inertia.uvec.y, 12.0f / (40.0f * mass), 1e-6f);
	EXPECT_NEAR(pi.inv_inertia.fvec.z, 12.0f / (20.0f * mass), 1e-6f);
	EXPECT_EQ(pi.inv_inertia.rvec.y, 0.0f);
	EXPECT_EQ(pi.inv_inertia.fvec.x, 0.0f);
}

TEST_F(Debris, APieceFromAShipIsThrownAwayWithTheShipsMotion)
{
	const int source = add_ship(ship_class, brm::v3(0, 0, 0), 10.0f);
	object& ship_obj = Objects[source];
	ship_obj.phys_info.vel = brm::v3(0, 0, 30);
	ship_obj.phys_info.rotvel = brm::v3(0, 1, 0);
	Ship_info[static_cast<size_t>(ship_class)].debris_density = 3.0f;
	Ship_info[static_cast<size_t>(ship_class)].debris_gravity_const = 0.25f;
	int limited = -1;
	static int* Limited = nullptr;
	Limited = &limited;
	debris_seam::ship_debris_motion_limits = [](object* d, object*) { *Limited = OBJ_INDEX(d); };

	const vec3d at = brm::v3(10, 0, 0);
	const vec3d centre = vm_zero_vector;
	random_seed(5);
	object* o = debris_create_from_ship(&ship_obj, debris_model_id, 0, &at, &centre, true, 2.0f, nullptr);
	ASSERT_NE(o, nullptr);
	const physics_info& pi = o->phys_info;
	// Away from the centre along +x at (10..29) × 2, plus the ship's velocity and 5 × (w × dir).
	const float along = pi.vel.x;
	EXPECT_GE(along, 20.0f);
	EXPECT_LE(along, 58.0f);
	EXPECT_EQ(std::fmod(along, 2.0f), 0.0f);
	EXPECT_NEAR(pi.vel.y, 0.0f, EPS);
	EXPECT_NEAR(pi.vel.z, 30.0f - 5.0f, EPS);
	EXPECT_EQ(pi.flags & (PF_DEAD_DAMP | PF_BALLISTIC), static_cast<uint32_t>(PF_DEAD_DAMP | PF_BALLISTIC));
	EXPECT_EQ(pi.rotdamp, 10000.0f);
	EXPECT_EQ(pi.gravity_const, 0.25f);
	EXPECT_EQ(limited, OBJ_INDEX(o));
	// Mass from the 2 × 4 × 6 submodel box at the class's density.
	EXPECT_NEAR(pi.mass, std::pow(5.76f, 2.0f / 3.0f) * 4.65f * 3.0f, 1e-3f);
	// Spin: (6..9) / radius 4 about a random axis.
	const float spin = vm_vec_length(&pi.rotvel);
	EXPECT_GE(spin, 1.5f - EPS);
	EXPECT_LE(spin, 2.25f + EPS);

	// A subsystem's density replaces the class's.
	subsystem_info sub_info;
	sub_info.density = 0.5f;
	ship_subsys subsys;
	subsys.system_info = &sub_info;
	o = debris_create_from_ship(&ship_obj, debris_model_id, 0, &at, &centre, true, 2.0f, &subsys);
	ASSERT_NE(o, nullptr);
	EXPECT_NEAR(o->phys_info.mass, std::pow(5.76f, 2.0f / 3.0f) * 4.65f * 0.5f, 1e-3f);
}

TEST_F(Debris, WithoutASourceAPieceOnlyTumbles)
{
	for (bool editor : {false, true}) {
		SCOPED_TRACE(editor ? "editor" : "game");
		test::ScopedValue<bool> running(Mivrel_running, editor);
		object* o = hull_piece(ship_class, 2, brm::v3(0, 0, 0));
		ASSERT_NE(o, nullptr);
		debris_set_initial_velocity(&::Debris[static_cast<size_t>(o->instance)], nullptr, nullptr, 1.0f, nullptr);
		// The velocity is left as the object was made; the spin is (6..9) / max(1, radius 1).
		EXPECT_EQ(vm_vec_length(&o->phys_info.vel), 0.0f);
		const float spin = vm_vec_length(&o->phys_info.rotvel);
		EXPECT_GE(spin, 6.0f - EPS);
		EXPECT_LE(spin, 9.0f + EPS);
		EXPECT_EQ(o->phys_info.gravity_const, 1.0f);
		EXPECT_EQ(o->phys_info.max_vel.z, 0.0f);
	}
}

TEST_F(Debris, HitsTakeHullAndExplodeOnlyBelowZero)
{
	struct Case {
		const char* why;
		float hull;
		float damage;
		float left;
		bool dies;
	};
	const Case cases[] = {
		{"negative damage takes nothing", 10.0f, -5.0f, 10.0f, false},
		{"exactly zero left lives", 10.0f, 10.0f, 0.0f, false},
		{"below zero dies", 10.0f, 10.5f, -0.5f, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		object* o = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
		ASSERT_NE(o, nullptr);
		o->hull_strength = c.hull;
		const vec3d hit = brm::v3(1, 0, 0);
		debris_apply_hit(o, nullptr, &hit, c.damage, nullptr);
		EXPECT_FLOAT_EQ(o->hull_strength, c.left);
		EXPECT_EQ(o->flags[Object::Object_Flags::Should_be_dead], c.dies);
	}
	// Outside multiplayer nothing is sent.
	EXPECT_TRUE(packets.empty());
}

TEST_F(Debris, OnlyTheServerAppliesHitsInMultiplayer)
{
	test::ScopedValue<int> mode(Game_mode, GM_MULTIPLAYER);
	net_player me;
	test::ScopedValue<net_player*> local(Net_player, &me);
	object* o = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(o, nullptr);
	o->hull_strength = 10.0f;
	const vec3d hit = brm::v3(1, 0, 0);

	debris_apply_hit(o, nullptr, &hit, 4.0f, nullptr);
	EXPECT_FLOAT_EQ(o->hull_strength, 10.0f);
	EXPECT_TRUE(packets.empty());

	me.flags = NETINFO_FLAG_AM_MASTER;
	debris_apply_hit(o, nullptr, &hit, 4.0f, nullptr);
	EXPECT_FLOAT_EQ(o->hull_strength, 6.0f);
	debris_apply_hit(o, nullptr, &hit, 7.0f, nullptr);
	ASSERT_EQ(packets.size(), 2u);
	EXPECT_EQ(packets[0].code, 1);
	EXPECT_EQ(packets[1].code, 3);
	EXPECT_EQ(packets[1].objnum, OBJ_INDEX(o));
}

TEST_F(Debris, HitsPushPiecesOnlyWhenTheProfileSaysSo)
{
	for (bool whacks : {false, true}) {
		SCOPED_TRACE(whacks);
		Ai_profiles.clear();
		Ai_profiles.emplace_back();
		Ai_profiles[0].debris_affected_by_physics_whacks = whacks;
		test::ScopedValue<int> profile(Ai_profile_current, 0);
		object* o = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
		ASSERT_NE(o, nullptr);
		debris_set_initial_velocity(&::Debris[static_cast<size_t>(o->instance)], nullptr, nullptr, 0.0f, nullptr);
		o->phys_info.mass = 10.0f;
		o->phys_info.vel = vm_zero_vector;
		o->hull_strength = 100.0f;
		const vec3d hit = brm::v3(0, 0, -3);
		const vec3d force = brm::v3(0, 0, 50);
		debris_apply_hit(o, nullptr, &hit, 1.0f, &force);
		EXPECT_EQ(o->phys_info.vel.z > 0.0f, whacks);
	}
	Ai_profiles.clear();
}

TEST_F(Debris, ExplosionsPlayTheirSoundOnlyForPiecesOlderThanTwoSeconds)
{
	Ship_info[static_cast<size_t>(ship_class)].debris_explosion_sound = gamesnd_id(12);
	struct Case {
		int64_t age;
		bool sound;
	};
	const Case cases[] = {{0, false}, {2 * 65536, false}, {2 * 65536 + 1, true}, {10 * 65536, true}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.age);
		sounds.clear();
		Missiontime = 100 * 65536;
		object* o = hull_piece(ship_class, 0, brm::v3(3, 4, 5));
		ASSERT_NE(o, nullptr);
		Missiontime += c.age;
		debris_explode(o, &::Debris[static_cast<size_t>(o->instance)], nullptr);
		EXPECT_TRUE(o->flags[Object::Object_Flags::Should_be_dead]);
		ASSERT_EQ(sounds.size(), c.sound ? 1u : 0u);
		if (c.sound) {
			EXPECT_EQ(sounds[0].id, 12);
			EXPECT_EQ(sounds[0].pos.z, 5.0f);
			EXPECT_EQ(sounds[0].radius, 4.0f);
		}
	}
	// Shards explode silently, whatever their age.
	sounds.clear();
	Missiontime = 0;
	object* shard = debris_create_object(-1, ship_class, -1, -1, -1.0f, -1, debris_model_id, 0, nullptr, nullptr,
		false, false, -1);
	ASSERT_NE(shard, nullptr);
	Missiontime = 100 * 65536;
	debris_explode(shard, &::Debris[static_cast<size_t>(shard->instance)], nullptr);
	EXPECT_TRUE(sounds.empty());
}

TEST_F(Debris, DeathRunsItsHookWithTheHitPositionWhenThereIsOne)
{
	start_hooks();
	bind(*OnDebrisDeath, "death");
	object* a = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	object* b = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	const vec3d hit = brm::v3(1, 2, 3);
	debris_explode(a, &::Debris[static_cast<size_t>(a->instance)], &hit);
	debris_explode(b, &::Debris[static_cast<size_t>(b->instance)], nullptr);
	ASSERT_EQ(seen_tags(), (std::vector<std::string>{"death", "death"}));
	EXPECT_EQ(seen[0].variables.count("Debris"), 1u);
	EXPECT_EQ(seen[0].variables.count("Hitpos"), 1u);
	EXPECT_EQ(seen[1].variables.count("Debris"), 1u);
	EXPECT_EQ(seen[1].variables.count("Hitpos"), 0u);
}

TEST_F(Debris, CreationFromAShipRunsTheCreatedHook)
{
	start_hooks();
	bind(*OnDebrisCreated, "created");
	const int source = add_ship(ship_class, brm::v3(0, 0, 0), 10.0f);
	const vec3d at = brm::v3(5, 0, 0);
	ASSERT_NE(debris_create_from_ship(&Objects[source], debris_model_id, 0, &at, &at, true, 1.0f, nullptr), nullptr);
	ASSERT_EQ(seen_tags(), std::vector<std::string>{"created"});
	EXPECT_EQ(seen[0].variables.count("Debris"), 1u);
	EXPECT_EQ(seen[0].variables.count("Source"), 1u);
	// A piece made without a ship runs no hook.
	ASSERT_NE(hull_piece(ship_class, 0, at), nullptr);
	EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Debris, DeletingThePieceReleasesItsRecordAndInstance)
{
	object* o = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(o, nullptr);
	const int instance = ::Debris[0].model_instance_num;
	ASSERT_GE(instance, 0);
	ASSERT_NE(model_get_instance(instance), nullptr);
	obj_merge_created_list();
	obj_delete(OBJ_INDEX(o));
	EXPECT_EQ(::Debris[0].flags, 0);
	EXPECT_EQ(::Debris[0].objnum, -1);
	EXPECT_EQ(::Debris[0].model_instance_num, -1);
	EXPECT_EQ(Num_hull_pieces, 0);
	EXPECT_TRUE(instance >= static_cast<int>(Polygon_model_instances.size()) ||
				Polygon_model_instances[static_cast<size_t>(instance)] == nullptr);
}

TEST_F(Debris, TheHullListCountsOnlyHullPiecesOnce)
{
	object* o = hull_piece(ship_class, 0, brm::v3(0, 0, 0));
	ASSERT_NE(o, nullptr);
	debris* db = &::Debris[static_cast<size_t>(o->instance)];
	debris_hull_list_add(db);
	EXPECT_EQ(Num_hull_pieces, 1);
	debris_hull_list_remove(db);
	debris_hull_list_remove(db);
	EXPECT_EQ(Num_hull_pieces, 0);
	EXPECT_EQ(db->flags & DEBRIS_ON_HULL_LIST, 0);

	debris shard;
	shard.hull_piece = false;
	debris_hull_list_add(&shard);
	EXPECT_EQ(Num_hull_pieces, 0);
}

} // namespace
