#pragma once
// "Play 3D Sound": plays the named game sound once at the effect point of the host, heard from the
// current view's eye.

#include "actions/types/BuiltinAction.h"
#include "math/vecmat.h"

namespace actions::types {

class PlaySoundAction : public BuiltinAction<PlaySoundAction> {
  public:
	using BuiltinAction::BuiltinAction;

	static ProgramContextFlags requiredContext() { return {ProgramContextFlag::HasObject}; }

	// Errored, without playing, when the name names no game sound.
	ActionResult execute(ProgramLocals& locals) const override;

	// The effect point turned into the world by the host object's placement; false as for
	// computeEffectPoint.
	static bool getSoundPosition(const ProgramLocals& locals, vec3d* position);
};

} // namespace actions::types
