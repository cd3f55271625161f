// A weapon against a piece of debris: the swept-sphere pre-test and what the pair manager is told,
// the exact test, the hooks with their override rule, and the hit handed to the weapon and the
// piece.

#include "debris/debris_fixture.h"

#include "object/collidedebrisweapon.h"
#include "object/collideweaponweapon.h"
#include "scripting/global_hooks.h"

#include <vector>

namespace {

using test::DebrisTest;
namespace brm = test::brm;

struct Spies {
	bool armed = true;
	std::vector<std::string> calls;
	vec3d hitpos = vm_zero_vector;
	weapon_impact_conditions condition;
	bool effects_armed = false;
};
Spies* Spy = nullptr;

class DebrisWeapon : public DebrisTest {
  protected:
	void SetUp() override
	{
		DebrisTest::SetUp();
		load_models();
		ship_class = add_class();
		Spy = &spies;
		collide_weapon_seam::weapon_hit_object = [](object* w, object* d, const vec3d* hitpos, int quadrant) {
			Spy->calls.push_back("weapon hit");
			EXPECT_EQ(w->type, OBJ_WEAPON);
			EXPECT_EQ(d->type, OBJ_DEBRIS);
			EXPECT_EQ(quadrant, -1);
			Spy->hitpos = *hitpos;
			return Spy->armed;
		};
		collide_weapon_seam::weapon_hit_spawn_impact_effects =
			[](object*, object*, const vec3d*, const weapon_impact_conditions& condition, bool armed, const vec3d*) {
				Spy->calls.push_back("impact effects");
				Spy->effects_armed = armed;
				Spy->condition = condition;
			};
	}

	void TearDown() override
	{
		collide_weapon_seam::weapon_hit_object = nullptr;
		collide_weapon_seam::weapon_hit_spawn_impact_effects = nullptr;
		Spy = nullptr;
		DebrisTest::TearDown();
	}

	// The plate (a 10-unit cube) at the origin with 50 hull, and a weapon of damage 10 and mass 2
	// on the path given.
	collision_pair pair_on(const vec3d& from, const vec3d& to)
	{
		object* p = debris_create_object(-1, ship_class, -1, -1, 50.0f, -1, debris_model_id, 1, &vm_zero_vector,
			&vm_identity_matrix, true, false, -1);
		EXPECT_NE(p, nullptr);
		collision_pair pair;
		pair.a = p;
		pair.b = &Objects[add_weapon(from, to)];
		// A laser flying its path's way for another 10 seconds at up to 400 units per second.
		weapon& wp = Weapons[pair.b->instance];
		wp.lifeleft = 10.0f;
		wp.weapon_max_vel = 400.0f;
		vec3d dir;
		vm_difference(&dir, &to, &from);
		vm_normalize_in_place(&dir);
		pair.b->orient.fvec = dir;
		vm_matrix_rebuild_from_fvec(&pair.b->orient);
		return pair;
	}

