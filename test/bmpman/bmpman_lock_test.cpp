// Locking, page-in, unloading and release: what each kind reads at the first lock and at which
// depth, the chroma key, lock and load counts, memory accounting, failures, the 16-bit packers and
// SDL surfaces.

#include "bmpman/bmpman.h"

#include "bmpman_fixture.h"
#include "graphics/2d.h"
#include "tracing/tracing.h"
#include "util/recording_renderer.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using test::BitmapTest;
using test::fake_image;

// The three 16-bit formats of a real renderer for the lifetime of the object.
class ScopedPixelFormats {
  public:
	ScopedPixelFormats()
		: m_screen(Gr_screen_format), m_texture(Gr_texture_format), m_alpha(Gr_alpha_texture_format)
	{
		gr_set_pixel_formats(16);
		bm_select_screen_format();
	}
	~ScopedPixelFormats()
	{
		Gr_screen_format = m_screen;
		Gr_texture_format = m_texture;
		Gr_alpha_texture_format = m_alpha;
		bm_select_screen_format();
	}

  private:
	pixel_format m_screen;
	pixel_format m_texture;
	pixel_format m_alpha;
};

std::string bytes(std::initializer_list<int> values)
{
	std::string result;
	for (int value : values) {
		result += static_cast<char>(value);
	}
	return result;
}

class BitmapLock : public BitmapTest {};

TEST_F(BitmapLock, EachKindIsReadAtItsOwnDepthOnTheFirstLock)
{
	struct Case {
		const char* file;
		std::string contents;
		int bpp;
		int flags;
		int locked_bpp;
		size_t charged;
		const char* reader;
	};
	const Case cases[] = {
		// The alpha-bitmap flag forces 8 bits.
		{"a.pcx", fake_image(4, 2, 8), 32, BMP_AABITMAP, 8, 8, "pcx_aabitmap"},
		{"b.pcx", fake_image(4, 2, 8), 16, 0, 16, 16, "pcx_colour"},
		// Targa data keeps the file's depth.
		{"c.tga", fake_image(4, 2, 24), 16, BMP_TEX_OTHER, 24, 24, "tga_read_bitmap"},
		// A still PNG is always 32 bits.
		{"d.png", fake_image(4, 2, 24), 16, BMP_TEX_OTHER, 32, 32, "png_read_bitmap"},
		// JPEG data is three bytes a pixel.
		{"e.jpg", fake_image(4, 2, 8), 32, 0, 24, 24, "jpg_read_bitmap"},
		{"f.dds", fake_image(4, 2, 32, "comp=5 size=50"), 32, BMP_TEX_DXT5, 32, 50, "dds_read_bitmap"},
		{"g.ktx", fake_image(4, 2, 24, "comp=21 size=40"), 32, BMP_TEX_ETC2_RGB, 0, 40, "ktx_read_bitmap"},
	};
	for (const Case& c : cases) {
		write_game(std::string("data/maps/") + c.file, c.contents);
	}
	start();
	for (const Case& c : cases) {
		const int handle = bm_load(std::string(c.file).substr(0, 1).c_str(), CF_TYPE_ANY);
		ASSERT_GE(handle, 0) << c.file;
		readers.calls.clear();
		const size_t ram_before = bm_ram_used;
		bitmap* bmp = bm_lock(handle, c.bpp, c.flags);
		ASSERT_NE(bmp, nullptr) << c.file;
		EXPECT_EQ(bmp, &slot(handle).bm) << c.file;
		EXPECT_EQ(bmp->bpp, c.locked_bpp) << c.file;
		EXPECT_EQ(slot(handle).data_size, c.charged) << c.file;
		EXPECT_EQ(bm_ram_used - ram_before, c.charged) << c.file;
		EXPECT_EQ(readers.count(c.reader), 1u) << c.file;
		// The pixels counted up from 0 in the fake file.
		EXPECT_EQ(bmp->data[5], 5) << c.file;
		EXPECT_EQ(slot(handle).ref_count, 1) << c.file;
		EXPECT_EQ(slot(handle).used_flags, c.flags) << c.file;
		bm_unlock(handle);
	}
	EXPECT_TRUE(logged("Loading c.tga for the first time.\n"));
	EXPECT_TRUE(logged("Loading c.tga (4x2x24)\n"));
}

