// Crashes of asteroids into ships and props: the switch and the entry rules, the re-test estimate,
// the damage from the impulse (capped by what the two could give, pinned for huge hits, cut for a
// ship warping out) with the type's damage type, and the hooks.

#include "object/collidedebrisship.h"

#include "asteroid/asteroid_fixture.h"

#include "ai/ai_profiles.h"
#include "io/timer.h"
#include "network/multi.h"
#include "object/collideshipship.h"
#include "object/objcollide.h"
#include "prop/prop.h"
#include "scripting/hook_catalogue.h"
#include "ship/ship.h"
#include "util/scoped_value.h"

#include "util/hook_actions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace brm = test::brm;

struct Damage {
	int target;
	float damage;
	int damage_type;
	bool sparks;
};
std::vector<Damage> Damages;
std::vector<std::string> Warnings;
int Sound_count = 0;
int Ai_mode = -1;

// A plain ship class of a 40-unit box (faces at ±20, radius 40) at the origin, and Small rocks
// (radius 5) flying into its +x face; spies on the crash seams.
class AsteroidCrash : public test::AsteroidWorld {
  protected:
	void SetUp() override
	{
		AsteroidWorld::SetUp();
		ship_reset_all();
		Net_player = nullptr;
		Player_obj = nullptr;
		Ai_profiles.assign(1, ai_profile_t());
		Ai_profile_current = 0;
		Damages.clear();
		Warnings.clear();
		Sound_count = 0;
		Ai_mode = -1;
		collide_seam::ship_apply_point_damage = [](object* ship_obj, object*, const vec3d*, float damage,
													int damage_type, int, bool sparks, int, const vec3d*, float,
													const vec3d*, int) {
			Damages.push_back({OBJ_INDEX(ship_obj), damage, damage_type, sparks});
		};
		collide_seam::hud_text_warning_set = [](const char* text, int, int) { Warnings.emplace_back(text); };
		collide_seam::snd_play_3d = [](gamesnd_id, const vec3d*, float) { return ++Sound_count; };
		collide_seam::ai_of = [](const object*) {
			collide_seam::ship_ai_view view;
			view.mode = Ai_mode;
			return view;
		};
		collide_seam::player_control_mode = 0;
		make_types();
		load_all();
		write_model("hull_ship.brm", rock_model(40.0f));
		cf_rebuild_index();
		ship_info& sip = Ship_info.emplace_back();
		std::snprintf(sip.name, sizeof(sip.name), "Freighter");
		sip.model_num = model_load("hull_ship.brm", nullptr, 1);
		ASSERT_GE(sip.model_num, 0);
	}

	void TearDown() override
	{
		collide_seam::ship_apply_point_damage = nullptr;
		collide_seam::hud_text_warning_set = nullptr;
		collide_seam::snd_play_3d = nullptr;
		collide_seam::ai_of = nullptr;
		collide_seam::player_control_mode = 0;
		Player_obj = nullptr;
		props_level_close();
		Prop_info.clear();
		obj_init();
		ship_reset_all();
		Ai_profiles.clear();
		Ai_profile_current = -1;
		AsteroidWorld::TearDown();
	}

	// A new world with the types and the class kept.
	void fresh()
	{
		asteroid_delete_all();
		obj_init();
		for (auto& s : Ships) {
			s = ship();
		}
		for (asteroid& rock : Asteroids) {
			rock = asteroid();
		}
		asteroid_level_init();
		Damages.clear();
		Warnings.clear();
		Sound_count = 0;
	}

	object* still_ship(float mass, float max_hull = 800.0f)
	{
		const vec3d origin = vm_zero_vector;
		flagset<Object::Object_Flags> flags;
		flags.set(Object::Object_Flags::Physics);
		flags.set(Object::Object_Flags::Collides);
		const int objnum = obj_create(OBJ_SHIP, -1, 0, nullptr, &origin, 40.0f, flags);
		EXPECT_GE(objnum, 0);
		object* objp = &Objects[objnum];
		objp->phys_info.mass = mass;
		objp->phys_info.inv_inertia = vm_zero_matrix;
		// No speed limits: the ship's greatest speed is the least one, 10.
		objp->phys_info.max_vel = vm_zero_vector;
		objp->phys_info.afterburner_max_vel = vm_zero_vector;
		objp->hull_strength = max_hull;
		ship& s = Ships[0];
		s.objnum = objnum;
		s.ship_info_index = static_cast<int>(Ship_info.size()) - 1;
		s.ship_max_hull_strength = max_hull;
		std::snprintf(s.ship_name, sizeof(s.ship_name), "Target");
		return objp;
	}

