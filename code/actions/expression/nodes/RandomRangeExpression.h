#pragma once
// «~(low high)»: a random Integer in [low, high], or a random Float in [low, high), drawn anew at
// every evaluation. The bounds may be written in either order.

#include "actions/expression/nodes/AbstractExpression.h"

namespace actions::expression::nodes {

class RandomRangeExpression : public AbstractExpression {
  public:
	RandomRangeExpression(antlr4::Token* token, ExpressionPtr minimum, ExpressionPtr maximum);

	Value execute(const ProgramVariables& variables) const override;
	bool validate(antlr4::Parser* parser, const ExpressionScope& scope) override;
	void validationDone() override;

  protected:
	ValueType determineReturnType() const override;

  private:
	ExpressionPtr m_minimum;
	ExpressionPtr m_maximum;
};

} // namespace actions::expression::nodes
