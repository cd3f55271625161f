// Reading table files through the file system: opening, byte-order marks, scrambled files,
// encodings, and modular tables.

#include "cfile/cfile_fixture.h"
#include "parse/parse_fixture.h"

#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"
#include "util/scoped_value.h"
#include "utils/encoding.h"
#include "utils/scramble_writer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using test::Report;
using Reports = std::vector<Report>;

class ReadFile : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		presenter->setDefaultAnswer(0);
	}

	// Writes the table into the game's tables folder and starts the file system.
	void table(const std::string& name, const std::string& contents)
	{
		write_game("data/tables/" + name, contents);
	}

	std::string read(const char* name)
	{
		read_file_text(name, CF_TYPE_TABLES);
		rewind_parse();
		return Parse_text;
	}

	Reports reports() { return test::reports_of(presenter.get()); }

	test::ScopedValue<bool> m_editor{Mivrel_running, true};
};

TEST_F(ReadFile, ReadsProcessedTextUnderTheFileName)
{
	table("ships.tbl", "#Ships\r\n$Name: Alpha ; first\r\n#End\r\n");
	ASSERT_EQ(init(), 0);
	EXPECT_EQ(read("ships.tbl"), "#Ships\n$Name: Alpha \n#End\n");
	EXPECT_STREQ(Parse_file_name, "ships.tbl");
	EXPECT_TRUE(reports().empty());
}

TEST_F(ReadFile, MissingAndEmptyFiles)
{
	table("empty.tbl", "");
	ASSERT_EQ(init(), 0);
	try {
		read_file_text("absent.tbl", CF_TYPE_TABLES);
		FAIL() << "no exception";
	} catch (const parse::FileOpenException& e) {
		EXPECT_STREQ(e.what(), "Failed to open file");
	}
	try {
		read_file_text("empty.tbl", CF_TYPE_TABLES);
		FAIL() << "no exception";
	} catch (const parse::FileOpenException&) {
		FAIL() << "an empty file is not an open failure";
	} catch (const parse::ParseException& e) {
		EXPECT_STREQ(e.what(), "File is empty");
	}
	EXPECT_NE(log_text().find("Wokka!  Error opening file (absent.tbl)!\n"), std::string::npos);
	EXPECT_NE(log_text().find("Oh noes!!  File is empty! (empty.tbl)!\n"), std::string::npos);

	try {
		read_file_text(nullptr);
		FAIL() << "no exception";
	} catch (const parse::FileOpenException& e) {
		EXPECT_STREQ(e.what(), "Filename must not be null!");
	}
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0].kind, "Assert");
}

TEST_F(ReadFile, ByteOrderMarks)
{
	table("marked.tbl", "\xEF\xBB\xBF$A: 1\n");
	table("only_mark.tbl", "\xEF\xBB\xBF");
	ASSERT_EQ(init(), 0);
	{
		test::ScopedValue<bool> unicode(Unicode_text_mode, true);
		EXPECT_EQ(read("marked.tbl"), "$A: 1\n");
		EXPECT_EQ(read("only_mark.tbl"), "");
		EXPECT_TRUE(reports().empty());
	}
	read("marked.tbl");
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0].message,
		"marked.tbl is in Unicode/UTF format and cannot be read by Halcyra Open without turning on Unicode mode. "
		"Please convert it to ASCII/ANSI\n");
}

TEST_F(ReadFile, ScrambledFiles)
{
	const std::string text = "#Weapons\n$Name: Laser ; the first\n+Damage: 10\n#End\n" + std::string(200, 'z') + "\n";
	table("eight.tbl", test::scramble_text(test::ScrambleKind::EightBit, text));
	table("seven.tbl", test::scramble_text(test::ScrambleKind::SevenBit, text));
	table("block.tbl", test::scramble_text(test::ScrambleKind::Block, text));
	ASSERT_EQ(init(), 0);
	const std::string expected = "#Weapons\n$Name: Laser \n+Damage: 10\n#End\n" + std::string(200, 'z') + "\n";
	EXPECT_EQ(read("eight.tbl"), expected);
	EXPECT_EQ(read("seven.tbl"), expected);
	EXPECT_EQ(read("block.tbl"), expected);

	// Into a caller's buffers the seven-bit text (longer than the file) is cut at their size.
	const int size = static_cast<int>(test::scramble_text(test::ScrambleKind::SevenBit, text).size());
	std::vector<char> raw(static_cast<size_t>(size) + 1);
	std::vector<char> processed(static_cast<size_t>(size) + 1);
	read_file_text("seven.tbl", CF_TYPE_TABLES, processed.data(), raw.data());
	EXPECT_EQ(std::string(raw.data()), text.substr(0, static_cast<size_t>(size)));
	EXPECT_TRUE(reports().empty());
}

