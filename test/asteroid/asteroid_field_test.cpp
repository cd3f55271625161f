// The asteroid field: populating it and its refusals, one asteroid's placement, motion, mass and
// hull, the repeatable draws outside normal play, pieces of broken asteroids, the list of asteroid
// objects with deletion, the level start, the "On Asteroid Created" hook and the console switch.

#include "asteroid_fixture.h"

#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "math/staticrand.h"
#include "model/model.h"
#include "network/multi.h"
#include "scripting/ade.h"
#include "scripting/hook_api.h"
#include "scripting/hook_catalogue.h"
#include "scripting/scripting.h"

#include "util/console_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace {

using test::AsteroidWorld;
namespace brm = test::brm;

bool same(const vec3d& a, const vec3d& b)
{
	return vm_vec_same(&a, &b);
}

class AsteroidField : public AsteroidWorld {
  protected:
	void SetUp() override
	{
		AsteroidWorld::SetUp();
		make_types();
	}

	static void asteroid_field_of(int count, std::initializer_list<const char*> names)
	{
		Asteroid_field.num_initial_asteroids = count;
		Asteroid_field.debris_genre = GENRE_ASTEROID;
		Asteroid_field.field_asteroid_type.clear();
		for (const char* name : names) {
			Asteroid_field.field_asteroid_type.emplace_back(name);
		}
	}

	static std::vector<int> live_types()
	{
		std::vector<int> types;
		for (const asteroid& rock : Asteroids) {
			if ((rock.flags & ASTEROID_IN_USE) != 0) {
				types.push_back(rock.asteroid_type);
			}
		}
		return types;
	}
};

