// TGA files: the header, row order, uncompressed and run-length data, the pixel conversions, the
// image ID, colour map and TGA 2.0 footer that are not pixels, and damaged data.

#include "tgautils/tgautils.h"

#include "bmpman/bmpman.h"
#include "util/image_files.h"

#include <gtest/gtest.h>

namespace {

struct TgaSpec {
	int id_length = 0;
	int color_map_type = 0;
	int image_type = 2;
	int cmap_length = 0;
	int width = 2;
	int height = 2;
	int depth = 24;
	int descriptor = 0;
};

std::string tga_file(const TgaSpec& spec, const std::string& pixels, const std::string& after = "")
{
	test::ByteWriter w;
	w.u8(spec.id_length).u8(spec.color_map_type).u8(spec.image_type).u16(0).u16(spec.cmap_length).u8(24);
	w.u16(0).u16(0).u16(spec.width).u16(spec.height).u8(spec.depth).u8(spec.descriptor);
	w.fill(spec.id_length, 'I').fill(static_cast<size_t>(spec.cmap_length) * 3, 'C');
	w.bytes(pixels).bytes(after);
	return w.str();
}

// A 24-bit pixel: blue, green, red.
std::string bgr(int b, int g, int r)
{
	return std::string{static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
}

class TgaTest : public test::ImageFileTest {
  protected:
	std::vector<ubyte> read(const char* name, int width, int height, int dest_size, int expected = 0)
	{
		std::vector<ubyte> dest(static_cast<size_t>(width) * height * dest_size + 8, 0);
		EXPECT_EQ(tga_read_bitmap(name, dest.data(), dest_size), expected);
		for (size_t i = static_cast<size_t>(width) * height * dest_size; i < dest.size(); ++i) {
			EXPECT_EQ(dest[i], 0) << "written past the image";
		}
		dest.resize(static_cast<size_t>(width) * height * dest_size);
		return dest;
	}
};

TEST_F(TgaTest, HeaderReportsSizeAndDepth)
{
	TgaSpec wide;
	wide.width = 300;
	wide.height = 7;
	wide.depth = 32;
	TgaSpec mapped;
	mapped.depth = 8;
	mapped.image_type = 1;
	TgaSpec empty;
	empty.width = 0;
	TgaSpec negative;
	negative.height = -3;
	add_map("wide.tga", tga_file(wide, ""));
	add_map("mapped.tga", tga_file(mapped, ""));
	add_map("empty.tga", tga_file(empty, ""));
	add_map("negative.tga", tga_file(negative, ""));
	start();

	int w = 0, h = 0, bpp = 0;
	ASSERT_EQ(tga_read_header("wide.png", nullptr, &w, &h, &bpp), 0) << "the extension given is replaced";
	EXPECT_EQ(w, 300);
	EXPECT_EQ(h, 7);
	EXPECT_EQ(bpp, 32);
	EXPECT_EQ(tga_read_header("mapped"), 1);
	EXPECT_EQ(tga_read_header("empty"), 1);
	EXPECT_EQ(tga_read_header("negative"), 1);
	EXPECT_EQ(tga_read_header("missing"), 1);

	CFILE* file = cfopen(LOCATION, "wide.tga", "rb", CF_TYPE_ANY);
	ASSERT_NE(file, nullptr);
	EXPECT_EQ(tga_read_header("ignored", file, &w), 0);
	EXPECT_EQ(cftell(file), 18);
	cfclose(file);
}

TEST_F(TgaTest, RowOrderFollowsTheDescriptor)
{
	const std::string pixels = bgr(1, 2, 3) + bgr(4, 5, 6) + bgr(7, 8, 9) + bgr(10, 11, 12);
	TgaSpec bottom_up;
	TgaSpec top_down;
	top_down.descriptor = 0x20;
	add_map("bottom.tga", tga_file(bottom_up, pixels));
	add_map("top.tga", tga_file(top_down, pixels));
	start();
	EXPECT_EQ(read("bottom", 2, 2, 4), (std::vector<ubyte>{7, 8, 9, 255, 10, 11, 12, 255, 1, 2, 3, 255, 4, 5, 6, 255}));
	EXPECT_EQ(read("top", 2, 2, 4), (std::vector<ubyte>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));
	EXPECT_EQ(read("top", 2, 2, 3), (std::vector<ubyte>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
	EXPECT_EQ(read("top", 2, 2, 2), (std::vector<ubyte>{1, 2, 4, 5, 7, 8, 10, 11}));
}

TEST_F(TgaTest, RunLengthPackets)
{
	TgaSpec rle;
	rle.image_type = 10;
	rle.width = 4;
	rle.height = 2;
	rle.descriptor = 0x20;
	rle.depth = 32;
	// Row 0: a run of 4; row 1: a raw packet of 2, then a run of 2.
	const std::string data = "\x83" + bgr(1, 2, 3) + "\x7F" + "\x01" + bgr(4, 5, 6) + "\x40" + bgr(7, 8, 9) + "\x41" +
							 "\x81" + bgr(10, 11, 12) + "\x42";
	add_map("rle.tga", tga_file(rle, data));

	TgaSpec overrun = rle;
	add_map("overrun.tga", tga_file(overrun, "\x84" + bgr(1, 2, 3) + "\x7F"));
	TgaSpec short_row = rle;
	add_map("short.tga", tga_file(short_row, "\x82" + bgr(1, 2, 3) + "\x7F"));
	start();

	const auto pixels = read("rle", 4, 2, 4);
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ((std::vector<ubyte>(pixels.begin() + i * 4, pixels.begin() + i * 4 + 4)),
			(std::vector<ubyte>{1, 2, 3, 0x7F}));
	}
	EXPECT_EQ((std::vector<ubyte>(pixels.begin() + 16, pixels.end())),
		(std::vector<ubyte>{4, 5, 6, 0x40, 7, 8, 9, 0x41, 10, 11, 12, 0x42, 10, 11, 12, 0x42}));

	read("overrun", 4, 2, 4, 1);
	read("short", 4, 2, 4, 1);
}

TEST_F(TgaTest, SixteenBitPixelsGoThroughThePacker)
{
	TgaSpec spec;
	spec.depth = 16;
	spec.width = 3;
	spec.height = 1;
	test::ByteWriter pixels;
	pixels.u16(0x03E0).u16(0x83E0).u16(0x7C00);
	add_map("sixteen.tga", tga_file(spec, pixels.str()));
	start();

	// The screen format's keyed packer: transparent is the green mask, opaque has no alpha bit.
	bm_select_screen_format();
	const auto keyed = read("sixteen", 3, 1, 2);
	bm_select_texture_format();
	const auto alpha = read("sixteen", 3, 1, 2);
	bm_select_screen_format();

	const auto at = [](const std::vector<ubyte>& p, int i) { return p[i * 2] | (p[i * 2 + 1] << 8); };
	EXPECT_EQ(at(keyed, 0), 0x07E0) << "pure green is the transparent colour";
	EXPECT_EQ(at(keyed, 1), 0x07E0) << "whatever bit 15 says";
	EXPECT_EQ(at(keyed, 2), 0xF800) << "red 248 in the 5-6-5 screen format";
	EXPECT_EQ(at(alpha, 0), 0);
	EXPECT_EQ(at(alpha, 2), 0xFC00) << "red 248 with the alpha bit in the 1-5-5-5 texture format";

	EXPECT_EQ(read("sixteen", 3, 1, 4), std::vector<ubyte>(12, 0)) << "16-bit sources fill only 16-bit destinations";
}

TEST_F(TgaTest, ImageIdColourMapAndFooterAreNotPixels)
{
	TgaSpec spec;
	spec.id_length = 10;
	spec.color_map_type = 1;
	spec.cmap_length = 2;
	spec.width = 1;
	spec.height = 1;
	test::ByteWriter footer;
	footer.fill(495, 'E').u32(18 + 10 + 6 + 3).u32(0).bytes("TRUEVISION-XFILE.").u8(0);
	add_map("footer.tga", tga_file(spec, bgr(1, 2, 3), footer.str()));
	start();
	EXPECT_EQ(read("footer", 1, 1, 4), (std::vector<ubyte>{1, 2, 3, 255}));
}

TEST_F(TgaTest, DamagedFilesFailWithoutReadingOrWritingOutside)
{
	TgaSpec truncated;
	truncated.width = 4;
	truncated.height = 4;
	TgaSpec gray;
	gray.image_type = 3;
	TgaSpec zero;
	zero.width = 0;
	TgaSpec bad_footer;
	bad_footer.width = 1;
	bad_footer.height = 1;
	test::ByteWriter footer;
	footer.u32(0x7FFFFFF0).u32(0).bytes("TRUEVISION-XFILE.").u8(0);
	add_map("truncated.tga", tga_file(truncated, bgr(1, 2, 3) + bgr(4, 5, 6)));
	add_map("gray.tga", tga_file(gray, bgr(1, 2, 3) + bgr(1, 2, 3) + bgr(1, 2, 3) + bgr(1, 2, 3)));
	add_map("zero.tga", tga_file(zero, bgr(1, 2, 3)));
	add_map("footer.tga", tga_file(bad_footer, bgr(1, 2, 3), footer.str()));
	start();
	read("truncated", 4, 4, 4, 1);
	read("gray", 2, 2, 4, 1);
	read("zero", 1, 1, 4, 1);
	EXPECT_EQ(read("footer", 1, 1, 4), (std::vector<ubyte>{1, 2, 3, 255}))
		<< "a footer offset beyond the file counts no trailer";
	read("missing", 1, 1, 4, 1);
}

} // namespace
