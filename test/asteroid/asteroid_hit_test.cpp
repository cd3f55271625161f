// Asteroid hits and collision tests: death on the first hit below zero, the break-up delay, the
// explosion sounds by table position, area damage that spares navigation buoys, the impact effect,
// the exact tests against a weapon's path and against a ship, the time to impact, and the
// weapon-asteroid response with its swept pre-test.

#include "asteroid_fixture.h"

#include "ai/ai_profiles.h"
#include "network/multi.h"
#include "io/timer.h"
#include "object/collision_physics.h"
#include "object/collideshipship.h"
#include "object/collideweaponweapon.h"
#include "object/objcollide.h"
#include "scripting/hook_catalogue.h"
#include "scripting/scripting.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include "util/hook_actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

namespace brm = test::brm;

// What the seams were asked to do.
struct Calls {
	std::vector<int> sounds;
	std::vector<vec3d> sound_positions;
	std::vector<int> blast_damaged;
	std::vector<int> blast_pushed;
	int stats = 0;
	int hit_notices = 0;
	std::vector<int> weapon_hits;
	std::vector<float> impact_hulls;
	std::vector<float> impact_max_hulls;
	int out_of_range_objnum = -1;
};
Calls Spy;

void expect_vec_near(const vec3d& actual, const vec3d& expected, float tolerance = 1e-4f)
{
	EXPECT_NEAR(actual.x, expected.x, tolerance);
	EXPECT_NEAR(actual.y, expected.y, tolerance);
	EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class AsteroidHits : public test::AsteroidWorld {
  protected:
	void SetUp() override
	{
		AsteroidWorld::SetUp();
		ship_reset_all();
		m_saved_frametime = Frametime;
		Frametime = 0.05f;
		Net_player = nullptr;
		Ai_profiles.assign(1, ai_profile_t());
		Ai_profile_current = 0;
		Spy = Calls();
		collide_seam::snd_play_3d = [](gamesnd_id sound, const vec3d* pos, float volume) {
			EXPECT_FLOAT_EQ(volume, 1.0f);
			Spy.sounds.push_back(sound.value());
			Spy.sound_positions.push_back(*pos);
			return -1;
		};
		asteroid_seam::weapon_area_damage_at = [](object* objp, const vec3d*, float, float, float, float,
												   float* damage, float* blast, float) {
			if (OBJ_INDEX(objp) == Spy.out_of_range_objnum) {
				return -1;
			}
			*damage = 7.0f;
			*blast = 3.0f;
			return 0;
		};
		collide_seam::ship_apply_blast_damage = [](object* ship_objp, object*, const vec3d*, float damage, int) {
			EXPECT_FLOAT_EQ(damage, 7.0f);
			Spy.blast_damaged.push_back(OBJ_INDEX(ship_objp));
		};
		asteroid_seam::weapon_area_apply_blast = [](object* objp, const vec3d*, float blast, bool shockwave) {
			EXPECT_FLOAT_EQ(blast, 3.0f);
			EXPECT_FALSE(shockwave);
			Spy.blast_pushed.push_back(OBJ_INDEX(objp));
		};
		asteroid_seam::stats_count_hit = [](object*, object*, bool from_blast) {
			EXPECT_FALSE(from_blast);
			++Spy.stats;
		};
		asteroid_seam::send_hit = [](object*, object*, const vec3d*, float, const vec3d*) { ++Spy.hit_notices; };
		collide_weapon_seam::weapon_hit_object = [](object*, object* other, const vec3d*, int quadrant) {
			EXPECT_EQ(quadrant, -1);
			Spy.weapon_hits.push_back(OBJ_INDEX(other));
			return true;
		};
		collide_weapon_seam::weapon_hit_spawn_impact_effects = [](object*, object*, const vec3d*,
																	const weapon_impact_conditions& conditions, bool armed,
																	const vec3d* hit_normal) {
			EXPECT_TRUE(armed);
			ASSERT_NE(hit_normal, nullptr);
			EXPECT_LT(hit_normal->x, -0.99f) << "the face the weapon struck looks back at it";
			EXPECT_EQ(conditions.armor_type, 0);
			EXPECT_TRUE(conditions.shield_hit);
			EXPECT_EQ(conditions.kind, 2);
			EXPECT_FLOAT_EQ(conditions.damage, 30.0f);
			Spy.impact_hulls.push_back(conditions.hull_strength);
			Spy.impact_max_hulls.push_back(conditions.max_hull_strength);
		};
		particle::ParticleManager::create();
		m_effect = particle::ParticleManager::get()->addEffect(particle::ParticleEffect("Hit"));
		weapon_reset_all();
		make_types();
		load_all();
		write_model("hull_ship.brm", rock_model(40.0f));
		cf_rebuild_index();
		m_ship_class = add_class("Freighter");
		Ship_info[static_cast<size_t>(m_ship_class)].model_num = model_load("hull_ship.brm", nullptr, 1);
		ASSERT_GE(Ship_info[static_cast<size_t>(m_ship_class)].model_num, 0);
	}

	void TearDown() override
	{
		collide_seam::snd_play_3d = nullptr;
		asteroid_seam::weapon_area_damage_at = nullptr;
		collide_seam::ship_apply_blast_damage = nullptr;
		asteroid_seam::weapon_area_apply_blast = nullptr;
		asteroid_seam::stats_count_hit = nullptr;
		asteroid_seam::send_hit = nullptr;
		collide_weapon_seam::weapon_hit_object = nullptr;
		collide_weapon_seam::weapon_hit_spawn_impact_effects = nullptr;
		Asteroid_impact_effect = particle::ParticleEffectHandle::invalid();
		weapon_reset_all();
		particle::ParticleManager::shutdown();
		obj_init();
		ship_reset_all();
		Frametime = m_saved_frametime;
		Net_player = nullptr;
		Ai_profiles.clear();
		Ai_profile_current = -1;
		AsteroidWorld::TearDown();
	}

	static int add_class(const char* name, Ship::Info_Flags kind = Ship::Info_Flags::NUM_VALUES)
	{
		ship_info& sip = Ship_info.emplace_back();
		std::snprintf(sip.name, sizeof(sip.name), "%s", name);
		if (kind != Ship::Info_Flags::NUM_VALUES) {
			sip.flags.set(kind);
		}
		return static_cast<int>(Ship_info.size()) - 1;
	}

	static object* add_object(int type, int instance, const vec3d& pos, float mass, float radius)
	{
		flagset<Object::Object_Flags> flags;
		flags.set(Object::Object_Flags::Physics);
		const int objnum = obj_create(type, -1, instance, nullptr, &pos, radius, flags);
		EXPECT_GE(objnum, 0);
		object* objp = &Objects[objnum];
		objp->phys_info.mass = mass;
		objp->last_pos = pos;
		return objp;
	}

	object* add_ship(int cls, const vec3d& pos, float mass, float radius)
	{
		const int shipnum = m_next_ship++;
		object* objp = add_object(OBJ_SHIP, shipnum, pos, mass, radius);
		ship& s = Ships[shipnum];
		s.objnum = OBJ_INDEX(objp);
		s.ship_info_index = cls;
		std::snprintf(s.ship_name, sizeof(s.ship_name), "Ship %d", shipnum);
		return objp;
	}

	static ship& ship_of(const object* objp) { return Ships[objp->instance]; }

	size_t sources() const { return particle::ParticleManager::get()->getSources().size(); }

	// A ship of the box class (half-size 20) at the position, taking part in collisions.
	object* box_ship(const vec3d& pos, float mass = 1000.0f)
	{
		object* objp = add_ship(m_ship_class, pos, mass, 40.0f);
		flagset<Object::Object_Flags> flags = objp->flags;
		flags.set(Object::Object_Flags::Collides);
		obj_set_flags(objp, flags);
		objp->orient = vm_identity_matrix;
		objp->last_orient = vm_identity_matrix;
		return objp;
	}

	// A weapon of a fresh class flying from `from` to `to` this frame.
	object* weapon_along(const vec3d& from, const vec3d& to, float damage = 30.0f)
	{
		weapon_info& wip = Weapon_info.emplace_back();
		wip.damage = damage;
		wip.mass = 2.0f;
		const int num = static_cast<int>(Weapon_info.size()) - 1;
		object* objp = add_object(OBJ_WEAPON, num, to, 1.0f, 1.0f);
		objp->last_pos = from;
		vm_difference(&objp->phys_info.vel, &to, &from);
		Weapons[num].objnum = OBJ_INDEX(objp);
		Weapons[num].weapon_info_index = num;
		Weapons[num].lifeleft = 10.0f;
		Weapons[num].weapon_max_vel = vm_vec_length(&objp->phys_info.vel);
		return objp;
	}

	particle::ParticleEffectHandle m_effect;
	int m_ship_class = -1;
	int m_next_ship = 0;
	float m_saved_frametime = 0.0f;
};

TEST_F(AsteroidHits, AnAsteroidDiesOnceOnTheFirstHitBelowZero)
{
	struct Case {
		float damage;
		bool dies;
	};
	const Case cases[] = {{5.0f, false}, {5.1f, true}};
	Asteroid_info[2].breakup_delay = 2.5f;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.damage);
		Spy = Calls();
		object* objp = rock_at(2, brm::v3(0, 0, 0));
		ASSERT_NE(objp, nullptr);
		objp->hull_strength = 5.0f;
		asteroid_hit(objp, nullptr, nullptr, c.damage, nullptr);
		const asteroid& rock = Asteroids[objp->instance];
		EXPECT_EQ(rock.final_death_time != -1, c.dies);
		EXPECT_EQ(Spy.sounds.size(), c.dies ? 1u : 0u);
		const int death_time = rock.final_death_time;

		// Later hits lower the hull and count for the statistics, but start nothing new.
		asteroid_hit(objp, nullptr, nullptr, 10.0f, nullptr);
		EXPECT_FLOAT_EQ(objp->hull_strength, 5.0f - c.damage - 10.0f);
		EXPECT_EQ(Spy.sounds.size(), 1u);
		if (c.dies) {
			EXPECT_EQ(rock.final_death_time, death_time);
		}
		EXPECT_EQ(Spy.stats, 2);

		// An asteroid marked for deletion ignores hits entirely.
		objp->flags.set(Object::Object_Flags::Should_be_dead);
		asteroid_hit(objp, nullptr, nullptr, 10.0f, nullptr);
		EXPECT_FLOAT_EQ(objp->hull_strength, 5.0f - c.damage - 10.0f);
		EXPECT_EQ(Spy.stats, 2);
	}
}

