#pragma once
// The engine's handle to one Lua value: a shared registry reference and the kind of value it held
// when the reference was set. Copies share the Lua value; the last copy releases it.

#include "scripting/lua/LuaConvert.h"
#include "scripting/lua/LuaReference.h"

#include <lua.hpp>

namespace luacpp {

// The recorded kind of a value. STRING comes before NUMBER, the reverse of Lua's own codes.
enum class ValueType {
	NONE = 0,
	NIL = 1,
	BOOLEAN = 2,
	LIGHTUSERDATA = 3,
	STRING = 4,
	NUMBER = 5,
	TABLE = 6,
	FUNCTION = 7,
	USERDATA = 8,
	THREAD = 9,
};

// The kind of the value at a stack position; NONE for a position that holds nothing.
ValueType valueTypeAt(lua_State* L, int index);

class LuaValue {
  public:
	LuaValue() = default;
	explicit LuaValue(lua_State* state);
	virtual ~LuaValue();

	LuaValue(const LuaValue&) = default;
	LuaValue& operator=(const LuaValue&) = default;
	LuaValue(LuaValue&&) noexcept = default;
	LuaValue& operator=(LuaValue&&) noexcept = default;

	static LuaValue createNil(lua_State* state);

	// A value holding the Lua form of the engine value (see convert::pushValue).
	template <typename T>
	static LuaValue createValue(lua_State* state, T&& value)
	{
		LuaValue result(state);
		convert::pushValue(state, std::forward<T>(value));
		result.setReference(UniqueLuaReference::create(state, -1));
		lua_pop(state, 1);
		return result;
	}

	virtual void setReference(const LuaReference& reference);
	LuaReference getReference() const { return m_reference; }
	ValueType getValueType() const { return m_type; }
	lua_State* getLuaState() const { return m_state; }

	bool isValid() const;

	// Pushes the value onto the thread; false (nothing pushed) when the value holds no reference.
	bool pushValue(lua_State* thread, bool skip_stack_check = false) const;

	// The value converted to int, double, float, bool or ZRK_string; throws "Failed to pop value".
	template <typename T>
	T getValue() const
	{
		T target{};
		// An empty value has nothing to convert; pushing it would leave the stack as it was.
		if (m_state == nullptr || !pushValue(m_state)) {
			throw LuaException("Failed to pop value");
		}
		if (!convert::popValue(m_state, target, -1, true)) {
			lua_pop(m_state, 1);
			throw LuaException("Failed to pop value");
		}
		return target;
	}

	// Copies the payload of an API object; false when the value is not an object of that type.
	template <typename T>
	bool getObject(const scripting::ade_object_data<T>& object) const
	{
		if (m_state == nullptr || !pushValue(m_state)) {
			return false;
		}
		if (!convert::popValue(m_state, object, -1, true)) {
			lua_pop(m_state, 1);
			return false;
		}
		return true;
	}

	// Binds the value to the value at a stack position (see convert::popValue).
	static bool bindStackValue(lua_State* L, LuaValue& value, int index, bool remove);

  protected:
	lua_State* m_state = nullptr;
	LuaReference m_reference;
	ValueType m_type = ValueType::NONE;
};

} // namespace luacpp