TEST_F(AsteroidField, PopulatingRefusesBadFieldsAndMakesOnlyLargeRocksOrTheChosenDebris)
{
	struct Case {
		const char* what;
		std::function<void()> setup;
		const char* warning; // null: no warning box
		size_t count;
		int type; // of every asteroid made
	};
	const Case cases[] = {
		{"two subtypes, ten rocks", [] { asteroid_field_of(10, {"Brown", "Blue"}); }, nullptr, 10, 2},
		{"a subtype the Large type lacks", [] { asteroid_field_of(10, {"Green"}); }, nullptr, 0, -1},
		{"switched off",
			[] {
				asteroid_field_of(10, {"Brown"});
				Asteroids_enabled = false;
			},
			nullptr, 0, -1},
		{"no types", [] { asteroid_field_of(10, {}); },
			"An asteroid field is enabled, but no asteroid types were enabled.", 0, -1},
		{"flat outer box",
			[] {
				asteroid_field_of(10, {"Brown"});
				Asteroid_field.max_bound.x = Asteroid_field.min_bound.x;
			},
			"Asteroid field Outer Bound Min X is greater than or equal to Max X. Aborting asteroid creation!", 0, -1},
		{"inverted inner box that is not even used",
			[] {
				asteroid_field_of(10, {"Brown"});
				Asteroid_field.has_inner_bound = false;
				Asteroid_field.inner_min_bound.y = 600.0f;
			},
			"Asteroid field Inner Bound Min Y is greater than or equal to Max Y. Aborting asteroid creation!", 0, -1},
		{"debris field skipping -1",
			[] {
				Asteroid_field.num_initial_asteroids = 6;
				Asteroid_field.debris_genre = GENRE_DEBRIS;
				Asteroid_field.field_debris_type = {-1, 3};
			},
			nullptr, 6, 3},
		{"debris field without types",
			[] {
				Asteroid_field.num_initial_asteroids = 6;
				Asteroid_field.debris_genre = GENRE_DEBRIS;
			},
			"An asteroid field is enabled, but no asteroid types were enabled.", 0, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		asteroid_delete_all();
		Asteroid_field = asteroid_field();
		Asteroids_enabled = true;
		presenter->boxes.clear();
		c.setup();
		asteroid_create_all();
		if (c.warning != nullptr) {
			EXPECT_TRUE(warned(c.warning));
		} else {
			EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes.front().message;
		}
		const std::vector<int> types = live_types();
		EXPECT_EQ(types.size(), c.count);
		EXPECT_EQ(Num_asteroids, static_cast<int>(c.count));
		for (int type : types) {
			EXPECT_EQ(type, c.type);
		}
		obj_merge_created_list();
	}
}

TEST_F(AsteroidField, ANewAsteroidLiesInTheBoxAndGetsItsMassHullAndMotionFromRadiusSkillAndType)
{
	load_all();
	Asteroid_info[2].rotational_velocity_multiplier = 2.0f;
	Asteroid_info[2].gravity_const = 0.5f;
	Asteroid_field.speed = 10.0f;
	Asteroid_field.has_inner_bound = true;
	struct Case {
		int skill;
		float hull; // (k/5 + 0.8) × 100 × 0.5
		float speed_lo, speed_hi;
	};
	const Case cases[] = {{0, 40.0f, 5.0f, 20.0f}, {4, 80.0f, 13.0f, 36.0f}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.skill);
		collide_seam::game_skill_level = c.skill;
		for (int i = 0; i < 20; ++i) {
			object* objp = asteroid_create(&Asteroid_field, 2, 1);
			ASSERT_NE(objp, nullptr);
			const float r = 22.0f;
			EXPECT_EQ(objp->type, OBJ_ASTEROID);
			EXPECT_FLOAT_EQ(objp->radius, r);
			EXPECT_FLOAT_EQ(objp->phys_info.mass, r * 700.0f);
			EXPECT_FLOAT_EQ(objp->phys_info.inv_inertia.rvec.x, 1.0f / (r * r * 700.0f));
			EXPECT_FLOAT_EQ(objp->phys_info.inv_inertia.fvec.z, 1.0f / (r * r * 700.0f));
			EXPECT_FLOAT_EQ(objp->phys_info.inv_inertia.rvec.y, 0.0f);
			EXPECT_FLOAT_EQ(objp->hull_strength, c.hull);
			EXPECT_FLOAT_EQ(objp->phys_info.rotdamp, 10000.0f);
			EXPECT_EQ(objp->phys_info.flags & (PF_DEAD_DAMP | PF_BALLISTIC), PF_DEAD_DAMP | PF_BALLISTIC);
			EXPECT_FLOAT_EQ(objp->phys_info.gravity_const, 0.5f);
			const float speed = vm_vec_length(&objp->phys_info.vel);
			EXPECT_GE(speed, c.speed_lo);
			EXPECT_LT(speed, c.speed_hi);
			EXPECT_FLOAT_EQ(objp->phys_info.max_vel.z, speed);
			const float spin = vm_vec_length(&objp->phys_info.rotvel);
			EXPECT_GE(spin, 0.2f - 1e-5f);
			EXPECT_LT(spin, 0.7f);
			for (int axis = 0; axis < 3; ++axis) {
				EXPECT_GE(objp->pos.a1d[axis], -1000.0f);
				EXPECT_LT(objp->pos.a1d[axis], 1000.0f);
			}
			EXPECT_FALSE(asteroid_in_inner_bound(&Asteroid_field, &objp->pos, 0.0f)) << "pushed out of the inner box";
			const asteroid& rock = Asteroids[objp->instance];
			EXPECT_EQ(rock.objnum, OBJ_INDEX(objp));
			EXPECT_EQ(rock.asteroid_subtype, 1);
			EXPECT_EQ(rock.final_death_time, -1);
			EXPECT_EQ(rock.collide_objnum, -1);
			EXPECT_EQ(rock.model_instance_num, -1) << "a model without its own motion needs no instance";
			EXPECT_TRUE(objp->flags[Object::Object_Flags::Collides]);
		}
	}
	EXPECT_EQ(Num_asteroids, 40);
}

