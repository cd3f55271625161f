#include "utils/unicode.h"

#include "mod_table/mod_table.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UnicodeConvert, Latin1AndUtf8)
{
	ZRK_string out = "old";
	EXPECT_TRUE(unicode_convert_encoding(out, "abc", Encoding::ISO_8859_1, Encoding::UTF8));
	EXPECT_EQ(out, "abc");
	EXPECT_TRUE(unicode_convert_encoding(out, "\xE9", Encoding::ISO_8859_1, Encoding::UTF8));
	EXPECT_EQ(out, "\xC3\xA9");
	EXPECT_TRUE(unicode_convert_encoding(out, "caf\xC3\xA9", Encoding::UTF8, Encoding::ISO_8859_1));
	EXPECT_EQ(out, "caf\xE9");
	// Text in its own encoding is not looked at, valid or not.
	EXPECT_TRUE(unicode_convert_encoding(out, "\xFF\xFE", Encoding::UTF8, Encoding::UTF8));
	EXPECT_EQ(out, "\xFF\xFE");

	// Every byte doubles: the output buffer has to grow several times over.
	const std::string accents(1000, '\xE4');
	EXPECT_TRUE(unicode_convert_encoding(out, accents.c_str(), Encoding::ISO_8859_1, Encoding::UTF8));
	std::string expected;
	for (int i = 0; i < 1000; ++i) {
		expected += "\xC3\xA4";
	}
	EXPECT_EQ(out, expected);

	out = "kept";
	EXPECT_FALSE(unicode_convert_encoding(out, "bad \xC3", Encoding::UTF8, Encoding::ISO_8859_1));
	EXPECT_EQ(out, "kept");

	// The target defaults to the current mode's encoding.
	test::ScopedValue<bool> unicode(Unicode_text_mode, true);
	EXPECT_TRUE(unicode_convert_encoding(out, "\xE9", Encoding::ISO_8859_1));
	EXPECT_EQ(out, "\xC3\xA9");
}

TEST(UnicodeConvert, UnknownEncodingIsFatal)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	EXPECT_STREQ(unicode_encoding_name(static_cast<Encoding>(7)), "");
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_EQ(presenter->boxes[0].message.rfind("Error: Unknown encoding type 7 was passed.\n", 0), 0u);
}

TEST(UnicodeSize, EncodedSizes)
{
	EXPECT_EQ(unicode_encoded_size(0x10FFFF), 1u);
	test::ScopedValue<bool> unicode(Unicode_text_mode, true);
	const std::pair<uint32_t, size_t> cases[] = {
		{0x7F, 1}, {0x80, 2}, {0x7FF, 2}, {0x800, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4}};
	for (const auto& c : cases) {
		EXPECT_EQ(unicode_encoded_size(c.first), c.second) << c.first;
		char bytes[4];
		EXPECT_EQ(unicode_encode(c.first, bytes), c.second) << c.first;
	}

	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	EXPECT_EQ(unicode_encoded_size(0xD800), 1u);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_EQ(presenter->boxes[0].message.rfind(
				  "Error: Exception while computing encoded size of Unicode code point 55296: Invalid code point\n", 0),
		0u);
}

TEST(UnicodeIterator, StepsByCodePointInUnicodeMode)
{
	test::ScopedValue<bool> unicode(Unicode_text_mode, true);
	const char text[] = "a\xC3\xA9\xE2\x82\xAC";
	const unicode_codepoint_range range(text);
	auto iter = range.begin();
	std::vector<uint32_t> codepoints;
	for (; iter != range.end(); unicode_codepoint_iter_next(iter)) {
		codepoints.push_back(unicode_codepoint_iter_get(iter));
	}
	EXPECT_EQ(codepoints, (std::vector<uint32_t>{'a', 0xE9, 0x20AC}));
	unicode_codepoint_iter_prev(iter);
	EXPECT_EQ(unicode_codepoint_iter_get(iter), 0x20ACu);
	unicode_codepoint_iter_advance(iter, -2);
	EXPECT_EQ(iter, range.begin());
}

TEST(UnicodeIterator, BytesOutsideUnicodeMode)
{
	const char text[] = "a\xC3\xA9";
	const unicode_codepoint_range range(text);
	auto iter = range.begin();
	unicode_codepoint_iter_advance(iter, 2);
	EXPECT_EQ(unicode_codepoint_iter_get(iter), 0xA9u);
}

TEST(UnicodeIterator, BrokenSequencesWarnAndMoveByOneByte)
{
	test::ScopedValue<bool> unicode(Unicode_text_mode, true);
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	const char text[] = "\xC3";
	const unicode_codepoint_range range(text);
	auto iter = range.begin();
	EXPECT_EQ(unicode_codepoint_iter_get(iter), UNICODE_REPLACEMENT_CHARACTER);
	unicode_codepoint_iter_next(iter);
	EXPECT_EQ(iter, range.end());
	unicode_codepoint_iter_prev(iter);
	EXPECT_EQ(iter, range.begin());
	// At the start there is nothing to step back over.
	unicode_codepoint_iter_prev(iter);
	EXPECT_EQ(iter, range.begin());

	ASSERT_EQ(presenter->boxes.size(), 4u);
	EXPECT_EQ(presenter->boxes[0].message.rfind("Warning: Exception while decoding UTF-8 sequence near '\xC3': ", 0), 0u);
	EXPECT_EQ(presenter->boxes[1].message.rfind("Warning: Exception while incrementing text iterator near '\xC3': ", 0), 0u);
	EXPECT_EQ(presenter->boxes[2].message.rfind("Warning: Exception while decrementing text iterator near '': ", 0), 0u);
}

} // namespace
