#include "def_files/def_files.h"

#include "cmdline/cmdline.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

std::string contents_of(const default_file& file)
{
	return std::string(static_cast<const char*>(file.contents), file.size);
}

TEST(DefFiles, LookupIgnoresCase)
{
	const default_file file = def_files_get("CONTROLCONFIGDEFAULTS.TBL");
	EXPECT_STREQ(file.filename, "controlconfigdefaults.tbl");
	EXPECT_STREQ(file.path, "data\\tables");
	EXPECT_EQ(contents_of(file), "#ControlConfigOverride\n#End\n");
	EXPECT_EQ(file.size, 28u);
}

TEST(DefFiles, ScriptsAreCarried)
{
	for (const char* name : {"forwarders.lua", "cfile_require.lua", "cfile_include.lua", "dkjson.lua"}) {
		const default_file file = def_files_get(name);
		EXPECT_STREQ(file.path, "data\\scripts") << name;
		EXPECT_GT(file.size, 0u) << name;
	}
	EXPECT_NE(contents_of(def_files_get("dkjson.lua")).find("dkjson"), std::string::npos);
	EXPECT_NE(contents_of(def_files_get("fonts.tbl")).find("$Font: font03.kfn"), std::string::npos);
	EXPECT_NE(contents_of(def_files_get("cheats.tbl")).find("+Code: quibbledsmoogyfox\n"), std::string::npos);
}

TEST(DefFiles, AllHaveUniqueNames)
{
	std::set<std::string> names;
	for (const auto& file : def_files_all()) {
		std::string lower = file.filename;
		for (auto& c : lower) {
			c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
		}
		EXPECT_TRUE(names.insert(lower).second) << file.filename;
	}
	EXPECT_EQ(names.size(), Num_default_files);
}

TEST(DefFiles, MissingNameIsFatalThenEmpty)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	const default_file file = def_files_get("nosuchfile.tbl");
	EXPECT_EQ(file.size, 0u);
	EXPECT_EQ(file.filename, nullptr);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Default table 'nosuchfile.tbl' missing from executable - contact a coder."),
		std::string::npos);
}

TEST(DefFilesDeathTest, MissingNameEndsANonInteractiveRun)
{
	test::ScopedValue<bool> noninteractive(Cmdline_noninteractive, true);
	EXPECT_DEATH(def_files_get("gone.tbl"), "Default table 'gone.tbl' missing from executable");
}

} // namespace
