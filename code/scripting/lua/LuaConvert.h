#pragma once
// Conversions between engine values and values on a Lua stack, shared by every Lua value wrapper.

#include "globalincs/types.h"
#include "scripting/ade_object.h"

#include <lua.hpp>

#include <cstddef>

namespace luacpp {

class LuaValue;

namespace convert {

// 1 <= |index| <= number of values on the stack (pseudo-indexes are not stack positions).
bool isValidIndex(lua_State* L, int index);

// A number as an int: truncated toward zero and held to the int range (NaN gives 0), since a
// script can hand in any number.
int numberToInt(double number);

void pushValue(lua_State* L, double value);
void pushValue(lua_State* L, float value);
void pushValue(lua_State* L, int value);
void pushValue(lua_State* L, size_t value);
void pushValue(lua_State* L, bool value);
void pushValue(lua_State* L, const ZRK_string& value);
// A null text pushes nil.
void pushValue(lua_State* L, const char* value);
void pushValue(lua_State* L, lua_CFunction value);
// The referenced value; nothing when the value holds no reference.
void pushValue(lua_State* L, const LuaValue& value);
template <typename T>
void pushValue(lua_State* L, scripting::ade_object_value<T>&& value)
{
	scripting::ade_push_object_userdata(L, std::move(value));
}

// Each stores the value at the index in the target when it is acceptable for the target's type,
// then removes it from the stack when asked; otherwise returns false and leaves the stack alone.
bool popValue(lua_State* L, double& target, int index = -1, bool remove = true);
bool popValue(lua_State* L, float& target, int index = -1, bool remove = true);
bool popValue(lua_State* L, int& target, int index = -1, bool remove = true);
// Booleans only: nil, 0 and "true" are refused.
bool popValue(lua_State* L, bool& target, int index = -1, bool remove = true);
// Strings and numbers; a number becomes its text in place on the stack.
bool popValue(lua_State* L, ZRK_string& target, int index = -1, bool remove = true);
// Any value, through the target's own setReference (which may refuse the kind by throwing).
bool popValue(lua_State* L, LuaValue& target, int index = -1, bool remove = true);
template <typename T>
bool popValue(lua_State* L, const scripting::ade_object_data<T>& target, int index = -1, bool remove = true)
{
	if (!isValidIndex(L, index) || lua_type(L, index) != LUA_TUSERDATA) {
		return false;
	}
	return scripting::ade_get_object_payload(L, target, index, remove);
}

// Whether the value at the index is a full userdata of the API type or of a type derived from it.
// Without clean_up a mismatch leaves the metatable and its two identity fields on the stack.
bool isUserdataType(lua_State* L, int index, size_t type_index, bool clean_up);
// As isUserdataType, with a script-error report on a mismatch; the stack is left as it was.
bool checkUserdataType(lua_State* L, int argument, size_t type_index);

} // namespace convert
} // namespace luacpp
