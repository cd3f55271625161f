// Bitmaps without a file: user and 3D bitmaps over caller memory, render targets with their sizes
// and the switch of the drawing target, and the alpha look-up through the renderer's read-back.

#include "bmpman/bmpman.h"

#include "bmpman_fixture.h"
#include "graphics/2d.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

using test::BitmapTest;

class UserBitmaps : public BitmapTest {};

TEST_F(UserBitmaps, ACallersMemoryIsUsedInPlaceAndCharged)
{
	test::ScopedRecordingRenderer renderer;
	std::vector<ubyte> pixels(64 * 64 * 4, 7);
	const int handle = bm_create(32, 64, 64, pixels.data());
	ASSERT_GE(handle, 0);
	const bitmap_slot& entry = slot(handle);
	EXPECT_STREQ(entry.filename, "TMP64x64+32");
	EXPECT_EQ(entry.type, BM_TYPE::BM_TYPE_USER);
	EXPECT_EQ(entry.mem_taken, 16384u);
	EXPECT_EQ(bm_ram_used, 16384u);
	EXPECT_EQ(entry.load_count, 1);
	EXPECT_EQ(entry.dir_type, 0);
	EXPECT_EQ(renderer->count("bm_create"), 1u);

	bitmap* bmp = bm_lock(handle, 32, 0);
	ASSERT_NE(bmp, nullptr);
	EXPECT_EQ(bmp->data, pixels.data());
	EXPECT_EQ(bmp->bpp, 32);
	// No "Loading" lines for memory the caller already holds.
	EXPECT_FALSE(logged("Loading TMP64x64+32"));
	bm_unlock(handle);

	// Two of one size share the name.
	const int second = bm_create(32, 64, 64, pixels.data());
	EXPECT_STREQ(slot(second).filename, "TMP64x64+32");

	EXPECT_EQ(bm_release(handle), 1);
	EXPECT_EQ(bm_release(second), 1);
	EXPECT_EQ(bm_ram_used, 0u);
	// The memory is the caller's: nothing freed it.
	EXPECT_EQ(pixels[100], 7);
}

TEST_F(UserBitmaps, TheUserDepthWinsUnlessAnAlphaBitmapIsAsked)
{
	std::vector<ubyte> pixels(16, 0);
	const int sixteen = bm_create(16, 2, 2, pixels.data());
	bitmap* bmp = bm_lock(sixteen, 32, 0);
	ASSERT_NE(bmp, nullptr);
	EXPECT_EQ(bmp->bpp, 16);
	bm_unlock(sixteen);

	const int alpha = bm_create(8, 4, 4, pixels.data(), BMP_AABITMAP);
	bmp = bm_lock(alpha, 8, BMP_AABITMAP);
	ASSERT_NE(bmp, nullptr);
	EXPECT_EQ(bmp->bpp, 8);
	EXPECT_EQ(bmp->flags, BMP_AABITMAP);
	bm_unlock(alpha);
}

TEST_F(UserBitmaps, NoMemoryNoBitmap)
{
	EXPECT_EQ(bm_create(32, 4, 4, nullptr), -1);
	EXPECT_TRUE(logged("Int3(): From "));
	EXPECT_EQ(bm_create_3d(4, 4, 4, nullptr), -1);
	EXPECT_EQ(boxes_with("No valid data received for 3D Bitmap creation!"), 1u);
	EXPECT_EQ(bm_get_used_slots(), 0);
}

TEST_F(UserBitmaps, ThreeDimensionalBitmaps)
{
	std::vector<ubyte> volume(4 * 2 * 3 * 4, 0);
	const int handle = bm_create_3d(4, 2, 3, volume.data());
	ASSERT_GE(handle, 0);
	const bitmap_slot& entry = slot(handle);
	EXPECT_STREQ(entry.filename, "TMP4x2x3+32");
	EXPECT_EQ(entry.type, BM_TYPE::BM_TYPE_3D);
	EXPECT_EQ(entry.bm.d, 3);
	EXPECT_EQ(entry.bm.flags, BMP_TEX_XPARENT);
	EXPECT_EQ(entry.mem_taken, 96u);
	bitmap* bmp = bm_lock(handle, 16, 0);
	ASSERT_NE(bmp, nullptr);
	EXPECT_EQ(bmp->bpp, 32);
	EXPECT_EQ(bmp->data, volume.data());
	bm_unlock(handle);
}

