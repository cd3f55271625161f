#include "scripting/ade.h"

#include "parse/parselo.h"

#include <lua.hpp>

#include <cstring>

namespace {

const char* const UNCONVERTIBLE = "<UNABLE TO CONVERT TO STRING>";

ZRK_string tostring_or_placeholder(lua_State* L, int position)
{
	const char* text = lua_tostring(L, position);
	return text != nullptr ? text : UNCONVERTIBLE;
}

// "Table [...]", "non-default Table" or "Table w/ no metatable" (and the userdata forms).
ZRK_string object_text(lua_State* L, int position, const char* kind)
{
	ZRK_string text;
	if (lua_getmetatable(L, position) == 0) {
		sprintf(text, "%s w/ no metatable", kind);
		return text;
	}
	lua_pop(L, 1);
	sprintf(text, "non-default %s", kind);
	return text;
}

} // namespace

ZRK_string lua_value_text(lua_State* L, int position, bool verbose)
{
	if (position < 0 && position > LUA_REGISTRYINDEX) {
		position = lua_gettop(L) + position + 1;
	}

	ZRK_string text;
	switch (lua_type(L, position)) {
	case LUA_TNIL:
		return "nil";
	case LUA_TBOOLEAN:
		if (verbose) {
			sprintf(text, "Boolean [%d]", lua_toboolean(L, position) ? 1 : 0);
			return text;
		}
		return lua_toboolean(L, position) ? "true" : "false";
	case LUA_TLIGHTUSERDATA:
		return "Light userdata";
	case LUA_TNUMBER:
		sprintf(text, verbose ? "Number [%f]" : "%f", static_cast<double>(lua_tonumber(L, position)));
		return text;
	case LUA_TSTRING:
		if (verbose) {
			sprintf(text, "String [%s]", tostring_or_placeholder(L, position).c_str());
			return text;
		}
		return tostring_or_placeholder(L, position);
	case LUA_TTABLE:
		text = object_text(L, position, "Table");
		if (verbose) {
			lua_pushnil(L);
			if (lua_next(L, position) != 0) {
				// Stack: key, value. Text of the key without touching it (lua_tostring would convert it).
				lua_pushvalue(L, -2);
				const ZRK_string key = tostring_or_placeholder(L, -1);
				lua_pop(L, 3);
				text += ", First key: [" + key + "]";
			}
		}
		return text;
	case LUA_TFUNCTION: {
		text = "Function";
		const char* name = lua_getupvalue(L, position, 1);
		if (name != nullptr) {
			text += " " + tostring_or_placeholder(L, -1) + "()";
			lua_pop(L, 1);
		}
		return text;
	}
	case LUA_TUSERDATA:
		return object_text(L, position, "Userdata");
	case LUA_TTHREAD:
		return "Thread";
	default:
		if (!verbose) {
			return "Unknown Lua type";
		}
		sprintf(text, "<UNKNOWN>: %s (%f) (%s)", lua_typename(L, lua_type(L, position)),
			static_cast<double>(lua_tonumber(L, position)), tostring_or_placeholder(L, position).c_str());
		return text;
	}
}

void lua_stack_dump_text(lua_State* L, char* buffer, size_t size)
{
	if (buffer == nullptr || size == 0) {
		return;
	}
	ZRK_string dump = buffer;
	const int top = lua_gettop(L);
	for (int position = 1; position <= top; ++position) {
		ZRK_string line;
		sprintf(line, "\r\n%d: ", position);
		dump += line;
		dump += lua_value_text(L, position, true);
	}
	const size_t length = dump.size() < size - 1 ? dump.size() : size - 1;
	memcpy(buffer, dump.data(), length);
	buffer[length] = '\0';
}
