// Loading still images: which file a name finds, what the slot holds after the header read, reuse
// by name and path type, names too long or with extensions, failures that leave no slot, and
// pointing a slot at another file.

#include "bmpman/bmpman.h"

#include "bmpman_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::BitmapTest;
using test::fake_image;

class BitmapLoad : public BitmapTest {};

TEST_F(BitmapLoad, TheFirstLocationHoldingTheNameWinsThenTheEarliestExtension)
{
	// Beside each other, .dds is preferred to .png; a .png of an earlier location (the user folder
	// is searched before the game folder) beats a .dds of a later one.
	write_game("data/maps/logo.dds", fake_image(8, 8, 32));
	write_game("data/maps/logo.png", fake_image(4, 4, 32));
	write_user("data/maps/badge.png", fake_image(2, 2, 32));
	write_game("data/maps/badge.dds", fake_image(16, 16, 32));
	start();

	const int logo = bm_load("logo.png", CF_TYPE_ANY);
	ASSERT_GE(logo, 0);
	EXPECT_STREQ(slot(logo).filename, "logo.dds");
	EXPECT_TRUE(logged("Someone passed an extension to bm_load for file 'logo.png'\n"));
	const int badge = bm_load("badge", CF_TYPE_MAPS);
	ASSERT_GE(badge, 0);
	EXPECT_STREQ(slot(badge).filename, "badge.png");
	EXPECT_EQ(slot(badge).bm.w, 2);
}

TEST_F(BitmapLoad, TheSlotHoldsTheHeaderButNoPixels)
{
	struct Case {
		const char* file;
		std::string contents;
		BM_TYPE type;
		BM_TYPE comp_type;
		int true_bpp;
		int mipmaps;
		uint64_t mem_taken;
	};
	const Case cases[] = {
		{"a.tga", fake_image(10, 4, 24), BM_TYPE::BM_TYPE_TGA, BM_TYPE::BM_TYPE_NONE, 24, 0, 120},
		{"b.png", fake_image(10, 4, 32), BM_TYPE::BM_TYPE_PNG, BM_TYPE::BM_TYPE_NONE, 32, 0, 160},
		{"c.jpg", fake_image(10, 4, 24), BM_TYPE::BM_TYPE_JPG, BM_TYPE::BM_TYPE_NONE, 24, 0, 120},
		// A PCX is 8 bits deep whatever its header says.
		{"d.pcx", fake_image(10, 4, 32), BM_TYPE::BM_TYPE_PCX, BM_TYPE::BM_TYPE_NONE, 8, 0, 40},
		{"e.dds", fake_image(16, 16, 32, "comp=3 mm=5 size=999"), BM_TYPE::BM_TYPE_DDS, BM_TYPE::BM_TYPE_DXT3, 32, 5,
			999},
		{"f.dds", fake_image(16, 16, 32, "comp=10"), BM_TYPE::BM_TYPE_DDS, BM_TYPE::BM_TYPE_CUBEMAP_DDS, 32, 1, 1024},
		{"g.ktx", fake_image(8, 8, 32, "comp=25 mm=4 size=100"), BM_TYPE::BM_TYPE_KTX, BM_TYPE::BM_TYPE_ETC2_RGBA, 32,
			4, 100},
	};
	for (const Case& c : cases) {
		write_game(std::string("data/maps/") + c.file, c.contents);
	}
	start();
	for (const Case& c : cases) {
		const std::string base = std::string(c.file).substr(0, 1);
		const int handle = bm_load(base.c_str(), CF_TYPE_MAPS);
		ASSERT_GE(handle, 0) << c.file;
		const bitmap_slot& entry = slot(handle);
		EXPECT_STREQ(entry.filename, c.file);
		EXPECT_EQ(entry.type, c.type) << c.file;
		EXPECT_EQ(entry.comp_type, c.comp_type) << c.file;
		EXPECT_EQ(entry.bm.true_bpp, c.true_bpp) << c.file;
		EXPECT_EQ(entry.num_mipmaps, c.mipmaps) << c.file;
		EXPECT_EQ(entry.mem_taken, c.mem_taken) << c.file;
		EXPECT_EQ(entry.bm.rowsize, entry.bm.w) << c.file;
		EXPECT_EQ(entry.bm.bpp, 0) << c.file;
		EXPECT_EQ(entry.bm.data, nullptr) << c.file;
		EXPECT_EQ(entry.dir_type, CF_TYPE_MAPS) << c.file;
		EXPECT_EQ(entry.load_count, 1) << c.file;
		EXPECT_EQ(entry.data_size, 0u) << c.file;
	}
	EXPECT_EQ(bm_ram_used, 0u);
	EXPECT_EQ(readers.count("tga_read_bitmap") + readers.count("dds_read_bitmap"), 0u);
}

