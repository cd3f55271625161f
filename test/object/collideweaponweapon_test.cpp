#include "object/collideweaponweapon.h"

#include "object/collideshipship.h"

#include "object/collision_fixture.h"
#include "object/objcollide.h"
#include "scripting/ade.h"
#include "scripting/hook_catalogue.h"
#include "scripting/script_fixture.h"
#include "weapon/weapon.h"

#include "util/hook_actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace collide_weapon_seam;

// What the response did to each weapon: hits handed to the weapon code and the scoring.
std::vector<std::string> Events;

std::string name_of(const object* objp)
{
	return objp->instance == 0 ? "A" : "B";
}

bool record_hit(object* weapon_obj, object* other, const vec3d*, int quadrant)
{
	Events.push_back("hit " + name_of(weapon_obj) + " by " + name_of(other) + " q" + std::to_string(quadrant));
	return true;
}

void record_effects(object* weapon_obj, object*, const vec3d*, const weapon_impact_conditions& c, bool,
	const vec3d* hit_normal)
{
	EXPECT_EQ(hit_normal, nullptr) << "a weapon shot down has no hit normal";
	Events.push_back("effects " + name_of(weapon_obj) + " dmg " + std::to_string(static_cast<int>(c.damage)));
}

void record_bomb_hit(object* bomb, object*)
{
	Events.push_back("bomb hit " + name_of(bomb));
}

void record_bomb_kill(object* bomb, object*)
{
	Events.push_back("bomb kill " + name_of(bomb));
}

template <typename Base>
class WeaponWeaponOn : public test::CollisionTestOn<Base> {
  protected:
	void SetUp() override
	{
		test::CollisionTestOn<Base>::SetUp();
		weapon_reset_all();
		Events.clear();
		weapon_hit_object = record_hit;
		weapon_hit_spawn_impact_effects = record_effects;
		scoring_record_bomb_hit = record_bomb_hit;
		scoring_record_bomb_kill = record_bomb_kill;
		weapon_damage_mult = nullptr;
		armor_type_get_damage = nullptr;
		collide_seam::game_skill_level = 2;
		Mission_clock = 10 * 65536;
	}

	void TearDown() override
	{
		weapon_hit_object = nullptr;
		weapon_hit_spawn_impact_effects = nullptr;
		scoring_record_bomb_hit = nullptr;
		scoring_record_bomb_kill = nullptr;
		Mission_clock = 0;
		weapon_reset_all();
		test::CollisionTestOn<Base>::TearDown();
	}

	struct Shot {
		int hitpoints;
		bool bomb;
		float damage;
	};

	// Weapon `index` (0 = A, 1 = B) of its own class, fired by its own parent, heading along `dir`
	// through `pos` in this frame.
	object* add_weapon(int index, const Shot& shot, const vec3d& pos, const vec3d& dir)
	{
		return add_weapon(index, shot, pos, dir, index);
	}

	object* add_weapon(int index, const Shot& shot, const vec3d& pos, const vec3d& dir, int team)
	{
		weapon_info wi;
		wi.weapon_hitpoints = shot.hitpoints;
		wi.damage = shot.damage;
		if (shot.bomb) {
			wi.wi_flags.set(Weapon::Info_Flags::Bomb);
		}
		Weapon_info.push_back(wi);
		object* objp = this->add_object(OBJ_WEAPON, index, pos, 1.0f, 1.0f);
		objp->parent_sig = 1000 + index;
		objp->hull_strength = static_cast<float>(shot.hitpoints);
		vm_vector_2_matrix(&objp->orient, &dir, nullptr, nullptr);
		vm_sum_scaled(&objp->last_pos, &pos, &dir, -5.0f);
		weapon& w = Weapons[index];
		w.objnum = OBJ_INDEX(objp);
		w.weapon_info_index = static_cast<int>(Weapon_info.size()) - 1;
		w.team = team;
		w.creation_time = 0;
		return objp;
	}

	// Two weapons meeting head-on at the origin.
	std::pair<object*, object*> head_on(const Shot& a, const Shot& b)
	{
		object* A = add_weapon(0, a, vm_make_vec(0, 0, -0.5f), vm_make_vec(0, 0, 1));
		object* B = add_weapon(1, b, vm_make_vec(0, 0, 0.5f), vm_make_vec(0, 0, -1));
		return {A, B};
	}

	int collide(object* A, object* B)
	{
		collision_pair pair;
		pair.a = A;
		pair.b = B;
		return weapon_weapon_collide(&pair);
	}

