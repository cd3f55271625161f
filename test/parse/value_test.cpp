#include "parse/parse_fixture.h"

#include "parse/sexp.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using test::parse_error;
using test::parse_warning;
using test::ParseTest;
using test::Report;
using Reports = std::vector<Report>;

class Values : public ParseTest {
  protected:
	~Values() override { sexp_variables_reset(); }
};

struct IntCase {
	const char* text;
	int result;
	int value;
	const char* rest;
	Reports reports;
};

TEST_F(Values, RequiredInt)
{
	const IntCase cases[] = {
		{"12, 34", STUFF_VALUE_READ, 12, " 34", {}},
		{"\n  -7)", STUFF_VALUE_READ, -7, ")", {}},
		{"+5 x", STUFF_VALUE_READ, 5, " x", {}},
		{"-0", STUFF_VALUE_READ, 0, "", {}},
		{"3.5 next", STUFF_VALUE_READ, 3, ".5 next", {parse_warning(1, "Expected int, found [.5 next].\n")}},
		{"0x10,", STUFF_VALUE_READ, 0, "x10,", {parse_warning(1, "Expected int, found [x10].\n")}},
		{"99999999999", STUFF_VALUE_READ, std::numeric_limits<int>::max(), "", {}},
		{"abc def", STUFF_NO_VALUE, -1, " def", {parse_error(1, "Expected int, found [abc def].\n")}},
		{"+ 1", STUFF_NO_VALUE, -1, " 1", {parse_error(1, "Expected int, found [+ 1].\n")}},
		{"", STUFF_NO_VALUE, -1, "", {parse_error(1, "Expected int, found [].\n")}},
	};
	for (const auto& c : cases) {
		clear_reports();
		parse_text(c.text);
		int value = -1;
		EXPECT_EQ(stuff_int(&value), c.result) << c.text;
		EXPECT_EQ(value, c.value) << c.text;
		EXPECT_EQ(rest(), c.rest) << c.text;
		EXPECT_EQ(reports(), c.reports) << c.text;
	}
}

TEST_F(Values, OptionalIntLeavesTheCursorWhenThereIsNoValue)
{
	const IntCase cases[] = {
		{"8", STUFF_VALUE_READ, 8, "", {}},
		{"abc", STUFF_NO_VALUE, -1, "abc", {}},
		{"  , 5", STUFF_EMPTY_ENTRY, -1, "  , 5", {}},
		// Junk fails the optional read; the value read stays stored.
		{"7x", STUFF_NO_VALUE, 7, "7x", {parse_warning(1, "Expected int, found [x].\n")}},
	};
	for (const auto& c : cases) {
		clear_reports();
		parse_text(c.text);
		int value = -1;
		EXPECT_EQ(stuff_int_optional(&value), c.result) << c.text;
		EXPECT_EQ(value, c.value) << c.text;
		EXPECT_EQ(rest(), c.rest) << c.text;
		EXPECT_EQ(reports(), c.reports) << c.text;
	}
}

TEST_F(Values, Floats)
{
	struct FloatCase {
		const char* text;
		int result;
		float value;
	};
	const FloatCase cases[] = {
		{"1.5e2", STUFF_VALUE_READ, 150.0f},
		{"-.25,", STUFF_VALUE_READ, -0.25f},
		{"0x1p4", STUFF_VALUE_READ, 16.0f},
		{"inf", STUFF_VALUE_READ, std::numeric_limits<float>::infinity()},
		{"2.5f", STUFF_VALUE_READ, 2.5f},
		{"x", STUFF_NO_VALUE, -1.0f},
	};
	for (const auto& c : cases) {
		parse_text(c.text);
		float value = -1.0f;
		EXPECT_EQ(stuff_float(&value), c.result) << c.text;
		EXPECT_EQ(value, c.value) << c.text;
	}
	const Reports expected = {
		parse_warning(1, "Expected float, found [f].\n"), parse_error(1, "Expected float, found [x].\n")};
	EXPECT_EQ(reports(), expected);

	parse_text(" , 1");
	float value = 0.0f;
	EXPECT_EQ(stuff_float_optional(&value), STUFF_EMPTY_ENTRY);
}

TEST_F(Values, NumbersUseADecimalPointInAnyLocale)
{
	const char* previous = setlocale(LC_NUMERIC, nullptr);
	const std::string saved = previous != nullptr ? previous : "C";
	if (setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
		GTEST_SKIP() << "no comma locale installed";
	}
	parse_text("1.5, 2");
	float a = 0.0f;
	float b = 0.0f;
	stuff_float(&a);
	stuff_float(&b);
	setlocale(LC_NUMERIC, saved.c_str());
	EXPECT_EQ(a, 1.5f);
	EXPECT_EQ(b, 2.0f);
	EXPECT_TRUE(reports().empty());
}

