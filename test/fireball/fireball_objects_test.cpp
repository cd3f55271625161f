// Fireball objects: when fireball_create makes none, lifetimes, warp holes (reversal, sizes and
// sounds), slot reuse, the queries the object table asks, moving fireballs, orientation, the level
// of detail by on-screen width, and the explosion types of ship classes and asteroid types.

#include "fireball/fireballs.h"

#include "asteroid/asteroid.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "graphics/draw_fixture.h"
#include "object/object.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "utils/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const vec3d Ahead = {{{0.0f, 0.0f, 100.0f}}};

class FireballObjects : public test::DrawTest {
  protected:
	FireballObjects()
	{
		fireball_reset();
		clear_objects();
		m_saved_detail_flags = Game_detail_flags;
		Game_detail_flags = ~0;
		// The warp-hole sounds 45 and 69 exist.
		Snds.assign(70, game_snd{});
		Eye_position = vm_zero_vector;
		Eye_matrix = vm_identity_matrix;
		View_zoom = 1.5707964f;
		m_bitmap = make_bitmap(64, 64);
		for (int i = 0; i < 7; ++i) {
			fireball_info fd;
			fd.lod_count = 1;
			fd.lod[0].bitmap_id = m_bitmap;
			fd.lod[0].num_frames = 20;
			fd.lod[0].fps = 20;
			Fireball_info.push_back(fd);
		}
	}
	~FireballObjects() override
	{
		fireball_reset();
		clear_objects();
		Game_detail_flags = m_saved_detail_flags;
		Snds.clear();
		Ship_info.clear();
		Ship_types.clear();
	}

	static void clear_objects()
	{
		obj_init();
	}

	static int create(int type, int render_type, bool reverse = false, float warp_lifetime = 4.0f, int ship_class = -1,
		int open_sound = -1, float open_duration = -1.0f)
	{
		return fireball_create(&Ahead, type, render_type, -1, 10.0f, reverse, nullptr, warp_lifetime, ship_class,
			nullptr, 0, 0, open_sound, -1, open_duration, -1.0f);
	}
	static const fireball& slot_of(int objnum) { return Fireballs.at(static_cast<size_t>(Objects[objnum].instance)); }

	int m_bitmap = -1;
	int m_saved_detail_flags = 0;
};

