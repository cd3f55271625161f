#include "object/collideshipship.h"

#include "debugconsole/console.h"
#include "hud/hud.h"
#include "model/model_fixture.h"
#include "object/collision_fixture.h"
#include "object/objcollide.h"
#include "debris/debris.h"
#include "prop/prop.h"

#include "util/console_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Object::Object_Flags;
using test::expect_vec_near;

// What the crash code asked of the subsystems it does not own.
struct Damage {
	int target;
	int other;
	float damage;
	int damage_type;
	int quadrant;
	bool sparks;
};
std::vector<Damage> Damages;
std::vector<int> Sounds;
std::vector<std::string> Warnings;
std::vector<std::pair<int, float>> Blasts;

void spy_point_damage(object* ship_obj, object* other, const vec3d*, float damage, int damage_type, int quadrant,
	bool sparks, int, const vec3d*, float, const vec3d*, int)
{
	Damages.push_back({OBJ_INDEX(ship_obj), OBJ_INDEX(other), damage, damage_type, quadrant, sparks});
}

int spy_play(gamesnd_id sound, const vec3d*, float)
{
	Sounds.push_back(sound.value());
	return static_cast<int>(Sounds.size());
}

void spy_warning(const char* text, int, int)
{
	Warnings.emplace_back(text);
}

void spy_blast(object* ship_obj, object*, const vec3d*, float damage, int)
{
	Blasts.emplace_back(OBJ_INDEX(ship_obj), damage);
}

// Two box-shaped ship classes (10 m cubes) on a game folder, and the spies in place.
class ShipShip : public test::CollisionTestOn<test::ModelTest> {
  protected:
	void SetUp() override
	{
		CollisionTestOn::SetUp();
		Damages.clear();
		Sounds.clear();
		Warnings.clear();
		Blasts.clear();
		HUD_messages.clear();
		collide_seam::ship_apply_point_damage = spy_point_damage;
		collide_seam::snd_play_3d = spy_play;
		collide_seam::hud_text_warning_set = spy_warning;
		collide_seam::ship_apply_blast_damage = spy_blast;
		Collide_friendly = 1;
		polymodel* pm = load("box.brm", box_model());
		ASSERT_NE(pm, nullptr);
		box_model_num = pm->id;
		fighter = add_class("Fighter", Ship::Info_Flags::Fighter);
		Ship_info[fighter].model_num = box_model_num;
		Ship_info[fighter].flags.set(Ship::Info_Flags::Player_ship);
		cruiser = add_class("Cruiser", Ship::Info_Flags::Cruiser);
		Ship_info[cruiser].model_num = box_model_num;
	}

	void TearDown() override
	{
		collide_seam::ship_apply_point_damage = nullptr;
		collide_seam::snd_play_3d = nullptr;
		collide_seam::hud_text_warning_set = nullptr;
		collide_seam::ship_apply_blast_damage = nullptr;
		collide_seam::player_control_mode = 0;
		Collide_friendly = 1;
		HUD_messages.clear();
		props_level_close();
		Prop_info.clear();
		Debris.clear();
		CollisionTestOn::TearDown();
	}

	static test::brm::Model box_model()
	{
		test::brm::Model m;
		m.textures = {"hull"};
		m.detail_levels = {0};
		m.radius = 9.0f;
		test::brm::Submodel hull;
		hull.number = 0;
		hull.name = "hull";
		hull.radius = 9.0f;
		hull.min = test::brm::v3(-5, -5, -5);
		hull.max = test::brm::v3(5, 5, 5);
		hull.bsp = test::brm::bsp_data(test::brm::box(hull.min, hull.max, 0), test::brm::BspLayout::Tmap2Tree);
		m.submodels.push_back(hull);
		return m;
	}

	// A ship of the class with its model instance, placed at `pos`, having come from `last_pos`.
	object* fly(int cls, const vec3d& last_pos, const vec3d& pos, float mass, int team)
	{
		object* objp = add_ship(cls, pos, mass, team, 9.0f);
		objp->last_pos = last_pos;
		vm_difference(&objp->phys_info.vel, &pos, &last_pos);
		vm_scale_in_place(&objp->phys_info.vel, 1.0f / Frametime);
		ship_of(objp).model_instance_num = model_create_instance(OBJ_INDEX(objp), box_model_num);
		return objp;
	}

