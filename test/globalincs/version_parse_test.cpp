// Versions read from the table being parsed: a version block of tokens, or a version text.

#include "globalincs/version.h"

#include "parse/parse_fixture.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using VersionParseTest = ParseTest;

TEST_F(VersionParseTest, TokenBlockWithOptionalRevision)
{
	struct Case {
		const char* text;
		int major, minor, build, revision;
		const char* rest;
	};
	const Case cases[] = {
		{"+Major: 26\n+Minor: 3\n+Build: 0\n+Revision: 20261206\n$Next:", 26, 3, 0, 20261206, "$Next:"},
		{"+major: 1 +minor: 2 +build: 3\n$Next:", 1, 2, 3, 0, "$Next:"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		parse_text(c.text);
		const game_version v = version_parse_tokens();
		EXPECT_EQ(v.major, c.major);
		EXPECT_EQ(v.minor, c.minor);
		EXPECT_EQ(v.build, c.build);
		EXPECT_EQ(v.revision, c.revision);
		skip_white_space();
		EXPECT_EQ(rest(), c.rest);
	}
	EXPECT_TRUE(reports().empty());
}

TEST_F(VersionParseTest, MissingTokenFailsAsARequiredToken)
{
	parse_text("+Major: 1\n+Build: 3\n");
	EXPECT_THROW(version_parse_tokens(), parse::ParseException);
	ASSERT_FALSE(reports().empty());
	EXPECT_EQ(reports()[0], parse_error(2, "Missing required token: [+Minor:]. Found [+Build: 3] instead.\n"));
}

TEST_F(VersionParseTest, LineIsReadAsVersionText)
{
	struct Case {
		const char* text;
		int major, minor, build, revision;
	};
	const Case cases[] = {
		{"26.3.0.20261206\n", 26, 3, 0, 20261206},
		{"  24.2   \n", 24, 2, 0, 0},
		{"1.x.3\n", 1, 0, 0, 0},
		{"\n", 0, 0, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		parse_text(c.text);
		const game_version v = version_parse_line();
		EXPECT_EQ(v.major, c.major);
		EXPECT_EQ(v.minor, c.minor);
		EXPECT_EQ(v.build, c.build);
		EXPECT_EQ(v.revision, c.revision);
	}
}

} // namespace
} // namespace test
