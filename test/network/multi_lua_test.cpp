// Lua values in multiplayer packets: every kind travels and comes back equal, what cannot travel is
// refused with a report, and a hostile or broken packet is refused without reading past its end.

#include "network/multi_lua.h"

#include "scripting/ade.h"
#include "scripting/ade_api.h"
#include "scripting/script_fixture.h"

#include <gtest/gtest.h>

namespace {

using scripting::lua_net_exception;

class LuaPacket : public test::ScriptTest {
  protected:
	void SetUp() override
	{
		ScriptTest::SetUp();
		start();
	}

	luacpp::LuaValue value_of(const std::string& expression)
	{
		const luacpp::LuaValueList results = run("return " + expression);
		return results.empty() ? luacpp::LuaValue() : results.front();
	}

	// Writes the value and reads it back; the text of what came back (as Lua prints the
	// serialized form of the test helper below).
	std::string round_trip(const std::string& expression, int* written = nullptr)
	{
		ubyte packet[MAX_PACKET_SIZE] = {};
		int size = 0;
		multi_lua_add_value(L(), packet, size, value_of(expression));
		if (written != nullptr) {
			*written = size;
		}
		int offset = 0;
		const luacpp::LuaValue back = multi_lua_get_value(L(), packet, offset, size);
		EXPECT_EQ(offset, size) << expression;
		return describe(back);
	}

