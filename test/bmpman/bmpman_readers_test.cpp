// Image files loaded through the program's own readers: the bitmap manager finds a file by name,
// reads its header through the reader of its kind and its pixels at the first lock.

#include "bmpman/bmpman.h"

#include "bmpman/bm_type_readers.h"
#include "cfile/cfile_fixture.h"
#include "graphics/2d.h"
#include "pngutils/pngutils.h"
#include "util/image_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BitmapFiles : public test::ImageFileTest {
  protected:
	void SetUp() override
	{
		ImageFileTest::SetUp();
		bm_reset();
		bm_readers() = bm_default_image_readers();
	}
	void TearDown() override
	{
		bm_close();
		ImageFileTest::TearDown();
	}

	// The pixel at (x, y) of a locked bitmap as B, G, R (and A at 32 bits).
	static std::vector<int> pixel(const bitmap* bmp, int x, int y)
	{
		const size_t size = static_cast<size_t>(bmp->bpp / 8);
		const ubyte* p = bmp->data + (static_cast<size_t>(y) * bmp->w + x) * size;
		return std::vector<int>(p, p + size);
	}
};

// A 2x2 true-colour TGA stored top row first: blue, green / red, white.
std::string tga_2x2()
{
	test::ByteWriter file;
	file.u8(0).u8(0).u8(2).fill(5, 0).u16(0).u16(0).u16(2).u16(2).u8(24).u8(0x20);
	file.u8(255).u8(0).u8(0).u8(0).u8(255).u8(0);
	file.u8(0).u8(0).u8(255).u8(255).u8(255).u8(255);
	return file.str();
}

TEST_F(BitmapFiles, StillImagesLoadAndLockThroughTheirReaders)
{
	add_map("crate.tga", tga_2x2());
	const ubyte rgba[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
	const ZRK_vector<ubyte> png = decode_base64(png_write_rgba_base64(3, 1, false, rgba));
	ASSERT_FALSE(png.empty());
	add_map("panel.png", std::string(png.begin(), png.end()));
	start();

	const int crate = bm_load("crate", CF_TYPE_ANY);
	ASSERT_GE(crate, 0);
	int w = 0;
	int h = 0;
	bm_get_info(crate, &w, &h);
	EXPECT_EQ(w, 2);
	EXPECT_EQ(h, 2);
	EXPECT_EQ(bm_get_type(crate), BM_TYPE::BM_TYPE_TGA);
	const bitmap* bmp = bm_lock(crate, 32, BMP_TEX_OTHER);
	ASSERT_NE(bmp, nullptr);
	ASSERT_NE(bmp->data, nullptr);
	// A file without alpha is kept at its own depth.
	ASSERT_EQ(bmp->bpp, 24);
	EXPECT_EQ(pixel(bmp, 0, 0), (std::vector<int>{255, 0, 0}));
	EXPECT_EQ(pixel(bmp, 1, 0), (std::vector<int>{0, 255, 0}));
	EXPECT_EQ(pixel(bmp, 0, 1), (std::vector<int>{0, 0, 255}));
	bm_unlock(crate);

	const int panel = bm_load("panel", CF_TYPE_ANY);
	ASSERT_GE(panel, 0);
	EXPECT_EQ(bm_get_type(panel), BM_TYPE::BM_TYPE_PNG);
	EXPECT_TRUE(bm_has_alpha_channel(panel));
	bmp = bm_lock(panel, 32, BMP_TEX_OTHER);
	ASSERT_NE(bmp, nullptr);
	ASSERT_EQ(bmp->bpp, 32);
	EXPECT_EQ(pixel(bmp, 1, 0), (std::vector<int>{70, 60, 50, 80}));
	bm_unlock(panel);
}

TEST_F(BitmapFiles, ADamagedFileDoesNotLoad)
{
	add_map("broken.tga", tga_2x2().substr(0, 10));
	start();
	EXPECT_LT(bm_load("broken", CF_TYPE_ANY), 0);
}

} // namespace
