#include "parse/parselo.h"

#include "graphics/software/FontManager.h"
#include "graphics/software/HCFont.h"
#include "mod_table/mod_table.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(TextCompare, CaseInsensitiveHelpers)
{
	EXPECT_TRUE(string_equal_nocase("Alpha", "aLPHA"));
	EXPECT_FALSE(string_equal_nocase("Alpha", "Alpha "));
	EXPECT_TRUE(string_less_nocase("abc", "ABD"));
	EXPECT_TRUE(string_less_nocase("ab", "AB c"));
	EXPECT_FALSE(string_less_nocase("AB", "ab"));

	const char text[] = "The Quick brown";
	EXPECT_EQ(stristr(text, "quick"), text + 4);
	EXPECT_EQ(stristr(text, "slow"), nullptr);
	EXPECT_EQ(stristr(text, ""), nullptr);

	struct PluralCase {
		const char* a;
		const char* b;
		bool equal;
	};
	const PluralCase plurals[] = {
		{"Bomber", "bombers", true}, {"FIGHTERS", "fighter", true}, {"cargo", "Cargo", true},
		{"bus", "bu", true}, {"ship", "shipping", false}, {"", "s", false}, {"a", "b", false},
	};
	for (const auto& c : plurals) {
		EXPECT_EQ(stricmp_plural(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
	}

	EXPECT_EQ(compare_names_without_extension("Ships.tbl", "ships.TBM"), 0);
	EXPECT_EQ(compare_names_without_extension("ships", "SHIPS.tbl"), 0);
	EXPECT_NE(compare_names_without_extension("ships.tbl", "shipsx.tbl"), 0);

	for (const char* yes : {"", "+", "-12", "007"}) {
		EXPECT_TRUE(can_construe_as_integer(yes)) << yes;
	}
	for (const char* no : {"1.5", "12a", " 1"}) {
		EXPECT_FALSE(can_construe_as_integer(no)) << no;
	}
}

TEST(TextEdit, TrimsCutsAndHashes)
{
	char text[32] = " \t a b \r\n";
	string_trim_both(text);
	EXPECT_STREQ(text, "a b");
	ZRK_string s = "\n x \t";
	EXPECT_TRUE(string_trim_set(s));
	EXPECT_EQ(s, "x");
	EXPECT_FALSE(string_trim_set(s));

	char file[32] = "mission.name.hc2";
	EXPECT_TRUE(drop_extension(file));
	EXPECT_STREQ(file, "mission.name");
	char none[32] = "mission";
	EXPECT_FALSE(drop_extension(none));

	char lines[32] = "a\r\nb\nc";
	newlines_to_spaces(lines);
	EXPECT_STREQ(lines, "a b c");

	char doubled[32] = "a##b###c";
	collapse_doubled_char(doubled, '#');
	EXPECT_STREQ(doubled, "a#b##c");

	char display[32] = "Alpha ##1  #Beta";
	EXPECT_EQ(first_hash_position(display, true), display + 11);
	EXPECT_EQ(first_hash_position(display, false), display + 6);
	EXPECT_TRUE(end_at_first_hash(display, true));
	EXPECT_STREQ(display, "Alpha ##1");
	ZRK_string display_string = "Ship #Name";
	EXPECT_EQ(first_hash_position(display_string, false), 5);
	EXPECT_TRUE(end_at_first_hash(display_string, false));
	EXPECT_EQ(display_string, "Ship");

	ZRK_string name(40, 'n');
	EXPECT_TRUE(truncate_to_31(name));
	EXPECT_EQ(name.size(), 31u);
	EXPECT_FALSE(truncate_to_31(name));

	char removed[8] = "xabc";
	remove_first_char(removed);
	EXPECT_STREQ(removed, "abc");
}

TEST(TextEdit, TruncationForMessages)
{
	char buffer[MESSAGE_TRUNCATE_LENGTH];
	const std::string long_text(600, 'x');
	truncate_for_message(buffer, long_text.c_str());
	EXPECT_EQ(std::string(buffer), std::string(506, 'x') + "[...]");
	const std::string fits(511, 'y');
	truncate_for_message(buffer, fits.c_str());
	EXPECT_EQ(std::string(buffer), fits);

	ZRK_string lines;
	for (int i = 0; i < 35; ++i) {
		lines += "line\n";
	}
	ZRK_string thirty;
	for (int i = 0; i < 30; ++i) {
		thirty += "line\n";
	}
	truncate_to_lines(lines);
	EXPECT_EQ(lines, thirty + "[...]");
	ZRK_string exactly = thirty;
	truncate_to_lines(exactly);
	EXPECT_EQ(exactly, thirty);
}

TEST(TextEdit, Replacing)
{
	char text[32] = "One two ONE";
	EXPECT_EQ(replace_one(text, "one", "1", sizeof(text) - 1), 0);
	EXPECT_STREQ(text, "1 two ONE");
	EXPECT_EQ(replace_one(text, "ONE", "1", sizeof(text) - 1, 5), -1);
	EXPECT_EQ(replace_one(text, "absent", "x", sizeof(text) - 1), -1);
	EXPECT_EQ(replace_one(text, "two", "a long word", 12), -2);
	EXPECT_STREQ(text, "1 two ONE");

	char all[32] = "a-b-c";
	EXPECT_EQ(replace_all(all, "-", "+-+", sizeof(all) - 1), 2);
	EXPECT_STREQ(all, "a+-+b+-+c");
	// A replacement that contains the old text is not replaced again.
	char same[32] = "aAa";
	EXPECT_EQ(replace_all(same, "a", "a", sizeof(same) - 1), 3);
	EXPECT_STREQ(same, "aaa");
	char contains[32] = "ab";
	EXPECT_EQ(replace_all(contains, "a", "xa", sizeof(contains) - 1), 1);
	EXPECT_STREQ(contains, "xab");
	char grows[12] = "x x x x";
	EXPECT_EQ(replace_all(grows, "x", "yyy", 11), -2);
	EXPECT_STREQ(grows, "yyy yyy x x");

	ZRK_string context = "a.b.c";
	EXPECT_EQ(replace_all(context, ".", ".."), 2);
	EXPECT_EQ(context, "a..b..c");
}

TEST(TextEncoding, CoerceToUtf8)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	ZRK_string out;
	coerce_to_utf8(out, "caf\xC3\xA9");
	EXPECT_EQ(out, "caf\xC3\xA9");
	coerce_to_utf8(out, "Caf\xE9");
	EXPECT_EQ(out, "Caf\xC3\xA9");
	coerce_to_utf8(out, "ab\x81x");
	EXPECT_EQ(out, "ab");
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_EQ(presenter->boxes[0].message.rfind("Warning: Truncating non-UTF-8 string 'ab\x81x' to 'ab'!\n", 0), 0u);
}

// Every byte is ten pixels wide.
class FixedWidthFont : public font::HCFont {
  public:
	font::FontType getKind() const override { return font::CFNT_FONT; }
	float getBaseHeight() const override { return 10.0f; }
	void measureString(const char* text, int length, int, float* width, float* height, float scale) const override
	{
		const size_t bytes = length < 0 ? strlen(text) : strnlen(text, static_cast<size_t>(length));
		if (width != nullptr) {
			*width = static_cast<float>(bytes) * 10.0f * scale;
		}
		if (height != nullptr) {
			*height = 10.0f * scale;
		}
	}
};

class TextWrap : public ::testing::Test {
  protected:
	TextWrap()
	{
		font::FontManager::addFont(std::make_unique<FixedWidthFont>());
		font::FontManager::setCurrentFontIndex(0);
	}
	~TextWrap() override { font::FontManager::reset(); }

	static std::vector<std::string> pieces(const char* text, int width)
	{
		std::vector<std::string> result;
		for (const auto& line : str_wrap_to_width(text, width)) {
			result.emplace_back(text + line.first, line.second);
		}
		return result;
	}
};

TEST_F(TextWrap, WrapToWidth)
{
	using Lines = std::vector<std::string>;
	EXPECT_EQ(pieces("aaa bbb ccc", 80), (Lines{"aaa bbb", "ccc"}));
	// The longest prefix that fits is cut back to its last space even when a space follows it.
	EXPECT_EQ(pieces("aaa bbb ccc", 70), (Lines{"aaa", "bbb ccc"}));
	EXPECT_EQ(pieces("aaa\n\nbbb", 100), (Lines{"aaa", "", "bbb"}));
	EXPECT_EQ(pieces("abcdefghij", 40), (Lines{"abcd", "efgh", "ij"}));
	EXPECT_EQ(pieces("", 40), Lines{});
	EXPECT_EQ(pieces("x", 5), (Lines{"x"}));

	const auto limited = str_wrap_to_width("aaa bbb", 1000, 3);
	ASSERT_EQ(limited.size(), 1u);
	EXPECT_EQ(limited[0], std::make_pair(size_t(0), size_t(3)));
}

TEST_F(TextWrap, SplitAtSpacesAndLineFeeds)
{
	const char* text = "  aaa bbb ccc\ndd";
	int lengths[8];
	const char* starts[8];
	const int count = split_str(text, 75, lengths, starts, 8);
	ASSERT_EQ(count, 3);
	EXPECT_EQ(std::string(starts[0], lengths[0]), "aaa bbb");
	EXPECT_EQ(std::string(starts[1], lengths[1]), "ccc");
	EXPECT_EQ(std::string(starts[2], lengths[2]), "dd");
	EXPECT_EQ(starts[3], nullptr);

	EXPECT_EQ(split_str(text, 75, lengths, starts, 2), 2);

	std::vector<int> n;
	std::vector<const char*> p;
	EXPECT_EQ(split_str("$ignored$stretch word", 50, n, p, INT32_MAX, '$'), 2);
	EXPECT_EQ(std::string(p[0], n[0]), "$ignored$stretch");
	EXPECT_EQ(std::string(p[1], n[1]), "word");
}

TEST_F(TextWrap, SplitLinesStayInsideTheWorkBuffer)
{
	font::FontManager::reset();
	// Without a font every measurement is 16 pixels: a wide line would outgrow the 512-byte work
	// buffer. The line ends there instead.
	const std::string text(1200, 'z');
	std::vector<int> n;
	std::vector<const char*> p;
	const int count = split_str(text.c_str(), 100, n, p);
	ASSERT_EQ(count, 3);
	EXPECT_EQ(n[0], SPLIT_STR_BUFFER_SIZE - 1);
	EXPECT_EQ(n[0] + n[1] + n[2], 1200);
}

TEST_F(TextWrap, SplitCharacterWiderThanTheLine)
{
	// A character wider than the line still makes a line, so the split ends.
	std::vector<int> n;
	std::vector<const char*> p;
	EXPECT_EQ(split_str("abc", 5, n, p), 3);
	EXPECT_EQ(n, (std::vector<int>{1, 1, 1}));
}

TEST_F(TextWrap, SplitOnce)
{
	char fits[] = "short";
	EXPECT_EQ(split_str_once(fits, 100), nullptr);

	char two[] = "hello world again";
	char* rest = split_str_once(two, 80);
	ASSERT_NE(rest, nullptr);
	EXPECT_STREQ(two, "hello");
	EXPECT_STREQ(rest, "world again");

	char feed[] = "ab\ncd";
	rest = split_str_once(feed, 100);
	EXPECT_STREQ(feed, "ab");
	EXPECT_STREQ(rest, "cd");

	char word[] = "abcdefgh";
	EXPECT_EQ(split_str_once(word, 30), word + 3);
	EXPECT_STREQ(word, "abcdefgh");
}

TEST_F(TextWrap, SplitWalksUtf8ByCodePoint)
{
	test::ScopedValue<bool> unicode(Unicode_text_mode, true);
	// Two-byte characters: each line of two characters is four bytes.
	std::vector<int> n;
	std::vector<const char*> p;
	EXPECT_EQ(split_str("\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9", 45, n, p), 2);
	EXPECT_EQ(n, (std::vector<int>{4, 4}));
}

} // namespace