TEST_F(ReadFile, UnicodeModeConvertsLatin1)
{
	table("latin.tbl", "$Name: K\xF6ln ist sch\xF6n\n");
	table("utf8.tbl", "$Name: K\xC3\xB6ln\n");
	table("broken.tbl", "$Name: ab\x81\x81\x81\n");
	table("strings.tbl", "$Name: K\xF6ln ist sch\xF6n\n");
	ASSERT_EQ(init(), 0);
	test::ScopedValue<bool> unicode(Unicode_text_mode, true);

	EXPECT_EQ(read("utf8.tbl"), "$Name: K\xC3\xB6ln\n");
	EXPECT_TRUE(reports().empty());

	const std::string converted = "$Name: K\xC3\xB6ln ist sch\xC3\xB6n\n";
	EXPECT_EQ(read("latin.tbl"), converted);
	const std::string warning =
		" This file will be automatically converted to UTF-8 but it may cause parsing issues with some files if they "
		"contained invalid data.\nTo silence this warning you must convert the files to UTF-8, e.g. by using a "
		"program like iconv.";
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0].message, "Found Latin-1 encoded file latin.tbl." + warning);

	EXPECT_EQ(read("broken.tbl"), "$Name: ab\x81\x81\x81\n");
	ASSERT_EQ(reports().size(), 2u);
	EXPECT_EQ(reports()[1].message,
		"Found invalid UTF-8 encoding in file broken.tbl at position 9!\nThis may cause parsing errors and should be "
		"fixed!");

	// A listed retail table converts quietly when its digest matches.
	presenter->boxes.clear();
	const std::string latin = "$Name: K\xF6ln ist sch\xF6n\n";
	test::ScopedValue<ZRK_map<ZRK_string, ZRK_string>> digests(
		Retail_table_digests, {{"strings.tbl", text_md5_hex(latin.data(), latin.size())}});
	EXPECT_EQ(read("STRINGS.TBL"), converted);
	EXPECT_TRUE(reports().empty());
	EXPECT_NE(log_text().find("Found Latin-1 encoded retail file STRINGS.TBL. The file will be automatically converted "
							  "to UTF-8.\n"),
		std::string::npos);

	Retail_table_digests["strings.tbl"] = std::string(32, '0');
	EXPECT_EQ(read("strings.tbl"), converted);
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_NE(log_text().find("Found Latin-1 encoded retail file strings.tbl with non-matching hash '" +
				  text_md5_hex(latin.data(), latin.size()) + "'\n"),
		std::string::npos);

	// A caller's buffer cannot take the longer converted text: it is only reported.
	presenter->boxes.clear();
	std::vector<char> raw(latin.size() + 1);
	std::vector<char> processed(latin.size() + 1);
	read_file_text("latin.tbl", CF_TYPE_TABLES, processed.data(), raw.data());
	EXPECT_EQ(std::string(raw.data()), latin);
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0].message.rfind("Found invalid UTF-8 encoding in file latin.tbl at position 8!", 0), 0u);
}

TEST_F(ReadFile, NestedReadNeedsItsOwnBuffers)
{
	table("outer.tbl", "$Outer: 1\n$Include: inner.tbl\n$After: 2\n");
	table("inner.tbl", "\n$Inner: 7\n");
	ASSERT_EQ(init(), 0);
	read("outer.tbl");
	skip_to_start_of_string("$Include:");
	required_string("$Include:");
	char name[NAME_LENGTH];
	stuff_string(name, F_NAME, sizeof(name));

	save_parse_position();
	// Without buffers of its own the suspended text would be overwritten.
	read_file_text(name, CF_TYPE_TABLES);
	const Reports paused = {{"Error", "ERROR: Neither processed_text nor raw_text may be NULL when parsing is paused!!\n"}};
	EXPECT_EQ(reports(), paused);

	std::vector<char> raw(64);
	std::vector<char> processed(64);
	read_file_text(name, CF_TYPE_TABLES, processed.data(), raw.data());
	rewind_parse(processed.data());
	required_string("$Inner:");
	int inner = 0;
	stuff_int(&inner);
	EXPECT_EQ(current_line_number(), 2);
	restore_parse_position();

	EXPECT_STREQ(Parse_file_name, "outer.tbl");
	required_string("$After:");
	EXPECT_EQ(current_line_number(), 3);
	EXPECT_EQ(inner, 7);
}

// A reader of entries "$Name:" / "+Value:" in which a modular table changes entries of the base by
// name and adds new ones.
ZRK_map<ZRK_string, int> Entries;
ZRK_vector<std::pair<ZRK_string, bool>> Parsed_files;

void parse_entries(const char* filename)
{
	Parsed_files.emplace_back(filename, Parsing_modular_table);
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();
		while (optional_string("$Name:")) {
			char name[NAME_LENGTH];
			stuff_string(name, F_NAME, sizeof(name));
			int value = 0;
			if (optional_string("+Value:")) {
				stuff_int(&value);
			}
			Entries[name] = value;
		}
	} catch (const parse::ParseException&) {
	}
}

TEST_F(ReadFile, ModularTablesFollowTheBase)
{
	table("things.tbl", "$Name: a\n+Value: 1\n$Name: b\n+Value: 2\n");
	table("one-thg.tbm", "$Name: b\n+Value: 20\n");
	table("two-thg.tbm", "$Name: c\n+Value: 3\n$Name: b\n+Value: 200\n");
	table("other.tbm", "$Name: x\n");
	ASSERT_EQ(init(), 0);
	Entries.clear();
	Parsed_files.clear();

	parse_entries("things.tbl");
	EXPECT_EQ(parse_modular_table("*-thg.tbm", parse_entries), 2);
	EXPECT_FALSE(Parsing_modular_table);

	// The reverse of the order in which the file system lists them.
	const ZRK_vector<std::pair<ZRK_string, bool>> files = {
		{"things.tbl", false}, {"two-thg.tbm", true}, {"one-thg.tbm", true}};
	EXPECT_EQ(Parsed_files, files);
	const ZRK_map<ZRK_string, int> entries = {{"a", 1}, {"b", 20}, {"c", 3}};
	EXPECT_EQ(Entries, entries);
	EXPECT_NE(log_text().find("TBM  =>  Starting parse of 'two-thg.tbm' ...\n"), std::string::npos);

	EXPECT_EQ(parse_modular_table("*-none.tbm", parse_entries), 0);
	EXPECT_TRUE(reports().empty());
	EXPECT_EQ(parse_modular_table("thg.tbm", parse_entries), 0);
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0].kind, "Assert");
}

} // namespace