	// A stable text of a value: tables with their pairs sorted by key text.
	std::string describe(const luacpp::LuaValue& value)
	{
		run("function describe(v) if type(v) ~= 'table' then return type(v) .. ':' .. tostring(v) end "
			"local parts = {} for k, x in pairs(v) do parts[#parts + 1] = describe(k) .. '=' .. describe(x) end "
			"table.sort(parts) return '{' .. table.concat(parts, ',') .. '}' end");
		lua_getglobal(L(), "describe");
		luacpp::LuaFunction function;
		function.setReference(luacpp::UniqueLuaReference::create(L(), -1));
		lua_pop(L(), 1);
		const luacpp::LuaValueList results = function.call(L(), {value});
		return results.front().getValue<ZRK_string>();
	}
};

TEST_F(LuaPacket, EveryKindComesBackEqual)
{
	struct Case {
		const char* expression;
		const char* expected;
		int size;
	};
	const Case cases[] = {
		{"nil", "nil:nil", 1},
		{"true", "boolean:true", 2},
		{"false", "boolean:false", 2},
		{"1.5", "number:1.5", 5},
		// Numbers travel in single precision.
		{"0.1", "number:0.10000000149012", 5},
		{"'pilot'", "string:pilot", 7},
		{"string.rep('x', 255)", nullptr, 257},
		{"string.rep('y', 256)", nullptr, 259},
		{"{1, 'two', nested = {flag = true}}", "{number:1=number:1,number:2=string:two,string:nested={string:flag=boolean:true}}",
			0},
		{"ba.createVector(1, 2, 3)", "userdata:(1.000000,2.000000,3.000000)", 16},
	};
	for (const auto& c : cases) {
		int written = 0;
		const std::string back = round_trip(c.expression, &written);
		if (c.expected != nullptr) {
			EXPECT_EQ(back, c.expected) << c.expression;
		} else {
			EXPECT_EQ(back, describe(value_of(c.expression))) << c.expression;
		}
		if (c.size != 0) {
			EXPECT_EQ(written, c.size) << c.expression;
		}
	}
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(LuaPacket, AnOrientationTravelsAsItsAngles)
{
	const std::string back = round_trip("ba.createOrientation(0.25, 0.5, 0.75)");
	EXPECT_EQ(back.rfind("userdata:", 0), 0u) << back;
	ubyte packet[MAX_PACKET_SIZE] = {};
	int size = 0;
	multi_lua_add_value(L(), packet, size, value_of("ba.createOrientation(0.25, 0.5, 0.75)"));
	EXPECT_EQ(size, 4 + 12);
	float angles[3] = {};
	memcpy(angles, packet + 4, sizeof(angles));
	EXPECT_NEAR(angles[0], 0.25f, 1e-5f);
	EXPECT_NEAR(angles[1], 0.5f, 1e-5f);
	EXPECT_NEAR(angles[2], 0.75f, 1e-5f);
}

TEST_F(LuaPacket, WhatCannotTravelIsRefusedWithAReport)
{
	struct Case {
		const char* expression;
		const char* report;
	};
	const Case cases[] = {
		{"print", "Tried to send an invalid type of lua data over the network."},
		{"coroutine.create(print)", "Tried to send an invalid type of lua data over the network."},
		{"string.rep('z', 1300)", "Tried to add too much data to a lua packet. Please reduce the amount of data to "
								  "send. Maximum 1221 bytes supported!"},
		{"(function() local t = {} for i = 1, 256 do t[i] = i end return t end)()",
			"Tried to send a table with too many keys over the network. Maximum 255 supported!"},
		// A type without a network form.
		{"cf.openFile('none')", "Cannot serialize data of type file for sending over network!"},
	};
	for (const auto& c : cases) {
		clear_boxes();
		ubyte packet[MAX_PACKET_SIZE] = {};
		int size = 0;
		EXPECT_THROW(multi_lua_add_value(L(), packet, size, value_of(c.expression)), lua_net_exception)
			<< c.expression;
		EXPECT_EQ(boxes_containing(c.report), 1u) << c.expression;
	}
}

TEST_F(LuaPacket, HostilePacketsAreRefused)
{
	struct Case {
		const char* name;
		std::vector<ubyte> bytes;
	};
	const Case cases[] = {
		{"unknown kind", {7}},
		{"truncated number", {LUA_NET_NUMBER, 0, 0}},
		{"string longer than the packet", {LUA_NET_STRING_SHORT, 200, 'a', 'b'}},
		{"long string longer than the packet", {LUA_NET_STRING_LONG, 0xFF, 0xFF, 'a'}},
		{"table with missing pairs", {LUA_NET_TABLE, 3, LUA_NET_NIL}},
		{"object of no type", {LUA_NET_USERDATA, 0xFF, 0xFF, 12}},
		{"object with a wrong size", {LUA_NET_USERDATA, 0, 0, 3}},
		{"empty packet", {}},
	};
	for (const auto& c : cases) {
		int offset = 0;
		EXPECT_THROW(multi_lua_get_value(L(), c.bytes.data(), offset, static_cast<int>(c.bytes.size())),
			lua_net_exception)
			<< c.name;
		EXPECT_EQ(lua_gettop(L()), 0) << c.name;
	}
}

TEST_F(LuaPacket, EveryCutOfAValidPacketIsRefusedCleanly)
{
	ubyte packet[MAX_PACKET_SIZE] = {};
	int size = 0;
	multi_lua_add_value(L(), packet, size,
		value_of("{name = 'Alpha 1', hull = 75.5, position = ba.createVector(1, 2, 3), tags = {'a', 'b'}}"));
	for (int cut = 0; cut < size; ++cut) {
		int offset = 0;
		EXPECT_THROW(multi_lua_get_value(L(), packet, offset, cut), lua_net_exception) << cut;
	}
	int offset = 0;
	EXPECT_NO_THROW(multi_lua_get_value(L(), packet, offset, size));
	EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaPacket, NilAndNanKeysAreDropped)
{
	// A table of two pairs: nil = true and NaN = true.
	std::vector<ubyte> bytes{LUA_NET_TABLE, 2, LUA_NET_NIL, LUA_NET_BOOLEAN, 1, LUA_NET_NUMBER};
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const auto* nan_bytes = reinterpret_cast<const ubyte*>(&nan);
	bytes.insert(bytes.end(), nan_bytes, nan_bytes + 4);
	bytes.insert(bytes.end(), {LUA_NET_BOOLEAN, 1});
	int offset = 0;
	const luacpp::LuaValue table = multi_lua_get_value(L(), bytes.data(), offset, static_cast<int>(bytes.size()));
	EXPECT_EQ(describe(table), "{}");
	EXPECT_EQ(offset, static_cast<int>(bytes.size()));
}

// A 4-byte handle type of the test's own, valid for values 0 to 9.
struct test_handle {
	int index;
};

bool test_handle_valid(const void* payload)
{
	const int index = static_cast<const test_handle*>(payload)->index;
	return index >= 0 && index < 10;
}

TEST_F(LuaPacket, PlainHandlesTravelAndAnInvalidOneIsRefused)
{
	const size_t registry_size = scripting::ade_registry_get().size();
	scripting::ade_object_options options;
	options.validity = &test_handle_valid;
	options.serializer = &scripting::ade_serialize_int_payload;
	options.deserializer = &scripting::ade_deserialize_int_payload;
	const size_t type = scripting::ade_register_object_type("testhandle", "A test handle", sizeof(test_handle),
		nullptr, options);
	const auto entry_index = static_cast<uint16_t>(type);

	for (int index : {0, 9}) {
		std::vector<ubyte> bytes{LUA_NET_USERDATA, static_cast<ubyte>(entry_index & 0xFF),
			static_cast<ubyte>(entry_index >> 8), 4};
		const auto* raw = reinterpret_cast<const ubyte*>(&index);
		bytes.insert(bytes.end(), raw, raw + 4);
		int offset = 0;
		const luacpp::LuaValue value = multi_lua_get_value(L(), bytes.data(), offset, static_cast<int>(bytes.size()));
		EXPECT_EQ(offset, 8);
		EXPECT_EQ(value.getValueType(), luacpp::ValueType::USERDATA);

		ubyte packet[MAX_PACKET_SIZE] = {};
		int size = 1000;
		scripting::ade_serialize_int_payload(L(), scripting::ade_registry_get_entry(type), value, packet, size);
		EXPECT_EQ(size, 1004);
		int sent = 0;
		memcpy(&sent, packet + 1000, 4);
		EXPECT_EQ(sent, index);
	}

	for (int index : {-1, 10, 0x7FFFFFFF}) {
		std::vector<ubyte> bytes{LUA_NET_USERDATA, static_cast<ubyte>(entry_index & 0xFF),
			static_cast<ubyte>(entry_index >> 8), 4};
		const auto* raw = reinterpret_cast<const ubyte*>(&index);
		bytes.insert(bytes.end(), raw, raw + 4);
		int offset = 0;
		EXPECT_THROW(multi_lua_get_value(L(), bytes.data(), offset, static_cast<int>(bytes.size())),
			lua_net_exception)
			<< index;
		EXPECT_EQ(lua_gettop(L()), 0);
	}
	scripting::ade_registry_get().truncate(registry_size);
}

} // namespace
