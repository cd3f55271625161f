#include "parse/parse_fixture.h"

#include "def_files/def_files.h"
#include "globalincs/systemvars.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using test::ParseTest;
using test::Report;

struct ProcessedCase {
	const char* name;
	std::string raw;
	std::string processed;
};

class ProcessedText : public ParseTest {
  protected:
	// The editor keeps the characters as they are; the game's conversion has tests of its own.
	test::ScopedValue<bool> m_editor{Mivrel_running, true};
};

TEST_F(ProcessedText, CommentsAndLineEnds)
{
	const ProcessedCase cases[] = {
		{"crlf", "$A: 1\r\n$B: 2\r\n", "$A: 1\n$B: 2\n"},
		{"lone cr", "$A: 1\r$B: 2", "$A: 1\n$B: 2"},
		{"last line without end", "$A: 1\n$B", "$A: 1\n$B"},
		{"comment line stays a line", "; note\n$A: 1\n", "\n$A: 1\n"},
		{"comment after a value", "$A: 1 ; note\n", "$A: 1 \n"},
		{"comment on a last line without end", "$A ;x", "$A \n"},
		{"block over five lines", "/*1\n2\n3\n4\n5*/x\n", "\n\n\n\nx\n"},
		{"block inside a line", "$A: /* no */ 1\n", "$A:  1\n"},
		{"slash star slash opens and closes", "/*/ x\n", " x\n"},
		{"star slash outside a block is text", "a */ b\n", "a */ b\n"},
		{"bang block", "!* old\nstill *! $A\n", "\n $A\n"},
		{"slash block ignores bang marks", "/* !* */ x *!\n", " x *!\n"},
		{"comment marks inside quotes", "$A: \"a;b /* c\" d\n", "$A: \"a;b /* c\" d\n"},
		{"quote inside a block delays its end", "/* \" */ x \" */ y\n", " y\n"},
		{"semicolon inside a block drops its line", "/* a ; */ b\nc */ d\n", "\n d\n"},
		{"0xFF ends a piece without a line end", "ab\xFF" "cd\n", "abcd\n"},
		{"zero byte ends the text", std::string("ab\0cd\n", 6), "ab"},
		{"empty", "", ""},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(processed(c.raw), c.processed) << c.name;
	}
	EXPECT_TRUE(reports().empty());
}

