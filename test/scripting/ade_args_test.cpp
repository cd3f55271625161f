#include "scripting/ade_args.h"

#include "mod_table/mod_table.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/lua_fixture.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using luacpp::LuaFunction;
using luacpp::LuaTable;
using luacpp::LuaValue;
using luacpp::ValueType;
using scripting::ade_push_results;
using scripting::ade_read_args;
using scripting::object_h;
using scripting::api::l_Object;
using scripting::api::l_Ship;
using scripting::api::l_Vector;

std::string not_enough(const std::string& name, int need, int had)
{
	return "Not enough arguments for '" + name + "' - need " + std::to_string(need) + ", had " + std::to_string(had) +
		   ". If you are using objects or handles, make sure that you are using \":\" to access member functions, "
		   "rather than \".\"";
}

class AdeArgsTest : public test::LuaStateTest {
  protected:
	AdeArgsTest()
	{
		for (size_t type : {l_Object().GetIdx(), l_Ship().GetIdx(), l_Vector().GetIdx()}) {
			build_type(type);
		}
	}

	// Pushes the values of a Lua expression list, nils included: "1, nil, 'x'".
	void push_args(const std::string& values)
	{
		const std::string chunk = "return " + values;
		ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), 0) << values;
		lua_call(L, 0, LUA_MULTRET);
	}
	void push_ship(int objnum) { luacpp::convert::pushValue(L, l_Ship().Set(object_h(objnum, 1))); }

	// Reads as many int destinations as the list holds.
	int read_ints(const char* fmt, std::vector<int>& values)
	{
		switch (values.size()) {
		case 1:
			return ade_read_args(L, fmt, values[0]);
		case 2:
			return ade_read_args(L, fmt, values[0], values[1]);
		case 3:
			return ade_read_args(L, fmt, values[0], values[1], values[2]);
		default:
			ADD_FAILURE() << "unsupported destination count";
			return -1;
		}
	}

	// The stack from the bottom, one word per value: nil, true, 1.5, 'text', table, function,
	// userdata:<type name>.
	std::string stack_text()
	{
		std::string text;
		for (int i = 1; i <= lua_gettop(L); ++i) {
			if (!text.empty()) {
				text += " ";
			}
			switch (lua_type(L, i)) {
			case LUA_TNIL:
				text += "nil";
				break;
			case LUA_TBOOLEAN:
				text += lua_toboolean(L, i) ? "true" : "false";
				break;
			case LUA_TNUMBER: {
				char number[64];
				snprintf(number, sizeof(number), "%.17g", lua_tonumber(L, i));
				text += number;
				break;
			}
			case LUA_TSTRING: {
				size_t length = 0;
				const char* s = lua_tolstring(L, i, &length);
				text += "'";
				for (size_t c = 0; c < length; ++c) {
					text += s[c] == '\0' ? std::string("\\0") : std::string(1, s[c]);
				}
				text += "'";
				break;
			}
			case LUA_TUSERDATA:
				text += "userdata:";
				text += lua_value_text(L, i, false);
				break;
			default:
				text += lua_typename(L, lua_type(L, i));
			}
		}
		return text;
	}
};

// -------------------------------------------------------------------------------------------------
// Reading: the walk over the format

