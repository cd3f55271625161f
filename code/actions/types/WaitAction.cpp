#include "actions/types/WaitAction.h"

#include "actions/Program.h"
#include "actions/expression/ActionParameter.h"
#include "io/timer.h"

#include <algorithm>
#include <cmath>

namespace actions::types {

int WaitAction::waitMilliseconds(float seconds)
{
	const float milliseconds = std::max(0.001f, seconds) * 1000.0f;
	// 2^31 is exact as a float; checked before the conversion, which would be undefined past it.
	if (!(milliseconds < 2147483648.0f)) {
		return -1;
	}
	return static_cast<int>(std::trunc(milliseconds));
}

ActionResult WaitAction::execute(ProgramLocals& locals) const
{
	if (locals.waitTimestamp == -1) {
		const float seconds = expression::evaluateActionParameter<float>(m_parameterExpression, locals.variables);
		// A negative delay gives the timestamp that never elapses.
		locals.waitTimestamp = timestamp_from_delta_legacy(waitMilliseconds(seconds));
	}

	if (!timestamp_elapsed_legacy(locals.waitTimestamp)) {
		return ActionResult::Wait;
	}
	locals.waitTimestamp = -1;
	return ActionResult::Finished;
}

} // namespace actions::types
