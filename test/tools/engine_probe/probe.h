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

// A command with one argument ("--load-model NAME"): its JSON value for the argument (a new
// reference), or null after writing the reason to standard error, which makes the probe fail.
using CommandFunction = std::function<json_t*(const std::string& argument)>;

// Registers a command at static initialisation; its results are printed under the key, as an
// object keyed by argument: `ProbeCommand command("--load-model", "load_model", load_model);`
class ProbeCommand {
  public:
	ProbeCommand(const char* option, const char* key, CommandFunction function);
};

} // namespace probe