TEST_F(AsteroidField, OutsideNormalPlayEveryDrawComesFromTheSignature)
{
	load_all();
	Game_mode = 0;
	Asteroid_field.speed = 10.0f;

	struct Snapshot {
		vec3d pos, vel, rotvel;
		matrix orient;
	};
	auto create = [](uint16_t signature, unsigned seed) {
		Next_asteroid_signature = signature;
		random_seed(seed);
		const object* objp = asteroid_create(&Asteroid_field, 2, 0);
		EXPECT_NE(objp, nullptr);
		return objp == nullptr ? Snapshot{} : Snapshot{objp->pos, objp->phys_info.vel, objp->phys_info.rotvel, objp->orient};
	};

	// The last signature of the range: its draws, and the counter wraps to the first.
	const int s = ASTEROID_SIG_MAX;
	const Snapshot first = create(ASTEROID_SIG_MAX, 11);
	EXPECT_EQ(Next_asteroid_signature, ASTEROID_SIG_MIN);
	for (int axis = 0; axis < 3; ++axis) {
		const float fraction = static_cast<float>(static_random_int(s + axis) & 0xFFFF) / 65536.0f;
		EXPECT_FLOAT_EQ(first.pos.a1d[axis], -1000.0f + fraction * 2000.0f) << axis;
	}
	vec3d direction;
	static_random_unit_vector(s + 8, &direction);
	const float speed_fraction = static_cast<float>(static_random_int(s + 9) & 0xFFFF) / 65536.0f;
	const float speed = (0.9f + speed_fraction * (2.8f - 0.9f)) * 10.0f;
	EXPECT_NEAR(first.vel.x, direction.x * speed, 1e-3f);
	EXPECT_NEAR(first.vel.z, direction.z * speed, 1e-3f);

	// The shared generator plays no part: another seed makes the very same asteroid.
	const Snapshot again = create(ASTEROID_SIG_MAX, 12345);
	EXPECT_TRUE(vm_vec_same(&first.pos, &again.pos));
	EXPECT_TRUE(vm_vec_same(&first.vel, &again.vel));
	EXPECT_TRUE(vm_vec_same(&first.rotvel, &again.rotvel));
	EXPECT_FALSE(vm_matrices_differ(&first.orient, &again.orient));

	// A signature below the range starts at its first value.
	create(5, 1);
	EXPECT_EQ(Next_asteroid_signature, ASTEROID_SIG_MIN + 1);

	// In multiplayer the subtype is always the first, and the object carries the signature.
	Game_mode = GM_MULTIPLAYER;
	Next_asteroid_signature = 0x4123;
	const object* objp = asteroid_create(&Asteroid_field, 2, 1);
	ASSERT_NE(objp, nullptr);
	EXPECT_EQ(Asteroids[objp->instance].asteroid_subtype, 0);
	EXPECT_EQ(objp->net_signature, 0x4123);
}

TEST_F(AsteroidField, InNormalPlayTheSharedGeneratorIsDrawnInTheFixedOrder)
{
	load_all();
	Asteroid_field.speed = 10.0f;
	random_seed(99);
	const object* objp = asteroid_create(&Asteroid_field, 2, 0);
	ASSERT_NE(objp, nullptr);

	// The same draws by hand: two check times, the position, the angles, the spin direction and
	// size, the drift direction and the speed.
	random_seed(99);
	random_next_below(2001);
	random_next_below(2001);
	vec3d pos;
	for (int axis = 0; axis < 3; ++axis) {
		pos.a1d[axis] = -1000.0f + random_float01() * 2000.0f;
	}
	for (int i = 0; i < 3; ++i) {
		random_float01();
	}
	vec3d spin;
	vm_random_unit_vector(&spin);
	const float spin_size = random_float01() * 0.25f + 0.1f;
	vec3d drift;
	vm_random_unit_vector(&drift);
	const float speed = (0.9f + random_float01() * (2.8f - 0.9f)) * 10.0f;

	EXPECT_TRUE(same(objp->pos, pos));
	EXPECT_NEAR(objp->phys_info.rotvel.x, spin.x * spin_size, 1e-5f);
	EXPECT_NEAR(objp->phys_info.vel.y, drift.y * speed, 1e-4f);
	EXPECT_NEAR(objp->phys_info.vel.z, drift.z * speed, 1e-4f);
}

TEST_F(AsteroidField, CreationFailsCleanlyForBadTypesUnloadedModelsAndAFullTable)
{
	struct Case {
		const char* what;
		int type, subtype;
	};
	const Case cases[] = {
		{"negative type", -1, 0},
		{"type past the table", 4, 0},
		{"subtype past the type", 2, 2},
		{"model not loaded", 0, 0},
	};
	asteroid_load(2, 0);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(asteroid_create(&Asteroid_field, c.type, c.subtype), nullptr);
	}
	EXPECT_EQ(asteroid_create(nullptr, 2, 0), nullptr);
	EXPECT_EQ(Num_asteroids, 0);
	EXPECT_EQ(Num_objects, 0);

	for (asteroid& rock : Asteroids) {
		rock.flags = ASTEROID_IN_USE;
	}
	EXPECT_EQ(asteroid_create(&Asteroid_field, 2, 0), nullptr);
	EXPECT_TRUE(model_logged("Could not create asteroid, no more slots left\n"));
	for (asteroid& rock : Asteroids) {
		rock.flags = 0;
	}
}

