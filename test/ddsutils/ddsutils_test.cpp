// DDS files: header classification and the size rule, software decompression (level dropping,
// the block layout of sides that are not a multiple of 4), the BGRA preview read, the writer and
// the block decoders.

#include "ddsutils/ddsutils.h"

#include "osapi/osregistry.h"
#include "util/block_vectors.h"
#include "util/image_files.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint32_t fourcc(const char* code)
{
	return static_cast<uint32_t>(static_cast<unsigned char>(code[0])) |
		   (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 8) |
		   (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 16) |
		   (static_cast<uint32_t>(static_cast<unsigned char>(code[3])) << 24);
}

struct DdsSpec {
	uint32_t width = 4;
	uint32_t height = 4;
	uint32_t depth = 0;
	uint32_t levels = 1;
	uint32_t flags = 0x1007;
	uint32_t pf_flags = DDPF_FOURCC;
	uint32_t code = fourcc("DXT1");
	uint32_t bit_count = 0;
	uint32_t caps2 = 0;
	uint32_t dxgi_format = 98;
	uint32_t dimension = 3;
	uint32_t array_size = 1;
};

std::string dds_file(const DdsSpec& spec, const std::string& data = "")
{
	test::ByteWriter w;
	w.bytes("DDS ").u32(124).u32(spec.flags).u32(spec.height).u32(spec.width).u32(0).u32(spec.depth).u32(spec.levels);
	w.fill(44, 0);
	w.u32(32).u32(spec.pf_flags).u32(spec.code).u32(spec.bit_count).u32(0).u32(0).u32(0).u32(0);
	w.u32(0x1000).u32(spec.caps2).u32(0).u32(0).u32(0);
	if (spec.code == fourcc("DX10")) {
		w.u32(spec.dxgi_format).u32(spec.dimension).u32(0).u32(spec.array_size).u32(0);
	}
	w.bytes(data);
	return w.str();
}

// A BC1 block of one colour (565) in four-colour mode, every index 0.
std::string bc1_solid(uint16_t colour)
{
	test::ByteWriter w;
	w.u16(colour).u16(0).u32(0);
	return w.str();
}

bool capable_of(bool s3tc, bool bc7, gr_capability capability)
{
	if (capability == gr_capability::CAPABILITY_S3TC) {
		return s3tc;
	}
	if (capability == gr_capability::CAPABILITY_BPTC) {
		return bc7;
	}
	return false;
}

class DdsTest : public test::ImageFileTest {
  protected:
	void renderer_supports(bool s3tc, bool bc7)
	{
		m_caps.reset();
		m_caps.reset(new test::ScopedCapabilities(
			[s3tc, bc7](gr_capability capability) { return capable_of(s3tc, bc7, capability); }));
	}
	void SetUp() override
	{
		ImageFileTest::SetUp();
		renderer_supports(true, true);
	}
	void TearDown() override
	{
		m_caps.reset();
		ImageFileTest::TearDown();
	}

	std::unique_ptr<test::ScopedCapabilities> m_caps;
};

struct HeaderCase {
	const char* name;
	DdsSpec spec;
	bool s3tc;
	bool bc7;
	int result;
	int width;
	int height;
	int bpp;
	int code;
	int levels;
	size_t size;
};

DdsSpec spec_of(uint32_t w, uint32_t h, uint32_t levels, uint32_t code, uint32_t caps2 = 0)
{
	DdsSpec s;
	s.width = w;
	s.height = h;
	s.levels = levels;
	s.code = code;
	s.caps2 = caps2;
	return s;
}

DdsSpec rgb_spec(uint32_t w, uint32_t h, uint32_t bits, uint32_t caps2 = 0)
{
	DdsSpec s;
	s.width = w;
	s.height = h;
	s.pf_flags = DDPF_RGB;
	s.code = 0;
	s.bit_count = bits;
	s.caps2 = caps2;
	return s;
}

DdsSpec dx10_spec(uint32_t format, uint32_t caps2 = 0)
{
	DdsSpec s = spec_of(8, 8, 1, fourcc("DX10"), caps2);
	s.dxgi_format = format;
	return s;
}

