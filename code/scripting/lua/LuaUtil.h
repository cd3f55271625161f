#pragma once
// Helpers of the Lua value wrappers: the main thread of the state, reading a vector that a script
// gave as a table or a vector object, and the bridge that keeps C++ exceptions out of the Lua
// interpreter.

#include "math/vecmat.h"

#include <lua.hpp>

#include <exception>

namespace luacpp {

class LuaValue;

namespace util {

// Records the state under "_lua_mainthread" in its registry; must be called with the main thread.
void registerMainThread(lua_State* L);

// The main thread of the state the thread belongs to; null when none was recorded.
lua_State* getMainThread(lua_State* L);

// The vector a script gave as {x, y, z}, {x = .., y = .., z = ..} or a vector object.
// Throws LuaException with the reason otherwise.
vec3d valueToVec3d(const LuaValue& value);

// The Lua interpreter unwinds its own errors with longjmp, so a C++ exception must never pass
// through its frames: a native function called by Lua catches it, parks it here and raises a Lua
// error instead; the engine code that started the Lua call takes it back out and throws it again
// once the interpreter has returned.
void set_pending_exception(std::exception_ptr exception);
bool has_pending_exception();
// Throws the parked exception, if there is one, and forgets it.
void rethrow_pending_exception();
// Forgets a parked exception without throwing it.
void clear_pending_exception();

// Runs a native function under the bridge: a C++ exception it throws becomes a Lua error carrying
// the exception's text, and the exception itself is parked. No object with a destructor may be
// alive in the wrapper when the Lua error unwinds it.
int call_guarded(lua_State* L, lua_CFunction function);

template <lua_CFunction Function>
int guarded(lua_State* L)
{
	return call_guarded(L, Function);
}

} // namespace util
} // namespace luacpp