	static int collide(object* a, object* b, collision_pair* out = nullptr)
	{
		collision_pair pair;
		pair.a = a;
		pair.b = b;
		pair.next_check_time = 12345;
		const int result = collide_ship_ship(&pair);
		if (out != nullptr) {
			*out = pair;
		}
		return result;
	}

	int box_model_num = -1;
	int fighter = -1;
	int cruiser = -1;
};

TEST_F(ShipShip, TwoClosingFightersOfDifferentTeamsCrashOnceWithImpulseDamage)
{
	// The lighter one (50) closes on the heavier (100) along z at 440 m/s relative.
	object* heavy = fly(fighter, vm_make_vec(0, 0, 0), vm_make_vec(0, 0, 0), 100.0f, 0);
	object* light = fly(fighter, vm_make_vec(0, 0, 30), vm_make_vec(0, 0, 8), 50.0f, 1);

	collision_pair pair;
	EXPECT_EQ(collide(heavy, light, &pair), 0);
	EXPECT_EQ(pair.next_check_time, 1);

	// Face hit with normal +z, no rotational share: impulse = 1.1 · 440 / (1/100 + 1/50).
	const float impulse = 1.1f * 440.0f / (1.0f / 100.0f + 1.0f / 50.0f);
	const float damage = ((impulse * 0.005f - 5.0f) * 0.5f + 5.0f) * 100.0f;
	ASSERT_EQ(Damages.size(), 2u);
	EXPECT_EQ(Damages[0].target, OBJ_INDEX(heavy));
	EXPECT_NEAR(Damages[0].damage, damage / 100.0f, 0.05f);
	EXPECT_TRUE(Damages[0].sparks);
	EXPECT_EQ(Damages[1].target, OBJ_INDEX(light));
	EXPECT_NEAR(Damages[1].damage, damage / 50.0f, 0.1f);
	EXPECT_FALSE(Damages[1].sparks);
	EXPECT_EQ(Damages[1].quadrant, -1);
	// The light crash sound, once; no warning without the player.
	EXPECT_EQ(Sounds, std::vector<int>{GS_SHIP_COLLIDE_LIGHT});
	EXPECT_TRUE(Warnings.empty());
	// The two now move apart.
	EXPECT_GT(light->phys_info.vel.z, heavy->phys_info.vel.z);
}

TEST_F(ShipShip, ThePlayersCrashWarnsAndIsScaledBySkill)
{
	object* heavy = fly(fighter, vm_make_vec(0, 0, 0), vm_make_vec(0, 0, 0), 100.0f, 0);
	object* light = fly(fighter, vm_make_vec(0, 0, 30), vm_make_vec(0, 0, 8), 50.0f, 1);
	Player_obj = light;
	light->flags.set(Object_Flags::Player_ship);
	collide_seam::game_skill_level = 4;
	collide(heavy, light);
	collide_seam::game_skill_level = 2;
	const float impulse = 1.1f * 440.0f / (1.0f / 100.0f + 1.0f / 50.0f);
	const float damage = ((impulse * 0.005f - 5.0f) * 0.5f + 5.0f) * 17.0f / 6.0f * 100.0f;
	ASSERT_EQ(Damages.size(), 2u);
	EXPECT_NEAR(Damages[0].damage, damage / 100.0f, 0.1f);
	EXPECT_EQ(Warnings, std::vector<std::string>{"Collision"});
}

