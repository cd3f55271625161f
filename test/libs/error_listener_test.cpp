#include "libs/antlr/ErrorListener.h"

#include <CommonToken.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr size_t INVALID = std::numeric_limits<size_t>::max();

TEST(ErrorListener, TokenLengthFromItsCharacterIndexes)
{
	struct Case {
		const char* name;
		size_t start;
		size_t stop;
		size_t length;
	};
	const Case cases[] = {
		{"one character", 4, 4, 1},
		{"a word", 3, 8, 6},
		{"end of input after text", 7, 6, 2},
		{"end of an empty input", 0, INVALID, 0},
		{"conjured by error recovery", INVALID, INVALID, 1},
	};
	for (const auto& c : cases) {
		antlr4::CommonToken token(1, "x");
		token.setStartIndex(c.start);
		token.setStopIndex(c.stop);
		libs::antlr::ErrorListener listener;
		listener.syntaxError(nullptr, &token, 1, 3, "message", nullptr);
		ASSERT_EQ(listener.diagnostics.size(), 1u) << c.name;
		EXPECT_EQ(listener.diagnostics[0].tokenLength, c.length) << c.name;
	}
}

TEST(ErrorListener, KeepsEveryErrorInReportOrder)
{
	antlr4::CommonToken first(1, "a");
	first.setStartIndex(2);
	first.setStopIndex(2);
	antlr4::CommonToken second(1, "bc");
	second.setStartIndex(9);
	second.setStopIndex(10);

	libs::antlr::ErrorListener listener;
	listener.syntaxError(nullptr, &first, 1, 2, "first", nullptr);
	listener.syntaxError(nullptr, &second, 1, 9, "second", nullptr);
	listener.syntaxError(nullptr, nullptr, 2, 0, "lexer", nullptr);

	ASSERT_EQ(listener.diagnostics.size(), 3u);
	const auto& d = listener.diagnostics;
	EXPECT_EQ(d[0].line, 1u);
	EXPECT_EQ(d[0].columnInLine, 2u);
	EXPECT_EQ(d[0].tokenLength, 1u);
	EXPECT_EQ(d[0].errorMessage, "first");
	EXPECT_EQ(d[1].columnInLine, 9u);
	EXPECT_EQ(d[1].tokenLength, 2u);
	EXPECT_EQ(d[1].errorMessage, "second");
	EXPECT_EQ(d[2].line, 2u);
	EXPECT_EQ(d[2].tokenLength, 0u);
}

} // namespace