TEST_F(AsteroidField, ADetailLevelMismatchIsReportedAndTheTableDistancesApply)
{
	Asteroid_info[1].num_detail_levels = 2;
	Asteroid_info[1].detail_distance[0] = 150;
	asteroid_load(1, 0);
	EXPECT_TRUE(warned("For asteroid 'Stone', detail level mismatch (BRM has 1, table has 2)"));
	const int model = Asteroid_info[1].subtypes[0].model_number;
	ASSERT_GE(model, 0);
	EXPECT_FLOAT_EQ(model_get(model)->detail_depth[0], 150.0f);

	// A second load keeps the model; "none" loads nothing.
	asteroid_load(1, 0);
	EXPECT_EQ(Asteroid_info[1].subtypes[0].model_number, model);
	strcpy(Asteroid_info[3].subtypes[0].model_filename, "<None>");
	asteroid_load(3, 0);
	EXPECT_EQ(Asteroid_info[3].subtypes[0].model_number, -1);
}

TEST_F(AsteroidField, APieceStartsBesideItsParentWithTheParentsDriftAndASpeedCap)
{
	load_all();
	object* parent = rock_at(2, brm::v3(100, 0, 0));
	ASSERT_NE(parent, nullptr);
	parent->phys_info.vel = brm::v3(0, 0, 10);
	Asteroid_info[1].max_speed = 1000.0f;
	const vec3d rel = brm::v3(1, 0, 0);
	Frametime = 0.5f;
	object* piece = asteroid_sub_create(parent, 1, &rel);
	ASSERT_NE(piece, nullptr);
	EXPECT_EQ(Asteroids[piece->instance].asteroid_subtype, 0) << "the parent's subtype";
	EXPECT_TRUE(same(piece->pos, brm::v3(110, 0, 0))) << "half the parent's radius away";
	// Speed (f + 2) × 10 along rel, f in [0, 1): well below 80, so not halved.
	EXPECT_FLOAT_EQ(piece->phys_info.vel.z, 10.0f);
	EXPECT_GE(piece->phys_info.vel.x, 20.0f);
	EXPECT_LT(piece->phys_info.vel.x, 30.0f);
	EXPECT_TRUE(vm_vec_same(&piece->phys_info.desired_vel, &piece->phys_info.vel));
	vec3d back;
	vm_sum_scaled(&back, &piece->pos, &piece->phys_info.vel, -0.5f);
	EXPECT_TRUE(vm_vec_same(&piece->last_pos, &back));

	// Only the server announces a piece.
	static int announced = 0;
	announced = 0;
	asteroid_seam::send_create = [](object*, object*, int type, const vec3d*) {
		EXPECT_EQ(type, 1);
		++announced;
	};
	static net_player server;
	server.flags = NETINFO_FLAG_AM_MASTER;
	Net_player = &server;
	Game_mode = GM_MULTIPLAYER;
	ASSERT_NE(asteroid_sub_create(parent, 1, &rel), nullptr);
	server.flags = 0;
	ASSERT_NE(asteroid_sub_create(parent, 1, &rel), nullptr);
	EXPECT_EQ(announced, 1);
	Net_player = nullptr;
	asteroid_seam::send_create = nullptr;
	Game_mode = GM_NORMAL;

	// A fast parent: the piece's velocity passes 80 and is halved.
	parent->phys_info.vel = brm::v3(0, 0, 60);
	piece = asteroid_sub_create(parent, 1, &rel);
	ASSERT_NE(piece, nullptr);
	EXPECT_FLOAT_EQ(piece->phys_info.vel.z, 30.0f);
	Frametime = 0.0f;
}

TEST_F(AsteroidField, TheObjectListFollowsCreationAndDeletionAndTargetsCountTheirAsteroids)
{
	load_all();
	object* a = rock_at(2, brm::v3(0, 0, 0));
	object* b = rock_at(0, brm::v3(50, 0, 0));
	object* c = rock_at(1, brm::v3(90, 0, 0));
	ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
	obj_merge_created_list();
	EXPECT_EQ(listed_objects(), (std::vector<int>{OBJ_INDEX(a), OBJ_INDEX(b), OBJ_INDEX(c)}));

	Asteroids[a->instance].target_objnum = 42;
	Asteroids[c->instance].target_objnum = 42;
	EXPECT_EQ(count_incident_asteroids(42), 2);
	asteroid_target target;
	target.objnum = 42;
	target.incident_count = 2;
	Asteroid_targets.push_back(target);

	// The object table hands the deletion to the asteroid code.
	const int b_instance = b->instance;
	obj_delete(OBJ_INDEX(b));
	EXPECT_EQ(Asteroids[b_instance].flags, 0);
	EXPECT_EQ(Asteroid_objs[b_instance].flags, 0);
	EXPECT_EQ(listed_objects(), (std::vector<int>{OBJ_INDEX(a), OBJ_INDEX(c)}));
	EXPECT_EQ(Num_asteroids, 2);

	obj_delete(OBJ_INDEX(c));
	EXPECT_EQ(Asteroid_targets[0].incident_count, 1);

	asteroid_delete_all();
	EXPECT_TRUE(listed_objects().empty());
	EXPECT_EQ(Num_asteroids, 0);
	EXPECT_EQ(Num_objects, 0);
}

