#include "network/stand_gui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StandaloneMultilogTest : public ::testing::Test {
  protected:
	void SetUp() override { standalone_multilog_create(); }
	void TearDown() override { standalone_multilog_destroy(); }

	static const ZRK_deque<ZRK_string>& entries() { return Standalone_multilog->entries; }
};

TEST_F(StandaloneMultilogTest, AddsEveryNewlineEndedLineAndDropsTheUnfinishedTail)
{
	struct Case {
		const char* text;
		std::vector<std::string> expected;
	};
	const Case cases[] = {
		{"no line end", {}},
		{"one\n", {"one"}},
		{"one\ntwo\n", {"one", "two"}},
		{"one\ntwo\ntail", {"one", "two"}},
		{"\n\n", {"", ""}},
		{"", {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		standalone_multilog_create();
		standalone_multilog_add_line(c.text);
		EXPECT_EQ(std::vector<std::string>(entries().begin(), entries().end()), c.expected);
	}
}

TEST_F(StandaloneMultilogTest, ExtentFollowsTheLongestRemainingTextAndNeverShrinks)
{
	// The first line's measure includes everything after it: 3 + 1 + 6 characters.
	standalone_multilog_add_line("abc\nlonger");
	EXPECT_EQ(Standalone_multilog->horizontal_extent, 60);
	standalone_multilog_add_line("x\n");
	EXPECT_EQ(Standalone_multilog->horizontal_extent, 60);
	standalone_multilog_add_line("twelve chars\n");
	EXPECT_EQ(Standalone_multilog->horizontal_extent, 78);
}

TEST_F(StandaloneMultilogTest, KeepsAtMostNinetyNineLinesDroppingTheOldest)
{
	for (int i = 0; i < 150; ++i) {
		standalone_multilog_add_line((std::to_string(i) + "\n").c_str());
	}
	ASSERT_EQ(entries().size(), 99u);
	EXPECT_EQ(entries().front(), "51");
	EXPECT_EQ(entries().back(), "149");
}

TEST_F(StandaloneMultilogTest, NothingHappensWithoutTheWindowOrText)
{
	standalone_multilog_add_line(nullptr);
	EXPECT_TRUE(entries().empty());
	standalone_multilog_destroy();
	standalone_multilog_add_line("lost\n"); // no window: must not crash
	EXPECT_EQ(Standalone_multilog, nullptr);
}

} // namespace