TEST_F(AdeArgsTest, CountsAndRequiredArguments)
{
	struct Case {
		const char* format;
		const char* arguments;
		int read;
		std::vector<int> values; // the destinations afterwards; each starts at -1
		std::vector<std::string> errors;
	};
	const Case cases[] = {
		{"i", "7", 1, {7}, {}},
		{"*i", "{}, 5", 2, {5}, {}},
		{"|i", "", 0, {-1}, {}},
		{"|*i", "", 0, {-1}, {}},
		{"i|ii", "1, 2", 2, {1, 2, -1}, {}},
		{"i|ii", "1, 2, 3", 3, {1, 2, 3}, {}},
		// A '*' after the last destination counts even without an argument; one before a
		// destination whose argument is missing is not reached.
		{"i|*", "1", 2, {1}, {}},
		{"i|*i", "1", 1, {1, -1}, {}},
		// A failed optional argument is reported, counted and passed over.
		{"i|ii", "1, nil, 3", 3, {1, -1, 3},
			{"<UNKNOWN>: Argument 2 is an invalid type 'nil'; number expected"}},
		{"ii|i", "1", 0, {-1, -1, -1}, {not_enough("<UNKNOWN>", 2, 1)}},
		{"*|i", "", 0, {-1}, {not_enough("<UNKNOWN>", 1, 0)}},
		{"*i", "5", 0, {-1}, {not_enough("<UNKNOWN>", 2, 1)}},
		// A failed required argument ends the read: earlier destinations keep what they got.
		{"iii", "1, 2, {}", 0, {1, 2, -1}, {"<UNKNOWN>: Argument 3 is an invalid type 'table'; number expected"}},
		{"iii", "1, true, 3", 0, {1, -1, -1}, {"<UNKNOWN>: Argument 2 is an invalid type 'boolean'; number expected"}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string(c.format) + " with (" + c.arguments + ")");
		clear_reports();
		lua_settop(L, 0);
		push_args(c.arguments);
		std::vector<int> values(c.values.size(), -1);
		EXPECT_EQ(read_ints(c.format, values), c.read);
		EXPECT_EQ(values, c.values);
		EXPECT_EQ(lua_errors(), c.errors);
	}
}

TEST_F(AdeArgsTest, SkippedObjectWithOptionalTail)
{
	object_h* object = nullptr;
	float number = -1;
	object_h* second = nullptr;
	bool flag = false;

	push_args("{}");
	push_ship(4);
	EXPECT_EQ(ade_read_args(L, "*o|fob", l_Object().GetPtr(&object), number, l_Object().GetPtr(&second), flag), 2);
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object->objnum, 4);
	EXPECT_EQ(number, -1);
	EXPECT_EQ(second, nullptr);
	EXPECT_FALSE(flag);
	EXPECT_TRUE(lua_errors().empty());

	push_args("nil");
	push_ship(5);
	push_args("true");
	EXPECT_EQ(ade_read_args(L, "*o|fob", l_Object().GetPtr(&object), number, l_Object().GetPtr(&second), flag), 5);
	EXPECT_EQ(number, -1);
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(second->objnum, 5);
	EXPECT_TRUE(flag);
	EXPECT_EQ(lua_errors(), std::vector<std::string>{"<UNKNOWN>: Argument 3 is an invalid type 'nil'; number expected"});
}

TEST_F(AdeArgsTest, ObjectArguments)
{
	push_ship(2);
	object_h* object = nullptr;
	ASSERT_EQ(ade_read_args(L, "o", l_Object().GetPtr(&object)), 1);
	// The pointer points into the script's userdata.
	EXPECT_EQ(static_cast<void*>(object), lua_touserdata(L, 1));

	lua_settop(L, 0);
	luacpp::convert::pushValue(L, l_Object().Set(object_h(2, 1)));
	object_h* ship = nullptr;
	EXPECT_EQ(ade_read_args(L, "o", l_Ship().GetPtr(&ship)), 0);
	EXPECT_EQ(ship, nullptr);

	const std::pair<const char*, const char*> refused[] = {
		{"'text'", "<UNKNOWN>: Argument 1 is an invalid type 'string'; type 'vector' expected"},
		{"nil", "<UNKNOWN>: Argument 1 is an invalid type 'nil'; type 'vector' expected"},
	};
	vec3d vector{};
	for (const auto& c : refused) {
		lua_settop(L, 0);
		push_args(c.first);
		EXPECT_EQ(ade_read_args(L, "o", l_Vector().Get(&vector)), 0) << c.first;
	}
	lua_settop(L, 0);
	lua_pushlightuserdata(L, &vector);
	vec3d* pointer = nullptr;
	EXPECT_EQ(ade_read_args(L, "o", l_Vector().GetPtr(&pointer)), 0);
	EXPECT_EQ(pointer, nullptr);

	const auto errors = lua_errors();
	ASSERT_EQ(errors.size(), 4u);
	EXPECT_EQ(errors[0], "Argument 1 is the wrong type of userdata; 'object' given, but 'ship' expected");
	EXPECT_EQ(errors[1], refused[0].second);
	EXPECT_EQ(errors[2], refused[1].second);
	EXPECT_EQ(errors[3].rfind("Argument 1 is the wrong type of userdata;", 0), 0u) << errors[3];
}

