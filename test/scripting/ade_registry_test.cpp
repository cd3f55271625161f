// The scripting API registry: libraries and object types registered at run time by the test, then
// turned into Lua values and metatables in a state of the test's own.

#include "scripting/ade.h"
#include "scripting/ade_api.h"
#include "scripting/lua/LuaUtil.h"

#include "mod_table/mod_table.h"
#include "parse/parse_fixture.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using scripting::ade_registry_get;
using scripting::ade_registry_get_entry;
using scripting::Object_type_none;

struct test_payload {
	int value;
};

size_t Test_type_index = Object_type_none;
size_t Test_derived_index = Object_type_none;

int push_text(lua_State* L, const char* text)
{
	lua_pushstring(L, text);
	return 1;
}

int base_hello(lua_State* L)
{
	return push_text(L, "base hello");
}
int base_shared(lua_State* L)
{
	return push_text(L, "base shared");
}
int derived_shared(lua_State* L)
{
	return push_text(L, "derived shared");
}
int twice(lua_State* L)
{
	lua_pushnumber(L, luaL_checknumber(L, 1) * 2);
	return 1;
}
int old_function(lua_State* L)
{
	return push_text(L, "old function ran");
}

int Count = 0;
// Reads, and in set mode assigns, the count; the set-mode flag is its second upvalue.
int count_var(lua_State* L)
{
	if (lua_toboolean(L, lua_upvalueindex(2)) != 0) {
		Count = static_cast<int>(lua_tonumber(L, 2));
	}
	lua_pushnumber(L, Count);
	return 1;
}

int failing_var(lua_State* L)
{
	return luaL_error(L, "the property broke");
}

// obj[key] gives key .. "!"; assigning stores nothing and answers "set".
int indexer(lua_State* L)
{
	if (lua_toboolean(L, lua_upvalueindex(2)) != 0) {
		return push_text(L, "set");
	}
	lua_pushvalue(L, 2);
	lua_pushstring(L, "!");
	lua_concat(L, 2);
	return 1;
}

class AdeRegistry : public ::testing::Test {
  protected:
	void SetUp() override
	{
		m_presenter->setDefaultAnswer(0);
		m_size = ade_registry_get().size();
		L = luaL_newstate();
		luaL_openlibs(L);
		luacpp::util::registerMainThread(L);
	}

	void TearDown() override
	{
		lua_close(L);
		ade_registry_get().truncate(m_size);
		Test_type_index = Object_type_none;
		Test_derived_index = Object_type_none;
	}

	// Builds the Lua side of every top-level entry the test registered.
	void install()
	{
		auto& registry = ade_registry_get();
		for (size_t i = m_size; i < registry.size(); ++i) {
			if (registry._table_entries[i].ParentIndex == Object_type_none) {
				ASSERT_EQ(registry._table_entries[i].SetTable(L, LUA_GLOBALSINDEX, LUA_GLOBALSINDEX), 1);
			}
		}
	}

	size_t library()
	{
		const size_t lib = scripting::ade_register_library("TestLib", Object_type_none, "tl", "A test library");
		scripting::ade_register_function("twice", &twice, lib, {"number n"}, "Doubles", "number", "Twice n");
		scripting::ade_register_virtvar("Count", &count_var, lib, "number", "A count", "number", "The count");
		scripting::ade_register_virtvar("Broken", &failing_var, lib, nullptr, "Fails", "number", nullptr);
		return lib;
	}

	void types()
	{
		scripting::ade_object_options base;
		Test_type_index = scripting::ade_register_object_type("testbase", "Base type", sizeof(test_payload),
			nullptr, base);
		scripting::ade_finish_object_type(Test_type_index, base);
		scripting::ade_register_function("hello", &base_hello, Test_type_index, {""}, "Hello", "string", nullptr);
		scripting::ade_register_function("shared", &base_shared, Test_type_index, {""}, "Shared", "string", nullptr);
		scripting::ade_register_indexer(&indexer, Test_type_index, {"string key"}, "Index", "string", nullptr);

		scripting::ade_object_options derived;
		derived.parent = Test_type_index;
		derived.is_valid_member = false;
		Test_derived_index = scripting::ade_register_object_type("testderived", "Derived type",
			sizeof(test_payload), nullptr, derived);
		scripting::ade_finish_object_type(Test_derived_index, derived);
		scripting::ade_register_function("shared", &derived_shared, Test_derived_index, {""}, "Own", "string",
			nullptr);
	}

