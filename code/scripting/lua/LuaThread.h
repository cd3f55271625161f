#pragma once
// A Lua coroutine held by the engine: made from a function, resumed step by step until it ends.

#include "scripting/lua/LuaFunction.h"

#include <functional>

namespace luacpp {

class LuaThread : public LuaValue {
  public:
	struct ResumeState {
		bool completed = false; // ended (or its failure was accepted by the error callback)
		LuaValueList returnVals; // the results when completed, else what it yielded
	};
	// Decides what a failed resumption means: true accepts it as the coroutine's end.
	using ErrorCallback = std::function<bool(lua_State* owner, lua_State* coroutine)>;

	LuaThread() = default;
	LuaThread(lua_State* owner, lua_State* coroutine);
	~LuaThread() override;

	LuaThread(const LuaThread&) = default;
	LuaThread& operator=(const LuaThread&) = default;
	LuaThread(LuaThread&& other) noexcept;
	LuaThread& operator=(LuaThread&& other) noexcept;

	// A new coroutine on the owner's state that runs the body when first resumed.
	static LuaThread create(lua_State* owner, const LuaFunction& body);

	// Throws "Reference does not refer to a thread!" for any other kind of value.
	void setReference(const LuaReference& reference) override;

	// Runs the coroutine until it yields or ends. A Lua error throws "Lua coroutine failed to resume!"
	// unless the error callback accepts it.
	ResumeState resume(const LuaValueList& arguments = LuaValueList());

	void setErrorCallback(ErrorCallback callback);

	lua_State* getThreadHandle() const { return m_coroutine; }

  private:
	lua_State* m_coroutine = nullptr;
	ErrorCallback m_error_callback;
};

} // namespace luacpp