TEST_F(AdeArgsTest, OptionalNilObjectIsAcceptedSilently)
{
	push_ship(1);
	push_args("nil");
	object_h* first = nullptr;
	object_h* second = nullptr;
	EXPECT_EQ(ade_read_args(L, "o|o", l_Object().GetPtr(&first), l_Object().GetPtr(&second)), 2);
	EXPECT_NE(first, nullptr);
	EXPECT_EQ(second, nullptr);
	EXPECT_TRUE(lua_errors().empty());
}

TEST_F(AdeArgsTest, CopiedAndPointedObjectsDiffer)
{
	vec3d original{};
	original.x = 1;
	luacpp::convert::pushValue(L, l_Vector().Set(original));
	lua_pushvalue(L, 1);

	vec3d* pointer = nullptr;
	vec3d copy{};
	ASSERT_EQ(ade_read_args(L, "oo", l_Vector().GetPtr(&pointer), l_Vector().Get(&copy)), 2);
	pointer->x = 9;
	copy.y = 9;
	const auto* script_vector = static_cast<const vec3d*>(lua_touserdata(L, 1));
	EXPECT_EQ(script_vector->x, 9.0f);
	EXPECT_EQ(script_vector->y, 0.0f);
	EXPECT_EQ(copy.x, 1.0f);
}

// -------------------------------------------------------------------------------------------------
// Reading: one letter each

TEST_F(AdeArgsTest, NumberLetters)
{
	struct Case {
		const char* format;
		const char* argument;
		int value;
	};
	const Case cases[] = {
		{"i", "2.9", 2},
		{"i", "-2.9", -2},
		{"i", "'0x10'", 16},
		{"i", "' 12 '", 12},
		{"i", "1e10", INT_MAX},
		{"i", "-1e10", INT_MIN},
		{"x", "1.5", 98304},
		{"x", "-0.5", -32768},
		{"x", "'2'", 131072},
	};
	for (const auto& c : cases) {
		lua_settop(L, 0);
		push_args(c.argument);
		int value = -1;
		EXPECT_EQ(ade_read_args(L, c.format, value), 1) << c.format << " " << c.argument;
		EXPECT_EQ(value, c.value) << c.format << " " << c.argument;
		// The argument itself stays a number or a string.
		EXPECT_EQ(lua_type(L, 1), c.argument[0] == '\'' ? LUA_TSTRING : LUA_TNUMBER);
	}

	lua_settop(L, 0);
	push_args("0.1, 0.1, 0.25, 0.25");
	float f = 0;
	float d = 0;
	double wide_f = 0;
	double wide_d = 0;
	EXPECT_EQ(ade_read_args(L, "fdfd", f, d, wide_f, wide_d), 4);
	EXPECT_EQ(f, 0.1f);
	EXPECT_EQ(d, 0.1f);
	EXPECT_EQ(wide_f, 0.25);
	EXPECT_EQ(wide_d, 0.25);

	lua_settop(L, 0);
	push_args("'abc'");
	int untouched = -1;
	EXPECT_EQ(ade_read_args(L, "i", untouched), 0);
	EXPECT_EQ(untouched, -1);
	EXPECT_EQ(lua_errors(), std::vector<std::string>{"<UNKNOWN>: Argument 1 is an invalid type 'string'; number expected"});
}