TEST_F(BitmapLoad, ANameIsSharedPerPathTypeOnly)
{
	write_game("data/maps/cockpit.tga", fake_image(4, 4, 32));
	start();
	const int first = bm_load("cockpit", CF_TYPE_MAPS);
	ASSERT_GE(first, 0);
	EXPECT_EQ(bm_load("COCKPIT.pcx", CF_TYPE_MAPS), first); // any case, any extension given
	EXPECT_EQ(slot(first).load_count, 2);
	EXPECT_EQ(readers.count("tga_read_header"), 1u);

	const int any = bm_load("cockpit", CF_TYPE_ANY);
	EXPECT_NE(any, first);
	EXPECT_EQ(bm_load(ZRK_string("cockpit")), any);
	EXPECT_EQ(slot(any).load_count, 2);

	const int duplicate = bm_load_duplicate("cockpit");
	EXPECT_NE(duplicate, any);
	EXPECT_EQ(slot(duplicate).load_count, 1);
	EXPECT_FALSE(bm_load_dup_flag);
}

TEST_F(BitmapLoad, NamesWithAnInnerDotNeverMatchTheirOwnSlot)
{
	write_game("data/maps/a.b.dds", fake_image(4, 4, 32));
	start();
	// a.b.c becomes a.b; the slot's name a.b.dds compares as a.b, the request as a.
	const int first = bm_load("a.b.c", CF_TYPE_ANY);
	ASSERT_GE(first, 0);
	const int second = bm_load("a.b.c", CF_TYPE_ANY);
	EXPECT_GE(second, 0);
	EXPECT_NE(second, first);
}

TEST_F(BitmapLoad, BaseNamesOf27CharactersFit)
{
	const std::string fits(27, 'n');
	const std::string too_long(28, 'n');
	write_game("data/maps/" + fits + ".tga", fake_image(1, 1, 32));
	start();
	EXPECT_GE(bm_load(fits.c_str(), CF_TYPE_ANY), 0);
	EXPECT_EQ(bm_load(too_long.c_str(), CF_TYPE_ANY), -1);
	EXPECT_EQ(boxes_with("Passed filename, '" + too_long +
						 "', is too long to support an extension!!\n\nMaximum length, minus the extension, is 27 "
						 "characters.\n"),
		1u);
}

TEST_F(BitmapLoad, FailuresGiveMinusOneAndLeaveNoSlot)
{
	write_game("data/maps/dxt2.dds", "not a fake image");
	write_game("data/maps/broken.tga", "neither");
	write_game("data/maps/unread.png", fake_image(4, 4, 32));
	start();

	EXPECT_EQ(bm_load("missing", CF_TYPE_ANY), -1);
	EXPECT_EQ(bm_load(nullptr, CF_TYPE_ANY), -1);
	EXPECT_EQ(bm_load("", CF_TYPE_ANY), -1);
	EXPECT_EQ(bm_load("dxt2", CF_TYPE_ANY), -1);
	EXPECT_TRUE(logged("DDS ERROR: Couldn't open 'dxt2.dds' -- DDS format was known but is not supported (ie. "
					   "DXT2/DXT4)\n"));
	EXPECT_EQ(bm_load("broken", CF_TYPE_ANY), -1);
	EXPECT_TRUE(logged("tga: Couldn't open 'broken.tga'\n"));
	EXPECT_EQ(bm_get_used_slots(), 0);
	EXPECT_TRUE(presenter->boxes.empty());

	// Without a reader for the kind, files of it do not load.
	readers.calls.clear();
	bm_readers().png_read_header = nullptr;
	EXPECT_EQ(bm_load("unread", CF_TYPE_ANY), -1);
	EXPECT_TRUE(logged("png: Couldn't open 'unread.png'\n"));
	EXPECT_EQ(bm_get_used_slots(), 0);
}

TEST_F(BitmapLoad, AnUnknownDdsCompressionIsFatal)
{
	write_game("data/maps/odd.dds", fake_image(4, 4, 32, "comp=2"));
	start();
	EXPECT_EQ(bm_load("odd", CF_TYPE_ANY), -1);
	EXPECT_EQ(boxes_with("Bad DDS file compression! Not using DXT1,3,5: odd.dds"), 1u);
	EXPECT_EQ(bm_get_used_slots(), 0);
}

