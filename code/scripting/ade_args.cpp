#include "scripting/ade_args.h"

#include "globalincs/memory.h"
#include "parse/parselo.h"
#include "scripting/lua/LuaUtil.h"

#include <utf8.h>

#include <cstdio>

namespace scripting {

int Ade_args_offset = 0;
bool Ade_args_engine_call = false;

namespace {

const char* const TYPE_NAMES[] = {"nil", "boolean", "light userdata", "number", "string", "table", "function",
	"userdata", "thread", "any", "void"};

const char* const UNCONVERTIBLE = "<UNABLE TO CONVERT TO STRING>";
const char* const INVALID_UTF8 = "Invalid UTF-8 sequence detected!";

// The bounded copies end the program on overflow; a long name is cut instead (a script decides
// under which name it calls a function, and a long table key must not end the editor).
void append_name(ade_read_state& state, const char* text)
{
	const size_t used = strlen(state.function_name);
	const size_t room = sizeof(state.function_name) - 1 - used;
	strncat(state.function_name, text, room);
}

void report_type(lua_State* L, const ade_read_state& state, const char* expected)
{
	dialogs_report_lua_error(L, "%s: Argument %d is an invalid type '%s'; %s", state.function_name, state.arg_index,
		ade_lua_type_name(L, state.arg_index), expected);
}

bool read_number(lua_State* L, ade_read_state& state, double& number)
{
	if (!luacpp::convert::isValidIndex(L, state.arg_index) || lua_isnumber(L, state.arg_index) == 0) {
		report_type(L, state, "number expected");
		return false;
	}
	number = lua_tonumber(L, state.arg_index);
	return true;
}

} // namespace

const char* ade_lua_type_name(lua_State* L, int index)
{
	if (!luacpp::convert::isValidIndex(L, index)) {
		return "Unknown";
	}
	const int type = lua_type(L, index);
	if (type < 0 || type > 10) {
		return "Unknown";
	}
	return TYPE_NAMES[type];
}

bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, bool& destination)
{
	HCO_ASSERT_MSG(fmt == 'b', "Invalid character '%c' for boolean type!", fmt);
	if (!luacpp::convert::isValidIndex(L, state.arg_index) || lua_type(L, state.arg_index) != LUA_TBOOLEAN) {
		report_type(L, state, "boolean expected");
		return false;
	}
	destination = lua_toboolean(L, state.arg_index) != 0;
	return true;
}

bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, int& destination)
{
	HCO_ASSERT_MSG(fmt == 'i' || fmt == 'x', "Invalid character '%c' for number type!", fmt);
	double number = 0.0;
	if (!read_number(L, state, number)) {
		return false;
	}
	if (fmt == 'x') {
		const float fixed = static_cast<float>(number) * 65536.0f;
		destination = luacpp::convert::numberToInt(static_cast<double>(fixed));
	} else {
		destination = luacpp::convert::numberToInt(number);
	}
	return true;
}

bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, float& destination)
{
	HCO_ASSERT_MSG(fmt == 'f' || fmt == 'd', "Invalid character '%c' for number type!", fmt);
	double number = 0.0;
	if (!read_number(L, state, number)) {
		return false;
	}
	destination = static_cast<float>(number);
	return true;
}

bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, double& destination)
{
	HCO_ASSERT_MSG(fmt == 'f' || fmt == 'd', "Invalid character '%c' for number type!", fmt);
	double number = 0.0;
	if (!read_number(L, state, number)) {
		return false;
	}
	destination = number;
	return true;
}

bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, const char*& destination)
{
	HCO_ASSERT_MSG(fmt == 's', "Invalid character '%c' for string type!", fmt);
	if (!luacpp::convert::isValidIndex(L, state.arg_index) || lua_isstring(L, state.arg_index) == 0) {
		report_type(L, state, "string expected");
		return false;
	}
	const char* text = lua_tostring(L, state.arg_index);
	if (text == nullptr) {
		destination = UNCONVERTIBLE;
		return true;
	}
	if (Unicode_mode) {
		const char* end = text + strlen(text);
		const char* invalid = utf8::find_invalid(text, end);
		if (invalid != end) {
			if (invalid == text) {
				dialogs_report_lua_error(L, "An invalid UTF-8 encoding sequence was detected! The first invalid "
											"character was as the start of the string.");
			} else {
				const char* start = invalid - text > 32 ? invalid - 32 : text;
				const ZRK_string before(start, invalid);
				dialogs_report_lua_error(L,
					"An invalid UTF-8 encoding sequence was detected! The error was detected directly after this "
					"string \"%s\".",
					before.c_str());
			}
			destination = INVALID_UTF8;
			return true;
		}
	}
	destination = text;
	return true;
}

bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, luacpp::LuaFunction& destination)
{
	HCO_ASSERT_MSG(fmt == 'u', "Invalid character '%c' for function type!", fmt);
	if (!luacpp::convert::isValidIndex(L, state.arg_index) || !lua_isfunction(L, state.arg_index)) {
		report_type(L, state, "function expected.");
		return false;
	}
	destination.setReference(luacpp::UniqueLuaReference::create(L, state.arg_index));
	destination.setErrorFunction(
		luacpp::LuaFunction::createFromCFunction(L, &ade_lua_error_handler));
	return true;
}

bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, luacpp::LuaTable& destination)
{
	HCO_ASSERT_MSG(fmt == 't', "Invalid character '%c' for table type!", fmt);
	if (!luacpp::convert::isValidIndex(L, state.arg_index) || !lua_istable(L, state.arg_index)) {
		report_type(L, state, "table expected.");
		return false;
	}
	destination.setReference(luacpp::UniqueLuaReference::create(L, state.arg_index));
	return true;
}

bool ade_read_arg(lua_State* L, ade_read_state& state, char fmt, luacpp::LuaValue& destination)
{
	HCO_ASSERT_MSG(fmt == 'a', "Invalid character '%c' for any type!", fmt);
	if (!luacpp::LuaValue::bindStackValue(L, destination, state.arg_index, false)) {
		dialogs_report_lua_error(L, "%s: Failed to get argument %d. Internal error.", state.function_name,
			state.arg_index);
		return false;
	}
	return true;
}

bool ade_read_object_block(lua_State* L, ade_read_state& state, char fmt, size_t type_index, void*& payload)
{
	HCO_ASSERT_MSG(fmt == 'o', "Invalid character '%c' for object type!", fmt);
	payload = nullptr;
	const int type = luacpp::convert::isValidIndex(L, state.arg_index) ? lua_type(L, state.arg_index) : LUA_TNONE;
	if (type == LUA_TUSERDATA || type == LUA_TLIGHTUSERDATA) {
		// Only a full userdata of the type (or one derived from it) passes; the check reports.
		if (!ade_check_object_type(L, state.arg_index, type_index)) {
			return false;
		}
		payload = lua_touserdata(L, state.arg_index);
		return true;
	}
	if (type == LUA_TNIL && state.optional) {
		return true;
	}
	dialogs_report_lua_error(L, "%s: Argument %d is an invalid type '%s'; type '%s' expected", state.function_name,
		state.arg_index, ade_lua_type_name(L, state.arg_index), ade_type_display_name(type_index));
	return false;
}

bool ade_check_format_tail(ade_read_state& state, const char* fmt)
{
	for (; *fmt != '\0'; ++fmt) {
		if (*fmt == '*') {
			++state.arg_index;
			++state.read_count;
		} else if (*fmt == '|') {
			state.optional = true;
		} else {
			HCO_ASSERT_MSG(false, "Invalid format string '%s'!", fmt);
			return false;
		}
	}
	return true;
}