TEST_F(AdeArgsTest, BooleanAndStringLetters)
{
	push_args("true, 5, 'text'");
	bool flag = false;
	const char* number_text = nullptr;
	const char* text = nullptr;
	ASSERT_EQ(ade_read_args(L, "bss", flag, number_text, text), 3);
	EXPECT_TRUE(flag);
	EXPECT_STREQ(number_text, "5");
	// The number became a string in place; the text points into it.
	EXPECT_EQ(lua_type(L, 2), LUA_TSTRING);
	EXPECT_EQ(number_text, lua_tostring(L, 2));
	EXPECT_STREQ(text, "text");

	const std::pair<const char*, const char*> refused[] = {
		{"nil", "<UNKNOWN>: Argument 1 is an invalid type 'nil'; boolean expected"},
		{"0", "<UNKNOWN>: Argument 1 is an invalid type 'number'; boolean expected"},
		{"'true'", "<UNKNOWN>: Argument 1 is an invalid type 'string'; boolean expected"},
	};
	for (const auto& c : refused) {
		clear_reports();
		lua_settop(L, 0);
		push_args(c.first);
		EXPECT_EQ(ade_read_args(L, "b", flag), 0) << c.first;
		EXPECT_EQ(lua_errors(), std::vector<std::string>{c.second});
	}

	clear_reports();
	lua_settop(L, 0);
	push_args("{}");
	EXPECT_EQ(ade_read_args(L, "s", text), 0);
	EXPECT_EQ(lua_errors(), std::vector<std::string>{"<UNKNOWN>: Argument 1 is an invalid type 'table'; string expected"});
}

TEST_F(AdeArgsTest, ReferenceLetters)
{
	push_args("print, {1}, nil");
	LuaFunction function;
	LuaTable table;
	LuaValue value = LuaValue::createValue(L, 5);
	ASSERT_EQ(ade_read_args(L, "uta", function, table, value), 3);
	EXPECT_EQ(function.getValueType(), ValueType::FUNCTION);
	EXPECT_TRUE(function.getErrorFunction());
	EXPECT_EQ(table.getLength(), 1u);
	EXPECT_EQ(value.getValueType(), ValueType::NIL);
	EXPECT_EQ(lua_gettop(L), 3);

	lua_settop(L, 0);
	push_args("{}, 1");
	EXPECT_EQ(ade_read_args(L, "u", function), 0);
	lua_remove(L, 1);
	EXPECT_EQ(ade_read_args(L, "t", table), 0);
	EXPECT_EQ(lua_errors(), (std::vector<std::string>{
								"<UNKNOWN>: Argument 1 is an invalid type 'table'; function expected.",
								"<UNKNOWN>: Argument 1 is an invalid type 'number'; table expected.",
							}));
	// The failed reads kept the earlier values.
	EXPECT_EQ(function.getValueType(), ValueType::FUNCTION);
	EXPECT_EQ(table.getLength(), 1u);
}

