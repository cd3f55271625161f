#include "globalincs/memory.h"

#include "cmdline/cmdline.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int DEBUG_BUTTON = 0;

std::string repeat(char c, size_t n)
{
	return std::string(n, c);
}

// The fatal report text a failed copy at `line` of this file produces.
std::string string_error(const char* code, size_t size, const std::string& source, int line)
{
	return std::string("Error: ") + code + ": String error. Please Report.\nTrying to put into " + std::to_string(size) +
		   " byte buffer:\n" + source + "\nFile: memory_test.cpp\nLine: " + std::to_string(line) + "\n";
}

struct CopyCase {
	const char* name;
	size_t source_length;
	int expected;
};

class BoundedCopy : public ::testing::Test {
  protected:
	test::ScopedPresenter presenter;
	void SetUp() override { presenter->setDefaultAnswer(DEBUG_BUTTON); }
};

TEST_F(BoundedCopy, CopiesWhatFitsAndEmptiesWhatDoesNot)
{
	const CopyCase cases[] = {
		{"empty", 0, 0},
		{"31 characters fit 32 bytes", 31, 0},
		{"32 characters do not", 32, HCO_ERANGE},
		{"far too long", 300, HCO_ERANGE},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		char dest[32];
		memset(dest, 'x', sizeof(dest));
		const std::string source = repeat('a', c.source_length);
		EXPECT_EQ(bounded_strcpy(LOCATION, dest, source.c_str()), c.expected);
		if (c.expected == 0) {
			EXPECT_EQ(std::string(dest), source);
		} else {
			EXPECT_EQ(dest[0], '\0');
		}
	}
}

TEST_F(BoundedCopy, OverflowReportsTheCallersFileAndLine)
{
	char dest[32];
	const std::string source = repeat('n', 32);
	const int line = __LINE__ + 1;
	EXPECT_EQ(bounded_strcpy(LOCATION, dest, source.c_str()), HCO_ERANGE);

	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_EQ(presenter->boxes[0].title, "Error!");
	ASSERT_FALSE(presenter->clipboard.empty());
	const std::string expected = string_error("ERANGE", 32, source, line);
	EXPECT_EQ(presenter->clipboard[0].substr(0, expected.size()), expected);
}

TEST_F(BoundedCopy, NullArguments)
{
	char dest[8] = "abc";
	EXPECT_EQ(safe_strcpy(LOCATION, dest, sizeof(dest), nullptr), HCO_EINVAL);
	EXPECT_EQ(dest[0], '\0');
	EXPECT_NE(presenter->clipboard.back().find("EINVAL: String error."), std::string::npos);

	EXPECT_EQ(safe_strcpy(LOCATION, nullptr, 8, "abc"), HCO_EINVAL);
	EXPECT_EQ(safe_strcat(LOCATION, nullptr, 8, "abc"), HCO_EINVAL);
	EXPECT_EQ(safe_strncpy(LOCATION, nullptr, 8, "abc", 2), HCO_EINVAL);
}

TEST_F(BoundedCopy, StrncpyCountAndSize)
{
	struct Case {
		const char* name;
		const char* source;
		size_t count;
		int expected;
		const char* result;
	} cases[] = {
		{"count 0 gives the empty text", "abcdef", 0, 0, ""},
		{"count size-1 of a longer text", "abcdefghij", 7, 0, "abcdefg"},
		{"count size of a longer text", "abcdefghij", 8, HCO_ERANGE, ""},
		{"short text inside the count", "ab", 5, 0, "ab"},
		{"text exactly size-1 long, large count", "abcdefg", 100, 0, "abcdefg"},
		{"text of size characters, large count", "abcdefgh", 100, HCO_ERANGE, ""},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		char dest[8];
		memset(dest, 'x', sizeof(dest));
		EXPECT_EQ(safe_strncpy(LOCATION, dest, sizeof(dest), c.source, c.count), c.expected);
		EXPECT_EQ(std::string(dest, strnlen(dest, sizeof(dest))), c.result);
	}
}

TEST_F(BoundedCopy, Strcat)
{
	char dest[8] = "abcdefg"; // size - 1 characters
	EXPECT_EQ(safe_strcat(LOCATION, dest, sizeof(dest), ""), 0);
	EXPECT_STREQ(dest, "abcdefg");

	EXPECT_EQ(safe_strcat(LOCATION, dest, sizeof(dest), "h"), HCO_ERANGE);
	EXPECT_EQ(dest[0], '\0');

	char joined[8] = "ab";
	EXPECT_EQ(safe_strcat(LOCATION, joined, sizeof(joined), "cde"), 0);
	EXPECT_STREQ(joined, "abcde");

	EXPECT_EQ(safe_strcat(LOCATION, joined, 0, "x"), HCO_ERANGE);
}

