#pragma once
// Reading the arguments of a Lua call and pushing its results, driven by a format string with one
// letter per value: 'o' object, 'i' integer, 'x' 16.16 fixed point, 'f'/'d' number, 's' text,
// 'b' boolean, 't' table, 'u' function, 'a' any value; '|' marks the optional arguments after it
// (reading only) and '*' passes over one argument, or pushes one nil.

#include "scripting/ade.h"
#include "scripting/ade_object.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/lua/LuaValue.h"

#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"

#include <lua.hpp>

#include <cstring>
#include <utility>

namespace scripting {

// One-shot settings of the next ade_read_args call, which takes and clears both: the number of
// stack values below the ones to read, and that engine code (not a running API function) reads.
extern int Ade_args_offset;
extern bool Ade_args_engine_call;

// Longest name of a calling function in messages, terminator included.
constexpr size_t ADE_FUNCTION_NAME_SIZE = 128;

struct ade_read_state {
	int arg_index = 0;
	int read_count = 0;
	int required_count = 0;
	int last_index = 0;
	bool optional = false;
	char function_name[ADE_FUNCTION_NAME_SIZE] = {};
};

// Lua type names as messages print them ("Unknown" for no value).
const char* ade_lua_type_name(lua_State* L, int index);

// The letter readers: each reads the argument at arg_index into the destination and reports its
// own errors. True when written (or, for objects, when a nil was accepted in the optional part).
bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, bool& destination);
bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, int& destination);
bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, float& destination);
bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, double& destination);
// Points into the Lua string; valid while the argument stays on the stack.
bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, const char*& destination);
bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, luacpp::LuaFunction& destination);
bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, luacpp::LuaTable& destination);
bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, luacpp::LuaValue& destination);

// The object reader's shared part: false after a report; payload receives the userdata's block,
// or null when an optional nil was accepted.
bool ade_read_object_block(lua_State* L, ade_read_state& state, char fmt, size_t type_index, void*& payload);

template <typename T>
bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, const ade_object_data<T>& destination)
{
	void* payload = nullptr;
	if (!ade_read_object_block(L, state, fmt, destination.idx, payload)) {
		return false;
	}
	if (payload != nullptr && destination.value != nullptr) {
		*destination.value = *static_cast<T*>(payload);
	}
	return true;
}

template <typename T>
bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, const ade_object_pointer<T>& destination)
{
	void* payload = nullptr;
	if (!ade_read_object_block(L, state, fmt, destination.idx, payload)) {
		return false;
	}
	if (payload != nullptr && destination.value != nullptr) {
		*destination.value = static_cast<T*>(payload);
	}
	return true;
}

// After the last destination only '*' (counted) and '|' may follow.
bool ade_check_format_tail(ade_read_state& state, const char* fmt);

// The frame of a read: takes the one-shot settings, names the calling function, checks the count
// of required arguments (reporting when short) and prepares the walk. False ends the read with 0.
bool ade_read_args_begin(lua_State* L, const char* fmt, ade_read_state& state);

// One step per destination: consumes '*' and '|' up to the destination's letter; stops with
// success once the arguments are exhausted.
inline bool ade_read_arg_step(lua_State* /*L*/, ade_read_state& state, const char* fmt)
{
	return ade_check_format_tail(state, fmt);
}

template <typename T, typename... Rest>
bool ade_read_arg_step(lua_State* L, ade_read_state& state, const char* fmt, T&& destination, Rest&&... rest)
{
	char letter = 0;
	for (;;) {
		HCO_ASSERT_MSG(strlen(fmt) > 0, "Format was empty but there were still parameters in the argument list!");
		if (*fmt == '\0') {
			return false;
		}
		if (state.arg_index > state.last_index) {
			return true;
		}
		letter = *fmt++;
		if (letter == '*') {
			++state.arg_index;
			++state.read_count;
		} else if (letter == '|') {
			state.optional = true;
		} else {
			break;
		}
	}
	if (!ade_read_arg(L, state, letter, std::forward<T>(destination)) && !state.optional) {
		return false;
	}
	++state.arg_index;
	++state.read_count;
	return ade_read_arg_step(L, state, fmt, std::forward<Rest>(rest)...);
}

