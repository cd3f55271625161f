// Generic animations: the frame-time rules, names, whole loading, streaming of EFF, ANI and animated
// PNG sources (each frame loaded once per change), drawing with and without extras, the high-
// resolution art, unloading, and the scripts' streaming animation handle.

#include "graphics/generic.h"

#include "bmpman/bmpman_fixture.h"
#include "graphics/2d.h"
#include "pngutils/png_fixture.h"
#include "scripting/api/objs/streaminganim.h"
#include "util/image_files.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A record loaded whole: ten frames at ten per second from handle 100.
generic_anim ten_frames(ubyte flags = 0, int loop_start = 0, float elapsed = 0.0f)
{
	generic_anim ga;
	ga.first_frame_handle = 100;
	ga.frame_count = 10;
	ga.duration = 1.0f;
	ga.play_flags = flags;
	ga.loop_start_frame = loop_start;
	ga.elapsed = elapsed;
	return ga;
}

TEST(GenericAnimTiming, FramesFollowTheElapsedTime)
{
	test::ScopedScreen screen;
	struct Case {
		const char* what;
		ubyte flags;
		int loop_start;
		float start;
		float step;
		std::vector<int> frames;
	};
	const Case cases[] = {
		{"forward", 0, 0, 0.0f, 0.25f, {2, 5, 7, 0, 2}},
		{"once", GENERIC_ANIM_NO_LOOP, 0, 0.0f, 0.25f, {2, 5, 7, 9, 9}},
		{"from the key frame after the first run", 0, 5, 0.0f, 0.3f, {3, 6, 9, 7, 5, 8}},
		{"backward wraps to the end", GENERIC_ANIM_REVERSE, 0, 0.1f, 0.25f, {8, 6, 3}},
		{"backward once holds the start", GENERIC_ANIM_REVERSE | GENERIC_ANIM_NO_LOOP, 0, 0.1f, 0.25f, {0, 0}},
		{"paused", GENERIC_ANIM_PAUSED, 0, 0.35f, 0.25f, {0, 0}},
	};
	for (const auto& c : cases) {
		generic_anim ga = ten_frames(c.flags, c.loop_start, c.start);
		std::vector<int> seen;
		for (size_t i = 0; i < c.frames.size(); ++i) {
			generic_anim_render(&ga, c.step);
			seen.push_back(ga.current_frame_index);
			EXPECT_EQ(gr_screen.current_bitmap, 100 + ga.current_frame_index) << c.what;
		}
		EXPECT_EQ(seen, c.frames) << c.what;
	}

	// The first run ends when the end is reached.
	generic_anim ga = ten_frames();
	for (int i = 0; i < 3; ++i) {
		generic_anim_render(&ga, 0.25f);
	}
	EXPECT_FALSE(ga.first_run_done);
	generic_anim_render(&ga, 0.25f);
	EXPECT_TRUE(ga.first_run_done);
	EXPECT_FLOAT_EQ(ga.elapsed, 0.0f);
}

TEST(GenericAnimTiming, AlphaBelowOneBlendsTheFrame)
{
	test::ScopedScreen screen;
	generic_anim ga = ten_frames();
	generic_anim_render(&ga, 0.0f, 0.5f);
	EXPECT_EQ(gr_screen.current_bitmap_blend_mode, 1);
	EXPECT_FLOAT_EQ(gr_screen.current_alpha, 0.5f);
	generic_anim_render(&ga, 0.0f);
	EXPECT_EQ(gr_screen.current_bitmap_blend_mode, 0);
	EXPECT_FLOAT_EQ(gr_screen.current_alpha, 1.0f);
}

// A version 2 ANI of 2 x 2 frames, frame k (from 0) filled with palette index 10 (k + 1), whose
// palette entry i is (red i, green 255 - i, blue i / 2).
std::string ani_file(int frames, int fps, const std::vector<std::pair<int, int>>& keys = {})
{
	test::ByteWriter w;
	w.u16(0).u16(2).u16(fps).u8(1).u8(2).u8(3);
	w.u16(2).u16(2).u16(frames).u8(0x42);
	for (int i = 0; i < 256; ++i) {
		w.u8(i).u8(255 - i).u8(i / 2);
	}
	w.u16(static_cast<unsigned>(keys.size()));
	for (const auto& key : keys) {
		w.u16(key.first).u32(key.second);
	}
	std::string data;
	for (int k = 0; k < frames; ++k) {
		data += std::string{3, static_cast<char>(0x84), static_cast<char>(10 * (k + 1))};
	}
	w.u32(static_cast<uint32_t>(data.size())).bytes(data);
	return w.str();
}

