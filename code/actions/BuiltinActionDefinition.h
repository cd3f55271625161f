#pragma once
// The definition of a built-in action kind: one parameter named "parameter", and an action class T
// that is constructed from that parameter's expression and names its required context.

#include "actions/ActionDefinition.h"
#include "osapi/dialogs.h"

namespace actions {

template <typename T>
class BuiltinActionDefinition : public ActionDefinition {
  public:
	BuiltinActionDefinition(ZRK_string name, expression::ValueType parameterType)
		: ActionDefinition(std::move(name), {{"parameter", parameterType}})
	{
	}

	ProgramContextFlags requiredContext() const override { return T::requiredContext(); }

	std::unique_ptr<Action> createAction(const ParameterExpressions& parameterExpressions) const override
	{
		const auto paramIter = parameterExpressions.find("parameter");
		HCO_ASSERT_MSG(paramIter != parameterExpressions.cend(), "Could not find built-in parameter!");
		if (paramIter == parameterExpressions.cend()) {
			return std::make_unique<T>(nullptr);
		}
		return std::make_unique<T>(paramIter->second);
	}
};

} // namespace actions
