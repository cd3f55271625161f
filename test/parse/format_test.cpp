#include "parse/parselo.h"

#include <gtest/gtest.h>

namespace {

TEST(Format, HasNoLengthLimit)
{
	const std::string part(5000, 'x');
	ZRK_string text = "old";
	EXPECT_EQ(sprintf(text, "%s-%d-%s", part.c_str(), 42, part.c_str()), 10004);
	EXPECT_EQ(text, part + "-42-" + part);
	EXPECT_EQ(sprintf(text, "%s", ""), 0);
	EXPECT_EQ(text, "");
}

} // namespace
