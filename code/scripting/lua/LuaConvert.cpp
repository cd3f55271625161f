#include "scripting/lua/LuaConvert.h"

#include "osapi/dialogs.h"
#include "scripting/lua/LuaValue.h"

#include <cmath>
#include <limits>

namespace luacpp {
namespace convert {

bool isValidIndex(lua_State* L, int index)
{
	if (index <= LUA_REGISTRYINDEX) {
		return false;
	}
	const int size = lua_gettop(L);
	const int magnitude = index < 0 ? -index : index;
	return magnitude >= 1 && magnitude <= size;
}

int numberToInt(double number)
{
	if (std::isnan(number)) {
		return 0;
	}
	if (number >= static_cast<double>(std::numeric_limits<int>::max())) {
		return std::numeric_limits<int>::max();
	}
	if (number <= static_cast<double>(std::numeric_limits<int>::min())) {
		return std::numeric_limits<int>::min();
	}
	return static_cast<int>(number);
}

void pushValue(lua_State* L, double value)
{
	lua_pushnumber(L, value);
}

void pushValue(lua_State* L, float value)
{
	lua_pushnumber(L, static_cast<double>(value));
}

void pushValue(lua_State* L, int value)
{
	lua_pushnumber(L, static_cast<double>(value));
}

void pushValue(lua_State* L, size_t value)
{
	lua_pushnumber(L, static_cast<double>(value));
}

void pushValue(lua_State* L, bool value)
{
	lua_pushboolean(L, value ? 1 : 0);
}

void pushValue(lua_State* L, const ZRK_string& value)
{
	lua_pushlstring(L, value.data(), value.size());
}

void pushValue(lua_State* L, const char* value)
{
	if (value == nullptr) {
		lua_pushnil(L);
	} else {
		lua_pushstring(L, value);
	}
}

void pushValue(lua_State* L, lua_CFunction value)
{
	lua_pushcfunction(L, value);
}

void pushValue(lua_State* L, const LuaValue& value)
{
	value.pushValue(L);
}

bool popValue(lua_State* L, double& target, int index, bool remove)
{
	if (!isValidIndex(L, index) || lua_isnumber(L, index) == 0) {
		return false;
	}
	target = lua_tonumber(L, index);
	if (remove) {
		lua_remove(L, index);
	}
	return true;
}

bool popValue(lua_State* L, float& target, int index, bool remove)
{
	double number = 0.0;
	if (!popValue(L, number, index, remove)) {
		return false;
	}
	target = static_cast<float>(number);
	return true;
}

bool popValue(lua_State* L, int& target, int index, bool remove)
{
	double number = 0.0;
	if (!popValue(L, number, index, remove)) {
		return false;
	}
	target = numberToInt(number);
	return true;
}

bool popValue(lua_State* L, bool& target, int index, bool remove)
{
	if (!isValidIndex(L, index) || lua_type(L, index) != LUA_TBOOLEAN) {
		return false;
	}
	target = lua_toboolean(L, index) != 0;
	if (remove) {
		lua_remove(L, index);
	}
	return true;
}

bool popValue(lua_State* L, ZRK_string& target, int index, bool remove)
{
	if (!isValidIndex(L, index) || lua_isstring(L, index) == 0) {
		return false;
	}
	size_t length = 0;
	const char* text = lua_tolstring(L, index, &length);
	target.assign(text, length);
	if (remove) {
		lua_remove(L, index);
	}
	return true;
}

bool popValue(lua_State* L, LuaValue& target, int index, bool remove)
{
	if (!isValidIndex(L, index)) {
		return false;
	}
	target.setReference(UniqueLuaReference::create(L, index));
	if (remove) {
		lua_remove(L, index);
	}
	return true;
}

bool isUserdataType(lua_State* L, int index, size_t type_index, bool clean_up)
{
	if (!isValidIndex(L, index) || lua_type(L, index) != LUA_TUSERDATA) {
		return false;
	}
	if (index < 0) {
		index = lua_gettop(L) + index + 1;
	}
	if (lua_getmetatable(L, index) == 0) {
		// Not an object of any API type; nothing was pushed.
		if (!clean_up) {
			lua_pushnil(L);
			lua_pushnil(L);
			lua_pushnil(L);
		}
		return false;
	}
	lua_pushstring(L, "__adeid");
	lua_rawget(L, -2);
	if (lua_isnumber(L, -1) != 0 && lua_tonumber(L, -1) == static_cast<double>(type_index)) {
		lua_pop(L, 2);
		return true;
	}
	lua_pushstring(L, "__adederivid");
	lua_rawget(L, -3);
	if (lua_isnumber(L, -1) != 0 && static_cast<size_t>(lua_tointeger(L, -1)) == type_index) {
		lua_pop(L, 3);
		return true;
	}
	if (clean_up) {
		lua_pop(L, 3);
	}
	return false;
}

bool checkUserdataType(lua_State* L, int argument, size_t type_index)
{
	// A relative position would move once the check leaves its three values on the stack; the
	// message still names the position as the caller gave it.
	int index = argument;
	if (index < 0 && index > LUA_REGISTRYINDEX) {
		index = lua_gettop(L) + index + 1;
	}
	if (isUserdataType(L, index, type_index, false)) {
		return true;
	}
	// A value that is no userdata at all pushed nothing.
	if (!isValidIndex(L, index) || lua_type(L, index) != LUA_TUSERDATA) {
		dialogs_report_lua_error(L, "Argument %d is the wrong type of userdata; '%s' given, but '%s' expected", argument,
			"<no type>", scripting::ade_type_display_name(type_index));
		return false;
	}
	// The metatable, "__adeid" and "__adederivid" are on top.
	const char* given_name = "<no type>";
	if (lua_isnumber(L, -2) != 0) {
		given_name = scripting::ade_type_display_name(static_cast<size_t>(lua_tointeger(L, -2)));
	}
	const char* expected_name = scripting::ade_type_display_name(type_index);
	lua_pop(L, 3);
	dialogs_report_lua_error(L, "Argument %d is the wrong type of userdata; '%s' given, but '%s' expected", argument,
		given_name, expected_name);
	return false;
}

} // namespace convert
} // namespace luacpp
