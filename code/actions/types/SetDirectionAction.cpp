#include "actions/types/SetDirectionAction.h"

#include "actions/Program.h"
#include "actions/expression/ActionParameter.h"

#include <cmath>

namespace actions::types {

ActionResult SetDirectionAction::execute(ProgramLocals& locals) const
{
	const vec3d value = expression::evaluateActionParameter<vec3d>(m_parameterExpression, locals.variables);

	vec3d direction = vm_x_axis;
	const float squared = vm_length_squared(&value);
	if (squared > 0.0f) {
		const float length = std::sqrt(squared);
		if (length >= VM_NULL_LIMIT) {
			vm_scaled_copy(&direction, &value, 1.0f / length);
		}
	}
	locals.variables.setValue({"locals", "direction"}, expression::Value(direction));
	return ActionResult::Finished;
}

} // namespace actions::types
