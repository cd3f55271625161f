#include "actions/types/SetPositionAction.h"

#include "actions/Program.h"
#include "actions/expression/ActionParameter.h"

namespace actions::types {

ActionResult SetPositionAction::execute(ProgramLocals& locals) const
{
	const vec3d position = expression::evaluateActionParameter<vec3d>(m_parameterExpression, locals.variables);
	locals.variables.setValue({"locals", "position"}, expression::Value(position));
	return ActionResult::Finished;
}

} // namespace actions::types
