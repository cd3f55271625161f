#include "cfile/cfile_internal.h"

#include "util/test_environment.h"

#include <gtest/gtest.h>

namespace {

TEST(CFileDisk, NamesThatLeaveTheirRoot)
{
	const std::pair<const char*, bool> cases[] = {
		{"..", true},
		{"..\\x.tbl", true},
		{"a\\..\\..\\x.tbl", true},
		{"a/../x.tbl", true},
		{"sub\\..", true},
		{"C:x.tbl", true},
		{"c:\\x.tbl", true},
		{"a..b.tbl", false},
		{"...", false},
		{"..x", false},
		{"a\\b\\x.tbl", false},
		{"x.tbl", false},
		{"", false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(cf_name_escapes_root(c.first), c.second) << c.first;
	}
}

TEST(CFileDisk, Wildcards)
{
	struct Case {
		const char* pattern;
		const char* name;
		bool matches;
	};
	const Case cases[] = {
		{"*.*", "readme", true},
		{"*", "readme", true},
		{"*.kp", "a.KP", true},
		{"*.kp", "a.kpc", false},
		{"*.kpc", "a.kp", false},
		{"*-shp.tbm", "big-SHP.tbm", true},
		{"*-shp.tbm", "big-wep.tbm", false},
		{"m?.hc2", "m1.hc2", true},
		{"m?.hc2", "m10.hc2", false},
		{"a*b*c", "aXbYbZc", true},
		{"a*b*c", "aXbYc!", false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(cf_wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
	}
}

TEST(CFileDisk, PathsResolveWithoutRegardToCase)
{
	const std::string root = test::make_temp_folder("CFileDisk.Resolve");
	test::write_file(root + "Data/Tables/Ships.TBL", "x");
	const std::string engine_root = cf_engine_path(root);

	const std::pair<std::string, std::string> cases[] = {
		{"data\\tables\\ships.tbl", "Data/Tables/Ships.TBL"},
		{"DATA/TABLES/SHIPS.TBL", "Data/Tables/Ships.TBL"},
		{"Data\\Tables\\Ships.TBL", "Data/Tables/Ships.TBL"},
		// What does not exist keeps the letter case it was given in.
		{"data\\tables\\New.tbl", "Data/Tables/New.tbl"},
		{"data\\Missing\\x.tbl", "Data/Missing/x.tbl"},
		{"data\\tables\\", "Data/Tables/"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(cf_disk_resolve(engine_root + c.first), root + c.second) << c.first;
	}
	FILE* fp = cf_disk_fopen(engine_root + "DATA\\tables\\ships.tbl", "rb");
	ASSERT_NE(fp, nullptr);
	fclose(fp);
}

} // namespace
