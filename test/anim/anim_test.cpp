// ANI files: the header, the registry, decoding instances over streamed frame data, the frame
// unpacker's methods and pixel conversions, the bounds of damaged frame data, and the player.

#include "anim/animplay.h"

#include "bmpman/bmpman.h"
#include "graphics/material.h"
#include "graphics/render.h"
#include "render/3d.h"
#include "util/image_files.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct AniLayout {
	bool versioned = true;
	int version = 2;
	int fps = 15;
	std::vector<int> transparent = {1, 2, 3};
	int width = 2;
	int height = 2;
	int frames = 3;
	std::vector<std::pair<int, int>> keys;
	std::string data;
	int data_size = -1;
};

std::string ani_palette()
{
	std::string palette(768, '\0');
	for (int i = 0; i < 256; ++i) {
		palette[i * 3] = static_cast<char>(i);
		palette[i * 3 + 1] = static_cast<char>(255 - i);
		palette[i * 3 + 2] = static_cast<char>(i / 2);
	}
	return palette;
}

std::string ani_file(const AniLayout& layout)
{
	test::ByteWriter w;
	if (layout.versioned) {
		w.u16(0).u16(layout.version).u16(layout.fps);
		if (layout.version >= 2) {
			w.u8(layout.transparent[0]).u8(layout.transparent[1]).u8(layout.transparent[2]);
		}
	}
	w.u16(layout.width).u16(layout.height).u16(layout.frames).u8(0x42).bytes(ani_palette());
	w.u16(static_cast<unsigned>(layout.keys.size()));
	for (const auto& key : layout.keys) {
		w.u16(key.first).u32(key.second);
	}
	w.u32(layout.data_size >= 0 ? layout.data_size : static_cast<uint32_t>(layout.data.size())).bytes(layout.data);
	return w.str();
}

std::string bytes(std::initializer_list<int> values)
{
	std::string out;
	for (int v : values) {
		out += static_cast<char>(v);
	}
	return out;
}

// Three 2 x 2 frames, method 3 (high-bit runs, no skips): 4 x 10, then 4 x 20, then 4 x 30.
std::string three_frames()
{
	return bytes({3, 0x84, 10, 3, 0x84, 20, 3, 0x84, 30});
}

class AniTest : public test::ImageFileTest {
  protected:
	void TearDown() override
	{
		for (anim* a : m_loaded) {
			for (int i = 0; i < 8 && anim_free(a) == -1; ++i) {
			}
		}
		ImageFileTest::TearDown();
	}
	anim* load(const char* name)
	{
		anim* a = anim_load(name);
		if (a != nullptr) {
			m_loaded.push_back(a);
		}
		return a;
	}
	std::vector<anim*> m_loaded;
};

TEST_F(AniTest, HeaderLayouts)
{
	AniLayout old;
	old.versioned = false;
	old.width = 30;
	AniLayout v1;
	v1.version = 1;
	AniLayout v2;
	AniLayout tall;
	tall.height = 48;
	AniLayout square;
	square.height = 64;
	add_map("old.ani", ani_file(old));
	add_map("v1.ani", ani_file(v1));
	add_map("v2.ani", ani_file(v2));
	add_map("tall.ani", ani_file(tall));
	add_map("square.ani", ani_file(square));
	start();

	anim* a = load("old");
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->width, 30);
	EXPECT_EQ(a->version, 0);
	EXPECT_EQ(a->fps, 30);
	EXPECT_EQ((std::vector<int>{a->xparent_r, a->xparent_g, a->xparent_b}), (std::vector<int>{0, 255, 0}));
	EXPECT_EQ(a->packer_code, 0x42);
	EXPECT_FLOAT_EQ(a->time, 0.1f);

	a = load("v1");
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->fps, 15);
	EXPECT_EQ((std::vector<int>{a->xparent_r, a->xparent_g, a->xparent_b}), (std::vector<int>{0, 255, 0}));
	a = load("v2");
	ASSERT_NE(a, nullptr);
	EXPECT_EQ((std::vector<int>{a->xparent_r, a->xparent_g, a->xparent_b}), (std::vector<int>{1, 2, 3}));
	EXPECT_EQ(a->palette[3 * 7 + 1], 255 - 7);

	ASSERT_NE(load("tall"), nullptr);
	ASSERT_NE(load("square"), nullptr);
	EXPECT_NE(log_text().find("ANI tall.ani with size 2x48 (25.0% wasted)\n"), std::string::npos) << log_text();
	EXPECT_EQ(log_text().find("ANI square.ani with size"), std::string::npos);
}