TEST_F(Values, UnsignedAndArrays)
{
	parse_text("18446744073709551615 +3 -1");
	uint64_t value = 0;
	EXPECT_EQ(stuff_uint64(&value), STUFF_VALUE_READ);
	EXPECT_EQ(value, std::numeric_limits<uint64_t>::max());
	EXPECT_EQ(stuff_uint64(&value), STUFF_VALUE_READ);
	EXPECT_EQ(value, 3u);
	EXPECT_EQ(stuff_uint64(&value), STUFF_NO_VALUE);
	EXPECT_EQ(reports().back(), parse_error(1, "Expected unsigned integer, found [-1].\n"));

	parse_text("1, 2 bad 4");
	int array[3] = {0, 0, 0};
	stuff_int_array(array, 3);
	EXPECT_EQ(array[0], 1);
	EXPECT_EQ(array[1], 2);
	EXPECT_EQ(array[2], 0);
	EXPECT_EQ(rest(), " 4");

	parse_text("300");
	ubyte small = 0;
	stuff_ubyte(&small);
	EXPECT_EQ(small, 300 & 0xFF);
}

TEST_F(Values, Booleans)
{
	struct BoolCase {
		const char* text;
		bool value;
	};
	const BoolCase cases[] = {
		{"YES", true}, {"Ja", true}, {"HIja'", true}, {"1", true}, {"10", true}, {"true", true},
		{"0", false}, {"007", false}, {"nein", false}, {"NON", false}, {"ghobe'", false},
	};
	for (const auto& c : cases) {
		parse_text(c.text);
		bool value = !c.value;
		stuff_boolean(&value);
		EXPECT_EQ(value, c.value) << c.text;
	}
	EXPECT_TRUE(reports().empty());

	parse_text("off rest\nnext");
	bool value = true;
	stuff_boolean(&value);
	EXPECT_FALSE(value);
	EXPECT_EQ(rest(), "\nnext");
	// "ita vero" is two tokens here; only the word reader knows it.
	parse_text("ita vero");
	stuff_boolean(&value, false);
	EXPECT_EQ(rest(), " vero");
	const Reports expected = {parse_warning(1, "Boolean 'off' type unknown; assuming 'no/false'"),
		parse_warning(1, "Boolean 'ita' type unknown; assuming 'no/false'")};
	EXPECT_EQ(reports(), expected);
	EXPECT_TRUE(parse_boolean_word("ita vero", &value));
	EXPECT_TRUE(value);
	EXPECT_FALSE(parse_boolean_word("maybe", &value));

	parse_text("yes\nno");
	int flags = 0x10;
	stuff_boolean_flag(&flags, 0x3);
	EXPECT_EQ(flags, 0x13);
	stuff_boolean_flag(&flags, 0x1);
	EXPECT_EQ(flags, 0x12);
}

TEST_F(Values, OneLineStrings)
{
	parse_text("  Alpha 1  \nnext");
	char name[NAME_LENGTH];
	stuff_string(name, F_NAME, sizeof(name));
	EXPECT_STREQ(name, "Alpha 1");
	EXPECT_EQ(rest(), "\nnext");

	parse_text("first, second\n");
	ZRK_string text;
	stuff_string(text, F_NAME, ",");
	EXPECT_EQ(text, "first");
	EXPECT_EQ(rest(), ", second\n");

	// Kind 13 finds its value on a later line; kind 1 reads the empty rest of the line.
	parse_text("\n  value\n");
	stuff_string(text, F_NAME_NEXT_LINE);
	EXPECT_EQ(text, "value");
	parse_text("\n  value\n");
	stuff_string(text, F_NAME);
	EXPECT_EQ(text, "");
	EXPECT_TRUE(reports().empty());
}

TEST_F(Values, StringReports)
{
	parse_text("abcdefghij\n");
	char raw[5];
	stuff_string(raw, F_RAW, sizeof(raw));
	EXPECT_STREQ(raw, "abcd");

	parse_text("abcdefghij\n");
	char localised[5];
	stuff_string(localised, F_NAME, sizeof(localised));
	EXPECT_STREQ(localised, "abcd");

	parse_text("\n");
	char file[NAME_LENGTH];
	stuff_string(file, F_FILESPEC, sizeof(file));
	ZRK_string file_text;
	stuff_string(file_text, F_FILESPEC);

	const Reports expected = {parse_warning(1, "Token too long: [abcdefghij].  Length = 10.  Max is 4.\n"),
		parse_warning(1, "Token too long: [abcdefghij].  Length = 10.  Max is 4.\n"),
		parse_warning(1, "A file name was expected but no name was supplied! This is probably a mistake."),
		parse_error(1, "A file name was expected but no name was supplied!\n")};
	EXPECT_EQ(reports(), expected);

	parse_text(std::string(5000, 'x') + "\n");
	char line[PARSE_BUF_SIZE];
	copy_to_eoln(line, nullptr);
	EXPECT_EQ(strlen(line), 4095u);
	EXPECT_EQ(reports().back(), parse_warning(1, "Token too long: [" + std::string(63, 'x') + "].  Length = 63.  Max is 4096.\n"));
}