TEST_F(ShipShip, PairsThatMustNotTouchAreLeftAlone)
{
	static bool rollback = false;
	collide_seam::multi_rollback_active = [] { return rollback; };
	net_player client;
	struct Case {
		const char* name;
		std::function<void(object* a, object* b)> arrange;
		bool crash;
	};
	const Case cases[] = {
		{"two hostile fighters", [](object*, object*) {}, true},
		{"a shared collision group",
			[](object* a, object* b) {
				a->collision_groups = 0x3;
				b->collision_groups = 0x2;
			},
			false},
		{"different collision groups",
			[](object* a, object* b) {
				a->collision_groups = 0x1;
				b->collision_groups = 0x2;
			},
			true},
		{"the multiplayer rollback replays",
			[](object*, object*) {
				Game_mode = GM_MULTIPLAYER;
				rollback = true;
			},
			false},
		{"the player's ship past its first warp-out stage",
			[](object*, object* b) {
				Player_obj = b;
				collide_seam::player_control_mode = 2;
			},
			false},
		{"the player's ship in its first warp-out stage",
			[](object*, object* b) {
				Player_obj = b;
				collide_seam::player_control_mode = 1;
			},
			true},
		{"a client, neither ship the player's",
			[&client](object*, object*) {
				Game_mode = GM_MULTIPLAYER;
				Net_player = &client;
			},
			false},
		{"a client and its own ship",
			[&client](object*, object* b) {
				Game_mode = GM_MULTIPLAYER;
				Net_player = &client;
				Player_obj = b;
			},
			true},
		{"one ship arriving through its warp-in",
			[](object* a, object*) { ship_of(a).flags.set(Ship::Ship_Flags::Arriving_stage_1); }, false},
		{"one ship about to be deleted", [](object* a, object*) { a->flags.set(Object_Flags::Should_be_dead); },
			false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		obj_init();
		Sounds.clear();
		Game_mode = 0;
		Net_player = nullptr;
		Player_obj = nullptr;
		rollback = false;
		collide_seam::player_control_mode = 0;
		object* heavy = fly(fighter, vm_make_vec(0, 0, 0), vm_make_vec(0, 0, 0), 100.0f, 0);
		object* light = fly(fighter, vm_make_vec(0, 0, 30), vm_make_vec(0, 0, 8), 50.0f, 1);
		c.arrange(heavy, light);
		EXPECT_EQ(collide(heavy, light), 0);
		EXPECT_EQ(!Sounds.empty(), c.crash);
	}
	Game_mode = 0;
	Net_player = nullptr;
	collide_seam::multi_rollback_active = nullptr;
}

TEST_F(ShipShip, SameTeamShipsCollideOnlyAsTheFriendlySwitchAndTheDrawnFlagAllow)
{
	struct Case {
		const char* name;
		int collide_friendly;
		bool player;
		bool drawn;
		bool crash;  // the impulse response happens
		bool damage; // and damage follows
	};
	const Case cases[] = {
		{"switch on, not drawn", 1, false, false, false, false},
		{"switch on, one drawn", 1, false, true, true, true},
		{"switch off, one drawn", 0, false, true, false, false},
		{"switch off, the player's ship drawn", 0, true, true, true, false},
		{"switch off, the player's ship not drawn", 0, true, false, false, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		obj_init();
		Damages.clear();
		Sounds.clear();
		Collide_friendly = c.collide_friendly;
		object* heavy = fly(fighter, vm_make_vec(0, 0, 0), vm_make_vec(0, 0, 0), 100.0f, 0);
		object* light = fly(fighter, vm_make_vec(0, 0, 30), vm_make_vec(0, 0, 8), 50.0f, 0);
		Player_obj = c.player ? light : nullptr;
		if (c.drawn) {
			heavy->flags.set(Object_Flags::Queued_for_render);
		}
		const vec3d heavy_vel_before = heavy->phys_info.vel;
		collide(heavy, light);
		EXPECT_EQ(!Sounds.empty(), c.crash);
		EXPECT_EQ(!Damages.empty(), c.damage);
		if (c.crash && !c.damage) {
			// After the impulse the two slide apart sideways at ±2 along the first ship's axes.
			EXPECT_NE(heavy->phys_info.vel.x, heavy_vel_before.x);
		}
	}
}

TEST_F(ShipShip, SmallShipsOfOneTeamTakeAQuarterOfTheDamage)
{
	object* heavy = fly(fighter, vm_make_vec(0, 0, 0), vm_make_vec(0, 0, 0), 100.0f, 0);
	object* light = fly(fighter, vm_make_vec(0, 0, 30), vm_make_vec(0, 0, 8), 50.0f, 0);
	heavy->flags.set(Object_Flags::Queued_for_render);
	// Same team: the both-small bounce does not apply without a player ship.
	collide(heavy, light);
	const float impulse = 1.1f * 440.0f / (1.0f / 100.0f + 1.0f / 50.0f);
	const float damage = ((impulse * 0.005f - 5.0f) * 0.5f + 5.0f) * 0.25f * 100.0f;
	ASSERT_EQ(Damages.size(), 2u);
	EXPECT_NEAR(Damages[0].damage, damage / 100.0f, 0.05f);
}

TEST_F(ShipShip, TheHeavierShipIsTheMoreMassiveOneOrTheLaterSlot)
{
	struct Case {
		float mass_a;
		float mass_b;
		bool a_heavy;
	};
	const Case cases[] = {{100.0f, 100.5f, false}, {100.5f, 100.0f, false}, {100.0f, 101.0f, false},
		{101.0f, 100.0f, true}};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::to_string(c.mass_a) + " " + std::to_string(c.mass_b));
		obj_init();
		object* a = fly(fighter, vm_make_vec(0, 0, 0), vm_make_vec(0, 0, 0), c.mass_a, 0);
		object* b = fly(fighter, vm_make_vec(0, 0, 30), vm_make_vec(0, 0, 8), c.mass_b, 1);
		collision_pair pair;
		pair.a = a;
		pair.b = b;
		collision_work_result result;
		ship_ship_collision_check(result, &pair);
		ASSERT_TRUE(result.payload.has_value());
		EXPECT_EQ(result.apply_fn, &ship_ship_collision_apply);
		const auto& info = std::any_cast<const collision_info_struct&>(result.payload);
		EXPECT_EQ(info.heavy, c.a_heavy ? a : b);
		EXPECT_EQ(info.light, c.a_heavy ? b : a);
		// The test changed no object.
		EXPECT_TRUE(Damages.empty());
		EXPECT_EQ(b->pos.z, 8.0f);
	}
}