constexpr uint32_t ALL_FACES = DDSCAPS2_CUBEMAP | DDSCAPS2_CUBEMAP_ALLFACES;

// Sizes of the 2048 x 2048 DXT5 file with 12 levels, decompressed from 1024 x 1024 down.
size_t decompressed_mip_chain(uint32_t side, int levels)
{
	size_t total = 0;
	for (int i = 0; i < levels; ++i) {
		const size_t s = std::max<size_t>(1, side >> i);
		total += s * s * 4 + (s < 4 ? (16 - s * s) * 4 : 0);
	}
	return total;
}

TEST_F(DdsTest, HeaderClassificationAndSize)
{
	const HeaderCase cases[] = {
		{"dxt5 with s3tc", spec_of(2048, 2048, 12, fourcc("DXT5")), true, true, DDS_ERROR_NONE, 2048, 2048, 32, DDS_DXT5,
			12, 0},
		{"dxt5 decompressed drops a level", spec_of(2048, 2048, 12, fourcc("DXT5")), false, true, DDS_ERROR_NONE, 1024,
			1024, 32, DDS_UNCOMPRESSED, 11, decompressed_mip_chain(1024, 11)},
		{"one level is always kept", spec_of(2048, 2048, 1, fourcc("DXT5")), false, true, DDS_ERROR_NONE, 2048, 2048, 32,
			DDS_UNCOMPRESSED, 1, 2048u * 2048u * 4u},
		{"1x1 dxt1 decompressed is padded", spec_of(1, 1, 1, fourcc("DXT1")), false, true, DDS_ERROR_NONE, 1, 1, 32,
			DDS_UNCOMPRESSED, 1, 64},
		{"1x1 dxt1 as stored", spec_of(1, 1, 1, fourcc("DXT1")), true, true, DDS_ERROR_NONE, 1, 1, 24, DDS_DXT1, 1, 8},
		{"dxt3 cube map", spec_of(4, 4, 1, fourcc("DXT3"), ALL_FACES), true, true, DDS_ERROR_NONE, 4, 4, 32,
			DDS_CUBEMAP_DXT3, 1, 96},
		{"cube map missing a face", spec_of(4, 4, 1, fourcc("DXT1"), DDSCAPS2_CUBEMAP | 0x7C00), true, true,
			DDS_ERROR_CUBEMAP_FACES, 0, 0, 0, 0, 0, 0},
		{"bc7 cube map", dx10_spec(98, ALL_FACES), true, true, DDS_ERROR_NONE, 8, 8, 32, DDS_BC7, 1, 6 * 64},
		{"bc7 decompressed", dx10_spec(99), true, false, DDS_ERROR_NONE, 8, 8, 32, DDS_UNCOMPRESSED, 1, 256},
		{"uncompressed of any size", rgb_spec(100, 60, 24), true, true, DDS_ERROR_NONE, 100, 60, 24, DDS_UNCOMPRESSED, 1,
			100 * 60 * 3},
		{"uncompressed cube map", rgb_spec(8, 8, 32, ALL_FACES), true, true, DDS_ERROR_NONE, 8, 8, 32,
			DDS_CUBEMAP_UNCOMPRESSED, 1, 6 * 256},
		{"compressed not a power of two", spec_of(100, 64, 1, fourcc("DXT1")), true, true, DDS_ERROR_NOT_POWER_OF_2, 0,
			0, 0, 0, 0, 0},
		{"decompressed not a power of two", spec_of(100, 64, 1, fourcc("DXT1")), false, true, DDS_ERROR_NONE, 100, 64,
			32, DDS_UNCOMPRESSED, 1, 100 * 64 * 4},
		{"dxt2", spec_of(4, 4, 1, fourcc("DXT2")), true, true, DDS_ERROR_UNSUPPORTED, 0, 0, 0, 0, 0, 0},
		{"dxt4", spec_of(4, 4, 1, fourcc("DXT4")), true, true, DDS_ERROR_UNSUPPORTED, 0, 0, 0, 0, 0, 0},
		{"dx10 not bc7", dx10_spec(71), true, true, DDS_ERROR_UNSUPPORTED, 0, 0, 0, 0, 0, 0},
		{"unknown fourcc", spec_of(4, 4, 1, fourcc("ATI2")), true, true, DDS_ERROR_BAD_FORMAT, 0, 0, 0, 0, 0, 0},
		{"neither fourcc nor rgb", rgb_spec(4, 4, 32, 0), true, true, DDS_ERROR_BAD_FORMAT, 0, 0, 0, 0, 0, 0},
		// Sizes beyond what any file holds are refused before anything is sized from them.
		{"size beyond 2 GiB", rgb_spec(65536, 65536, 32), true, true, DDS_ERROR_BAD_FORMAT, 0, 0, 0, 0, 0, 0},
		// Decompression would deliver only the small levels, but the pixel read holds all of them.
		{"stored levels beyond 2 GiB", spec_of(65536, 65536, 17, fourcc("DXT1")), false, true, DDS_ERROR_BAD_FORMAT, 0,
			0, 0, 0, 0, 0},
		{"level count beyond 2 GiB", spec_of(1, 1, 0xFFFFFFFF, fourcc("DXT1")), true, true, DDS_ERROR_BAD_FORMAT, 0, 0,
			0, 0, 0, 0},
	};
	int index = 0;
	for (const auto& c : cases) {
		DdsSpec spec = c.spec;
		if (std::string(c.name) == "neither fourcc nor rgb") {
			spec.pf_flags = 0;
		}
		add_map("case" + std::to_string(index++) + ".dds", dds_file(spec));
	}
	start();

	index = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		renderer_supports(c.s3tc, c.bc7);
		int width = -1, height = -1, bpp = -1, code = -1, levels = -1;
		size_t size = 0;
		const std::string name = "case" + std::to_string(index++);
		ASSERT_EQ(dds_read_header(name.c_str(), nullptr, &width, &height, &bpp, &code, &levels, &size), c.result);
		if (c.result != DDS_ERROR_NONE) {
			EXPECT_EQ(width, -1) << "no result is set on an error";
			continue;
		}
		EXPECT_EQ(width, c.width);
		EXPECT_EQ(height, c.height);
		EXPECT_EQ(bpp, c.bpp);
		EXPECT_EQ(code, c.code);
		EXPECT_EQ(levels, c.levels);
		if (c.size != 0) {
			EXPECT_EQ(size, c.size);
		}
	}
}

