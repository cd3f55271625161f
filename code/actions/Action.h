#pragma once
// Actions: the steps of the small programs that ship and weapon tables attach to events ("Wait",
// "Set Position", "Play 3D Sound" ...). An action is parsed once with its parameter expression and
// then run by every program instance that reaches it; it keeps no state of its own between runs.

#include "globalincs/flagset.h"

#include <cstdint>
#include <memory>

namespace actions {

struct ProgramLocals;

// What a program of a set can count on when it runs, and what an action needs of it.
enum class ProgramContextFlag {
	HasObject,    // the program runs for a live host object
	HasSubobject, // and for one submodel of that object's model
	NUM_VALUES
};
using ProgramContextFlags = flagset<ProgramContextFlag>;

enum class ActionResult : int32_t {
	Finished = 0, // done: the program goes on with its next action at once
	Errored = 1,  // failed: the program stops
	Wait = 2,     // not done: the program runs this action again at its next step
};

class Action {
  public:
	virtual ~Action();

	// Runs the action for one program instance; its host object is alive.
	virtual ActionResult execute(ProgramLocals& locals) const = 0;

	// A copy of the concrete action; copies share their parameter expression.
	virtual std::unique_ptr<Action> clone() const = 0;
};

} // namespace actions
