#pragma once
// The --world harness: a script of one operation per line run against the started engine, each
// result printed as JSON. Operations register by name, so that each subsystem adds its own in its
// own file of this folder:
//
//   probe::WorldOperation dock_op("dock", "dock OBJ OBJ POINT POINT", [](const probe::WorldArgs& args) {
//       const int a = probe::world_objnum(args, 0);
//       ...
//       return json_pack("{s:i}", "docked", a);
//   });

#include "math/vecmat.h"

#include <jansson.h>

#include <functional>
#include <string>
#include <vector>

namespace probe {

// One script line after the operation's name: its words (a word in double quotes may hold blanks)
// and the raw text, for operations that pass it on unchanged.
struct WorldArgs {
	std::vector<std::string> words;
	std::string rest;
	// The operation's usage, for the helpers' messages.
	const char* usage = "";
};

// Thrown by an operation for a bad argument or a refused request; the harness records the text as
// the line's error and goes on with the next line.
struct WorldError {
	std::string text;
};

// The result of one line (a new reference to an object); the harness adds "line" and "op".
using WorldFunction = std::function<json_t*(const WorldArgs& args)>;

class WorldOperation {
  public:
	// usage: the operation's name and arguments.
	WorldOperation(const char* name, const char* usage, WorldFunction function);
};

// Argument helpers: they throw WorldError with the usage when the word is missing or malformed.
int world_int(const WorldArgs& args, size_t index);
float world_float(const WorldArgs& args, size_t index);
const std::string& world_word(const WorldArgs& args, size_t index);
// Three floats from index on.
vec3d world_vec(const WorldArgs& args, size_t index);
// A slot number that holds an object.
int world_objnum(const WorldArgs& args, size_t index);

} // namespace probe
