#include "scripting/ade.h"

#include "scripting/ade_api.h"
#include "scripting/ade_args.h"

#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "scripting/lua/LuaUtil.h"

#include <cstring>
#include <strings.h>

namespace scripting {

namespace {

const char* const UNCONVERTIBLE = "<UNABLE TO CONVERT TO STRING>";
const char* const UNNAMED_FUNCTION = "<UNNAMED FUNCTION>";

const char* const BUILTIN_TYPE_NAMES[] = {"nil", "boolean", "light userdata", "number", "string", "table",
	"function", "userdata", "thread", "any", "void"};

struct operator_row {
	const char* name;
	const char* symbol;
};
const operator_row OPERATORS[] = {
	{"__add", "+"},
	{"__sub", "-"},
	{"__mul", "*"},
	{"__div", "/"},
	{"__mod", "%"},
	{"__pow", "^"},
	{"__unm", "~"},
	{"__concat", ".."},
	{"__len", "#"},
	{"__eq", "=="},
	{"__lt", "<"},
	{"__le", "<="},
	{"__newindex", "="},
	{"__call", ""},
	{"__gc", "__gc"},
	{"__tostring", "(string)"},
	{"__indexer", "[]"},
};

const char* name_or(const ade_table_entry& entry, const char* fallback)
{
	const char* name = entry.GetName();
	return name != nullptr ? name : fallback;
}

const char* text_or_placeholder(lua_State* L, int position)
{
	const char* text = lua_tostring(L, position);
	return text != nullptr ? text : UNCONVERTIBLE;
}

int deprecation_stub(lua_State* L)
{
	dialogs_report_lua_error(L,
		"Deprecated function '%s' has been called that is not available in the targeted engine version. Check the "
		"documentation for a possible replacement.",
		text_or_placeholder(L, lua_upvalueindex(1)));
	return 0;
}

// The automatic "isValid" member: reads its object as an 'o' argument of the type its third
// upvalue names and answers the type's validity test; nothing when the argument cannot be read.
int is_valid_function(lua_State* L)
{
	const auto* type_index = static_cast<const size_t*>(lua_touserdata(L, lua_upvalueindex(3)));
	if (type_index == nullptr) {
		return 0;
	}
	char* payload = nullptr;
	if (ade_read_args(L, "o", ade_object_pointer<char>{*type_index, &payload}) == 0 || payload == nullptr) {
		return 0;
	}
	lua_pushboolean(L, ade_object_is_valid(*type_index, payload) ? 1 : 0);
	return 1;
}

} // namespace

void ade_serialize_unsupported(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& /*value*/,
	ubyte* /*data*/, int& /*packet_size*/)
{
	dialogs_report_lua_error(L, "Cannot serialize data of type %s for sending over network!", name_or(entry, ""));
	throw lua_net_exception("Cannot serialize data of given userdata type to network");
}

void ade_deserialize_unsupported(lua_State* L, const ade_table_entry& entry, char* /*destination*/,
	ubyte* /*data*/, int& /*offset*/)
{
	dialogs_report_lua_error(L,
		"Cannot deserialize data of type %s from network! Make sure all players are running the same version!",
		name_or(entry, ""));
	throw lua_net_exception("Cannot deserialize data of received userdata type from network");
}

namespace {

// The largest game packet, in bytes.
constexpr int MAX_PACKET_BYTES = 1221;

template <size_t N>
void serialize_plain(lua_State* L, const luacpp::LuaValue& value, ubyte* data, int& packet_size)
{
	ubyte temp[N] = {};
	value.pushValue(L);
	if (lua_type(L, -1) == LUA_TUSERDATA && lua_objlen(L, -1) >= N) {
		memcpy(temp, lua_touserdata(L, -1), N);
	}
	lua_pop(L, 1);
	HCO_ASSERT_MSG((static_cast<size_t>(packet_size) + sizeof(temp)) < MAX_PACKET_BYTES,
		"A Lua value does not fit in its packet");
	if (static_cast<size_t>(packet_size) + N > MAX_PACKET_BYTES) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	memcpy(data + packet_size, temp, N);
	packet_size += static_cast<int>(N);
}

} // namespace

void ade_serialize_int_payload(lua_State* L, const ade_table_entry& /*entry*/, const luacpp::LuaValue& value,
	ubyte* data, int& packet_size)
{
	serialize_plain<4>(L, value, data, packet_size);
}

void ade_deserialize_int_payload(lua_State* /*L*/, const ade_table_entry& /*entry*/, char* destination, ubyte* data,
	int& offset)
{
	memcpy(destination, data + offset, 4);
	offset += 4;
}

void ade_serialize_int64_payload(lua_State* L, const ade_table_entry& /*entry*/, const luacpp::LuaValue& value,
	ubyte* data, int& packet_size)
{
	serialize_plain<8>(L, value, data, packet_size);
}

void ade_deserialize_int64_payload(lua_State* /*L*/, const ade_table_entry& /*entry*/, char* destination,
	ubyte* data, int& offset)
{
	memcpy(destination, data + offset, 8);
	offset += 8;
}

// -------------------------------------------------------------------------------------------------
// The registry

ade_registry::ade_registry()
{
	for (const char* name : BUILTIN_TYPE_NAMES) {
		_type_names.emplace_back(name);
	}
}

size_t ade_registry::addEntry(const ade_table_entry& entry)
{
	_table_entries.push_back(entry);
	ade_table_entry& added = _table_entries.back();
	added.OwnIndex = _table_entries.size() - 1;
	if (added.Type == 'o' && !added.HasValue && added.Name != nullptr) {
		_type_names.emplace_back(added.Name);
	}
	return added.OwnIndex;
}

ade_table_entry& ade_registry::getEntry(size_t idx)
{
	HCO_ASSERT_MSG(idx < _table_entries.size(), "Invalid index %zu specified!", idx);
	if (idx >= _table_entries.size()) {
		// Only reached when the assertion returns: a placeholder that names nothing.
		static ade_table_entry invalid;
		invalid = ade_table_entry();
		return invalid;
	}
	return _table_entries[idx];
}

void ade_registry::truncate(size_t size)
{
	while (_table_entries.size() > size) {
		const ade_table_entry& last = _table_entries.back();
		if (last.Type == 'o' && !last.HasValue && last.Name != nullptr && !_type_names.empty() &&
			_type_names.back() == last.Name) {
			_type_names.pop_back();
		}
		if (last.ParentIndex < _table_entries.size() - 1) {
			ade_table_entry& parent = _table_entries[last.ParentIndex];
			if (parent.NumSubentries > 0 && parent.Subentries[parent.NumSubentries - 1] == last.OwnIndex) {
				--parent.NumSubentries;
			}
		}
		_table_entries.pop_back();
	}
}

ade_registry& ade_registry_get()
{
	// Registrations run in static initialisers of many files: the registry exists from its first use.
	static ade_registry registry;
	return registry;
}

ade_table_entry& ade_registry_get_entry(size_t index)
{
	return ade_registry_get().getEntry(index);
}

size_t ade_registry_add_entry(const ade_table_entry& entry)
{
	return ade_registry_get().addEntry(entry);
}

ZRK_string ade_table_entry::GetFullPath() const
{
	ZRK_string path = name_or(*this, "");
	size_t parent = ParentIndex;
	ade_registry& registry = ade_registry_get();
	while (parent < registry.size()) {
		const ade_table_entry& entry = registry._table_entries[parent];
		path = ZRK_string(name_or(entry, "")) + "." + path;
		parent = entry.ParentIndex;
	}
	return path;
}

size_t ade_table_entry::AddSubentry(ade_table_entry& member)
{
	member.ParentIndex = OwnIndex;
	ade_registry& registry = ade_registry_get();
	if (member.Name != nullptr) {
		for (size_t i = 0; i < NumSubentries; ++i) {
			ade_table_entry& existing = registry._table_entries[Subentries[i]];
			if (existing.Name != nullptr && strcmp(existing.Name, member.Name) == 0) {
				const size_t index = existing.OwnIndex;
				existing = member;
				existing.OwnIndex = index;
				return index;
			}
		}
	}
	HCO_ASSERT_MSG(NumSubentries < ADE_MAX_SUBENTRIES, "Entry '%s' already holds %zu members!",
		name_or(*this, ""), ADE_MAX_SUBENTRIES);
	if (NumSubentries >= ADE_MAX_SUBENTRIES) {
		// Refused: the member table has no room left.
		return Object_type_none;
	}
	const size_t own_index = OwnIndex;
	const size_t index = registry.addEntry(member);
	// The registry may have moved while growing: reach this entry through it again.
	ade_table_entry& self = registry._table_entries[own_index];
	self.Subentries[self.NumSubentries++] = index;
	return index;
}

bool ade_table_entry::IsDeprecated() const
{
	return version_is_set(DeprecationVersion);
}

int ade_table_entry::SetTable(lua_State* L, int table_index, int metatable_index)
{
	const int top = lua_gettop(L);
	if (table_index < 0 && table_index > LUA_REGISTRYINDEX) {
		table_index = top + table_index + 1;
	}
	if (metatable_index < 0 && metatable_index > LUA_REGISTRYINDEX) {
		metatable_index = top + metatable_index + 1;
	}

	int value_index = 0;
	if (HasValue) {
		if (Type == 'o') {
			lua_newuserdata(L, 0);
			luaL_getmetatable(L, Name != nullptr ? Name : "");
			lua_setmetatable(L, -2);
			value_index = lua_gettop(L);
		} else if (Type == 'u' || Type == 'v') {
			// The revision does not count for deprecations.
			if (IsDeprecated() &&
				mod_supports_version(DeprecationVersion.major, DeprecationVersion.minor, DeprecationVersion.build)) {
				lua_pushstring(L, name_or(*this, UNNAMED_FUNCTION));
				lua_pushcclosure(L, &luacpp::util::guarded<deprecation_stub>, 1);
			} else {
				lua_pushstring(L, UNNAMED_FUNCTION);
				lua_pushboolean(L, 0);
				lua_pushlightuserdata(L, const_cast<size_t*>(TypeIndexRef));
				lua_pushcclosure(L, Function, 3);
			}
			value_index = lua_gettop(L);
		} else {
			HCO_ASSERT_MSG(false, "Unhandled value type '%c'!", Type);
			dialogs_report_lua_error(L, "ade_table_entry::SetTable - Could not set data for '%s' (%zu)",
				name_or(*this, ""), OwnIndex);
		}
	}

	if (value_index != 0) {
		int destination = 0;
		if (Type == 'v') {
			if (lua_istable(L, metatable_index)) {
				lua_pushstring(L, "__virtvars");
				lua_rawget(L, metatable_index);
				if (lua_istable(L, -1)) {
					destination = lua_gettop(L);
				} else {
					lua_pop(L, 1);
				}
			}
		} else {
			const char* name = name_or(*this, "");
			const bool metamethod = strncasecmp(name, "__", 2) == 0;
			if (!metamethod && lua_istable(L, table_index)) {
				destination = table_index;
			} else if (lua_istable(L, metatable_index)) {
				destination = metatable_index;
			}
		}

		if (destination == 0) {
			dialogs_report_lua_error(L, "ade_table_entry::SetTable - Could not instance '%s' (%zu)",
				name_or(*this, ""), OwnIndex);
		} else {
			if (lua_type(L, value_index) == LUA_TFUNCTION) {
				lua_pushstring(L, name_or(*this, UNNAMED_FUNCTION));
				if (lua_setupvalue(L, value_index, 1) == nullptr) {
					lua_pop(L, 1);
					dialogs_report_lua_error(L, "ade_table_entry::SetTable - Could not set upvalue for '%s' (%zu)",
						name_or(*this, ""), OwnIndex);
				}
			}
			if (Name != nullptr) {
				lua_pushstring(L, Name);
				lua_pushvalue(L, value_index);
				lua_rawset(L, destination);
			}
			if (ShortName != nullptr) {
				lua_pushstring(L, ShortName);
				lua_pushvalue(L, value_index);
				lua_rawset(L, destination);
			}
		}
	}

	ade_registry& registry = ade_registry_get();
	const ade_table_entry* super_class =
		SuperClassIndex < registry.size() ? &registry._table_entries[SuperClassIndex] : nullptr;
	const bool needs_metatable = NumSubentries > 0 || (super_class != nullptr && super_class->NumSubentries > 0);
	if (needs_metatable) {
		if (luaL_newmetatable(L, name_or(*this, "")) == 0) {
			dialogs_report_lua_error(L,
				"ade_table_entry::SetTable - Couldn't create metatable for table entry '%s' - does a Lua object "
				"already exist with this name?",
				name_or(*this, ""));
			lua_settop(L, top);
			return 0;
		}
		const int metatable = lua_gettop(L);
		if (value_index != 0) {
			lua_pushvalue(L, metatable);
			lua_setmetatable(L, value_index);
		}

		lua_pushstring(L, "__index");
		lua_pushstring(L, "ade_index_handler(get)");
		lua_pushboolean(L, 0);
		lua_pushcclosure(L, &luacpp::util::guarded<ade_index_handler>, 2);
		lua_rawset(L, metatable);

		lua_pushstring(L, "__newindex");
		lua_pushstring(L, "ade_index_handler(set)");
		lua_pushboolean(L, 1);
		lua_pushcclosure(L, &luacpp::util::guarded<ade_index_handler>, 2);
		lua_rawset(L, metatable);

		if (Destructor != nullptr) {
			ZRK_string destructor_name = ZRK_string(name_or(*this, "")) + " Destructor";
			lua_pushstring(L, "__gc");
			lua_pushstring(L, destructor_name.c_str());
			lua_pushboolean(L, 0);
			lua_pushlightuserdata(L, const_cast<size_t*>(TypeIndexRef));
			lua_pushcclosure(L, Destructor, 3);
			lua_rawset(L, metatable);
		}

		lua_pushstring(L, "__virtvars");
		lua_newtable(L);
		lua_rawset(L, metatable);

		lua_pushstring(L, "__ademembers");
		lua_createtable(L, 0, static_cast<int>(NumSubentries));
		const int members = lua_gettop(L);

		lua_pushstring(L, "__adeid");
		lua_pushnumber(L, static_cast<double>(OwnIndex));
		lua_rawset(L, metatable);

		if (SuperClassIndex != Object_type_none) {
			lua_pushstring(L, "__adederivid");
			lua_pushnumber(L, static_cast<double>(SuperClassIndex));
			lua_rawset(L, metatable);
		}

		// Inherited members first, so that the type's own members of the same name replace them.
		if (super_class != nullptr) {
			const size_t inherited = super_class->NumSubentries;
			for (size_t i = 0; i < inherited; ++i) {
				const size_t member = registry._table_entries[SuperClassIndex].Subentries[i];
				registry._table_entries[member].SetTable(L, members, metatable);
			}
		}
		for (size_t i = 0; i < NumSubentries; ++i) {
			registry._table_entries[Subentries[i]].SetTable(L, members, metatable);
		}
		// "__ademembers" is stored last: the key and table are still below on the stack.
		lua_rawset(L, metatable);
	}

	lua_settop(L, top);
	return 1;
}

// -------------------------------------------------------------------------------------------------
// Registration

namespace {

size_t add_member(size_t parent, ade_table_entry& entry)
{
	if (parent == Object_type_none) {
		return ade_registry_add_entry(entry);
	}
	return ade_registry_get_entry(parent).AddSubentry(entry);
}

} // namespace

size_t ade_register_library(const char* name, size_t parent, const char* short_name, const char* description)
{
	ade_table_entry entry;
	entry.Name = name;
	entry.ShortName = short_name;
	entry.Description = description;
	entry.HasValue = true;
	entry.Type = 'o';
	return add_member(parent, entry);
}

namespace {

// A function, virtual variable or indexer under its parent.
size_t add_callable(char type, const char* name, lua_CFunction function, size_t parent,
	ZRK_vector<ZRK_string> overloads, const char* description, const char* return_type,
	const char* return_description, const game_version& deprecation_version, const char* deprecation_message)
{
	HCO_ASSERT_MSG(strcmp(name, "__gc") != 0, "__gc is a reserved function name! An API function may not use it!");
	ade_table_entry entry;
	entry.Name = name;
	entry.Function = function;
	entry.Overloads = overloads.empty() ? ZRK_vector<ZRK_string>{""} : std::move(overloads);
	entry.Description = description;
	entry.ReturnType = return_type;
	entry.ReturnDescription = return_description;
	entry.DeprecationVersion = deprecation_version;
	entry.DeprecationMessage = deprecation_message;
	entry.HasValue = true;
	entry.Type = type;
	return add_member(parent, entry);
}

} // namespace

size_t ade_register_function(const char* name, lua_CFunction function, size_t parent,
	ZRK_vector<ZRK_string> overloads, const char* description, const char* return_type,
	const char* return_description, game_version deprecation_version, const char* deprecation_message)
{
	return add_callable('u', name, function, parent, std::move(overloads), description, return_type,
		return_description, deprecation_version, deprecation_message);
}

size_t ade_register_virtvar(const char* name, lua_CFunction function, size_t parent, const char* setter_type,
	const char* description, const char* return_type, const char* return_description,
	game_version deprecation_version, const char* deprecation_message)
{
	return add_callable('v', name, function, parent, {setter_type != nullptr ? setter_type : ""}, description,
		return_type, return_description, deprecation_version, deprecation_message);
}

size_t ade_register_indexer(lua_CFunction function, size_t parent, ZRK_vector<ZRK_string> overloads,
	const char* description, const char* return_type, const char* return_description)
{
	return add_callable('u', "__indexer", function, parent, std::move(overloads), description, return_type,
		return_description, game_version{}, nullptr);
}

size_t ade_register_is_valid(const size_t& type_index)
{
	ade_table_entry entry;
	entry.Name = "isValid";
	entry.Function = &luacpp::util::guarded<is_valid_function>;
	entry.TypeIndexRef = &type_index;
	entry.Description = "Detects whether handle is valid";
	entry.ReturnType = "boolean";
	entry.ReturnDescription = "true if valid, false if handle is invalid, nil if a syntax/type error occurs";
	entry.HasValue = true;
	entry.Type = 'u';
	return add_member(type_index, entry);
}

size_t ade_register_object_type(const char* name, const char* description, size_t size, lua_CFunction destructor,
	const ade_object_options& options)
{
	ade_table_entry entry;
	entry.Name = name;
	entry.Description = description;
	entry.Type = 'o';
	entry.HasValue = false;
	entry.Size = size;
	entry.SuperClassIndex = options.parent;
	entry.ValidityFunction = options.validity;
	entry.Destructor = destructor;
	entry.Serializer = options.serializer != nullptr ? options.serializer : &ade_serialize_unsupported;
	entry.Deserializer = options.deserializer != nullptr ? options.deserializer : &ade_deserialize_unsupported;
	return ade_registry_add_entry(entry);
}

void ade_finish_object_type(const size_t& index_cell, const ade_object_options& options)
{
	ade_table_entry& entry = ade_registry_get_entry(index_cell);
	if (entry.Destructor != nullptr) {
		entry.TypeIndexRef = &index_cell;
	}
	if (options.is_valid_member && options.parent == Object_type_none) {
		ade_register_is_valid(index_cell);
	}
}

const char* ade_operator_symbol(const char* name)
{
	if (name == nullptr) {
		return nullptr;
	}
	for (const auto& row : OPERATORS) {
		if (strcmp(row.name, name) == 0) {
			return row.symbol;
		}
	}
	return nullptr;
}

bool ade_is_builtin_type_name(const char* name)
{
	if (name == nullptr) {
		return false;
	}
	for (const char* builtin : BUILTIN_TYPE_NAMES) {
		if (strcasecmp(builtin, name) == 0) {
			return true;
		}
	}
	return false;
}

// -------------------------------------------------------------------------------------------------
// Types of objects

const char* ade_type_metatable_name(size_t type_index)
{
	ade_registry& registry = ade_registry_get();
	if (type_index >= registry.size()) {
		return "";
	}
	const char* name = registry._table_entries[type_index].Name;
	return name != nullptr ? name : "";
}

const char* ade_type_display_name(size_t type_index)
{
	ade_registry& registry = ade_registry_get();
	if (type_index >= registry.size()) {
		return "<unknown>";
	}
	return name_or(registry._table_entries[type_index], "");
}

bool ade_object_is_valid(size_t type_index, const void* payload)
{
	ade_registry& registry = ade_registry_get();
	size_t current = type_index;
	// The chain is short; the bound only guards against a corrupt loop.
	for (size_t steps = 0; current < registry.size() && steps <= registry.size(); ++steps) {
		const ade_table_entry& entry = registry._table_entries[current];
		if (entry.ValidityFunction != nullptr) {
			return entry.ValidityFunction(payload);
		}
		current = entry.SuperClassIndex;
	}
	return true;
}

bool ade_object_type_matches(lua_State* L, int index, size_t type_index, bool pop_on_failure)
{
	return luacpp::convert::isUserdataType(L, index, type_index, pop_on_failure);
}

bool ade_check_object_type(lua_State* L, int index, size_t type_index)
{
	return luacpp::convert::checkUserdataType(L, index, type_index);
}

// -------------------------------------------------------------------------------------------------
// Lua-side handlers

int ade_lua_error_handler(lua_State* L)
{
	// The message survives the report, which empties this function's stack.
	const ZRK_string message = text_or_placeholder(L, -1);
	if (!luacpp::util::has_pending_exception()) {
		try {
			dialogs_report_lua_error(L, nullptr);
		} catch (...) {
			// A non-interactive report throws; the interpreter must not see it.
			luacpp::util::set_pending_exception(std::current_exception());
		}
	}
	lua_settop(L, 0);
	lua_pushlstring(L, message.data(), message.size());
	return 1;
}

int ade_index_handler(lua_State* L)
{
	const bool set_mode = lua_toboolean(L, lua_upvalueindex(2)) != 0;

	if (lua_istable(L, 1) && !set_mode) {
		lua_pushvalue(L, 2);
		lua_rawget(L, 1);
		if (!lua_isnil(L, -1)) {
			return 1;
		}
		lua_pop(L, 1);
	}

	const char* type_name = nullptr;
	if (lua_getmetatable(L, 1) != 0) {
		const int metatable = lua_gettop(L);
		lua_pushcfunction(L, &ade_lua_error_handler);
		const int handler = lua_gettop(L);

		lua_pushstring(L, "__adeid");
		lua_rawget(L, metatable);
		if (lua_isnumber(L, -1) != 0) {
			const auto id = static_cast<size_t>(lua_tonumber(L, -1));
			ade_registry& registry = ade_registry_get();
			if (id < registry.size()) {
				type_name = registry._table_entries[id].Name;
			}
		}
		lua_pop(L, 1);

		lua_pushstring(L, "__ademembers");
		lua_rawget(L, metatable);
		if (lua_istable(L, -1)) {
			lua_pushvalue(L, 2);
			lua_rawget(L, -2);
			if (!lua_isnil(L, -1)) {
				return 1;
			}
			lua_pop(L, 1);
		}
		lua_pop(L, 1);

		lua_pushstring(L, "__virtvars");
		lua_rawget(L, metatable);
		if (lua_istable(L, -1)) {
			lua_pushvalue(L, 2);
			lua_rawget(L, -2);
			if (lua_isfunction(L, -1)) {
				const int function = lua_gettop(L);
				lua_pushboolean(L, set_mode ? 1 : 0);
				if (lua_setupvalue(L, function, 2) == nullptr) {
					lua_pop(L, 1);
					dialogs_report_lua_error(L, "Unable to set upvalue for virtual variable");
				}
				const int base = lua_gettop(L) - 1;
				lua_pushvalue(L, 1);
				int count = 1;
				for (int i = 3; i <= handler - 2; ++i) {
					lua_pushvalue(L, i);
					++count;
				}
				lua_pcall(L, count, LUA_MULTRET, handler);
				return lua_gettop(L) - base;
			}
			lua_pop(L, 1);
		}
		lua_pop(L, 1);

		lua_pushstring(L, "__indexer");
		lua_rawget(L, metatable);
		if (lua_isfunction(L, -1)) {
			const int function = lua_gettop(L);
			lua_pushboolean(L, set_mode ? 1 : 0);
			if (lua_setupvalue(L, function, 2) == nullptr) {
				lua_pop(L, 1);
				dialogs_report_lua_error(L, "Unable to set upvalue for indexer");
			}
			const int base = lua_gettop(L) - 1;
			for (int i = 1; i <= handler - 2; ++i) {
				lua_pushvalue(L, i);
			}
			lua_pcall(L, handler - 2, LUA_MULTRET, handler);
			return lua_gettop(L) - base;
		}
		lua_pop(L, 1);
		lua_pop(L, 2);
	}

	if (set_mode && lua_istable(L, 1)) {
		lua_pushvalue(L, 2);
		lua_pushvalue(L, 3);
		lua_rawset(L, 1);
		lua_pushvalue(L, 3);
		return 1;
	}

	lua_pushvalue(L, 2);
	const char* key = lua_tostring(L, -1);
	const ZRK_string key_text = key != nullptr ? key : UNCONVERTIBLE;
	lua_pop(L, 1);
	if (type_name != nullptr) {
		dialogs_report_lua_error(L, "Could not find index '%s' in type '%s'", key_text.c_str(), type_name);
	} else {
		dialogs_report_lua_error(L, "Could not find index '%s'", key_text.c_str());
	}
	return 0;
}

} // namespace scripting

