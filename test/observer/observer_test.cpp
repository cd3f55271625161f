// Observers and the countermeasure evasion report: the fixed observer table with its object, an
// observer's motion limits, and who hears of an evaded missile, through spies on the HUD, sound and
// network seams.

#include "observer/observer.h"

#include "cfile/cfile_fixture.h"
#include "network/multi.h"
#include "object/object.h"
#include "physics/physics.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Object::Object_Flags;

// What the seams were asked to do.
struct Spy {
	std::vector<std::string> flashes;
	std::vector<int> sounds;
	std::vector<std::pair<net_player*, std::vector<ubyte>>> packets;
	std::vector<const object*> player_lookups;
	net_player* found_player = nullptr;
};
Spy spy;

class Observers_ : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		write_user("data/debug_filter.cfg", "+Network\n");
		m_log.emplace(true);
		presenter->setDefaultAnswer(0);
		obj_init();
		observer_init();
		spy = Spy();
		observer_seam::hud_flash_text = [](const char* text, int duration, int interval) {
			spy.flashes.push_back(std::string(text) + " " + std::to_string(duration) + " " + std::to_string(interval));
		};
		// The player's ship plays its own variant of each sound: here the sound plus 1000.
		observer_seam::ship_sound_variant = [](const object* objp, gamesnd_id id) {
			return objp == Player_obj ? gamesnd_id(id.value() + 1000) : id;
		};
		observer_seam::play_sound = [](gamesnd_id id) { spy.sounds.push_back(id.value()); };
		observer_seam::find_player_by_object = [](const object* objp) {
			spy.player_lookups.push_back(objp);
			return spy.found_player;
		};
		observer_seam::send_unreliable = [](net_player* to, const ubyte* data, size_t length) {
			spy.packets.emplace_back(to, std::vector<ubyte>(data, data + length));
		};
	}

	void TearDown() override
	{
		observer_seam::hud_flash_text = m_saved_flash;
		observer_seam::ship_sound_variant = m_saved_variant;
		observer_seam::play_sound = m_saved_play;
		observer_seam::find_player_by_object = m_saved_find;
		observer_seam::send_unreliable = m_saved_send;
		Player_obj = nullptr;
		Weapon_info.clear();
		Weapons[0] = weapon();
		observer_init();
		obj_init();
		m_log.reset();
		CFileTest::TearDown();
	}

	std::string log() const { return m_log->contents(); }

	std::optional<test::ScopedLog> m_log;
	decltype(observer_seam::hud_flash_text) m_saved_flash = observer_seam::hud_flash_text;
	decltype(observer_seam::ship_sound_variant) m_saved_variant = observer_seam::ship_sound_variant;
	decltype(observer_seam::play_sound) m_saved_play = observer_seam::play_sound;
	decltype(observer_seam::find_player_by_object) m_saved_find = observer_seam::find_player_by_object;
	decltype(observer_seam::send_unreliable) m_saved_send = observer_seam::send_unreliable;
};

TEST_F(Observers_, ANewObserverIsAtRestAtTheOriginWithItsLimits)
{
	const int objnum = observer_create();
	ASSERT_GE(objnum, 0);
	const object& obj = Objects[objnum];
	EXPECT_EQ(obj.type, OBJ_OBSERVER);
	EXPECT_EQ(obj.instance, 0);
	EXPECT_EQ(obj.parent, -1);
	EXPECT_FLOAT_EQ(obj.radius, 1.0f);
	EXPECT_TRUE(vm_matrix_is_identity(&obj.orient));
	EXPECT_EQ(vm_vec_length(&obj.pos), 0.0f);
	EXPECT_TRUE(obj.flags[Object_Flags::Physics]);
	EXPECT_FALSE(obj.flags[Object_Flags::Collides]);
	EXPECT_FALSE(obj.flags[Object_Flags::Renders]);

	physics_info defaults;
	physics_init(&defaults);
	const physics_info& pi = obj.phys_info;
	EXPECT_EQ(pi.flags, defaults.flags | PF_ACCEL_MODEL | PF_SLIDE_ENABLED);
	EXPECT_EQ(pi.flags & ~(PF_ACCEL_MODEL | PF_SLIDE_ENABLED), 0u) << "only acceleration and sliding";
	for (float limit : {pi.max_vel.x, pi.max_vel.y, pi.max_vel.z}) {
		EXPECT_FLOAT_EQ(limit, 85.0f);
	}
	for (const vec3d& v : {pi.vel, pi.rotvel, pi.desired_vel, pi.desired_rotvel, pi.ramp_vel, pi.rotational_thrust}) {
		EXPECT_EQ(vm_vec_length(&v), 0.0f);
	}
	EXPECT_EQ(pi.speed + pi.fspeed + pi.forward_thrust + pi.side_thrust + pi.vertical_thrust, 0.0f);
	EXPECT_TRUE(vm_matrix_is_identity(&pi.last_rotmat));
	EXPECT_FLOAT_EQ(pi.mass, defaults.mass) << "the rest keeps the physics defaults";

	EXPECT_EQ(Observers[0].objnum, objnum);
	EXPECT_EQ(Observers[0].spare_objnum, -1);
	EXPECT_EQ(Observers[0].flags, OBS_FLAG_USED);
}