TEST_F(AdeArgsTest, FunctionArgumentsReportTheirErrors)
{
	push_args("function() error('inside', 0) end");
	LuaFunction function;
	ASSERT_EQ(ade_read_args(L, "u", function), 1);
	lua_settop(L, 0);
	EXPECT_THROW(function.call(L), luacpp::LuaException);
	const auto errors = lua_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0], "LUA ERROR: inside");
	EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(AdeArgsTest, StringsInUnicodeMode)
{
	const std::string forty(40, 'a');
	struct Case {
		std::string text;
		bool unicode;
		std::string read;
		std::string error;
	};
	const std::string invalid = "Invalid UTF-8 sequence detected!";
	const std::string at_start = "An invalid UTF-8 encoding sequence was detected! The first invalid character was as "
								 "the start of the string.";
	const auto after = [](const std::string& before) {
		return "An invalid UTF-8 encoding sequence was detected! The error was detected directly after this string \"" +
			   before + "\".";
	};
	const Case cases[] = {
		{"plain", true, "plain", ""},
		{"h\xc3\xa9llo \xe2\x82\xac", true, "h\xc3\xa9llo \xe2\x82\xac", ""},
		{"\xff" "abc", true, invalid, at_start},
		{forty + "\xff", true, invalid, after(std::string(32, 'a'))},
		{"abc\xc0\xaf", true, invalid, after("abc")},     // overlong form
		{"ab\xed\xa0\x80", true, invalid, after("ab")},   // surrogate
		{"abc\xe2\x82", true, invalid, after("abc")},     // cut short
		{"\xff" "abc", false, "\xff" "abc", ""},
	};
	for (const auto& c : cases) {
		test::ScopedValue<bool> mode(Unicode_mode, c.unicode);
		clear_reports();
		lua_settop(L, 0);
		lua_pushlstring(L, c.text.data(), c.text.size());
		lua_pushstring(L, "next");
		const char* text = nullptr;
		const char* next = nullptr;
		// The read goes on after a bad sequence.
		EXPECT_EQ(ade_read_args(L, "ss", text, next), 2) << c.text;
		EXPECT_EQ(std::string(text), c.read);
		EXPECT_STREQ(next, "next");
		EXPECT_EQ(lua_errors(), c.error.empty() ? std::vector<std::string>() : std::vector<std::string>{c.error});
	}
}

// -------------------------------------------------------------------------------------------------
// Reading: engine calls, offsets and names

TEST_F(AdeArgsTest, OffsetAppliesToOneCall)
{
	push_args("'one', 'two', 'three', 'four'");
	const char* text = nullptr;
	scripting::Ade_args_offset = 2;
	scripting::Ade_args_engine_call = true;
	EXPECT_EQ(ade_read_args(L, "|s", text), 1);
	EXPECT_STREQ(text, "three");
	EXPECT_EQ(scripting::Ade_args_offset, 0);
	EXPECT_FALSE(scripting::Ade_args_engine_call);
	EXPECT_EQ(ade_read_args(L, "|s", text), 1);
	EXPECT_STREQ(text, "one");

	// At the top of the stack nothing is left: the end of a one-at-a-time loop.
	scripting::Ade_args_offset = 4;
	EXPECT_EQ(ade_read_args(L, "|s", text), 0);
	EXPECT_TRUE(lua_errors().empty());

	scripting::Ade_args_offset = 5;
	EXPECT_EQ(ade_read_args(L, "|s", text), 0);
	EXPECT_EQ(lua_errors(), std::vector<std::string>{not_enough("<UNKNOWN>", 0, -1)});

	// Messages give the stack position, offset included.
	clear_reports();
	scripting::Ade_args_offset = 1;
	int number = 0;
	EXPECT_EQ(ade_read_args(L, "i", number), 0);
	EXPECT_EQ(lua_errors(), std::vector<std::string>{"<UNKNOWN>: Argument 2 is an invalid type 'string'; number expected"});
}

int read_boolean(lua_State* L)
{
	bool flag = false;
	ade_read_args(L, "b", flag);
	return 0;
}

int read_boolean_for_engine(lua_State* L)
{
	scripting::Ade_args_engine_call = true;
	return read_boolean(L);
}

int Method_read_count = -1;

int read_method(lua_State* L)
{
	int number = 0;
	Method_read_count = ade_read_args(L, "*i", number);
	return 0;
}

TEST_F(AdeArgsTest, MessagesNameTheCalledFunction)
{
	const std::pair<const char*, lua_CFunction> functions[] = {
		{"probe", &read_boolean}, {"engine_probe", &read_boolean_for_engine}, {"method", &read_method}};
	for (const auto& f : functions) {
		lua_pushstring(L, "entry name");
		lua_pushcclosure(L, f.second, 1);
		lua_setglobal(L, f.first);
	}
	run("probe(1)");
	// Called from native code Lua knows no name: the closure's first upvalue gives it.
	run("pcall(probe, 1)");
	run("pcall(engine_probe, 1)");
	run("holder = {m = method}; holder.m(5)");
	EXPECT_EQ(Method_read_count, 0);
	run("holder:m(5)");
	EXPECT_EQ(Method_read_count, 2);

	EXPECT_EQ(lua_errors(), (std::vector<std::string>{
								"probe: Argument 1 is an invalid type 'number'; boolean expected",
								"entry name: Argument 1 is an invalid type 'number'; boolean expected",
								"<UNKNOWN>: Argument 1 is an invalid type 'number'; boolean expected",
								not_enough("m", 2, 1),
							}));
}

