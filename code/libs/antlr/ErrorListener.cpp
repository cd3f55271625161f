#include "libs/antlr/ErrorListener.h"

#include <Token.h>

namespace libs::antlr {

void ErrorListener::syntaxError(::antlr4::Recognizer* /*recognizer*/, ::antlr4::Token* offendingSymbol, size_t line,
	size_t charPositionInLine, const std::string& msg, std::exception_ptr /*e*/)
{
	// Unsigned wrap-around is intended: the end-of-input token stops one before it starts (length
	// 0), and a conjured token has both indexes invalid (length 1). Lexer errors carry no token.
	const size_t length =
		offendingSymbol != nullptr ? offendingSymbol->getStopIndex() - offendingSymbol->getStartIndex() + 1 : 0;
	diagnostics.push_back({line, charPositionInLine, length, msg});
}

} // namespace libs::antlr