TEST_F(BoundedCopy, StrcatNeverReadsPastAnUnterminatedDestination)
{
	// The guard bytes behind the destination hold a zero the helper must not find.
	struct {
		char dest[4];
		char guard[4];
	} memory;
	memcpy(memory.dest, "abcd", 4);
	memcpy(memory.guard, "\0zzz", 4);
	EXPECT_EQ(safe_strcat(LOCATION, memory.dest, sizeof(memory.dest), "e"), HCO_ERANGE);
	EXPECT_EQ(memory.dest[0], '\0');
	EXPECT_EQ(memory.guard[1], 'z');
}

TEST(BoundedCopyDeathTest, NonInteractiveOverflowEndsTheProgram)
{
	test::ScopedValue<bool> noninteractive(Cmdline_noninteractive, true);
	char dest[4];
	EXPECT_DEATH(bounded_strcpy(LOCATION, dest, "too long"), "ERANGE: String error. Please Report.");
}

TEST(Allocation, FailureIsLoggedAndReported)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(DEBUG_BUTTON);
	test::ScopedLog log;

	EXPECT_EQ(mem_allocate_checked(SIZE_MAX), nullptr);
	void* block = mem_allocate_checked(16);
	ASSERT_NE(block, nullptr);
	EXPECT_EQ(mem_realloc_checked(block, SIZE_MAX), nullptr);
	free(block); // the old block stays the caller's after a failed reallocation

	const std::string contents = log.contents();
	EXPECT_NE(contents.find("Memory allocation failed!!!!!!!!!!!!!!!!!!!\n"), std::string::npos);
	ASSERT_EQ(presenter->boxes.size(), 2u);
	EXPECT_NE(presenter->boxes[0].message.find("Out of memory.  Try closing down other applications, increasing your\n"
											   "virtual memory size, or installing more physical RAM.\n"),
		std::string::npos);
	EXPECT_NE(presenter->boxes[0].message.find("File: memory\nLine: 8\n"), std::string::npos);
}

TEST(Allocation, Duplicates)
{
	EXPECT_EQ(mem_strdup_checked(nullptr), nullptr);
	EXPECT_EQ(test::default_presenter().boxes.size(), 0u);

	char* copy = mem_strndup_checked("abcdef", 3);
	EXPECT_STREQ(copy, "abc");
	free(copy);

	copy = mem_strdup_checked("whole");
	EXPECT_STREQ(copy, "whole");
	free(copy);

	EXPECT_EQ(new_text_copy(nullptr, false), nullptr);
	EXPECT_EQ(new_text_copy("", true), nullptr);
	char* empty = new_text_copy("", false);
	ASSERT_NE(empty, nullptr);
	EXPECT_STREQ(empty, "");
	delete[] empty;
}

TEST(StringHelpers, StringIsSet)
{
	const std::pair<const char*, bool> cases[] = {
		{"", false}, {"none", false}, {"NONE", false}, {"<None>", false}, {"<none>", false},
		{"none ", true}, {" none", true}, {"nothing", true}, {"Alpha 1", true},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(string_is_set(c.first), c.second) << '"' << c.first << '"';
	}
	EXPECT_FALSE(string_is_set(static_cast<const char*>(nullptr)));
}

TEST(StringHelpers, SplitCommaList)
{
	EXPECT_EQ(split_comma_list("a,b,c"), (ZRK_vector<ZRK_string>{"a", "b", "c"}));
	EXPECT_EQ(split_comma_list(",a,,b,"), (ZRK_vector<ZRK_string>{"a", "b"}));
	EXPECT_EQ(split_comma_list(" a , b"), (ZRK_vector<ZRK_string>{" a ", " b"}));
	EXPECT_TRUE(split_comma_list("").empty());
	EXPECT_TRUE(split_comma_list(",,,").empty());
}

TEST(StringHelpers, TextListContains)
{
	const ZRK_vector<ZRK_string> list{"Alpha", "beta"};
	EXPECT_TRUE(text_list_contains("ALPHA", list));
	EXPECT_TRUE(text_list_contains("Beta", list));
	EXPECT_FALSE(text_list_contains("Alph", list));
	EXPECT_FALSE(text_list_contains("Alphas", list));
	EXPECT_FALSE(text_list_contains("gamma", {}));
}

} // namespace