TEST_F(ShipShip, ShipsApartAreTestedAgainAtTheEstimate)
{
	struct Case {
		float surface_gap;
		int delay_ms; // 0: the next pass
	};
	// Both ships can fly 10: combined 20 m/s; gap × 1000 / 20 − 200 ms.
	const Case cases[] = {{100.0f, 4800}, {3.0f, 0}, {4.0f, 0}, {5.0f, 50}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.surface_gap);
		obj_init();
		object* a = add_ship(fighter, vm_make_vec(0, 0, 0), 10.0f, 0, 9.0f);
		object* b = add_ship(fighter, vm_make_vec(0, 0, 18.0f + c.surface_gap), 10.0f, 1, 9.0f);
		a->phys_info.max_vel.z = 10.0f;
		b->phys_info.max_vel.z = 10.0f;
		collision_pair pair;
		EXPECT_EQ(collide(a, b, &pair), 0);
		EXPECT_EQ(pair.next_check_time, c.delay_ms == 0 ? 1 : timestamp_from_delta_legacy(c.delay_ms));
		EXPECT_TRUE(Sounds.empty());
	}
}

TEST_F(ShipShip, PairsWithAWaypointAreDroppedForGood)
{
	object* a = fly(fighter, vm_make_vec(0, 0, 0), vm_make_vec(0, 0, 0), 100.0f, 0);
	object* wp = add_object(OBJ_WAYPOINT, 0, vm_make_vec(0, 0, 1), 1.0f);
	EXPECT_EQ(collide(a, wp), 1);
	EXPECT_EQ(collide(wp, a), 1);
}

