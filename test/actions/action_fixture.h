#pragma once
// A small world for running actions: a game clock driven by hand, a host object with a model
// instance of a three-submodel model, a particle manager with one effect and a game sound list.
// Everything is put back at the end, and runners still queued on the simulation executor end
// (their hosts are invalidated first, so none of them reads a program again).

#include "actions/Program.h"
#include "model/model.h"
#include "parse/parse_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

class ActionFixture : public ParseTest {
  protected:
	// The host's slot and the model's id.
	static constexpr int HOST = 7;
	static constexpr int MODEL_ID = 3 * MAX_POLYGON_MODELS + 5;

	ActionFixture();
	~ActionFixture() override;

	// Moves the game clock on and samples it.
	static void advance_ms(uint64_t ms);

	// Fresh locals for the host, as a started program has them.
	actions::ProgramLocals host_locals(int hostSubobject = -1) const;

	// The set read from the text under "$On Create:".
	actions::ProgramSet parse_set(const std::string& text, actions::ProgramContextFlags flags);

	// One pass of the simulation executor.
	static void process();

	// Submodels: 0 "Body" (the root), 1 "Turret" 10 units along the model's x axis, 2 "Barrel" on
	// the turret.
	polymodel m_model;
	int m_instance = -1;
};

} // namespace test
