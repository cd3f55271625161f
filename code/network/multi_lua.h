#pragma once
// Lua values inside multiplayer packets. So far the value encoding that the remote Lua calls send:
// nil, booleans, numbers, strings, tables of these and objects of the scripting API's types that
// have a network form. The sending and receiving of the packets come with the network layer.

#include "globalincs/types.h"
#include "scripting/lua/LuaValue.h"

// The largest game packet, in bytes.
constexpr int MAX_PACKET_SIZE = 1221;

// Kinds of encoded value.
enum lua_net_data_type : ubyte {
	LUA_NET_NIL = 0,
	LUA_NET_BOOLEAN = 1,
	LUA_NET_NUMBER = 2,
	LUA_NET_STRING_SHORT = 3,
	LUA_NET_STRING_LONG = 4,
	LUA_NET_USERDATA = 5,
	LUA_NET_TABLE = 6,
};

// Appends the value at packet_size (the packet holds MAX_PACKET_SIZE bytes) and advances it.
// Throws scripting::lua_net_exception, after a script-error report, for a value that cannot be
// sent or does not fit.
void multi_lua_add_value(lua_State* L, ubyte* data, int& packet_size, const luacpp::LuaValue& value);

// Reads one value at offset and advances it. The packet ends at packet_end: a value that claims
// more bytes than remain, an unknown kind or an object type the peer has no right to send is
// refused with scripting::lua_net_exception, never read past the end.
luacpp::LuaValue multi_lua_get_value(lua_State* L, const ubyte* data, int& offset, int packet_end);