TEST_F(BitmapLoad, EitherPrefersAnAnimation)
{
	write_game("data/maps/both.ani", test::fake_ani(4, 4, 6, 12));
	write_game("data/maps/both.tga", fake_image(4, 4, 32));
	write_game("data/maps/still.tga", fake_image(4, 4, 32));
	start();
	int frames = -1;
	int fps = -1;
	const int both = bm_load_either("both", &frames, &fps);
	EXPECT_EQ(slot(both).type, BM_TYPE::BM_TYPE_ANI);
	EXPECT_EQ(frames, 6);
	EXPECT_EQ(fps, 12);
	const int still = bm_load_either("still", &frames, &fps);
	EXPECT_EQ(slot(still).type, BM_TYPE::BM_TYPE_TGA);
	EXPECT_EQ(frames, 1);
	EXPECT_EQ(fps, 0);
	EXPECT_EQ(bm_load_either("none", &frames, &fps), -1);
	EXPECT_EQ(frames, 0);
}

TEST_F(BitmapLoad, CheckingANameLoadsAndGivesItBack)
{
	write_game("data/maps/exists.tga", fake_image(4, 4, 32));
	write_game("data/maps/moving.ani", test::fake_ani(4, 4, 2, 10));
	start();
	for (const char* name : {"", "none", "<NONE>", "missing"}) {
		EXPECT_FALSE(bm_check_bitmap_name(name)) << name;
	}
	EXPECT_TRUE(bm_check_bitmap_name("exists"));
	EXPECT_TRUE(bm_check_bitmap_name("moving"));
	EXPECT_EQ(bm_get_used_slots(), 0);

	// A name another user holds stays loaded for it.
	const int held = bm_load("exists", CF_TYPE_ANY);
	EXPECT_TRUE(bm_check_bitmap_name("exists"));
	EXPECT_TRUE(bm_is_valid(held));
	EXPECT_EQ(slot(held).load_count, 1);
}

class BitmapReload : public BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		write_game("data/maps/panel.dds", fake_image(256, 256, 32, "comp=5 mm=9"));
		write_game("data/maps/panel2.dds", fake_image(256, 256, 32, "comp=5 mm=9"));
		write_game("data/maps/big.dds", fake_image(512, 512, 32, "comp=5 mm=9"));
		write_game("data/maps/dxt1.dds", fake_image(256, 256, 32, "comp=1 mm=9"));
		write_game("data/maps/panel.tga", fake_image(256, 256, 32));
		start();
		handle = bm_load("panel", CF_TYPE_ANY);
		ASSERT_GE(handle, 0);
	}
	int handle = -1;
};

TEST_F(BitmapReload, OnlyAFileOfTheSameSizeAndFormatReplacesTheImage)
{
	ASSERT_NE(bm_lock(handle, 32, BMP_TEX_DXT5), nullptr);
	bm_unlock(handle);
	const uint32_t signature = slot(handle).signature;

	for (const char* other : {"big", "dxt1"}) {
		EXPECT_EQ(bm_reload(handle, other), -1) << other;
		EXPECT_TRUE(logged("BMPMAN: '" + std::string(other) +
						   ".dds' differs in size or format from 'panel.dds', not reloading\n"));
	}
	// The same name: nothing is freed.
	EXPECT_EQ(bm_reload(handle, "panel"), handle);
	EXPECT_EQ(slot(handle).signature, signature);
	EXPECT_NE(slot(handle).bm.data, nullptr);

	EXPECT_EQ(bm_reload(handle, "panel2"), handle);
	EXPECT_STREQ(slot(handle).filename, "panel2.dds");
	EXPECT_EQ(slot(handle).bm.data, nullptr);
	EXPECT_EQ(bm_ram_used, 0u);
	readers.calls.clear();
	ASSERT_NE(bm_lock(handle, 32, BMP_TEX_DXT5), nullptr);
	bm_unlock(handle);
	EXPECT_EQ(readers.calls, (std::vector<std::string>{"dds_read_bitmap:panel2.dds"}));
}

TEST_F(BitmapReload, RefusedWhileLockedForOtherKindsAndForBadArguments)
{
	ASSERT_NE(bm_lock(handle, 32, BMP_TEX_DXT5), nullptr);
	EXPECT_EQ(bm_reload(handle, "panel2"), -1);
	EXPECT_TRUE(logged("Trying to reload a bitmap that is still locked. Filename: panel.dds, ref_count: 1"));
	bm_unlock(handle);

	EXPECT_EQ(bm_reload(handle, ""), -1);
	EXPECT_EQ(bm_reload(handle, "missing"), -1);
	EXPECT_EQ(bm_reload(handle, std::string(28, 'x').c_str()), -1);
	// A user bitmap has no file kind to look for.
	ubyte pixels[4] = {};
	const int user = bm_create(32, 1, 1, pixels);
	EXPECT_EQ(bm_reload(user, "panel"), -1);
	// A released handle repoints nothing.
	ASSERT_EQ(bm_release(handle), 1);
	EXPECT_EQ(bm_reload(handle, "panel2"), -1);
	EXPECT_STREQ(slot(handle).filename, "IVE_BEEN_RELEASED!");
}

} // namespace