void read_in_line_hook(lua_State* L, lua_Debug* ar)
{
	lua_getinfo(L, "l", ar);
	if (ar->currentline != 2 && ar->currentline != 5) {
		return;
	}
	const int top = lua_gettop(L);
	lua_pushnumber(L, 1);
	scripting::Ade_args_offset = top;
	scripting::Ade_args_engine_call = true;
	bool flag = false;
	ade_read_args(L, "b", flag);
	lua_settop(L, top);
}

TEST_F(AdeArgsTest, RunningLuaFunctionAddsItsLine)
{
	lua_sethook(L, &read_in_line_hook, LUA_MASKLINE, 0);
	run("function lined()\n"
		"  local x = 1\n"
		"  return x\n"
		"end\n"
		"lined()\n");
	lua_sethook(L, nullptr, 0, 0);

	const auto errors = lua_errors();
	ASSERT_EQ(errors.size(), 2u);
	// The chunk itself has no name: the line alone names it.
	EXPECT_EQ(errors[0].substr(0, errors[0].find(": ")), " (Line 5)");
	EXPECT_EQ(errors[1].substr(0, errors[1].find(": ")), "lined (Line 2)");
	EXPECT_NE(errors[1].find("is an invalid type 'number'; boolean expected"), std::string::npos);
}

TEST_F(AdeArgsTest, LongNamesAreCut)
{
	for (size_t length : {127u, 128u, 300u}) {
		const std::string name(length, 'n');
		lua_pushcfunction(L, &read_boolean);
		lua_setglobal(L, name.c_str());
		run((name + "(1)").c_str());
	}
	const std::string longest(127, 'n');
	EXPECT_EQ(lua_errors(), std::vector<std::string>(3, longest + ": Argument 1 is an invalid type 'number'; boolean expected"));
}

// -------------------------------------------------------------------------------------------------
// Reading: formats that do not fit their destinations

TEST_F(AdeArgsTest, FormatMismatchesAreAssertions)
{
	allow_assertions();
	push_args("1, 2");
	bool flag = false;
	int number = 0;
	float real = 0;
	const char* text = nullptr;
	LuaTable table;
	LuaFunction function;
	LuaValue value;
	vec3d* vector = nullptr;

	struct Case {
		std::function<void()> read;
		const char* expression;
		const char* message;
	};
	const Case cases[] = {
		{[&] { ade_read_args(L, "i", flag); }, "fmt == 'b'", "Invalid character 'i' for boolean type!"},
		{[&] { ade_read_args(L, "f", number); }, "fmt == 'i' || fmt == 'x'", "Invalid character 'f' for number type!"},
		{[&] { ade_read_args(L, "i", real); }, "fmt == 'f' || fmt == 'd'", "Invalid character 'i' for number type!"},
		{[&] { ade_read_args(L, "i", text); }, "fmt == 's'", "Invalid character 'i' for string type!"},
		{[&] { ade_read_args(L, "u", table); }, "fmt == 't'", "Invalid character 'u' for table type!"},
		{[&] { ade_read_args(L, "t", function); }, "fmt == 'u'", "Invalid character 't' for function type!"},
		{[&] { ade_read_args(L, "i", value); }, "fmt == 'a'", "Invalid character 'i' for any type!"},
		{[&] { ade_read_args(L, "i", l_Vector().GetPtr(&vector)); }, "fmt == 'o'",
			"Invalid character 'i' for object type!"},
	};
	for (const auto& c : cases) {
		clear_reports();
		c.read();
		const auto reports = assertions();
		ASSERT_FALSE(reports.empty()) << c.message;
		EXPECT_EQ(reports[0].expression, c.expression);
		EXPECT_EQ(reports[0].message, c.message);
	}

	clear_reports();
	int second = -1;
	EXPECT_EQ(ade_read_args(L, "i", number, second), 0);
	EXPECT_EQ(second, -1);
	ASSERT_EQ(assertions().size(), 1u);
	EXPECT_EQ(assertions()[0].message, "Format was empty but there were still parameters in the argument list!");

	clear_reports();
	EXPECT_EQ(ade_read_args(L, "i|q*", number), 0);
	ASSERT_EQ(assertions().size(), 1u);
	EXPECT_EQ(assertions()[0].message, "Invalid format string 'q*'!");
}

