// Compressed files read the way tables and text readers read them: small pieces and lines that
// cross block edges, seeks back into the decoded block, read limits and damaged blocks. A loose
// plain file with the same content is the reference wherever one is possible.

#include "cfile/cfile_internal.h"

#include "cfile/cfile_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::CFileTest;

// Lines of many lengths, Windows and Unix line ends, empty lines, and no line end at the end.
std::string lines_text(size_t size)
{
	std::string text;
	for (size_t i = 0; text.size() < size; ++i) {
		text += std::string(i % 23, static_cast<char>('a' + i % 26));
		text += i % 3 == 0 ? "\r\n" : "\n";
		if (i % 11 == 0) {
			text += "\n";
		}
	}
	text.resize(size);
	return text;
}

std::vector<std::string> all_lines(CFILE* file, int n, std::vector<int>* positions = nullptr)
{
	std::vector<std::string> lines;
	std::vector<char> buffer(static_cast<size_t>(n));
	while (cfgets(buffer.data(), n, file) != nullptr) {
		lines.emplace_back(buffer.data());
		if (positions != nullptr) {
			positions->push_back(cftell(file));
		}
	}
	return lines;
}

TEST_F(CFileTest, CompressedLineReadsMatchThePlainFile)
{
	const std::string content = lines_text(1000);
	write_game("data\\tables\\plain.tbl", content);
	const int block_sizes[] = {17, 64, 100, 4096};
	for (const int block : block_sizes) {
		write_game("data\\tables\\packed" + std::to_string(block) + ".tbl.lz41", test::lz41_compress(content, block));
	}
	ASSERT_EQ(init(), 0);

	for (const int block : block_sizes) {
		for (const int n : {2, 5, 16, 40, 200}) {
			SCOPED_TRACE("block " + std::to_string(block) + ", n " + std::to_string(n));
			CFILE* plain = cfopen(LOCATION, "plain.tbl", "rb", CF_TYPE_TABLES);
			CFILE* packed = cfopen(LOCATION, ("packed" + std::to_string(block) + ".tbl").c_str(), "rb", CF_TYPE_TABLES);
			ASSERT_NE(plain, nullptr);
			ASSERT_NE(packed, nullptr);
			ASSERT_NE(packed->compression_info.header, 0);
			std::vector<int> plain_positions;
			std::vector<int> packed_positions;
			EXPECT_EQ(all_lines(packed, n, &packed_positions), all_lines(plain, n, &plain_positions));
			EXPECT_EQ(packed_positions, plain_positions);
			EXPECT_TRUE(cfeof(packed));
			cfclose(plain);
			cfclose(packed);
		}
	}
}