	Spies spies;
	int ship_class = -1;
};

TEST_F(DebrisWeapon, AWeaponMissingTheSphereNeverReachesTheExactTest)
{
	struct Case {
		const char* why;
		vec3d from;
		vec3d to;
		int result;
	};
	const Case cases[] = {
		// Past the plate and flying away: the pair may be forgotten.
		{"flown past", brm::v3(30, 0, -20), brm::v3(30, 0, 20), 1},
		// Still coming: tested again later.
		{"still on its way", brm::v3(0, 0, -80), brm::v3(0, 0, -60), 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		collision_pair pair = pair_on(c.from, c.to);
		const int queries = Num_model_collide_calls.load();
		EXPECT_EQ(debris_weapon_collide(&pair), c.result);
		EXPECT_EQ(Num_model_collide_calls.load(), queries);
		EXPECT_EQ(Weapons[pair.b->instance].collisionInfo, nullptr);
		EXPECT_TRUE(spies.calls.empty());
		EXPECT_EQ(pair.a->hull_strength, 50.0f);
	}
}

TEST_F(DebrisWeapon, AHitDamagesAndPushesThePieceAndReturnsZero)
{
	spies.armed = false;
	collision_pair pair = pair_on(brm::v3(0, 0, -20), brm::v3(0, 0, 20));
	EXPECT_EQ(debris_weapon_collide(&pair), 0);
	EXPECT_EQ(spies.calls, (std::vector<std::string>{"weapon hit", "impact effects"}));
	EXPECT_EQ(spies.hitpos.z, -5.0f);
	EXPECT_FALSE(spies.effects_armed);
	EXPECT_EQ(spies.condition.armor_type, 0);
	EXPECT_TRUE(spies.condition.shield_hit);
	EXPECT_EQ(spies.condition.kind, 2);
	EXPECT_EQ(spies.condition.damage, 10.0f);
	// The piece's hull before the damage, and its starting hull.
	EXPECT_EQ(spies.condition.hull_strength, 50.0f);
	EXPECT_EQ(spies.condition.max_hull_strength, 50.0f);
	EXPECT_EQ(pair.a->hull_strength, 40.0f);
	EXPECT_FALSE(pair.a->flags[Object::Object_Flags::Should_be_dead]);
}

TEST_F(DebrisWeapon, RejectedGroupsAndExactMissesDoNothing)
{
	// Both in collision group 2.
	collision_pair rejected = pair_on(brm::v3(0, 0, -20), brm::v3(0, 0, 20));
	rejected.a->collision_groups = 0x6;
	rejected.b->collision_groups = 0x2;
	EXPECT_EQ(debris_weapon_collide(&rejected), 0);
	EXPECT_TRUE(spies.calls.empty());
	EXPECT_EQ(rejected.a->hull_strength, 50.0f);
	EXPECT_EQ(Weapons[rejected.b->instance].collisionInfo, nullptr);

	// Inside the plate's bounding sphere (radius 10) but beside its faces: a miss, yet not one to
	// forget, since the weapon reached the sphere.
	collision_pair beside = pair_on(brm::v3(7, 7, -20), brm::v3(7, 7, 20));
	EXPECT_EQ(debris_weapon_collide(&beside), 0);
	EXPECT_TRUE(spies.calls.empty());
	EXPECT_EQ(beside.a->hull_strength, 50.0f);
	ASSERT_NE(Weapons[beside.b->instance].collisionInfo, nullptr);
}

TEST_F(DebrisWeapon, HooksOverrideTheResponseAndRunByTheRule)
{
	struct Case {
		const char* why;
		bool debris_overrides;
		bool weapon_overrides;
		bool damaged;
		std::vector<std::string> ran;
	};
	const Case cases[] = {
		{"neither overrides", false, false, true, {"debris", "weapon"}},
		{"the piece's hook overrides", true, false, false, {"debris"}},
		{"the weapon's hook overrides", false, true, false, {"weapon"}},
		{"both override", true, true, false, {"debris"}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.why);
		Script_system.clear();
		start_hooks();
		bind(*OnDebrisCollision, "debris", c.debris_overrides);
		bind(*OnWeaponCollision, "weapon", c.weapon_overrides);
		seen.clear();
		collision_pair pair = pair_on(brm::v3(0, 0, -20), brm::v3(0, 0, 20));
		EXPECT_EQ(debris_weapon_collide(&pair), 0);
		EXPECT_EQ(pair.a->hull_strength, c.damaged ? 40.0f : 50.0f);
		EXPECT_EQ(seen_tags(), c.ran);
		for (const auto& s : seen) {
			for (const char* name : {"Self", "Object", "Debris", "Weapon", "Hitpos"}) {
				EXPECT_EQ(s.variables.count(name), 1u) << s.tag << " " << name;
			}
		}
	}
}

} // namespace