TEST_F(Values, BlockStringsEndAtTheirMarker)
{
	parse_text("\nline one\nline two\n$end_MULTI_text\n$Next:");
	ZRK_string text;
	stuff_string(text, F_MULTITEXT);
	EXPECT_EQ(text, "line one\nline two\n");
	EXPECT_EQ(rest(), "\n$Next:");

	// The marker counts towards the 4096 characters of the buffer form.
	const std::string marker = "$End Notes:";
	const std::string fits(PARSE_BUF_SIZE - 1 - marker.size(), 'n');
	parse_text(fits + marker);
	std::vector<char> notes(PARSE_BUF_SIZE);
	stuff_string(notes.data(), F_NOTES, PARSE_BUF_SIZE);
	EXPECT_EQ(std::string(notes.data()), fits);
	EXPECT_TRUE(at_end_of_text());

	parse_text(fits + "n" + marker);
	EXPECT_THROW(stuff_string(notes.data(), F_NOTES, PARSE_BUF_SIZE), parse::ParseException);
	EXPECT_EQ(reports().back(), parse_error(1, "Too much text (4096 chars, 4096 allowed) before $End Notes:\n"));

	parse_text("text without end\n");
	EXPECT_THROW(stuff_string(text, F_BRIEFING_TEXT), parse::ParseException);
	EXPECT_EQ(reports().back(), parse_error(1, "Looking for [$End Briefing Text:], but never found it.\n"));
}

TEST_F(Values, InvalidStringKindIsFatal)
{
	parse_text("x\n");
	char text[8];
	stuff_string(text, 6, sizeof(text));
	const Reports expected = {{"Error", "Unhandled string type 6 in stuff_string!"}};
	EXPECT_EQ(reports(), expected);
}

TEST_F(Values, QuotedStringsAndVariables)
{
	parse_text("\"abc\" rest");
	ZRK_string text;
	read_quoted_string(text);
	EXPECT_EQ(text, "abc");
	EXPECT_EQ(rest(), " rest");

	parse_text("\"unterminated");
	read_quoted_string(text);
	EXPECT_EQ(text, "unterminated");
	EXPECT_TRUE(at_end_of_text());

	parse_text("\"hello\"");
	char small[5];
	EXPECT_EQ(read_quoted_string(small, sizeof(small)), 5u);
	EXPECT_STREQ(small, "hell");
	EXPECT_EQ(reports().back(), parse_warning(1, "String too long.  Length = 5.  Max is 5.\n"));

	Sexp_variables[3].type = SEXP_VARIABLE_SET | SEXP_VARIABLE_STRING;
	strcpy(Sexp_variables[3].variable_name, "ship_var");
	clear_reports();
	struct VariableCase {
		const char* text;
		int result;
		const char* value;
		const char* rest;
	};
	const VariableCase cases[] = {
		{" @ship_var next", 1, "ship_var", " next"},
		{"\"plain\" next", 0, "plain", " next"},
		{"@nothing next", -1, "", " next"},
		{"abc\"d\" next", -1, "bc", "d\" next"},
		{"x", -1, "", ""},
	};
	for (const auto& c : cases) {
		parse_text(c.text);
		ZRK_string value;
		EXPECT_EQ(get_string_or_variable(value), c.result) << c.text;
		if (c.result >= 0) {
			EXPECT_EQ(value, c.value) << c.text;
		}
		EXPECT_EQ(rest(), c.rest) << c.text;
	}
	const Reports expected = {parse_error(1, "Expected \"@nothing\" to be a variable"),
		parse_error(1,
			"Invalid entry \"bc\" found in get_string_or_variable. Must be a quoted string or a string variable name."),
		parse_error(1,
			"Invalid entry \"\" found in get_string_or_variable. Must be a quoted string or a string variable name.")};
	EXPECT_EQ(reports(), expected);
}

TEST_F(Values, NestedBlocks)
{
	parse_text("( a ( b ) c ) after");
	char* block = read_nested_block("(", ")", 4);
	ASSERT_NE(block, nullptr);
	EXPECT_STREQ(block, "a ( b ) c ");
	free(block);
	EXPECT_EQ(rest(), " after");

	parse_text("[[ open [[ inner ]] ");
	EXPECT_THROW(read_nested_block("[[", "]]"), parse::ParseException);
	EXPECT_EQ(reports().back(), parse_error(1, "Unclosed pair of \"[[\" and \"]]\""));
}

TEST_F(Values, WholeLinesAndDuplicates)
{
	parse_text("rest of line  \nnext");
	ZRK_string line;
	stuff_whole_line(line);
	EXPECT_EQ(line, "rest of line");
	EXPECT_EQ(rest(), "next");

	parse_text("   \n");
	EXPECT_EQ(stuff_and_duplicate_string(F_NAME), nullptr);
	parse_text("  text  \n");
	char* copy = stuff_and_duplicate_string(F_NAME);
	ASSERT_NE(copy, nullptr);
	EXPECT_STREQ(copy, "text");
	free(copy);

	parse_text("  words  $Marker rest");
	char words[32];
	stuff_string_until_marker(words, "$marker", sizeof(words));
	EXPECT_STREQ(words, "words");
	EXPECT_EQ(rest(), "$Marker rest");
}

} // namespace
