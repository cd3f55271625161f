// The processed text where a line of the file is handled in pieces: a line longer than the line
// buffer, a 0xFF byte, and the edges of the comment and version-comment rules that depend on where
// a piece ends.

#include "parse/parse_fixture.h"

#include "globalincs/systemvars.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::ParseTest;
using test::Report;

struct ProcessedCase {
	const char* name;
	std::string raw;
	std::string processed;
};

// The line buffer takes this many characters of a line; the rest starts a new piece.
constexpr size_t PIECE = PARSE_BUF_SIZE - 1;

std::string x(size_t count)
{
	return std::string(count, 'x');
}

class ProcessedPieces : public ParseTest {
  protected:
	test::ScopedValue<bool> m_editor{Mivrel_running, true};
};

TEST_F(ProcessedPieces, LongLinesAreCommentedPieceByPiece)
{
	const ProcessedCase cases[] = {
		{"a comment ends only its piece", "a;" + x(5000) + "\n", "a\n" + x(5000 - (PIECE - 2)) + "\n"},
		{"a block comment runs on into the next piece", "/*" + x(PIECE - 2) + "*/y\n", "\ny\n"},
		{"comment marks split by the cut are text", x(PIECE - 1) + "/*z\n", x(PIECE - 1) + "/*z\n"},
		{"a block end split by the cut does not close", "/*" + x(PIECE - 3) + "*/z\n", "\n\n"},
		{"a version comment split by the cut is a comment", x(PIECE - 5) + ";;HCO 26;;k\n", x(PIECE - 5) + "\n 26\n"},
		{"a whole line of the buffer's length", x(PIECE) + "\n", x(PIECE) + "\n"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(processed(c.raw), c.processed) << c.name;
	}
	EXPECT_TRUE(reports().empty());
}

TEST_F(ProcessedPieces, ByteFFEndsAPieceAndKeepsTheCommentState)
{
	const ProcessedCase cases[] = {
		{"block state carries over", "/*a\xFF" "b*/c\n", "\nc\n"},
		{"quote state carries over", "\"a\xFF" ";b\"c;d\n", "\"a;b\"c\n"},
		{"a comment before it", "a;b\xFF" "c\n", "a\nc\n"},
		{"at the start of the text", "\xFF" "a\n", "a\n"},
		{"several in a row", "a\xFF\xFF\xFF" "b\n", "ab\n"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(processed(c.raw), c.processed) << c.name;
	}
	EXPECT_TRUE(reports().empty());
}

TEST_F(ProcessedPieces, QuotesCarryFromLineToLine)
{
	const ProcessedCase cases[] = {
		{"an open quote protects the next line", "$A: \"x\n;y\"\n$B ;c\n", "$A: \"x\n;y\"\n$B \n"},
		{"a version comment inside quotes is text", "\";;HCO 99;;\" x\n", "\";;HCO 99;;\" x\n"},
		{"a block comment inside quotes is text", "\"/*\" x\n\"*/\"\n", "\"/*\" x\n\"*/\"\n"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(processed(c.raw), c.processed) << c.name;
	}
}

TEST_F(ProcessedPieces, VersionCommentsEndWithTheirPiece)
{
	// The engine is 26.3.0 with revision 20261206.
	const ProcessedCase cases[] = {
		{"the close on the next line is not seen", ";;HCO 26\n;;x\n", "\n\n"},
		{"the number on the next line is not read", ";;HCO \n26;;x\n", "\n26\n"},
		{"windows line ends", ";;HCO 26;;k\r\n;;HCO 99;;j\r\n", "k\n\n"},
		{"a piece cut by 0xFF", ";;HCO 26\xFF;;x\n", "\n\n"},
		{"octal", ";;HCO 032;;x\n;;HCO 033;;y\n", "x\n\n"},
		{"signs", ";;HCO -5;;x\n;;HCO +26.3;;y\n", "x\ny\n"},
		{"a number too large for an int is the largest", ";;HCO 99999999999;;x\n", "\n"},
		{"text between the number and the close is taken with it", ";;HCO 26abc;;x\n", "x\n"},
		{"the first ';' after the prefix must start the close", ";;HCO 26;x;;y\n", "\n"},
		{"two on one line", ";;HCO 20;;a;;HCO 21;;b\n", "ab\n"},
		{"a kept rest may hold a comment", ";;HCO 20;; a ; b\n", " a \n"},
		{"at the end of the text without a line end", "a ;;HCO 20;;", "a \n"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(processed(c.raw), c.processed) << c.name;
	}
}

TEST_F(ProcessedPieces, LineEndWarningCountsPieces)
{
	struct WarningCase {
		const char* name;
		std::string raw;
		int line;
	};
	const WarningCase cases[] = {
		{"a 0xFF piece counts as a line", "a\r\xFF" "b\n", 3},
		{"a long line counts its pieces", x(5000) + "\r\n" + "b\n", 3},
		{"a line end after a full buffer is a piece of its own", x(PIECE) + "\r\n" + "b\n", 3},
		{"line ends inside a block comment count", "/*\r\n*/\r\nx\n", 3},
	};
	for (const auto& c : cases) {
		clear_reports();
		processed(c.raw);
		const std::vector<Report> expected = {{"Warning",
			"In test.tbl, an inconsistent line ending was detected on line " + std::to_string(c.line) +
				".  Please check the file for line ending errors."}};
		EXPECT_EQ(reports(), expected) << c.name;
	}
}

TEST_F(ProcessedPieces, RepairsMatchTheLineWithItsLineEndConverted)
{
	EXPECT_EQ(processed("1337, \"(fr)Loading\"\r\n"), "1336, \"(fr)Loading\"\n");
	EXPECT_EQ(processed("$A\r1337, \"(fr)Loading\"\r$B\r"), "$A\n1336, \"(fr)Loading\"\n$B\n");
}

TEST_F(ProcessedPieces, GameConversionAppliesToWhatIsKept)
{
	test::ScopedValue<bool> game(Mivrel_running, false);
	const ProcessedCase cases[] = {
		{"a commented character is not converted", "\xE4;\xE4\n", "\x84\n"},
		{"a commented sharp s does not grow", "\xDF;\xDF\n", "ss\n"},
		{"inside a block comment", "\xE9/*\xE9*/\xE9\n", "\x82\x82\n"},
		{"after a kept version comment", ";;HCO 20;;\xE9\n", "\x82\n"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(processed(c.raw), c.processed) << c.name;
	}
}

TEST_F(ProcessedPieces, ReservingClearsWhatEarlierTextsLeft)
{
	parse_text(x(20000) + "\n;" + x(3000) + "\n" + x(10));
	parse_text("a\n");
	const size_t capacity = Parse_text_capacity;
	ASSERT_GT(capacity, 20000u);
	reserve_parse_buffers(5);
	for (size_t i = 0; i < capacity; ++i) {
		ASSERT_EQ(Parse_text[i], '\0') << i;
		ASSERT_EQ(Parse_raw_text[i], '\0') << i;
	}
}

} // namespace
