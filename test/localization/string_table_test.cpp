// Reading the XSTR table and the external table: the section of the language in force, the forms
// of an entry, repeated ids in base and modular files, and bad entries.

#include "localization/locale_fixture.h"

#include "parse/parselo.h"

#include <gtest/gtest.h>

namespace {

class StringTables : public test::LocaleTest {
  protected:
	void SetUp() override
	{
		LocaleTest::SetUp();
		Lcl_languages = {Lcl_builtin_languages[0], Lcl_builtin_languages[1]};
		Xstr_inited = true;
	}
	void TearDown() override
	{
		Xstr_inited = false;
		LocaleTest::TearDown();
	}

	static std::string xstr(int id) { return Lcl_xstr_table.count(id) ? Lcl_xstr_table[id].str : "<none>"; }
	static std::string external(int id)
	{
		return Lcl_external_tables[0].count(id) ? Lcl_external_tables[0][id] : "<none>";
	}
};

TEST_F(StringTables, XstrEntriesOfTheCurrentLanguage)
{
	struct Case {
		const char* line; // after the id
		const char* text;
		int low;
		int high;
	};
	const Case cases[] = {
		{"\"Hello\\nWorld\" 5", "Hello\nWorld", 5, 5},
		{"\"Hello\\nWorld\" 5 7", "Hello\nWorld", 5, 7},
		{"\"Hello\\nWorld\"", "Hello\nWorld", 0, 0},
		{"\"Hello\\nWorld\"   \t", "Hello\nWorld", 0, 0},
		{"\"Say \\\"hi\\\"\\r\\q\"", "Say \"hi\"\rq", 0, 0},
		{"\"\" -3", "", -3, -3},
		{"\"Tight\"8", "Tight", 8, 8},
	};
	std::string text = "#English\n1 \"One\"\n#German ; the current language\n";
	for (size_t i = 0; i < std::size(cases); ++i) {
		text += std::to_string(10 + i) + " " + cases[i].line + "\n";
	}
	text += "#End\n99 \"after the section\"\n";
	table("strings.tbl", text);
	ASSERT_EQ(init(), 0);
	lcl_select_language(1);

	lcl_read_xstr_table("strings.tbl");

	for (size_t i = 0; i < std::size(cases); ++i) {
		const int id = static_cast<int>(10 + i);
		SCOPED_TRACE(cases[i].line);
		EXPECT_EQ(xstr(id), cases[i].text);
		EXPECT_EQ(lcl_get_xstr_offsets(id, false), cases[i].low);
		EXPECT_EQ(lcl_get_xstr_offsets(id, true), cases[i].high);
	}
	EXPECT_EQ(Lcl_xstr_table.size(), std::size(cases));
	EXPECT_EQ(lcl_get_xstr_offsets(1, true), 0);
	EXPECT_TRUE(reports().empty()) << reports()[0];
}

TEST_F(StringTables, CorruptXstrLinesAreReportedAndSkipped)
{
	table("strings.tbl", "#German\n"
						 "1 \"no closing quote 5 x\n"
						 "2 \"Text\" x\n"
						 "3 \"Text\" 5 x 7\n"
						 "-4 \"negative\"\n"
						 "5 \"kept\"\n"
						 "#End\n");
	ASSERT_EQ(init(), 0);
	lcl_select_language(1);

	lcl_read_xstr_table("strings.tbl");

	EXPECT_EQ(xstr(5), "kept");
	EXPECT_EQ(Lcl_xstr_table.size(), 1u);
	const std::vector<test::Report> expected = {
		test::parse_error(2, "strings.tbl is corrupt", "strings.tbl"),
		{"Error", "strings.tbl is corrupt"},
		test::parse_error(4, "strings.tbl is corrupt", "strings.tbl"),
		{"Error", "Invalid strings table index specified (-4)"},
	};
	EXPECT_EQ(reports(), expected);
}

TEST_F(StringTables, RepeatedIdsOverrideOnlyInModularTables)
{
	table("strings.tbl", "#German\n7 \"first\" 1\n7 \"second\" 2 3\n8 \"eight\"\n#End\n");
	table("x-str.tbm", "#German\n7 \"modular\" 9\n9 \"nine\"\n#End\n");
	ASSERT_EQ(init(), 0);
	lcl_select_language(1);

	lcl_read_xstr_table("strings.tbl");
	EXPECT_EQ(xstr(7), "first");
	EXPECT_EQ(lcl_get_xstr_offsets(7, false), 2);
	EXPECT_EQ(lcl_get_xstr_offsets(7, true), 3);
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0], (test::Report{"Warning", "Strings table index 7 used more than once"}));

	parse_modular_table("*-str.tbm", lcl_read_xstr_table);
	EXPECT_EQ(xstr(7), "modular");
	EXPECT_EQ(lcl_get_xstr_offsets(7, true), 9);
	EXPECT_EQ(xstr(8), "eight");
	EXPECT_EQ(xstr(9), "nine");
	EXPECT_EQ(reports().size(), 1u);
}

TEST_F(StringTables, MissingSectionLeavesTheTableAlone)
{
	table("strings.tbl", "#English\n1 \"One\"\n#End\n");
	ASSERT_EQ(init(), 0);
	lcl_select_language(1);

	lcl_read_xstr_table("strings.tbl");
	lcl_read_xstr_table("absent.tbl");

	EXPECT_TRUE(Lcl_xstr_table.empty());
	EXPECT_TRUE(log_has("Language tag #German not found in strings.tbl\n"));
	EXPECT_TRUE(log_has("WMCGUI: Unable to parse 'absent.tbl'!  Error message = Failed to open file.\n"));
	EXPECT_TRUE(reports().empty());
}

TEST_F(StringTables, ExternalEntriesRunOverLinesAndStopAtANegativeId)
{
	const std::string long_text(5000, 'x');
	table("tstrings.tbl", "#German\n1 \"German\"\n"
						  "#Default\n"
						  "1 \"first line\nsecond line\"\n"
						  "2 \"two\" 3 \"three\"\n"
						  "4 \"" + long_text + "\"\n"
						  "1 \"repeated\"\n"
						  "-5 \"negative\"\n"
						  "6 \"never read\"\n"
						  "#End\n");
	ASSERT_EQ(init(), 0);
	// Untranslated reads the default language's section.
	lcl_select_language(LCL_UNTRANSLATED);

	lcl_read_external_table("tstrings.tbl");

	EXPECT_EQ(external(1), "first line\nsecond line");
	EXPECT_EQ(external(2), "two");
	EXPECT_EQ(external(3), "three");
	// The text buffer holds 4095 characters: a longer text is cut, never overrun.
	EXPECT_EQ(external(4), std::string(4095, 'x'));
	EXPECT_EQ(external(6), "<none>");
	EXPECT_TRUE(Lcl_external_tables[1].empty());
	const std::vector<test::Report> expected = {
		test::parse_warning(7, "String too long.  Length = 5000.  Max is 4096.\n", "tstrings.tbl"),
		{"Warning", "Tstrings table index 1 used more than once"},
		test::parse_warning(9, "Invalid tstrings table index specified (-5). The index must be positive.",
			"tstrings.tbl"),
	};
	EXPECT_EQ(reports(), expected);

	// Other languages read their own section.
	Lcl_external_tables[0].clear();
	lcl_select_language(1);
	lcl_read_external_table("tstrings.tbl");
	EXPECT_EQ(external(1), "German");
}

} // namespace
