#include "libs/antlr/ErrorListener.h"

#include <Token.h>

#include <limits>

namespace libs::antlr {

namespace {
constexpr size_t NO_INDEX = std::numeric_limits<size_t>::max();
}

void ErrorListener::syntaxError(::antlr4::Recognizer* /*recognizer*/, ::antlr4::Token* offendingSymbol, size_t line,
	size_t charPositionInLine, const std::string& msg, std::exception_ptr /*e*/)
{
	// Unsigned wrap-around is intended: the end-of-input token stops one before it starts (length
	// 0), and a conjured token has both indexes invalid (length 1). Lexer errors carry no token.
	const size_t start = offendingSymbol != nullptr ? offendingSymbol->getStartIndex() : NO_INDEX;
	const size_t stop = offendingSymbol != nullptr ? offendingSymbol->getStopIndex() : NO_INDEX;
	const size_t length = offendingSymbol != nullptr ? stop - start + 1 : 0;
	diagnostics.push_back({line, charPositionInLine, length, msg, start, stop});
}

} // namespace libs::antlr
