// Animations: EFF frame lists with their frame files, ANI and animated PNG headers, one slot per
// frame with the animation's values, reuse, failures, and the frame shown at a time.

#include "bmpman/bmpman.h"

#include "bmpman_fixture.h"
#include "parse/parselo.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using test::BitmapTest;
using test::fake_image;

class BitmapAnimation : public BitmapTest {
  protected:
	void write_frames(const std::string& base, int count, const std::string& contents)
	{
		for (int i = 0; i < count; ++i) {
			char name[64];
			snprintf(name, sizeof(name), "data/maps/%s_%04d.tga", base.c_str(), i);
			write_game(name, contents);
		}
	}
};

TEST_F(BitmapAnimation, AnEffNamesItsFramesAfterItsBaseName)
{
	write_game("data/maps/boom.eff", "$Type: TGA\n$Frames: 3\n");
	write_frames("boom", 3, fake_image(16, 8, 32));
	start();

	int frames = -1, fps = -1, key = -1;
	float total = -1.0f;
	const int first = bm_load_animation("boom.eff", &frames, &fps, &key, &total);
	ASSERT_GE(first, 0);
	EXPECT_TRUE(logged("Someone passed an extension to bm_load_animation for file 'boom.eff'\n"));
	EXPECT_TRUE(logged("BMPMAN: Found EFF (boom.eff) with 3 frames at 30 fps.\n"));
	EXPECT_EQ(frames, 3);
	EXPECT_EQ(fps, 30);
	EXPECT_EQ(key, 0);
	EXPECT_FLOAT_EQ(total, 0.1f);

	const char* names[] = {"boom.eff", "boom.eff[1]", "boom.eff[2]"};
	for (int i = 0; i < 3; ++i) {
		const bitmap_slot& frame = slot(first + i);
		EXPECT_STREQ(frame.filename, names[i]);
		EXPECT_EQ(frame.type, BM_TYPE::BM_TYPE_EFF);
		EXPECT_EQ(frame.info.ani.eff_type, BM_TYPE::BM_TYPE_TGA);
		EXPECT_EQ(frame.info.ani.first_frame, first);
		EXPECT_EQ(frame.info.ani.num_frames, 3);
		EXPECT_EQ(frame.bm.w, 16);
		EXPECT_EQ(frame.mem_taken, 16u * 8 * 4);
		EXPECT_EQ(frame.load_count, 1);
		EXPECT_EQ(frame.handle, first + i);
	}
	EXPECT_STREQ(slot(first + 2).info.ani.eff_filename, "boom_0002");
	EXPECT_STREQ(bm_get_image_filename(first + 2), "boom_0002");
	EXPECT_TRUE(slot(first).info.ani.uniform_frames);

	// Locking any frame reads every frame's own file.
	ASSERT_NE(bm_lock(first + 1, 32, BMP_TEX_OTHER), nullptr);
	EXPECT_EQ(readers.count("tga_read_bitmap"), 1u);
	EXPECT_EQ(readers.calls.back(), "tga_read_bitmap:boom_0001.tga");
	bm_unlock(first + 1);
}

TEST_F(BitmapAnimation, EffValuesAndTheFpsKeptInEightBits)
{
	write_game("data/maps/fast.eff", "$Type: tga\n$Frames: 2\n$FPS: 300\n$Keyframe: 1\n");
	write_frames("fast", 2, fake_image(4, 4, 32));
	start();
	int fps = 0, key = 0;
	float total = 0.0f;
	const int first = bm_load_animation("fast", nullptr, &fps, &key, &total);
	ASSERT_GE(first, 0);
	EXPECT_EQ(fps, 300);
	EXPECT_EQ(key, 1);
	EXPECT_FLOAT_EQ(total, 2.0f / 300.0f);
	EXPECT_EQ(slot(first).info.ani.fps, 44); // 300 modulo 256
	EXPECT_EQ(slot(first + 1).info.ani.keyframe, 1);
	int info_fps = 0;
	bm_get_info(first, nullptr, nullptr, nullptr, nullptr, &info_fps);
	EXPECT_EQ(info_fps, 44);
}