TEST_F(AniTest, RecordsAreSharedByNameAndCounted)
{
	AniLayout layout;
	layout.data = three_frames();
	add_map("shared.ani", ani_file(layout));
	start();

	anim* first = anim_load("shared");
	anim* second = anim_load("SHARED.ani");
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first, second);
	EXPECT_EQ(first->ref_count, 2);
	EXPECT_TRUE(first->flags & ANF_STREAMED);
	EXPECT_EQ(anim_free(first), -1);
	anim_instance* inst = init_anim_instance(first, 8);
	ASSERT_NE(inst, nullptr);
	EXPECT_EQ(anim_free(first), -1) << "a live instance keeps the record";
	free_anim_instance(inst);
	EXPECT_EQ(anim_free(first), 0);
	EXPECT_EQ(anim_free(first), -2) << "gone from the registry";
	EXPECT_EQ(anim_load("missing"), nullptr);
}

TEST_F(AniTest, InstancesUnpackEveryFrameThenStop)
{
	AniLayout layout;
	layout.data = three_frames();
	add_map("three.ani", ani_file(layout));
	start();
	anim* a = load("three");
	ASSERT_NE(a, nullptr);
	anim_instance* inst = init_anim_instance(a, 32);
	ASSERT_NE(inst, nullptr);
	for (int frame = 0; frame < 3; ++frame) {
		ubyte* pixels = anim_unpack_next_frame(inst, false, 32);
		ASSERT_EQ(pixels, inst->frame);
		const int index = 10 * (frame + 1);
		EXPECT_EQ((std::vector<int>{pixels[12], pixels[13], pixels[14], pixels[15]}),
			(std::vector<int>{index / 2, 255 - index, index, 255}));
	}
	EXPECT_EQ(anim_unpack_next_frame(inst, false, 32), nullptr);
	EXPECT_EQ(anim_unpack_next_frame(inst, false, 32), nullptr);
	free_anim_instance(inst);
}

// Key frames outside the frame data, or frames whose items run past it, used to be read from
// outside the data; loading refuses the first, unpacking stops at the second.
TEST_F(AniTest, DamagedFrameDataStaysInsideTheData)
{
	AniLayout bad_key;
	bad_key.data = three_frames();
	bad_key.keys = {{0, 0}, {1, 9}};
	AniLayout short_frame;
	short_frame.frames = 2;
	short_frame.data = bytes({3, 0x84, 10, 3, 0x82});
	AniLayout claims_more;
	claims_more.data = three_frames();
	claims_more.data_size = 100000;
	add_map("badkey.ani", ani_file(bad_key));
	add_map("short.ani", ani_file(short_frame));
	add_map("more.ani", ani_file(claims_more));
	start();

	EXPECT_EQ(anim_load("badkey"), nullptr);
	EXPECT_NE(log_text().find("has a key frame outside its frame data"), std::string::npos);

	anim* a = load("short");
	ASSERT_NE(a, nullptr);
	anim_instance* inst = init_anim_instance(a, 8);
	ASSERT_NE(anim_unpack_next_frame(inst, true, 8), nullptr);
	anim_unpack_next_frame(inst, true, 8);
	EXPECT_LT(inst->file_offset, 0) << "the cut frame cannot be unpacked";
	EXPECT_EQ(anim_unpack_next_frame(inst, true, 8), nullptr);
	free_anim_instance(inst);

	a = load("more");
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->data_size, 9) << "frame data is what the file holds";
}

