#include "scripting/lua/LuaValue.h"

#include "scripting/api/objs/object.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/lua_fixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace {

using luacpp::LuaException;
using luacpp::LuaValue;
using luacpp::ValueType;
namespace convert = luacpp::convert;

class LuaValueTest : public test::LuaStateTest {
  protected:
	// A value made from Lua source text, e.g. "-3.7" or "'abc'".
	LuaValue from_code(const std::string& expression)
	{
		const std::string chunk = "return " + expression;
		EXPECT_EQ(luaL_dostring(L, chunk.c_str()), 0) << expression;
		LuaValue value;
		EXPECT_TRUE(convert::popValue(L, value));
		return value;
	}
};

template <typename T>
std::string read_failure(const LuaValue& value)
{
	try {
		value.getValue<T>();
	} catch (const LuaException& e) {
		return e.what();
	}
	return "";
}

TEST_F(LuaValueTest, DefaultValueIsEmpty)
{
	const LuaValue value;
	EXPECT_EQ(value.getValueType(), ValueType::NONE);
	EXPECT_FALSE(value.isValid());
	EXPECT_FALSE(value.pushValue(L));
	EXPECT_EQ(lua_gettop(L), 0);
	EXPECT_EQ(read_failure<int>(value), "Failed to pop value");
}

TEST_F(LuaValueTest, NullStateIsAnAssertion)
{
	allow_assertions();
	const LuaValue value(nullptr);
	const auto reports = assertions();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].expression, "state != nullptr");
	EXPECT_EQ(reports[0].message, "Lua state pointer is not valid!");
}

TEST_F(LuaValueTest, CreatedValuesRecordTheirKindAndLeaveTheStack)
{
	const char* no_text = nullptr;
	struct Case {
		const char* name;
		std::function<LuaValue()> make;
		ValueType type;
		const char* text; // as lua_tostring gives it; null for no text
	};
	const Case cases[] = {
		{"nil", [&] { return LuaValue::createNil(L); }, ValueType::NIL, nullptr},
		{"int", [&] { return LuaValue::createValue(L, -12); }, ValueType::NUMBER, "-12"},
		{"float", [&] { return LuaValue::createValue(L, 0.5f); }, ValueType::NUMBER, "0.5"},
		{"double", [&] { return LuaValue::createValue(L, 2.25); }, ValueType::NUMBER, "2.25"},
		{"size", [&] { return LuaValue::createValue(L, size_t{4000000000u}); }, ValueType::NUMBER, "4000000000"},
		{"bool", [&] { return LuaValue::createValue(L, true); }, ValueType::BOOLEAN, nullptr},
		{"literal", [&] { return LuaValue::createValue(L, "Coroutine context became invalid."); }, ValueType::STRING,
			"Coroutine context became invalid."},
		{"text", [&] { return LuaValue::createValue(L, static_cast<const char*>("abc")); }, ValueType::STRING, "abc"},
		{"null text", [&] { return LuaValue::createValue(L, no_text); }, ValueType::NIL, nullptr},
		{"owned string", [&] { return LuaValue::createValue(L, ZRK_string("owned")); }, ValueType::STRING, "owned"},
	};

	lua_pushstring(L, "below");
	for (const auto& c : cases) {
		const LuaValue value = c.make();
		EXPECT_EQ(lua_gettop(L), 1) << c.name;
		EXPECT_EQ(value.getValueType(), c.type) << c.name;
		EXPECT_TRUE(value.isValid()) << c.name;

		ASSERT_TRUE(value.pushValue(L)) << c.name;
		if (c.text != nullptr) {
			EXPECT_STREQ(lua_tostring(L, -1), c.text) << c.name;
		}
		lua_pop(L, 1);
	}
	EXPECT_STREQ(lua_tostring(L, 1), "below");
}

TEST_F(LuaValueTest, ValuesReadFromTheStackRecordTheirKind)
{
	lua_pushnil(L);
	lua_pushboolean(L, 0);
	lua_pushlightuserdata(L, this);
	lua_pushstring(L, "7");
	lua_pushnumber(L, 7);
	lua_newtable(L);
	lua_pushcfunction(L, &luaopen_base);
	lua_newuserdata(L, 1);
	lua_newthread(L);
	const ValueType expected[] = {ValueType::NIL, ValueType::BOOLEAN, ValueType::LIGHTUSERDATA, ValueType::STRING,
		ValueType::NUMBER, ValueType::TABLE, ValueType::FUNCTION, ValueType::USERDATA, ValueType::THREAD};
	for (int index = 1; index <= 9; ++index) {
		LuaValue value;
		ASSERT_TRUE(convert::popValue(L, value, index, false)) << index;
		EXPECT_EQ(value.getValueType(), expected[index - 1]) << index;
		EXPECT_EQ(value.getLuaState(), L);
	}
	EXPECT_EQ(lua_gettop(L), 9);
}

