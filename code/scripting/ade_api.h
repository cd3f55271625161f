#pragma once
// The registration records of the scripting API: libraries, object types and their members are
// declared at file scope with these macros and enter the registry while the program starts.
//
//   ADE_LIB(l_Base, "Base", "ba", "Base functions");
//   ADE_FUNC(print, l_Base, "string Message", "Prints a string", nullptr, nullptr) { ... }
//
// Libraries and object types are reached through getters, so a parent is registered before its
// first member whatever the order in which files are initialised. Every function is run under the
// exception bridge of luacpp::util::guarded.

#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/lua/LuaUtil.h"

#include <type_traits>

namespace scripting {

inline size_t ade_parent_index(size_t library)
{
	return library;
}
template <typename T>
size_t ade_parent_index(const ade_obj<T>& type)
{
	return type.GetIdx();
}

// One argument text as an overload list; a missing text is the empty one.
inline ZRK_vector<ZRK_string> ade_overloads(const char* text)
{
	return {text != nullptr ? text : ""};
}

// The collection handler of types whose payload owns something: destroys the payload in place.
template <typename T>
int ade_object_destructor(lua_State* L)
{
	// Only a block of the payload's size can hold one (a script can move metatables with the
	// debug library).
	if (lua_type(L, 1) == LUA_TUSERDATA && lua_objlen(L, 1) == sizeof(T)) {
		static_cast<T*>(lua_touserdata(L, 1))->~T();
	}
	return 0;
}

struct ade_object_options {
	size_t parent = Object_type_none;
	bool (*validity)(const void* payload) = nullptr;
	// The automatic "isValid" member; never on a derived type, which uses its parent's.
	bool is_valid_member = true;
	// The network form; none means the type cannot travel.
	ade_serializer serializer = nullptr;
	ade_deserializer deserializer = nullptr;
};

size_t ade_register_object_type(const char* name, const char* description, size_t size, lua_CFunction destructor,
	const ade_object_options& options);
// Points the type's entry at its index cell and adds the automatic member where asked.
void ade_finish_object_type(const size_t& index_cell, const ade_object_options& options);

template <typename T>
class ade_obj_holder {
  public:
	ade_obj_holder(const char* name, const char* description, ade_object_options options)
		: m_obj(ade_register_object_type(name, description, sizeof(T),
			  std::is_trivially_destructible<T>::value ? nullptr : &luacpp::util::guarded<ade_object_destructor<T>>,
			  options))
	{
		ade_finish_object_type(m_obj.GetIdxRef(), options);
	}
	const ade_obj<T>& get() const { return m_obj; }

  private:
	ade_obj<T> m_obj;
};

} // namespace scripting

#define ADE_CONCAT_INNER(a, b) a##b
#define ADE_CONCAT(a, b) ADE_CONCAT_INNER(a, b)

// size_t getter(): the library's registry index.
#define ADE_LIB(getter, name, short_name, description)                                                        \
	size_t getter()                                                                                          \
	{                                                                                                        \
		static const size_t index =                                                                          \
			::scripting::ade_register_library(name, ::scripting::Object_type_none, short_name, description); \
		return index;                                                                                        \
	}                                                                                                        \
	static const size_t ADE_CONCAT(getter, _registered) = getter()

#define ADE_LIB_DERIV(getter, name, short_name, description, parent)                                   \
	size_t getter()                                                                                   \
	{                                                                                                 \
		static const size_t index = ::scripting::ade_register_library(name,                           \
			::scripting::ade_parent_index(parent()), short_name, description);                        \
		return index;                                                                                 \
	}                                                                                                 \
	static const size_t ADE_CONCAT(getter, _registered) = getter()

// const ade_obj<type>& getter(): the object type's descriptor. The options name a parent type
// (index), a validity test, and whether the automatic "isValid" member is added.
#define ADE_OBJ_OPTIONS(getter, type, name, description, options)                              \
	const ::scripting::ade_obj<type>& getter()                                                 \
	{                                                                                          \
		static const ::scripting::ade_obj_holder<type> holder(name, description, options);   \
		return holder.get();                                                                   \
	}                                                                                          \
	static const ::scripting::ade_obj<type>& ADE_CONCAT(getter, _registered) = getter()

#define ADE_OBJ(getter, type, name, description) \
	ADE_OBJ_OPTIONS(getter, type, name, description, ::scripting::ade_object_options{})

#define ADE_OBJ_NO_MULTI ADE_OBJ