bool ade_read_args_begin(lua_State* L, const char* fmt, ade_read_state& state)
{
	const int offset = Ade_args_offset;
	const bool engine_call = Ade_args_engine_call;
	Ade_args_offset = 0;
	Ade_args_engine_call = false;

	state.optional = false;
	state.function_name[0] = '\0';
	state.required_count = static_cast<int>(strlen(fmt));
	state.last_index = lua_gettop(L) - offset;
	const char* bar = strchr(fmt, '|');
	if (bar != nullptr) {
		state.required_count = static_cast<int>(bar - fmt);
	}

	lua_Debug info{};
	bool native_running = false;
	if (lua_getstack(L, 0, &info) != 0) {
		lua_getinfo(L, "nSl", &info);
		native_running = info.what != nullptr && strcmp(info.what, "C") == 0;
		if (info.name != nullptr) {
			append_name(state, info.name);
		}
		if (info.currentline >= 0) {
			char line[32];
			snprintf(line, sizeof(line), "%d", info.currentline);
			append_name(state, " (Line ");
			append_name(state, line);
			append_name(state, ")");
		}
	}
	// The running function is then an API closure, whose first upvalue names the entry. Reading
	// upvalues with no native function running would read a frame that does not exist.
	if (state.function_name[0] == '\0' && !engine_call && native_running &&
		lua_type(L, lua_upvalueindex(1)) == LUA_TSTRING) {
		append_name(state, lua_tostring(L, lua_upvalueindex(1)));
	}
	if (state.function_name[0] == '\0') {
		append_name(state, "<UNKNOWN>");
	}

	if (state.last_index < state.required_count) {
		dialogs_report_lua_error(L,
			"Not enough arguments for '%s' - need %d, had %d. If you are using objects or handles, make sure that "
			"you are using \":\" to access member functions, rather than \".\"",
			state.function_name, state.required_count, state.last_index);
		return false;
	}

	state.arg_index = offset + 1;
	state.read_count = 0;
	state.last_index += offset;
	state.optional = false;
	return true;
}

// -------------------------------------------------------------------------------------------------
// Pushers

void ade_push_value(lua_State* L, char fmt, int value)
{
	HCO_ASSERT_MSG(fmt == 'i' || fmt == 'x', "Invalid character '%c' for number type!", fmt);
	if (fmt == 'x') {
		lua_pushnumber(L, static_cast<double>(static_cast<float>(value) * (1.0f / 65536.0f)));
	} else {
		lua_pushnumber(L, static_cast<double>(value));
	}
}

void ade_push_value(lua_State* L, char fmt, unsigned int value)
{
	HCO_ASSERT_MSG(fmt == 'i' || fmt == 'x', "Invalid character '%c' for number type!", fmt);
	if (fmt == 'x') {
		const auto bits = static_cast<int>(value);
		lua_pushnumber(L, static_cast<double>(static_cast<float>(bits) * (1.0f / 65536.0f)));
	} else {
		lua_pushnumber(L, static_cast<double>(value));
	}
}

void ade_push_value(lua_State* L, char fmt, float value)
{
	HCO_ASSERT_MSG(fmt == 'f' || fmt == 'd', "Invalid character '%c' for number type!", fmt);
	lua_pushnumber(L, static_cast<double>(value));
}

void ade_push_value(lua_State* L, char fmt, double value)
{
	HCO_ASSERT_MSG(fmt == 'f' || fmt == 'd', "Invalid character '%c' for number type!", fmt);
	lua_pushnumber(L, value);
}

void ade_push_value(lua_State* L, char fmt, bool value)
{
	HCO_ASSERT_MSG(fmt == 'b', "Invalid format character '%c' for boolean type!", fmt);
	lua_pushboolean(L, value ? 1 : 0);
}

void ade_push_value(lua_State* L, char fmt, const char* value)
{
	HCO_ASSERT_MSG(fmt == 's', "Invalid format character '%c' for string type!", fmt);
	if (value == nullptr) {
		lua_pushnil(L);
	} else {
		lua_pushstring(L, value);
	}
}

void ade_push_value(lua_State* L, char fmt, const ZRK_string& value)
{
	HCO_ASSERT_MSG(fmt == 's', "Invalid format character '%c' for string type!", fmt);
	lua_pushlstring(L, value.data(), value.size());
}

namespace {

void push_reference(lua_State* L, const luacpp::LuaValue& value)
{
	if (!value.pushValue(L)) {
		lua_pushnil(L);
	}
}

} // namespace

void ade_push_value(lua_State* L, char fmt, const luacpp::LuaFunction& value)
{
	HCO_ASSERT_MSG(fmt == 'u', "Invalid format character '%c' for function type!", fmt);
	push_reference(L, value);
}

void ade_push_value(lua_State* L, char fmt, const luacpp::LuaTable& value)
{
	HCO_ASSERT_MSG(fmt == 't', "Invalid format character '%c' for table type!", fmt);
	push_reference(L, value);
}

void ade_push_value(lua_State* L, char fmt, const luacpp::LuaValue& value)
{
	HCO_ASSERT_MSG(fmt == 'a', "Invalid format character '%c' for any type!", fmt);
	push_reference(L, value);
}

} // namespace scripting