TEST_F(BitmapLock, LaterLocksOnlyCount)
{
	write_game("data/maps/hull.tga", fake_image(8, 8, 32));
	start();
	const int handle = bm_load("hull", CF_TYPE_ANY);
	test::ScopedRecordingRenderer renderer;
	for (int i = 0; i < 2; ++i) {
		ASSERT_NE(bm_lock(handle, 32, BMP_TEX_OTHER), nullptr);
	}
	EXPECT_EQ(readers.count("tga_read_bitmap"), 1u);
	EXPECT_EQ(renderer->count("bm_data"), 2u);
	EXPECT_EQ(slot(handle).ref_count, 2);
	EXPECT_EQ(slot(handle).lock_total, 2);
	EXPECT_EQ(slot(handle).lock_uses, 2);
	EXPECT_EQ(slot(handle).load_count, 1);
	bm_unlock(handle);
	bm_unlock(handle);
	EXPECT_EQ(slot(handle).ref_count, 0);
	EXPECT_NE(slot(handle).bm.data, nullptr);

	// An unlock too many is reported and changes nothing.
	bm_unlock(handle);
	EXPECT_EQ(boxes_with("be->ref_count >= 0"), 1u);
	EXPECT_EQ(slot(handle).ref_count, 0);
}

TEST_F(BitmapLock, ALockThatCannotReadTakesBackOneLoad)
{
	write_game("data/maps/nopix.tga", fake_image(4, 4, 32, "nopixels"));
	write_game("data/maps/refused.tga", fake_image(4, 4, 32));
	start();
	const int handle = bm_load("nopix", CF_TYPE_ANY);
	EXPECT_EQ(bm_lock(handle, 32, BMP_TEX_OTHER), nullptr);
	EXPECT_EQ(slot(handle).ref_count, 0);
	EXPECT_EQ(slot(handle).load_count, 0);
	EXPECT_TRUE(bm_is_valid(handle)); // still used, for its holder to release
	EXPECT_EQ(bm_ram_used, 0u);
	EXPECT_EQ(bm_release(handle), 1);

	// The renderer refusing the pixels fails the lock too; they were read, so freeing them leaves
	// the slot counted as loaded once, and one release frees it.
	const int refused = bm_load("refused", CF_TYPE_ANY);
	test::ScopedRecordingRenderer renderer;
	gr_screen.bm_data = [](int, bitmap*) { return false; };
	EXPECT_EQ(bm_lock(refused, 32, BMP_TEX_OTHER), nullptr);
	EXPECT_TRUE(logged("Unloading refused.tga.  4x4x32\n"));
	EXPECT_EQ(slot(refused).bm.data, nullptr);
	EXPECT_EQ(bm_ram_used, 0u);
	EXPECT_EQ(slot(refused).load_count, 1);
	EXPECT_EQ(bm_release(refused), 1);
}

TEST_F(BitmapLock, APcxThatCannotBeReadLocksBlank)
{
	write_game("data/maps/mask.pcx", fake_image(4, 4, 8, "nopixels"));
	start();
	const int handle = bm_load("mask", CF_TYPE_ANY);
	bitmap* bmp = bm_lock(handle, 8, BMP_AABITMAP | BMP_MASK_BITMAP);
	ASSERT_NE(bmp, nullptr);
	EXPECT_TRUE(logged("Couldn't load PCX!!! (mask.pcx)\n"));
	EXPECT_EQ(readers.count("pcx_raw_indices"), 1u);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(bmp->data), 16), std::string(16, '\0'));
	bm_unlock(handle);
}