// ---------------------------------------------------------------------------------------------
// The frame unpacker over a record made here (in memory).

class AniUnpack : public ::testing::Test {
  protected:
	void SetUp() override
	{
		memset(&m_anim, 0, sizeof(m_anim));
		memset(&m_instance, 0, sizeof(m_instance));
		memcpy(m_anim.palette, ani_palette().data(), 768);
		m_anim.xparent_r = 7;
		m_anim.xparent_g = 255 - 7;
		m_anim.xparent_b = 3;
		m_instance.parent = &m_anim;
	}

	// Unpacks pixel_count pixels at bpp from the bytes into a frame pre-filled with 0xAA; returns
	// the frame and how many bytes the frame used (-1 when it could not be unpacked).
	std::pair<std::vector<int>, int> unpack(const std::string& data, int pixel_count, int bpp, bool aabitmap = false,
		const ubyte* translation = nullptr)
	{
		m_data.assign(data.begin(), data.end());
		m_anim.data = m_data.data();
		m_anim.data_size = static_cast<int>(m_data.size());
		std::vector<ubyte> frame(static_cast<size_t>(pixel_count) * bpp / 8 + 4, 0xAA);
		ubyte* end = unpack_frame(&m_instance, m_data.data(), frame.data(), pixel_count, translation, aabitmap, bpp);
		for (size_t i = static_cast<size_t>(pixel_count) * bpp / 8; i < frame.size(); ++i) {
			EXPECT_EQ(frame[i], 0xAA) << "written past the frame";
		}
		frame.resize(static_cast<size_t>(pixel_count) * bpp / 8);
		return {std::vector<int>(frame.begin(), frame.end()), end != nullptr ? static_cast<int>(end - m_data.data()) : -1};
	}

	anim m_anim;
	anim_instance m_instance;
	std::vector<ubyte> m_data;
};

TEST_F(AniUnpack, MethodsRunsAndSkips)
{
	struct Case {
		const char* name;
		std::string data;
		int pixels;
		std::vector<int> frame;
		int used;
	};
	const int U = 0xAA;
	const Case cases[] = {
		{"escape 238, 0: one pixel of 238", bytes({1, 238, 0}), 1, {238}, 3},
		{"escape 238, 1: two pixels of 238", bytes({1, 238, 1}), 2, {238, 238}, 3},
		{"escape 238, 5, 7: six pixels of 7", bytes({1, 238, 5, 7}), 6, {7, 7, 7, 7, 7, 7}, 4},
		{"method 0 skips 254", bytes({0, 238, 9, 254, 5}), 11, {U, U, U, U, U, U, U, U, U, U, 5}, 5},
		{"method 1 writes 254", bytes({1, 238, 9, 254}), 10, std::vector<int>(10, 254), 4},
		{"128, 7 is no pixel", bytes({2, 128, 7, 9}), 1, {9}, 4},
		{"129, 200 is one pixel of 200", bytes({3, 129, 200}), 1, {200}, 3},
		{"method 2 skips 254", bytes({2, 0x83, 254, 4}), 4, {U, U, U, 4}, 4},
		{"a run past the frame is cut", bytes({3, 4, 0xFF, 9, 1, 2}), 5, {4, 9, 9, 9, 9}, 4},
	};
	// 16 bits with the alpha-only flag: every pixel holds its index.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const auto result = unpack(c.data, c.pixels, 16, true);
		std::vector<int> indices;
		for (size_t i = 0; i < result.first.size(); i += 2) {
			indices.push_back(result.first[i] | (result.first[i + 1] << 8));
		}
		std::vector<int> expected;
		for (int v : c.frame) {
			expected.push_back(v == U ? 0xAAAA : v);
		}
		EXPECT_EQ(indices, expected);
		EXPECT_EQ(result.second, c.used);
	}
	EXPECT_EQ(unpack(bytes({4, 1, 1}), 2, 8).second, -1) << "an unknown method in memory";
	EXPECT_EQ(unpack(bytes({3, 0x85}), 5, 8).second, -1) << "a run without its index";
	EXPECT_EQ(unpack(bytes({3, 1, 2}), 5, 8).second, -1) << "fewer items than pixels";
}

