#include "scripting/lua/LuaUtil.h"

#include "osapi/dialogs.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/lua/LuaValue.h"

#include <cstring>

namespace luacpp {
namespace util {

namespace {

const char* const MAIN_THREAD_KEY = "_lua_mainthread";

std::exception_ptr Pending_exception;

// The text a parked exception raises as a Lua error.
const char* exception_text(const std::exception_ptr& exception)
{
	try {
		std::rethrow_exception(exception);
	} catch (const std::exception& e) {
		// The pointer stays valid: the exception object lives on in the parked pointer.
		return e.what();
	} catch (...) {
	}
	return "Unknown C++ exception";
}

} // namespace

void registerMainThread(lua_State* L)
{
	const bool mainThread = lua_pushthread(L) == 1;
	HCO_ASSERT_MSG(mainThread, "Must be called with the main thread as the parameter!");
	lua_setfield(L, LUA_REGISTRYINDEX, MAIN_THREAD_KEY);
}

lua_State* getMainThread(lua_State* L)
{
	if (lua_pushthread(L) == 1) {
		lua_pop(L, 1);
		return L;
	}
	lua_pushstring(L, MAIN_THREAD_KEY);
	lua_rawget(L, LUA_REGISTRYINDEX);
	lua_State* main_thread = lua_isthread(L, -1) ? lua_tothread(L, -1) : nullptr;
	lua_pop(L, 2);
	return main_thread;
}

vec3d valueToVec3d(const LuaValue& value)
{
	if (value.getValueType() == ValueType::TABLE) {
		LuaTable table;
		table.setReference(value.getReference());

		vec3d result{};
		float* components[3] = {&result.x, &result.y, &result.z};
		int count = 0;
		bool string_keys = false;
		bool other_keys = false;
		for (const auto& pair : table) {
			++count;
			if (count > 3) {
				throw LuaException("Vec3d table has more than three entries!");
			}
			if (pair.second.getValueType() != ValueType::NUMBER) {
				throw LuaException("Value in vec3d table is not a number!");
			}
			const auto number = static_cast<float>(pair.second.getValue<double>());
			if (pair.first.getValueType() == ValueType::STRING) {
				if (other_keys) {
					throw LuaException("Vec3d table has an unexpected format!");
				}
				string_keys = true;
				const ZRK_string key = pair.first.getValue<ZRK_string>();
				if (key == "x" || key == "X") {
					result.x = number;
				} else if (key == "y" || key == "Y") {
					result.y = number;
				} else if (key == "z" || key == "Z") {
					result.z = number;
				} else {
					throw LuaException("Vec3d table has an entry other than x/X, y/Y, or z/Z!");
				}
			} else {
				if (string_keys) {
					throw LuaException("Vec3d table has an unexpected format!");
				}
				other_keys = true;
				*components[count - 1] = number;
			}
		}
		if (count < 3) {
			throw LuaException("Vec3d table has fewer than three entries!");
		}
		return result;
	}
	if (value.getValueType() == ValueType::USERDATA) {
		vec3d result{};
		if (!value.getObject(scripting::api::l_Vector().Get(&result))) {
			throw LuaException("Userdata in vec3d table is not a vector!");
		}
		return result;
	}
	throw LuaException("Vec3d value is of an unhandled type!");
}

void set_pending_exception(std::exception_ptr exception)
{
	// The first exception is the one that ended the run; later ones are its consequences.
	if (!Pending_exception) {
		Pending_exception = std::move(exception);
	}
}

bool has_pending_exception()
{
	return static_cast<bool>(Pending_exception);
}

void rethrow_pending_exception()
{
	if (Pending_exception) {
		std::exception_ptr exception = std::move(Pending_exception);
		Pending_exception = nullptr;
		std::rethrow_exception(exception);
	}
}

void clear_pending_exception()
{
	Pending_exception = nullptr;
}

int call_guarded(lua_State* L, lua_CFunction function)
{
	int result = 0;
	bool failed = false;
	try {
		result = function(L);
	} catch (...) {
		set_pending_exception(std::current_exception());
		failed = true;
	}
	if (!failed) {
		return result;
	}
	// Outside the handler: lua_error does not return, and nothing here needs destroying.
	lua_settop(L, 0);
	lua_pushstring(L, exception_text(Pending_exception));
	return lua_error(L);
}

} // namespace util
} // namespace luacpp