TEST_F(BitmapAnimation, AMissingLaterFrameShortensTheAnimation)
{
	write_game("data/maps/part.eff", "$Type: tga\n$Frames: 3\n$FPS: 10\n");
	write_frames("part", 2, fake_image(4, 4, 32));
	start();
	int frames = 0;
	float total = 0.0f;
	const int first = bm_load_animation("part", &frames, nullptr, nullptr, &total);
	ASSERT_GE(first, 0);
	EXPECT_EQ(boxes_with("EFF: Unable to load all frames for 'part.eff', stopping at #2\n"), 1u);
	EXPECT_EQ(frames, 2);
	EXPECT_EQ(slot(first).info.ani.num_frames, 2);
	EXPECT_EQ(slot(first + 1).info.ani.num_frames, 2);
	EXPECT_FLOAT_EQ(total, 0.3f); // still the announced frames over the fps
	EXPECT_EQ(bm_get_used_slots(), 2);
	EXPECT_FALSE(bm_is_valid(first + 2));
}

TEST_F(BitmapAnimation, BadEffFilesLoadNothing)
{
	struct Case {
		const char* name;
		const char* contents;
		const char* log_line;
		const char* box;
	};
	const Case cases[] = {
		{"nokey", "$Frames: 3\n", "BMPMAN: Unable to parse 'nokey.eff'!  Error message = ", nullptr},
		{"badtype", "$Type: gif\n$Frames: 3\n", "BMPMAN: Unknown file type in EFF parse!\n", nullptr},
		{"noframes", "$Type: tga\n$Frames: 0\n", "BMPMAN: EFF parse ERROR!\n", nullptr},
		{"negative", "$Type: tga\n$Frames: -2\n", "BMPMAN: EFF parse ERROR!\n", nullptr},
		{"zerofps", "$Type: tga\n$Frames: 1\n$FPS: 0\n", nullptr, "animation (zerofps.eff) has invalid fps of 0, fix this!"},
		{"noimages", "$Type: tga\n$Frames: 2\n", nullptr, "EFF: No frame images were found.  EFF, noimages.eff, is invalid.\n"},
	};
	for (const Case& c : cases) {
		write_game(std::string("data/maps/") + c.name + ".eff", c.contents);
	}
	start();
	for (const Case& c : cases) {
		presenter->boxes.clear();
		EXPECT_EQ(bm_load_animation(c.name), -1) << c.name;
		if (c.log_line != nullptr) {
			EXPECT_TRUE(logged(c.log_line)) << c.name;
			EXPECT_TRUE(logged("BMPMAN: Error reading EFF\n")) << c.name;
		}
		if (c.box != nullptr) {
			EXPECT_EQ(boxes_with(c.box), 1u) << c.name;
		}
		EXPECT_EQ(bm_get_used_slots(), 0) << c.name;
	}
	// The free slots are as they were: no handle of them passes for valid.
	EXPECT_FALSE(bm_is_valid(0));
}

TEST_F(BitmapAnimation, AnEffReadInTheMiddleOfATableKeepsTheTablesPosition)
{
	write_game("data/maps/inner.eff", "$Type: tga\n$Frames: 1\n");
	write_frames("inner", 1, fake_image(4, 4, 32));
	start();
	char table[] = "$Before: 1\n$After: 2\n";
	rewind_parse(table);
	required_string("$Before:");
	int before = 0;
	stuff_int(&before);
	ASSERT_GE(bm_load_animation("inner"), 0);
	required_string("$After:");
	int after = 0;
	stuff_int(&after);
	EXPECT_EQ(before, 1);
	EXPECT_EQ(after, 2);
}

TEST_F(BitmapAnimation, FramesOfDifferentFormatsAreNotATextureArray)
{
	write_game("data/maps/mix.eff", "$Type: dds\n$Frames: 3\n");
	write_game("data/maps/mix_0000.dds", fake_image(8, 8, 32, "comp=5 mm=4"));
	write_game("data/maps/mix_0001.dds", fake_image(16, 8, 24, "comp=1 mm=4"));
	write_game("data/maps/mix_0002.dds", fake_image(8, 8, 32, "comp=5 mm=2"));
	start();
	const int first = bm_load_animation("mix");
	ASSERT_GE(first, 0);
	EXPECT_EQ(boxes_with("Animation 'mix.eff' has images that are of different sizes (currently at frame 2)."
						 "Performance could be improved by making all images the same size."),
		1u);
	EXPECT_EQ(boxes_with("has images that are of different compression formats (currently at frame 2)"), 1u);
	EXPECT_EQ(boxes_with("has images that are of different pixel formats (currently at frame 2)"), 1u);
	EXPECT_EQ(boxes_with("has images that have a different number of mipmaps (currently at frame 3)"), 1u);
	EXPECT_FALSE(slot(first).info.ani.uniform_frames);
	EXPECT_EQ(slot(first + 1).comp_type, BM_TYPE::BM_TYPE_DXT1);
	EXPECT_EQ(slot(first + 2).num_mipmaps, 2);
}