TEST_F(ProcessedText, VersionCommentsSelectLinesByEngineVersion)
{
	// The engine is 26.3.0 with revision 20261206.
	const ProcessedCase cases[] = {
		{"same version keeps the rest", ";;HCO 26.3.0;; $Key: 1\n", " $Key: 1\n"},
		{"major only", ";;HCO 26;;x\n", "x\n"},
		{"full version", ";;HCO 26.3.0.20261206;;x\n", "x\n"},
		{"older", ";;HCO 26.2.9;;x\n", "x\n"},
		{"newer minor drops the rest", ";;HCO 26.4;; $Key: 1\n", "\n"},
		{"newer revision", ";;HCO 26.3.0.20261207;;x\n", "\n"},
		{"far newer", ";;HCO 99.0;; $Key: 1\n", "\n"},
		{"hexadecimal", ";;HCO 0x1A;;x\n", "x\n"},
		{"hexadecimal newer", ";;HCO 0x1B;;x\n", "\n"},
		{"spaces before the close", ";;HCO 27.0.0.1 ;;x\n", "\n"},
		{"mid line keeps what stands before", "$A: 1 ;;HCO 99;; $B: 2\n", "$A: 1 \n"},
		{"mid line older", "$A: 1 ;;HCO 20;; $B: 2\n", "$A: 1  $B: 2\n"},
		{"lower-case prefix is a comment", ";;hco 26.3;; $Key\n", "\n"},
		{"unclosed is a comment", ";;HCO 26.3 $Key\n", "\n"},
		{"no number is a comment", ";;HCO x;; $Key\n", "\n"},
		{"inside a block comment", "/* ;;HCO 26;; */ x\n", " x\n"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(processed(c.raw), c.processed) << c.name;
	}
}

TEST_F(ProcessedText, MatchVersionCommentGivesItsLength)
{
	bool keep = false;
	size_t length = 0;
	ASSERT_TRUE(match_version_comment(";;HCO 26.3;; rest", keep, length));
	EXPECT_TRUE(keep);
	EXPECT_EQ(length, strlen(";;HCO 26.3;;"));
	ASSERT_TRUE(match_version_comment(";;HCO -1;;", keep, length));
	EXPECT_TRUE(keep);
	EXPECT_FALSE(match_version_comment(";; HCO 26;;", keep, length));
	EXPECT_FALSE(match_version_comment(";;HCO 26; ;", keep, length));
}

TEST_F(ProcessedText, LinesLongerThanTheLineBufferStayOneLine)
{
	const std::string line(5000, 'x');
	EXPECT_EQ(processed(line + "\n$B\n"), line + "\n$B\n");
}

TEST_F(ProcessedText, MixedLineEndsWarnOnceNamingTheFirstLine)
{
	EXPECT_EQ(processed("a\r\nb\nc\r\nd\re\n"), "a\nb\nc\nd\ne\n");
	const std::vector<Report> expected = {{"Warning",
		"In test.tbl, an inconsistent line ending was detected on line 2.  Please check the file for line ending "
		"errors."}};
	EXPECT_EQ(reports(), expected);
}

TEST_F(ProcessedText, KnownFaultyLinesAreRepairedWhole)
{
	// The French table's duplicate id.
	EXPECT_EQ(processed("1337, \"(fr)Loading\"\n"), "1336, \"(fr)Loading\"\n");
	// Only a whole line (with its line end) matches.
	EXPECT_EQ(processed("1337, \"(fr)Loading\" \n"), "1337, \"(fr)Loading\" \n");
	EXPECT_EQ(processed("1337, \"(fr)Loading\""), "1337, \"(fr)Loading\"");

	std::vector<table_line_repair> repairs = Table_line_repairs;
	repairs.push_back({"12, \"a\"b\" x.\".\"\n", {{6, 6, '\0'}, {13, 13, ' '}, {14, 14, ' '}}});
	test::ScopedValue<std::vector<table_line_repair>> own(Table_line_repairs, repairs);
	EXPECT_EQ(processed("$A\n12, \"a\"b\" x.\".\"\n$B\n"), "$A\n12, \"ab\" x.\"  \n$B\n");
}

TEST_F(ProcessedText, RepairOffsetsFollowTheUtf8FormInUnicodeMode)
{
	test::ScopedValue<bool> unicode(Unicode_text_mode, true);
	std::vector<table_line_repair> repairs;
	// 0xE9 takes two bytes in UTF-8, so the quote after it moves by one.
	repairs.push_back({"7, \"caf\xE9\"x\"\n", {{8, 9, '\''}}});
	test::ScopedValue<std::vector<table_line_repair>> own(Table_line_repairs, repairs);
	EXPECT_EQ(processed("7, \"caf\xC3\xA9\"x\"\n"), "7, \"caf\xC3\xA9'x\"\n");
}

TEST_F(ProcessedText, GameConvertsToTheFontCodePage)
{
	test::ScopedValue<bool> game(Mivrel_running, false);
	// Latin-1: "Straße ä é ©" with a no-break space.
	const std::string raw = "Stra\xDF" "e \xE4 \xE9 \xA9\xA0\n";
	EXPECT_EQ(processed(raw), "Strasse \x84 \x82 \xA9\xFF\n");
	{
		test::ScopedValue<int> polish(Lcl_is_polish, 1);
		EXPECT_EQ(processed(raw), "Strasse \xE4 \xE9 \xA9\xA0\n");
	}
	{
		test::ScopedValue<bool> unicode(Unicode_text_mode, true);
		EXPECT_EQ(processed(raw), raw);
	}
	{
		test::ScopedValue<bool> editor(Mivrel_running, true);
		EXPECT_EQ(processed(raw), raw);
	}
}

TEST_F(ProcessedText, SharpSGrowthFitsTheEngineBuffers)
{
	test::ScopedValue<bool> game(Mivrel_running, false);
	const std::string raw(3000, '\xDF');
	EXPECT_EQ(processed(raw), std::string(6000, 's'));

	// A caller's buffer holds only the raw length: the 'ß' of the font's code page stands in.
	std::string own_raw = "a\xDF" "b\n";
	char own_processed[5];
	build_processed_text(own_processed, own_raw.c_str());
	EXPECT_STREQ(own_processed, "a\xE1" "b\n");
}

TEST_F(ProcessedText, LineNumbersAreThoseOfTheFile)
{
	parse_text("; header\n/* two\nlines */\n\n$A: 1\n\n;;HCO 99;; $B: 2\n$C: 3\n\n\n\n$Bad: x\n");
	required_string("$A:");
	EXPECT_EQ(current_line_number(), 5);
	skip_to_start_of_string("$Bad:");
	EXPECT_EQ(current_line_number(), 12);
	error_display(0, "here");
	const std::vector<Report> expected = {test::parse_warning(12, "here")};
	EXPECT_EQ(reports(), expected);
}

TEST_F(ProcessedText, DefaultFileIsParsedUnderItsInternalName)
{
	const char text[] = "#Section\n$A: 1 ; c\n#End";
	default_file file;
	file.filename = "sample.tbl";
	file.contents = text;
	file.size = sizeof(text) - 1;
	read_default_file_text(file);
	rewind_parse();
	EXPECT_STREQ(Parse_file_name, "internal default file sample.tbl");
	EXPECT_STREQ(Parse_text, "#Section\n$A: 1 \n#End");
	EXPECT_STREQ(Parse_raw_text, text);
}

TEST_F(ProcessedText, DefaultFileRefusedWhileAParseIsSuspended)
{
	parse_text("$A: 1\n");
	save_parse_position();
	default_file file;
	file.filename = "sample.tbl";
	file.contents = "x";
	file.size = 1;
	read_default_file_text(file);
	restore_parse_position();
	const std::vector<Report> expected = {
		{"Error", "ERROR: Neither \"processed_text\" nor \"raw_text\" may be NULL when parsing is paused!!\n"}};
	EXPECT_EQ(reports(), expected);
	EXPECT_STREQ(Parse_text, "$A: 1\n");
}

TEST_F(ProcessedText, NestedParseRestoresThePosition)
{
	parse_text("$Outer: 1\n$Next: 2\n", "outer.tbl");
	required_string("$Outer:");
	int value = 0;
	stuff_int(&value);
	error_display(0, "outer warning");
	char* outer_cursor = Mp;

	save_parse_position();
	const std::string inner_raw = "\n\n$Inner: x\n";
	std::vector<char> inner_text(inner_raw.size() + 1);
	strcpy(Parse_file_name, "inner.tbl");
	build_processed_text(inner_text.data(), inner_raw.c_str());
	rewind_parse(inner_text.data());
	required_string("$Inner:");
	error_display(0, "inner warning");
	EXPECT_EQ(Parse_warning_count, 1);
	restore_parse_position();

	EXPECT_STREQ(Parse_file_name, "outer.tbl");
	EXPECT_EQ(Mp, outer_cursor);
	EXPECT_EQ(Parse_warning_count, 1);
	required_string("$Next:");
	error_display(0, "outer again");
	const std::vector<Report> expected = {test::parse_warning(1, "outer warning", "outer.tbl"),
		test::parse_warning(3, "inner warning", "inner.tbl"), test::parse_warning(2, "outer again", "outer.tbl")};
	EXPECT_EQ(reports(), expected);
}

TEST_F(ProcessedText, RestoreWithoutSaveIsAnAssertion)
{
	parse_text("$A\n");
	char* cursor = Mp;
	restore_parse_position();
	EXPECT_EQ(Mp, cursor);
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0].kind, "Assert");
	EXPECT_EQ(reports()[0].message, "\"!Bookmarks.empty()\"");
}

} // namespace
