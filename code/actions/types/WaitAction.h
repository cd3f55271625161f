#pragma once
// "Wait": holds the program for the parameter's number of seconds, at least 1 ms, counted in whole
// milliseconds on the game clock.

#include "actions/types/BuiltinAction.h"

namespace actions::types {

class WaitAction : public BuiltinAction<WaitAction> {
  public:
	using BuiltinAction::BuiltinAction;

	static ProgramContextFlags requiredContext() { return {}; }

	ActionResult execute(ProgramLocals& locals) const override;

	// The whole milliseconds of a wait of that many seconds (at least 0.001); -1 when they do not
	// fit an int, and such a wait never ends.
	static int waitMilliseconds(float seconds);
};

} // namespace actions::types