// -------------------------------------------------------------------------------------------------
// Value texts

namespace {

// "Table [name]" for a table or userdata whose metatable carries an API type, "non-default Table"
// for another metatable, "Table w/ no metatable" without one.
ZRK_string object_text(lua_State* L, int position, const char* kind)
{
	ZRK_string text;
	if (lua_getmetatable(L, position) == 0) {
		sprintf(text, "%s w/ no metatable", kind);
		return text;
	}
	lua_pushstring(L, "__adeid");
	lua_rawget(L, -2);
	if (lua_isnumber(L, -1) != 0) {
		const auto id = static_cast<size_t>(lua_tonumber(L, -1));
		lua_pop(L, 2);
		const char* name = scripting::ade_type_display_name(id);
		sprintf(text, "%s [%s]", kind, name);
		return text;
	}
	lua_pop(L, 2);
	sprintf(text, "non-default %s", kind);
	return text;
}

const char* const UNCONVERTIBLE_TEXT = "<UNABLE TO CONVERT TO STRING>";

ZRK_string tostring_or_placeholder(lua_State* L, int position)
{
	const char* text = lua_tostring(L, position);
	return text != nullptr ? text : UNCONVERTIBLE_TEXT;
}

} // namespace

ZRK_string lua_value_text(lua_State* L, int position, bool verbose)
{
	if (position < 0 && position > LUA_REGISTRYINDEX) {
		position = lua_gettop(L) + position + 1;
	}

	ZRK_string text;
	switch (lua_type(L, position)) {
	case LUA_TNIL:
		return "nil";
	case LUA_TBOOLEAN:
		if (verbose) {
			sprintf(text, "Boolean [%d]", lua_toboolean(L, position) ? 1 : 0);
			return text;
		}
		return lua_toboolean(L, position) ? "true" : "false";
	case LUA_TLIGHTUSERDATA:
		return "Light userdata";
	case LUA_TNUMBER:
		sprintf(text, verbose ? "Number [%f]" : "%f", static_cast<double>(lua_tonumber(L, position)));
		return text;
	case LUA_TSTRING:
		if (verbose) {
			sprintf(text, "String [%s]", tostring_or_placeholder(L, position).c_str());
			return text;
		}
		return tostring_or_placeholder(L, position);
	case LUA_TTABLE:
		text = object_text(L, position, "Table");
		if (verbose) {
			lua_pushnil(L);
			if (lua_next(L, position) != 0) {
				// Stack: key, value. Text of a copy of the key (lua_tostring would convert it).
				lua_pushvalue(L, -2);
				const ZRK_string key = tostring_or_placeholder(L, -1);
				lua_pop(L, 3);
				text += ", First key: [" + key + "]";
			}
		}
		return text;
	case LUA_TFUNCTION: {
		text = "Function";
		const char* name = lua_getupvalue(L, position, 1);
		if (name != nullptr) {
			text += " " + tostring_or_placeholder(L, -1) + "()";
			lua_pop(L, 1);
		}
		return text;
	}
	case LUA_TUSERDATA:
		return object_text(L, position, "Userdata");
	case LUA_TTHREAD:
		return "Thread";
	default:
		if (!verbose) {
			return "Unknown Lua type";
		}
		sprintf(text, "<UNKNOWN>: %s (%f) (%s)", lua_typename(L, lua_type(L, position)),
			static_cast<double>(lua_tonumber(L, position)), tostring_or_placeholder(L, position).c_str());
		return text;
	}
}

void lua_stack_dump_text(lua_State* L, char* buffer, size_t size)
{
	if (buffer == nullptr || size == 0) {
		return;
	}
	ZRK_string dump = buffer;
	const int top = lua_gettop(L);
	for (int position = 1; position <= top; ++position) {
		ZRK_string line;
		sprintf(line, "\r\n%d: ", position);
		dump += line;
		dump += lua_value_text(L, position, true);
	}
	const size_t length = dump.size() < size - 1 ? dump.size() : size - 1;
	memcpy(buffer, dump.data(), length);
	buffer[length] = '\0';
}