	void push_object(size_t type, int value)
	{
		scripting::ade_push_object_userdata(L, scripting::ade_object_value<test_payload>{type, {value}});
	}

	std::string eval(const std::string& code)
	{
		const int top = lua_gettop(L);
		if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
			const std::string message = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
			lua_settop(L, top);
			return "error: " + message;
		}
		const std::string text = lua_value_text(L, -1, false);
		lua_settop(L, top);
		return text;
	}

	size_t boxes_containing(const std::string& text)
	{
		size_t count = 0;
		for (const auto& box : m_presenter->boxes) {
			count += box.message.find(text) != std::string::npos ? 1 : 0;
		}
		return count;
	}

	lua_State* L = nullptr;
	test::ScopedPresenter m_presenter;

  private:
	size_t m_size = 0;
};

TEST_F(AdeRegistry, LibraryIsReachableUnderBothNames)
{
	library();
	install();
	EXPECT_EQ(eval("return rawequal(TestLib, tl)"), "true");
	EXPECT_EQ(eval("return rawequal(TestLib.twice, tl.twice)"), "true");
	EXPECT_EQ(eval("return tl.twice(21)"), "42.000000");
	EXPECT_EQ(eval("return type(TestLib)"), "userdata");
	// A function's first upvalue names it for the argument reader's messages.
	luaL_dostring(L, "return tl.twice");
	ASSERT_NE(lua_getupvalue(L, -1, 1), nullptr);
	EXPECT_STREQ(lua_tostring(L, -1), "twice");
	lua_pop(L, 2);
}

TEST_F(AdeRegistry, VirtualVariablesKnowWhetherTheyAreReadOrAssigned)
{
	library();
	install();
	EXPECT_EQ(eval("tl.Count = 7; return tl.Count"), "7.000000");
	EXPECT_EQ(Count, 7);
	// An error inside is reported by the standard handler; the read gives the error value.
	const std::string broken = eval("return tl.Broken");
	EXPECT_NE(broken.find("the property broke"), std::string::npos) << broken;
	EXPECT_EQ(boxes_containing("the property broke"), 1u);
}

TEST_F(AdeRegistry, UnknownMembersAreReportedWithTheTypeName)
{
	library();
	install();
	EXPECT_EQ(eval("return tl.nope"), "nil");
	EXPECT_EQ(boxes_containing("Could not find index 'nope' in type 'TestLib'"), 1u);
}

TEST_F(AdeRegistry, DerivedTypesOfferTheBaseMembersAndTheirOwnReplaceThem)
{
	types();
	install();
	push_object(Test_derived_index, 5);
	lua_setglobal(L, "obj");
	EXPECT_EQ(eval("return obj:hello()"), "base hello");
	EXPECT_EQ(eval("return obj:shared()"), "derived shared");
	// The automatic validity member of the base type, reached through the derived type.
	EXPECT_EQ(eval("return type(obj.isValid)"), "function");
	EXPECT_EQ(eval("return getmetatable(obj).__adederivid == " + std::to_string(Test_type_index)), "true");

	push_object(Test_type_index, 5);
	lua_setglobal(L, "base");
	EXPECT_EQ(eval("return base:shared()"), "base shared");
	EXPECT_EQ(eval("return base.anything"), "anything!");
	EXPECT_EQ(eval("base.anything = 1; return base:isValid()"), "true");
}

