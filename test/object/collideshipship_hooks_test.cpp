// The "On Ship Collision" hook around a ship-ship crash: both sides are asked whether they
// override the engine's response, and the scripts then run by the tie-break rule.

#include "object/collideshipship.h"

#include "object/collision_fixture.h"
#include "object/objcollide.h"
#include "scripting/ade.h"
#include "scripting/hook_catalogue.h"
#include "scripting/script_fixture.h"

#include "util/hook_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int Damage_calls = 0;

void count_damage(object*, object*, const vec3d*, float, int, int, bool, int, const vec3d*, float, const vec3d*, int)
{
	++Damage_calls;
}

class ShipShipHooks : public test::CollisionTestOn<test::ScriptTest> {
  protected:
	void SetUp() override
	{
		CollisionTestOn::SetUp();
		start();
		define_mark();
		m_saved_hooks_enabled = Hooks_enabled;
		Hooks_enabled = true;
		collide_seam::ship_apply_point_damage = count_damage;
		Damage_calls = 0;
	}

	void TearDown() override
	{
		collide_seam::ship_apply_point_damage = nullptr;
		Hooks_enabled = m_saved_hooks_enabled;
		CollisionTestOn::TearDown();
	}

	// The override function answers true from the sides listed (asked A first, then B); the hook
	// function marks the side it runs for by the order of the runs.
	void bind(const std::string& override_sides)
	{
		run("asked = 0");
		test::add_hook_action(*OnShipCollision, "mark('run')", "ship collision",
			"asked = asked + 1\nlocal sides = '" + override_sides +
				"'\nreturn sides:find(asked == 1 and 'A' or 'B') ~= nil");
	}

  private:
	bool m_saved_hooks_enabled = false;
};

TEST_F(ShipShipHooks, OverridesSuppressTheResponseAndPickWhichScriptsRun)
{
	struct Case {
		const char* overriding;
		bool response;
		size_t runs;
	};
	// Without overrides both sides run; an override from either side runs that side alone, and
	// overrides from both run A's side only.
	const Case cases[] = {{"", true, 2}, {"A", false, 1}, {"B", false, 1}, {"AB", false, 1}};
	const int cls = add_class("Fighter", Ship::Info_Flags::Fighter);
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string("overriding: ") + c.overriding);
		obj_init();
		Damage_calls = 0;
		marks.clear();
		bind(c.overriding);
		object* a = add_ship(cls, vm_make_vec(0, 0, 0), 100.0f, 0);
		object* b = add_ship(cls, vm_make_vec(0, 0, 10), 50.0f, 1);
		b->phys_info.vel = vm_make_vec(0, 0, -20);
		collision_info_struct info;
		collision_info_init(&info, a, b);
		info.hit_pos = vm_make_vec(0, 0, 5);
		info.light_center_at_hit = vm_make_vec(0, 0, 10);
		info.collision_normal = vm_make_vec(0, 0, 1);
		info.light_rel_vel = b->phys_info.vel;
		info.rotational_detection = true;
		info.edge_hit = false;
		info.moving_submodel_hit = false;
		info.submodel_num = -1;
		info.player_involved = false;
		collision_pair pair;
		pair.a = a;
		pair.b = b;
		std::any payload = info;
		ship_ship_collision_apply(&pair, payload);

		EXPECT_EQ(Damage_calls > 0, c.response);
		EXPECT_EQ(b->phys_info.vel.z != -20.0f, c.response);
		EXPECT_EQ(marks.size(), c.runs);
		// Every variable set is one the hook documents.
		EXPECT_EQ(box_messages(), std::vector<std::string>{});
		Script_system.clear();
		start();
		define_mark();
	}
}

} // namespace