// -------------------------------------------------------------------------------------------------
// Pushing

TEST_F(AdeArgsTest, PushedValues)
{
	const char* no_text = nullptr;
	const LuaValue text_value = LuaValue::createValue(L, "v");
	const LuaTable table = LuaTable::create(L);
	const LuaFunction function = LuaFunction::createFromCode(L, "return 1", "f");
	struct Case {
		const char* name;
		std::function<int()> push;
		int count;
		std::string stack;
	};
	const Case cases[] = {
		{"iiii", [&] { return ade_push_results(L, "iiii", 1, 2, 3, 4); }, 4, "1 2 3 4"},
		{"*s", [&] { return ade_push_results(L, "*s", "x"); }, 2, "nil 'x'"},
		{"**b", [&] { return ade_push_results(L, "**b", true); }, 3, "nil nil true"},
		{"isb", [&] { return ade_push_results(L, "isb", -7, ZRK_string("z"), false); }, 3, "-7 'z' false"},
		{"null text", [&] { return ade_push_results(L, "s", no_text); }, 1, "nil"},
		{"empty text", [&] { return ade_push_results(L, "s", ""); }, 1, "''"},
		{"zero inside", [&] { return ade_push_results(L, "s", ZRK_string("a\0b", 3)); }, 1, "'a\\0b'"},
		{"x", [&] { return ade_push_results(L, "x", 98304); }, 1, "1.5"},
		{"x negative", [&] { return ade_push_results(L, "x", -32768); }, 1, "-0.5"},
		{"x largest", [&] { return ade_push_results(L, "x", INT_MAX); }, 1, "32768"},
		{"x unsigned", [&] { return ade_push_results(L, "x", 4294967295u); }, 1, "-1.52587890625e-05"},
		{"i unsigned", [&] { return ade_push_results(L, "i", 4294967295u); }, 1, "4294967295"},
		{"f", [&] { return ade_push_results(L, "f", 0.1f); }, 1, "0.10000000149011612"},
		{"d", [&] { return ade_push_results(L, "d", 2.5f); }, 1, "2.5"},
		{"empty references", [&] { return ade_push_results(L, "tua", LuaTable(), LuaFunction(), LuaValue()); }, 3,
			"nil nil nil"},
		{"references", [&] { return ade_push_results(L, "tua", table, function, text_value); }, 3,
			"table function 'v'"},
	};
	for (const auto& c : cases) {
		lua_settop(L, 0);
		EXPECT_EQ(c.push(), c.count) << c.name;
		EXPECT_EQ(stack_text(), c.stack) << c.name;
	}
	lua_settop(L, 0);
	ade_push_results(L, "f", 0.1f);
	EXPECT_EQ(lua_tonumber(L, 1), 0.100000001490116119384765625);
	EXPECT_TRUE(assertions().empty());
}

