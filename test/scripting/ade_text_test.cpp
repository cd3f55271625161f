#include "scripting/ade.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>

namespace {

class LuaText : public ::testing::Test {
  protected:
	void SetUp() override { L = luaL_newstate(); }
	void TearDown() override { lua_close(L); }
	lua_State* L = nullptr;
};

TEST_F(LuaText, VerboseAndPlainForms)
{
	lua_pushnil(L);
	lua_pushboolean(L, 1);
	lua_pushnumber(L, 1.5);
	lua_pushstring(L, "abc");
	lua_newtable(L);
	lua_newtable(L);
	lua_pushstring(L, "value");
	lua_setfield(L, -2, "key");
	lua_pushlightuserdata(L, this);

	const std::pair<const char*, const char*> expected[] = {
		{"nil", "nil"},
		{"true", "Boolean [1]"},
		{"1.500000", "Number [1.500000]"},
		{"abc", "String [abc]"},
		{"Table w/ no metatable", "Table w/ no metatable"},
		{"Table w/ no metatable", "Table w/ no metatable, First key: [key]"},
		{"Light userdata", "Light userdata"},
	};
	const int top = lua_gettop(L);
	ASSERT_EQ(top, 7);
	for (int i = 1; i <= top; ++i) {
		EXPECT_EQ(lua_value_text(L, i, false), expected[i - 1].first) << i;
		EXPECT_EQ(lua_value_text(L, i, true), expected[i - 1].second) << i;
	}
	EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaText, StackDumpIsCutToTheBuffer)
{
	lua_pushstring(L, std::string(100, 's').c_str());
	lua_pushnumber(L, 2);

	char buffer[1024] = "start";
	lua_stack_dump_text(L, buffer, sizeof(buffer));
	EXPECT_EQ(std::string(buffer), "start\r\n1: String [" + std::string(100, 's') + "]\r\n2: Number [2.000000]");

	char small[16] = "";
	lua_stack_dump_text(L, small, sizeof(small));
	EXPECT_EQ(std::string(small), "\r\n1: String [ss");
	EXPECT_EQ(strlen(small), 15u);
}

} // namespace
