// The frame a warp hole shows: forwards or backwards through a real animation, and the time warp of
// the cinematic model style.

#include "fireball/fireballs.h"

#include "bmpman/bmpman_fixture.h"
#include "gamesnd/gamesnd.h"
#include "object/object.h"

#include <gtest/gtest.h>

namespace {

class FireballFrames : public test::BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		fireball_reset();
		clear_objects();
		Snds.assign(70, game_snd{});
		write_game("data/effects/hole.ani", test::fake_ani(8, 8, 10, 10));
		start();
		int frames = 0;
		int fps = 0;
		m_first = bm_load_animation("hole", &frames, &fps);
		ASSERT_GE(m_first, 0);
		ASSERT_EQ(frames, 10);
		ASSERT_EQ(fps, 10);
		Fireball_info.resize(2);
		for (fireball_info& fd : Fireball_info) {
			fd.lod_count = 1;
			fd.lod[0].bitmap_id = m_first;
			fd.lod[0].num_frames = frames;
			fd.lod[0].fps = fps;
			fd.frame_anim[0] = 1.0f;
			fd.frame_anim[1] = 1.0f;
			fd.frame_anim[2] = 3.0f;
		}
	}
	void TearDown() override
	{
		fireball_reset();
		clear_objects();
		Snds.clear();
		BitmapTest::TearDown();
	}
	static void clear_objects()
	{
		obj_init();
	}

	// The frame (0 to 9) the warp hole shows after the seconds.
	int frame_after(bool reverse, float seconds)
	{
		const vec3d pos = vm_zero_vector;
		const int objnum =
			fireball_create(&pos, FIREBALL_WARP, FIREBALL_RENDER_WARP_EFFECT, -1, 10.0f, reverse, nullptr, 5.0f);
		EXPECT_GE(objnum, 0);
		const int slot = Objects[objnum].instance;
		Fireballs[static_cast<size_t>(slot)].time_elapsed = seconds;
		fireball_set_framenum(slot);
		return Fireballs[static_cast<size_t>(slot)].current_bitmap - m_first;
	}

	int m_first = -1;
};

TEST_F(FireballFrames, WarpHolesRunForwardsOrBackwardsAndLoop)
{
	struct Case {
		bool reverse;
		float seconds;
		int frame;
	};
	const Case cases[] = {
		{false, 0.0f, 0},
		{false, 0.35f, 3},
		{false, 1.25f, 2}, // looped
		{true, 0.0f, 9},
		{true, 0.35f, 6},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(frame_after(c.reverse, c.seconds), c.frame) << c.reverse << " " << c.seconds;
	}
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(FireballFrames, CinematicWarpHolesWarpTheirTime)
{
	Fireball_info[FIREBALL_WARP].warp_model_style = WARP_STYLE_CINEMATIC;
	// With k = 2 / 2.35 the time 0.35 becomes 0.35 − 3k·e^(−0.35/3) + 3k ≈ 0.63: frame 6, not 3.
	EXPECT_EQ(frame_after(false, 0.35f), 6);
	EXPECT_EQ(frame_after(true, 0.35f), 3);
}

} // namespace
