#pragma once
// The exception that every operation of the engine's Lua value wrappers throws.

#include <stdexcept>
#include <string>

namespace luacpp {

class LuaException : public std::runtime_error {
  public:
	explicit LuaException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace luacpp