TEST_F(AniUnpack, PixelConversions)
{
	EXPECT_EQ(unpack(bytes({3, 1, 14, 15, 16}), 4, 8, true).first, (std::vector<int>{18, 252, 18, 255}));
	EXPECT_EQ(unpack(bytes({3, 1, 14}), 2, 8, false).first, (std::vector<int>{0, 0}));
	// 32 bits: index 7 is the transparent colour (7, 248, 3); index 5 is (5, 250, 2).
	EXPECT_EQ(unpack(bytes({3, 7, 5}), 2, 32).first, (std::vector<int>{0, 0, 0, 0, 2, 250, 5, 255}));
	EXPECT_EQ(unpack(bytes({3, 7, 5}), 2, 24).first, (std::vector<int>{0, 0, 0, 2, 250, 5}));
}

TEST_F(AniUnpack, TranslationAppliesToWritesNotSkips)
{
	ubyte table[256];
	for (int i = 0; i < 256; ++i) {
		table[i] = static_cast<ubyte>(i);
	}
	table[254] = 3;
	table[3] = 254;
	const auto result = unpack(bytes({0, 254, 3}), 2, 16, true, table);
	EXPECT_EQ(result.first, (std::vector<int>{0xAA, 0xAA, 254, 0}));
}

TEST_F(AniTest, StreamedFormReadsUnknownMethodsAsMethodTwo)
{
	AniLayout layout;
	layout.frames = 1;
	layout.data = bytes({9, 0x84, 10});
	add_map("odd.ani", ani_file(layout));
	start();
	anim* a = load("odd");
	ASSERT_NE(a, nullptr);
	anim_instance* inst = init_anim_instance(a, 16);
	ASSERT_NE(anim_unpack_next_frame(inst, true, 16), nullptr);
	EXPECT_EQ(inst->frame[0], 10);
	EXPECT_EQ(inst->frame[6], 10);
	free_anim_instance(inst);
}

// ---------------------------------------------------------------------------------------------
// The player.

class AniPlayer : public AniTest {
  protected:
	void SetUp() override
	{
		AniTest::SetUp();
		answer_reports();
		// Frames are unpacked at 16 bits into the screen's 5-6-5 format, then made user bitmaps.
		bm_reset();
		anim_init();
	}
	void TearDown() override
	{
		while (Anim_render_list.next != &Anim_render_list) {
			anim_release_playing(Anim_render_list.next);
		}
		bm_close();
		bm_select_screen_format();
		AniTest::TearDown();
	}

	// An opaque palette colour as the player packs it.
	static int screen16(ubyte r, ubyte g, ubyte b)
	{
		bm_select_screen_format();
		const int pixel = bm_pack_pixel16(r, g, b, 1);
		bm_select_texture_format();
		return pixel;
	}

	// Takes a record from the free pool, fills it to play the whole animation once and links it
	// into the playback list (nothing in the engine starts playback yet).
	anim_instance* play(anim* a, int screen_id)
	{
		anim_instance* inst = Anim_free_list.next;
		EXPECT_NE(inst, &Anim_free_list);
		inst->prev->next = inst->next;
		inst->next->prev = inst->prev;
		anim_instance* const next = inst;
		memset(inst, 0, sizeof(anim_instance));
		inst->parent = a;
		++a->instance_count;
		inst->frame = static_cast<ubyte*>(calloc(static_cast<size_t>(a->width) * a->height * 2, 1));
		inst->data = a->data;
		inst->file_offset = a->file_offset;
		inst->frame_num = -1;
		inst->last_frame = -1;
		inst->start_at = 0;
		inst->stop_at = a->total_frames - 1;
		inst->bitmap_id = -1;
		inst->screen_id = screen_id;
		inst->base_w = 640;
		inst->base_h = 480;
		next->prev = Anim_render_list.prev;
		next->next = &Anim_render_list;
		Anim_render_list.prev->next = next;
		Anim_render_list.prev = next;
		return inst;
	}