#define ADE_OBJ_DERIV(getter, type, name, description, parent)                              \
	ADE_OBJ_OPTIONS(getter, type, name, description,                                        \
		(::scripting::ade_object_options{::scripting::ade_parent_index(parent()), nullptr, false}))

#define ADE_BODY(parent, name) ADE_CONCAT(ADE_CONCAT(ADE_CONCAT(l_, parent), _), ADE_CONCAT(name, _f))
#define ADE_INDEX(parent, name) ADE_CONCAT(ADE_CONCAT(ADE_CONCAT(l_, parent), _), ADE_CONCAT(name, _idx))

#define ADE_FUNC_DEPRECATED(name, parent, args, description, return_type, return_description, version, message) \
	static int ADE_BODY(parent, name)(lua_State * L);                                                           \
	static const size_t ADE_INDEX(parent, name) = ::scripting::ade_register_function(#name,                    \
		&::luacpp::util::guarded<ADE_BODY(parent, name)>, ::scripting::ade_parent_index(parent()),             \
		::scripting::ade_overloads(args), description, return_type, return_description, version, message);     \
	static int ADE_BODY(parent, name)(lua_State * L)

#define ADE_FUNC(name, parent, args, description, return_type, return_description) \
	ADE_FUNC_DEPRECATED(name, parent, args, description, return_type, return_description, game_version{}, nullptr)

// A function with several documented call forms: overloads is a braced list of texts.
#define ADE_FUNC_OVERLOADED(name, parent, overloads, description, return_type, return_description)             \
	static int ADE_BODY(parent, name)(lua_State * L);                                                           \
	static const size_t ADE_INDEX(parent, name) = ::scripting::ade_register_function(#name,                    \
		&::luacpp::util::guarded<ADE_BODY(parent, name)>, ::scripting::ade_parent_index(parent()),             \
		ZRK_vector<ZRK_string> overloads, description, return_type, return_description);                        \
	static int ADE_BODY(parent, name)(lua_State * L)

#define ADE_VIRTVAR_DEPRECATED(name, parent, setter_type, description, return_type, return_description, version, \
	message)                                                                                                    \
	static int ADE_BODY(parent, name)(lua_State * L);                                                           \
	static const size_t ADE_INDEX(parent, name) = ::scripting::ade_register_virtvar(#name,                     \
		&::luacpp::util::guarded<ADE_BODY(parent, name)>, ::scripting::ade_parent_index(parent()),             \
		setter_type, description, return_type, return_description, version, message);                           \
	static int ADE_BODY(parent, name)(lua_State * L)

#define ADE_VIRTVAR(name, parent, setter_type, description, return_type, return_description) \
	ADE_VIRTVAR_DEPRECATED(name, parent, setter_type, description, return_type, return_description, game_version{}, \
		nullptr)

#define ADE_INDEXER(parent, args, description, return_type, return_description)                                 \
	static int ADE_BODY(parent, __indexer)(lua_State * L);                                                      \
	static const size_t ADE_INDEX(parent, __indexer) = ::scripting::ade_register_indexer(                      \
		&::luacpp::util::guarded<ADE_BODY(parent, __indexer)>, ::scripting::ade_parent_index(parent()),        \
		::scripting::ade_overloads(args), description, return_type, return_description);                        \
	static int ADE_BODY(parent, __indexer)(lua_State * L)

// An indexer with several documented call forms: overloads is a braced list of texts.
#define ADE_INDEXER_OVERLOADED(parent, overloads, description, return_type, return_description)                \
	static int ADE_BODY(parent, __indexer)(lua_State * L);                                                      \
	static const size_t ADE_INDEX(parent, __indexer) = ::scripting::ade_register_indexer(                      \
		&::luacpp::util::guarded<ADE_BODY(parent, __indexer)>, ::scripting::ade_parent_index(parent()),        \
		ZRK_vector<ZRK_string> overloads, description, return_type, return_description);                       \
	static int ADE_BODY(parent, __indexer)(lua_State * L)

// Inside a virtual variable or indexer: whether the call assigns a value.
#define ADE_SETTING_VAR (lua_toboolean(L, lua_upvalueindex(2)) != 0)

// The usual result of a function whose arguments could not be read.
#define ADE_RETURN_NIL return 0
#define ADE_RETURN_TRUE return ::scripting::ade_push_results(L, "b", true)
#define ADE_RETURN_FALSE return ::scripting::ade_push_results(L, "b", false)
