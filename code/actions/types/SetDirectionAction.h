#pragma once
// "Set Direction": makes the parameter, normalised, the program's «locals.direction»; a null vector
// becomes (1, 0, 0).

#include "actions/types/BuiltinAction.h"

namespace actions::types {

class SetDirectionAction : public BuiltinAction<SetDirectionAction> {
  public:
	using BuiltinAction::BuiltinAction;

	static ProgramContextFlags requiredContext() { return {}; }

	ActionResult execute(ProgramLocals& locals) const override;
};

} // namespace actions::types
