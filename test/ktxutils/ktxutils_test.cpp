// KTX files: the header rules, the level walk with its padding, the copy of the levels (bounded by
// the size the header reports), the format mappings and the ETC2/EAC block decoders.

#include "ktxutils/ktxutils.h"

#include "util/block_vectors.h"
#include "util/image_files.h"

#include <gtest/gtest.h>

namespace {

struct KtxSpec {
	uint32_t endianness = 0x04030201;
	uint32_t gl_type = 0;
	uint32_t gl_format = 0;
	uint32_t internal_format = KTX_GL_COMPRESSED_RGB8_ETC2;
	uint32_t width = 4;
	uint32_t height = 4;
	uint32_t depth = 0;
	uint32_t array_elements = 0;
	uint32_t faces = 1;
	uint32_t levels = 1;
	std::string key_values;
};

const std::string KTX_IDENTIFIER = "\xAB\x4B\x54\x58\x20\x31\x31\xBB\x0D\x0A\x1A\x0A";

// The header, then each level as its size word, its bytes and the padding to 4 bytes.
std::string ktx_file(const KtxSpec& spec, const std::vector<std::string>& levels)
{
	test::ByteWriter w;
	w.bytes(KTX_IDENTIFIER).u32(spec.endianness).u32(spec.gl_type).u32(1).u32(spec.gl_format);
	w.u32(spec.internal_format).u32(0x1907).u32(spec.width).u32(spec.height).u32(spec.depth);
	w.u32(spec.array_elements).u32(spec.faces).u32(spec.levels).u32(static_cast<uint32_t>(spec.key_values.size()));
	w.bytes(spec.key_values);
	for (const auto& level : levels) {
		w.u32(static_cast<uint32_t>(level.size())).bytes(level).fill((4 - level.size() % 4) % 4, 0xEE);
	}
	return w.str();
}

class KtxTest : public test::ImageFileTest {};

TEST_F(KtxTest, HeaderRulesAndLevelSizes)
{
	struct Case {
		const char* name;
		KtxSpec spec;
		std::vector<std::string> levels;
		int result;
		int levels_out;
		size_t size;
		const char* log_line;
	};
	KtxSpec no_levels;
	no_levels.levels = 0;
	KtxSpec two;
	two.levels = 2;
	two.key_values = "KEYVALUE";
	KtxSpec cube;
	cube.faces = 6;
	KtxSpec array;
	array.array_elements = 2;
	KtxSpec volume;
	volume.depth = 4;
	KtxSpec uncompressed;
	uncompressed.gl_type = 0x1401;
	uncompressed.gl_format = 0x1908;
	KtxSpec unknown;
	unknown.internal_format = 0x8C00;
	KtxSpec big_endian;
	big_endian.endianness = 0x01020304;
	KtxSpec rgba;
	rgba.internal_format = KTX_GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC;
	const Case cases[] = {
		{"zero levels read as one", no_levels, {std::string(8, 'a')}, KTX_ERROR_NONE, 1, 8, nullptr},
		{"padding is skipped", two, {std::string(6, 'a'), std::string(8, 'b')}, KTX_ERROR_NONE, 2, 14, nullptr},
		{"cube map", cube, {std::string(8, 'a')}, KTX_ERROR_NOT_2D, 0, 0, "only 2D textures are supported. File: "},
		{"texture array", array, {std::string(8, 'a')}, KTX_ERROR_NOT_2D, 0, 0, "only 2D textures are supported. File: "},
		{"volume", volume, {std::string(8, 'a')}, KTX_ERROR_NOT_2D, 0, 0, "only 2D textures are supported. File: "},
		{"uncompressed", uncompressed, {std::string(8, 'a')}, KTX_ERROR_FORMAT, 0, 0, "unsupported texture format on file: "},
		{"not etc2", unknown, {std::string(8, 'a')}, KTX_ERROR_FORMAT, 0, 0, "unsupported texture format on file: "},
		{"other byte order", big_endian, {std::string(8, 'a')}, KTX_ERROR_HEADER, 0, 0, "parse header error. File: "},
		{"rgba", rgba, {std::string(16, 'a')}, KTX_ERROR_NONE, 1, 16, nullptr},
	};
	int index = 0;
	for (const auto& c : cases) {
		add_map("case" + std::to_string(index++) + ".ktx", ktx_file(c.spec, c.levels));
	}
	add_map("short.ktx", KTX_IDENTIFIER + "\x01\x02");
	start();

	index = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const std::string name = "case" + std::to_string(index++);
		int width = -1, height = -1, bpp = -1, type = -1, levels = -1;
		size_t size = 0;
		EXPECT_EQ(ktx_read_header(name.c_str(), nullptr, &width, &height, &bpp, &type, &levels, &size), c.result);
		if (c.log_line != nullptr) {
			EXPECT_NE(log_text().find(std::string(c.log_line) + "file='" + name + "'"), std::string::npos)
				<< log_text();
		}
		if (c.result == KTX_ERROR_NONE) {
			EXPECT_EQ(width, 4);
			EXPECT_EQ(height, 4);
			EXPECT_EQ(levels, c.levels_out);
			EXPECT_EQ(size, c.size);
		}
	}

