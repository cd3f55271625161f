#include "globalincs/version.h"

#include "graphics/2d.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

void expect_version(const game_version& v, int major, int minor, int build, int revision)
{
	EXPECT_EQ(v.major, major);
	EXPECT_EQ(v.minor, minor);
	EXPECT_EQ(v.build, build);
	EXPECT_EQ(v.revision, revision);
}

TEST(Version, FromText)
{
	struct Case {
		const char* text;
		int major, minor, build, revision;
	} cases[] = {
		{"26.3.0.20261206", 26, 3, 0, 20261206},
		{"1.2", 1, 2, -1, -1},
		{"1.x.3", 1, -1, -1, -1},
		{"", -1, -1, -1, -1},
		{"1..2", 1, -1, -1, -1},
		{"26.3.0.20261206_0123abcde", 26, 3, 0, -1},
		{" 1.2", -1, -1, -1, -1},
		{"-1.2", -1, -1, -1, -1},
		// A number that does not fit 32 bits ends the reading instead of escaping as an exception.
		{"1.99999999999.3", 1, -1, -1, -1},
		{"2147483647.2147483648", 2147483647, -1, -1, -1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		expect_version(version_from_text(c.text, -1), c.major, c.minor, c.build, c.revision);
	}
}

TEST(Version, CurrentAndFullText)
{
	expect_version(version_current(), 26, 3, 0, 20261206);
	EXPECT_TRUE(std::regex_match(version_full_text(), std::regex("26\\.3\\.0\\.20261206_[0-9a-f]{9}")))
		<< version_full_text();
	expect_version(version_from_text(version_full_text(), 7), 26, 3, 0, 7);
}

TEST(Version, ComparisonsTreatRevisionZeroAsAnyRevision)
{
	const game_version any = version_make(26, 3, 0, 0);
	const game_version dated = version_make(26, 3, 0, 20261206);
	EXPECT_TRUE(any == dated);
	EXPECT_FALSE(any < dated);
	EXPECT_FALSE(dated < any);
	EXPECT_TRUE(any <= dated && any >= dated);

	EXPECT_TRUE(version_make(26, 3, 0, 5) < version_make(26, 3, 0, 6));
	EXPECT_TRUE(version_make(26, 3, 0, 5) != version_make(26, 3, 0, 6));
	EXPECT_TRUE(version_make(26, 3, 1, 5) > version_make(26, 3, 0, 99));
	EXPECT_TRUE(version_make(25, 9, 9, 0) < version_make(26, 0, 0, 0));
	EXPECT_TRUE(version_make(-1, 0, 0, 0) < version_make(0, 0, 0, 0));
}

TEST(Version, Text)
{
	EXPECT_EQ(version_to_string(version_make(26, 3, 0, 0)), "26.3.0");
	EXPECT_EQ(version_to_string(version_make(26, 3, 0, 20261206)), "26.3.0.20261206");
	EXPECT_EQ(version_to_string(version_make(26, 3, 0, 0), true), "26.3");
	EXPECT_EQ(version_to_string(version_make(26, 3, 0, 20261206), true), "26.3");

	EXPECT_FALSE(version_is_set(version_make(0, 0, 0, 0)));
	EXPECT_TRUE(version_is_set(version_make(0, 0, 0, 1)));
}

TEST(Version, FullStringNamesTheRenderer)
{
	const std::string prefix = std::string("Halcyra 2 Open v") + version_full_text() + " Debug ";
	{
		test::ScopedValue<GraphicsAPI> mode(gr_screen.mode, GraphicsAPI::OpenGL);
		EXPECT_EQ(version_full_string(), prefix + "OpenGL");
	}
	{
		test::ScopedValue<GraphicsAPI> mode(gr_screen.mode, GraphicsAPI::Vulkan);
		EXPECT_EQ(version_full_string(), prefix + "Vulkan");
	}
	test::ScopedValue<GraphicsAPI> mode(gr_screen.mode, GraphicsAPI::Stub);
	EXPECT_EQ(version_full_string(), prefix + "Unknown???");
}

} // namespace
