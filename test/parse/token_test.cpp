#include "parse/parse_fixture.h"

#include "cmdline/cmdline.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

namespace {

using test::parse_error;
using test::parse_warning;
using test::ParseTest;
using test::Report;
using Reports = std::vector<Report>;

class Tokens : public ParseTest {};

TEST_F(Tokens, OptionalKeysArePrefixesInAnyCase)
{
	parse_text("\n\n   $NAMEX: 1\n$Other: 2\n");
	EXPECT_EQ(optional_string("$Missing:"), 0);
	EXPECT_EQ(rest(), "$NAMEX: 1\n$Other: 2\n");
	EXPECT_EQ(optional_string("$name"), 1);
	EXPECT_EQ(rest(), "X: 1\n$Other: 2\n");
	EXPECT_TRUE(reports().empty());
}

TEST_F(Tokens, RequiredKeyIsFoundOnLaterLinesAtOneErrorPerLine)
{
	parse_text("$A: 1\nfoo $B:\nbar\n$B: 2\n");
	EXPECT_EQ(required_string("$B:"), 1);
	EXPECT_EQ(rest(), " 2\n");
	EXPECT_STREQ(Last_token_found, "$B:");
	EXPECT_EQ(Parse_error_count, 3);
	// The key in the middle of line 2 is not seen.
	const Reports expected = {parse_error(1, "Missing required token: [$B:]. Found [$A: 1] instead.\n"),
		parse_error(2, "Missing required token: [$B:]. Found [foo $B:] instead.\n"),
		parse_error(3, "Missing required token: [$B:]. Found [bar] instead.\n")};
	EXPECT_EQ(reports(), expected);
}

TEST_F(Tokens, RequiredKeyGivesUpAfterFiveLines)
{
	parse_text("a\nb\nc\nd\ne\n$B: 1\n");
	EXPECT_THROW(
		{
			try {
				required_string("$B:");
			} catch (const parse::ParseException& e) {
				EXPECT_STREQ(e.what(), "Required string not found");
				throw;
			}
		},
		parse::ParseException);
	EXPECT_EQ(Parse_error_count, 5);
	EXPECT_EQ(reports().back(), parse_error(5, "Missing required token: [$B:]. Found [e] instead.\n"));
}

TEST_F(Tokens, RequiredKeyAtEndOfTextThrows)
{
	parse_text("");
	EXPECT_THROW(required_string("$A:"), parse::ParseException);
	EXPECT_EQ(Parse_error_count, 5);
}

TEST_F(Tokens, RequiredEitherAndOneOf)
{
	parse_text("$Second: 1\n$C\n");
	EXPECT_EQ(required_string_either("$First:", "$Second:"), 1);
	EXPECT_EQ(rest(), "$Second: 1\n$C\n");
	EXPECT_EQ(required_string_either("$First:", "$Second:", true), 1);
	EXPECT_EQ(rest(), " 1\n$C\n");

	// One-of never moves past the token; a required_string then takes it.
	parse_text("$C: 3\n");
	EXPECT_EQ(required_string_one_of(3, "$A:", "$B:", "$C:"), 2);
	EXPECT_EQ(rest(), "$C: 3\n");
	EXPECT_EQ(required_string("$C:"), 1);

	parse_text("x\n");
	EXPECT_THROW(required_string_either("$A:", "$B:"), parse::ParseException);
	EXPECT_EQ(reports().front(), parse_error(1, "Required token = [$A:] or [$B:], found [x].\n"));
}

TEST_F(Tokens, OneOfListsTheTokensAndNeverThrows)
{
	parse_text("x\ny\nz\nw\nv\n$C:\n");
	EXPECT_EQ(required_string_one_of(3, "$A:", "$B:", "$C:"), -1);
	EXPECT_EQ(Parse_error_count, 5);
	EXPECT_EQ(reports().front(), parse_error(1, "Required token = [$A:], [$B:], or [$C:], found [x]\n"));

	clear_reports();
	parse_text("q\n$B:\n");
	EXPECT_EQ(required_string_one_of(2, "$A:", "$B:"), 1);
	const Reports expected = {parse_error(1, "Required token = [$A:] or [$B:], found [q]\n")};
	EXPECT_EQ(reports(), expected);
}

TEST_F(Tokens, OptionalEitherAndOneOf)
{
	parse_text("  $B: 1");
	EXPECT_EQ(optional_string_either("$A:", "$B:"), 1);
	EXPECT_EQ(rest(), "$B: 1");
	EXPECT_EQ(optional_string_either("$A:", "$C:"), -1);
	EXPECT_EQ(optional_string_one_of(2, "$X", "$B:"), 1);
	EXPECT_EQ(rest(), " 1");
	EXPECT_EQ(optional_string_one_of(1, "$X"), -1);
	EXPECT_TRUE(reports().empty());
}

TEST_F(Tokens, SkipsLookOnlyAtTheFirstTokenOfEachLine)
{
	parse_text("$A: $Key\n  $Key: 1\n");
	EXPECT_TRUE(skip_to_start_of_string("$Key"));
	EXPECT_EQ(rest(), "$Key: 1\n");
	EXPECT_FALSE(skip_to_start_of_string("$None"));
	EXPECT_TRUE(at_end_of_text());

	parse_text("$A\n#Next Section\n$Key: 1\n");
	EXPECT_EQ(skip_to_string("$Key:", "#End"), 0);
	EXPECT_EQ(rest(), "#Next Section\n$Key: 1\n");
	parse_text("$A\n#End\n$Key: 1\n");
	EXPECT_EQ(skip_to_string("$Key:", "$A"), -1);
	parse_text("$A\n$Key: 1\n");
	EXPECT_EQ(skip_to_string("$Key:"), 1);
	EXPECT_EQ(rest(), " 1\n");

	parse_text("$A\n$Two\n#End\n$One\n");
	EXPECT_TRUE(skip_to_start_of_string_either("$One", "$Two"));
	EXPECT_EQ(rest(), "$Two\n#End\n$One\n");
	parse_text("$A\n#End\n$One\n");
	EXPECT_FALSE(skip_to_start_of_string_either("$One", "$Two", "#End"));

	parse_text("$A\n$Three\n$Two\n");
	EXPECT_TRUE(find_string_in_list({"$Two", "$Three"}));
	EXPECT_EQ(rest(), "$Three\n$Two\n");
}

TEST_F(Tokens, EditorSearchesRestoreTheCursorWhenNotFound)
{
	parse_text("$A: 1\n$B: 2\n#Section\n$C: 3\n");
	test::ScopedValue<int> flag(Mivrel_parse_flag, 0);

	EXPECT_EQ(required_string_mivrel("$C:"), 0);
	EXPECT_EQ(Token_found_flag, 0);
	EXPECT_EQ(rest(), "$A: 1\n$B: 2\n#Section\n$C: 3\n");
	EXPECT_EQ(optional_string_mivrel("$B:", "$X", "$A:"), 0);
	EXPECT_EQ(required_string_mivrel("$B:"), 1);
	EXPECT_EQ(Token_found_flag, 1);
	EXPECT_EQ(rest(), " 2\n#Section\n$C: 3\n");

	EXPECT_EQ(required_string_either_mivrel("$C:", "#Section"), 1);
	EXPECT_EQ(Mivrel_parse_flag, 1);
	EXPECT_EQ(rest(), "#Section\n$C: 3\n");
	// While the flag is set the editor's searches return at once.
	EXPECT_EQ(required_string_mivrel("#Section"), 0);
	EXPECT_EQ(rest(), "#Section\n$C: 3\n");
	Mivrel_parse_flag = 0;

	EXPECT_EQ(required_string_one_of_mivrel(2, "$X", "$C:"), 1);
	EXPECT_EQ(rest(), "$C: 3\n");
	EXPECT_EQ(required_string_either_mivrel("$X", "$Y"), -1);
	EXPECT_TRUE(reports().empty());
}

TEST_F(Tokens, ErrorLevels)
{
	parse_text("$A\n$B\n");
	skip_to_start_of_string("$B");
	error_display(0, "level %d", 0);
	error_display(2, "level %d", 2);
	error_display(1, "level %d", 1);
	EXPECT_EQ(Parse_warning_count, 2);
	EXPECT_EQ(Parse_error_count, 1);

	error_display(7, "odd");
	EXPECT_EQ(Parse_error_count, 1);
	{
		test::ScopedValue<bool> no_errors(Cmdline_noparseerrors, true);
		error_display(1, "mild");
	}
	const Reports expected = {parse_warning(2, "level 0"), parse_warning(2, "level 2"), parse_error(2, "level 1"),
		{"Warning", "Invalid error level 7 passed to error_display!"}, parse_error(2, "odd"),
		{"Warning", "test.tbl(line 2):\nError: mild"}};
	EXPECT_EQ(reports(), expected);
}

TEST(TokensDeath, ParseErrorIsFatalWithoutNoParseErrors)
{
	test::ScopedValue<bool> noninteractive(Cmdline_noninteractive, true);
	EXPECT_DEATH(error_display(1, "broken"), "Error: broken");
}

TEST_F(Tokens, CopyAndReadTokens)
{
	parse_text("  \"two words\"(rest) x");
	char buffer[NAME_LENGTH];
	skip_white_space();
	copy_token(buffer, NAME_LENGTH - 1);
	EXPECT_STREQ(buffer, "two words");
	EXPECT_EQ(advance_past_token(), '(');

	parse_text("name\xC3\xA9tail next");
	ZRK_string token;
	copy_token(token);
	EXPECT_EQ(token, "name");

	parse_text("abcdefghij klm");
	read_token(token);
	EXPECT_EQ(token, "abcdefghij");
	EXPECT_EQ(rest(), " klm");

	parse_text("abcdefghij");
	copy_token(buffer, 4);
	EXPECT_STREQ(buffer, "abcd");
	const Reports expected = {parse_warning(1, "Token too long: [abcdefghij].  Length = 10.  Max is 4.\n")};
	EXPECT_EQ(reports(), expected);
}

TEST_F(Tokens, CursorHelpers)
{
	parse_text(" \t x,y\nz");
	EXPECT_FALSE(skip_gray_space());
	EXPECT_EQ(rest(), "x,y\nz");
	advance_to_eoln(",");
	EXPECT_EQ(rest(), ",y\nz");
	EXPECT_TRUE(consume_comma());
	advance_to_eoln(nullptr);
	EXPECT_TRUE(skip_line_end());
	EXPECT_EQ(rest(), "z");

	parse_text("5 \t, 6\n)");
	++Mp;
	EXPECT_TRUE(consume_comma());
	EXPECT_EQ(rest(), " 6\n)");
	EXPECT_FALSE(consume_close_paren());
	Mp += 2;
	EXPECT_TRUE(consume_close_paren());
	EXPECT_TRUE(at_end_of_text());

	parse_text(std::string(100, 'a') + ")\n");
	EXPECT_EQ(strlen(copy_next_tokens(false)), 63u);
	parse_text("abc)\nx");
	EXPECT_STREQ(copy_next_tokens(true), "abc");
	EXPECT_STREQ(copy_next_tokens(false), "abc)");

	EXPECT_TRUE(is_junk_after_number('.'));
	for (char c : {'\0', '\t', '\n', '\r', ' ', ')', ','}) {
		EXPECT_FALSE(is_junk_after_number(c)) << int(c);
	}
}

TEST_F(Tokens, LineNumberOfACursorOutsideTheTextWarns)
{
	parse_text("a\nb\n");
	char other[] = "x";
	Mp = other;
	EXPECT_EQ(current_line_number(), 3);
	const Reports expected = {{"Warning", "Unexpected end-of-file while looking for line number!"}};
	EXPECT_EQ(reports(), expected);
}

} // namespace
