// PCX files: the header rules, the run-length decoding across rows and padding columns, the pixel
// conversion at each depth, and data that ends early.

#include "pcxutils/pcxutils.h"

#include "bmpman/bmpman.h"
#include "util/image_files.h"

#include <gtest/gtest.h>

namespace {

struct PcxSpec {
	int version = 5;
	int bits = 8;
	int planes = 1;
	int xmin = 0;
	int ymin = 0;
	int xmax = 0;
	int ymax = 0;
	int bytes_per_line = 0;
};

std::string palette_with(std::initializer_list<std::pair<int, std::vector<int>>> entries)
{
	std::string palette(768, '\0');
	for (int i = 0; i < 256; ++i) {
		palette[i * 3] = static_cast<char>(i);
		palette[i * 3 + 1] = static_cast<char>(i / 2);
		palette[i * 3 + 2] = static_cast<char>(255 - i);
	}
	for (const auto& e : entries) {
		for (int c = 0; c < 3; ++c) {
			palette[e.first * 3 + c] = static_cast<char>(e.second[c]);
		}
	}
	return palette;
}

std::string pcx_file(const PcxSpec& spec, const std::string& encoded, const std::string& palette)
{
	test::ByteWriter w;
	w.u8(10).u8(spec.version).u8(1).u8(spec.bits).u16(spec.xmin).u16(spec.ymin).u16(spec.xmax).u16(spec.ymax);
	w.fill(53, 0).u8(spec.planes).u16(spec.bytes_per_line).fill(60, 0);
	w.bytes(encoded).u8(12).bytes(palette);
	return w.str();
}

PcxSpec sized(int width, int height, int bytes_per_line)
{
	PcxSpec s;
	s.xmin = 10;
	s.xmax = 10 + width - 1;
	s.ymin = 3;
	s.ymax = 3 + height - 1;
	s.bytes_per_line = bytes_per_line;
	return s;
}

class PcxTest : public test::ImageFileTest {
  protected:
	std::vector<ubyte> read(const char* name, int width, int height, int bytes, bool aabitmap = false,
		bool raw = false, int expected = PCX_ERROR_NONE)
	{
		std::vector<ubyte> dest(static_cast<size_t>(width) * height * bytes + 8, 0);
		EXPECT_EQ(pcx_read_bitmap(name, dest.data(), bytes, aabitmap, raw), expected);
		for (size_t i = static_cast<size_t>(width) * height * bytes; i < dest.size(); ++i) {
			EXPECT_EQ(dest[i], 0) << "written past the image";
		}
		dest.resize(static_cast<size_t>(width) * height * bytes);
		return dest;
	}
};

TEST_F(PcxTest, HeaderRules)
{
	PcxSpec v3 = sized(4, 2, 4);
	v3.version = 3;
	PcxSpec rgb = sized(4, 2, 4);
	rgb.bits = 24;
	PcxSpec planes = sized(4, 2, 4);
	planes.planes = 3;
	PcxSpec inverted = sized(4, 2, 4);
	inverted.xmax = inverted.xmin - 1;
	PcxSpec upside = sized(4, 2, 4);
	upside.ymax = upside.ymin - 5;
	add_map("good.pcx", pcx_file(sized(4, 2, 4), std::string(8, '\x01'), palette_with({{1, {9, 8, 7}}})));
	add_map("v3.pcx", pcx_file(v3, "", palette_with({})));
	add_map("rgb.pcx", pcx_file(rgb, "", palette_with({})));
	add_map("planes.pcx", pcx_file(planes, "", palette_with({})));
	add_map("inverted.pcx", pcx_file(inverted, "", palette_with({})));
	add_map("upside.pcx", pcx_file(upside, "", palette_with({})));
	add_map("tiny.pcx", std::string(100, '\x0A'));
	start();

	int width = 0, height = 0, bpp = 0;
	ubyte palette[768];
	ASSERT_EQ(pcx_read_header("good", nullptr, &width, &height, &bpp, palette), PCX_ERROR_NONE);
	EXPECT_EQ(width, 4);
	EXPECT_EQ(height, 2);
	EXPECT_EQ(bpp, 8);
	EXPECT_EQ((std::vector<int>{palette[3], palette[4], palette[5]}), (std::vector<int>{9, 8, 7}));

	const char* wrong[] = {"v3", "rgb", "planes", "inverted", "upside"};
	for (const char* name : wrong) {
		SCOPED_TRACE(name);
		EXPECT_EQ(pcx_read_header(name), PCX_ERROR_WRONG_VERSION);
		std::vector<ubyte> dest(64, 0);
		EXPECT_EQ(pcx_read_bitmap(name, dest.data(), 1, false, false), PCX_ERROR_WRONG_VERSION);
	}
	EXPECT_EQ(pcx_read_header("tiny"), PCX_ERROR_NO_HEADER);
	EXPECT_EQ(pcx_read_header("missing"), PCX_ERROR_OPENING);
}

TEST_F(PcxTest, RunsCrossRowsAndPaddingColumnsAreDropped)
{
	// 3 x 2 with 3 and 4 bytes per line: a run of 4 crosses from the first row into the second.
	add_map("plain.pcx", pcx_file(sized(3, 2, 3), std::string("\xC4\x05\x06\x07", 4), palette_with({})));
	add_map("padded.pcx", pcx_file(sized(3, 2, 4), std::string("\xC3\x05\x63\xC2\x06\x07\x09", 7), palette_with({})));
	start();
	const auto plain = read("plain", 3, 2, 1, false, true);
	EXPECT_EQ(plain, (std::vector<ubyte>{5, 5, 5, 5, 6, 7}));
	const auto padded = read("padded", 3, 2, 1, false, true);
	EXPECT_EQ(padded, (std::vector<ubyte>{5, 5, 5, 6, 6, 7}));
}

TEST_F(PcxTest, PixelsAtEveryDepth)
{
	// Indices 1, 14, 15, 200 and the two greens.
	const std::string encoded = std::string("\x01\x0E\x0F\xC1\xC8\x02\x03", 7);
	add_map("pixels.pcx",
		pcx_file(sized(6, 1, 6), encoded, palette_with({{2, {0, 255, 0}}, {3, {0, 254, 0}}, {1, {10, 20, 30}}})));
	start();

	EXPECT_EQ(read("pixels", 6, 1, 1), (std::vector<ubyte>{17, 238, 17, 0, 34, 51}));
	EXPECT_EQ(read("pixels", 6, 1, 1, false, true), (std::vector<ubyte>{1, 14, 15, 200, 2, 3}));

	const auto bgra = read("pixels", 6, 1, 4);
	EXPECT_EQ(std::vector<ubyte>(bgra.begin(), bgra.begin() + 4), (std::vector<ubyte>{30, 20, 10, 255}));
	EXPECT_EQ(std::vector<ubyte>(bgra.begin() + 16, bgra.begin() + 20), (std::vector<ubyte>{0, 0, 0, 0}));
	EXPECT_EQ(std::vector<ubyte>(bgra.begin() + 20, bgra.end()), (std::vector<ubyte>{0, 254, 0, 255}));

	const auto indices16 = read("pixels", 6, 1, 2, true);
	EXPECT_EQ(indices16[6], 200);
	EXPECT_EQ(indices16[7], 0);

	// 16 bits through the texture format's packer: 1-5-5-5, alpha in bit 15, green is transparent.
	bm_select_texture_format();
	const auto packed = read("pixels", 6, 1, 2);
	bm_select_screen_format();
	const auto at = [&](int i) { return packed[i * 2] | (packed[i * 2 + 1] << 8); };
	EXPECT_EQ(at(0), 0x8000 | (1 << 10) | (2 << 5) | 3);
	EXPECT_EQ(at(4), 0);

	EXPECT_EQ(read("pixels", 6, 1, 3), std::vector<ubyte>(18, 0)) << "3 bytes per pixel write nothing";
}

TEST_F(PcxTest, DataEndingEarlyStopsInsideTheBuffer)
{
	answer_reports();
	// 64 x 64 needs 4096 pixels; the data holds 3, then the palette marker and a black palette are
	// read as data up to the end of the file.
	add_map("short.pcx", pcx_file(sized(64, 64, 64), std::string("\x01\x01\x01", 3), std::string(768, '\0')));
	start();
	const auto pixels = read("short", 64, 64, 1, false, true);
	EXPECT_EQ(pixels[0], 1);
	bool reported = false;
	for (const auto& box : presenter->boxes) {
		reported = reported || box.message.find("filled > 0") != std::string::npos;
	}
	EXPECT_TRUE(reported);
}

} // namespace