TEST_F(BitmapLock, TheChromaKeyBecomesTransparentOnce)
{
	ScopedPixelFormats formats;
	// 16-bit units: pure green, red, pure green, white.
	write_game("data/maps/keyed.tga", fake_image(2, 2, 16, "", bytes({0xE0, 0x03, 0x00, 0x7C, 0xE0, 0x03, 0xFF, 0x7F})));
	start();
	const int handle = bm_load("keyed", CF_TYPE_ANY);
	bitmap* bmp = bm_lock(handle, 16, BMP_TEX_XPARENT);
	ASSERT_NE(bmp, nullptr);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(bmp->data), 8), bytes({0, 0, 0x00, 0x7C, 0, 0, 0xFF, 0x7F}));
	EXPECT_EQ(bmp->flags & BMP_FLAG_XPARENT_DONE, BMP_FLAG_XPARENT_DONE);
	bm_unlock(handle);

	// Converted data is not converted again.
	bmp->data[0] = 0xE0;
	bmp->data[1] = 0x03;
	ASSERT_NE(bm_lock(handle, 16, BMP_TEX_XPARENT), nullptr);
	EXPECT_EQ(bmp->data[0], 0xE0);
	bm_unlock(handle);
}

TEST_F(BitmapLock, TheChromaKeyStaysInsideAnEightBitImage)
{
	ScopedPixelFormats formats;
	// 16 bytes of image, then 16 bytes of someone else's memory that hold the key value.
	std::vector<ubyte> memory(32, 0);
	for (size_t i = 0; i < memory.size(); i += 2) {
		memory[i] = 0xE0;
		memory[i + 1] = 0x03;
	}
	const int handle = bm_create(8, 4, 4, memory.data(), BMP_AABITMAP);
	bitmap* bmp = bm_lock(handle, 8, BMP_AABITMAP | BMP_TEX_XPARENT);
	ASSERT_NE(bmp, nullptr);
	EXPECT_EQ(boxes_with("bpp >= 16"), 1u);
	for (size_t i = 0; i < 16; ++i) {
		EXPECT_EQ(memory[i], 0) << i;
	}
	for (size_t i = 16; i < 32; ++i) {
		EXPECT_NE(memory[i], 0) << i;
	}
	bm_unlock(handle);
}

TEST_F(BitmapLock, UnloadKeepsTheSlotAndFollowsTheCounts)
{
	write_game("data/maps/twice.tga", fake_image(4, 4, 32));
	write_game("data/maps/once.tga", fake_image(4, 4, 32));
	write_game("data/maps/unread.tga", fake_image(4, 4, 32));
	start();

	const int twice = bm_load("twice", CF_TYPE_ANY);
	bm_load("twice", CF_TYPE_ANY);
	ASSERT_NE(bm_lock(twice, 32, BMP_TEX_OTHER), nullptr);
	EXPECT_EQ(bm_unload(twice), 0);
	EXPECT_TRUE(logged("Tried to unload twice.tga that has a lock count of 1.. not unloading\n"));
	EXPECT_EQ(slot(twice).load_count, 2);
	bm_unlock(twice);
	EXPECT_EQ(bm_unload(twice), 0);
	EXPECT_TRUE(logged("Tried to unload twice.tga that has a load count of 2.. not unloading\n"));
	EXPECT_EQ(slot(twice).load_count, 1);
	EXPECT_NE(slot(twice).bm.data, nullptr);

	// Unloaded with pixels: counted as loaded once again, and the next lock reads the file again.
	const int once = bm_load("once", CF_TYPE_ANY);
	ASSERT_NE(bm_lock(once, 32, BMP_TEX_OTHER), nullptr);
	bm_unlock(once);
	EXPECT_EQ(bm_unload(once), 1);
	EXPECT_TRUE(logged("Unloading once.tga.  4x4x32\n"));
	EXPECT_EQ(slot(once).load_count, 1);
	EXPECT_EQ(slot(once).bm.data, nullptr);
	EXPECT_TRUE(bm_is_valid(once));
	readers.calls.clear();
	ASSERT_NE(bm_lock(once, 32, BMP_TEX_OTHER), nullptr);
	bm_unlock(once);
	EXPECT_EQ(readers.count("tga_read_bitmap"), 1u);
	ASSERT_EQ(bm_unload(once), 1);
	EXPECT_EQ(bm_release(once), 1);

	// Unloaded without pixels: the count reaches 0, and release still frees the slot.
	const int unread = bm_load("unread", CF_TYPE_ANY);
	EXPECT_EQ(bm_unload(unread), 1);
	EXPECT_EQ(slot(unread).load_count, 0);
	EXPECT_EQ(bm_release(unread), 1);
	EXPECT_FALSE(bm_is_valid(unread));

	EXPECT_EQ(bm_unload(-1), -1);
	EXPECT_EQ(bm_unload(unread), -1); // a free slot
}

