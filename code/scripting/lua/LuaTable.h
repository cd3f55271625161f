#pragma once
// A Lua value known to hold a table: field reads and writes through Lua's ordinary indexing (so
// metamethods apply), the length, the metatable, and iteration over all pairs.

#include "scripting/lua/LuaValue.h"

#include <memory>
#include <utility>

namespace luacpp {

class LuaTable;

// One walk over a table. While it lives, the table and the current key sit on top of the state's
// stack, so walks are strictly nested and code between two steps leaves the stack as it found it.
class LuaTableIterator {
  public:
	explicit LuaTableIterator(const LuaTable& table);
	~LuaTableIterator();

	LuaTableIterator(const LuaTableIterator&) = delete;
	LuaTableIterator& operator=(const LuaTableIterator&) = delete;

	bool hasElement() const { return m_has_element; }
	std::pair<LuaValue, LuaValue> getElement() const { return m_current; }
	void toNext();

  private:
	lua_State* m_state;
	int m_stack_size;
	bool m_has_element = false;
	std::pair<LuaValue, LuaValue> m_current;
};

class LuaTable : public LuaValue {
  public:
	class iterator {
	  public:
		iterator() = default;
		explicit iterator(std::shared_ptr<LuaTableIterator> walk);

		iterator& operator++();
		std::pair<LuaValue, LuaValue> operator*() const;
		bool operator==(const iterator& other) const { return m_at_end == other.m_at_end; }
		bool operator!=(const iterator& other) const { return m_at_end != other.m_at_end; }

	  private:
		std::shared_ptr<LuaTableIterator> m_walk;
		bool m_at_end = true;
	};

	LuaTable() = default;

	// A new empty table; the stack is unchanged.
	static LuaTable create(lua_State* state);

	// Throws "Reference does not refer to a table!" for any other kind of value.
	void setReference(const LuaReference& reference) override;

	template <typename Key, typename Value>
	void addValue(Key&& key, Value&& value)
	{
		pushValue(m_state);
		convert::pushValue(m_state, std::forward<Key>(key));
		convert::pushValue(m_state, std::forward<Value>(value));
		lua_settable(m_state, -3);
		lua_pop(m_state, 1);
	}

	// The field (NIL when missing); throws "Failed to get lua value!" when it cannot be taken.
	template <typename Key>
	LuaValue getValue(Key&& key) const
	{
		pushValue(m_state);
		convert::pushValue(m_state, std::forward<Key>(key));
		lua_gettable(m_state, -2);
		LuaValue result;
		const bool taken = convert::popValue(m_state, result, -1, true);
		if (!taken) {
			lua_pop(m_state, 1);
		}
		lua_pop(m_state, 1);
		if (!taken) {
			throw LuaException("Failed to get lua value!");
		}
		return result;
	}

	size_t getLength() const;

	// Throws "Meta table reference is not valid!" when the metatable holds no reference.
	bool setMetatable(const LuaTable& metatable);

	iterator begin() const;
	iterator end() const { return iterator(); }
	iterator iterate() const { return begin(); }
};

} // namespace luacpp
