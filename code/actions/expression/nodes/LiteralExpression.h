#pragma once
// A number or a quoted name written in the expression.

#include "actions/expression/nodes/AbstractExpression.h"

namespace actions::expression::nodes {

class LiteralExpression : public AbstractExpression {
  public:
	LiteralExpression(antlr4::Token* token, Value value);

	Value execute(const ProgramVariables& variables) const override;
	bool validate(antlr4::Parser* parser, const ExpressionScope& scope) override;

  protected:
	ValueType determineReturnType() const override;

  private:
	Value m_value;
};

} // namespace actions::expression::nodes
