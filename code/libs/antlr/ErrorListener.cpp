#include "libs/antlr/ErrorListener.h"

#include <Token.h>

#include <algorithm>

namespace libs::antlr {

void ErrorListener::syntaxError(::antlr4::Recognizer* /*recognizer*/, ::antlr4::Token* offendingSymbol, size_t line,
	size_t charPositionInLine, const std::string& msg, std::exception_ptr /*e*/)
{
	// The distance between the token's first and last character, whichever comes first. The
	// end-of-input token stops one before it starts, so it measures 2 (a marker just past the text);
	// in an empty text its stop index wraps below 0 and so does the length, to 0. A token conjured
	// by error recovery has both indexes invalid: length 1. Lexer errors carry no token.
	size_t length = 0;
	if (offendingSymbol != nullptr) {
		const size_t start = offendingSymbol->getStartIndex();
		const size_t stop = offendingSymbol->getStopIndex();
		length = std::max(start, stop) - std::min(start, stop) + 1;
	}
	diagnostics.push_back({line, charPositionInLine, length, msg});
}

} // namespace libs::antlr