// A 2 x 2 animated PNG: red for 0.1 s, a blue corner for 0.05 s, green for 0.15 s.
std::string three_frame_png()
{
	auto solid = [](uint32_t w, uint32_t h, uint32_t rgba) {
		return test::rgba_image_data(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, rgba));
	};
	return test::PNG_SIGNATURE_BYTES + test::ihdr_chunk(2, 2) + test::actl_chunk(3) +
		   test::fctl_chunk(0, 2, 2, 0, 0, 1, 10, 0, 0) + test::png_chunk("IDAT", solid(2, 2, 0xFF0000FF)) +
		   test::fctl_chunk(1, 1, 1, 1, 1, 1, 20, 0, 0) + test::fdat_chunk(2, solid(1, 1, 0x0000FFFF)) +
		   test::fctl_chunk(3, 2, 2, 0, 0, 3, 20, 0, 0) + test::fdat_chunk(4, solid(2, 2, 0x00FF00FF)) +
		   test::iend_chunk();
}

// A game folder with animations and frame images, the bitmap manager started over it, and the
// recording renderer posing as OpenGL.
class GenericAnims : public test::BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		gr_screen.mode = GraphicsAPI::OpenGL;
		gr_screen.current_render_target = -1;
	}

	// An EFF of tga frames name_0000 .. with the given rate.
	void add_eff(const std::string& name, int frames, int fps)
	{
		write_game("data/maps/" + name + ".eff",
			"$Type: tga\n$Frames: " + std::to_string(frames) + "\n$FPS: " + std::to_string(fps) + "\n");
		for (int i = 0; i < frames; ++i) {
			char frame[64];
			snprintf(frame, sizeof(frame), "data/maps/%s_%04d.tga", name.c_str(), i);
			write_game(frame, test::fake_image(2, 2, 32, "", std::string(1, static_cast<char>(i + 1))));
		}
	}

	std::vector<test::RecordedCall> uploads() { return renderer->calls_of("update_texture"); }

	test::ScopedRecordingRenderer renderer;
};

TEST_F(GenericAnims, NamesThatMeanNothingLoadNothing)
{
	start();
	for (const char* name : {"none", "<NONE>", "<none>", ""}) {
		generic_anim ga;
		generic_anim_init(&ga, name);
		EXPECT_EQ(generic_anim_load(&ga), -1) << name;
		EXPECT_EQ(generic_anim_start_streaming(&ga), -1) << name;
		generic_bitmap gb;
		generic_bitmap_init(&gb, name);
		EXPECT_EQ(generic_bitmap_load(&gb), -1) << name;
	}
	EXPECT_EQ(generic_anim_load(nullptr), -1);
	EXPECT_FALSE(generic_anim_file_exists(nullptr));
	EXPECT_FALSE(generic_anim_file_exists(""));
}

TEST_F(GenericAnims, NamesAreBoundedCopies)
{
	const std::string long_name(40, 'x');
	generic_anim ga;
	generic_anim_init_from_string(&ga, long_name);
	EXPECT_EQ(std::string(ga.filename), std::string(31, 'x'));
	EXPECT_EQ(ga.first_frame_handle, -1);
	EXPECT_EQ(ga.stream_bitmap, -1);
	EXPECT_EQ(ga.shown_frame_index, -1);

	// 32 characters do not fit: the fatal bounded-copy error, and no name.
	generic_anim_init_with_name(&ga, std::string(32, 'y').c_str());
	EXPECT_EQ(ga.filename[0], '\0');
	EXPECT_EQ(boxes_with("String error. Please Report."), 1u);

	generic_bitmap gb;
	generic_bitmap_init(&gb, long_name.c_str());
	EXPECT_EQ(std::string(gb.filename), std::string(31, 'x'));
	EXPECT_EQ(gb.bitmap_id, -1);
}

TEST_F(GenericAnims, FilesAreFoundByTheirExtensions)
{
	add_eff("boom", 2, 10);
	write_game("data/maps/logo.tga", test::fake_image(2, 2, 32));
	start();
	EXPECT_TRUE(generic_anim_file_exists("boom"));
	EXPECT_FALSE(generic_anim_file_exists("logo"));
	EXPECT_TRUE(generic_bitmap_file_exists("logo"));
	EXPECT_FALSE(generic_bitmap_file_exists("boom"));

	generic_bitmap gb;
	generic_bitmap_init(&gb, "logo");
	EXPECT_EQ(generic_bitmap_load(&gb), 0);
	EXPECT_TRUE(bm_is_valid(gb.bitmap_id));
}