// Reads the arguments of the running call into the destinations, one per typed letter; returns
// the number of arguments read or passed over, 0 after a reported failure (or when an entirely
// optional format got no argument). Destinations of arguments not given keep their values.
template <typename... Args>
int ade_read_args(lua_State* L, const char* fmt, Args&&... destinations)
{
	ade_read_state state;
	if (!ade_read_args_begin(L, fmt, state)) {
		return 0;
	}
	if (!ade_read_arg_step(L, state, fmt, std::forward<Args>(destinations)...)) {
		return 0;
	}
	return state.read_count;
}

// -------------------------------------------------------------------------------------------------
// Pushing results

struct ade_push_state {
	int push_index = 0;
	int push_count = 0;
};

// The letter pushers: each pushes exactly one value, whatever the letter (a wrong letter is
// reported by assertion first).
void ade_push_value(lua_State* L, char fmt, int value);
void ade_push_value(lua_State* L, char fmt, unsigned int value);
void ade_push_value(lua_State* L, char fmt, float value);
void ade_push_value(lua_State* L, char fmt, double value);
void ade_push_value(lua_State* L, char fmt, bool value);
// A null text pushes nil.
void ade_push_value(lua_State* L, char fmt, const char* value);
void ade_push_value(lua_State* L, char fmt, const ZRK_string& value);
void ade_push_value(lua_State* L, char fmt, const luacpp::LuaFunction& value);
void ade_push_value(lua_State* L, char fmt, const luacpp::LuaTable& value);
void ade_push_value(lua_State* L, char fmt, const luacpp::LuaValue& value);

// Objects: nil instead of an invalid payload when the game settings ask for it.
template <typename T>
void ade_push_value(lua_State* L, char fmt, ade_object_value<T>&& object)
{
	HCO_ASSERT_MSG(fmt == 'o', "Invalid format character '%c' for object type!", fmt);
	if (Lua_api_returns_nil && !ade_object_is_valid(object.idx, &object.value)) {
		lua_pushnil(L);
		return;
	}
	ade_push_object_userdata(L, std::move(object));
}

inline void ade_push_results_step(lua_State* /*L*/, ade_push_state& /*state*/, const char* fmt)
{
	HCO_ASSERT_MSG(strlen(fmt) == 0, "No class parameters left but format is not empty!");
}

template <typename T, typename... Rest>
void ade_push_results_step(lua_State* L, ade_push_state& state, const char* fmt, T&& value, Rest&&... rest)
{
	HCO_ASSERT_MSG(strlen(fmt) > 0, "Format was empty but there were still parameters in the argument list!");
	while (*fmt == '*') {
		lua_pushnil(L);
		++state.push_index;
		++state.push_count;
		++fmt;
		HCO_ASSERT_MSG(strlen(fmt) > 0, "Format was empty but there were still parameters in the argument list!");
	}
	const char letter = *fmt;
	ade_push_value(L, letter, std::forward<T>(value));
	++state.push_index;
	++state.push_count;
	if (*fmt != '\0') {
		++fmt;
	}
	ade_push_results_step(L, state, fmt, std::forward<Rest>(rest)...);
}

// Pushes one value per letter and returns how many were pushed.
template <typename... Args>
int ade_push_results(lua_State* L, const char* fmt, Args&&... values)
{
	ade_push_state state;
	lua_checkstack(L, static_cast<int>(strlen(fmt)) + 1);
	ade_push_results_step(L, state, fmt, std::forward<Args>(values)...);
	return state.push_count;
}

// The result of an API function's error path: nothing at all when invalid objects read as nil,
// otherwise the fallback values as ade_push_results pushes them.
template <typename... Args>
int ade_error_result(lua_State* L, const char* fmt, Args&&... values)
{
	if (Lua_api_returns_nil) {
		return 0;
	}
	return ade_push_results(L, fmt, std::forward<Args>(values)...);
}

} // namespace scripting
