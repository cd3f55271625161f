#pragma once
// An operator applied to its operands («a + b»), resolved by the operand types to one overload of
// the function table during validation.

#include "actions/expression/nodes/AbstractExpression.h"
#include "globalincs/types.h"

namespace actions::expression {
struct FunctionDefinition;
}

namespace actions::expression::nodes {

class FunctionCallExpression : public AbstractExpression {
  public:
	// The token is the operator's; its text is the function's name.
	FunctionCallExpression(antlr4::Token* token, bool isOperator, ZRK_string name, ZRK_vector<ExpressionPtr> arguments);

	Value execute(const ProgramVariables& variables) const override;
	bool validate(antlr4::Parser* parser, const ExpressionScope& scope) override;
	void validationDone() override;

	// The overload chosen by validation; null before.
	const FunctionDefinition* getFunction() const { return m_function; }

  protected:
	ValueType determineReturnType() const override;

  private:
	bool m_isOperator;
	ZRK_string m_name;
	const FunctionDefinition* m_function = nullptr;
	ZRK_vector<ExpressionPtr> m_arguments;
};

} // namespace actions::expression::nodes