TEST_F(BitmapLock, FastUnloadFreesOnlyThePixels)
{
	write_game("data/maps/quick.tga", fake_image(4, 4, 32));
	start();
	const int handle = bm_load("quick", CF_TYPE_ANY);
	bm_load("quick", CF_TYPE_ANY);
	ASSERT_NE(bm_lock(handle, 32, BMP_TEX_OTHER), nullptr);
	EXPECT_EQ(bm_unload_fast(handle), 0);
	EXPECT_TRUE(logged("Tried to unload_fast quick.tga that has a lock count of 1.. not unloading\n"));
	bm_unlock(handle);
	const uint32_t signature = slot(handle).signature;
	EXPECT_EQ(bm_unload_fast(handle), 1);
	EXPECT_TRUE(logged("Fast-unloading quick.tga.  4x4x32\n"));
	EXPECT_EQ(slot(handle).bm.data, nullptr);
	EXPECT_EQ(slot(handle).data_size, 0u);
	EXPECT_EQ(bm_ram_used, 0u);
	EXPECT_EQ(slot(handle).signature, signature);
	EXPECT_EQ(slot(handle).load_count, 2);

	ubyte pixels[16] = {};
	EXPECT_EQ(bm_unload_fast(bm_create(32, 2, 2, pixels)), -1);
}

TEST_F(BitmapLock, ReleaseRefusesLockedAndStillLoadedBitmaps)
{
	write_game("data/maps/kept.tga", fake_image(4, 4, 32));
	start();
	const int handle = bm_load("kept", CF_TYPE_ANY);
	bm_load("kept", CF_TYPE_ANY);
	ASSERT_NE(bm_lock(handle, 32, BMP_TEX_OTHER), nullptr);
	EXPECT_EQ(bm_release(handle), 0);
	EXPECT_TRUE(logged("Tried to release kept.tga that has a lock count of 1.. not releasing\n"));
	EXPECT_EQ(slot(handle).load_count, 2);
	bm_unlock(handle);

	EXPECT_EQ(bm_release(handle), 0);
	EXPECT_TRUE(logged("Tried to release kept.tga that has a load count of 2.. not releasing\n"));
	EXPECT_EQ(slot(handle).load_count, 1);

	test::ScopedRecordingRenderer renderer;
	EXPECT_EQ(bm_release(handle), 1);
	EXPECT_TRUE(logged("Releasing bitmap kept.tga with handle " + std::to_string(handle) + "\n"));
	EXPECT_EQ(renderer->calls_of("bm_free_data").at(0).args, "ptr, true");
	EXPECT_EQ(bm_ram_used, 0u);
	EXPECT_EQ(slot(handle).type, BM_TYPE::BM_TYPE_NONE);
	EXPECT_EQ(slot(handle).info.ani.first_frame, -1);
	EXPECT_EQ(bm_release(handle), 0);
}