TEST_F(LuaValueTest, OwnedStringKeepsEmbeddedZeros)
{
	const LuaValue value = LuaValue::createValue(L, ZRK_string("a\0b", 3));
	EXPECT_EQ(value.getValue<ZRK_string>(), ZRK_string("a\0b", 3));
}

TEST_F(LuaValueTest, NumbersAndTextConvertToNumbers)
{
	struct Case {
		const char* expression;
		int as_int;
		double as_double;
	};
	const Case cases[] = {
		{"3.7", 3, 3.7},
		{"-3.7", -3, -3.7},
		{"'12'", 12, 12.0},
		{"' 0x10 '", 16, 16.0},
		// Out of the int range an int holds the nearest end of its range.
		{"1e12", INT_MAX, 1e12},
		{"-1e12", INT_MIN, -1e12},
	};
	for (const auto& c : cases) {
		const LuaValue value = from_code(c.expression);
		EXPECT_EQ(value.getValue<int>(), c.as_int) << c.expression;
		EXPECT_DOUBLE_EQ(value.getValue<double>(), c.as_double) << c.expression;
		EXPECT_EQ(value.getValue<float>(), static_cast<float>(c.as_double)) << c.expression;
		EXPECT_EQ(lua_gettop(L), 0) << c.expression;
	}
	EXPECT_EQ(from_code("0/0").getValue<int>(), 0);
}