TEST_F(FireballObjects, CreatesNoFireballWithoutAUsableTypeOrAnimation)
{
	struct Case {
		const char* what;
		int type;
		void (*setup)(fireball_info& fd);
		bool asserts;
	};
	const Case cases[] = {
		{"type past the list", 7, [](fireball_info&) {}, true},
		{"negative type", -1, [](fireball_info&) {}, true},
		{"no levels of detail", 0, [](fireball_info& fd) { fd.lod_count = 0; }, false},
		{"animation not loaded", 0, [](fireball_info& fd) { fd.lod[0].bitmap_id = -1; }, false},
		{"fps of 0", 0, [](fireball_info& fd) { fd.lod[0].fps = 0; }, false},
		{"no frames", 0, [](fireball_info& fd) { fd.lod[0].num_frames = 0; }, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const fireball_info saved = Fireball_info[0];
		c.setup(Fireball_info[0]);
		presenter->boxes.clear();
		EXPECT_EQ(create(c.type, FIREBALL_RENDER_MEDIUM_EXPLOSION), -1);
		EXPECT_EQ(presenter->boxes.size(), c.asserts ? 1u : 0u);
		Fireball_info[0] = saved;
	}
	EXPECT_TRUE(Fireballs.empty());
	EXPECT_EQ(Num_objects, 0);

	// A full object table.
	Num_objects = MAX_OBJECTS;
	EXPECT_EQ(create(0, FIREBALL_RENDER_MEDIUM_EXPLOSION), -1);
	Num_objects = 0;
}

TEST_F(FireballObjects, WithFireballsSwitchedOffOnlyWarpHolesAreCreated)
{
	Game_detail_flags &= ~DETAIL_FLAG_FIREBALLS;
	for (int type = 0; type < 7; ++type) {
		const bool warp = type == FIREBALL_WARP || type == FIREBALL_VORTESSA;
		const int objnum = create(type, warp ? FIREBALL_RENDER_WARP_EFFECT : FIREBALL_RENDER_LARGE_EXPLOSION);
		EXPECT_EQ(objnum >= 0, warp) << type;
	}
}

TEST_F(FireballObjects, LifetimeFromTheAnimationOrTheWarpLifetime)
{
	struct Case {
		const char* what;
		int type;
		int render_type;
		float warp_lifetime;
		float total_time;
		size_t asserts;
	};
	const Case cases[] = {
		{"20 frames at 20 fps", 0, FIREBALL_RENDER_MEDIUM_EXPLOSION, 0.0f, 1.0f, 0},
		{"large explosion", 4, FIREBALL_RENDER_LARGE_EXPLOSION, 0.0f, 1.0f, 0},
		{"warp lifetime raised to 4", 1, FIREBALL_RENDER_WARP_EFFECT, 2.0f, 4.0f, 1},
		{"long warp", 1, FIREBALL_RENDER_WARP_EFFECT, 6.5f, 6.5f, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		presenter->boxes.clear();
		const int objnum = create(c.type, c.render_type, false, c.warp_lifetime);
		ASSERT_GE(objnum, 0);
		const object& obj = Objects[objnum];
		EXPECT_EQ(obj.type, OBJ_FIREBALL);
		EXPECT_TRUE(obj.flags[Object::Object_Flags::Renders]);
		EXPECT_FLOAT_EQ(obj.radius, 10.0f);
		const fireball& fb = slot_of(objnum);
		EXPECT_EQ(fb.objnum, objnum);
		EXPECT_EQ(fb.fireball_info_index, c.type);
		EXPECT_FLOAT_EQ(fb.total_time, c.total_time);
		EXPECT_FLOAT_EQ(fireball_lifeleft(&obj), c.total_time);
		EXPECT_EQ(fireball_is_warp(&obj), c.render_type == FIREBALL_RENDER_WARP_EFFECT);
		EXPECT_EQ(presenter->boxes.size(), c.asserts);
	}
}

TEST_F(FireballObjects, ExplosionOrientationsAreDrawnFromTheGenerator)
{
	random_seed(1);
	const int first = Random::next();
	const int second = Random::next();
	random_seed(1);
	EXPECT_EQ(slot_of(create(0, FIREBALL_RENDER_MEDIUM_EXPLOSION)).orient, first & 7);
	EXPECT_EQ(slot_of(create(4, FIREBALL_RENDER_LARGE_EXPLOSION)).orient, second % 360);
}

TEST_F(FireballObjects, ReversedWarpHoleFacesBackAndRunsItsFramesBackwards)
{
	const int forward = create(FIREBALL_WARP, FIREBALL_RENDER_WARP_EFFECT, false);
	const int reversed = create(FIREBALL_WARP, FIREBALL_RENDER_WARP_EFFECT, true);
	ASSERT_GE(forward, 0);
	ASSERT_GE(reversed, 0);
	EXPECT_EQ(slot_of(forward).orient, 0);
	EXPECT_EQ(slot_of(forward).current_bitmap, m_bitmap);
	EXPECT_EQ(slot_of(reversed).orient, 1);
	// At time 0 the reversed hole shows the last of its 20 frames.
	EXPECT_EQ(slot_of(reversed).current_bitmap, m_bitmap + 19);
	const matrix& m = Objects[reversed].orient;
	EXPECT_FLOAT_EQ(m.rvec.x, -1.0f);
	EXPECT_FLOAT_EQ(m.uvec.y, 1.0f);
	EXPECT_FLOAT_EQ(m.fvec.z, -1.0f);
}

TEST_F(FireballObjects, WarpHoleSizeFlagsRangeAndDurations)
{
	Ship_types.resize(1);
	Ship_types[0].warp_sound_range_multiplier = 2.5f;
	Ship_info.resize(3);
	Ship_info[0].flags.set(Ship::Info_Flags::Supercap);
	Ship_info[0].ship_type = 0;
	Ship_info[1].flags.set(Ship::Info_Flags::Gas_miner);
	// Class 2 is neither big nor huge and has no ship type.

	struct Case {
		int ship_class;
		int flags;
		float range;
	};
	const Case cases[] = {
		{0, FBF_WARP_CAPITAL_SIZE, 2.5f},
		{1, FBF_WARP_CRUISER_SIZE, 1.0f},
		{2, 0, 1.0f},
		{-1, 0, 1.0f},
		{9, 0, 1.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.ship_class);
		const fireball& fb = slot_of(create(FIREBALL_WARP, FIREBALL_RENDER_WARP_EFFECT, false, 4.0f, c.ship_class));
		EXPECT_EQ(fb.flags, c.flags);
		EXPECT_FLOAT_EQ(fb.warp_sound_range_multiplier, c.range);
		EXPECT_FLOAT_EQ(fb.warp_open_duration, 2.35f);
		EXPECT_FLOAT_EQ(fb.warp_close_duration, 2.35f);
		EXPECT_EQ(fb.warp_open_sound_index, -1);
	}
	const fireball& given = slot_of(create(FIREBALL_WARP, FIREBALL_RENDER_WARP_EFFECT, false, 4.0f, 0, 12, 1.5f));
	EXPECT_EQ(given.warp_open_sound_index, 12);
	EXPECT_FLOAT_EQ(given.warp_open_duration, 1.5f);
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(FireballObjects, DeletedSlotsAreReusedAndPerishabilityFollowsTheRenderType)
{
	const int medium = create(0, FIREBALL_RENDER_MEDIUM_EXPLOSION);
	const int large = create(4, FIREBALL_RENDER_LARGE_EXPLOSION);
	const int warp = create(FIREBALL_WARP, FIREBALL_RENDER_WARP_EFFECT);
	ASSERT_EQ(Fireballs.size(), 3u);

	EXPECT_TRUE(fireball_is_perishable(&Objects[medium]));
	EXPECT_TRUE(fireball_is_perishable(&Objects[large]));
	Objects[large].flags.set(Object::Object_Flags::Queued_for_render);
	EXPECT_FALSE(fireball_is_perishable(&Objects[large]));
	EXPECT_FALSE(fireball_is_perishable(&Objects[warp]));

	const int freed = Objects[large].instance;
	obj_delete(large);
	EXPECT_EQ(Fireballs[static_cast<size_t>(freed)].objnum, -1);
	EXPECT_EQ(Objects[large].type, OBJ_NONE);

	const int again = create(0, FIREBALL_RENDER_MEDIUM_EXPLOSION);
	EXPECT_EQ(Objects[again].instance, freed);
	EXPECT_EQ(Fireballs.size(), 3u);
	EXPECT_EQ(Fireballs[static_cast<size_t>(freed)].objnum, again);
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(FireballObjects, QueriesOnAnObjectWithoutAValidSlotAreReportedAndHarmless)
{
	Objects[3].type = OBJ_FIREBALL;
	Objects[3].instance = 5;
	EXPECT_FALSE(fireball_is_perishable(&Objects[3]));
	EXPECT_FALSE(fireball_is_warp(&Objects[3]));
	EXPECT_FLOAT_EQ(fireball_lifeleft(&Objects[3]), 0.0f);
	fireball_delete(&Objects[3]);
	EXPECT_TRUE(Fireballs.empty());
	EXPECT_FALSE(presenter->boxes.empty());
}

TEST_F(FireballObjects, VelocityMakesTheFireballMoveAtExactlyThatVelocity)
{
	const vec3d velocity = {{{3.0f, 4.0f, 0.0f}}};
	const int objnum = fireball_create(&Ahead, 0, FIREBALL_RENDER_MEDIUM_EXPLOSION, -1, 5.0f, false, &velocity);
	ASSERT_GE(objnum, 0);
	const object& obj = Objects[objnum];
	EXPECT_TRUE(obj.flags[Object::Object_Flags::Physics]);
	EXPECT_FLOAT_EQ(obj.phys_info.mass, 1.0f);
	EXPECT_FLOAT_EQ(obj.phys_info.speed, 5.0f);
	for (const vec3d* v : {&obj.phys_info.vel, &obj.phys_info.max_vel, &obj.phys_info.desired_vel}) {
		EXPECT_FLOAT_EQ(v->x, 3.0f);
		EXPECT_FLOAT_EQ(v->y, 4.0f);
	}
	EXPECT_FLOAT_EQ(obj.phys_info.side_slip_time_const, 0.0f);

	const int still = create(0, FIREBALL_RENDER_MEDIUM_EXPLOSION);
	EXPECT_FALSE(Objects[still].flags[Object::Object_Flags::Physics]);
}

TEST_F(FireballObjects, OrientationFromTheOverrideElseTheParent)
{
	matrix turned = vm_identity_matrix;
	turned.rvec = {{{0.0f, 0.0f, 1.0f}}};
	turned.fvec = {{{-1.0f, 0.0f, 0.0f}}};
	Objects[40].type = OBJ_SHIP;
	Objects[40].orient = turned;

	const int from_parent = fireball_create(&Ahead, 0, FIREBALL_RENDER_MEDIUM_EXPLOSION, 40, 1.0f);
	EXPECT_FLOAT_EQ(Objects[from_parent].orient.fvec.x, -1.0f);

	const matrix over = vm_identity_matrix;
	const int overridden = fireball_create(&Ahead, 0, FIREBALL_RENDER_MEDIUM_EXPLOSION, 40, 1.0f, false, nullptr,
		0.0f, -1, &over);
	EXPECT_FLOAT_EQ(Objects[overridden].orient.fvec.z, 1.0f);
}

TEST_F(FireballObjects, LevelOfDetailFollowsTheOnScreenWidth)
{
	fireball_info& fd = Fireball_info[0];
	fd.lod_count = 4;
	const auto lod_at = [&](float z, float size) {
		const vec3d pos = {{{0.0f, 0.0f, z}}};
		return fireball_get_lod(&pos, &fd, size);
	};
	// Large and near: the full animation; tiny and far: the coarsest level.
	EXPECT_EQ(lod_at(10.0f, 50.0f), 0);
	EXPECT_EQ(lod_at(5000.0f, 1.0f), 3);
	// Behind the viewer: the point ahead at the same distance, one level coarser.
	EXPECT_EQ(lod_at(-10.0f, 50.0f), 1);
	// Never past the type's last level, and never below 0.
	fd.lod_count = 2;
	EXPECT_EQ(lod_at(5000.0f, 1.0f), 1);
	fd.lod_count = 0;
	EXPECT_EQ(lod_at(5000.0f, 1.0f), 0);
	EXPECT_EQ(fireball_get_lod(&Ahead, nullptr, 1.0f), 1);
	EXPECT_EQ(G3_count, 0);
}

TEST_F(FireballObjects, ExplosionTypesOfShipClassesAndAsteroids)
{
	Ship_types.resize(2);
	Ship_types[1].explosion_bitmap_anims = {5};
	Ship_info.resize(3);
	Ship_info[0].explosion_animations = {4, 6};
	Ship_info[0].ship_type = 1;
	Ship_info[1].ship_type = 1;
	Ship_info[2].ship_type = 0;

	random_seed(1);
	const int draw = Random::next();
	random_seed(1);
	EXPECT_EQ(fireball_ship_explosion_type(&Ship_info[0]), draw % 2 == 0 ? 4 : 6);
	EXPECT_EQ(fireball_ship_explosion_type(&Ship_info[1]), 5);
	EXPECT_EQ(fireball_ship_explosion_type(&Ship_info[2]), -1);

	asteroid_info rock;
	EXPECT_EQ(fireball_asteroid_explosion_type(&rock), -1);
	rock.explosion_bitmap_anims = {3};
	EXPECT_EQ(fireball_asteroid_explosion_type(&rock), 3);
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST(FireballWarpTime, CinematicTimeWarp)
{
	// t·b − c·e^(−(a/c)·t) + c starts at 0 and approaches t·b + c.
	EXPECT_FLOAT_EQ(fireball_warp_frame_time(0.0f, 2.0f, 1.0f, 3.0f), 0.0f);
	EXPECT_NEAR(fireball_warp_frame_time(100.0f, 2.0f, 1.5f, 3.0f), 153.0f, 1e-3);
}

} // namespace
