#pragma once
// The scripting API registry: every library, object type, function, virtual variable, indexer and
// operator that scripts can reach is one entry, registered while the program starts and turned
// into Lua values and metatables when the Lua state is created. Also the services the rest of the
// scripting code shares: the standard error handler, value texts, the stack dump and pushing a
// world object under its most specific type.

#include "globalincs/types.h"
#include "globalincs/version.h"
#include "scripting/ade_object.h"
#include "scripting/lua/LuaValue.h"

#include <lua.hpp>

#include <cstddef>
#include <stdexcept>

namespace scripting {

// The exception of the network serialisers of object types.
class lua_net_exception : public std::runtime_error {
  public:
	explicit lua_net_exception(const std::string& message) : std::runtime_error(message) {}
};

struct ade_table_entry;

// Writes an object's payload into a packet at packet_size and advances it.
using ade_serializer = void (*)(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value,
	ubyte* data, int& packet_size);
// Fills a new payload from a packet at offset and advances it.
using ade_deserializer = void (*)(lua_State* L, const ade_table_entry& entry, char* destination, ubyte* data,
	int& offset);

// The defaults of types that cannot travel: both report a script error and throw lua_net_exception.
void ade_serialize_unsupported(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value,
	ubyte* data, int& packet_size);
void ade_deserialize_unsupported(lua_State* L, const ade_table_entry& entry, char* destination, ubyte* data,
	int& offset);

// The pair of types whose payload is one plain 4-byte value (a class, team or wing index and the
// like), copied byte for byte; the deserializer refuses a payload its type does not accept.
void ade_serialize_int_payload(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value,
	ubyte* data, int& packet_size);
void ade_deserialize_int_payload(lua_State* L, const ade_table_entry& entry, char* destination, ubyte* data,
	int& offset);
// The same for 8-byte payloads (timestamps and time spans).
void ade_serialize_int64_payload(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value,
	ubyte* data, int& packet_size);
void ade_deserialize_int64_payload(lua_State* L, const ade_table_entry& entry, char* destination, ubyte* data,
	int& offset);

// The most members one entry holds.
constexpr size_t ADE_MAX_SUBENTRIES = 256;

struct ade_table_entry {
	const char* Name = nullptr;
	// A second name under which the same value is reachable ("bit" for "BitOps").
	const char* ShortName = nullptr;

	size_t OwnIndex = Object_type_none;
	// The library or type the entry belongs to; Object_type_none at top level.
	size_t ParentIndex = Object_type_none;
	// For an object type, the type it derives from.
	size_t SuperClassIndex = Object_type_none;

	// Libraries, functions and virtual variables make a Lua value of their own; object types do not.
	bool HasValue = false;
	// 'o' library or object type, 'u' function (also indexers and operators), 'v' virtual variable.
	char Type = 0;

	lua_CFunction Function = nullptr;
	// The variable holding the index of the object type this entry serves; handed to the entry's
	// closures as a light userdata (third upvalue).
	const size_t* TypeIndexRef = nullptr;
	bool (*ValidityFunction)(const void* payload) = nullptr;
	// Becomes the metatable's "__gc" for types whose payload owns something.
	lua_CFunction Destructor = nullptr;
	size_t Size = 0;
	ade_serializer Serializer = nullptr;
	ade_deserializer Deserializer = nullptr;

	// One argument-list text per documented way of calling.
	ZRK_vector<ZRK_string> Overloads{""};
	const char* Description = nullptr;
	const char* ReturnType = nullptr;
	const char* ReturnDescription = nullptr;
	game_version DeprecationVersion;
	const char* DeprecationMessage = nullptr;

	size_t NumSubentries = 0;
	size_t Subentries[ADE_MAX_SUBENTRIES] = {};

	// Name, else ShortName, else null.
	const char* GetName() const { return Name != nullptr ? Name : ShortName; }
	// Library, dot, nested library, dot, member.
	ZRK_string GetFullPath() const;

	// Adds a member under this entry, or overwrites the member of the same name in place; returns
	// the member's index.
	size_t AddSubentry(ade_table_entry& member);

	// Builds the Lua side of the entry and its members: the value goes into the table at
	// table_index, operators and virtual variables into the metatable at metatable_index.
	// Returns 0 when a metatable cannot be created.
	int SetTable(lua_State* L, int table_index, int metatable_index);

	bool IsDeprecated() const;
};

class ade_registry {
  public:
	size_t addEntry(const ade_table_entry& entry);
	// Asserts on an index out of range.
	ade_table_entry& getEntry(size_t index);
	size_t size() const { return _table_entries.size(); }

	// The built-in type names followed by the name of every object type, in registration order.
	const ZRK_vector<ZRK_string>& knownTypeNames() const { return _type_names; }

	// For tests that register entries of their own: drops every entry from that index on.
	void truncate(size_t size);

	ZRK_vector<ade_table_entry> _table_entries;

  private:
	friend ade_registry& ade_registry_get();
	ade_registry();

	ZRK_vector<ZRK_string> _type_names;
};

ade_registry& ade_registry_get();
ade_table_entry& ade_registry_get_entry(size_t index);
size_t ade_registry_add_entry(const ade_table_entry& entry);

// Registration, for the registration records of libraries and object types; each returns the new
// entry's index. A parent of Object_type_none registers at top level.
size_t ade_register_library(const char* name, size_t parent, const char* short_name, const char* description);
size_t ade_register_function(const char* name, lua_CFunction function, size_t parent,
	ZRK_vector<ZRK_string> overloads, const char* description, const char* return_type,
	const char* return_description, game_version deprecation_version = {}, const char* deprecation_message = nullptr);
size_t ade_register_virtvar(const char* name, lua_CFunction function, size_t parent, const char* setter_type,
	const char* description, const char* return_type, const char* return_description,
	game_version deprecation_version = {}, const char* deprecation_message = nullptr);
size_t ade_register_indexer(lua_CFunction function, size_t parent, ZRK_vector<ZRK_string> overloads,
	const char* description, const char* return_type, const char* return_description);
// Adds the automatic "isValid" member to the type whose index the variable holds.
size_t ade_register_is_valid(const size_t& type_index);

// The documentation symbol of an operator's metamethod name ("__add" -> "+"), or null for a name
// that is no operator.
const char* ade_operator_symbol(const char* name);

// Whether the name is one of Lua's own type names or "any" / "void" (compared without regard to
// case), as opposed to an object type of the registry.
bool ade_is_builtin_type_name(const char* name);

// The message handler of protected calls: reports the Lua error on top of the stack as a script
// error (with the traceback) and hands the message back.
int ade_lua_error_handler(lua_State* L);

// The __index / __newindex handler of every API metatable.
int ade_index_handler(lua_State* L);

// The typed handle of the object in a slot: "ship" for a ship, "weapon" for a weapon, ..., and
// "object" for the others or for a slot number outside the table ({-1, -1}).
struct object_h;
ade_object_value<object_h> ade_object_for_objnum(int objnum);

} // namespace scripting

// The text of the value at a stack position; verbose adds the type ("Number [%f]").
// Leaves the stack as it found it.
ZRK_string lua_value_text(lua_State* L, int position, bool verbose);

// Appends "\r\n<position>: <verbose text>" for every stack position to the text already in the
// buffer, cut to fit and always terminated.
void lua_stack_dump_text(lua_State* L, char* buffer, size_t size);
