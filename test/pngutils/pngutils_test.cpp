// Still PNG images: the header and pixel reads for every colour type, interlacing, bad data, the
// writer (file and Base64) and the Base64 codec.

#include "pngutils/pngutils.h"

#include "pngutils/png_fixture.h"
#include "util/image_files.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class PngTest : public test::ImageFileTest {};

std::string bytes(std::initializer_list<int> values)
{
	std::string out;
	for (int v : values) {
		out += static_cast<char>(v);
	}
	return out;
}

TEST_F(PngTest, HeaderAndPixelsByColourType)
{
	test::PngSpec rgb16;
	rgb16.width = 2;
	rgb16.color_type = PNG_COLOR_TYPE_RGB;
	rgb16.bit_depth = 16;
	rgb16.rows = {bytes({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0x00, 0x80, 0x00, 0x01, 0x00})};

	test::PngSpec palette;
	palette.width = 2;
	palette.color_type = PNG_COLOR_TYPE_PALETTE;
	palette.palette = {{10, 20, 30}, {40, 50, 60}};
	palette.trans_alpha = {128};
	palette.rows = {bytes({0, 1})};

	test::PngSpec gray1;
	gray1.width = 8;
	gray1.color_type = PNG_COLOR_TYPE_GRAY;
	gray1.bit_depth = 1;
	gray1.rows = {bytes({0xA0})};

	test::PngSpec gray_alpha;
	gray_alpha.color_type = PNG_COLOR_TYPE_GRAY_ALPHA;
	gray_alpha.rows = {bytes({77, 99})};

	test::PngSpec rgba;
	rgba.rows = {bytes({1, 2, 3, 4})};

	struct Case {
		const char* name;
		test::PngSpec spec;
		int header_bpp;
		int pixel_bpp;
		std::string pixels;
	};
	const Case cases[] = {
		{"rgb16", rgb16, 24, 24, bytes({0x9A, 0x56, 0x12, 0x01, 0x80, 0xFF})},
		{"palette", palette, 8, 32, bytes({30, 20, 10, 128, 60, 50, 40, 255})},
		{"gray1", gray1, 1, 8, bytes({255, 0, 255, 0, 0, 0, 0, 0})},
		{"grayalpha", gray_alpha, 16, 16, bytes({77, 99})},
		{"rgba", rgba, 32, 32, bytes({3, 2, 1, 4})},
	};
	for (const auto& c : cases) {
		add_map(std::string(c.name) + ".png", test::png_file(c.spec));
	}
	start();

	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		int w = 0, h = 0, bpp = 0;
		ASSERT_EQ(png_read_header(c.name, nullptr, &w, &h, &bpp), 0);
		EXPECT_EQ(w, static_cast<int>(c.spec.width));
		EXPECT_EQ(h, 1);
		EXPECT_EQ(bpp, c.header_bpp);
		std::vector<ubyte> image(static_cast<size_t>(w) * h * 4, 0xEE);
		int pixel_bpp = 0;
		ASSERT_EQ(png_read_bitmap(c.name, image.data(), &pixel_bpp), 0);
		EXPECT_EQ(pixel_bpp, c.pixel_bpp);
		EXPECT_EQ(std::string(image.begin(), image.begin() + c.pixels.size()), c.pixels);
	}
}

TEST_F(PngTest, InterlacedDecodesLikeItsTwin)
{
	test::PngSpec plain;
	plain.width = 9;
	plain.height = 7;
	for (uint32_t y = 0; y < plain.height; ++y) {
		std::string row;
		for (uint32_t x = 0; x < plain.width; ++x) {
			row += bytes({static_cast<int>(x * 20), static_cast<int>(y * 30), static_cast<int>(x + y), 255});
		}
		plain.rows.push_back(row);
	}
	test::PngSpec interlaced = plain;
	interlaced.interlaced = true;
	add_map("plain.png", test::png_file(plain));
	add_map("interlaced.png", test::png_file(interlaced));
	start();
	std::vector<ubyte> a(9 * 7 * 4), b(9 * 7 * 4);
	ASSERT_EQ(png_read_bitmap("plain", a.data(), nullptr), 0);
	ASSERT_EQ(png_read_bitmap("interlaced", b.data(), nullptr), 0);
	EXPECT_EQ(a, b);
}

