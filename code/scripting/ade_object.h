#pragma once
// How engine values cross into Lua as objects of the scripting API's object types. An object is a
// full userdata holding one payload (an object handle, a class index, a vector, ...) with the
// metatable of its type; the records below carry a payload and its type into the pushers and the
// argument readers.

#include <lua.hpp>

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace scripting {

// The registry index that names no type: the 32-bit all-ones value, held in a 64-bit field.
constexpr size_t Object_type_none = 4294967295u;

// A payload to push, with the type to push it as.
template <typename T>
struct ade_object_value {
	size_t idx;
	T value;
};

// Where a read copies the payload of an argument of the expected type.
template <typename T>
struct ade_object_data {
	size_t idx;
	T* value;
};

// Where a read stores the address of the payload inside the Lua userdata.
template <typename T>
struct ade_object_pointer {
	size_t idx;
	T** value;
};

// The descriptor of one object type: makes the records for its type index.
template <typename T>
class ade_obj {
  public:
	explicit ade_obj(size_t index) : m_index(index) {}

	size_t GetIdx() const { return m_index; }
	// The cell itself, for the entries that keep a pointer to it.
	const size_t& GetIdxRef() const { return m_index; }
	ade_object_value<T> Set(T value) const { return {m_index, std::move(value)}; }
	ade_object_data<T> Get(T* destination) const { return {m_index, destination}; }
	ade_object_pointer<T> GetPtr(T** destination) const { return {m_index, destination}; }

  private:
	size_t m_index;
};

// The name under which the type's metatable lies in the Lua registry (the entry's Name).
const char* ade_type_metatable_name(size_t type_index);
// The name messages print for a type: its Name, else its ShortName, else "".
const char* ade_type_display_name(size_t type_index);

// Whether a payload of the type still names something: the verdict of the first validity function
// along the type's derivation chain, true when the chain has none.
bool ade_object_is_valid(size_t type_index, const void* payload);

// True when the value at the index is a full userdata whose metatable names the type as its own
// ("__adeid") or as the type it derives from ("__adederivid"). On a mismatch the metatable and the
// two fields stay pushed for the caller unless pop_on_failure is set.
bool ade_object_type_matches(lua_State* L, int index, size_t type_index, bool pop_on_failure);
// As above, reporting "Argument %d is the wrong type of userdata; ..." on a mismatch; the stack
// is left as it was either way.
bool ade_check_object_type(lua_State* L, int index, size_t type_index);

// Pushes the payload as a new userdata of its type (no validity test).
template <typename T>
void ade_push_object_userdata(lua_State* L, ade_object_value<T>&& object)
{
	void* block = lua_newuserdata(L, sizeof(T));
	lua_getfield(L, LUA_REGISTRYINDEX, ade_type_metatable_name(object.idx));
	lua_setmetatable(L, -2);
	new (block) T(std::move(object.value));
}

// Copies the payload of the object at the stack index into the destination; false (nothing
// removed) when the value there is not of the type.
template <typename T>
bool ade_get_object_payload(lua_State* L, const ade_object_data<T>& object, int index, bool remove)
{
	if (index < 0 && index > LUA_REGISTRYINDEX) {
		index = lua_gettop(L) + index + 1;
	}
	if (!ade_check_object_type(L, index, object.idx)) {
		return false;
	}
	*object.value = *static_cast<T*>(lua_touserdata(L, index));
	if (remove) {
		lua_remove(L, index);
	}
	return true;
}

} // namespace scripting