TEST_F(DdsTest, HeaderFromAnOpenFileLeavesItOpenAndMissingFilesAreNotFound)
{
	add_map("plain.dds", dds_file(spec_of(4, 4, 1, fourcc("DXT1"))));
	add_map("bad.dds", "DDX " + std::string(124, '\0'));
	start();
	EXPECT_EQ(dds_read_header("missing"), DDS_ERROR_NOT_FOUND);
	EXPECT_EQ(dds_read_header("bad"), DDS_ERROR_BAD_MAGIC);

	CFILE* file = cfopen(LOCATION, "plain.dds", "rb", CF_TYPE_ANY);
	ASSERT_NE(file, nullptr);
	int code = -1;
	EXPECT_EQ(dds_read_header("ignored", file, nullptr, nullptr, nullptr, &code), DDS_ERROR_NONE);
	EXPECT_EQ(code, DDS_DXT1);
	EXPECT_EQ(cftell(file), 128) << "the header is read from the file and the file stays open";
	cfclose(file);
}

TEST_F(DdsTest, CompressedDataIsHandedOnAsStored)
{
	const std::string blocks = bc1_solid(0xF800) + bc1_solid(0x07E0);
	add_map("two.dds", dds_file(spec_of(8, 4, 1, fourcc("DXT1")), blocks));
	start();
	size_t size = 0;
	ASSERT_EQ(dds_read_header("two", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &size), DDS_ERROR_NONE);
	ASSERT_EQ(size, blocks.size());
	std::vector<ubyte> dest(size);
	ubyte bpp = 0;
	ASSERT_EQ(dds_read_bitmap("two.dds", dest.data(), &bpp, CF_TYPE_MAPS), DDS_ERROR_NONE);
	EXPECT_EQ(bpp, 24);
	EXPECT_EQ(std::string(dest.begin(), dest.end()), blocks);
}

