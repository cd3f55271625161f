#pragma once
// What the built-in action types share: one parameter expression (null when it failed to parse)
// and copies that share it.

#include "actions/Action.h"
#include "actions/expression/nodes/AbstractExpression.h"

namespace actions::types {

template <typename T>
class BuiltinAction : public Action {
  public:
	explicit BuiltinAction(expression::nodes::ExpressionPtr parameterExpression)
		: m_parameterExpression(std::move(parameterExpression))
	{
	}

	std::unique_ptr<Action> clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }

	const expression::nodes::ExpressionPtr& getParameterExpression() const { return m_parameterExpression; }

  protected:
	expression::nodes::ExpressionPtr m_parameterExpression;
};

} // namespace actions::types
