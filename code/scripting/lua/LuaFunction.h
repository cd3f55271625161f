#pragma once
// A Lua value known to hold a function: compiled from text, made from a native function with
// upvalues or from an engine callable, and called with an optional error handler.

#include "scripting/lua/LuaValue.h"

#include <functional>

namespace luacpp {

using LuaValueList = ZRK_vector<LuaValue>;

class LuaFunction : public LuaValue {
  public:
	// What createFromStdFunction wraps: takes the calling state and the arguments, returns the results.
	using Callable = std::function<LuaValueList(lua_State*, const LuaValueList&)>;

	LuaFunction() = default;
	~LuaFunction() override;

	LuaFunction(const LuaFunction&) = default;
	LuaFunction& operator=(const LuaFunction&) = default;
	LuaFunction(LuaFunction&&) noexcept = default;
	LuaFunction& operator=(LuaFunction&&) noexcept = default;

	// Compiles the text as one chunk; throws with Lua's message when it does not compile.
	static LuaFunction createFromCode(lua_State* state, const ZRK_string& code, const ZRK_string& name);
	static LuaFunction createFromCFunction(lua_State* state, lua_CFunction function,
		const LuaValueList& upvalues = LuaValueList());
	static LuaFunction createFromStdFunction(lua_State* state, Callable function);

	// Throws "Reference does not refer to a function!" for any other kind of value.
	void setReference(const LuaReference& reference) override;

	// The message handler of later calls of this function and of copies made afterwards.
	void setErrorFunction(const LuaFunction& handler);
	const LuaReference& getErrorFunction() const { return m_error_function; }

	// Calls the function on the thread; every result, first result first. A Lua error throws
	// LuaException with its message; the thread's stack is as it was afterwards either way.
	LuaValueList call(lua_State* thread, const LuaValueList& arguments = LuaValueList()) const;
	LuaValueList operator()(const LuaValueList& arguments = LuaValueList()) const { return call(m_state, arguments); }

  private:
	LuaReference m_error_function;
};

} // namespace luacpp
