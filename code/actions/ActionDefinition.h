#pragma once
// The definition of an action kind: its table name, its typed parameters, the context it needs
// and how it makes an action from parsed parameter expressions.

#include "actions/Action.h"
#include "actions/expression/Value.h"
#include "actions/expression/nodes/AbstractExpression.h"
#include "globalincs/types.h"

namespace actions {

struct ActionParameter {
	ZRK_string name;
	// The type the parameter's expression must have or convert to.
	expression::ValueType type;
};

// Parameter name -> its expression; an expression that failed to parse is held as null.
using ParameterExpressions = ZRK_unordered_map<ZRK_string, expression::nodes::ExpressionPtr>;

class ActionDefinition {
  public:
	ActionDefinition(ZRK_string name, ZRK_vector<ActionParameter> parameters);
	virtual ~ActionDefinition();
	ActionDefinition(const ActionDefinition&) = delete;
	ActionDefinition& operator=(const ActionDefinition&) = delete;

	virtual ProgramContextFlags requiredContext() const = 0;
	virtual std::unique_ptr<Action> createAction(const ParameterExpressions& parameterExpressions) const = 0;

	// The word between "+" and ":" of an action line.
	const ZRK_string& getName() const { return m_name; }
	const ZRK_vector<ActionParameter>& getParameters() const { return m_parameters; }

  private:
	ZRK_string m_name;
	ZRK_vector<ActionParameter> m_parameters;
};

} // namespace actions
