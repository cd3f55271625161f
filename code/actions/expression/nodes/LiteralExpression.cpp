#include "actions/expression/nodes/LiteralExpression.h"

namespace actions::expression::nodes {

LiteralExpression::LiteralExpression(antlr4::Token* token, Value value)
	: AbstractExpression(token), m_value(std::move(value))
{
}

Value LiteralExpression::execute(const ProgramVariables& /*variables*/) const
{
	return m_value;
}

bool LiteralExpression::validate(antlr4::Parser* /*parser*/, const ExpressionScope& /*scope*/)
{
	return true;
}

ValueType LiteralExpression::determineReturnType() const
{
	return m_value.getType();
}

} // namespace actions::expression::nodes