TEST_F(AsteroidField, LevelStartResetsTheFieldButInTheEditorLeavesTheRuntimeListsAlone)
{
	load_all();
	Asteroid_info[2].table_damage_type_index = 3;
	Asteroid_info[2].damage_type_index = 7;
	ASSERT_NE(rock_at(2, brm::v3(0, 0, 0)), nullptr);
	Asteroid_targets.emplace_back();
	Asteroid_field.num_initial_asteroids = 9;
	Asteroid_field.field_asteroid_type = {"Brown"};

	const bool saved = Mivrel_running;
	Mivrel_running = true;
	asteroid_level_init();
	EXPECT_EQ(Asteroid_field.num_initial_asteroids, 0);
	EXPECT_TRUE(Asteroid_field.field_asteroid_type.empty());
	EXPECT_TRUE(same(Asteroid_field.min_bound, brm::v3(-1000, -1000, -1000)));
	EXPECT_EQ(Asteroid_targets.size(), 1u);
	EXPECT_EQ(Num_asteroids, 1);
	EXPECT_EQ(listed_objects().size(), 1u);
	EXPECT_EQ(Asteroid_info[2].damage_type_index, 7);

	Mivrel_running = false;
	asteroid_level_init();
	EXPECT_TRUE(Asteroid_targets.empty());
	EXPECT_EQ(Num_asteroids, 0);
	EXPECT_TRUE(listed_objects().empty());
	EXPECT_EQ(Asteroid_info[2].damage_type_index, 3);
	Mivrel_running = saved;
	obj_init();
	for (asteroid& rock : Asteroids) {
		rock = asteroid();
	}
}

TEST_F(AsteroidField, ReconfiguringTheFieldReplacesItsAsteroids)
{
	const vec3d lo = brm::v3(-2000, -100, -100);
	const vec3d hi = brm::v3(2000, 100, 100);
	const vec3d inner_lo = brm::v3(-10, -10, -10);
	const vec3d inner_hi = brm::v3(10, 10, 10);
	asteroid_field_configure_asteroids(4, 3, 20, &lo, &hi, true, &inner_lo, &inner_hi, {"Blue"});
	obj_merge_created_list();
	EXPECT_EQ(Num_asteroids, 4);
	EXPECT_EQ(Asteroid_field.field_type, FIELD_ACTIVE);
	EXPECT_TRUE(Asteroid_field.use_enhanced_checks);
	EXPECT_TRUE(Asteroid_field.has_inner_bound);
	EXPECT_NEAR(vm_vec_length(&Asteroid_field.vel), 20.0f, 1e-3f);
	EXPECT_FLOAT_EQ(Asteroid_field.bound_rad, 3000.0f) << "half the diagonal is below 3000";

	asteroid_field_configure_debris(3, 5, {3}, &lo, &hi, false);
	obj_merge_created_list();
	EXPECT_EQ(Num_asteroids, 3);
	EXPECT_EQ(Asteroid_field.debris_genre, GENRE_DEBRIS);
	EXPECT_EQ(Asteroid_field.field_type, FIELD_PASSIVE);
	EXPECT_TRUE(Asteroid_field.field_asteroid_type.empty());
	for (const asteroid& rock : Asteroids) {
		if ((rock.flags & ASTEROID_IN_USE) != 0) {
			EXPECT_EQ(rock.asteroid_type, 3);
		}
	}
}