TEST_F(ShipShip, APlanetBurnsPlayerClassShipsNearbyWithoutAnImpulse)
{
	Mission_clock = 100 * 65536;
	object* player = add_ship(fighter, vm_make_vec(0, 0, 0), 10.0f, 0, 9.0f);
	object* planet = add_ship(cruiser, vm_make_vec(0, 0, 250), 1e6f, 1, 100.0f);
	std::snprintf(ship_of(planet).ship_name, NAME_LENGTH, "PLANETOID-2");

	EXPECT_EQ(collide(player, planet), 0);
	ASSERT_EQ(Blasts.size(), 1u);
	// (3 · 100 / 250)³ · frame time · 4.
	EXPECT_NEAR(Blasts[0].second, 1.2f * 1.2f * 1.2f * Frametime * 4.0f, 1e-4f);
	expect_vec_near(player->phys_info.vel, vm_zero_vector);
	ASSERT_EQ(HUD_messages.size(), 1u);
	EXPECT_EQ(HUD_messages[0].text, "Too close to planet.  Taking damage!");
	EXPECT_EQ(Sounds, std::vector<int>{GS_PLANET_PROXIMITY});

	// Half a second later: damage again, but no second message.
	Mission_clock += 0x8000;
	collide(planet, player);
	EXPECT_EQ(Blasts.size(), 2u);
	EXPECT_EQ(HUD_messages.size(), 1u);

	// Beyond three radii nothing happens.
	planet->pos.z = 301.0f;
	Mission_clock += 0x20000;
	collide(player, planet);
	EXPECT_EQ(Blasts.size(), 2u);
	Mission_clock = 0;
}

TEST_F(ShipShip, OnlyQuickTurningHeaviesSkipRotationalDetectionAndWarnOnce)
{
	struct Case {
		float rotvel;
		bool rotational;
	};
	const Case cases[] = {{4.5f, true}, {4.6f, false}, {4.6f, false}};
	int warnings_seen = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.rotvel);
		obj_init();
		object* heavy = fly(fighter, vm_make_vec(0, 0, 0), vm_make_vec(0, 0, 0), 100.0f, 0);
		object* light = fly(fighter, vm_make_vec(0, 0, 30), vm_make_vec(0, 0, 8), 50.0f, 1);
		heavy->phys_info.max_rotvel = vm_make_vec(c.rotvel, c.rotvel, c.rotvel);
		collision_info_struct info;
		collision_info_init(&info, heavy, light);
		info.player_involved = false;
		EXPECT_EQ(ship_ship_model_test(&info), 1);
		EXPECT_EQ(info.rotational_detection, c.rotational);
		warnings_seen = boxes_with("rotates too quickly");
	}
	EXPECT_EQ(warnings_seen, 1);
}

TEST_F(ShipShip, ThePayloadMustHoldTheRightRecord)
{
	object* a = fly(fighter, vm_make_vec(0, 0, 0), vm_make_vec(0, 0, 0), 100.0f, 0);
	object* b = fly(fighter, vm_make_vec(0, 0, 30), vm_make_vec(0, 0, 8), 50.0f, 1);
	collision_pair pair;
	pair.a = a;
	pair.b = b;
	std::any a_flag(true);
	std::any a_number(1.0f);
	EXPECT_THROW(ship_ship_collision_apply(&pair, a_flag), std::bad_any_cast);
	EXPECT_THROW(ship_planet_collision_apply(&pair, a_number), std::bad_any_cast);
}

TEST_F(ShipShip, CrashSoundsComeFromTheFirstClassThatNamesThem)
{
	object* a = fly(fighter, vm_make_vec(0, 0, 0), vm_make_vec(0, 0, 0), 100.0f, 0);
	object* b = fly(cruiser, vm_make_vec(0, 0, 30), vm_make_vec(0, 0, 30), 50.0f, 1);
	Ship_info[cruiser].collision_physics.collision_sound_light = gamesnd_id(70);
	Ship_info[cruiser].collision_physics.collision_sound_shielded = gamesnd_id(72);
	Ship_info[fighter].collision_physics.collision_sound_shielded = gamesnd_id(71);
	EXPECT_EQ(collision_sound_pick(GS_SHIP_COLLIDE_HEAVY, a, b).value(), GS_SHIP_COLLIDE_HEAVY);
	EXPECT_EQ(collision_sound_pick(GS_SHIP_COLLIDE_LIGHT, a, b).value(), 70);
	EXPECT_EQ(collision_sound_pick(GS_SHIP_COLLIDE_SHIELD, a, b).value(), 71);
	EXPECT_EQ(collision_sound_pick(GS_SHIP_COLLIDE_SHIELD, b, a).value(), 72);
	EXPECT_EQ(collision_sound_pick(99, a, b).value(), 99);

	// A big difference of desired speeds makes the heavy sound; shields above 5 add the shield sound.
	a->phys_info.desired_vel = vm_make_vec(0, 0, 60);
	b->shield_quadrant = {2.0f, 2.0f, 2.0f, 2.0f};
	const vec3d p = vm_make_vec(0, 0, 5);
	collision_sounds_play(&p, a, b, false);
	EXPECT_EQ(Sounds, (std::vector<int>{GS_SHIP_COLLIDE_HEAVY, 71}));
}

