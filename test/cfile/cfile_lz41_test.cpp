#include "cfile/cfile_internal.h"

#include "cfile/cfile_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using test::CFileTest;
using test::PackBuilder;

// Bytes that LZ4 cannot shrink, so that blocks keep their size.
std::string noise(size_t size, unsigned seed = 7)
{
	std::mt19937 generator(seed);
	std::string bytes(size, '\0');
	for (char& c : bytes) {
		c = static_cast<char>(generator() & 0xFF);
	}
	return bytes;
}

// Text that compresses well.
std::string text(size_t size)
{
	std::string bytes;
	for (size_t i = 0; bytes.size() < size; ++i) {
		bytes += "line " + std::to_string(i) + " of the table\n";
	}
	bytes.resize(size);
	return bytes;
}

long stream_offset(CFILE* file)
{
	return ftell(file->fp);
}

TEST_F(CFileTest, CompressedReadsDecodeOnlyTheBlocksTheyTouch)
{
	const int block = 65536;
	const std::string content = text(3 * block - 1000);
	const std::string compressed = test::lz41_compress(content, block);
	PackBuilder().file("data\\tables\\pad.tbl", "padding before").file("data\\tables\\big.tbl", compressed).write(game("c.kp"));
	ASSERT_EQ(init(), 0);
	CFILE* file = cfopen(LOCATION, "big.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(file, nullptr);
	const lz41_info& info = file->compression_info;
	ASSERT_EQ(info.num_offsets, 4);
	EXPECT_EQ(cfilelength(file), static_cast<int>(content.size()));
	const long base = static_cast<long>(file->lib_offset);

	char buffer[16];
	cfseek(file, block - 6, SEEK_SET);
	ASSERT_EQ(cfread(buffer, 1, 10, file), 10);
	EXPECT_EQ(std::string(buffer, 10), content.substr(block - 6, 10)) << "6 bytes of block 0, 4 of block 1";
	EXPECT_EQ(info.cached_block, info.offsets[1]);
	EXPECT_EQ(stream_offset(file), base + info.offsets[2]);

	// Inside the cached block: the stream is not read.
	cfseek(file, block + 4, SEEK_SET);
	ASSERT_EQ(cfread(buffer, 1, 10, file), 10);
	EXPECT_EQ(std::string(buffer, 10), content.substr(block + 4, 10));
	EXPECT_EQ(stream_offset(file), base + info.offsets[2]);

	// Continuing past the block's end reads and decodes the next block only.
	cfseek(file, 2 * block - 3, SEEK_SET);
	ASSERT_EQ(cfread(buffer, 1, 10, file), 10);
	EXPECT_EQ(std::string(buffer, 10), content.substr(2 * block - 3, 10));
	EXPECT_EQ(info.cached_block, info.offsets[2]);
	EXPECT_EQ(stream_offset(file), base + info.offsets[3]);

	// Byte by byte through a block boundary gives the same bytes.
	cfseek(file, block - 100, SEEK_SET);
	std::string bytes;
	for (int i = 0; i < 200; ++i) {
		char c;
		ASSERT_EQ(cfread(&c, 1, 1, file), 1);
		bytes += c;
	}
	EXPECT_EQ(bytes, content.substr(block - 100, 200));

	cfseek(file, 5, SEEK_END);
	EXPECT_EQ(cftell(file), cfilelength(file));
	EXPECT_TRUE(cfeof(file));
	cfclose(file);
	EXPECT_EQ(file->compression_info.decoder_buffer, nullptr) << "buffers are freed on close";
}

TEST_F(CFileTest, ShortFilesWithTheMagicAreReadPlain)
{
	write_game("data\\tables\\magic16.tbl", "LZ41" + std::string(12, 'x'));
	ASSERT_EQ(init(), 0);
	CFILE* file = cfopen(LOCATION, "magic16.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(file, nullptr);
	EXPECT_EQ(file->compression_info.header, 0);
	char buffer[16];
	EXPECT_EQ(cfread(buffer, 1, 16, file), 16);
	EXPECT_EQ(std::string(buffer, 4), "LZ41");
	cfclose(file);
}

TEST_F(CFileTest, DamagedCompressedFilesAreRefused)
{
	const std::string content = noise(200);
	const std::string good = test::lz41_compress(content, 64);
	const test::Lz41Layout layout = test::lz41_layout(good);

	struct Case {
		const char* label;
		std::function<void(std::string&)> damage;
		const char* reason;
	};
	const Case cases[] = {
		{"no offsets", [&](std::string& f) { test::put_le32(f, layout.num_offsets_position, 0); }, "Invalid number of offsets"},
		{"negative offset count", [&](std::string& f) { test::put_le32(f, layout.num_offsets_position, 0x80000000u); },
			"Invalid number of offsets"},
		{"offset table larger than the file", [&](std::string& f) { test::put_le32(f, layout.num_offsets_position, 0x10000000u); },
			"Invalid number of offsets"},
		{"tiny uncompressed size", [&](std::string& f) { test::put_le32(f, layout.size_position, 4); }, "Invalid filesize"},
		{"block size 16", [&](std::string& f) { test::put_le32(f, layout.block_size_position, 16); }, "Invalid block size"},
		{"block size beyond LZ4", [&](std::string& f) { test::put_le32(f, layout.block_size_position, 0x7F000000u); },
			"Invalid block size"},
		{"offsets out of order",
			[&](std::string& f) {
				const uint32_t first = test::get_le32(f, layout.table_position + 4);
				test::put_le32(f, layout.table_position + 4, test::get_le32(f, layout.table_position + 8));
				test::put_le32(f, layout.table_position + 8, first);
			},
			"The offset list is corrupted"},
		{"offset inside the magic", [&](std::string& f) { test::put_le32(f, layout.table_position, 2); },
			"The offset list is corrupted"},
		{"offset beyond the blocks",
			[&](std::string& f) { test::put_le32(f, layout.table_position + 12, static_cast<uint32_t>(f.size())); },
			"The offset list is corrupted"},
		// Blocks of incompressible bytes are larger than LZ4 can make of 17-byte blocks.
		{"block larger than its bound", [&](std::string& f) { test::put_le32(f, layout.block_size_position, 17); },
			"The offset list is corrupted"},
	};

	for (const auto& c : cases) {
		SCOPED_TRACE(c.label);
		std::string damaged = good;
		c.damage(damaged);
		write_game("data\\tables\\damaged.tbl.lz41", damaged);
		PackBuilder().file("data\\tables\\packed_damage.tbl", damaged).write(game("d.kp"));
		ASSERT_EQ(init(), 0);
		for (const char* name : {"damaged.tbl", "packed_damage.tbl"}) {
			presenter->boxes.clear();
			EXPECT_EQ(cfopen(LOCATION, name, "rb", CF_TYPE_TABLES), nullptr) << name;
			EXPECT_TRUE(box_contains(std::string("Compressed file ") + name + " cannot be read: " + c.reason)) << name;
		}
		cfile_close();
	}

	write_game("data\\tables\\damaged.tbl.lz41", good);
	ASSERT_EQ(init(), 0);
	CFILE* file = cfopen(LOCATION, "damaged.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(file, nullptr) << "the undamaged file opens";
	char buffer[256];
	EXPECT_EQ(cfread(buffer, 1, 256, file), 200);
	EXPECT_EQ(std::string(buffer, 200), content);
	cfclose(file);
}

TEST_F(CFileTest, FailedDecodingDeliversNothingAndKeepsThePosition)
{
	const std::string content = text(300);
	std::string claims_more = test::lz41_compress(content, 64);
	test::put_le32(claims_more, test::lz41_layout(claims_more).size_position, 1000);
	std::string corrupt_block = test::lz41_compress(content, 64);
	const uint32_t second = test::get_le32(corrupt_block, test::lz41_layout(corrupt_block).table_position + 4);
	const uint32_t third = test::get_le32(corrupt_block, test::lz41_layout(corrupt_block).table_position + 8);
	for (uint32_t i = second; i < third; ++i) {
		corrupt_block[i] = static_cast<char>(0xFF);
	}
	write_game("data\\tables\\claims_more.tbl.lz41", claims_more);
	write_game("data\\tables\\corrupt_block.tbl.lz41", corrupt_block);
	ASSERT_EQ(init(), 0);
	presenter->setDefaultAnswer(0);

	// A trailer claiming more than the blocks hold is refused when the file is opened.
	EXPECT_EQ(cfopen(LOCATION, "claims_more.tbl", "rb", CF_TYPE_TABLES), nullptr);
	EXPECT_TRUE(box_contains(
		"Compressed file claims_more.tbl cannot be read: Invalid filesize, compressed file is possibly in the wrong "
		"format or corrupted."));

	// A block that does not decode: the read delivers nothing and logs the error, without an
	// assertion (damaged data is not a coding error).
	CFILE* file = cfopen(LOCATION, "corrupt_block.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(file, nullptr);
	cfseek(file, 60, SEEK_SET);
	char buffer[32];
	presenter->boxes.clear();
	EXPECT_EQ(cfread(buffer, 1, 20, file), 0);
	EXPECT_EQ(cftell(file), 60) << "the position never moves backwards";
	EXPECT_NE(log_text().find("\nFile: corrupt_block.tbl decompression error. Result was: -1 expected: 20\n"),
		std::string::npos);
	EXPECT_TRUE(presenter->boxes.empty());

	// Bytes before the damage still read.
	cfseek(file, 0, SEEK_SET);
	EXPECT_EQ(cfread(buffer, 1, 20, file), 20);
	EXPECT_EQ(std::string(buffer, 20), content.substr(0, 20));
	cfclose(file);
}

// Trailers whose claims would size the buffers from nothing but the claim are refused when the file
// is opened: a huge block size over a few bytes of data, and a size no block can hold.
TEST_F(CFileTest, ClaimsBeyondTheDataAreRefusedAtOpen)
{
	const std::string content = text(100);
	std::string huge_blocks = test::lz41_compress(content, 64);
	test::put_le32(huge_blocks, test::lz41_layout(huge_blocks).block_size_position, 0x7E000000);
	test::put_le32(huge_blocks, test::lz41_layout(huge_blocks).size_position, 0x7D000000);
	std::string no_blocks = "LZ41";
	no_blocks += std::string("\x04\x00\x00\x00", 4);                       // the only offset
	no_blocks += std::string("\x01\x00\x00\x00\x1e\x00\x01\x00\x40\x00\x00\x00", 12); // 1 offset, 65566 bytes, 64
	write_game("data\\tables\\huge.tbl.lz41", huge_blocks);
	write_game("data\\tables\\empty.tbl.lz41", no_blocks);
	ASSERT_EQ(init(), 0);
	presenter->setDefaultAnswer(0);
	for (const char* name : {"huge.tbl", "empty.tbl"}) {
		SCOPED_TRACE(name);
		presenter->boxes.clear();
		EXPECT_EQ(cfopen(LOCATION, name, "rb", CF_TYPE_TABLES), nullptr);
		EXPECT_TRUE(box_contains(std::string("Compressed file ") + name + " cannot be read: Invalid filesize"));
	}
}

} // namespace