	int playing() const
	{
		int count = 0;
		for (anim_instance* a = Anim_render_list.next; a != &Anim_render_list; a = a->next) {
			++count;
		}
		return count;
	}
};

TEST_F(AniPlayer, PlaysToTheEndAndIsReleased)
{
	AniLayout layout;
	layout.fps = 10;
	layout.data = three_frames();
	add_map("play.ani", ani_file(layout));
	start();
	anim* a = load("play");
	ASSERT_NE(a, nullptr);
	anim_instance* inst = play(a, 0);

	anim_render_all(0, 0.1f);
	EXPECT_EQ(inst->frame_num, 0);
	ASSERT_NE(inst->bitmap_id, -1);
	EXPECT_EQ(gr_screen.current_bitmap, inst->bitmap_id);
	EXPECT_TRUE(bm_is_valid(inst->bitmap_id));
	int w = 0, h = 0;
	bm_get_info(inst->bitmap_id, &w, &h);
	EXPECT_EQ(w, 2);
	EXPECT_EQ(h, 2);
	EXPECT_EQ(inst->frame[0] | (inst->frame[1] << 8), screen16(10, 245, 5));
	anim_render_all(0, 0.1f);
	EXPECT_EQ(inst->frame_num, 1);
	EXPECT_EQ(bm_get_used_slots(), 1) << "the previous frame's bitmap is released";
	EXPECT_EQ(inst->frame[0] | (inst->frame[1] << 8), screen16(20, 235, 10));
	anim_render_all(0, 0.1f);
	EXPECT_EQ(inst->stop_now, 1);
	EXPECT_EQ(playing(), 1);
	anim_render_all(0, 0.1f);
	EXPECT_EQ(playing(), 0) << "released on the call after its last frame";
	EXPECT_EQ(a->instance_count, 0);
	EXPECT_EQ(bm_get_used_slots(), 0);
}

TEST_F(AniPlayer, LoopingStartsOverAndOtherScreensWait)
{
	AniLayout layout;
	layout.fps = 10;
	layout.data = three_frames();
	add_map("loop.ani", ani_file(layout));
	start();
	anim* a = load("loop");
	ASSERT_NE(a, nullptr);
	anim_instance* inst = play(a, 2);
	inst->looped = 1;

	anim_render_all(0, 0.1f);
	EXPECT_EQ(inst->frame_num, -1) << "screen 0 draws only its own records";
	for (int i = 0; i < 3; ++i) {
		anim_render_all(2, 0.1f);
	}
	EXPECT_EQ(inst->loop_count, 1);
	EXPECT_EQ(inst->frame_num, -1);
	anim_render_all(2, 0.1f);
	EXPECT_EQ(inst->frame_num, 0);
	EXPECT_EQ(playing(), 1);

	anim_skip_next_frametime();
	const float before = inst->time_elapsed;
	anim_render_all(2, 5.0f);
	EXPECT_FLOAT_EQ(inst->time_elapsed, before) << "the skipped frame time counts 0";
}