// A crash record of `light` touching `heavy`'s top face, as the model test leaves it.
collision_info_struct touch_top(object* heavy, object* light, const vec3d& rel_vel, int submodel)
{
	collision_info_struct info;
	collision_info_init(&info, heavy, light);
	info.hit_pos = vm_make_vec(0, 5, 0);
	info.light_center_at_hit = vm_make_vec(0, 10, 0);
	info.collision_normal = vm_make_vec(0, 1, 0);
	info.light_rel_vel = rel_vel;
	info.rotational_detection = true;
	info.edge_hit = false;
	info.moving_submodel_hit = false;
	info.submodel_num = submodel;
	info.model_num = -1;
	info.player_involved = false;
	light->phys_info.vel = rel_vel;
	return info;
}

TEST_F(ShipShip, ALandingShipTakesNoDamageAndSoundsOnlyAboveTwoMetresPerSecond)
{
	Ship_info[cruiser].flags.set(Ship::Info_Flags::Allow_landings);
	subsystem_info pad;
	pad.subobj_num = 0;
	pad.flags.set(Model::Subsystem_Flags::Allow_landing);
	Ship_info[cruiser].subsystems = {pad};
	Ship_info[cruiser].n_subsystems = 1;
	auto& cp = Ship_info[fighter].collision_physics;
	cp.landing_max_forward_vel = 10.0f;
	cp.landing_min_forward_vel = -1.0f;
	cp.landing_max_descent_vel = -5.0f;
	cp.landing_max_horizontal_vel = 2.0f;
	cp.landing_max_angle = 0.5f;
	cp.landing_min_angle = -0.5f;
	cp.landing_max_rotate_angle = 0.5f;
	Ship_info[fighter].collision_physics.landing_sound = gamesnd_id(80);

	struct Case {
		vec3d rel_vel;
		std::vector<int> sounds;
	};
	const Case cases[] = {
		{vm_make_vec(0, -1, 2.5f), {80}}, // 2.7 m/s
		{vm_make_vec(0, -0.5f, 1.4f), {}}, // 1.5 m/s
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(vm_vec_length(&c.rel_vel));
		obj_init();
		Damages.clear();
		Sounds.clear();
		object* carrier = add_ship(cruiser, vm_make_vec(0, 0, 0), 10000.0f, 0, 9.0f);
		object* lander = add_ship(fighter, vm_make_vec(0, 10, 0), 10.0f, 1, 9.0f);
		collision_pair pair;
		pair.a = carrier;
		pair.b = lander;
		std::any payload = touch_top(carrier, lander, c.rel_vel, 0);
		ship_ship_collision_apply(&pair, payload);
		EXPECT_TRUE(Damages.empty());
		EXPECT_EQ(Sounds, c.sounds);
	}
}

