#pragma once
// The "Base" library (short name "ba"): script output, warnings and errors, and the constructors
// of vectors and orientations.

#include <cstddef>

namespace scripting {
namespace api {

size_t l_Base();

} // namespace api
} // namespace scripting