TEST_F(AniPlayer, PausedRecordsKeepTheirFrame)
{
	AniLayout layout;
	layout.data = three_frames();
	add_map("pause.ani", ani_file(layout));
	start();
	anim* a = load("pause");
	ASSERT_NE(a, nullptr);
	anim_instance* inst = play(a, 0);
	Anim_paused = true;
	anim_render_all(0, 1.0f);
	Anim_paused = false;
	EXPECT_EQ(inst->frame_num, -1);
	EXPECT_FLOAT_EQ(inst->time_elapsed, 0.0f);
	EXPECT_NE(inst->bitmap_id, -1) << "the first call still makes the bitmap";
}

// A record whose user bitmap could not be made was released by the player and then again by the
// render loop: its frame buffer freed twice and its parent's count taken twice.
TEST_F(AniPlayer, AFailedBitmapReleasesTheRecordOnce)
{
	AniLayout layout;
	layout.data = three_frames();
	add_map("fail.ani", ani_file(layout));
	start();
	anim* a = load("fail");
	ASSERT_NE(a, nullptr);
	anim_instance* inst = play(a, 1);
	anim_instance* other = play(a, 1);
	free(inst->frame);
	inst->frame = nullptr;
	inst->paused = 1;
	ASSERT_EQ(a->instance_count, 2);

	anim_render_all(1, 0.1f);
	EXPECT_EQ(a->instance_count, 1) << "only the failed record is released, once";
	EXPECT_EQ(playing(), 1);
	int free_records = 0;
	for (anim_instance* f = Anim_free_list.next; f != &Anim_free_list; f = f->next) {
		++free_records;
	}
	EXPECT_EQ(free_records, MAX_ANIM_INSTANCES - 1);

	anim_release_screen_instances();
	EXPECT_EQ(playing(), 0);
	EXPECT_EQ(a->instance_count, 0);
	(void)other;
}

TEST_F(AniPlayer, FramesAreDrawnOnTheScreenOrFacingTheViewer)
{
	AniLayout layout;
	layout.fps = 10;
	layout.data = three_frames();
	add_map("draw.ani", ani_file(layout));
	start();
	anim* a = load("draw");
	ASSERT_NE(a, nullptr);

	test::ScopedRecordingRenderer renderer;
	gr_screen.mode = GraphicsAPI::OpenGL;
	gr_immediate_buffer_handle = gr_buffer_handle::invalid();
	immediate_buffer_offset = immediate_buffer_size = 0;
	gr_screen.clip_width = 640;
	gr_screen.clip_height = 480;
	gr_screen.clip_right = 639;
	gr_screen.clip_bottom = 479;
	gr_screen.aspect = 1.0f;
	std::vector<int> textures;
	renderer->on_call = [&textures](const test::RecordedCall& call) {
		if (call.name == "render_primitives") {
			textures.push_back(static_cast<const material*>(call.pointers[0])->get_texture_map(TM_BASE));
		}
	};

	// On the screen: the frame's bitmap as a 2D bitmap.
	anim_instance* flat = play(a, 0);
	anim_render_all(0, 0.1f);
	ASSERT_EQ(textures.size(), 1u);
	EXPECT_EQ(textures[0], flat->bitmap_id);
	EXPECT_EQ(renderer->calls_of("push_debug_group")[0].args, "\"2D Bitmap\"");
	anim_release_playing(flat);

	// In the world: the frame facing the viewer at the point.
	textures.clear();
	g3_start_frame(0);
	const fov_t fov = 0.75f;
	g3_set_view_matrix(&vm_zero_vector, &vm_identity_matrix, &fov);
	vec3d where = vm_make_vec(0, 0, 50);
	anim_instance* placed = play(a, 0);
	placed->world_pos = &where;
	placed->radius = 2.0f;
	anim_render_all(0, 0.1f);
	g3_end_frame();
	ASSERT_EQ(textures.size(), 1u);
	EXPECT_EQ(textures[0], placed->bitmap_id);
	anim_release_playing(placed);

	renderer->on_call = nullptr;
	gr_immediate_buffer_handle = gr_buffer_handle::invalid();
	immediate_buffer_offset = immediate_buffer_size = 0;
}

} // namespace