TEST_F(BitmapAnimation, AniHeadersGiveTheFramesAndTheLargerKeyFrame)
{
	write_game("data/maps/spin.ani", test::fake_ani(20, 10, 8, 16, {{2, 100}, {6, 900}}));
	write_game("data/maps/onekey.ani", test::fake_ani(20, 10, 4, 16, {{3, 100}}));
	start();
	int frames = 0, fps = 0, key = 0;
	float total = 0.0f;
	const int spin = bm_load_animation("spin", &frames, &fps, &key, &total);
	ASSERT_GE(spin, 0);
	EXPECT_EQ(frames, 8);
	EXPECT_EQ(fps, 16);
	EXPECT_EQ(key, 6);
	EXPECT_FLOAT_EQ(total, 0.5f);
	EXPECT_STREQ(slot(spin + 7).filename, "spin.ani[7]");
	EXPECT_EQ(slot(spin).bm.true_bpp, 8);
	EXPECT_EQ(slot(spin).mem_taken, 20u * 10 * 8);

	EXPECT_GE(bm_load_animation("onekey", nullptr, nullptr, &key), 0);
	EXPECT_EQ(key, 0); // only a table of two keys is read
}

TEST_F(BitmapAnimation, FaultyAniHeadersAreFatal)
{
	write_game("data/maps/negative.ani", "not an ani header\n");
	write_game("data/maps/still.ani", test::fake_ani(4, 4, 3, 0));
	start();
	EXPECT_EQ(bm_load_animation("negative"), -1);
	EXPECT_EQ(boxes_with("Ani file negative.ani has a faulty header and cannot be loaded."), 1u);
	EXPECT_EQ(bm_load_animation("still"), -1);
	EXPECT_EQ(boxes_with("animation (still.ani) has invalid fps of 0, fix this!"), 1u);
	EXPECT_EQ(bm_get_used_slots(), 0);
}

TEST_F(BitmapAnimation, AnimatedPngFramesAndDecoderErrors)
{
	write_game("data/maps/glow.png", test::fake_apng(6, 4, {0.25f, 0.25f, 0.5f}));
	write_game("data/maps/flat.png", fake_image(6, 4, 32));
	start();
	int frames = 0, fps = 0;
	float total = 0.0f;
	const int glow = bm_load_animation("glow", &frames, &fps, nullptr, &total);
	ASSERT_GE(glow, 0);
	EXPECT_TRUE(logged("Loading apng: glow.png\n"));
	EXPECT_EQ(frames, 3);
	EXPECT_FLOAT_EQ(total, 1.0f);
	EXPECT_EQ(fps, 3);
	EXPECT_STREQ(slot(glow + 2).filename, "glow.png_0002");
	EXPECT_TRUE(slot(glow + 2).info.ani.is_apng);
	EXPECT_EQ(slot(glow).mem_taken, 6u * 4 * 4);
	EXPECT_TRUE(bm_is_anim(&slot(glow)));

	// A still PNG is no animation: logged, or passed on when asked for.
	EXPECT_EQ(bm_load_animation("flat"), -1);
	EXPECT_TRUE(logged("Failed to load apng: (file flat.png) animation duration <= 0.0f, bad data?\n"));
	EXPECT_THROW(bm_load_animation("flat", nullptr, nullptr, nullptr, nullptr, false, CF_TYPE_ANY, true),
		std::runtime_error);
	EXPECT_EQ(bm_get_used_slots(), 3);
}

TEST_F(BitmapAnimation, NameLengthsForFrames)
{
	// 24 characters and an extension leave no room for frame numbers; an animated PNG finds out
	// after its header.
	const std::string base(24, 'k');
	write_game("data/maps/" + base + ".ani", test::fake_ani(4, 4, 2, 10));
	write_game("data/maps/" + base + "p.png", test::fake_apng(4, 4, {0.1f}));
	start();
	EXPECT_EQ(bm_load_animation(base.c_str()), -1);
	EXPECT_EQ(boxes_with("Passed filename, '" + base +
						 ".ani', is too long to support an extension and frames!!\n\nMaximum length for an "
						 "ANI/EFF/APNG, minus the extension, is 22 characters.\n"),
		1u);
	EXPECT_EQ(readers.count("ani_read_header"), 0u);
	EXPECT_EQ(bm_load_animation((base + "p").c_str()), -1);
	EXPECT_EQ(readers.count("apng_open"), 1u);
	EXPECT_EQ(boxes_with("is too long to support an extension and frames!!"), 2u);
	EXPECT_EQ(bm_load_animation(std::string(28, 'k').c_str()), -1);
	EXPECT_EQ(boxes_with("is too long to support an extension!!\n"), 1u);
	EXPECT_EQ(bm_get_used_slots(), 0);
}

