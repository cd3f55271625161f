#include "scripting/lua/LuaTable.h"

namespace luacpp {

LuaTableIterator::LuaTableIterator(const LuaTable& table) : m_state(table.getLuaState())
{
	m_stack_size = lua_gettop(m_state);
	table.pushValue(m_state);
	lua_pushnil(m_state);
	toNext();
}

LuaTableIterator::~LuaTableIterator()
{
	lua_settop(m_state, m_stack_size);
}

void LuaTableIterator::toNext()
{
	if (lua_next(m_state, -2) != 0) {
		m_has_element = true;
		LuaValue key;
		LuaValue value;
		convert::popValue(m_state, key, -2, false);
		convert::popValue(m_state, value, -1, true);
		m_current = std::make_pair(std::move(key), std::move(value));
	} else {
		m_has_element = false;
		m_current = std::pair<LuaValue, LuaValue>();
	}
}

LuaTable::iterator::iterator(std::shared_ptr<LuaTableIterator> walk) : m_walk(std::move(walk))
{
	m_at_end = !m_walk->hasElement();
}

LuaTable::iterator& LuaTable::iterator::operator++()
{
	m_walk->toNext();
	m_at_end = !m_walk->hasElement();
	return *this;
}

std::pair<LuaValue, LuaValue> LuaTable::iterator::operator*() const
{
	return m_walk->getElement();
}

LuaTable LuaTable::create(lua_State* state)
{
	lua_createtable(state, 0, 0);
	LuaTable table;
	table.setReference(UniqueLuaReference::create(state, -1));
	lua_pop(state, 1);
	return table;
}

void LuaTable::setReference(const LuaReference& reference)
{
	if (!reference || !reference->isValid()) {
		throw LuaException("Reference does not refer to a table!");
	}
	lua_State* state = reference->getState();
	reference->pushValue(state);
	if (lua_type(state, -1) != LUA_TTABLE) {
		lua_pop(state, 1);
		throw LuaException("Reference does not refer to a table!");
	}
	lua_pop(state, 1);
	LuaValue::setReference(reference);
}

size_t LuaTable::getLength() const
{
	pushValue(m_state);
	const size_t length = lua_objlen(m_state, -1);
	lua_pop(m_state, 1);
	return length;
}

bool LuaTable::setMetatable(const LuaTable& metatable)
{
	if (!metatable.isValid()) {
		throw LuaException("Meta table reference is not valid!");
	}
	pushValue(m_state);
	metatable.pushValue(m_state);
	lua_setmetatable(m_state, -2);
	lua_pop(m_state, 1);
	return true;
}

LuaTable::iterator LuaTable::begin() const
{
	return iterator(std::make_shared<LuaTableIterator>(*this));
}

} // namespace luacpp
