#pragma once
// The headless probe: runs the engine's start-up without the editor window and prints what a
// subsystem holds as JSON. Each subsystem worth inspecting registers a dump by name.

#include <jansson.h>

#include <functional>
#include <string>

namespace probe {

// Builds the JSON value of one dump (a new reference).
using DumpFunction = std::function<json_t*()>;

// Registers a dump at static initialisation: `ProbeDump dump("iff", [] { ... });`
class ProbeDump {
  public:
	ProbeDump(const char* name, DumpFunction function);
};

} // namespace probe
