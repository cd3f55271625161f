#include "libs/antlr/ErrorListener.h"

#include <Token.h>

#include <algorithm>
#include <limits>

namespace libs::antlr {

namespace {
constexpr size_t NO_INDEX = std::numeric_limits<size_t>::max();
}

void ErrorListener::syntaxError(::antlr4::Recognizer* /*recognizer*/, ::antlr4::Token* offendingSymbol, size_t line,
	size_t charPositionInLine, const std::string& msg, std::exception_ptr /*e*/)
{
	// The distance between the token's first and last character, whichever comes first. The
	// end-of-input token stops one before it starts, so it measures 2 (a marker just past the text);
	// in an empty text its stop index wraps below 0 and so does the length, to 0. A token conjured
	// by error recovery has both indexes invalid: length 1. Lexer errors carry no token.
	const size_t start = offendingSymbol != nullptr ? offendingSymbol->getStartIndex() : NO_INDEX;
	const size_t stop = offendingSymbol != nullptr ? offendingSymbol->getStopIndex() : NO_INDEX;
	const size_t length = offendingSymbol != nullptr ? std::max(start, stop) - std::min(start, stop) + 1 : 0;
	diagnostics.push_back({line, charPositionInLine, length, msg, start, stop});
}

} // namespace libs::antlr
