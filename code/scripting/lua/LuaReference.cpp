#include "scripting/lua/LuaReference.h"

#include "osapi/dialogs.h"
#include "scripting/lua/LuaUtil.h"

#include <lua.hpp>

namespace luacpp {

UniqueLuaReference::UniqueLuaReference(lua_State* state, int reference) : m_state(state), m_reference(reference)
{
	if (state == nullptr) {
		throw LuaException("Need a valid lua state!");
	}
	if (reference < 0 && reference != LUA_REFNIL) {
		throw LuaException("Reference must be greater than or equal to zero!");
	}
}

UniqueLuaReference::~UniqueLuaReference()
{
	removeReference();
}

LuaReference UniqueLuaReference::create(lua_State* state, int index)
{
	if (state == nullptr) {
		throw LuaException("Need a valid lua state!");
	}
	lua_pushvalue(state, index);
	const int reference = luaL_ref(state, LUA_REGISTRYINDEX);
	lua_State* main_thread = util::getMainThread(state);
	if (main_thread == nullptr) {
		// The slot would never be released otherwise.
		luaL_unref(state, LUA_REGISTRYINDEX, reference);
	}
	return std::make_shared<UniqueLuaReference>(main_thread, reference);
}

bool UniqueLuaReference::isValid() const
{
	return m_state != nullptr && m_reference != LUA_NOREF;
}

bool UniqueLuaReference::removeReference()
{
	if (!isValid()) {
		return false;
	}
	luaL_unref(m_state, LUA_REGISTRYINDEX, m_reference);
	m_reference = LUA_NOREF;
	return true;
}

void UniqueLuaReference::pushValue(lua_State* thread, bool skip_stack_check) const
{
	HCO_ASSERT_MSG(thread != nullptr, "Valid thread state must be specified!");
	if (thread == nullptr) {
		return;
	}
	if (!skip_stack_check) {
		lua_checkstack(thread, 1);
	}
	if (isValid()) {
		lua_rawgeti(thread, LUA_REGISTRYINDEX, m_reference);
	}
}

} // namespace luacpp