TEST_F(CFileTest, CompressedLineAndPieceReadsInterleave)
{
	const std::string content = lines_text(700);
	write_game("data\\tables\\plain.tbl", content);
	write_game("data\\tables\\packed.tbl.lz41", test::lz41_compress(content, 50));
	ASSERT_EQ(init(), 0);
	CFILE* plain = cfopen(LOCATION, "plain.tbl", "rb", CF_TYPE_TABLES);
	CFILE* packed = cfopen(LOCATION, "packed.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(packed, nullptr);

	// A line, a piece, a seek back into the decoded block, a seek forward past it.
	for (int round = 0; round < 40; ++round) {
		SCOPED_TRACE(round);
		char a[64];
		char b[64];
		char* got_a = cfgets(a, 20, plain);
		char* got_b = cfgets(b, 20, packed);
		ASSERT_EQ(got_a == nullptr, got_b == nullptr);
		if (got_a == nullptr) {
			break;
		}
		EXPECT_STREQ(b, a);
		const int piece = 1 + round % 9;
		const int got = cfread(a, 1, piece, plain);
		ASSERT_EQ(cfread(b, 1, piece, packed), got);
		EXPECT_EQ(std::string(b, static_cast<size_t>(got)), std::string(a, static_cast<size_t>(got)));
		const int back = -(round % 4);
		cfseek(plain, back, SEEK_CUR);
		cfseek(packed, back, SEEK_CUR);
		if (round % 5 == 4) {
			cfseek(plain, 37, SEEK_CUR);
			cfseek(packed, 37, SEEK_CUR);
		}
		ASSERT_EQ(cftell(packed), cftell(plain));
	}
	cfclose(plain);
	cfclose(packed);
}

TEST_F(CFileTest, CompressedPiecesAcrossBlockEdges)
{
	const int block = 64;
	const std::string content = lines_text(10 * block + 13);
	write_game("data\\tables\\packed.tbl.lz41", test::lz41_compress(content, block));
	ASSERT_EQ(init(), 0);
	for (const int piece : {1, 7, 63, 64, 65, 129, 1000}) {
		SCOPED_TRACE(piece);
		CFILE* file = cfopen(LOCATION, "packed.tbl", "rb", CF_TYPE_TABLES);
		ASSERT_NE(file, nullptr);
		std::string text;
		std::vector<char> buffer(static_cast<size_t>(piece));
		int got;
		while ((got = cfread(buffer.data(), 1, piece, file)) > 0) {
			text.append(buffer.data(), static_cast<size_t>(got));
		}
		EXPECT_EQ(text, content);
		// Back into an earlier block after the last one was decoded.
		cfseek(file, block + 3, SEEK_SET);
		ASSERT_EQ(cfread(buffer.data(), 1, 1, file), 1);
		EXPECT_EQ(buffer[0], content[static_cast<size_t>(block + 3)]);
		cfclose(file);
	}
}

TEST_F(CFileTest, CompressedLineReadStopsAtTheReadLimit)
{
	const std::string content = "0123456789\nabcdefghijklmnopqrstuvwxyz\n";
	write_game("data\\tables\\packed.tbl.lz41", test::lz41_compress(content, 20));
	ASSERT_EQ(init(), 0);
	CFILE* file = cfopen(LOCATION, "packed.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(file, nullptr);
	char line[64];
	cf_set_read_limit(file, 15);
	ASSERT_NE(cfgets(line, sizeof(line), file), nullptr);
	EXPECT_STREQ(line, "0123456789\n");
	try {
		cfgets(line, sizeof(line), file);
		ADD_FAILURE() << "reading past the limit must throw";
	} catch (const cfile::max_read_length& e) {
		EXPECT_STREQ(e.what(), "Attempted to read 1-byte(s) beyond length limit");
	}
	EXPECT_EQ(cftell(file), 15) << "the bytes before the limit were taken";
	cf_set_read_limit(file, 0);
	ASSERT_NE(cfgets(line, sizeof(line), file), nullptr);
	EXPECT_STREQ(line, "efghijklmnopqrstuvwxyz\n");
	cfclose(file);
}

TEST_F(CFileTest, CompressedLineReadOfADamagedBlock)
{
	const int block = 64;
	const std::string content = lines_text(3 * block);
	std::string damaged = test::lz41_compress(content, block);
	const test::Lz41Layout layout = test::lz41_layout(damaged);
	const uint32_t second = test::get_le32(damaged, layout.table_position + 4);
	const uint32_t third = test::get_le32(damaged, layout.table_position + 8);
	for (uint32_t i = second; i < third; ++i) {
		damaged[i] = static_cast<char>(0xFF);
	}
	write_game("data\\tables\\damaged.tbl.lz41", damaged);
	ASSERT_EQ(init(), 0);
	presenter->setDefaultAnswer(0);

	CFILE* file = cfopen(LOCATION, "damaged.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(file, nullptr);
	// The first block's lines, the last one cut where the damage starts, then nothing.
	std::vector<std::string> expected;
	{
		std::string line;
		for (const char c : content.substr(0, block)) {
			if (c == '\r') {
				continue;
			}
			line += c;
			if (c == '\n') {
				expected.push_back(line);
				line.clear();
			}
		}
		if (!line.empty()) {
			expected.push_back(line);
		}
	}
	EXPECT_EQ(all_lines(file, 200), expected);
	EXPECT_EQ(cftell(file), block);
	const std::string error = "\nFile: damaged.tbl decompression error. Result was: -1 expected: 1\n";
	const std::string log = log_text();
	const size_t first = log.find(error);
	ASSERT_NE(first, std::string::npos);
	EXPECT_NE(log.find(error, first + 1), std::string::npos) << "the read that returned nothing tried again";
	EXPECT_FALSE(box_contains("File decompression error!"));
	cfclose(file);
}

} // namespace