	int bpp = 0, type = 0;
	ASSERT_EQ(ktx_read_header("case8", nullptr, nullptr, nullptr, &bpp, &type), KTX_ERROR_NONE);
	EXPECT_EQ(bpp, 32);
	EXPECT_EQ(type, 26);
	EXPECT_EQ(ktx_read_header("short"), KTX_ERROR_HEADER);
	EXPECT_EQ(ktx_read_header("missing"), KTX_ERROR_OPEN);
}

TEST_F(KtxTest, BitmapCopiesEveryLevelWithoutPadding)
{
	KtxSpec two;
	two.levels = 2;
	add_map("two.ktx", ktx_file(two, {"ABCDEF", "GHIJKLMN"}));
	KtxSpec uncompressed;
	uncompressed.gl_type = 0x1401;
	add_map("raw.ktx", ktx_file(uncompressed, {"ABCD"}));
	add_map("short.ktx", KTX_IDENTIFIER);
	start();

	size_t size = 0;
	ASSERT_EQ(ktx_read_header("two", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &size), KTX_ERROR_NONE);
	std::vector<ubyte> dest(size + 4, '.');
	ubyte bpp = 99;
	ASSERT_EQ(ktx_read_bitmap("two", dest.data(), &bpp), KTX_ERROR_NONE);
	EXPECT_EQ(std::string(dest.begin(), dest.end()), "ABCDEFGHIJKLMN....");
	EXPECT_EQ(bpp, 0);

	EXPECT_EQ(ktx_read_bitmap("raw", dest.data(), &bpp), KTX_ERROR_FORMAT);
	EXPECT_EQ(ktx_read_bitmap("short", dest.data(), &bpp), KTX_ERROR_HEADER);
	EXPECT_EQ(ktx_read_bitmap("missing", dest.data(), &bpp), KTX_ERROR_OPEN);
}

// Level sizes used to be summed in 32 bits and copied unchecked: sizes whose sum wraps around
// reported a small buffer that the copy then overran.
TEST_F(KtxTest, LevelSizesBeyondTwoGigabytesAreRefused)
{
	KtxSpec two;
	two.levels = 2;
	test::ByteWriter w;
	w.bytes(ktx_file(two, {}));
	w.u32(0xFFFFFFF8).bytes("ABCDEFGH").u32(0x10).bytes("0123456789abcdef");
	add_map("wrap.ktx", w.str());
	start();

	size_t size = 0;
	EXPECT_EQ(ktx_read_header("wrap", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &size), KTX_ERROR_HEADER);
	EXPECT_EQ(size, 0u);
	std::vector<ubyte> dest(16, '.');
	EXPECT_EQ(ktx_read_bitmap("wrap", dest.data()), KTX_ERROR_HEADER);
	EXPECT_EQ(std::string(dest.begin(), dest.end()), std::string(16, '.'));
}