TEST_F(AdeRegistry, AssigningToAMemberNameChangesNothing)
{
	types();
	install();
	push_object(Test_type_index, 1);
	lua_setglobal(L, "obj");
	EXPECT_EQ(eval("obj.isValid = 5; return type(obj.isValid)"), "function");
	EXPECT_TRUE(m_presenter->boxes.empty());
}

TEST_F(AdeRegistry, UnknownKeysAssignedToATableWithAnApiMetatableAreStored)
{
	library();
	types();
	install();
	EXPECT_EQ(eval("local t = setmetatable({}, debug.getregistry().TestLib); t.x = 3; return rawget(t, 'x')"),
		"3.000000");
	EXPECT_EQ(eval("local t = setmetatable({}, debug.getregistry().TestLib); t.y = 4; return t.y"), "4.000000");
	// A type with an indexer hands unknown keys to it instead.
	EXPECT_EQ(eval("local t = setmetatable({}, debug.getregistry().testbase); t.z = 5; return rawget(t, 'z')"),
		"nil");
	// A table's own fields are read before the type's members.
	EXPECT_EQ(eval("local t = setmetatable({hello = 'mine'}, debug.getregistry().testbase); return t.hello"),
		"mine");
}

TEST_F(AdeRegistry, AMemberOfTheSameNameReplacesTheFirstInPlace)
{
	const size_t lib = library();
	const size_t first = scripting::ade_register_function("again", &twice, lib, {""}, "First", nullptr, nullptr);
	const size_t count = ade_registry_get_entry(lib).NumSubentries;
	const size_t second =
		scripting::ade_register_function("again", &base_hello, lib, {""}, "Second", nullptr, nullptr);
	EXPECT_EQ(second, first);
	EXPECT_EQ(ade_registry_get_entry(lib).NumSubentries, count);
	EXPECT_STREQ(ade_registry_get_entry(first).Description, "Second");
	EXPECT_EQ(ade_registry_get_entry(first).OwnIndex, first);
	install();
	EXPECT_EQ(eval("return tl.again()"), "base hello");
}

TEST_F(AdeRegistry, AnEntryHoldsAtMostTwoHundredFiftySixMembers)
{
	const size_t lib = scripting::ade_register_library("Crowded", Object_type_none, nullptr, nullptr);
	static std::vector<std::string> names;
	names.clear();
	for (int i = 0; i < 257; ++i) {
		names.push_back("f" + std::to_string(i));
	}
	for (int i = 0; i < 256; ++i) {
		EXPECT_NE(scripting::ade_register_function(names[i].c_str(), &twice, lib, {""}, nullptr, nullptr, nullptr),
			Object_type_none);
	}
	EXPECT_TRUE(m_presenter->boxes.empty());
	EXPECT_EQ(scripting::ade_register_function(names[256].c_str(), &twice, lib, {""}, nullptr, nullptr, nullptr),
		Object_type_none);
	EXPECT_EQ(ade_registry_get_entry(lib).NumSubentries, 256u);
	EXPECT_EQ(boxes_containing("already holds 256 members"), 1u);
}

TEST_F(AdeRegistry, GcIsReservedForTheRegistry)
{
	const size_t lib = library();
	scripting::ade_register_function("__gc", &twice, lib, {""}, nullptr, nullptr, nullptr);
	EXPECT_EQ(boxes_containing("__gc is a reserved function name! An API function may not use it!"), 1u);
}

TEST_F(AdeRegistry, ABadIndexIsAnAssertion)
{
	ade_registry_get_entry(ade_registry_get().size() + 3);
	EXPECT_EQ(boxes_containing("Invalid index"), 1u);
}