class RenderTargets : public BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		renderer = std::make_unique<test::ScopedRecordingRenderer>();
		// A renderer with full mipmap chains that keeps the size asked for.
		gr_screen.bm_make_render_target = [this](int handle, int* w, int* h, int* bpp, int* mm_lvl, int flags) {
			asked = {handle, *w, *h, *bpp, *mm_lvl, flags};
			*mm_lvl = levels;
			return *w > 0;
		};
		gr_screen.max_w = gr_screen.base_w = gr_screen.base_zoomed_w = gr_screen.center_w = 1024;
		gr_screen.max_h = gr_screen.base_h = gr_screen.base_zoomed_h = gr_screen.center_h = 768;
		gr_screen.center_offset_x = 5;
		gr_screen.current_render_target = -1;
	}
	void TearDown() override
	{
		renderer.reset();
		BitmapTest::TearDown();
	}

	std::unique_ptr<test::ScopedRecordingRenderer> renderer;
	int levels = 9;
	// The arguments of the last request: handle, width, height, depth, level count, flags.
	std::vector<int> asked;
};

TEST_F(RenderTargets, StaticTargetsChargeTheirCpuCopy)
{
	struct Case {
		int flags;
		int levels;
		BM_TYPE type;
		size_t charged;
	};
	const Case cases[] = {
		{0x1, 9, BM_TYPE::BM_TYPE_RENDER_TARGET_STATIC, 262144 + 87381 - 1},
		{0x1 | 0x4, 9, BM_TYPE::BM_TYPE_RENDER_TARGET_STATIC, 2097144},
		{0x1, 1, BM_TYPE::BM_TYPE_RENDER_TARGET_STATIC, 262144},
		{0x0, 9, BM_TYPE::BM_TYPE_RENDER_TARGET_DYNAMIC, 0},
	};
	for (const Case& c : cases) {
		levels = c.levels;
		const size_t before = bm_ram_used;
		const int handle = bm_make_render_target(256, 256, c.flags);
		ASSERT_GE(handle, 0);
		const bitmap_slot& entry = slot(handle);
		EXPECT_EQ(entry.type, c.type) << c.flags;
		EXPECT_EQ(entry.mem_taken, c.charged) << c.flags;
		EXPECT_EQ(bm_ram_used - before, c.charged) << c.flags;
		EXPECT_EQ(entry.bm.data != nullptr, c.charged != 0) << c.flags;
		EXPECT_STREQ(entry.filename, "RT_256x256+32");
		EXPECT_EQ(entry.num_mipmaps, c.levels);
		EXPECT_EQ(entry.bm.flags, c.flags);
		EXPECT_EQ(entry.dir_type, -1);
		EXPECT_EQ(entry.load_count, 0);
		EXPECT_EQ(bm_is_render_target(handle), static_cast<int>(c.type));
	}
	EXPECT_EQ(asked, (std::vector<int>{3, 256, 256, 32, 0, 0}));
}

TEST_F(RenderTargets, RefusedTargetsLeaveTheSlotFree)
{
	EXPECT_EQ(bm_make_render_target(0, 16, 0x1), -1);
	EXPECT_EQ(bm_get_used_slots(), 0);
	EXPECT_EQ(bm_ram_used, 0u);
}

