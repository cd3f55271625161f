#include "utils/encoding.h"

#include "mod_table/mod_table.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"
#include "utils/scramble_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(ByteOrderMarks, Detection)
{
	struct BomCase {
		std::string bytes;
		TextBom bom;
		size_t length;
	};
	const BomCase cases[] = {
		{"\xEF\xBB\xBFtext", BOM_UTF8, 3},
		{std::string("\xFF\xFE\x00\x00", 4), BOM_UTF32LE, 4},
		{std::string("\x00\x00\xFE\xFF", 4), BOM_UTF32BE, 4},
		{"\xFF\xFE", BOM_UTF16LE, 2},
		{std::string("\xFF\xFE\x41\x00", 4), BOM_UTF16LE, 2},
		{"\xFE\xFFx", BOM_UTF16BE, 2},
		{"\xFF", BOM_NONE, 0},
		{"\xEF\xBB", BOM_NONE, 0},
		{"plain", BOM_NONE, 0},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(detect_bom(c.bytes.data(), c.bytes.size(), BOM_NONE), c.bom) << c.bytes;
		EXPECT_EQ(bom_length(c.bytes.data(), c.bytes.size()), c.length) << c.bytes;
	}
	EXPECT_EQ(detect_bom("x", 1, BOM_UTF8), BOM_UTF8);
}

TEST(ByteOrderMarks, TextModeDecidesWhichMarksAreReadable)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	const std::string utf8 = "\xEF\xBB\xBF$A";
	const std::string utf16 = "\xFF\xFE$\0A\0";

	EXPECT_EQ(check_encoding_bom_bytes("$A", 2, "plain.tbl"), 0u);
	EXPECT_EQ(check_encoding_bom_bytes(utf8.data(), utf8.size(), "marked.tbl"), 3u);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_EQ(presenter->boxes[0].message.rfind("Error: marked.tbl is in Unicode/UTF format and cannot be read by "
												"Halcyra Open without turning on Unicode mode. Please convert it to "
												"ASCII/ANSI\n\nFile: ",
				  0),
		0u);

	test::ScopedValue<bool> unicode(Unicode_text_mode, true);
	presenter->boxes.clear();
	EXPECT_EQ(check_encoding_bom_bytes(utf8.data(), utf8.size(), "marked.tbl"), 3u);
	EXPECT_EQ(check_encoding_bom_bytes("$A", 2, "plain.tbl"), 0u);
	EXPECT_TRUE(presenter->boxes.empty());
	check_encoding_bom_bytes(utf16.data(), utf16.size(), "wide.tbl");
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_EQ(presenter->boxes[0].message.rfind("Error: wide.tbl is in an Unicode/UTF format that cannot be read by "
												"Halcyra Open. Please convert it to UTF-8\n\nFile: ",
				  0),
		0u);
}

