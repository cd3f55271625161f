#pragma once
// "Set Position": makes the parameter the program's «locals.position».

#include "actions/types/BuiltinAction.h"

namespace actions::types {

class SetPositionAction : public BuiltinAction<SetPositionAction> {
  public:
	using BuiltinAction::BuiltinAction;

	static ProgramContextFlags requiredContext() { return {}; }

	ActionResult execute(ProgramLocals& locals) const override;
};

} // namespace actions::types
