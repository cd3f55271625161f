#pragma once
// "Move To Subobject": makes another submodel of the host's model the program's host submodel,
// by name (ignoring case and one trailing "s"), or its parent with the name "<parent>".

#include "actions/types/BuiltinAction.h"

namespace actions::types {

class MoveToSubmodel : public BuiltinAction<MoveToSubmodel> {
  public:
	using BuiltinAction::BuiltinAction;

	static ProgramContextFlags requiredContext()
	{
		return {ProgramContextFlag::HasObject, ProgramContextFlag::HasSubobject};
	}

	// Errored, with a warning, when no submodel has the name or the current one has no parent.
	ActionResult execute(ProgramLocals& locals) const override;
};

} // namespace actions::types