	static bool destroyed(const object* objp)
	{
		return (Weapons[objp->instance].weapon_flags & WF_DESTROYED_BY_WEAPON) != 0;
	}
};

using WeaponWeapon = WeaponWeaponOn<::testing::Test>;

TEST_F(WeaponWeapon, OutcomeByWhichWeaponsCanBeShot)
{
	struct Case {
		const char* name;
		Shot a;
		Shot b;
		float a_hull;
		float b_hull;
		std::vector<std::string> events;
	};
	const Case cases[] = {
		{"a laser hits a bomb that survives", {0, false, 20}, {50, true, 100}, 0, 30,
			{"hit A by B q-1", "effects A dmg 20", "bomb hit B"}},
		{"a laser destroys a bomb", {0, false, 60}, {50, true, 100}, 0, -10,
			{"hit A by B q-1", "effects A dmg 60", "hit B by A q-1", "effects B dmg 100", "bomb hit B",
				"bomb kill B"}},
		{"a hull of exactly 0 survives", {0, false, 50}, {50, true, 100}, 0, 0,
			{"hit A by B q-1", "effects A dmg 50", "bomb hit B"}},
		{"only the first can be shot", {50, false, 5}, {0, false, 20}, 30, 0, {"hit B by A q-1", "effects B dmg 20"}},
		{"two survivors: the weaker class goes", {100, false, 10}, {80, false, 10}, 90, -1,
			{"hit B by A q-1", "effects B dmg 10"}},
		{"two survivors of equal classes: the first goes", {100, false, 10}, {100, false, 10}, -1, 90,
			{"hit A by B q-1", "effects A dmg 10"}},
		{"one shootable weapon destroys the other", {100, false, 200}, {80, false, 10}, 90, -120,
			{"hit B by A q-1", "effects B dmg 10"}},
		{"two bombs both go, undamaged", {50, true, 100}, {60, true, 100}, 50, 60,
			{"hit A by B q-1", "effects A dmg 0", "hit B by A q-1", "effects B dmg 0", "bomb hit A", "bomb kill A",
				"bomb hit B", "bomb kill B"}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		obj_init();
		weapon_reset_all();
		Events.clear();
		auto [A, B] = head_on(c.a, c.b);
		EXPECT_EQ(collide(A, B), 1);
		EXPECT_EQ(A->hull_strength, c.a_hull);
		EXPECT_EQ(B->hull_strength, c.b_hull);
		EXPECT_EQ(Events, c.events);
	}
}

TEST_F(WeaponWeapon, PairsThatNeverMeetAreForgottenAndPairsNotYetDueKept)
{
	const Shot bomb = {50, true, 100};
	const Shot laser = {0, false, 20};
	struct Case {
		const char* name;
		std::function<void(object* A, object* B)> arrange;
		int result;
	};
	const Case cases[] = {
		{"one shooter's weapons", [](object* A, object* B) { B->parent_sig = A->parent_sig; }, 1},
		{"friendly weapons flying the same way",
			[](object* A, object* B) {
				Weapons[B->instance].team = Weapons[A->instance].team;
				B->orient = A->orient;
			},
			1},
		{"hostile weapons flying the same way", [](object* A, object* B) { B->orient = A->orient; }, 1},
		{"apart this frame", [](object*, object* B) { B->pos = B->last_pos = vm_make_vec(0, 50, 0); }, 0},
		{"a bomb younger than the profile's delay",
			[](object*, object*) { Ai_profiles[0].delay_bomb_arm_timer[2] = 10.5f; }, 0},
		{"a homing bomb within its grace share of life",
			[](object*, object* B) {
				auto& wi = Weapon_info[Weapons[B->instance].weapon_info_index];
				wi.wi_flags.set(Weapon::Info_Flags::Homing_aspect);
				wi.lifetime = 30.0f;
				Ai_profiles[0].delay_bomb_arm_timer[2] = 4.5f;
			},
			0},
		{"the same once the profile fixes the grace",
			[](object*, object* B) {
				auto& wi = Weapon_info[Weapons[B->instance].weapon_info_index];
				wi.wi_flags.set(Weapon::Info_Flags::Homing_aspect);
				wi.lifetime = 30.0f;
				Ai_profiles[0].delay_bomb_arm_timer[2] = 4.5f;
				Ai_profiles[0].aspect_bomb_invulnerability_fix = true;
			},
			1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		obj_init();
		weapon_reset_all();
		Ai_profiles.assign(1, ai_profile_t());
		Events.clear();
		auto [A, B] = head_on(laser, bomb);
		c.arrange(A, B);
		EXPECT_EQ(collide(A, B), c.result);
		// Only a contact damages the bomb.
		const bool contact = c.result == 1 && c.name != std::string("one shooter's weapons") &&
							 c.name != std::string("friendly weapons flying the same way");
		EXPECT_EQ(B->hull_strength, contact ? 30.0f : 50.0f);
	}
}

TEST_F(WeaponWeapon, AShootableWeaponIsHitAsIfTwiceItsSize)
{
	// Paths 2.5 apart at their closest: two radii of 1 touch only when the bomb counts double.
	for (const bool doubling : {true, false}) {
		SCOPED_TRACE(doubling);
		obj_init();
		weapon_reset_all();
		auto [A, B] = head_on({0, false, 20}, {50, true, 100});
		B->pos.x = B->last_pos.x = 2.5f;
		if (!doubling) {
			Weapon_info[1].wi_flags.set(Weapon::Info_Flags::No_radius_doubling);
		}
		EXPECT_EQ(collide(A, B), doubling ? 1 : 0);
	}
}

TEST_F(WeaponWeapon, AMultiplayerClientLeavesTheOutcomeToTheServer)
{
	net_player client;
	Net_player = &client;
	Game_mode = GM_MULTIPLAYER;
	auto [A, B] = head_on({0, false, 20}, {50, true, 100});
	EXPECT_EQ(collide(A, B), 1);
	EXPECT_EQ(B->hull_strength, 50.0f);
	EXPECT_TRUE(Events.empty());
	EXPECT_FALSE(destroyed(A));
}

TEST_F(WeaponWeapon, ArmourAndCurvesShapeTheDamage)
{
	weapon_damage_mult = [](const object*, const object*, float) { return 0.5f; };
	armor_type_get_damage = [](int armor, float damage, int, float) { return armor == 3 ? damage * 0.1f : damage; };
	auto [A, B] = head_on({0, false, 60}, {50, true, 100});
	Weapon_info[1].armor_type_idx = 3;
	EXPECT_EQ(collide(A, B), 1);
	EXPECT_FLOAT_EQ(B->hull_strength, 50.0f - 60.0f * 0.5f * 0.1f);
	weapon_damage_mult = nullptr;
	armor_type_get_damage = nullptr;
}

// "On Weapon Collision" with one script: its override function answers from the sides listed in
// `override_sides` (asked A first, then B), and its hook function marks each run.
class WeaponWeaponHooks : public WeaponWeaponOn<test::ScriptTest> {
  protected:
	void SetUp() override
	{
		WeaponWeaponOn::SetUp();
		start();
		define_mark();
		m_saved_hooks_enabled = Hooks_enabled;
		Hooks_enabled = true;
	}

	void TearDown() override
	{
		Hooks_enabled = m_saved_hooks_enabled;
		WeaponWeaponOn::TearDown();
	}

	void bind(const std::string& override_sides)
	{
		test::add_hook_action(*OnWeaponCollision, "mark('run')", "weapon collision",
			"asked = (asked or 0) + 1\nlocal sides = '" + override_sides +
				"'\nreturn sides:find(asked == 1 and 'A' or 'B') ~= nil");
	}

  private:
	bool m_saved_hooks_enabled = false;
};

TEST_F(WeaponWeaponHooks, AnOverrideFromEitherSideSkipsTheExchangeAndTheScriptRunsOnce)
{
	struct Case {
		const char* overriding;
		bool exchange;
	};
	const Case cases[] = {{"", true}, {"A", false}, {"B", false}, {"AB", false}};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string("overriding: ") + c.overriding);
		obj_init();
		weapon_reset_all();
		Events.clear();
		marks.clear();
		run("asked = 0");
		bind(c.overriding);
		auto [A, B] = head_on({0, false, 20}, {50, true, 100});
		EXPECT_EQ(collide(A, B), 1);
		EXPECT_EQ(B->hull_strength, c.exchange ? 30.0f : 50.0f);
		EXPECT_EQ(Events.empty(), !c.exchange);
		EXPECT_EQ(marks, std::vector<std::string>{"run"});
		// Every hook variable set is one the hook documents.
		EXPECT_EQ(box_messages(), std::vector<std::string>{});
		Script_system.clear();
		start();
		define_mark();
	}
}

} // namespace