TEST_F(GenericAnims, AWholeLoadTakesConsecutiveSlotsAndUnloadReleasesThem)
{
	add_eff("boom", 4, 8);
	start();
	generic_anim ga;
	generic_anim_init(&ga, "boom");
	ASSERT_EQ(generic_anim_load(&ga), 0);
	EXPECT_EQ(ga.frame_count, 4);
	EXPECT_FLOAT_EQ(ga.duration, 0.5f);
	EXPECT_FALSE(ga.streamed);
	EXPECT_EQ(bm_get_used_slots(), 4);

	generic_anim_render(&ga, 0.25f);
	EXPECT_EQ(gr_screen.current_bitmap, ga.first_frame_handle + 2);

	generic_anim_unload(&ga);
	EXPECT_EQ(bm_get_used_slots(), 0);
	EXPECT_EQ(ga.frame_count, 0);
	EXPECT_EQ(ga.first_frame_handle, -1);
	EXPECT_EQ(ga.filename[0], '\0');
}

TEST_F(GenericAnims, AStreamedEffLoadsEachFrameOncePerChange)
{
	add_eff("boom", 4, 4);
	start();
	generic_anim ga;
	generic_anim_init(&ga, "boom");
	ASSERT_EQ(generic_anim_start_streaming(&ga), 0);
	EXPECT_TRUE(ga.streamed);
	EXPECT_EQ(ga.source_type, static_cast<int>(BM_TYPE::BM_TYPE_EFF));
	EXPECT_STREQ(ga.filename, "boom");
	EXPECT_EQ(ga.frame_width, 2);
	EXPECT_EQ(ga.frame_height, 2);
	EXPECT_FLOAT_EQ(ga.duration, 1.0f);
	EXPECT_EQ(ga.shown_frame_index, 0);
	renderer->clear_calls();

	// 0.1 s steps: frame 0 (already shown), 0, 1, 1, 2.
	for (int i = 0; i < 5; ++i) {
		generic_anim_render(&ga, 0.1f);
		EXPECT_EQ(gr_screen.current_bitmap, ga.stream_bitmap);
	}
	EXPECT_EQ(ga.current_frame_index, 2);
	// Each new frame's file is read once; the first frame is the stream bitmap's own.
	EXPECT_EQ(readers.calls, (std::vector<std::string>{"tga_read_header:boom_0000.tga",
								 "tga_read_header:boom_0001.tga", "tga_read_header:boom_0001.tga",
								 "tga_read_bitmap:boom_0001.tga", "tga_read_header:boom_0002.tga",
								 "tga_read_bitmap:boom_0002.tga"}));
	const auto sent = uploads();
	ASSERT_EQ(sent.size(), 2u);
	EXPECT_EQ(sent[0].args, std::to_string(ga.stream_bitmap) + ", 32, ptr, 2, 2");
	EXPECT_EQ(sent[1].data[0], 3) << "frame 2's pixels";

	generic_anim_unload(&ga);
	EXPECT_EQ(bm_get_used_slots(), 0);
}

TEST_F(GenericAnims, AZeroRateIsFatal)
{
	add_eff("still", 2, 0);
	start();
	generic_anim ga;
	generic_anim_init(&ga, "still");
	EXPECT_EQ(generic_anim_start_streaming(&ga), -1);
	EXPECT_EQ(boxes_with("animation (still) has invalid fps of zero, fix this!"), 1u);
	EXPECT_EQ(bm_get_used_slots(), 0) << "what the start had loaded is released again";
}