TEST_F(AdeArgsTest, PushMismatchesAreAssertionsThatStillPush)
{
	allow_assertions();
	struct Case {
		const char* name;
		std::function<int()> push;
		int count;
		std::string stack;
		std::vector<std::string> messages;
	};
	const Case cases[] = {
		{"ii", [&] { return ade_push_results(L, "ii", 1); }, 1, "1",
			{"No class parameters left but format is not empty!"}},
		{"i*", [&] { return ade_push_results(L, "i*", 1); }, 1, "1",
			{"No class parameters left but format is not empty!"}},
		{"s with two", [&] { return ade_push_results(L, "s", "a", "b"); }, 2, "'a' 'b'",
			{"Format was empty but there were still parameters in the argument list!"}},
		{"b for int", [&] { return ade_push_results(L, "b", 3); }, 1, "3", {"Invalid character 'b' for number type!"}},
		{"i for float", [&] { return ade_push_results(L, "i", 1.5f); }, 1, "1.5",
			{"Invalid character 'i' for number type!"}},
		{"i for bool", [&] { return ade_push_results(L, "i", true); }, 1, "true",
			{"Invalid format character 'i' for boolean type!"}},
		{"b for text", [&] { return ade_push_results(L, "b", "t"); }, 1, "'t'",
			{"Invalid format character 'b' for string type!"}},
		{"a for table", [&] { return ade_push_results(L, "a", LuaTable()); }, 1, "nil",
			{"Invalid format character 'a' for table type!"}},
		{"t for function", [&] { return ade_push_results(L, "t", LuaFunction()); }, 1, "nil",
			{"Invalid format character 't' for function type!"}},
		{"u for value", [&] { return ade_push_results(L, "u", LuaValue()); }, 1, "nil",
			{"Invalid format character 'u' for any type!"}},
		{"i for object", [&] { return ade_push_results(L, "i", l_Vector().Set(vec3d{})); }, 1, "userdata:Userdata [vector]",
			{"Invalid format character 'i' for object type!"}},
	};
	for (const auto& c : cases) {
		clear_reports();
		lua_settop(L, 0);
		EXPECT_EQ(c.push(), c.count) << c.name;
		EXPECT_EQ(stack_text(), c.stack) << c.name;
		const auto reports = assertions();
		ASSERT_GE(reports.size(), c.messages.size()) << c.name;
		for (size_t i = 0; i < c.messages.size(); ++i) {
			EXPECT_EQ(reports[i].message, c.messages[i]) << c.name;
		}
	}
}

TEST_F(AdeArgsTest, InvalidObjectsUnderTheNilSetting)
{
	for (bool returns_nil : {false, true}) {
		SCOPED_TRACE(returns_nil ? "nil for invalid objects" : "invalid objects pushed");
		test::ScopedValue<bool> setting(Lua_api_returns_nil, returns_nil);
		lua_settop(L, 0);
		EXPECT_EQ(ade_push_results(L, "o", l_Ship().Set(object_h(-1, -1))), 1);
		if (returns_nil) {
			EXPECT_EQ(stack_text(), "nil");
		} else {
			EXPECT_EQ(stack_text(), "userdata:Userdata [ship]");
			lua_setglobal(L, "gone");
			ASSERT_EQ(luaL_dostring(L, "return gone:isValid()"), 0) << lua_tostring(L, -1);
			EXPECT_EQ(stack_text(), "false");
		}

		// Types without a validity test are always pushed.
		lua_settop(L, 0);
		EXPECT_EQ(ade_push_results(L, "o", l_Vector().Set(vec3d{})), 1);
		EXPECT_EQ(stack_text(), "userdata:Userdata [vector]");

		// An error result pushes nothing at all under the setting, its fallbacks otherwise.
		lua_settop(L, 0);
		EXPECT_EQ(scripting::ade_error_result(L, "s", ""), returns_nil ? 0 : 1);
		EXPECT_EQ(stack_text(), returns_nil ? "" : "''");
		lua_settop(L, 0);
		EXPECT_EQ(scripting::ade_error_result(L, "o", l_Ship().Set(object_h(-1, -1))), returns_nil ? 0 : 1);
		EXPECT_EQ(stack_text(), returns_nil ? "" : "userdata:Userdata [ship]");
	}
}

} // namespace
