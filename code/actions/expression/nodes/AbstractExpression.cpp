#include "actions/expression/nodes/AbstractExpression.h"

#include <Parser.h>

namespace actions::expression::nodes {

AbstractExpression::~AbstractExpression() = default;

void AbstractExpression::validationDone()
{
	m_token = nullptr;
}

ValueType AbstractExpression::getExpressionType() const
{
	if (m_cachedType == ValueType::Invalid) {
		m_cachedType = determineReturnType();
	}
	return m_cachedType;
}

void AbstractExpression::reportError(antlr4::Parser* parser, antlr4::Token* token, const ZRK_string& message)
{
	parser->notifyErrorListeners(token, message, nullptr);
}

} // namespace actions::expression::nodes