TEST_F(BitmapLock, AnAnimationGoesWholeAndNotWhileAnyFrameIsLocked)
{
	write_game("data/maps/loop.ani", test::fake_ani(4, 4, 3, 10));
	start();
	const int first = bm_load_animation("loop");
	ASSERT_NE(bm_lock(first + 2, 8, BMP_AABITMAP), nullptr);
	// Releasing frees every frame, the locked one included: refused while a frame is locked.
	EXPECT_EQ(bm_release(first), 0);
	EXPECT_TRUE(logged("Tried to release loop.ani[2] that has a lock count of 1.. not releasing\n"));
	EXPECT_NE(slot(first + 2).bm.data, nullptr);
	bm_unlock(first + 2);

	EXPECT_EQ(bm_unload(first + 1), 1);
	EXPECT_TRUE(logged("Unloading loop.ani[1] frame 0.  4x4x8\n"));
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(slot(first + i).bm.data, nullptr) << i;
	}
	EXPECT_EQ(bm_release(first), 1);
	for (int i = 0; i < 3; ++i) {
		EXPECT_FALSE(bm_is_valid(first + i)) << i;
	}
	EXPECT_EQ(bm_get_used_slots(), 0);
}

TEST_F(BitmapLock, AniFramesAreAllDecodedAtTheFirstLock)
{
	write_game("data/maps/spin.ani", test::fake_ani(4, 2, 3, 10));
	write_game("data/maps/short.ani", test::fake_ani(4, 2, 3, 10, {}, "decoded=2"));
	write_game("data/maps/sealed.ani", test::fake_ani(4, 2, 3, 10, {}, "noopen"));
	start();
	const int spin = bm_load_animation("spin");
	bitmap* bmp = bm_lock(spin + 1, 16, 0);
	ASSERT_NE(bmp, nullptr);
	EXPECT_EQ(readers.count("ani_open"), 1u);
	for (int i = 0; i < 3; ++i) {
		ASSERT_NE(slot(spin + i).bm.data, nullptr) << i;
		EXPECT_EQ(slot(spin + i).bm.data[7], i + 1) << i;
		EXPECT_EQ(slot(spin + i).bm.bpp, 16) << i;
		EXPECT_EQ(slot(spin + i).data_size, 4u * 2 * 2) << i;
		EXPECT_EQ(slot(spin + i).lock_uses, 1) << i;
	}
	EXPECT_EQ(slot(spin + 1).mem_taken, 16u); // the real size replaces the estimate of the load
	bm_unlock(spin + 1);

	// A file with fewer frames than its header names leaves the rest without pixels.
	const int short_anim = bm_load_animation("short");
	EXPECT_EQ(bm_lock(short_anim + 2, 16, 0), nullptr);
	ASSERT_NE(bm_lock(short_anim, 16, 0), nullptr);
	EXPECT_NE(slot(short_anim + 1).bm.data, nullptr);
	EXPECT_EQ(slot(short_anim + 2).bm.data, nullptr);
	EXPECT_EQ(slot(short_anim + 2).data_size, 0u);
	bm_unlock(short_anim);

	const int sealed = bm_load_animation("sealed");
	EXPECT_EQ(bm_lock(sealed, 16, 0), nullptr);
	EXPECT_TRUE(logged("Error opening sealed.ani in bm_lock\n"));
}

TEST_F(BitmapLock, AnAnimatedPngThatFailsHalfWayKeepsNoFrames)
{
	write_game("data/maps/good.png", test::fake_apng(2, 2, {0.5f, 0.5f}));
	write_game("data/maps/bad.png", test::fake_apng(2, 2, {0.5f, 0.5f, 0.5f}, "failat=1"));
	start();
	const int good = bm_load_animation("good");
	ASSERT_NE(bm_lock(good + 1, 32, BMP_TEX_XPARENT), nullptr);
	EXPECT_EQ(slot(good + 1).bm.data[0], 2);
	EXPECT_TRUE(logged("locking apng frame: good.png_0001 (32|32|32) (1.000000) 16\n"));
	bm_unlock(good + 1);

	const int bad = bm_load_animation("bad");
	EXPECT_EQ(bm_lock(bad, 32, BMP_TEX_XPARENT), nullptr);
	EXPECT_EQ(boxes_with("Failed to get next apng frame: (file bad.png) couldn't finish fdat apng frame"), 1u);
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(slot(bad + i).bm.data, nullptr) << i;
		EXPECT_EQ(slot(bad + i).data_size, 0u) << i;
	}
	// Still loaded for its holder, who gives it back as usual.
	EXPECT_TRUE(bm_is_valid(bad));
	EXPECT_EQ(bm_release(bad), 1);
	EXPECT_EQ(bm_ram_used, 16u * 2);
}

