#pragma once
// Reading an action's parameter when the action runs: its expression evaluated against the
// program's variables and taken as the parameter's type. An empty expression (one that failed to
// parse) gives the type's default: 0.0, the zero vector or the empty name.

#include "actions/expression/ProgramVariables.h"
#include "actions/expression/nodes/AbstractExpression.h"

namespace actions::expression {

template <typename T>
T evaluateActionParameter(const nodes::ExpressionPtr& expression, const ProgramVariables& variables);

template <>
float evaluateActionParameter<float>(const nodes::ExpressionPtr& expression, const ProgramVariables& variables);
template <>
vec3d evaluateActionParameter<vec3d>(const nodes::ExpressionPtr& expression, const ProgramVariables& variables);
template <>
ZRK_string evaluateActionParameter<ZRK_string>(const nodes::ExpressionPtr& expression,
	const ProgramVariables& variables);

} // namespace actions::expression
