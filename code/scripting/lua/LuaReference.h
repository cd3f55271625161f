#pragma once
// Lua values kept alive outside the Lua stack: one slot of the Lua registry, owned by one
// UniqueLuaReference and shared through LuaReference. A slot is always recorded against the main
// thread, so values made on a coroutine stay usable after the coroutine has ended.

#include "scripting/lua/LuaException.h"

#include <memory>

struct lua_State;

namespace luacpp {

class UniqueLuaReference;
using LuaReference = std::shared_ptr<UniqueLuaReference>;

class UniqueLuaReference {
  public:
	// Takes a state and a reference number made by luaL_ref (0 or more, or LUA_REFNIL).
	UniqueLuaReference(lua_State* state, int reference);
	~UniqueLuaReference();

	UniqueLuaReference(const UniqueLuaReference&) = delete;
	UniqueLuaReference& operator=(const UniqueLuaReference&) = delete;

	// A new registry slot holding a copy of the value at the stack index; the stack is unchanged.
	static LuaReference create(lua_State* state, int index = -1);

	bool isValid() const;
	int getReference() const { return m_reference; }
	lua_State* getState() const { return m_state; }

	// Releases the slot; false when there was nothing to release.
	bool removeReference();

	// Pushes the value onto any thread of the same state; nothing when the reference is empty.
	// Callers that push several values reserve the room once and skip the per-value check.
	void pushValue(lua_State* thread, bool skip_stack_check = false) const;

  private:
	lua_State* m_state;
	int m_reference;
};

} // namespace luacpp