TEST_F(BitmapAnimation, LoadingAgainCountsOnTheFirstFrameOnly)
{
	write_game("data/maps/loop.ani", test::fake_ani(4, 4, 3, 10, {{1, 0}, {2, 0}}));
	start();
	const int first = bm_load_animation("loop");
	int frames = 0, key = 0;
	EXPECT_EQ(bm_load_animation("LOOP", &frames, nullptr, &key), first);
	EXPECT_EQ(frames, 3);
	EXPECT_EQ(key, 2);
	EXPECT_EQ(slot(first).load_count, 2);
	EXPECT_EQ(slot(first + 1).load_count, 1);
	EXPECT_EQ(readers.count("ani_read_header"), 1u);
	// A still image of the same name is another bitmap.
	EXPECT_EQ(bm_find_loaded("loop", &frames, CF_TYPE_ANY, false), false);
	// Another path type loads again.
	EXPECT_NE(bm_load_animation("loop", nullptr, nullptr, nullptr, nullptr, false, CF_TYPE_MAPS), first);
}

TEST_F(BitmapAnimation, TheFrameForATime)
{
	write_game("data/maps/ten.ani", test::fake_ani(4, 4, 10, 20));
	write_game("data/maps/one.ani", test::fake_ani(4, 4, 1, 20));
	start();
	const int ten = bm_load_animation("ten");
	const int one = bm_load_animation("one");
	ASSERT_GE(one, 0);
	struct Case {
		float elapsed;
		float total;
		bool loop;
		int frame;
	};
	const Case cases[] = {
		{0.49f, 0.0f, false, 9}, {0.55f, 0.0f, false, 9}, {0.55f, 0.0f, true, 1}, {1.0f, 2.0f, false, 5},
		{-3.0f, 0.0f, false, 0}, {2.5f, 2.0f, true, 2},   {1e30f, 0.0f, false, 9},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(bm_get_anim_frame(ten, c.elapsed, c.total, c.loop), c.frame)
			<< c.elapsed << " of " << c.total << (c.loop ? " looping" : "");
	}
	EXPECT_EQ(bm_get_anim_frame(one, 5.0f), 0);
	// Not an animation: no frames to pick from.
	ubyte pixels[4] = {};
	EXPECT_EQ(bm_get_anim_frame(bm_create(32, 1, 1, pixels), 5.0f), 0);
}

TEST_F(BitmapAnimation, AnimatedPngFramesEndWhenTheirDelaysSaySoOnceRead)
{
	write_game("data/maps/pulse.png", test::fake_apng(2, 2, {0.1f, 0.3f, 0.6f}));
	start();
	const int first = bm_load_animation("pulse");
	ASSERT_GE(first, 0);
	// Before the first lock no end time is known: frame 0 at the start, the last frame after it.
	EXPECT_EQ(bm_get_anim_frame(first, 0.0f), 0);
	EXPECT_EQ(bm_get_anim_frame(first, 0.2f), 2);
	EXPECT_EQ(bm_get_anim_frame(first, 0.2f, 0.0f, true), 2);

	ASSERT_NE(bm_lock(first, 32, BMP_TEX_XPARENT), nullptr);
	bm_unlock(first);
	EXPECT_FLOAT_EQ(slot(first + 2).info.ani.apng_frame_end, 1.0f);
	EXPECT_EQ(bm_get_anim_frame(first, 0.05f), 0);
	EXPECT_EQ(bm_get_anim_frame(first, 0.2f), 1);
	EXPECT_EQ(bm_get_anim_frame(first, 0.5f), 2);
	EXPECT_EQ(bm_get_anim_frame(first, 1.2f, 0.0f, true), 1);
	// Over 2 seconds the animation is stretched: 1 s in is half way, 0.5 s of its own length.
	EXPECT_EQ(bm_get_anim_frame(first, 1.0f, 2.0f), 2);
	EXPECT_EQ(bm_get_anim_frame(first, 0.5f, 2.0f), 1);
}

} // namespace