TEST_F(PngTest, BadDataFailsWithItsLogLines)
{
	add_map("text.png", "this is not a png file at all");
	test::PngSpec spec;
	spec.rows = {bytes({1, 2, 3, 4})};
	const std::string good = test::png_file(spec);
	add_map("cut.png", good.substr(0, good.size() - 20));
	start();

	int w = 0;
	EXPECT_EQ(png_read_header("text", nullptr, &w), 1);
	EXPECT_NE(log_text().find("PNG error while reading header of text: "), std::string::npos);
	EXPECT_NE(log_text().find("png_read_header: something went wrong\n"), std::string::npos);
	std::vector<ubyte> image(64);
	EXPECT_EQ(png_read_bitmap("text", image.data(), nullptr), 1);
	EXPECT_NE(log_text().find("PNG error while reading pixel data of text: "), std::string::npos);
	EXPECT_NE(log_text().find("png_read_bitmap: something went wrong\n"), std::string::npos);
	EXPECT_EQ(png_read_bitmap("cut", image.data(), nullptr), 1);
	EXPECT_EQ(png_read_header("missing"), 1);

	// A failed header read on the caller's file leaves it open.
	CFILE* file = cfopen(LOCATION, "text.png", "rb", CF_TYPE_ANY);
	ASSERT_NE(file, nullptr);
	EXPECT_EQ(png_read_header("text", file), 1);
	EXPECT_EQ(cfseek(file, 0, 0), 0) << "still open";
	cfclose(file);
}

TEST_F(PngTest, WriterFlipsRowsAndReadsBack)
{
	add_map("placeholder.pcx", "");
	start();
	// 1 x 2: red over blue.
	const ubyte data[8] = {255, 0, 0, 255, 0, 0, 255, 255};
	const std::string path = game("data/maps/written.png");
	ASSERT_TRUE(png_write_rgba_file(engine(path).c_str(), 1, 2, true, data));
	cf_rebuild_index();
	std::vector<ubyte> image(8);
	int bpp = 0;
	ASSERT_EQ(png_read_bitmap("written", image.data(), &bpp), 0);
	EXPECT_EQ(bpp, 32);
	EXPECT_EQ(image, (std::vector<ubyte>{255, 0, 0, 255, 0, 0, 255, 255})) << "blue first, in B G R A";

	EXPECT_FALSE(png_write_rgba_file(engine(game("no/such/folder/x.png")).c_str(), 1, 1, false, data));
}

TEST_F(PngTest, Base64WriterAndReader)
{
	start();
	std::vector<ubyte> data;
	for (int i = 0; i < 5 * 3; ++i) {
		data.insert(data.end(), {static_cast<ubyte>(i * 10), static_cast<ubyte>(255 - i), static_cast<ubyte>(i), 200});
	}
	const ZRK_string text = png_write_rgba_base64(5, 3, false, data.data());
	ASSERT_FALSE(text.empty());
	EXPECT_EQ(text.size() % 4, 0u);

	int w = 0, h = 0, bpp = 0;
	ASSERT_EQ(png_read_header_from_base64(text, &w, &h, &bpp), 0);
	EXPECT_EQ(w, 5);
	EXPECT_EQ(h, 3);
	EXPECT_EQ(bpp, 32);
	std::vector<ubyte> image(5 * 3 * 4);
	ASSERT_EQ(png_read_bitmap_from_base64(text, image.data(), &bpp), 0);
	for (size_t i = 0; i < data.size(); i += 4) {
		ASSERT_EQ(image[i], data[i + 2]);
		ASSERT_EQ(image[i + 1], data[i + 1]);
		ASSERT_EQ(image[i + 2], data[i]);
		ASSERT_EQ(image[i + 3], data[i + 3]);
	}

	// Text that ends early: the read stays inside the decoded bytes and fails.
	EXPECT_EQ(png_read_bitmap_from_base64(text.substr(0, text.size() / 2), image.data(), &bpp), 1);
	EXPECT_NE(log_text().find("PNG error while parsing base64 PNG: "), std::string::npos);
}

TEST(Base64, EncodesAndDecodesAsRfc4648)
{
	struct Case {
		std::string plain;
		std::string encoded;
	};
	const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
		{"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xFB\xFF", 2), "+/8="}};
	for (const auto& c : cases) {
		std::ostringstream out;
		encode_base64_to(out, reinterpret_cast<const ubyte*>(c.plain.data()), c.plain.size());
		EXPECT_EQ(out.str(), c.encoded);
		const auto decoded = decode_base64(c.encoded);
		EXPECT_EQ(std::string(decoded.begin(), decoded.end()), c.plain);
	}
	// Decoding stops at the first '=', space or character outside the alphabet.
	const auto stop_at_space = decode_base64("Zm9v YmFy");
	EXPECT_EQ(std::string(stop_at_space.begin(), stop_at_space.end()), "foo");
	const auto stop_at_bad = decode_base64("Zm9vY*mFy");
	EXPECT_EQ(std::string(stop_at_bad.begin(), stop_at_bad.end()), "foo");
	const auto stop_at_pad = decode_base64("Zm8=Zm9v");
	EXPECT_EQ(std::string(stop_at_pad.begin(), stop_at_pad.end()), "fo");
	EXPECT_TRUE(base64_char_ok('+'));
	EXPECT_FALSE(base64_char_ok('-'));
}

} // namespace