	// A Small rock flying along -x at `speed` whose sphere touches the +x face (centre at x = 25)
	// halfway through the frame.
	object* rock_into_face(float speed, float mass)
	{
		const float half = 0.5f * speed * Frametime;
		object* rock = rock_at(ASTEROID_TYPE_SMALL, brm::v3(25.0f - half, 0, 0));
		EXPECT_NE(rock, nullptr);
		EXPECT_FLOAT_EQ(rock->radius, 5.0f);
		rock->last_pos = brm::v3(25.0f + half, 0, 0);
		rock->phys_info.vel = brm::v3(-speed, 0, 0);
		rock->phys_info.mass = mass;
		rock->phys_info.inv_inertia = vm_zero_matrix;
		rock->hull_strength = 1000.0f;
		return rock;
	}

	static int crash(object* a, object* b, int (*response)(collision_pair*), int* next_check = nullptr)
	{
		collision_pair pair;
		pair.a = a;
		pair.b = b;
		pair.next_check_time = 12345;
		const int result = response(&pair);
		if (next_check != nullptr) {
			*next_check = pair.next_check_time;
		}
		return result;
	}

	test::ScopedValue<float> frame{Frametime, 0.1f};
};

TEST_F(AsteroidCrash, TheSwitchTheRocksHullAndThePlayersWarpOutDecideWhetherItCollides)
{
	struct Case {
		const char* why;
		bool enabled;
		float hull;
		bool player;
		int control_mode;
		bool collides;
	};
	const Case cases[] = {
		{"a whole rock", true, 1000.0f, false, 0, true},
		{"a rock with exactly no hull left", true, 0.0f, false, 0, true},
		{"a rock below zero hull (dying)", true, -0.01f, false, 0, false},
		{"asteroids switched off", false, 1000.0f, false, 0, false},
		{"the player flying", true, 1000.0f, true, 0, true},
		{"the player warping out", true, 1000.0f, true, 2, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		fresh();
		object* s = still_ship(100.0f);
		object* rock = rock_into_face(100.0f, 100.0f);
		rock->hull_strength = c.hull;
		Asteroids_enabled = c.enabled;
		Player_obj = c.player ? s : nullptr;
		collide_seam::player_control_mode = c.control_mode;
		int next_check = 0;
		EXPECT_EQ(crash(rock, s, collide_asteroid_ship, &next_check), 0);
		EXPECT_EQ(next_check, 12345);
		EXPECT_EQ(rock->phys_info.vel.x != -100.0f, c.collides);
		EXPECT_EQ(!Damages.empty(), c.collides);
		EXPECT_EQ(Sound_count > 0, c.collides);
		EXPECT_EQ(Warnings, (c.collides && c.player ? std::vector<std::string>{"Collision"}
		                                            : std::vector<std::string>{}));
	}
	Asteroids_enabled = true;
}

TEST_F(AsteroidCrash, DamageComesFromTheImpulseCappedPinnedAndCutForAWarpOut)
{
	struct Case {
		const char* why;
		float mass;
		float ship_forward_speed;
		int ai_mode;
		float ship_damage;
		float rock_damage;
	};
	// A rock at 100 into a still ship of equal mass m: impulse 1.1 × 100 × m / 2 = 55 m; the two
	// could give at most (100 + 2 × forward speed) × m / 2.
	const Case cases[] = {
		{"the cap of what the two could give: 5", 100.0f, 0.0f, -1, 5.0f, 55.0f},
		{"a fast ship: the impulse itself, 5.5 softened", 100.0f, 50.0f, -1, 5.25f, 55.0f},
		{"warping out: a third", 100.0f, 0.0f, 20, 5.0f / 3.0f, 55.0f},
		// 2000, softened to 1002.5, is above 500: pinned to an eighth of the 800 hull.
		{"a huge hit is pinned", 40000.0f, 0.0f, -1, 100.0f, 100.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		fresh();
		Asteroid_info[ASTEROID_TYPE_SMALL].damage_type_index = 4;
		Ai_mode = c.ai_mode;
		object* s = still_ship(c.mass);
		s->phys_info.max_vel = brm::v3(0, 0, c.ship_forward_speed);
		object* rock = rock_into_face(100.0f, c.mass);
		EXPECT_EQ(crash(rock, s, collide_asteroid_ship), 0);
		ASSERT_EQ(Damages.size(), 1u);
		EXPECT_NEAR(Damages[0].damage, c.ship_damage, 1e-2f);
		EXPECT_EQ(Damages[0].damage_type, 4);
		EXPECT_TRUE(Damages[0].sparks) << "equal masses: the ship is the heavy";
		// The rock takes the larger of impulse / its mass and the ship's damage.
		EXPECT_NEAR(rock->hull_strength, 1000.0f - c.rock_damage, 1e-1f);
	}
}

TEST_F(AsteroidCrash, SmallImpulsesOnlyMoveTheTwo)
{
	// Impulse 0.4: 55 m = 0.4.
	const float mass = 0.4f / 55.0f;
	object* s = still_ship(mass);
	object* rock = rock_into_face(100.0f, mass);
	EXPECT_EQ(crash(rock, s, collide_asteroid_ship), 0);
	EXPECT_NE(rock->phys_info.vel.x, -100.0f);
	EXPECT_TRUE(Damages.empty());
	EXPECT_EQ(Sound_count, 0);
	EXPECT_EQ(rock->hull_strength, 1000.0f);
}

TEST_F(AsteroidCrash, APairApartIsTestedAgainAtTheEstimate)
{
	struct Case {
		const char* why;
		float rock_speed;
		int delay_ms;
	};
	// Radii 40 + 5 at 245 apart: (245 - 45 - 10) × 1000 / closing - 200; a still ship closes at 10.
	const Case cases[] = {
		{"a slow rock closes at 10", 4.0f, 9300},
		{"a rock at 90", 90.0f, 1700},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		fresh();
		object* s = still_ship(100.0f);
		object* rock = rock_at(ASTEROID_TYPE_SMALL, brm::v3(245, 0, 0));
		ASSERT_NE(rock, nullptr);
		rock->phys_info.vel = brm::v3(0, c.rock_speed, 0);
		int next_check = 0;
		EXPECT_EQ(crash(rock, s, collide_asteroid_ship, &next_check), 0);
		EXPECT_EQ(next_check, timestamp_from_delta_legacy(c.delay_ms));
	}
}

TEST_F(AsteroidCrash, TheAsteroidHookRunsFirstThenTheShipsWithTheirVariables)
{
	std::vector<std::set<std::string>> seen;
	ASSERT_EQ(Script_system.createLuaState(), 1);
	const bool saved_hooks = Hooks_enabled;
	Hooks_enabled = true;
	define_peek(&seen);
	for (const auto* hook : {OnAsteroidCollision.get(), OnShipCollision.get()}) {
		test::add_hook_action(*hook, "peek()", "crash");
	}

	object* s = still_ship(100.0f);
	object* rock = rock_into_face(100.0f, 100.0f);
	EXPECT_EQ(crash(rock, s, collide_asteroid_ship), 0);
	const std::set<std::string> variables{"Hitpos", "Asteroid", "Ship", "Object", "Self"};
	EXPECT_EQ(seen, (std::vector<std::set<std::string>>{variables, variables}));
	EXPECT_EQ(Damages.size(), 1u);

	Script_system.clear();
	Hooks_enabled = saved_hooks;
}

TEST_F(AsteroidCrash, ARockBouncesOffAPropAndARockAtRestIsStillLookedAt)
{
	prop_info& pip = Prop_info.emplace_back();
	pip.name = "Pillar";
	std::snprintf(pip.brm_file, sizeof(pip.brm_file), "hull_ship.brm");
	pip.num_detail_levels = 1;
	const vec3d origin = vm_zero_vector;
	const int prop_num = prop_create(&vm_identity_matrix, &origin, 0);
	ASSERT_GE(prop_num, 0);
	object* prop_obj = &Objects[prop_num];
	prop_obj->last_pos = origin;

	object* rock = rock_into_face(100.0f, 2.0f);
	EXPECT_EQ(crash(rock, prop_obj, collide_asteroid_prop), 0);
	// The prop does not give: the whole impulse 1.1 × 100 × 2 turns the rock back, which takes
	// impulse / its mass; the prop takes nothing.
	EXPECT_NEAR(rock->phys_info.vel.x, -100.0f + 110.0f, 1e-2f);
	EXPECT_NEAR(rock->hull_strength, 1000.0f - 110.0f, 1e-1f);
	EXPECT_TRUE(Damages.empty());
	EXPECT_GT(Sound_count, 0);

	// A rock at rest still closes at 10: (prop radius + 5 + 10 + 100 apart) gives 10 s less 200 ms.
	object* still = rock_at(ASTEROID_TYPE_SMALL, brm::v3(prop_obj->radius + 5.0f + 10.0f + 100.0f, 0, 0));
	ASSERT_NE(still, nullptr);
	int next_check = 0;
	EXPECT_EQ(crash(still, prop_obj, collide_asteroid_prop, &next_check), 0);
	EXPECT_EQ(next_check, timestamp_from_delta_legacy(9800));

	// An asteroid object whose record is not in use is not tested.
	const vec3d near = brm::v3(30, 0, 0);
	const int bare = obj_create(OBJ_ASTEROID, -1, MAX_ASTEROIDS - 1, nullptr, &near, 50.0f,
		flagset<Object::Object_Flags>());
	ASSERT_GE(bare, 0);
	EXPECT_EQ(crash(&Objects[bare], prop_obj, collide_asteroid_prop, &next_check), 0);
	EXPECT_EQ(next_check, 12345);

	Asteroids_enabled = false;
	object* another = rock_into_face(100.0f, 2.0f);
	EXPECT_EQ(crash(another, prop_obj, collide_asteroid_prop), 0);
	EXPECT_EQ(another->phys_info.vel.x, -100.0f);
	Asteroids_enabled = true;
}

} // namespace
