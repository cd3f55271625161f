#pragma once
// «(x y z)»: a Vector from three numeric expressions.

#include "actions/expression/nodes/AbstractExpression.h"

namespace actions::expression::nodes {

class VectorConstructorExpression : public AbstractExpression {
  public:
	VectorConstructorExpression(antlr4::Token* token, ExpressionPtr x, ExpressionPtr y, ExpressionPtr z);

	Value execute(const ProgramVariables& variables) const override;
	bool validate(antlr4::Parser* parser, const ExpressionScope& scope) override;
	void validationDone() override;

  protected:
	ValueType determineReturnType() const override;

  private:
	ExpressionPtr m_x;
	ExpressionPtr m_y;
	ExpressionPtr m_z;
};

} // namespace actions::expression::nodes
