#pragma once
// "Start Particle Effect": starts the named particle effect on the host at its effect point,
// pointed along «locals.direction», following the host for as long as it lives.

#include "actions/types/BuiltinAction.h"

namespace actions::types {

class ParticleEffectAction : public BuiltinAction<ParticleEffectAction> {
  public:
	using BuiltinAction::BuiltinAction;

	static ProgramContextFlags requiredContext() { return {ProgramContextFlag::HasObject}; }

	// Errored, silently, when the name is empty or names no effect.
	ActionResult execute(ProgramLocals& locals) const override;
};

} // namespace actions::types