TEST_F(LuaValueTest, RefusedConversionsThrowAndLeaveTheStack)
{
	lua_pushstring(L, "below");
	EXPECT_EQ(read_failure<int>(from_code("'abc'")), "Failed to pop value");
	EXPECT_EQ(read_failure<double>(from_code("{}")), "Failed to pop value");
	EXPECT_EQ(read_failure<ZRK_string>(from_code("true")), "Failed to pop value");
	EXPECT_EQ(read_failure<ZRK_string>(from_code("nil")), "Failed to pop value");
	// Only a boolean is a bool.
	for (const char* expression : {"nil", "0", "'true'", "1"}) {
		EXPECT_EQ(read_failure<bool>(from_code(expression)), "Failed to pop value") << expression;
	}
	EXPECT_TRUE(from_code("true").getValue<bool>());
	EXPECT_FALSE(from_code("false").getValue<bool>());
	EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(LuaValueTest, NumberReadAsTextBecomesTextInPlace)
{
	const std::pair<double, const char*> cases[] = {{0.1, "0.1"}, {1e15, "1e+15"}, {3, "3"}, {-2.5, "-2.5"},
		{1.0 / 3.0, "0.33333333333333"}};
	for (const auto& c : cases) {
		lua_pushnumber(L, c.first);
		ZRK_string text;
		ASSERT_TRUE(convert::popValue(L, text, -1, false));
		EXPECT_EQ(text, c.second);
		EXPECT_EQ(lua_type(L, -1), LUA_TSTRING) << c.second;
		lua_pop(L, 1);
		EXPECT_EQ(LuaValue::createValue(L, c.first).getValue<ZRK_string>(), c.second);
	}
}

TEST_F(LuaValueTest, PopValueRemovesOnlyWhenAskedAndOnlyValidPositions)
{
	lua_pushnumber(L, 1);
	lua_pushnumber(L, 2);
	lua_pushnumber(L, 3);
	int number = 0;
	for (int index : {0, 4, -4, LUA_GLOBALSINDEX, LUA_REGISTRYINDEX}) {
		EXPECT_FALSE(convert::popValue(L, number, index)) << index;
	}
	EXPECT_EQ(lua_gettop(L), 3);

	ASSERT_TRUE(convert::popValue(L, number, -2, false));
	EXPECT_EQ(number, 2);
	EXPECT_EQ(lua_gettop(L), 3);

	// Removal moves the values above down.
	ASSERT_TRUE(convert::popValue(L, number, 1));
	EXPECT_EQ(number, 1);
	ASSERT_EQ(lua_gettop(L), 2);
	EXPECT_EQ(lua_tonumber(L, 1), 2);
	EXPECT_EQ(lua_tonumber(L, 2), 3);
}

TEST_F(LuaValueTest, CopiesShareOneSlot)
{
	std::optional<LuaValue> value = LuaValue::createValue(L, "shared");
	const int number = value->getReference()->getReference();
	LuaValue copy = *value;
	EXPECT_EQ(copy.getReference(), value->getReference());
	EXPECT_EQ(copy.getValueType(), ValueType::STRING);

	value.reset();
	EXPECT_EQ(copy.getValue<ZRK_string>(), "shared");

	LuaValue moved = std::move(copy);
	EXPECT_FALSE(copy.isValid());
	moved = LuaValue();
	// The released slot is the first one handed out again.
	lua_pushstring(L, "next");
	EXPECT_EQ(luaL_ref(L, LUA_REGISTRYINDEX), number);
}

class LuaUserdataTest : public LuaValueTest {
  protected:
	LuaUserdataTest()
	{
		for (size_t type : {Object, Ship, Vector}) {
			build_type(type);
		}
	}

	const size_t Object = scripting::api::l_Object().GetIdx();
	const size_t Ship = scripting::api::l_Ship().GetIdx();
	const size_t Vector = scripting::api::l_Vector().GetIdx();
	const size_t Orientation = scripting::api::l_Matrix().GetIdx();
};

TEST_F(LuaUserdataTest, TypeCheckAcceptsOwnAndBaseType)
{
	convert::pushValue(L, scripting::api::l_Ship().Set(scripting::object_h(3, 7)));
	lua_pushlightuserdata(L, this);
	lua_pushstring(L, "text");

	struct Case {
		int index;
		size_t type;
		bool matches;
	};
	const Case cases[] = {
		{1, Ship, true},
		{1, Object, true},
		{-3, Object, true},
		{1, Vector, false},
		{2, Object, false},
		{3, Object, false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(convert::isUserdataType(L, c.index, c.type, true), c.matches) << c.index << " " << c.type;
		EXPECT_EQ(lua_gettop(L), 3);
	}

	// Without clean-up a mismatch leaves the metatable and its two identity fields.
	EXPECT_FALSE(convert::isUserdataType(L, 1, Vector, false));
	ASSERT_EQ(lua_gettop(L), 6);
	EXPECT_TRUE(lua_istable(L, 4));
	EXPECT_EQ(lua_tonumber(L, 5), static_cast<double>(Ship));
	EXPECT_EQ(lua_tonumber(L, 6), static_cast<double>(Object));
}

TEST_F(LuaUserdataTest, DerivedIdAloneIsEnough)
{
	lua_newuserdata(L, 4);
	lua_newtable(L);
	lua_pushnumber(L, 100000);
	lua_setfield(L, -2, "__adeid");
	lua_pushnumber(L, static_cast<double>(Vector));
	lua_setfield(L, -2, "__adederivid");
	lua_setmetatable(L, -2);

	EXPECT_TRUE(convert::isUserdataType(L, -1, Vector, true));
	EXPECT_FALSE(convert::isUserdataType(L, -1, Orientation, true));
	EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(LuaUserdataTest, MismatchIsReportedWithBothTypeNames)
{
	convert::pushValue(L, scripting::api::l_Object().Set(scripting::object_h(1, 1)));
	lua_pushnumber(L, 0);

	EXPECT_FALSE(convert::checkUserdataType(L, 1, Ship));
	EXPECT_TRUE(convert::checkUserdataType(L, 1, Object));
	EXPECT_EQ(lua_gettop(L), 2);
	lua_pop(L, 1);
	// The same value reached from the top of the stack.
	EXPECT_FALSE(convert::checkUserdataType(L, -1, Vector));
	EXPECT_EQ(lua_gettop(L), 1);

	const auto errors = lua_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0], "Argument 1 is the wrong type of userdata; 'object' given, but 'ship' expected");
	EXPECT_EQ(errors[1], "Argument -1 is the wrong type of userdata; 'object' given, but 'vector' expected");
}

TEST_F(LuaUserdataTest, ObjectValuesCopyTheirPayload)
{
	vec3d original{};
	original.x = 1.0f;
	original.y = 2.0f;
	original.z = 3.0f;
	const LuaValue value = LuaValue::createValue(L, scripting::api::l_Vector().Set(original));
	EXPECT_EQ(value.getValueType(), ValueType::USERDATA);
	EXPECT_EQ(lua_gettop(L), 0);

	vec3d read{};
	ASSERT_TRUE(value.getObject(scripting::api::l_Vector().Get(&read)));
	EXPECT_EQ(read.x, 1.0f);
	EXPECT_EQ(read.y, 2.0f);
	EXPECT_EQ(read.z, 3.0f);
	EXPECT_TRUE(lua_errors().empty());

	scripting::api::orientation_handle orientation;
	EXPECT_FALSE(value.getObject(scripting::api::l_Matrix().Get(&orientation)));
	EXPECT_FALSE(LuaValue::createValue(L, 5).getObject(scripting::api::l_Vector().Get(&read)));
	EXPECT_EQ(lua_gettop(L), 0);
	const auto errors = lua_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0], "Argument 1 is the wrong type of userdata; 'vector' given, but 'orientation' expected");
}

} // namespace