TEST(Latin1Guess, ByteClassStatistic)
{
	struct GuessCase {
		std::string text;
		bool latin1;
	};
	const GuessCase cases[] = {
		{"", false},
		{"\x43\x61\x66\xE9", true},
		{"K\xF6ln ist sch\xF6n", true},
		// "üß" is a very unlikely pair.
		{"Gr\xFC\xDF" "e", false},
		{"caf\xC3\xA9", false},
		{"plain text", true},
		{"abc\x81", false},
		// Many accented capitals in a row are "very unlikely".
		{"\xC0\xC0\xC0\xC0", false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(guess_latin1_encoding(c.text.data(), c.text.size()), c.latin1) << c.text;
	}
}

TEST(Digests, Md5AndFnv)
{
	EXPECT_EQ(text_md5_hex("", 0), "d41d8cd98f00b204e9800998ecf8427e");
	EXPECT_EQ(text_md5_hex("abc", 3), "900150983cd24fb0d6963f7d28e17f72");
	EXPECT_EQ(fnv1a_32("", 0), 0x811C9DC5u);
	EXPECT_EQ(fnv1a_32("a", 1), 0xE40C292Cu);
	EXPECT_EQ(fnv1a_32_string("foobar"), 0xBF9CF968u);
}

std::string unscrambled(std::string bytes)
{
	std::vector<char> out(static_cast<size_t>(unscrambled_length_bound(static_cast<int>(bytes.size()))) + 1);
	int length = -1;
	unscramble(reinterpret_cast<ubyte*>(&bytes[0]), static_cast<int>(bytes.size()), out.data(),
		static_cast<int>(out.size()), &length);
	return std::string(out.data(), static_cast<size_t>(length));
}

TEST(Scrambled, EveryKindReadsBackItsText)
{
	const std::string texts[] = {
		"", "a", "#Section\n$Name: Alpha\n#End\n", std::string(23, 'x'), std::string(50, 'q') + "\n;comment\n",
	};
	for (const auto& text : texts) {
		for (auto kind : {test::ScrambleKind::EightBit, test::ScrambleKind::SevenBit, test::ScrambleKind::Block}) {
			const std::string bytes = test::scramble_text(kind, text);
			EXPECT_TRUE(is_scrambled(bytes.data(), bytes.size()));
			EXPECT_EQ(unscrambled(bytes), text) << static_cast<int>(kind) << " " << text.size();
		}
	}
	const std::string block = test::scramble_text(test::ScrambleKind::Block, "text");
	EXPECT_FALSE(is_scrambled_old(block.data(), block.size()));
	const std::string old = test::scramble_text(test::ScrambleKind::SevenBit, "text");
	EXPECT_TRUE(is_scrambled_old(old.data(), old.size()));
}

TEST(Scrambled, PlainDataPassesThrough)
{
	EXPECT_EQ(unscrambled("$Name: plain\n"), "$Name: plain\n");
	EXPECT_EQ(unscrambled("ab"), "ab");
	EXPECT_FALSE(is_scrambled("ab", 2));
	EXPECT_EQ(unscrambled(std::string("\xCA\xCA\xCA\xCA", 4)), "");
}

TEST(Scrambled, SevenBitGroups)
{
	// Seven bytes hold eight characters; when the eighth is missing (low bits of the seventh byte
	// are 0) they hold seven.
	const std::string eight = test::scramble_text(test::ScrambleKind::SevenBit, "AABBCCDE");
	const std::string seven = test::scramble_text(test::ScrambleKind::SevenBit, "AABBCCD");
	EXPECT_EQ(eight.size(), 4u + 7u);
	EXPECT_EQ(seven.size(), 4u + 7u);
	EXPECT_EQ(unscrambled(eight), "AABBCCDE");
	EXPECT_EQ(unscrambled(seven), "AABBCCD");
}

TEST(Scrambled, SevenBitTextNeverOutgrowsTheCallersBuffer)
{
	const std::string text(70, 'z');
	std::string bytes = test::scramble_text(test::ScrambleKind::SevenBit, text);
	ASSERT_LT(bytes.size(), text.size());
	// A buffer as long as the scrambled data: the text is cut there, and nothing is written beyond.
	std::vector<char> out(bytes.size() + 8, '#');
	int length = -1;
	unscramble(reinterpret_cast<ubyte*>(&bytes[0]), static_cast<int>(bytes.size()), out.data(),
		static_cast<int>(bytes.size()), &length);
	EXPECT_EQ(length, static_cast<int>(bytes.size()));
	EXPECT_EQ(std::string(out.data(), static_cast<size_t>(length)), text.substr(0, static_cast<size_t>(length)));
	EXPECT_EQ(std::string(out.data() + bytes.size(), 8), std::string(8, '#'));
}

TEST(Scrambled, BlockChecksumAndKey)
{
	const ubyte bytes[] = {1, 2, 3, 250};
	// sum1 runs 1, 3, 6, 1 (256 - 255); sum2 = 0 + 1 + 3 + 6 + 1.
	EXPECT_EQ(scramble_checksum(0, bytes, 4), (11u % 255) + (1u << 8));
	EXPECT_EQ(scramble_checksum(0x1234, nullptr, 0), ((0x1234u % 255) + (0x1234u << 8)) & 0xFFFFFF);

	scramble_key_init();
	const ushort first = scramble_key_word(0);
	scramble_key_init();
	EXPECT_EQ(scramble_key_word(0), first);
}

} // namespace
