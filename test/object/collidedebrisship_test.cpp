// Crashes of debris into ships and props: which side is heavy, when a pair that is apart is looked
// at again, the entry rules (own debris of a dying ship, the player's warp-out, collision groups),
// the damage rules from the impulse, and the collision hooks' overrides, order and variables.

#include "object/collidedebrisship.h"

#include "debris/debris_fixture.h"

#include "ai/ai_profiles.h"
#include "io/timer.h"
#include "object/collideshipship.h"
#include "object/collision_physics.h"
#include "object/objcollide.h"
#include "prop/prop.h"
#include "scripting/hook_catalogue.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using test::DebrisTest;
namespace brm = test::brm;

// What the crash code asked of the subsystems it does not own.
struct Damage {
	int target;
	int other;
	float damage;
	int damage_type;
	int quadrant;
	bool sparks;
	int submodel;
};
std::vector<Damage> Damages;
std::vector<int> Sounds;
std::vector<std::string> Warnings;

void spy_point_damage(object* ship_obj, object* other, const vec3d*, float damage, int damage_type, int quadrant,
	bool sparks, int submodel, const vec3d*, float, const vec3d*, int)
{
	Damages.push_back({OBJ_INDEX(ship_obj), OBJ_INDEX(other), damage, damage_type, quadrant, sparks, submodel});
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

// Masses of two objects without rotational inertia that make a head-on crash at closing speed
// `speed` give `impulse`: 1.1 × speed × m / 2 for two equal masses m.
float equal_mass_for(float impulse, float speed)
{
	return impulse / (0.55f * speed);
}

// The debris fixture's ship (a 20-unit hull cube with an arm on +z) and unit shards, with spies
// on the crash seams and a known AI profile.
class DebrisShipCrash : public DebrisTest {
  protected:
	void SetUp() override
	{
		DebrisTest::SetUp();
		load_models();
		ship_class = add_class();
		Damages.clear();
		Sounds.clear();
		Warnings.clear();
		collide_seam::ship_apply_point_damage = spy_point_damage;
		collide_seam::snd_play_3d = spy_play;
		collide_seam::hud_text_warning_set = spy_warning;
		collide_seam::player_control_mode = 0;
		Player_obj = nullptr;
		m_saved_profiles = Ai_profiles;
		m_saved_profile = Ai_profile_current;
		Ai_profiles.assign(1, ai_profile_t());
		Ai_profile_current = 0;
	}

	void TearDown() override
	{
		collide_seam::ship_apply_point_damage = nullptr;
		collide_seam::snd_play_3d = nullptr;
		collide_seam::hud_text_warning_set = nullptr;
		collide_seam::player_control_mode = 0;
		Player_obj = nullptr;
		Ai_profiles = m_saved_profiles;
		Ai_profile_current = m_saved_profile;
		props_level_close();
		Prop_info.clear();
		DebrisTest::TearDown();
	}

	// An empty world with the classes kept.
	static void fresh()
	{
		obj_init();
		debris_reset();
		for (auto& s : Ships) {
			s = ship();
		}
	}

	static void without_inertia(object* o, float mass)
	{
		o->phys_info.mass = mass;
		o->phys_info.inv_inertia = vm_zero_matrix;
	}

	// A ship at rest at the origin (radius 30) with 10 points on every shield quadrant.
	object* still_ship(float mass, float max_hull = 800.0f)
	{
		object* s = &Objects[add_ship(ship_class, brm::v3(0, 0, 0), 30.0f, max_hull)];
		without_inertia(s, mass);
		std::fill(std::begin(s->shield_quadrant), std::end(s->shield_quadrant), 10.0f);
		return s;
	}

	// A unit shard flying along +z at `speed` into the hull's -z face, which its sphere touches at
	// z = -11: half the frame's path before that point, half after.
	object* shard_into_face(float speed, float mass)
	{
		const float half = 0.5f * speed * Frametime;
		object* p = hull_piece(ship_class, 2, brm::v3(0, 0, -11.0f + half));
		EXPECT_NE(p, nullptr);
		p->last_pos = brm::v3(0, 0, -11.0f - half);
		p->phys_info.vel = brm::v3(0, 0, speed);
		p->phys_info.speed = speed;
		p->hull_strength = 1000.0f;
		without_inertia(p, mass);
		return p;
	}

	static collision_pair pair_of(object* a, object* b)
	{
		collision_pair pair;
		pair.a = a;
		pair.b = b;
		pair.next_check_time = 12345;
		return pair;
	}

	static int debris_ship(object* piece, object* ship_obj, int* next_check = nullptr)
	{
		collision_pair pair = pair_of(piece, ship_obj);
		const int result = collide_debris_ship(&pair);
		if (next_check != nullptr) {
			*next_check = pair.next_check_time;
		}
		return result;
	}

	int ship_class = -1;
	test::ScopedValue<float> frame{Frametime, 0.1f};

  private:
	ZRK_vector<ai_profile_t> m_saved_profiles;
	int m_saved_profile = -1;
};

TEST_F(DebrisShipCrash, TheHeavierByMassIsTheHeavyAndEqualMassesMakeTheShipHeavy)
{
	struct Case {
		const char* why;
		float debris_mass;
		bool ship_heavy;
	};
	const Case cases[] = {
		{"equal masses", 50.0f, true},
		{"the piece a little heavier", 50.1f, false},
		{"the piece lighter", 10.0f, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		fresh();
		Damages.clear();
		object* s = still_ship(50.0f);
		object* p = shard_into_face(40.0f, c.debris_mass);
		EXPECT_EQ(debris_ship(p, s), 0);
		ASSERT_EQ(Damages.size(), 1u);
		EXPECT_EQ(Damages[0].target, OBJ_INDEX(s));
		EXPECT_EQ(Damages[0].other, OBJ_INDEX(p));
		// The heavy ship takes the crash on its shield with sparks and on the submodel hit; the light
		// ship on its hull, without either.
		EXPECT_EQ(Damages[0].sparks, c.ship_heavy);
		EXPECT_EQ(Damages[0].quadrant >= 0, c.ship_heavy);
		EXPECT_EQ(Damages[0].submodel, c.ship_heavy ? 0 : -1);
	}
}

TEST_F(DebrisShipCrash, TheImpulseDecidesTheDamageAndSmallImpulsesOnlyMove)
{
	struct Case {
		const char* why;
		float impulse;
		float multiplier;
		bool damages;
		float ship_damage;
	};
	const Case cases[] = {
		{"0.4 moves the two and does nothing else", 0.4f, 1.0f, false, 0.0f},
		{"2000: 10 softened to 7.5", 2000.0f, 1.0f, true, 7.5f},
		{"800: 4, under the soft cap", 800.0f, 1.0f, true, 4.0f},
		{"the piece's multiplier scales the ship's share", 2000.0f, 2.0f, true, 15.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		fresh();
		Damages.clear();
		Sounds.clear();
		const float speed = 40.0f;
		const float mass = equal_mass_for(c.impulse, speed);
		object* s = still_ship(mass);
		object* p = shard_into_face(speed, mass);
		Debris[static_cast<size_t>(p->instance)].damage_multiplier = c.multiplier;
		Debris[static_cast<size_t>(p->instance)].damage_type = 3;
		EXPECT_EQ(debris_ship(p, s), 0);
		// Both objects always bounce.
		EXPECT_LT(p->phys_info.vel.z, speed);
		EXPECT_GT(s->phys_info.vel.z, 0.0f);
		if (!c.damages) {
			EXPECT_TRUE(Damages.empty());
			EXPECT_TRUE(Sounds.empty());
			EXPECT_EQ(p->hull_strength, 1000.0f);
			continue;
		}
		ASSERT_EQ(Damages.size(), 1u);
		EXPECT_NEAR(Damages[0].damage, c.ship_damage, 1e-3f);
		EXPECT_EQ(Damages[0].damage_type, 3);
		// The piece takes the larger of impulse / its mass and the crash damage.
		const float raw = c.impulse * 0.005f;
		const float softened = raw > 5.0f ? (raw - 5.0f) * 0.5f + 5.0f : raw;
		EXPECT_NEAR(p->hull_strength, 1000.0f - std::max(c.impulse / mass, softened), 1e-2f);
		EXPECT_FALSE(Sounds.empty());
	}
}

TEST_F(DebrisShipCrash, SupercapsAndBigDamageShipsTakeLess)
{
	// An impulse of 2000: 7.5 before these rules.
	const float speed = 40.0f;
	const float mass = equal_mass_for(2000.0f, speed);
	struct Case {
		const char* why;
		Ship::Info_Flags flag;
		bool profile_flag;
		float max_hull;
		float hull;
		float low;
		float high;
	};
	const Case cases[] = {
		{"supercap with a large hull: the cap is above 7.5", Ship::Info_Flags::Supercap, false, 100.0f, 100.0f,
			7.5f, 7.5f},
		{"supercap with 20 hull: 10 to 20 percent of it", Ship::Info_Flags::Supercap, false, 20.0f, 20.0f, 2.0f,
			4.0f},
		{"big damage without the profile flag", Ship::Info_Flags::Big_damage, false, 800.0f, 400.0f, 7.5f, 7.5f},
		{"big damage at half hull", Ship::Info_Flags::Big_damage, true, 800.0f, 400.0f, 3.75f, 3.75f},
		{"big damage at a tenth of its hull", Ship::Info_Flags::Big_damage, true, 800.0f, 80.0f, 0.0f, 0.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		Ship_info[static_cast<size_t>(ship_class)].flags = {};
		Ship_info[static_cast<size_t>(ship_class)].flags.set(c.flag);
		Ai_profiles[0].debris_damage_follows_big_damage = c.profile_flag;
		std::vector<float> damages;
		// Several hits: a supercap's cap is drawn anew for each.
		for (int hit = 0; hit < 8; ++hit) {
			fresh();
			Damages.clear();
			object* s = still_ship(mass, c.max_hull);
			s->hull_strength = c.hull;
			object* p = shard_into_face(speed, mass);
			debris_ship(p, s);
			ASSERT_EQ(Damages.size(), 1u);
			damages.push_back(Damages[0].damage);
		}
		for (float d : damages) {
			EXPECT_GE(d, c.low - 1e-3f);
			EXPECT_LE(d, c.high + 1e-3f);
		}
		if (c.low != c.high) {
			EXPECT_NE(*std::min_element(damages.begin(), damages.end()),
				*std::max_element(damages.begin(), damages.end()));
		}
	}
}

TEST_F(DebrisShipCrash, OwnDebrisPassesThroughADyingShipAndDoesNotHurtALivingOne)
{
	struct Case {
		const char* why;
		bool own;
		bool dying;
		bool collides;
		bool ship_damaged;
	};
	const Case cases[] = {
		{"own debris, dying ship", true, true, false, false},
		{"own debris, living ship", true, false, true, false},
		{"another ship's debris, dying ship", false, true, true, true},
		{"another ship's debris, living ship", false, false, true, true},
	};
	const float speed = 40.0f;
	const float mass = equal_mass_for(2000.0f, speed);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		fresh();
		Damages.clear();
		Sounds.clear();
		object* s = still_ship(mass);
		object* other = still_ship(mass);
		other->pos = brm::v3(500, 0, 0);
		Ships[s->instance].flags.set(Ship::Ship_Flags::Dying, c.dying);
		object* p = shard_into_face(speed, mass);
		const object* parent = c.own ? s : other;
		p->parent = OBJ_INDEX(parent);
		p->parent_sig = parent->signature;
		int next_check = 0;
		EXPECT_EQ(debris_ship(p, s, &next_check), 0);
		EXPECT_EQ(next_check, 12345);
		EXPECT_EQ(p->phys_info.vel.z != speed, c.collides);
		EXPECT_EQ(p->hull_strength < 1000.0f, c.collides);
		EXPECT_EQ(!Sounds.empty(), c.collides);
		EXPECT_EQ(!Damages.empty(), c.ship_damaged);
	}
}

TEST_F(DebrisShipCrash, EntryRulesLetPiecesPassThrough)
{
	struct Case {
		const char* why;
		bool player;
		int control_mode;
		int groups_piece;
		int groups_ship;
		bool collides;
	};
	const Case cases[] = {
		{"the player flying", true, 0, 0, 0, true},
		{"the player warping out", true, 1, 0, 0, false},
		{"another ship while the player warps out", false, 2, 0, 0, true},
		{"a shared collision group", false, 0, 0x6, 0x2, false},
		{"different collision groups", false, 0, 0x4, 0x2, true},
	};
	const float speed = 40.0f;
	const float mass = equal_mass_for(2000.0f, speed);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		fresh();
		Damages.clear();
		Warnings.clear();
		object* s = still_ship(mass);
		object* p = shard_into_face(speed, mass);
		Player_obj = c.player ? s : nullptr;
		collide_seam::player_control_mode = c.control_mode;
		p->collision_groups = c.groups_piece;
		s->collision_groups = c.groups_ship;
		EXPECT_EQ(debris_ship(p, s), 0);
		EXPECT_EQ(!Damages.empty(), c.collides);
		// Only the player is warned.
		EXPECT_EQ(Warnings, (c.collides && c.player ? std::vector<std::string>{"Collision"}
		                                            : std::vector<std::string>{}));
	}
}

TEST_F(DebrisShipCrash, APairApartIsTestedAgainAtTheEstimate)
{
	struct Case {
		const char* why;
		float distance;
		float ship_vel_z;
		float ship_max_speed;
		float piece_speed;
		int delay_ms; // 0: at the next pass
	};
	// Radii 30 + 1; t = (d - 31 - 10) × 1000 / closing - 200.
	const Case cases[] = {
		{"a still ship closes at 10, the piece at 30", 141.0f, 0.0f, 0.0f, 30.0f, 2300},
		{"a ship flying along -z closes at its speed", 141.0f, -60.0f, 0.0f, 40.0f, 800},
		{"a ship's top speed counts", 141.0f, 0.0f, 90.0f, 10.0f, 800},
		{"exactly 100 ms is not worth a delay", 71.0f, 0.0f, 0.0f, 90.0f, 0},
		{"just past the radii", 32.0f, 0.0f, 0.0f, 30.0f, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		fresh();
		object* s = still_ship(100.0f);
		s->phys_info.vel = brm::v3(0, 0, c.ship_vel_z);
		s->phys_info.max_vel = brm::v3(0, 0, c.ship_max_speed);
		object* p = hull_piece(ship_class, 2, brm::v3(c.distance, 0, 0));
		ASSERT_NE(p, nullptr);
		ASSERT_FLOAT_EQ(p->radius, 1.0f);
		p->phys_info.speed = c.piece_speed;
		int next_check = 0;
		EXPECT_EQ(debris_ship(p, s, &next_check), 0);
		EXPECT_EQ(next_check, c.delay_ms == 0 ? 1 : timestamp_from_delta_legacy(c.delay_ms));
		EXPECT_TRUE(Damages.empty());
	}
}

TEST(DebrisAsteroidEstimate, ClosingSpeedsThatGiveNoFiniteDelayMeanTheNextPass)
{
	struct Case {
		const char* why;
		float distance;
		float radii;
		float speed;
		int delay_ms; // 0: at the next pass
	};
	const float nan = std::nanf("");
	const Case cases[] = {
		{"(200 - 50 - 10) × 1000 / 100 - 200", 200.0f, 50.0f, 100.0f, 1200},
		{"a piece at rest", 200.0f, 50.0f, 0.0f, 0},
		{"a piece at rest exactly at the margin (0 / 0)", 60.0f, 50.0f, 0.0f, 0},
		{"no speed known", 200.0f, 50.0f, nan, 0},
		{"inside the margin", 55.0f, 50.0f, 100.0f, 0},
		// Some 30 million seconds: kept within the legacy timestamps' range.
		{"barely moving, far away", 3.0e7f, 50.0f, 1e-6f, TIMESTAMP_WRAP / 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		EXPECT_EQ(debris_asteroid_next_check(c.distance, c.radii, c.speed),
			c.delay_ms == 0 ? 1 : timestamp_from_delta_legacy(c.delay_ms));
	}
}

TEST_F(DebrisShipCrash, HooksMayOverrideAndRunInTheirOrderWithTheirVariables)
{
	start_hooks();
	struct Case {
		const char* why;
		bool debris_overrides;
		bool ship_overrides;
		bool response;
		std::vector<std::string> runs;
	};
	const Case cases[] = {
		{"no override: both run after the response", false, false, true, {"debris", "ship"}},
		{"the debris hook overrides: it alone runs", true, false, false, {"debris"}},
		{"the ship hook overrides: it alone runs", false, true, false, {"ship"}},
		{"both override: the debris hook runs", true, true, false, {"debris"}},
	};
	const float speed = 40.0f;
	const float mass = equal_mass_for(2000.0f, speed);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		Script_system.clear();
		start_hooks();
		bind(*OnDebrisCollision, "debris", c.debris_overrides);
		bind(*OnShipCollision, "ship", c.ship_overrides);
		seen.clear();
		fresh();
		Damages.clear();
		object* s = still_ship(mass);
		object* p = shard_into_face(speed, mass);
		EXPECT_EQ(debris_ship(p, s), 0);
		EXPECT_EQ(!Damages.empty(), c.response);
		EXPECT_EQ(p->phys_info.vel.z != speed, c.response);
		EXPECT_EQ(seen_tags(), c.runs);
		for (const auto& run : seen) {
			SCOPED_TRACE(run.tag);
			auto var = [&run](const char* name) {
				const auto it = run.variables.find(name);
				return it == run.variables.end() ? std::string("<unset>") : it->second;
			};
			EXPECT_NE(var("Hitpos"), "<unset>");
			EXPECT_NE(var("Debris"), var("Ship"));
			// "Object" is the hook's own kind, "Self" the partner.
			if (run.tag == "debris") {
				EXPECT_EQ(var("Object"), var("Debris"));
				EXPECT_EQ(var("Self"), var("Ship"));
			} else {
				EXPECT_EQ(var("Object"), var("Ship"));
				EXPECT_EQ(var("Self"), var("Debris"));
			}
		}
	}
}

TEST_F(DebrisShipCrash, SmallImpulsesRunNoHookScripts)
{
	start_hooks();
	bind(*OnDebrisCollision, "debris");
	bind(*OnShipCollision, "ship");
	const float speed = 40.0f;
	object* s = still_ship(equal_mass_for(0.4f, speed));
	object* p = shard_into_face(speed, equal_mass_for(0.4f, speed));
	EXPECT_EQ(debris_ship(p, s), 0);
	EXPECT_NE(p->phys_info.vel.z, speed);
	EXPECT_TRUE(seen.empty());
}

// A prop of the ship model (hull cube and arm) at the origin.
class DebrisPropCrash : public DebrisShipCrash {
  protected:
	void SetUp() override
	{
		DebrisShipCrash::SetUp();
		prop_info& pip = Prop_info.emplace_back();
		pip.name = "Pillar";
		std::snprintf(pip.brm_file, sizeof(pip.brm_file), "ship.brm");
		pip.num_detail_levels = 1;
	}

	object* place_prop()
	{
		const vec3d origin = vm_zero_vector;
		const int objnum = prop_create(&vm_identity_matrix, &origin, 0);
		EXPECT_GE(objnum, 0);
		object* objp = &Objects[objnum];
		objp->last_pos = origin;
		return objp;
	}

	static int debris_prop(object* piece, object* prop_obj, int* next_check = nullptr)
	{
		collision_pair pair = pair_of(piece, prop_obj);
		const int result = collide_debris_prop(&pair);
		if (next_check != nullptr) {
			*next_check = pair.next_check_time;
		}
		return result;
	}
};

TEST_F(DebrisPropCrash, APieceBouncesOffAPropAndOnlyThePieceTakesDamage)
{
	object* prop_obj = place_prop();
	const float speed = 40.0f;
	object* p = shard_into_face(speed, 2.0f);
	Debris[static_cast<size_t>(p->instance)].damage_multiplier = 5.0f;
	EXPECT_EQ(debris_prop(p, prop_obj), 0);
	// The prop does not move: the whole impulse 1.1 × 40 × 2 turns the piece back.
	EXPECT_NEAR(p->phys_info.vel.z, speed - 1.1f * speed, 1e-3f);
	EXPECT_EQ(prop_obj->phys_info.vel.z, 0.0f);
	// The piece takes impulse / its mass; the prop takes nothing and no one is warned.
	EXPECT_NEAR(p->hull_strength, 1000.0f - 1.1f * speed, 1e-2f);
	EXPECT_TRUE(Damages.empty());
	EXPECT_TRUE(Warnings.empty());
	EXPECT_FALSE(Sounds.empty());
}

TEST_F(DebrisPropCrash, APieceAtRestBesideAPropIsTestedAtTheNextPass)
{
	object* prop_obj = place_prop();
	struct Case {
		const char* why;
		float speed;
		int delay_ms; // 0: at the next pass
	};
	const float far = prop_obj->radius + 1.0f + 10.0f + 100.0f;
	const Case cases[] = {
		{"at rest", 0.0f, 0},
		// 100 units at 50 per second, less 200 ms.
		{"drifting", 50.0f, 1800},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		object* p = hull_piece(ship_class, 2, brm::v3(far, 0, 0));
		ASSERT_NE(p, nullptr);
		p->phys_info.speed = c.speed;
		int next_check = 0;
		EXPECT_EQ(debris_prop(p, prop_obj, &next_check), 0);
		EXPECT_EQ(next_check, c.delay_ms == 0 ? 1 : timestamp_from_delta_legacy(c.delay_ms));
	}
}

TEST_F(DebrisPropCrash, PropHooksOnlyAnswerTheOverrideQuestion)
{
	struct Case {
		const char* why;
		bool debris_overrides;
		bool prop_overrides;
		bool response;
	};
	const Case cases[] = {
		{"no override", false, false, true},
		{"the debris hook overrides", true, false, false},
		{"the prop hook overrides", false, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		Script_system.clear();
		start_hooks();
		bind(*OnDebrisCollision, "debris", c.debris_overrides);
		bind(*OnPropCollision, "prop", c.prop_overrides);
		seen.clear();
		obj_init();
		debris_reset();
		props_level_close();
		object* prop_obj = place_prop();
		object* p = shard_into_face(40.0f, 2.0f);
		EXPECT_EQ(debris_prop(p, prop_obj), 0);
		EXPECT_EQ(p->phys_info.vel.z != 40.0f, c.response);
		EXPECT_TRUE(seen.empty());
	}
}

} // namespace

namespace {

TEST_F(DebrisPropCrash, AnObjectWithoutItsRecordIsNotTested)
{
	object* prop_obj = place_prop();
	// A debris object whose instance names no record, larger than the prop (it would be the heavy,
	// whose record the exact test reads).
	const vec3d at = brm::v3(0, 0, -20);
	flagset<Object::Object_Flags> flags;
	flags.set(Object::Object_Flags::Collides);
	const int objnum = obj_create(OBJ_DEBRIS, -1, static_cast<int>(Debris.size()) + 5, nullptr, &at, 100.0f, flags);
	ASSERT_GE(objnum, 0);
	int next_check = 0;
	EXPECT_EQ(debris_prop(&Objects[objnum], prop_obj, &next_check), 0);
	EXPECT_EQ(next_check, 12345);
	EXPECT_TRUE(Sounds.empty());
}

} // namespace