// Sides that are not a multiple of 4 (but at least 4) used to take whole 4x4 blocks at the level's
// row stride, writing past the level into the next one and past the end of the buffer.
TEST_F(DdsTest, DecompressionOfSidesNotAMultipleOfFourStaysInsideTheLevel)
{
	// 6 x 6 is 2 x 2 blocks: red, green / blue, white.
	const std::string blocks = bc1_solid(0xF800) + bc1_solid(0x07E0) + bc1_solid(0x001F) + bc1_solid(0xFFFF);
	add_map("six.dds", dds_file(spec_of(6, 6, 1, fourcc("DXT1")), blocks));
	start();
	renderer_supports(false, false);

	size_t size = 0;
	int code = -1;
	ASSERT_EQ(dds_read_header("six", nullptr, nullptr, nullptr, nullptr, &code, nullptr, &size), DDS_ERROR_NONE);
	EXPECT_EQ(code, DDS_UNCOMPRESSED);
	ASSERT_EQ(size, 6u * 6u * 4u);

	constexpr size_t GUARD = 64;
	std::vector<ubyte> dest(size + GUARD, 0xAB);
	ubyte bpp = 0;
	ASSERT_EQ(dds_read_bitmap("six", dest.data(), &bpp), DDS_ERROR_NONE);
	EXPECT_EQ(bpp, 32);
	for (size_t i = size; i < dest.size(); ++i) {
		ASSERT_EQ(dest[i], 0xAB) << "written past the level at byte " << i;
	}
	// BGRA: the top-left block red, the top-right green, the bottom-left blue, the bottom-right white.
	const auto pixel = [&](int x, int y) {
		const ubyte* p = &dest[(static_cast<size_t>(y) * 6 + x) * 4];
		return std::vector<int>{p[0], p[1], p[2], p[3]};
	};
	EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 255, 255}));
	EXPECT_EQ(pixel(5, 0), (std::vector<int>{0, 255, 0, 255}));
	EXPECT_EQ(pixel(3, 5), (std::vector<int>{255, 0, 0, 255}));
	EXPECT_EQ(pixel(5, 5), (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(DdsTest, DecompressionSkipsTheDroppedLevelsOfEveryFace)
{
	// A cube map of 2048 x 8 faces with two levels: each face's 2048-wide level (red) is dropped and
	// its 1024 x 4 level, of a colour of its own, kept.
	const uint16_t second[6] = {0x001F, 0x07E0, 0xFFFF, 0x0000, 0xF81F, 0x07FF};
	std::string data;
	for (int face = 0; face < 6; ++face) {
		for (int i = 0; i < 512 * 2; ++i) {
			data += bc1_solid(0xF800);
		}
		for (int i = 0; i < 256; ++i) {
			data += bc1_solid(second[face]);
		}
	}
	add_map("wide.dds", dds_file(spec_of(2048, 8, 2, fourcc("DXT1"), ALL_FACES), data));
	start();
	renderer_supports(false, true);

	int code = -1;
	size_t size = 0;
	ASSERT_EQ(dds_read_header("wide", nullptr, nullptr, nullptr, nullptr, &code, nullptr, &size), DDS_ERROR_NONE);
	EXPECT_EQ(code, DDS_CUBEMAP_UNCOMPRESSED);
	const size_t face_size = 1024 * 4 * 4;
	ASSERT_EQ(size, 6 * face_size);
	std::vector<ubyte> dest(size);
	ASSERT_EQ(dds_read_bitmap("wide", dest.data()), DDS_ERROR_NONE);
	for (int face = 0; face < 6; ++face) {
		const ubyte* first = &dest[face * face_size];
		const ubyte* last = &dest[(face + 1) * face_size - 4];
		// BGRA of the face's 565 colour, expanded.
		const int red = ((second[face] >> 11) & 31) * 255 / 31;
		const int blue = (second[face] & 31) * 255 / 31;
		EXPECT_EQ(first[2], red) << "face " << face;
		EXPECT_EQ(first[0], blue) << "face " << face;
		EXPECT_EQ(last[2], red) << "face " << face;
		EXPECT_EQ(last[0], blue) << "face " << face;
	}
}

TEST_F(DdsTest, DecompressionDeliversTheKeptLevelsInOrder)
{
	// 2048 x 8, two levels: the 2048-wide level is dropped, the 1024 x 4 level (blue) kept.
	std::string data;
	for (int i = 0; i < 512 * 2; ++i) {
		data += bc1_solid(0xF800);
	}
	for (int i = 0; i < 256; ++i) {
		data += bc1_solid(0x001F);
	}
	add_map("wide.dds", dds_file(spec_of(2048, 8, 2, fourcc("DXT1")), data));
	start();
	renderer_supports(false, true);

	int width = 0, height = 0, levels = 0;
	size_t size = 0;
	ASSERT_EQ(dds_read_header("wide", nullptr, &width, &height, nullptr, nullptr, &levels, &size), DDS_ERROR_NONE);
	EXPECT_EQ(width, 1024);
	EXPECT_EQ(height, 4);
	EXPECT_EQ(levels, 1);
	ASSERT_EQ(size, 1024u * 4u * 4u);
	std::vector<ubyte> dest(size);
	ASSERT_EQ(dds_read_bitmap("wide", dest.data()), DDS_ERROR_NONE);
	for (size_t i = 0; i < dest.size(); i += 4) {
		ASSERT_EQ(dest[i], 255) << "pixel " << i / 4 << " is not from the kept (blue) level";
		ASSERT_EQ(dest[i + 2], 0);
	}
}

TEST_F(DdsTest, PreviewReadDecodesTheTopLevelAsBgra)
{
	// 6 x 5, one level plus a second that must not be read.
	const std::string blocks = bc1_solid(0xF800) + bc1_solid(0x07E0) + bc1_solid(0x001F) + bc1_solid(0xFFFF);
	add_map("preview.dds", dds_file(spec_of(6, 5, 2, fourcc("DXT1")), blocks + bc1_solid(0)));
	add_map("short.dds", dds_file(spec_of(8, 8, 1, fourcc("DXT1")), bc1_solid(0)));
	add_map("cube.dds", dds_file(spec_of(4, 4, 1, fourcc("DXT1"), ALL_FACES), bc1_solid(0)));
	add_map("rgb.dds", dds_file(rgb_spec(4, 4, 32), std::string(64, '\0')));
	add_map("empty.dds", dds_file(spec_of(0, 4, 1, fourcc("DXT1")), bc1_solid(0)));
	DdsSpec array = dx10_spec(98);
	array.array_size = 2;
	add_map("array.dds", dds_file(array, std::string(64, '\0')));
	start();

	int width = 0, height = 0;
	std::vector<ubyte> pixels;
	ASSERT_EQ(dds_read_bgra("preview", &width, &height, pixels), DDS_ERROR_NONE);
	EXPECT_EQ(width, 6);
	EXPECT_EQ(height, 5);
	ASSERT_EQ(pixels.size(), 6u * 5u * 4u);
	EXPECT_EQ((std::vector<int>{pixels[0], pixels[1], pixels[2], pixels[3]}), (std::vector<int>{0, 0, 255, 255}));
	const size_t bottom_right = (4 * 6 + 5) * 4;
	EXPECT_EQ(pixels[bottom_right], 255);
	EXPECT_EQ(pixels[bottom_right + 1], 255);

	EXPECT_EQ(dds_read_bgra("short", &width, &height, pixels), DDS_ERROR_BAD_FORMAT);
	EXPECT_EQ(dds_read_bgra("cube", &width, &height, pixels), DDS_ERROR_UNSUPPORTED);
	EXPECT_EQ(dds_read_bgra("rgb", &width, &height, pixels), DDS_ERROR_UNSUPPORTED);
	EXPECT_EQ(dds_read_bgra("array", &width, &height, pixels), DDS_ERROR_UNSUPPORTED);
	EXPECT_EQ(dds_read_bgra("empty", &width, &height, pixels), DDS_ERROR_BAD_FORMAT);
	EXPECT_EQ(dds_read_bgra("missing", &width, &height, pixels), DDS_ERROR_NOT_FOUND);
}

TEST_F(DdsTest, ErrorStrings)
{
	EXPECT_STREQ(dds_error_string(DDS_ERROR_NONE), "No error");
	EXPECT_STREQ(dds_error_string(DDS_ERROR_BAD_MAGIC), "Filecode did not equal \"DDS \"");
	EXPECT_STREQ(dds_error_string(DDS_ERROR_CUBEMAP_FACES), "Cubemaps must have all 6 faces");
	EXPECT_STREQ(dds_error_string(99), "Abort, retry, fail?");
}

TEST_F(DdsTest, SavedImagesAreNumberedByTheSettingsCounter)
{
	start();
	os_config_init(nullptr, nullptr);
	struct Case {
		uint32_t stored;
		bool cubemap;
		const char* file;
		uint32_t next;
	};
	const Case cases[] = {{1000, false, "image000.dds", 1}, {999, false, "image999.dds", 1000}, {7, true, "cubemap007.dds", 8}};
	// A 2 x 1 32-bit image with two levels: 8 bytes, then 4.
	const ubyte data[6 * 12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.file);
		os_config_write_uint(nullptr, "ImageExportNum", c.stored);
		dds_save_image(2, 1, 32, 2, data, c.cubemap);
		EXPECT_EQ(os_config_read_uint(nullptr, "ImageExportNum", 0), c.next);
		const std::string written = test::read_file(user(std::string("data/cache/") + c.file));
		const size_t faces = c.cubemap ? 6 : 1;
		ASSERT_EQ(written.size(), 128 + faces * 12);
		uint32_t words[32];
		memcpy(words, written.data(), 128);
		EXPECT_EQ(words[0], fourcc("DDS "));
		EXPECT_EQ(words[2], 0x100Fu | 0x20000u);
		EXPECT_EQ(words[3], 1u);
		EXPECT_EQ(words[4], 2u);
		EXPECT_EQ(words[5], 8u) << "pitch";
		EXPECT_EQ(words[7], 2u) << "levels";
		EXPECT_EQ(words[20], 0x41u);
		EXPECT_EQ(words[22], 32u);
		EXPECT_EQ(words[26], 0xFF000000u);
		EXPECT_EQ(words[27], 0x401008u | (c.cubemap ? 0x8u : 0u));
		EXPECT_EQ(words[28], c.cubemap ? 0xFE00u : 0u);
		EXPECT_EQ(written.compare(128, 12, reinterpret_cast<const char*>(data), 12), 0);
	}
	os_config_close();
}

TEST_F(DdsTest, SavingNullDataWritesNothing)
{
	start();
	os_config_init(nullptr, nullptr);
	os_config_write_uint(nullptr, "ImageExportNum", 5);
	dds_save_image(2, 2, 32, 1, nullptr, false);
	EXPECT_EQ(os_config_read_uint(nullptr, "ImageExportNum", 0), 5u);
	EXPECT_FALSE(test::file_exists(user("data/cache/image005.dds")));
	os_config_close();
}

// ---------------------------------------------------------------------------------------------
// Block decoders.

std::vector<int> decode(void (*decoder)(const ubyte*, ubyte*, size_t), const std::vector<ubyte>& block)
{
	ubyte out[64];
	decoder(block.data(), out, 16);
	return std::vector<int>(out, out + 64);
}

std::vector<int> pixel(const std::vector<int>& image, int index)
{
	return std::vector<int>(image.begin() + index * 4, image.begin() + index * 4 + 4);
}

TEST(DdsBlockDecoders, Bc1PaletteRoundsFromTheUnquantisedColours)
{
	// Red and blue at full strength, indices 0 to 3 along the first row.
	const auto four = decode(bc1_decode_block, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0});
	EXPECT_EQ(pixel(four, 0), (std::vector<int>{255, 0, 0, 255}));
	EXPECT_EQ(pixel(four, 1), (std::vector<int>{0, 0, 255, 255}));
	EXPECT_EQ(pixel(four, 2), (std::vector<int>{170, 0, 85, 255}));
	EXPECT_EQ(pixel(four, 3), (std::vector<int>{85, 0, 170, 255}));

	// Colour 0 not above colour 1: three colours and transparent black.
	const auto three = decode(bc1_decode_block, {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0});
	EXPECT_EQ(pixel(three, 2), (std::vector<int>{128, 0, 128, 255}));
	EXPECT_EQ(pixel(three, 3), (std::vector<int>{0, 0, 0, 0}));
	const auto equal = decode(bc1_decode_block, {0x34, 0x12, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF});
	for (int i = 0; i < 16; ++i) {
		ASSERT_EQ(pixel(equal, i), (std::vector<int>{0, 0, 0, 0})) << "equal colours decode in three-colour mode";
	}
}