TEST_F(AsteroidField, TheCreatedHookRunsWithTheNewAsteroid)
{
	load_all();
	ASSERT_EQ(Script_system.createLuaState(), 1);
	std::vector<std::set<std::string>> seen;
	define_peek(&seen);
	ConditionalAction action;
	action.scripts.hook_function.language = SC_LUA;
	action.scripts.hook_function.function =
		luacpp::LuaFunction::createFromCode(Script_system.getLuaState(), "peek()", "test action");
	Script_system.addConditionalAction(OnAsteroidCreated->getHookId(), std::move(action));
	Script_system.mergePendingActions();
	Hooks_enabled = true;

	ASSERT_NE(asteroid_create(&Asteroid_field, 2, 0), nullptr);
	ASSERT_NE(asteroid_create(&Asteroid_field, 1, 0), nullptr);
	EXPECT_EQ(seen, (std::vector<std::set<std::string>>(2, {"Asteroid"})));
	EXPECT_TRUE(Script_system.getHookVariables().empty() || Script_system.getHookVariables().begin()->second.empty())
		<< "the variable lasts for the run only";

	Hooks_enabled = false;
	Script_system.clear();
}

TEST_F(AsteroidField, TheConsoleSwitchAnswersWithItsOwnTexts)
{
	struct Case {
		const char* args;
		const char* output; // "" for none
		bool enabled_after;
	};
	const Case cases[] = {
		{"status", "asteroids = TRUE", true},
		{"", "", false},
		{"?", "asteroids = FALSE", false},
		{"yes", "", true},
		{"--help", "Usage: asteroids [bool]Turns asteroid system on/off.  If nothing passed, then toggles it.", true},
		{"false", "", false},
	};
	dc_command* cmd = dc_find_command("asteroids");
	ASSERT_NE(cmd, nullptr);
	EXPECT_STREQ(cmd->help, "enables or disables asteroids");
	for (const Case& c : cases) {
		SCOPED_TRACE(c.args);
		const std::string out = test::console_output_of(*cmd, c.args);
		EXPECT_EQ(out, c.output);
		EXPECT_EQ(Asteroids_enabled, c.enabled_after);
	}
	Asteroids_enabled = true;
}

TEST(AsteroidBounds, TheInnerBoxPushesPointsThroughToTheOppositeFace)
{
	asteroid_field field;
	field.has_inner_bound = true;
	struct Case {
		vec3d in, out;
	};
	const Case cases[] = {
		// The tie goes to the lower face.
		{brm::v3(0, 0, 0), brm::v3(-1000, -1000, -1000)},
		{brm::v3(400, -450, 100), brm::v3(-600, 550, -900)},
		// Outside on one axis: not inside at all, so untouched.
		{brm::v3(0, 0, 700), brm::v3(0, 0, 700)},
	};
	for (const Case& c : cases) {
		vec3d p = c.in;
		asteroid_move_out_of_inner_bound(&field, &p);
		EXPECT_TRUE(vm_vec_same(&p, &c.out)) << p.x << " " << p.y << " " << p.z;
	}
	field.has_inner_bound = false;
	vec3d centre = brm::v3(0, 0, 0);
	asteroid_move_out_of_inner_bound(&field, &centre);
	EXPECT_TRUE(same(centre, brm::v3(0, 0, 0))) << "no inner box in use";
}

TEST(AsteroidBounds, TheMarginWidensTheBoxUnlessTheFixedCheckNarrowsIt)
{
	asteroid_field field;
	field.has_inner_bound = true;
	const bool saved = Fix_field_bounding_box_checks;
	struct Case {
		bool fixed;
		float x, margin;
		bool inside;
	};
	const Case cases[] = {
		{false, 520.0f, 50.0f, true},
		{true, 520.0f, 50.0f, false},
		{true, 440.0f, 50.0f, true},
		{false, 500.0f, 0.0f, false},
		{true, 500.0f, 0.0f, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.x);
		Fix_field_bounding_box_checks = c.fixed;
		const vec3d p = brm::v3(c.x, 0, 0);
		EXPECT_EQ(asteroid_in_inner_bound(&field, &p, c.margin), c.inside);
	}
	Fix_field_bounding_box_checks = saved;
}

TEST(AsteroidBounds, SpeedsAreHalvedToTwiceTheCapThenCutByAQuarter)
{
	asteroid_tables_reset();
	Asteroid_info.resize(2);
	Asteroid_info[0].max_speed = 40.0f;
	Asteroid_info[1].max_speed = 0.0f;
	struct Case {
		int type;
		float in, out;
	};
	const Case cases[] = {{0, 200.0f, 37.5f}, {0, 60.0f, 45.0f}, {0, 30.0f, 30.0f}, {0, 80.0f, 60.0f},
		{1, 25.0f, 0.0f}, {1, 0.0f, 0.0f}};
	for (const Case& c : cases) {
		EXPECT_FLOAT_EQ(asteroid_cap_speed(c.type, c.in), c.out) << c.type << " " << c.in;
	}
	asteroid_tables_reset();
}

} // namespace
