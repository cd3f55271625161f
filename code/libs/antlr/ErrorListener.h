#pragma once
// Collects the syntax errors of the generated ANTLR parsers so that their users can report them in
// their own words and positions, instead of the runtime printing them to the console.

#include "globalincs/types.h"

#include <BaseErrorListener.h>

#include <cstddef>
#include <exception>
#include <string>

namespace libs::antlr {

struct ErrorDiagnostic {
	size_t line;
	size_t columnInLine;
	// Characters of the offending token: its larger character index minus the smaller, plus one.
	size_t tokenLength;
	ZRK_string errorMessage;
	// The offending token's first and last character index, for callers that measure it their own
	// way; the end-of-input token stops one before it starts. Both are invalid (the largest size_t)
	// without a token.
	size_t startIndex;
	size_t stopIndex;
};

class ErrorListener : public ::antlr4::BaseErrorListener {
  public:
	// Every syntax error reported, in order; empty when the text parsed cleanly.
	ZRK_vector<ErrorDiagnostic> diagnostics;

	void syntaxError(::antlr4::Recognizer* recognizer, ::antlr4::Token* offendingSymbol, size_t line,
		size_t charPositionInLine, const std::string& msg, std::exception_ptr e) override;
};

} // namespace libs::antlr
