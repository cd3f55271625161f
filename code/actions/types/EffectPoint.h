#pragma once
// Where the positional actions act, in the host model's frame.

#include "math/vecmat.h"

namespace actions {
struct ProgramLocals;
}

namespace actions::types {

// The host point (the local position, carried out of the host submodel's frame when a host
// submodel is set) plus «locals.position», which is not turned by the submodel. False, after an
// assertion, when a host submodel is set but the host has no model instance.
bool computeEffectPoint(const ProgramLocals& locals, vec3d* point);

} // namespace actions::types