TEST_F(ShipShip, AKamikazeDiesRammingABigShipOfAnotherTeam)
{
	static int kamikaze_objnum = -1;
	collide_seam::ai_of = [](const object* objp) {
		collide_seam::ship_ai_view ai;
		ai.kamikaze = OBJ_INDEX(objp) == kamikaze_objnum;
		return ai;
	};
	struct Case {
		const char* name;
		int target_class;
		int target_team;
		bool dies;
	};
	const Case cases[] = {
		{"into a cruiser of another team", cruiser, 1, true},
		{"into a fighter of another team", fighter, 1, false},
		{"into a cruiser of its own team", cruiser, 0, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		obj_init();
		object* target = add_ship(c.target_class, vm_make_vec(0, 0, 0), 1000.0f, c.target_team, 9.0f);
		object* bomber = add_ship(fighter, vm_make_vec(0, 10, 0), 10.0f, 0, 9.0f);
		target->flags.set(Object_Flags::Queued_for_render);
		bomber->hull_strength = 100.0f;
		bomber->shield_quadrant = {10.0f, 10.0f, 10.0f, 10.0f};
		kamikaze_objnum = OBJ_INDEX(bomber);
		collision_pair pair;
		pair.a = bomber;
		pair.b = target;
		std::any payload = touch_top(target, bomber, vm_make_vec(0, -20, 0), -1);
		ship_ship_collision_apply(&pair, payload);
		EXPECT_EQ(bomber->hull_strength, c.dies ? -1000.0f : 100.0f);
		EXPECT_EQ(bomber->shield_quadrant[0], c.dies ? 0.0f : 10.0f);
	}
	collide_seam::ai_of = nullptr;
}

// A box prop at the origin and a box ship closing on it along z.
class PropCollision : public ShipShip {
  protected:
	void SetUp() override
	{
		ShipShip::SetUp();
		prop_info& pip = Prop_info.emplace_back();
		pip.name = "Pillar";
		std::snprintf(pip.brm_file, sizeof(pip.brm_file), "box.brm");
		pip.num_detail_levels = 1;
	}

	object* place_prop(const vec3d& pos)
	{
		const int objnum = prop_create(&vm_identity_matrix, &pos, 0);
		EXPECT_GE(objnum, 0);
		object* objp = &Objects[objnum];
		objp->last_pos = pos;
		return objp;
	}

	int check(object* prop_obj, object* other, object* heavy, collision_info_struct* info, vec3d* hitpos)
	{
		collision_info_init(info, heavy, heavy == prop_obj ? other : prop_obj);
		return prop_check_collision(prop_obj, other, hitpos, info);
	}
};

TEST_F(PropCollision, TheTestSweepsTheLighterAgainstTheHeaviersModel)
{
	struct Case {
		const char* name;
		int heavy_kind; // 0 the prop, 1 the ship, 2 debris
		float x;        // sideways offset of the path
		bool hit;
	};
	const Case cases[] = {
		{"ship into a heavier prop", 0, 0.0f, true},
		{"ship beside a heavier prop", 0, 12.0f, false},
		{"prop against a heavier ship", 1, 0.0f, true},
		{"prop beside a heavier ship", 1, 12.0f, false},
		{"prop against a heavier piece of debris", 2, 0.0f, true},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		obj_init();
		props_level_close();
		Debris.assign(1, debris());
		Debris[0].model_num = box_model_num;
		Debris[0].submodel_num = 0;
		object* pillar = place_prop(vm_make_vec(0, 0, 0));
		object* other = nullptr;
		if (c.heavy_kind == 2) {
			other = add_object(OBJ_DEBRIS, 0, vm_make_vec(c.x, 0, 8), 10.0f);
			other->last_pos = vm_make_vec(c.x, 0, 30);
		} else {
			other = fly(fighter, vm_make_vec(c.x, 0, 30), vm_make_vec(c.x, 0, 8), 50.0f, 1);
		}
		collision_info_struct info;
		vec3d hitpos;
		EXPECT_EQ(check(pillar, other, c.heavy_kind == 0 ? pillar : other, &info, &hitpos), c.hit ? 1 : 0);
		if (!c.hit) {
			continue;
		}
		// The heavy's frame: its face toward the other at 5, the sphere's centre 5 further out.
		const float sign = c.heavy_kind == 0 ? 1.0f : -1.0f;
		expect_vec_near(info.hit_pos, vm_make_vec(0, 0, 5.0f * sign), 0.05f);
		expect_vec_near(info.collision_normal, vm_make_vec(0, 0, sign), 0.01f);
		expect_vec_near(info.light_center_at_hit, vm_make_vec(0, 0, 10.0f * sign), 0.1f);
		expect_vec_near(info.light_arm, vm_make_vec(0, 0, -5.0f * sign), 0.1f);
		vec3d expected_hit;
		vm_sum(&expected_hit, &info.heavy->pos, &info.heavy_arm);
		expect_vec_near(hitpos, expected_hit);
		EXPECT_FALSE(info.moving_submodel_hit);
	}
}

TEST_F(PropCollision, AShipStillBehindItsWarpPlaneCannotHitAProp)
{
	object* pillar = place_prop(vm_make_vec(0, 0, 0));
	object* ship_obj = fly(fighter, vm_make_vec(0, 0, 30), vm_make_vec(0, 0, 8), 50.0f, 1);
	ship& s = ship_of(ship_obj);
	s.flags.set(Ship::Ship_Flags::Arriving_stage_2);
	s.warp_in.active = true;
	// The portal lies ahead of the hit point, facing away from the ship's way in.
	s.warp_in.pos = vm_make_vec(0, 0, 6);
	collision_info_struct info;
	vec3d hitpos;
	EXPECT_EQ(check(pillar, ship_obj, pillar, &info, &hitpos), 0);
	// Once the portal is behind the hit point, the part that hit is in normal space.
	s.warp_in.pos = vm_make_vec(0, 0, 4);
	EXPECT_EQ(check(pillar, ship_obj, pillar, &info, &hitpos), 1);
}

TEST_F(PropCollision, AShipCrashingIntoAPropTakesTheDamageAlone)
{
	object* pillar = place_prop(vm_make_vec(0, 0, 0));
	pillar->radius = 20.0f;
	object* ship_obj = fly(cruiser, vm_make_vec(0, 0, 30), vm_make_vec(0, 0, 8), 50.0f, 1);
	collision_pair pair;
	pair.a = pillar;
	pair.b = ship_obj;
	EXPECT_EQ(collide_prop_ship(&pair), 0);
	EXPECT_EQ(pair.next_check_time, 1);
	// The prop does not move and only the ship's mass counts: impulse = 1.1 · 440 · 50.
	expect_vec_near(pillar->pos, vm_zero_vector);
	const float damage = ((1.1f * 440.0f * 50.0f * 0.005f - 5.0f) * 0.5f + 5.0f) * 100.0f / 50.0f;
	ASSERT_EQ(Damages.size(), 1u);
	EXPECT_EQ(Damages[0].target, OBJ_INDEX(ship_obj));
	EXPECT_EQ(Damages[0].other, OBJ_INDEX(pillar));
	EXPECT_NEAR(Damages[0].damage, damage, 0.5f);
	EXPECT_EQ(Damages[0].damage_type, -1);
	EXPECT_EQ(Sounds, std::vector<int>{GS_SHIP_COLLIDE_LIGHT});

	// Apart: the next test at the ship's own closing estimate.
	ship_obj->pos = ship_obj->last_pos = vm_make_vec(0, 0, 129);
	ship_obj->phys_info.vel = vm_zero_vector;
	ship_obj->phys_info.max_vel.z = 10.0f;
	pair.next_check_time = 1;
	EXPECT_EQ(collide_prop_ship(&pair), 0);
	EXPECT_EQ(pair.next_check_time, timestamp_from_delta_legacy(100 * 1000 / 10 - 200));
}

TEST_F(ShipShip, ConsoleSwitch)
{
	struct Case {
		const char* args;
		const char* output;
		int value;
	};
	const Case cases[] = {
		{"", "Collide_friendly set to FALSE", 0},
		{"true", "Collide_friendly set to TRUE", 1},
		{"?", "Collide_friendly = TRUE", 1},
		{"--help", "Usage: collide_friendly [bool]Sets Collide_friendly to true or false.  If nothing passed, then "
				   "toggles it.",
			1},
		{"no", "Collide_friendly set to FALSE", 0},
	};
	dc_command* cmd = dc_find_command("collide_friendly");
	ASSERT_NE(cmd, nullptr);
	EXPECT_STREQ(cmd->help, "Sets or toggles the boolean: Collide_friendly");
	Collide_friendly = 1;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.args);
		const std::string out = test::console_output_of(*cmd, c.args);
		EXPECT_NE(out.find(c.output), std::string::npos) << out;
		EXPECT_EQ(Collide_friendly, c.value);
	}
}

} // namespace
