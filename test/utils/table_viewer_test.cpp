#include "utils/table_viewer.h"

#include "cfile/cfile_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const std::string HEADER_DASHES = "  -------------------------------\r\n";

std::string header(const std::string& file)
{
	return "-- " + file + HEADER_DASHES;
}

class TableViewer : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		write_game("data\\tables\\ships.tbl", "#Ships\n"
											  "$Name: Fighter\n"
											  "$Speed: 10 ; fast\n"
											  "/* $Name: Fighter\n"
											  "   still a comment */\n"
											  "$Name: @fighter \t\n"
											  "$Speed: 11\n"
											  "$Name: Fighter  ; bomber\n"
											  "$Speed: 12\n"
											  "#End\n");
		write_game("data\\tables\\a-shp.tbm", "$Name: FIGHTER // again\n$Speed: 20\n");
		write_game("data\\tables\\b-shp.tbm", "$Name: Bomber\n$Speed: 5\n$Name: Fighter\n$Speed: 30\n");
		ASSERT_EQ(init(), 0);
	}

	// The modular tables in the order the viewer shows them: the file list reversed.
	static std::vector<std::string> shown_modular_order()
	{
		ZRK_vector<ZRK_string> names;
		cf_get_file_list(names, CF_TYPE_TABLES, "*-shp.tbm", CF_SORT_NONE);
		std::reverse(names.begin(), names.end());
		std::vector<std::string> files;
		for (const auto& name : names) {
			files.push_back(name + ".tbm");
		}
		return files;
	}
};

TEST_F(TableViewer, WholeFiles)
{
	const std::string text = table_viewer_file_text("ships.tbl", "*-shp.tbm", "Could not find table: ships.tbl");
	std::string expected = header("ships.tbl") + "#Ships\r\n$Name: Fighter\r\n$Speed: 10 ; fast\r\n/* $Name: Fighter\r\n"
											   "   still a comment */\r\n$Name: @fighter \t\r\n$Speed: 11\r\n"
											   "$Name: Fighter  ; bomber\r\n$Speed: 12\r\n#End\r\n";
	for (const auto& file : shown_modular_order()) {
		expected += header(file);
		expected += file == "a-shp.tbm" ? "$Name: FIGHTER // again\r\n$Speed: 20\r\n"
										: "$Name: Bomber\r\n$Speed: 5\r\n$Name: Fighter\r\n$Speed: 30\r\n";
	}
	EXPECT_EQ(text, expected);
}

TEST_F(TableViewer, EntriesOfOneName)
{
	const std::string text = table_viewer_entry_text("ships.tbl", "*-shp.tbm", "fighter", "missing");
	// In the base table: the plain entry and the one after blanks and '@'; neither the name line
	// in the block comment nor the one with trailing words counts.
	std::string expected = header("ships.tbl") + "$Name: Fighter\r\n$Speed: 10 ; fast\r\n/* $Name: Fighter\r\n"
												 "   still a comment */\r\n" +
						   header("ships.tbl") + "$Name: @fighter \t\r\n$Speed: 11\r\n";
	for (const auto& file : shown_modular_order()) {
		expected += header(file);
		expected += file == "a-shp.tbm" ? "$Name: FIGHTER // again\r\n$Speed: 20\r\n" : "$Name: Fighter\r\n$Speed: 30\r\n";
	}
	EXPECT_EQ(text, expected);
	EXPECT_EQ(table_viewer_entry_text("ships.tbl", "*-shp.tbm", "Corvette", "missing"), "");
}

TEST_F(TableViewer, MissingBaseTableGivesTheMissingText)
{
	EXPECT_EQ(table_viewer_file_text("weapons.tbl", "*-shp.tbm", "Could not find table: weapons.tbl"),
		"Could not find table: weapons.tbl");
	EXPECT_EQ(table_viewer_entry_text("weapons.tbl", "*-shp.tbm", "Fighter", nullptr), "");
}

TEST_F(TableViewer, LongLinesArriveInPieces)
{
	const std::string long_line(300, 'x');
	write_game("data\\tables\\long.tbl", long_line + "\n");
	cfile_close();
	ASSERT_EQ(init(), 0);
	EXPECT_EQ(table_viewer_file_text("long.tbl", "*-none.tbm", nullptr),
		header("long.tbl") + std::string(254, 'x') + "\r\n" + std::string(46, 'x') + "\r\n");
}

} // namespace
