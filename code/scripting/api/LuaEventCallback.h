#pragma once
// A Lua function kept where engine code stores a plain callback: calling it calls the function.

#include "scripting/lua/LuaFunction.h"

struct object;

namespace scripting {
namespace api {

template <typename Result, typename... Args>
class LuaEventCallback;

// Called with a world object, which the function receives as a handle of the object's own type.
template <>
class LuaEventCallback<void, object*> {
  public:
	explicit LuaEventCallback(luacpp::LuaFunction function) : m_function(std::move(function)) {}

	// A Lua error is reported by the function's error handler; the results are dropped.
	void operator()(object* obj) const;

  private:
	luacpp::LuaFunction m_function;
};

} // namespace api
} // namespace scripting