TEST_F(AdeRegistry, DeprecatedFunctionsAreStubsOnceTheModTargetsTheirVersion)
{
	struct Case {
		game_version target;
		const char* expected;
	};
	const Case cases[] = {
		{{23, 0, 0, 0}, "nil"},
		{{22, 4, 0, 0}, "nil"},
		{{22, 4, 0, 99}, "nil"},
		{{22, 2, 0, 0}, "old function ran"},
		{{22, 3, 9, 0}, "old function ran"},
	};
	for (const auto& c : cases) {
		test::ScopedValue<game_version> target(Mod_target_version, c.target);
		const size_t lib = scripting::ade_register_library("Old", Object_type_none, nullptr, nullptr);
		scripting::ade_register_function("legacy", &old_function, lib, {""}, nullptr, nullptr, nullptr,
			game_version{22, 4, 0, 0}, "Use the new one");
		install();
		m_presenter->boxes.clear();
		EXPECT_EQ(eval("return Old.legacy()"), c.expected) << version_to_string(c.target);
		const bool stubbed = std::string(c.expected) == "nil";
		EXPECT_EQ(boxes_containing("Deprecated function 'legacy' has been called that is not available in the "
								   "targeted engine version."),
			stubbed ? 1u : 0u);
		TearDown();
		SetUp();
	}
}

TEST_F(AdeRegistry, NestedMembersHaveDottedPaths)
{
	const size_t lib = library();
	const size_t nested = scripting::ade_register_library("Nested", lib, nullptr, "Inner");
	const size_t member = scripting::ade_register_function("deep", &twice, nested, {""}, nullptr, nullptr, nullptr);
	EXPECT_EQ(ade_registry_get_entry(member).GetFullPath(), "TestLib.Nested.deep");
	install();
	EXPECT_EQ(eval("return TestLib.Nested.deep(2)"), "4.000000");
}

TEST_F(AdeRegistry, OperatorSymbols)
{
	const std::pair<const char*, const char*> cases[] = {{"__add", "+"}, {"__unm", "~"}, {"__concat", ".."},
		{"__len", "#"}, {"__le", "<="}, {"__newindex", "="}, {"__call", ""}, {"__tostring", "(string)"},
		{"__indexer", "[]"}};
	for (const auto& c : cases) {
		ASSERT_NE(scripting::ade_operator_symbol(c.first), nullptr) << c.first;
		EXPECT_STREQ(scripting::ade_operator_symbol(c.first), c.second);
	}
	EXPECT_EQ(scripting::ade_operator_symbol("__ADD"), nullptr);
	EXPECT_EQ(scripting::ade_operator_symbol("print"), nullptr);
}

TEST_F(AdeRegistry, ValueTextsNameApiTypes)
{
	types();
	install();
	const int top = lua_gettop(L);
	luaL_dostring(L, "return setmetatable({}, debug.getregistry().testbase)");
	EXPECT_EQ(lua_value_text(L, -1, true), "Table [testbase]");
	luaL_dostring(L, "return setmetatable({a = 1}, {})");
	EXPECT_EQ(lua_value_text(L, -1, true), "non-default Table, First key: [a]");
	push_object(Test_derived_index, 1);
	EXPECT_EQ(lua_value_text(L, -1, false), "Userdata [testderived]");
	lua_newuserdata(L, 4);
	EXPECT_EQ(lua_value_text(L, -1, false), "Userdata w/ no metatable");
	EXPECT_EQ(lua_gettop(L), top + 4);

	char dump[24] = "Stack:";
	lua_stack_dump_text(L, dump, sizeof(dump));
	EXPECT_EQ(std::string(dump), "Stack:\r\n1: Table [testb");
}

TEST_F(AdeRegistry, TheStandardErrorHandlerReportsAndHandsTheMessageBack)
{
	lua_pushcfunction(L, &scripting::ade_lua_error_handler);
	luaL_loadstring(L, "error('it went wrong')");
	ASSERT_NE(lua_pcall(L, 0, 0, 1), 0);
	EXPECT_NE(std::string(lua_tostring(L, -1)).find("it went wrong"), std::string::npos);
	EXPECT_EQ(boxes_containing("LUA ERROR: [string \"error('it went wrong')\"]:1: it went wrong"), 1u);
	EXPECT_EQ(boxes_containing("stack traceback:"), 1u);
}

} // namespace
