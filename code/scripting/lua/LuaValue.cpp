#include "scripting/lua/LuaValue.h"

#include "osapi/dialogs.h"

namespace luacpp {

ValueType valueTypeAt(lua_State* L, int index)
{
	if (!convert::isValidIndex(L, index)) {
		return ValueType::NONE;
	}
	switch (lua_type(L, index)) {
	case LUA_TNIL:
		return ValueType::NIL;
	case LUA_TBOOLEAN:
		return ValueType::BOOLEAN;
	case LUA_TLIGHTUSERDATA:
		return ValueType::LIGHTUSERDATA;
	case LUA_TSTRING:
		return ValueType::STRING;
	case LUA_TNUMBER:
		return ValueType::NUMBER;
	case LUA_TTABLE:
		return ValueType::TABLE;
	case LUA_TFUNCTION:
		return ValueType::FUNCTION;
	case LUA_TUSERDATA:
		return ValueType::USERDATA;
	case LUA_TTHREAD:
		return ValueType::THREAD;
	default:
		return ValueType::NONE;
	}
}

LuaValue::LuaValue(lua_State* state) : m_state(state)
{
	HCO_ASSERT_MSG(state != nullptr, "Lua state pointer is not valid!");
}

LuaValue::~LuaValue() = default;

LuaValue LuaValue::createNil(lua_State* state)
{
	LuaValue result(state);
	lua_pushnil(state);
	result.setReference(UniqueLuaReference::create(state, -1));
	lua_pop(state, 1);
	return result;
}

void LuaValue::setReference(const LuaReference& reference)
{
	m_reference = reference;
	if (reference) {
		m_state = reference->getState();
	}
	if (reference && reference->isValid()) {
		reference->pushValue(m_state);
		m_type = valueTypeAt(m_state, -1);
		lua_pop(m_state, 1);
	} else {
		m_type = ValueType::NONE;
	}
}

bool LuaValue::isValid() const
{
	return m_reference && m_reference->isValid();
}

bool LuaValue::pushValue(lua_State* thread, bool skip_stack_check) const
{
	if (!isValid()) {
		return false;
	}
	m_reference->pushValue(thread, skip_stack_check);
	return true;
}

bool LuaValue::bindStackValue(lua_State* L, LuaValue& value, int index, bool remove)
{
	return convert::popValue(L, value, index, remove);
}

} // namespace luacpp