TEST_F(GenericAnims, AStreamedAniDecodesForwardAndStartsOverWhenItWraps)
{
	write_game("data/maps/talk.ani", ani_file(4, 4));
	start();
	generic_anim ga;
	generic_anim_init(&ga, "talk");
	ASSERT_EQ(generic_anim_start_streaming(&ga), 0);
	EXPECT_EQ(ga.source_type, static_cast<int>(BM_TYPE::BM_TYPE_ANI));
	EXPECT_STREQ(ga.filename, "talk.ani");
	EXPECT_EQ(ga.frame_count, 4);
	EXPECT_FLOAT_EQ(ga.duration, 1.0f);
	EXPECT_EQ(ga.shown_frame_index, -1);
	ASSERT_TRUE(bm_is_valid(ga.stream_bitmap));
	renderer->clear_calls();

	// Frames 0, 1, 3 (2 decoded on the way), then 0 again after the wrap.
	const float steps[] = {0.0f, 0.25f, 0.5f, 0.25f};
	const int red[] = {10, 20, 40, 10};
	for (int i = 0; i < 4; ++i) {
		generic_anim_render(&ga, steps[i]);
		const auto sent = uploads();
		ASSERT_EQ(sent.size(), static_cast<size_t>(i + 1));
		EXPECT_EQ(sent.back().args, std::to_string(ga.stream_bitmap) + ", 32, ptr, 2, 2");
		// BGRA of palette entry i.
		EXPECT_EQ(sent.back().data[2], red[i]) << i;
		EXPECT_EQ(sent.back().data[0], red[i] / 2) << i;
	}
	// Unchanged frame: nothing decoded or sent.
	generic_anim_render(&ga, 0.01f);
	EXPECT_EQ(uploads().size(), 4u);

	generic_anim_unload(&ga);
	EXPECT_EQ(bm_get_used_slots(), 0);
	EXPECT_EQ(ga.source.ani, nullptr);
}

TEST_F(GenericAnims, AnAnisTwoKeyFramesMarkTheLoop)
{
	// Listed the other way round, as some files have them.
	write_game("data/maps/loop.ani", ani_file(4, 4, {{2, 6}, {0, 0}}));
	start();
	generic_anim ga;
	generic_anim_init(&ga, "loop");
	ASSERT_EQ(generic_anim_start_streaming(&ga), 0);
	EXPECT_EQ(ga.loop_start_frame, 2);
	EXPECT_EQ(ga.loop_start_offset, 6);

	// After the first run the animation returns to frame 2, decoding from its key frame.
	renderer->clear_calls();
	const float steps[] = {0.0f, 0.8f, 0.3f};
	const int frames[] = {0, 3, 2};
	for (int i = 0; i < 3; ++i) {
		generic_anim_render(&ga, steps[i]);
		EXPECT_EQ(ga.current_frame_index, frames[i]) << i;
		EXPECT_EQ(uploads().back().data[2], 10 * (frames[i] + 1)) << i;
	}
	generic_anim_unload(&ga);
}

TEST_F(GenericAnims, AStreamedPngStepsByEachFramesDelay)
{
	write_game("data/maps/flag.png", three_frame_png());
	start();
	generic_anim ga;
	generic_anim_init(&ga, "flag");
	ASSERT_EQ(generic_anim_start_streaming(&ga, true), 0);
	EXPECT_EQ(ga.source_type, static_cast<int>(BM_TYPE::BM_TYPE_PNG));
	EXPECT_EQ(ga.frame_count, 3);
	EXPECT_NEAR(ga.duration, 0.3f, 1e-6);
	EXPECT_TRUE(logged("apng read OK (2x2@32) duration (0.300000)"));
	renderer->clear_calls();

	// Red, blue corner, green, then red again once the end is passed.
	const float steps[] = {0.0f, 0.1f, 0.05f, 0.2f};
	const int frames[] = {0, 1, 2, 0};
	const int last_pixel_red[] = {255, 0, 0, 255};
	for (int i = 0; i < 4; ++i) {
		generic_anim_render(&ga, steps[i], 0.75f);
		EXPECT_EQ(ga.current_frame_index, frames[i]) << i;
		const auto sent = uploads();
		ASSERT_EQ(sent.size(), static_cast<size_t>(i + 1)) << i;
		// BGRA; the last pixel turns blue in the second frame.
		EXPECT_EQ(sent.back().data[14], last_pixel_red[i]) << i;
		EXPECT_EQ(gr_screen.current_bitmap_blend_mode, 1) << "animated PNGs always blend";
		EXPECT_FLOAT_EQ(gr_screen.current_alpha, 0.75f);
	}
	EXPECT_TRUE(ga.first_run_done);

	generic_anim_unload(&ga);
	EXPECT_EQ(bm_get_used_slots(), 0);
}

