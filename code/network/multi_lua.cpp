#include "network/multi_lua.h"

#include "osapi/dialogs.h"
#include "scripting/ade.h"
#include "scripting/lua/LuaTable.h"

#include <cmath>
#include <cstring>

namespace {

using scripting::lua_net_exception;

// Room a value needs before its contents: nil 1, boolean 2, number 5, table 2, string its length
// and 3, an object 20 at most.
constexpr int NIL_SIZE = 1;
constexpr int BOOLEAN_SIZE = 2;
constexpr int NUMBER_SIZE = 5;
constexpr int TABLE_SIZE = 2;
constexpr int STRING_OVERHEAD = 3;
constexpr int USERDATA_SIZE = 20;
constexpr size_t MAX_TABLE_PAIRS = 255;
// A long string keeps at most this many bytes when read.
constexpr int MAX_STRING_READ = MAX_PACKET_SIZE - 1;

void ensure_room(lua_State* L, int packet_size, int needed)
{
	if (packet_size + needed > MAX_PACKET_SIZE) {
		dialogs_report_lua_error(L,
			"Tried to add too much data to a lua packet. Please reduce the amount of data to send. Maximum %d bytes "
			"supported!",
			MAX_PACKET_SIZE);
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
}

void put_byte(ubyte* data, int& offset, ubyte value)
{
	data[offset++] = value;
}

void put_u16(ubyte* data, int& offset, uint16_t value)
{
	data[offset++] = static_cast<ubyte>(value & 0xFF);
	data[offset++] = static_cast<ubyte>(value >> 8);
}

void write_value(lua_State* L, ubyte* data, int& packet_size, const luacpp::LuaValue& value)
{
	switch (value.getValueType()) {
	case luacpp::ValueType::NONE:
	case luacpp::ValueType::NIL:
		ensure_room(L, packet_size, NIL_SIZE);
		put_byte(data, packet_size, LUA_NET_NIL);
		return;
	case luacpp::ValueType::BOOLEAN:
		ensure_room(L, packet_size, BOOLEAN_SIZE);
		put_byte(data, packet_size, LUA_NET_BOOLEAN);
		put_byte(data, packet_size, value.getValue<bool>() ? 1 : 0);
		return;
	case luacpp::ValueType::NUMBER: {
		ensure_room(L, packet_size, NUMBER_SIZE);
		const auto number = static_cast<float>(value.getValue<double>());
		put_byte(data, packet_size, LUA_NET_NUMBER);
		memcpy(data + packet_size, &number, sizeof(number));
		packet_size += static_cast<int>(sizeof(number));
		return;
	}
	case luacpp::ValueType::STRING: {
		const ZRK_string text = value.getValue<ZRK_string>();
		ensure_room(L, packet_size, static_cast<int>(text.size()) + STRING_OVERHEAD);
		if (text.size() < 256) {
			put_byte(data, packet_size, LUA_NET_STRING_SHORT);
			put_byte(data, packet_size, static_cast<ubyte>(text.size()));
		} else {
			put_byte(data, packet_size, LUA_NET_STRING_LONG);
			put_u16(data, packet_size, static_cast<uint16_t>(text.size()));
		}
		memcpy(data + packet_size, text.data(), text.size());
		packet_size += static_cast<int>(text.size());
		return;
	}
	case luacpp::ValueType::TABLE: {
		ensure_room(L, packet_size, TABLE_SIZE);
		luacpp::LuaTable table;
		table.setReference(value.getReference());
		ZRK_vector<std::pair<luacpp::LuaValue, luacpp::LuaValue>> pairs;
		for (const auto& pair : table) {
			pairs.push_back(pair);
		}
		if (pairs.size() > MAX_TABLE_PAIRS) {
			dialogs_report_lua_error(L,
				"Tried to send a table with too many keys over the network. Maximum %d supported!",
				static_cast<int>(MAX_TABLE_PAIRS));
			throw lua_net_exception("Tried to send a table with too many keys over the network.");
		}
		put_byte(data, packet_size, LUA_NET_TABLE);
		put_byte(data, packet_size, static_cast<ubyte>(pairs.size()));
		for (const auto& pair : pairs) {
			write_value(L, data, packet_size, pair.first);
			write_value(L, data, packet_size, pair.second);
		}
		return;
	}
	case luacpp::ValueType::USERDATA: {
		ensure_room(L, packet_size, USERDATA_SIZE);
		value.pushValue(L);
		size_t type_index = scripting::Object_type_none;
		if (lua_getmetatable(L, -1) != 0) {
			lua_pushstring(L, "__adeid");
			lua_rawget(L, -2);
			if (lua_isnumber(L, -1) != 0) {
				type_index = static_cast<size_t>(lua_tonumber(L, -1));
			}
			lua_pop(L, 2);
		}
		lua_pop(L, 1);
		scripting::ade_registry& registry = scripting::ade_registry_get();
		if (type_index >= registry.size() || type_index > 0xFFFF) {
			break;
		}
		const scripting::ade_table_entry& entry = registry._table_entries[type_index];
		if (entry.Serializer == nullptr || entry.Size > 0xFF) {
			break;
		}
		put_byte(data, packet_size, LUA_NET_USERDATA);
		put_u16(data, packet_size, static_cast<uint16_t>(type_index));
		put_byte(data, packet_size, static_cast<ubyte>(entry.Size));
		entry.Serializer(L, entry, value, data, packet_size);
		return;
	}
	default:
		break;
	}
	dialogs_report_lua_error(L,
		"Tried to send an invalid type of lua data over the network. Support are only nil, boolean, number, "
		"string, tables and certain HCO userdata!");
	throw lua_net_exception("Tried to send an invalid type of lua data over the network.");
}

void need(int offset, int count, int packet_end)
{
	if (count < 0 || offset > packet_end - count) {
		throw lua_net_exception("Lua network packet ended in the middle of a value.");
	}
}

ubyte get_byte(const ubyte* data, int& offset, int packet_end)
{
	need(offset, 1, packet_end);
	return data[offset++];
}

uint16_t get_u16(const ubyte* data, int& offset, int packet_end)
{
	need(offset, 2, packet_end);
	const auto value = static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
	offset += 2;
	return value;
}

luacpp::LuaValue read_value(lua_State* L, const ubyte* data, int& offset, int packet_end)
{
	const ubyte kind = get_byte(data, offset, packet_end);
	switch (kind) {
	case LUA_NET_NIL:
		return luacpp::LuaValue::createNil(L);
	case LUA_NET_BOOLEAN:
		return luacpp::LuaValue::createValue(L, get_byte(data, offset, packet_end) != 0);
	case LUA_NET_NUMBER: {
		need(offset, 4, packet_end);
		float number = 0.0f;
		memcpy(&number, data + offset, sizeof(number));
		offset += 4;
		return luacpp::LuaValue::createValue(L, static_cast<double>(number));
	}
	case LUA_NET_STRING_SHORT:
	case LUA_NET_STRING_LONG: {
		const int length = kind == LUA_NET_STRING_SHORT ? get_byte(data, offset, packet_end)
														: get_u16(data, offset, packet_end);
		need(offset, length, packet_end);
		const int kept = length < MAX_STRING_READ ? length : MAX_STRING_READ;
		const ZRK_string text(reinterpret_cast<const char*>(data + offset), static_cast<size_t>(kept));
		offset += length;
		return luacpp::LuaValue::createValue(L, text);
	}
	case LUA_NET_USERDATA: {
		const uint16_t type_index = get_u16(data, offset, packet_end);
		const ubyte size = get_byte(data, offset, packet_end);
		scripting::ade_registry& registry = scripting::ade_registry_get();
		const bool known = type_index < registry.size() &&
						   registry._table_entries[type_index].Type == 'o' &&
						   !registry._table_entries[type_index].HasValue &&
						   registry._table_entries[type_index].Deserializer != nullptr &&
						   registry._table_entries[type_index].Size == size;
		if (!known) {
			dialogs_report_lua_error(L, "Lua Network packet with Userdata has bad adeidx! Make sure every placer is "
										"using the same game version as the host.");
			throw lua_net_exception("Lua Network packet with Userdata has bad adeidx.");
		}
		const scripting::ade_table_entry& entry = registry._table_entries[type_index];
		// The size byte is the object's size in memory; its network form may be shorter. The
		// deserializer reads a copy of the rest of the packet, padded so that it can never run past
		// it, and a read beyond the real end is refused afterwards.
		const int remaining = packet_end - offset;
		ZRK_vector<ubyte> rest(data + offset, data + packet_end);
		rest.resize(rest.size() + size + 64, 0);
		int consumed = 0;
		void* block = lua_newuserdata(L, size);
		try {
			entry.Deserializer(L, entry, static_cast<char*>(block), rest.data(), consumed);
		} catch (...) {
			lua_pop(L, 1);
			throw;
		}
		if (consumed > remaining) {
			lua_pop(L, 1);
			throw lua_net_exception("Lua network packet ended in the middle of a value.");
		}
		offset += consumed;
		if (!scripting::ade_object_is_valid(type_index, block)) {
			lua_pop(L, 1);
			throw lua_net_exception("Lua network packet holds an object that is not valid here.");
		}
		lua_getfield(L, LUA_REGISTRYINDEX, scripting::ade_type_metatable_name(type_index));
		lua_setmetatable(L, -2);
		luacpp::LuaValue result;
		luacpp::convert::popValue(L, result, -1, true);
		return result;
	}
	case LUA_NET_TABLE: {
		const ubyte count = get_byte(data, offset, packet_end);
		luacpp::LuaTable table = luacpp::LuaTable::create(L);
		for (int i = 0; i < count; ++i) {
			luacpp::LuaValue key = read_value(L, data, offset, packet_end);
			luacpp::LuaValue item = read_value(L, data, offset, packet_end);
			// Lua refuses nil and NaN as keys (raising an error outside any protected call); such a
			// pair carries nothing.
			if (key.getValueType() == luacpp::ValueType::NIL ||
				(key.getValueType() == luacpp::ValueType::NUMBER && std::isnan(key.getValue<double>()))) {
				continue;
			}
			table.addValue(key, item);
		}
		return table;
	}
	default:
		break;
	}
	// A peer's packet must not end the program: the value is refused like any other bad one.
	throw lua_net_exception("Got invalid lua multi packet data type " + std::to_string(kind) + ".");
}

} // namespace

void multi_lua_add_value(lua_State* L, ubyte* data, int& packet_size, const luacpp::LuaValue& value)
{
	write_value(L, data, packet_size, value);
}

luacpp::LuaValue multi_lua_get_value(lua_State* L, const ubyte* data, int& offset, int packet_end)
{
	if (packet_end > MAX_PACKET_SIZE) {
		packet_end = MAX_PACKET_SIZE;
	}
	return read_value(L, data, offset, packet_end);
}