TEST(KtxFormats, MappingsBetweenFormatsTypesAndCodes)
{
	struct Case {
		uint32_t format;
		int type;
		int block;
		int code;
	};
	const Case cases[] = {{0x9274, 21, 8, 100}, {0x9275, 22, 8, 102}, {0x9276, 23, 8, 104}, {0x9277, 24, 8, 105},
		{0x9278, 25, 16, 101}, {0x9279, 26, 16, 103}};
	for (const auto& c : cases) {
		EXPECT_EQ(ktx_format_to_type(c.format), c.type);
		EXPECT_EQ(ktx_block_size(c.format), c.block);
		EXPECT_EQ(ktx_code_to_format(c.code), c.format);
	}
	EXPECT_EQ(ktx_format_to_type(0x8D64), 0);
	EXPECT_EQ(ktx_block_size(0x8D64), 0);
	EXPECT_EQ(ktx_code_to_format(7), 0u);
}

std::vector<int> decode(void (*decoder)(const ubyte*, ubyte*, size_t), const std::vector<ubyte>& block)
{
	ubyte out[64];
	decoder(block.data(), out, 16);
	return std::vector<int>(out, out + 64);
}

TEST(EtcBlockDecoders, MatchAnIndependentDecoderInEveryMode)
{
	for (const auto& v : test::etc2_rgb_vectors()) {
		SCOPED_TRACE(v.name);
		EXPECT_EQ(decode(etc2_decode_rgb_block, v.block), std::vector<int>(v.pixels.begin(), v.pixels.end()));
	}
	for (const auto& v : test::etc2_punch_through_vectors()) {
		SCOPED_TRACE(std::string("punch-through ") + v.name);
		EXPECT_EQ(decode(etc2_decode_rgb_a1_block, v.block), std::vector<int>(v.pixels.begin(), v.pixels.end()));
	}
	for (const auto& v : test::etc2_rgba_vectors()) {
		SCOPED_TRACE(v.name);
		EXPECT_EQ(decode(etc2_decode_rgba_block, v.block), std::vector<int>(v.pixels.begin(), v.pixels.end()));
	}
}

TEST(EtcBlockDecoders, PunchThroughIndexTwoIsTransparentOnlyWithoutTheOpaqueBit)
{
	// Differential block, opaque bit (bit 33) clear, every pixel index 2 (high bits set, low clear).
	const std::vector<ubyte> block = {0x80, 0x80, 0x80, 0x00, 0xFF, 0xFF, 0x00, 0x00};
	const auto a1 = decode(etc2_decode_rgb_a1_block, block);
	EXPECT_EQ(a1, std::vector<int>(64, 0));
	// The same bits as a plain RGB block: individual mode, a colour in every pixel.
	const auto rgb = decode(etc2_decode_rgb_block, block);
	for (int i = 0; i < 16; ++i) {
		EXPECT_EQ(rgb[i * 4 + 3], 255);
	}
	EXPECT_NE(std::vector<int>(rgb.begin(), rgb.begin() + 3), std::vector<int>(3, 0));
}

TEST(EtcBlockDecoders, EacWritesOnlyAlpha)
{
	// Base 100, multiplier 2, table 0, every index 7 (+14): 128.
	const std::vector<ubyte> block = {100, 0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
	ubyte out[64];
	std::fill(out, out + 64, 7);
	eac_decode_alpha(block.data(), out, 16);
	for (int i = 0; i < 16; ++i) {
		EXPECT_EQ(out[i * 4 + 3], 128);
		EXPECT_EQ(out[i * 4], 7);
	}
}

} // namespace