TEST_F(BitmapLock, PageInMarksEveryFrameByItsCompression)
{
	struct Case {
		const char* options;
		int flags;
	};
	const Case cases[] = {
		{"comp=0", BMP_TEX_OTHER},
		{"comp=1", BMP_TEX_DXT1},
		{"comp=3", BMP_TEX_DXT3},
		{"comp=5", BMP_TEX_DXT5},
		{"comp=7", BMP_TEX_BC7},
		{"comp=10", BMP_TEX_OTHER},
		{"comp=11", BMP_TEX_CUBEMAP},
		{"comp=15", BMP_TEX_CUBEMAP},
	};
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		write_game("data/maps/t" + std::to_string(i) + ".dds", fake_image(4, 4, 32, cases[i].options));
	}
	write_game("data/maps/etc.ktx", fake_image(4, 4, 32, "comp=24"));
	write_game("data/maps/roll.ani", test::fake_ani(4, 4, 3, 10));
	start();
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		const int handle = bm_load(("t" + std::to_string(i)).c_str(), CF_TYPE_ANY);
		bm_page_in_texture(handle);
		EXPECT_EQ(slot(handle).used_flags, cases[i].flags) << cases[i].options;
		EXPECT_EQ(slot(handle).preload_state, 1);
		EXPECT_EQ(slot(handle).preload_count, 1);
	}
	const int etc = bm_load("etc", CF_TYPE_ANY);
	bm_page_in_texture(etc);
	EXPECT_EQ(slot(etc).used_flags, BMP_TEX_ETC2_RGB_A1);

	const int roll = bm_load_animation("roll");
	bm_page_in_texture(roll);
	bm_page_in_aabitmap(roll, 2);
	EXPECT_EQ(slot(roll + 1).preload_state, 2);
	EXPECT_EQ(slot(roll + 1).used_flags, BMP_AABITMAP);
	EXPECT_EQ(slot(roll + 1).preload_count, 2);
	EXPECT_EQ(slot(roll + 2).preload_state, 1);
	EXPECT_EQ(slot(roll + 2).used_flags, BMP_TEX_OTHER);
	bm_page_in_texture(-1);
	bm_page_in_aabitmap(-1, 3);
}

TEST_F(BitmapLock, SuccessfulLocksFeedTheTracingCounters)
{
	write_game("data/maps/counted.tga", fake_image(3, 5, 32));
	start();
	std::vector<trace_event> written;
	std::mutex lock;
	struct Sink : tracing_event_sink {
		Sink(std::vector<trace_event>& events, std::mutex& guard) : m_events(events), m_guard(guard) {}
		void processEvent(const trace_event& evt) override
		{
			std::lock_guard<std::mutex> hold(m_guard);
			m_events.push_back(evt);
		}
		std::vector<trace_event>& m_events;
		std::mutex& m_guard;
	};
	tracing_reset();
	tracing_set_writers(std::make_unique<Sink>(written, lock), nullptr);
	tracing_set_counter_recording(true);

	const int handle = bm_load("counted", CF_TYPE_ANY);
	for (int i = 0; i < 2; ++i) {
		ASSERT_NE(bm_lock(handle, 32, BMP_TEX_OTHER), nullptr);
		bm_unlock(handle);
	}
	tracing_reset();

	std::vector<float> pages;
	std::vector<float> sizes;
	for (const trace_event& evt : written) {
		if (evt.id == tracing::NumBitmapPage.category.id) {
			pages.push_back(evt.value);
		} else if (evt.id == tracing::SizeBitmapPage.category.id) {
			sizes.push_back(evt.value);
		}
	}
	ASSERT_EQ(pages.size(), 2u);
	ASSERT_EQ(sizes.size(), 2u);
	EXPECT_EQ(pages[1] - pages[0], 1.0f);
	EXPECT_EQ(sizes[1] - sizes[0], 15.0f);
}