TEST_F(AsteroidHits, TheBreakUpDelayComesFromTheTableOrFromTheExplosionsLife)
{
	struct Case {
		const char* what;
		bool breakup_delay;
		bool end_effect;
		int delay_ms;
		bool warned_fireball;
	};
	const Case cases[] = {
		{"table delay", true, false, 2500, true},
		{"end effect without a delay: a life of 1 s", false, true, 200, false},
		{"no fireball could be made: a life of 0", false, false, 0, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		presenter->boxes.clear();
		asteroid_info& info = Asteroid_info[1];
		info.breakup_delay.reset();
		if (c.breakup_delay) {
			info.breakup_delay = 2.5f;
		}
		info.end_particles = c.end_effect ? m_effect : particle::ParticleEffectHandle::invalid();
		object* objp = rock_at(1, brm::v3(10, 20, 30));
		ASSERT_NE(objp, nullptr);
		objp->hull_strength = 1.0f;
		const size_t before = sources();
		const int expected = timestamp_from_delta_legacy(c.delay_ms);
		asteroid_hit(objp, nullptr, nullptr, 2.0f, nullptr);
		const int death_time = Asteroids[objp->instance].final_death_time;
		if (c.delay_ms == 0) {
			EXPECT_EQ(death_time, 1) << "at once";
		} else {
			EXPECT_NEAR(death_time, expected, 50);
		}
		EXPECT_EQ(warned("Invalid fireball type 3 specified for an asteroid; only 0 fireball types are defined."),
			c.warned_fireball);
		EXPECT_EQ(sources(), before + (c.end_effect ? 1u : 0u));
		if (c.end_effect) {
			const particle::ParticleSource& source = particle::ParticleManager::get()->getSources().back();
			EXPECT_FLOAT_EQ(source.getHost()->getHostRadius(), objp->radius);
			ASSERT_TRUE(source.getNormal().has_value());
			EXPECT_TRUE(vm_vec_same(&*source.getNormal(), &objp->orient.uvec));
		}
		// No hit position: the death point lies one unit from the centre.
		EXPECT_NEAR(vm_point_distance(&Asteroids[objp->instance].death_hit_pos, &objp->pos), 1.0f, 1e-4f);
	}
}

TEST_F(AsteroidHits, TheExplosionSoundFollowsTheTablePositionModuloThree)
{
	Asteroid_info.push_back(Asteroid_info[3]);
	Asteroid_info.push_back(Asteroid_info[3]);
	object* objp = rock_at(0, brm::v3(5, 6, 7));
	ASSERT_NE(objp, nullptr);
	struct Case {
		int position;
		int sound;
	};
	const Case cases[] = {{0, 63}, {1, 63}, {2, 62}, {3, 63}, {4, 63}, {5, 62}};
	for (const Case& c : cases) {
		Spy.sounds.clear();
		asteroid_explode_sound(objp, c.position);
		ASSERT_EQ(Spy.sounds.size(), 1u);
		EXPECT_EQ(Spy.sounds[0], c.sound) << c.position;
	}
	EXPECT_TRUE(vm_vec_same(&Spy.sound_positions.back(), &objp->pos));
}

TEST_F(AsteroidHits, AreaDamageReachesLiveCollidingShipsInRangeButNoNavigationBuoy)
{
	const int buoy_class = add_class("Buoy", Ship::Info_Flags::Navbuoy);
	object* plain = box_ship(brm::v3(100, 0, 0));
	object* buoy = add_ship(buoy_class, brm::v3(0, 100, 0), 10.0f, 10.0f);
	obj_set_flags(buoy, flagset<Object::Object_Flags>{Object::Object_Flags::Collides, Object::Object_Flags::Physics});
	object* dying = box_ship(brm::v3(0, 0, 100));
	dying->flags.set(Object::Object_Flags::Should_be_dead);
	object* ghostly = box_ship(brm::v3(-100, 0, 0));
	obj_set_flags(ghostly, flagset<Object::Object_Flags>{Object::Object_Flags::Physics});
	object* far_away = box_ship(brm::v3(5000, 0, 0));
	Spy.out_of_range_objnum = OBJ_INDEX(far_away);
	object* rock = rock_at(2, brm::v3(0, 0, 0));
	ASSERT_NE(rock, nullptr);
	obj_merge_created_list();

	Asteroid_info[2].expl_damage = 0.0f;
	asteroid_do_area_effect(rock);
	EXPECT_TRUE(Spy.blast_damaged.empty()) << "a type without explosion damage hurts nobody";

	Asteroid_info[2].expl_damage = 50.0f;
	asteroid_do_area_effect(rock);
	EXPECT_EQ(Spy.blast_damaged, std::vector<int>{OBJ_INDEX(plain)});
	EXPECT_EQ(Spy.blast_pushed, std::vector<int>{OBJ_INDEX(plain)});
}

TEST_F(AsteroidHits, ASurvivedWeaponHitShowsTheImpactEffectUnlessTheWeaponHasItsOwn)
{
	Asteroid_impact_effect = m_effect;
	object* rock = rock_at(2, brm::v3(0, 0, 0));
	ASSERT_NE(rock, nullptr);
	object* plain = weapon_along(brm::v3(-50, 0, 0), brm::v3(-5, 0, 0));
	object* own = weapon_along(brm::v3(-50, 0, 0), brm::v3(-5, 0, 0));
	Weapon_info[static_cast<size_t>(own->instance)].impact_weapon_expl_effect = m_effect;
	const vec3d hit = brm::v3(-10, 0, 0);
	struct Case {
		const char* what;
		object* weapon;
		const vec3d* hitpos;
		float damage;
		size_t new_sources;
	};
	const Case cases[] = {
		{"weapon without its own effect", plain, &hit, 1.0f, 1},
		{"weapon with its own effect", own, &hit, 1.0f, 0},
		{"no hit position", plain, nullptr, 1.0f, 0},
		{"not a weapon", rock, &hit, 1.0f, 0},
		{"the fatal hit", plain, &hit, 1000.0f, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const size_t before = sources();
		asteroid_hit(rock, c.weapon, c.hitpos, c.damage, nullptr);
		EXPECT_EQ(sources() - before, c.new_sources);
	}
	EXPECT_TRUE(vm_vec_same(&Asteroids[rock->instance].death_hit_pos, &hit));
}

TEST_F(AsteroidHits, AWeaponsPushMovesTheAsteroidOnlyWhenTheProfileSaysSo)
{
	object* rock = rock_at(2, brm::v3(0, 0, 0));
	ASSERT_NE(rock, nullptr);
	const vec3d hit = brm::v3(-10, 0, 0);
	const vec3d force = brm::v3(1000, 0, 0);
	asteroid_hit(rock, nullptr, &hit, 1.0f, &force);
	EXPECT_TRUE(vm_vec_same(&rock->phys_info.vel, &vm_zero_vector));

	Ai_profiles[0].asteroids_affected_by_physics_whacks = true;
	asteroid_hit(rock, nullptr, &hit, 1.0f, &force);
	EXPECT_GT(rock->phys_info.vel.x, 0.0f);
	EXPECT_TRUE(vm_vec_same(&rock->phys_info.desired_vel, &rock->phys_info.vel));
}

TEST_F(AsteroidHits, OnlyTheServerAnnouncesHits)
{
	object* rock = rock_at(2, brm::v3(0, 0, 0));
	ASSERT_NE(rock, nullptr);
	static net_player local;
	Net_player = &local;
	struct Case {
		int mode;
		int flags;
		int notices;
	};
	const Case cases[] = {{0, 0, 0}, {GM_MULTIPLAYER, 0, 0}, {GM_MULTIPLAYER, NETINFO_FLAG_AM_MASTER, 1}};
	for (const Case& c : cases) {
		Spy.hit_notices = 0;
		Game_mode = c.mode;
		local.flags = c.flags;
		asteroid_hit(rock, nullptr, nullptr, 1.0f, nullptr);
		EXPECT_EQ(Spy.hit_notices, c.notices) << c.mode << " " << c.flags;
	}
}

TEST_F(AsteroidHits, TheWeaponTestFindsTheModelNotJustTheSphere)
{
	object* rock = rock_at(2, brm::v3(100, 0, 0)); // a box of half-size 10 in a sphere of 20
	ASSERT_NE(rock, nullptr);
	struct Case {
		const char* what;
		vec3d from, to;
		bool enabled;
		bool hits;
	};
	const Case cases[] = {
		{"straight into the face", brm::v3(50, 0, 0), brm::v3(95, 0, 0), true, true},
		{"through the sphere, past the corner", brm::v3(50, 12, 12), brm::v3(150, 12, 12), true, false},
		{"asteroids switched off", brm::v3(50, 0, 0), brm::v3(95, 0, 0), false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Asteroids_enabled = c.enabled;
		object* weapon = weapon_along(c.from, c.to);
		vec3d hitpos = vm_zero_vector;
		vec3d normal = vm_zero_vector;
		const int hits = asteroid_check_collision(rock, weapon, &hitpos, nullptr, &normal);
		EXPECT_EQ(hits > 0, c.hits);
		if (c.hits) {
			expect_vec_near(hitpos, brm::v3(90, 0, 0));
			expect_vec_near(normal, brm::v3(-1, 0, 0));
		}
	}
	Asteroids_enabled = true;
}

TEST_F(AsteroidHits, TheShipTestSweepsTheLightObjectAgainstTheHeavyOne)
{
	struct Case {
		const char* what;
		bool ship_heavy;
		vec3d light_from, light_to;
		float frametime;
		bool portal;
		int result;
		vec3d hitpos;
	};
	const Case cases[] = {
		// A Small rock (radius 5) into the ship's box face at x = 120.
		{"ship heavy, into the face", true, brm::v3(160, 0, 0), brm::v3(122, 0, 0), 1.0f, false, 1,
			brm::v3(120, 0, 0)},
		{"ship heavy, passing above", true, brm::v3(160, 60, 0), brm::v3(122, 60, 0), 1.0f, false, 0, {}},
		{"ship heavy, a frame of no time", true, brm::v3(160, 0, 0), brm::v3(122, 0, 0), 0.0f, false, 1,
			brm::v3(120, 0, 0)},
		{"ship heavy, the hit lies behind its warp portal", true, brm::v3(160, 0, 0), brm::v3(122, 0, 0), 1.0f,
			true, 0, {}},
		// The ship's core (radius 20) into a Large rock's face at x = 310.
		{"asteroid heavy", false, brm::v3(360, 0, 0), brm::v3(328, 0, 0), 1.0f, false, 1, brm::v3(310, 0, 0)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Frametime = c.frametime;
		object* ship_objp = box_ship(c.ship_heavy ? brm::v3(100, 0, 0) : c.light_to);
		object* rock = rock_at(c.ship_heavy ? 0 : 2, c.ship_heavy ? c.light_to : brm::v3(300, 0, 0));
		ASSERT_NE(rock, nullptr);
		object* light = c.ship_heavy ? rock : ship_objp;
		light->last_pos = c.light_from;
		vm_difference(&light->phys_info.vel, &c.light_to, &c.light_from);
		ship& s = ship_of(ship_objp);
		s.warp_in.active = c.portal;
		s.warp_in.pos = brm::v3(110, 0, 0);
		s.warp_in.orient = vm_identity_matrix;
		s.warp_in.orient.fvec = brm::v3(-1, 0, 0);

		// As the responses start a record: every byte 0xFF, then the two objects.
		collision_info_struct info;
		std::memset(static_cast<void*>(&info), 0xFF, sizeof(info));
		info.heavy = c.ship_heavy ? ship_objp : rock;
		info.light = light;
		info.is_landing = false;
		vec3d hitpos = vm_zero_vector;
		EXPECT_EQ(asteroid_check_collision(rock, ship_objp, &hitpos, &info), c.result);
		if (c.result == 1) {
			expect_vec_near(hitpos, c.hitpos, 1e-3f);
			expect_vec_near(info.collision_normal, brm::v3(1, 0, 0), 1e-3f);
			EXPECT_TRUE(vm_vec_all_finite(&info.light_rel_vel));
			EXPECT_FALSE(info.moving_submodel_hit);
			vec3d arm;
			vm_difference(&arm, &info.hit_pos, &info.light_center_at_hit);
			expect_vec_near(info.light_arm, arm);
		}
		if (c.frametime == 0.0f) {
			EXPECT_FALSE(info.rotational_detection);
			expect_vec_near(info.light_rel_vel, brm::v3(-38, 0, 0));
		}
		obj_delete(OBJ_INDEX(rock));
		obj_delete(OBJ_INDEX(ship_objp));
	}
}

TEST_F(AsteroidHits, TheTimeToImpactIsMinusOneUnlessTheAsteroidMovesIntoItsShip)
{
	object* ship_objp = box_ship(brm::v3(0, 0, 0));
	struct Case {
		const char* what;
		vec3d pos;
		vec3d vel;
		bool heading;
		float lo, hi;
	};
	const Case cases[] = {
		{"heading into the ship", brm::v3(100, 0, 0), brm::v3(-10, 0, 0), true, 7.0f, 7.5f},
		{"heading into none", brm::v3(100, 0, 0), brm::v3(-10, 0, 0), false, -1.0f, -1.0f},
		{"flying away", brm::v3(100, 0, 0), brm::v3(10, 0, 0), true, -1.0f, -1.0f},
		{"at rest beside it", brm::v3(100, 0, 0), brm::v3(0, 0, 0), true, -1.0f, -1.0f},
		{"at rest inside its box", brm::v3(0, 0, 5), brm::v3(0, 0, 0), true, -1.0f, -1.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		object* rock = rock_at(0, c.pos);
		ASSERT_NE(rock, nullptr);
		rock->phys_info.vel = c.vel;
		rock->phys_info.desired_vel = c.vel;
		Asteroids[rock->instance].collide_objnum = c.heading ? OBJ_INDEX(ship_objp) : -1;
		const float t = asteroid_time_to_impact(rock);
		EXPECT_TRUE(std::isfinite(t));
		EXPECT_GE(t, c.lo);
		EXPECT_LE(t, c.hi);
		obj_delete(OBJ_INDEX(rock));
	}
}

TEST_F(AsteroidHits, TheWeaponResponseTestsTheSphereFirstAndDamagesOnAHit)
{
	struct Case {
		const char* what;
		vec3d from, to;
		bool enabled;
		int result;
		bool hit;
	};
	Ai_profiles[0].asteroids_affected_by_physics_whacks = true;
	const Case cases[] = {
		// Past the asteroid and flying on away from it (the weapons look along +z): never again.
		{"wide of the sphere and beyond it", brm::v3(100, 0, 30), brm::v3(100, 0, 40), true, 1, false},
		{"wide of the sphere, still beside it", brm::v3(50, 50, 0), brm::v3(150, 50, 0), true, 0, false},
		{"through the sphere, past the model", brm::v3(50, 12, 12), brm::v3(150, 12, 12), true, 0, false},
		{"into the model", brm::v3(50, 0, 0), brm::v3(95, 0, 0), true, 0, true},
		{"asteroids switched off", brm::v3(50, 0, 0), brm::v3(95, 0, 0), false, 0, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Spy = Calls();
		Asteroids_enabled = c.enabled;
		object* rock = rock_at(2, brm::v3(100, 0, 0));
		ASSERT_NE(rock, nullptr);
		rock->hull_strength = 100.0f;
		object* weapon = weapon_along(c.from, c.to, 30.0f);
		collision_pair pair;
		pair.a = rock;
		pair.b = weapon;
		EXPECT_EQ(asteroid_weapon_collide(&pair), c.result);
		EXPECT_EQ(Spy.weapon_hits.size(), c.hit ? 1u : 0u);
		EXPECT_FLOAT_EQ(rock->hull_strength, c.hit ? 70.0f : 100.0f);
		if (c.hit) {
			ASSERT_EQ(Spy.impact_hulls.size(), 1u);
			EXPECT_FLOAT_EQ(Spy.impact_hulls[0], 100.0f) << "the hull before the damage";
			EXPECT_FLOAT_EQ(Spy.impact_max_hulls[0], Asteroid_info[2].hitpoints);
			EXPECT_GT(rock->phys_info.vel.x, 0.0f) << "pushed by the weapon's momentum when whacks are on";
		}
		obj_delete(OBJ_INDEX(rock));
		obj_delete(OBJ_INDEX(weapon));
	}
	Asteroids_enabled = true;
}

// Binds an unconditional action to the hook: its script adds the name to the global `ran`; with
// `overrides` its override function says yes.
void bind(const scripting::HookBase& hook, const char* name, bool overrides)
{
	// Records the variables the run sets, then the hook's name.
	test::add_hook_action(hook, std::string("peek(); ran = (ran or '') .. '") + name + " '", "test action",
		overrides ? "return true" : "");
}

TEST_F(AsteroidHits, TheCollisionHooksMayOverrideTheResponseAndRunInTheirOrder)
{
	struct Case {
		bool asteroid_overrides;
		bool weapon_overrides;
		bool damaged;
		bool asteroid_runs;
		bool weapon_runs;
	};
	const Case cases[] = {
		{false, false, true, true, true},
		{true, false, false, true, false},
		{false, true, false, false, true},
		{true, true, false, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.asteroid_overrides << c.weapon_overrides);
		ASSERT_EQ(Script_system.createLuaState(), 1);
		Hooks_enabled = true;
		std::vector<std::set<std::string>> seen;
		define_peek(&seen);
		bind(*OnAsteroidCollision, "asteroid", c.asteroid_overrides);
		bind(*OnWeaponCollision, "weapon", c.weapon_overrides);
		object* rock = rock_at(2, brm::v3(100, 0, 0));
		ASSERT_NE(rock, nullptr);
		rock->hull_strength = 100.0f;
		object* weapon = weapon_along(brm::v3(50, 0, 0), brm::v3(95, 0, 0));
		collision_pair pair;
		pair.a = rock;
		pair.b = weapon;
		EXPECT_EQ(asteroid_weapon_collide(&pair), 0);
		EXPECT_EQ(rock->hull_strength < 100.0f, c.damaged);
		lua_State* L = Script_system.getLuaState();
		lua_getglobal(L, "ran");
		const std::string ran = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
		lua_pop(L, 1);
		EXPECT_EQ(ran.find("asteroid") != std::string::npos, c.asteroid_runs) << ran;
		EXPECT_EQ(ran.find("weapon") != std::string::npos, c.weapon_runs) << ran;
		if (c.asteroid_runs && c.weapon_runs) {
			EXPECT_LT(ran.find("asteroid"), ran.find("weapon")) << "the asteroid's scripts first";
		}
		const std::set<std::string> variables = {"Asteroid", "Hitpos", "Object", "Self", "Weapon"};
		for (const auto& names : seen) {
			EXPECT_EQ(names, variables);
		}
		Hooks_enabled = false;
		Script_system.clear();
		obj_delete(OBJ_INDEX(rock));
		obj_delete(OBJ_INDEX(weapon));
	}
}

} // namespace
