#pragma once
// A clean object table with ship classes and ships built in code, for the collision responses:
// every global those responses read (frame time, game mode, the player, the AI profile, the
// inertia setting) starts at a known value and is put back afterwards.

#include "ai/ai_profiles.h"
#include "asteroid/asteroid.h"
#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/object.h"
#include "ship/ship.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test {

template <typename Base = ::testing::Test>
class CollisionTestOn : public Base {
  protected:
	void SetUp() override
	{
		Base::SetUp();
		obj_init();
		ship_reset_all();
		m_saved_frametime = Frametime;
		Frametime = 0.05f;
		Game_mode = 0;
		Net_player = nullptr;
		Player_obj = nullptr;
		Player_ship = nullptr;
		Fix_collision_moi = false;
		Ai_profiles.assign(1, ai_profile_t());
		Ai_profile_current = 0;
		m_next_ship = 0;
		for (auto& a : Asteroids) {
			a = asteroid();
		}
	}

	void TearDown() override
	{
		obj_init();
		ship_reset_all();
		Frametime = m_saved_frametime;
		Game_mode = 0;
		Net_player = nullptr;
		Player_obj = nullptr;
		Player_ship = nullptr;
		Fix_collision_moi = false;
		Ai_profiles.clear();
		Ai_profile_current = -1;
		Base::TearDown();
	}

	// A class with the given kind flag (none for a plain class).
	static int add_class(const char* name, Ship::Info_Flags kind = Ship::Info_Flags::NUM_VALUES)
	{
		ship_info& sip = Ship_info.emplace_back();
		std::snprintf(sip.name, sizeof(sip.name), "%s", name);
		if (kind != Ship::Info_Flags::NUM_VALUES) {
			sip.flags.set(kind);
		}
		return static_cast<int>(Ship_info.size()) - 1;
	}

	// An object of any type at the position with the given mass; no rotational inertia response.
	static object* add_object(int type, int instance, const vec3d& pos, float mass, float radius = 10.0f)
	{
		flagset<Object::Object_Flags> flags;
		flags.set(Object::Object_Flags::Physics);
		const int objnum = obj_create(type, -1, instance, nullptr, &pos, radius, flags);
		EXPECT_GE(objnum, 0);
		object* objp = &Objects[objnum];
		objp->phys_info.mass = mass;
		objp->phys_info.inv_inertia = vm_zero_matrix;
		objp->last_pos = pos;
		return objp;
	}

	object* add_ship(int cls, const vec3d& pos, float mass, int team = 0, float radius = 10.0f)
	{
		const int shipnum = m_next_ship++;
		object* objp = add_object(OBJ_SHIP, shipnum, pos, mass, radius);
		ship& s = Ships[shipnum];
		s.objnum = OBJ_INDEX(objp);
		s.ship_info_index = cls;
		s.team = team;
		std::snprintf(s.ship_name, sizeof(s.ship_name), "Ship %d", shipnum);
		return objp;
	}

	static ship& ship_of(const object* objp) { return Ships[objp->instance]; }

  private:
	float m_saved_frametime = 0.0f;
	int m_next_ship = 0;
};

using CollisionTest = CollisionTestOn<>;

inline void expect_vec_near(const vec3d& actual, const vec3d& expected, float tolerance = 1e-4f)
{
	EXPECT_NEAR(actual.x, expected.x, tolerance);
	EXPECT_NEAR(actual.y, expected.y, tolerance);
	EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace test