TEST_F(RenderTargets, ReleasingNeedsTheFlag)
{
	const int handle = bm_make_render_target(64, 64, 0x1);
	EXPECT_EQ(bm_release(handle), 0);
	EXPECT_TRUE(logged("Tried to release a render target!\n"));
	EXPECT_EQ(bm_unload(handle), -1);

	renderer->get().clear_calls();
	EXPECT_TRUE(bm_release_rendertarget(handle));
	EXPECT_EQ(renderer->get().calls_of("bm_free_data").at(0).args, "ptr, false");
	EXPECT_TRUE(bm_is_valid(handle)); // still a target, without its renderer data

	write_game("data/maps/plain.tga", test::fake_image(4, 4, 32));
	start();
	EXPECT_FALSE(bm_release_rendertarget(bm_load("plain", CF_TYPE_ANY)));
	EXPECT_TRUE(logged("Tried to release a render target of a non-rendered bitmap!\n"));

	EXPECT_EQ(bm_release(handle, 1), 1);
	EXPECT_FALSE(bm_is_valid(handle));
	EXPECT_EQ(bm_ram_used, 0u);
}

TEST_F(RenderTargets, DrawingToTargetsKeepsTheScreensSize)
{
	const int a = bm_make_render_target(256, 128, 0);
	const int b = bm_make_render_target(64, 32, 0);
	renderer->get().clear_calls();
	ASSERT_TRUE(bm_set_render_target(a, 0));
	EXPECT_EQ(gr_screen.max_w, 256);
	EXPECT_EQ(gr_screen.center_h, 128);
	EXPECT_EQ(gr_screen.center_offset_x, 0);
	EXPECT_EQ(gr_screen.current_render_target, a);
	EXPECT_EQ(gr_screen.render_target_face, 0);
	ASSERT_TRUE(bm_set_render_target(b, 2));
	EXPECT_EQ(gr_screen.base_zoomed_w, 64);
	EXPECT_EQ(gr_screen.render_target_face, 2);

	ASSERT_TRUE(bm_set_render_target(-1));
	EXPECT_EQ(gr_screen.max_w, 1024);
	EXPECT_EQ(gr_screen.base_h, 768);
	EXPECT_EQ(gr_screen.center_offset_x, 5);
	EXPECT_EQ(gr_screen.current_render_target, -1);

	EXPECT_EQ(renderer->get().names(),
		(std::vector<std::string>{"push_debug_group", "bm_set_render_target", "reset_clip", "set_viewport", "pop_debug_group", "push_debug_group",
			"bm_set_render_target", "reset_clip", "set_viewport", "pop_debug_group", "push_debug_group",
			"bm_set_render_target", "reset_clip", "set_viewport", "pop_debug_group"}));
	EXPECT_EQ(renderer->get().calls_of("set_viewport").at(2).args, "0, 0, 1024, 768");
	EXPECT_EQ(renderer->get().calls_of("push_debug_group").at(0).args, "\"Set render target\"");
}

TEST_F(RenderTargets, OnlyTargetsCanBeDrawnTo)
{
	write_game("data/maps/picture.png", test::fake_image(4, 4, 32));
	start();
	const int png = bm_load("picture", CF_TYPE_ANY);
	renderer->get().clear_calls();
	EXPECT_FALSE(bm_set_render_target(png, 0));
	EXPECT_TRUE(logged("Trying to set invalid bitmap (handle: " + std::to_string(png) + ") as render target!\n"));
	EXPECT_EQ(gr_screen.max_w, 1024);
	EXPECT_EQ(renderer->get().names(), (std::vector<std::string>{"push_debug_group", "pop_debug_group"}));

	// A renderer that refuses changes nothing either.
	const int target = bm_make_render_target(16, 16, 0);
	gr_screen.bm_set_render_target = [](int, int) { return 0; };
	EXPECT_FALSE(bm_set_render_target(target, 0));
	EXPECT_EQ(gr_screen.current_render_target, -1);
	EXPECT_EQ(gr_screen.max_w, 1024);
}