TEST(DdsBlockDecoders, Bc2AndBc3Alpha)
{
	// BC2: nibbles low first, times 17; the colour block always in four-colour mode.
	const auto bc2 = decode(bc2_decode_block, {0x1F, 0xFF, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0xF8, 0xFF, 0, 0, 0});
	EXPECT_EQ(bc2[3], 0xF * 17);
	EXPECT_EQ(bc2[7], 0x1 * 17);
	EXPECT_EQ(bc2[11], 255);
	EXPECT_EQ(pixel(bc2, 3), (std::vector<int>{170, 0, 85, 255})) << "index 3 is a colour, not transparent";

	// BC3 with a0 > a1: sevenths, truncated. Indices 0, 1, 2, 7 along the first row.
	const auto bc3 = decode(bc3_decode_block, {255, 0, 0x88, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
	EXPECT_EQ(bc3[3], 255);
	EXPECT_EQ(bc3[7], 0);
	EXPECT_EQ(bc3[11], 218);
	EXPECT_EQ(bc3[15], 36);
	// a0 <= a1: fifths, then 0 and 255 for indices 6 and 7.
	const auto fifths = decode(bc3_decode_block, {0, 200, 0x82, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
	EXPECT_EQ(fifths[3], 40);
	EXPECT_EQ(fifths[7], 0);
	EXPECT_EQ(fifths[11], 0);
	EXPECT_EQ(fifths[15], 255);
}

TEST(DdsBlockDecoders, Bc7MatchesAnIndependentDecoderInEveryMode)
{
	for (const auto& v : test::bc7_vectors()) {
		SCOPED_TRACE(v.name);
		EXPECT_EQ(decode(bc7_decode_block, v.block), std::vector<int>(v.pixels.begin(), v.pixels.end()));
	}
	const auto reserved = decode(bc7_decode_block, std::vector<ubyte>(16, 0));
	EXPECT_EQ(reserved, std::vector<int>(64, 0));
}

TEST(DdsBlockDecoders, DecodersWriteOnlyTheirBlock)
{
	const std::vector<ubyte> block(16, 0x5A);
	void (*decoders[])(const ubyte*, ubyte*, size_t) = {bc1_decode_block, bc2_decode_block, bc3_decode_block,
		bc7_decode_block};
	for (auto decoder : decoders) {
		// A 4x4 block at (1, 1) of a 6 x 6 image.
		std::vector<ubyte> image(6 * 6 * 4, 0xCC);
		decoder(block.data(), &image[(6 + 1) * 4], 6 * 4);
		for (int y = 0; y < 6; ++y) {
			for (int x = 0; x < 6; ++x) {
				const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
				if (!inside) {
					ASSERT_EQ(image[(y * 6 + x) * 4], 0xCC) << x << "," << y;
				}
			}
		}
	}
}

} // namespace