TEST_F(Observers_, SeventeenObserversFitAndDeletingOneFreesItsRecord)
{
	std::vector<int> made;
	for (int i = 0; i < MAX_OBSERVER_OBJS; ++i) {
		made.push_back(observer_create());
		ASSERT_GE(made.back(), 0);
		EXPECT_EQ(Objects[made.back()].instance, i);
	}
	obj_merge_created_list();
	const int objects_before = Num_objects;
	EXPECT_EQ(observer_create(), -1);
	EXPECT_EQ(Num_objects, objects_before) << "no object without a record";
	EXPECT_NE(log().find("Ran out of observer slots!\n"), std::string::npos);

	obj_delete(made[5]);
	EXPECT_EQ(Observers[5].objnum, -1);
	EXPECT_EQ(Observers[5].spare_objnum, -1);
	EXPECT_EQ(Observers[5].flags, 0);
	EXPECT_EQ(Objects[made[5]].type, OBJ_NONE);

	const int again = observer_create();
	ASSERT_GE(again, 0);
	EXPECT_EQ(Objects[again].instance, 5);
	EXPECT_EQ(Observers[5].objnum, again);
}

TEST_F(Observers_, AnEvadedMissileIsReportedToWhoeverLaunchedTheCountermeasure)
{
	weapon_info flare;
	flare.wi_flags.set(Weapon::Info_Flags::Cmeasure);
	Weapon_info.push_back(flare);
	Weapons[0].weapon_info_index = 0;

	const auto player_flags = [] {
		flagset<Object_Flags> f;
		f.set(Object_Flags::Player_ship);
		return f;
	}();
	const int me = obj_create(OBJ_SHIP, -1, 0, nullptr, nullptr, 10.0f, {});
	const int remote = obj_create(OBJ_SHIP, -1, 1, nullptr, nullptr, 10.0f, player_flags);
	const int ai_ship = obj_create(OBJ_SHIP, -1, 2, nullptr, nullptr, 10.0f, {});
	Player_obj = &Objects[me];
	net_player remote_player;

	struct Case {
		const char* what;
		int type;
		int parent;
		net_player* found;
		std::vector<std::string> flashes;
		std::vector<int> sounds;
		size_t lookups;
		bool packet;
		bool logged;
	};
	const Case cases[] = {
		{"the local player's flare", OBJ_WEAPON, me, nullptr, {"Evaded 800 200"}, {1074}, 0, false, false},
		{"a remote player's flare", OBJ_WEAPON, remote, &remote_player, {}, {}, 1, true, false},
		{"a remote player nobody flies", OBJ_WEAPON, remote, nullptr, {}, {}, 1, false, true},
		{"an AI ship's flare", OBJ_WEAPON, ai_ship, &remote_player, {}, {}, 0, false, false},
		{"a flare without a parent", OBJ_WEAPON, -1, &remote_player, {}, {}, 0, false, false},
		{"a ship instead of a weapon", OBJ_SHIP, me, &remote_player, {}, {}, 0, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		spy = Spy();
		spy.found_player = c.found;
		const int flare_obj = obj_create(c.type, c.parent, 0, nullptr, nullptr, 1.0f, {});
		ASSERT_GE(flare_obj, 0);
		const size_t log_before = log().size();

		cmeasure_report_evasion(&Objects[flare_obj]);
		EXPECT_EQ(spy.flashes, c.flashes);
		EXPECT_EQ(spy.sounds, c.sounds);
		EXPECT_EQ(spy.player_lookups.size(), c.lookups);
		if (c.lookups > 0) {
			EXPECT_EQ(spy.player_lookups[0], &Objects[remote]);
		}
		if (c.packet) {
			ASSERT_EQ(spy.packets.size(), 1u);
			EXPECT_EQ(spy.packets[0].first, &remote_player);
			EXPECT_EQ(spy.packets[0].second, std::vector<ubyte>{218});
		} else {
			EXPECT_TRUE(spy.packets.empty());
		}
		const bool logged = log().find("Coulnd't find player for countermeasure success packet\n", log_before) !=
		                    std::string::npos;
		EXPECT_EQ(logged, c.logged);
	}
}

} // namespace