class PixelLookup : public BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		renderer = std::make_unique<test::ScopedRecordingRenderer>();
		// The renderer's read-back: the bitmap's alpha bytes, 4 bytes a pixel, in new memory.
		gr_screen.get_bitmap_from_texture = [this](int bitmap, int* width, int* height) -> ubyte* {
			++readbacks;
			const auto found = images.find(bitmap);
			if (found == images.end()) {
				*width = *height = 0;
				return nullptr;
			}
			*width = found->second.first;
			*height = static_cast<int>(found->second.second.size()) / 4 / found->second.first;
			auto* copy = static_cast<ubyte*>(malloc(found->second.second.size()));
			memcpy(copy, found->second.second.data(), found->second.second.size());
			return copy;
		};
		write_game("data/maps/alpha.tga", test::fake_image(3, 3, 32));
		write_game("data/maps/opaque.tga", test::fake_image(3, 3, 24));
		write_game("data/maps/other.tga", test::fake_image(3, 3, 32));
		start();
	}
	void TearDown() override
	{
		bm_lookup_cache_clear();
		renderer.reset();
		BitmapTest::TearDown();
	}

	// A 3 x 3 image whose alpha byte at row r, column c is 10 * (3 * r + c) + base.
	static std::vector<ubyte> image(int base)
	{
		std::vector<ubyte> pixels(3 * 3 * 4, 0);
		for (int i = 0; i < 9; ++i) {
			pixels[static_cast<size_t>(i * 4 + 3)] = static_cast<ubyte>(10 * i + base);
		}
		return pixels;
	}

	std::unique_ptr<test::ScopedRecordingRenderer> renderer;
	std::map<int, std::pair<int, std::vector<ubyte>>> images;
	int readbacks = 0;
};

TEST_F(PixelLookup, AlphaIsSampledAtWrappedCoordinates)
{
	const int handle = bm_load("alpha", CF_TYPE_ANY);
	images[handle] = {3, image(0)};
	BitmapLookup lookup(handle);
	ASSERT_TRUE(lookup.valid());
	struct Case {
		float u;
		float v;
		int alpha;
	};
	// Row = v x 2 and column = u x 2, truncated, after wrapping into 0..1.
	const Case cases[] = {{0.0f, 0.0f, 0}, {0.5f, 0.5f, 40}, {1.25f, -0.5f, 30}, {0.99f, 0.99f, 40},
		{2.0f, 1.0f, 0}};
	for (const Case& c : cases) {
		EXPECT_FLOAT_EQ(lookup.get_channel_alpha(c.u, c.v), static_cast<float>(c.alpha) / 255.0f)
			<< c.u << ", " << c.v;
	}

	// The bytes are read back once and kept.
	BitmapLookup again(handle);
	EXPECT_FLOAT_EQ(again.get_channel_alpha(0.5f, 0.5f), 40.0f / 255.0f);
	EXPECT_EQ(readbacks, 1);
}

TEST_F(PixelLookup, WithoutAlphaOrPixelsThereIsNothingToSample)
{
	const int opaque = bm_load("opaque", CF_TYPE_ANY);
	images[opaque] = {3, image(0)};
	EXPECT_FLOAT_EQ(BitmapLookup(opaque).get_channel_alpha(0.5f, 0.5f), 1.0f);

	const int unread = bm_load("other", CF_TYPE_ANY);
	BitmapLookup empty(unread);
	EXPECT_FALSE(empty.valid());
	EXPECT_FALSE(BitmapLookup(-1).valid());
	EXPECT_FALSE(BitmapLookup(3000).valid());
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(PixelLookup, AReusedSlotIsNotSampledWithTheOldImage)
{
	const int first = bm_load("alpha", CF_TYPE_ANY);
	images[first] = {3, image(0)};
	EXPECT_FLOAT_EQ(BitmapLookup(first).get_channel_alpha(0.0f, 0.0f), 0.0f);
	ASSERT_EQ(bm_release(first), 1);

	// Another image gets the same slot and so the same handle.
	const int second = bm_load("other", CF_TYPE_ANY);
	ASSERT_EQ(second, first);
	images[second] = {3, image(5)};
	EXPECT_FLOAT_EQ(BitmapLookup(second).get_channel_alpha(0.0f, 0.0f), 5.0f / 255.0f);
	EXPECT_EQ(readbacks, 2);

	// Unloading drops the kept bytes as well: the texture may come back different.
	ASSERT_EQ(bm_unload(second), 1);
	images[second] = {3, image(7)};
	EXPECT_FLOAT_EQ(BitmapLookup(second).get_channel_alpha(0.0f, 0.0f), 7.0f / 255.0f);
}

} // namespace