TEST_F(GenericAnims, AReaderFailureIsLoggedAndLoadsNothing)
{
	test::PngSpec still;
	still.width = 1;
	still.height = 1;
	still.rows = {std::string(4, '\xFF')};
	write_game("data/maps/plain.png", test::png_file(still));
	start();
	generic_anim ga;
	generic_anim_init(&ga, "plain");
	EXPECT_EQ(generic_anim_start_streaming(&ga), -1);
	EXPECT_EQ(ga.source_type, 0);
	EXPECT_EQ(ga.source.png, nullptr);
	EXPECT_TRUE(logged("Failed to load apng: "));
	EXPECT_EQ(bm_get_used_slots(), 0);
}

TEST_F(GenericAnims, OpeningPrefersTheHighResolutionArt)
{
	write_game("data/maps/talk.ani", ani_file(2, 4));
	write_game("data/maps/2_talk.ani", ani_file(2, 4));
	write_game("data/maps/only.ani", ani_file(2, 4));
	start();
	const int saved_res = gr_screen.res;
	gr_screen.res = 1;

	generic_anim ga;
	ASSERT_EQ(generic_anim_open(&ga, "talk", true), 0);
	EXPECT_STREQ(ga.filename, "2_talk.ani");
	generic_anim_unload(&ga);
	ASSERT_EQ(generic_anim_open(&ga, "only", true), 0);
	EXPECT_STREQ(ga.filename, "only.ani");
	generic_anim_unload(&ga);

	gr_screen.res = 0;
	ASSERT_EQ(generic_anim_open(&ga, "talk", true), 0);
	EXPECT_STREQ(ga.filename, "talk.ani");
	generic_anim_unload(&ga);
	gr_screen.res = saved_res;
	EXPECT_EQ(generic_anim_open(&ga, "missing", false), -1);
}

TEST_F(GenericAnims, DrawingTakesTheExtrasIntoAccount)
{
	add_eff("boom", 2, 2);
	start();
	generic_anim ga;
	generic_anim_init(&ga, "boom");
	ASSERT_EQ(generic_anim_load(&ga), 0);
	renderer->clear_calls();

	generic_anim_draw(&ga, 0.0f, 10, 20);
	EXPECT_EQ(renderer->calls_of("push_debug_group")[0].args, "\"2D Bitmap\"");

	generic_extras extras;
	extras.w = 5;
	extras.h = 6;
	extras.alpha = 0.5f;
	extras.draw = true;
	renderer->clear_calls();
	generic_anim_draw(&ga, 0.0f, 10, 20, false, &extras);
	EXPECT_EQ(renderer->calls_of("push_debug_group")[0].args, "\"2D Bitmap UV\"");
	EXPECT_FLOAT_EQ(gr_screen.current_alpha, 0.5f);

	extras.draw = false;
	renderer->clear_calls();
	generic_anim_draw(&ga, 0.0f, 10, 20, false, &extras);
	EXPECT_TRUE(renderer->calls.empty());

	// A monochrome animation is an alpha mask in the current colour, without extras.
	ga.grayscale = true;
	gr_init_alpha_color(&gr_screen.current_color, 1, 2, 3, 4);
	generic_anim_draw(&ga, 0.0f, 10, 20, true);
	EXPECT_EQ(renderer->calls_of("push_debug_group")[0].args, "\"Draw AA-bitmap\"");
	renderer->clear_calls();
	generic_anim_draw(&ga, 0.0f, 10, 20, false, &extras);
	EXPECT_TRUE(renderer->calls.empty());
	EXPECT_EQ(boxes_with("Monochrome generic anims can't use extra info (yet)"), 1u);

	generic_anim_unload(&ga);
}

TEST_F(GenericAnims, AScriptHandleOwnsItsAnimation)
{
	write_game("data/maps/talk.ani", ani_file(2, 4));
	start();
	{
		scripting::api::streaminganim_h handle("talk.ani");
		EXPECT_STREQ(handle.ga.filename, "talk");
		EXPECT_TRUE(logged("Someone passed an extension to streaminganim_h for file 'talk.ani'"));
		EXPECT_FALSE(handle.IsValid());
		ASSERT_EQ(generic_anim_start_streaming(&handle.ga), 0);
		EXPECT_TRUE(handle.IsValid());

		scripting::api::streaminganim_h moved(std::move(handle));
		EXPECT_TRUE(moved.IsValid());
		EXPECT_FALSE(handle.IsValid());
		EXPECT_EQ(handle.ga.stream_bitmap, -1);
		EXPECT_EQ(bm_get_used_slots(), 1);
	}
	EXPECT_EQ(bm_get_used_slots(), 0) << "the handle's end unloads the animation";
}

} // namespace
