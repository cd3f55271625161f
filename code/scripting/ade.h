#pragma once
// The scripting API's view of Lua values: their text forms for messages and stack dumps.

#include "globalincs/types.h"

#include <cstddef>

struct lua_State;

// The text of the value at a stack position; verbose adds the type ("Number [%f]").
// Leaves the stack as it found it.
ZRK_string lua_value_text(lua_State* L, int position, bool verbose);

// Appends "\r\n<position>: <verbose text>" for every stack position to the text already in the
// buffer, cut to fit and always terminated.
void lua_stack_dump_text(lua_State* L, char* buffer, size_t size);
