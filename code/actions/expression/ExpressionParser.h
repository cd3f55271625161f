#pragma once
// Reading one action parameter from a table: the text is parsed with the action-expression grammar,
// built into expression nodes, validated against the program set's scope and checked against the
// parameter's type. Failures are table warnings that show the text with a caret line under each
// faulty token; loading goes on with an empty parameter.

#include "actions/expression/nodes/AbstractExpression.h"
#include "globalincs/types.h"

namespace actions::expression {

class ExpressionScope;

class ExpressionParser {
  public:
	explicit ExpressionParser(ZRK_string expressionText) : m_expressionText(std::move(expressionText)) {}

	// The validated root, or null with the error text set.
	nodes::ExpressionPtr parse(const ExpressionScope& scope);

	// Per error: the text, the caret line, the message, each ended by "\n". Empty until a parse
	// failed.
	const ZRK_string& getErrorText() const { return m_errorText; }

  private:
	ZRK_string m_expressionText;
	ZRK_string m_errorText;
};

// Reads the rest of the table line at the parse cursor as an expression that must have the
// expected type (or convert to it); null, after a table warning, when it cannot be used.
nodes::ExpressionPtr parseActionExpression(ValueType expectedType, const ExpressionScope& scope);

} // namespace actions::expression
