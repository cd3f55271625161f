#include "actions/expression/ActionParameter.h"

namespace actions::expression {

template <>
float evaluateActionParameter<float>(const nodes::ExpressionPtr& expression, const ProgramVariables& variables)
{
	return expression != nullptr ? expression->execute(variables).getFloat() : 0.0f;
}

template <>
vec3d evaluateActionParameter<vec3d>(const nodes::ExpressionPtr& expression, const ProgramVariables& variables)
{
	return expression != nullptr ? expression->execute(variables).getVector() : vm_zero_vector;
}

template <>
ZRK_string evaluateActionParameter<ZRK_string>(const nodes::ExpressionPtr& expression,
	const ProgramVariables& variables)
{
	return expression != nullptr ? expression->execute(variables).getIdentifier() : ZRK_string();
}

} // namespace actions::expression
