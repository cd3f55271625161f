#include "actions/expression/ExpressionScope.h"

namespace actions::expression {

ExpressionScope& ExpressionScope::addScope(const ZRK_string& name)
{
	auto& child = m_childScopes[name];
	if (child == nullptr) {
		child = std::make_unique<ExpressionScope>();
	}
	return *child;
}

const ExpressionScope* ExpressionScope::getScope(const ZRK_string& name) const
{
	const auto found = m_childScopes.find(name);
	return found != m_childScopes.end() ? found->second.get() : nullptr;
}

void ExpressionScope::addVariable(const ZRK_string& name, ValueType type)
{
	m_variables[name] = type;
}

ValueType ExpressionScope::getVariableType(const ZRK_string& name) const
{
	const auto found = m_variables.find(name);
	return found != m_variables.end() ? found->second : ValueType::Invalid;
}

} // namespace actions::expression