TEST_F(BitmapLock, SixteenBitPackersAndComponents)
{
	ScopedPixelFormats formats;
	bm_select_texture_format();
	EXPECT_EQ(bm_pack_pixel16, &bm_pack_pixel16_alpha);
	EXPECT_EQ(bm_pack_pixel16(255, 0, 0, 255), 0xFC00);
	EXPECT_EQ(bm_pack_pixel16(0, 255, 8, 1), 0x83E1);
	EXPECT_EQ(bm_pack_pixel16(255, 255, 255, 0), 0);

	bm_select_aabitmap_format();
	EXPECT_EQ(bm_pack_pixel16(255, 0, 0, 255), 0xFF00);

	bm_select_screen_format();
	EXPECT_EQ(bm_pack_pixel16, &bm_pack_pixel16_keyed);
	EXPECT_EQ(bm_pack_pixel16(0, 0, 0, 0), 0x07E0); // the chroma key
	EXPECT_EQ(bm_pack_pixel16(255, 255, 255, 255), 0xFFFF);

	bm_select_texture_format();
	const ubyte pixel[2] = {0x1F, 0xFC}; // alpha, red 31, blue 31
	ubyte r = 0, g = 9, b = 0, a = 0;
	bm_get_components(pixel, &r, &g, &b, &a);
	EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{248, 0, 248, 1}));
	bm_get_components(pixel, nullptr, nullptr, nullptr, nullptr);
	bm_select_screen_format();
}

TEST_F(BitmapLock, SurfacesAreThirtyTwoBitCopies)
{
	write_game("data/maps/rgba.tga", fake_image(2, 2, 32));
	write_game("data/maps/rgb.jpg", fake_image(2, 2, 24));
	write_game("data/maps/sixteen.tga", fake_image(2, 2, 16));
	start();

	const int rgba = bm_load("rgba", CF_TYPE_ANY);
	SDL_Surface* surface = bm_to_sdl_surface(rgba);
	ASSERT_NE(surface, nullptr);
	EXPECT_EQ(surface->w, 2);
	EXPECT_EQ(surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
	EXPECT_EQ(static_cast<const ubyte*>(surface->pixels)[13], 13);
	SDL_DestroySurface(surface);
	// The pixels were let go again; the caller's load stays.
	EXPECT_EQ(slot(rgba).bm.data, nullptr);
	EXPECT_EQ(slot(rgba).ref_count, 0);
	EXPECT_EQ(slot(rgba).load_count, 1);

	// Three bytes a pixel become four, opaque.
	surface = bm_to_sdl_surface(bm_load("rgb", CF_TYPE_ANY));
	ASSERT_NE(surface, nullptr);
	const auto* pixels = static_cast<const ubyte*>(surface->pixels);
	EXPECT_EQ((std::vector<int>{pixels[4], pixels[5], pixels[6], pixels[7]}), (std::vector<int>{3, 4, 5, 255}));
	SDL_DestroySurface(surface);

	EXPECT_EQ(bm_to_sdl_surface(bm_load("sixteen", CF_TYPE_ANY)), nullptr);
	EXPECT_EQ(bm_to_sdl_surface(3000), nullptr);
	EXPECT_EQ(boxes_with("3000 is no valid bitmap handle!"), 1u);
}

TEST_F(BitmapLock, MemoryIsChargedPerSlot)
{
	write_game("data/maps/one.tga", fake_image(4, 4, 32));
	start();
	const int handle = bm_load("one", CF_TYPE_ANY);
	EXPECT_EQ(bm_malloc(handle, 0), nullptr);
	EXPECT_EQ(slot(handle).data_size, 0u);
	bm_update_memory_used(handle, 100);
	EXPECT_EQ(bm_ram_used, 100u);
	bm_update_memory_used(handle, 1);
	EXPECT_EQ(boxes_with("entry->data_size == 0"), 1u);
	bm_free_data(&slot(handle));
	EXPECT_EQ(bm_ram_used, 0u);
	EXPECT_EQ(slot(handle).load_count, 1);
}

} // namespace
