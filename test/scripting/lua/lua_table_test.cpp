#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/lua/LuaUtil.h"

#include "scripting/api/objs/object.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/lua_fixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <map>
#include <string>

namespace {

using luacpp::LuaException;
using luacpp::LuaFunction;
using luacpp::LuaTable;
using luacpp::LuaValue;
using luacpp::ValueType;

class LuaTableTest : public test::LuaStateTest {
  protected:
	LuaValue evaluate(const std::string& expression)
	{
		const std::string chunk = "return " + expression;
		EXPECT_EQ(luaL_dostring(L, chunk.c_str()), 0) << expression;
		LuaValue value;
		EXPECT_TRUE(luacpp::convert::popValue(L, value));
		return value;
	}
	LuaTable table_of(const std::string& expression)
	{
		LuaTable table;
		table.setReference(evaluate(expression).getReference());
		return table;
	}
};

TEST_F(LuaTableTest, NewTableIsEmpty)
{
	lua_pushstring(L, "below");
	const LuaTable table = LuaTable::create(L);
	EXPECT_EQ(lua_gettop(L), 1);
	EXPECT_EQ(table.getValueType(), ValueType::TABLE);
	EXPECT_EQ(table.getLength(), 0u);
	EXPECT_TRUE(table.iterate() == table.end());
	int pairs = 0;
	for (const auto& pair : table) {
		(void)pair;
		++pairs;
	}
	EXPECT_EQ(pairs, 0);
	EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(LuaTableTest, FieldsWrittenAndReadBack)
{
	LuaTable table = LuaTable::create(L);
	const LuaValue text = LuaValue::createValue(L, "three");
	table.addValue(1, 10);
	table.addValue(size_t{2}, ZRK_string("two"));
	table.addValue(3, text);
	table.addValue("Message", LuaValue::createValue(L, true));
	table.addValue(ZRK_string("key"), "value");
	EXPECT_EQ(lua_gettop(L), 0);

	EXPECT_EQ(table.getLength(), 3u);
	EXPECT_EQ(table.getValue(1).getValue<int>(), 10);
	EXPECT_EQ(table.getValue(2).getValue<ZRK_string>(), "two");
	EXPECT_EQ(table.getValue(3).getValue<ZRK_string>(), "three");
	EXPECT_TRUE(table.getValue("Message").getValue<bool>());
	EXPECT_EQ(table.getValue("key").getValue<ZRK_string>(), "value");
	// A LuaValue works as a key too.
	table.addValue(text, 33);
	EXPECT_EQ(table.getValue("three").getValue<int>(), 33);

	const LuaValue missing = table.getValue(4);
	EXPECT_EQ(missing.getValueType(), ValueType::NIL);
	EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaTableTest, FieldAccessGoesThroughMetamethods)
{
	run("written = {}\n"
		"proxy = setmetatable({}, {\n"
		"  __newindex = function(t, k, v) written[k] = v end,\n"
		"  __index = function(t, k) return 'default ' .. k end })");
	LuaTable proxy = table_of("proxy");
	proxy.addValue("name", 5);
	EXPECT_EQ(proxy.getValue("other").getValue<ZRK_string>(), "default other");
	EXPECT_EQ(table_of("written").getValue("name").getValue<int>(), 5);
	EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaTableTest, OtherKindsAreRefused)
{
	LuaTable table = table_of("{ 'kept' }");
	const LuaValue number = LuaValue::createValue(L, 4);
	for (const luacpp::LuaReference& reference : {number.getReference(), luacpp::LuaReference()}) {
		try {
			table.setReference(reference);
			ADD_FAILURE() << "no exception";
		} catch (const LuaException& e) {
			EXPECT_STREQ(e.what(), "Reference does not refer to a table!");
		}
	}
	EXPECT_EQ(lua_gettop(L), 0);
	EXPECT_EQ(table.getValueType(), ValueType::TABLE);
	EXPECT_EQ(table.getValue(1).getValue<ZRK_string>(), "kept");

	// Reading a non-table into a table target refuses it the same way.
	lua_pushnumber(L, 1);
	EXPECT_THROW(luacpp::convert::popValue(L, table), LuaException);
	EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(LuaTableTest, Metatable)
{
	LuaTable table = LuaTable::create(L);
	try {
		table.setMetatable(LuaTable());
		ADD_FAILURE() << "no exception";
	} catch (const LuaException& e) {
		EXPECT_STREQ(e.what(), "Meta table reference is not valid!");
	}

	LuaTable metatable = LuaTable::create(L);
	metatable.addValue("__index", LuaFunction::createFromCode(L, "return 'from meta'", "index"));
	EXPECT_TRUE(table.setMetatable(metatable));
	EXPECT_EQ(lua_gettop(L), 0);
	EXPECT_EQ(table.getValue("anything").getValue<ZRK_string>(), "from meta");
}

TEST_F(LuaTableTest, IterationHoldsTwoSlotsUntilItEnds)
{
	LuaTable table = table_of("{ alpha = 1, beta = 'b' }");
	lua_pushstring(L, "below");

	std::map<std::string, LuaValue> seen;
	for (auto position = table.iterate(); position != table.end(); ++position) {
		EXPECT_EQ(lua_gettop(L), 3);
		const auto pair = *position;
		EXPECT_EQ(pair.first.getValueType(), ValueType::STRING);
		seen[pair.first.getValue<ZRK_string>()] = pair.second;
	}
	EXPECT_EQ(lua_gettop(L), 1);
	ASSERT_EQ(seen.size(), 2u);
	EXPECT_EQ(seen["alpha"].getValueType(), ValueType::NUMBER);
	EXPECT_EQ(seen["beta"].getValueType(), ValueType::STRING);

	// Leaving a walk early gives the slots back too.
	for (const auto& pair : table) {
		(void)pair;
		break;
	}
	EXPECT_EQ(lua_gettop(L), 1);
	EXPECT_STREQ(lua_tostring(L, 1), "below");
}

TEST_F(LuaTableTest, VectorsFromTables)
{
	struct Case {
		const char* expression;
		float x, y, z;
		const char* error;
	};
	const Case cases[] = {
		{"{1, 2, 3}", 1, 2, 3, nullptr},
		{"{x = 1, Y = 2, z = 3}", 1, 2, 3, nullptr},
		{"{X = -1.5, y = 0, Z = 4}", -1.5f, 0, 4, nullptr},
		{"{x = 1, 2, 3}", 0, 0, 0, "Vec3d table has an unexpected format!"},
		{"{1, 2}", 0, 0, 0, "Vec3d table has fewer than three entries!"},
		{"{}", 0, 0, 0, "Vec3d table has fewer than three entries!"},
		{"{1, 2, 3, 4}", 0, 0, 0, "Vec3d table has more than three entries!"},
		{"{w = 1, y = 2, z = 3}", 0, 0, 0, "Vec3d table has an entry other than x/X, y/Y, or z/Z!"},
		{"{xx = 1, y = 2, z = 3}", 0, 0, 0, "Vec3d table has an entry other than x/X, y/Y, or z/Z!"},
		{"{1, '2', 3}", 0, 0, 0, "Value in vec3d table is not a number!"},
		{"'1 2 3'", 0, 0, 0, "Vec3d value is of an unhandled type!"},
		{"nil", 0, 0, 0, "Vec3d value is of an unhandled type!"},
	};
	lua_pushstring(L, "below");
	for (const auto& c : cases) {
		const LuaValue value = evaluate(c.expression);
		try {
			const vec3d v = luacpp::util::valueToVec3d(value);
			EXPECT_EQ(c.error, nullptr) << c.expression;
			EXPECT_EQ(v.x, c.x) << c.expression;
			EXPECT_EQ(v.y, c.y) << c.expression;
			EXPECT_EQ(v.z, c.z) << c.expression;
		} catch (const LuaException& e) {
			EXPECT_STREQ(e.what(), c.error) << c.expression;
		}
		EXPECT_EQ(lua_gettop(L), 1) << c.expression;
	}
}

TEST_F(LuaTableTest, VectorTableWithBothCasesOfOneLetter)
{
	const LuaValue value = evaluate("{x = 1, X = 2, y = 3}");
	// The walk order decides which x wins: the last one visited.
	float last_x = 0;
	value.pushValue(L);
	lua_pushnil(L);
	while (lua_next(L, -2) != 0) {
		const char* key = lua_tostring(L, -2);
		if (key[0] == 'x' || key[0] == 'X') {
			last_x = static_cast<float>(lua_tonumber(L, -1));
		}
		lua_pop(L, 1);
	}
	lua_pop(L, 1);

	const vec3d v = luacpp::util::valueToVec3d(value);
	EXPECT_EQ(v.x, last_x);
	EXPECT_EQ(v.y, 3.0f);
	EXPECT_EQ(v.z, 0.0f);
}

TEST_F(LuaTableTest, VectorsFromObjects)
{
	build_type(scripting::api::l_Vector().GetIdx());
	build_type(scripting::api::l_Object().GetIdx());
	vec3d original{};
	original.x = 4;
	original.y = 5;
	original.z = 6;

	const vec3d v = luacpp::util::valueToVec3d(LuaValue::createValue(L, scripting::api::l_Vector().Set(original)));
	EXPECT_EQ(v.x, 4.0f);
	EXPECT_EQ(v.y, 5.0f);
	EXPECT_EQ(v.z, 6.0f);

	const LuaValue object = LuaValue::createValue(L, scripting::api::l_Object().Set(scripting::object_h(0, 0)));
	try {
		luacpp::util::valueToVec3d(object);
		ADD_FAILURE() << "no exception";
	} catch (const LuaException& e) {
		EXPECT_STREQ(e.what(), "Userdata in vec3d table is not a vector!");
	}
	EXPECT_EQ(lua_gettop(L), 0);
	const auto errors = lua_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0], "Argument 1 is the wrong type of userdata; 'object' given, but 'vector' expected");
}

} // namespace
