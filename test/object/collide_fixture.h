#pragma once
// A small world for the collision pair tests: a fresh object table, ship and weapon classes built
// in code, objects placed by position and radius, a game clock the test moves, and spy responses
// that record every pair they are given.

#include "object/collideworker.h"
#include "object/objcollide.h"

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "ship/ship.h"
#include "util/recording_presenter.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace test {

// What a spy response saw: the collision type code and the pair's slots.
struct SeenPair {
	int code;
	int a;
	int b;
	bool operator==(const SeenPair& o) const { return code == o.code && a == o.a && b == o.b; }
};

inline std::vector<SeenPair>& seen_pairs()
{
	static std::vector<SeenPair> seen;
	return seen;
}

// What the spies answer: their return value and the next_check_time they leave (0: untouched).
struct SpyAnswer {
	int never_again = 0;
	int next_check_delay_ms = 0;
};
inline SpyAnswer& spy_answer()
{
	static SpyAnswer answer;
	return answer;
}

inline int spy_response(collision_pair* pair)
{
	seen_pairs().push_back({collide_type_code(pair->a->type, pair->b->type), OBJ_INDEX(pair->a), OBJ_INDEX(pair->b)});
	if (spy_answer().next_check_delay_ms != 0) {
		pair->next_check_time = timestamp_from_delta_legacy(spy_answer().next_check_delay_ms);
	}
	return spy_answer().never_again;
}

// Every object-type pair a dispatch row may have.
inline std::vector<int> all_row_codes()
{
	std::vector<int> codes;
	for (int a = 0; a < MAX_OBJECT_TYPES; ++a) {
		for (int b = 0; b < MAX_OBJECT_TYPES; ++b) {
			if (collide_dispatch_row(collide_type_code(a, b)) != nullptr) {
				codes.push_back(collide_type_code(a, b));
			}
		}
	}
	return codes;
}

inline uint64_t& fake_clock_us()
{
	static uint64_t us = 0;
	return us;
}
inline uint64_t fake_counter()
{
	return fake_clock_us();
}

class CollideWorld : public ::testing::Test {
  protected:
	void SetUp() override
	{
		presenter->setDefaultAnswer(0);
		reset_clock();
		obj_init();
		ship_reset_all();
		weapon_reset_all();
		for (int code : all_row_codes()) {
			collide_set_response(code, nullptr);
		}
		for (uint32_t code : {0x101u, 0x102u, 0x201u}) {
			collide_set_deferred_test(code, nullptr);
		}
		collide_seam::beam_collide_early_out = nullptr;
		m_saved_detail = Game_detail_flags;
		Game_detail_flags |= DETAIL_FLAG_COLLISION;
		Cmdline_dis_collisions = false;
		The_mission.gravity = vm_zero_vector;
		Missiontime = 0;
		Player_obj = nullptr;
		seen_pairs().clear();
		spy_answer() = SpyAnswer();

		// Class 0: a fighter; class 1: a cruiser.
		Ship_info.resize(2);
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
		Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
		// Class 0: a laser without hit points; class 1: a missile with hit points.
		Weapon_info.resize(2);
		Weapon_info[0].subtype = WP_LASER;
		Weapon_info[1].subtype = WP_MISSILE;
		Weapon_info[1].weapon_hitpoints = 10;
	}

	void TearDown() override
	{
		collide_restore_responses();
		for (uint32_t code : {0x101u, 0x102u, 0x201u}) {
			collide_set_deferred_test(code, nullptr);
		}
		collide_seam::beam_collide_early_out = nullptr;
		Game_detail_flags = m_saved_detail;
		Cmdline_dis_collisions = false;
		The_mission.gravity = vm_zero_vector;
		Player_obj = nullptr;
		obj_init();
		ship_reset_all();
		weapon_reset_all();
		timer_set_counter_source(nullptr, 0);
	}

  public:
	// The game clock at 10 seconds.
	static void reset_clock()
	{
		fake_clock_us() = 5'000'000;
		timer_set_counter_source(fake_counter, 1'000'000);
		timer_init();
		advance_ms(10'000);
	}

	static void advance_ms(uint64_t ms)
	{
		fake_clock_us() += ms * 1000;
		timer_game_update();
	}

	static flagset<Object::Object_Flags> collides()
	{
		flagset<Object::Object_Flags> f;
		f.set(Object::Object_Flags::Collides);
		return f;
	}

	// An object of a type without a record of its own (debris, asteroid, prop, beam).
	int make(int type, vec3d pos, float radius, int parent = -1, int instance = 0)
	{
		const int objnum = obj_create(type, parent, instance, nullptr, &pos, radius, collides());
		obj_merge_created_list();
		return objnum;
	}

	int make_ship(vec3d pos, float radius, int team = 0, int ship_class = 0)
	{
		const int shipnum = m_next_ship++;
		const int objnum = make(OBJ_SHIP, pos, radius, -1, shipnum);
		Ships[shipnum].objnum = objnum;
		Ships[shipnum].ship_info_index = ship_class;
		Ships[shipnum].team = team;
		return objnum;
	}

	// A weapon flying along +z at `speed` from its last position `pos - (0, 0, travelled)`.
	int make_weapon(vec3d pos, float radius, int parent = -1, int weapon_class = 0, float speed = 0.0f,
		float travelled = 0.0f)
	{
		const int weaponnum = m_next_weapon++;
		const int objnum = make(OBJ_WEAPON, pos, radius, parent, weaponnum);
		Weapons[weaponnum].objnum = objnum;
		Weapons[weaponnum].weapon_info_index = weapon_class;
		Weapons[weaponnum].lifeleft = 5.0f;
		object& o = Objects[objnum];
		o.last_pos = pos;
		o.last_pos.z -= travelled;
		o.phys_info.vel = vm_make_vec(0, 0, speed);
		o.phys_info.speed = speed;
		return objnum;
	}

	// Frees every ship or weapon record and keeps the classes.
	void ship_reset_slots()
	{
		for (auto& s : Ships) {
			s = ship();
		}
		m_next_ship = 0;
	}
	void weapon_reset_slots()
	{
		for (auto& w : Weapons) {
			w = weapon();
		}
		m_next_weapon = 0;
	}

	static uint32_t key(int a, int b) { return (static_cast<uint32_t>(a) << 16) + static_cast<uint32_t>(b); }

	static const collision_pair_cache_entry* entry(int a, int b)
	{
		const auto it = Collision_pair_cache.find(key(a, b));
		return it == Collision_pair_cache.end() ? nullptr : &it->second;
	}

	test::ScopedPresenter presenter;
	int m_next_ship = 0;
	int m_next_weapon = 0;
	int m_saved_detail = 0;
};

} // namespace test
