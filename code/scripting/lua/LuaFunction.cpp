#include "scripting/lua/LuaFunction.h"

#include "scripting/lua/LuaTable.h"
#include "scripting/lua/LuaUtil.h"

#include <new>

namespace luacpp {

namespace {

int collect_callable(lua_State* L)
{
	using Callable = LuaFunction::Callable;
	auto* callable = static_cast<Callable*>(lua_touserdata(L, 1));
	if (callable != nullptr && lua_objlen(L, 1) == sizeof(Callable)) {
		callable->~Callable();
	}
	return 0;
}

int dispatch_callable(lua_State* L)
{
	const int count = lua_gettop(L);
	auto* callable = static_cast<LuaFunction::Callable*>(lua_touserdata(L, lua_upvalueindex(1)));

	LuaValueList arguments;
	arguments.reserve(static_cast<size_t>(count));
	for (int position = 1; position <= count; ++position) {
		LuaValue argument;
		convert::popValue(L, argument, position, false);
		arguments.push_back(std::move(argument));
	}

	const LuaValueList results = (*callable)(L, arguments);

	lua_settop(L, 0);
	lua_checkstack(L, static_cast<int>(results.size()));
	for (const auto& result : results) {
		if (!result.pushValue(L, true)) {
			// Lua takes the returned count from the top of the stack: a missing value would hand
			// the caller whatever lies below this call.
			lua_pushnil(L);
		}
	}
	return static_cast<int>(results.size());
}

} // namespace

LuaFunction::~LuaFunction() = default;

LuaFunction LuaFunction::createFromCode(lua_State* state, const ZRK_string& code, const ZRK_string& name)
{
	if (luaL_loadbuffer(state, code.data(), code.size(), name.c_str()) != 0) {
		size_t length = 0;
		const char* message = lua_tolstring(state, -1, &length);
		ZRK_string text = message != nullptr ? ZRK_string(message, length) : ZRK_string();
		lua_pop(state, 1);
		throw LuaException(text);
	}
	LuaFunction function;
	try {
		function.setReference(UniqueLuaReference::create(state, -1));
	} catch (...) {
		lua_pop(state, 1);
		throw;
	}
	lua_pop(state, 1);
	return function;
}

LuaFunction LuaFunction::createFromCFunction(lua_State* state, lua_CFunction function, const LuaValueList& upvalues)
{
	lua_checkstack(state, static_cast<int>(upvalues.size()) + 1);
	for (const auto& upvalue : upvalues) {
		if (!upvalue.pushValue(state, true)) {
			// Every upvalue slot must be filled, or the closure would capture stack garbage.
			lua_pushnil(state);
		}
	}
	lua_pushcclosure(state, function, static_cast<int>(upvalues.size()));
	LuaFunction result;
	result.setReference(UniqueLuaReference::create(state, -1));
	lua_pop(state, 1);
	return result;
}

LuaFunction LuaFunction::createFromStdFunction(lua_State* state, Callable function)
{
	LuaTable metatable = LuaTable::create(state);
	metatable.addValue("__gc", &util::guarded<collect_callable>);

	void* block = lua_newuserdata(state, sizeof(Callable));
	new (block) Callable(std::move(function));
	metatable.pushValue(state);
	lua_setmetatable(state, -2);

	LuaValue holder;
	holder.setReference(UniqueLuaReference::create(state, -1));
	lua_pop(state, 1);

	return createFromCFunction(state, &util::guarded<dispatch_callable>, {holder});
}

void LuaFunction::setReference(const LuaReference& reference)
{
	if (reference) {
		if (!reference->isValid()) {
			throw LuaException("Reference does not refer to a function!");
		}
		lua_State* state = reference->getState();
		reference->pushValue(state);
		if (lua_type(state, -1) != LUA_TFUNCTION) {
			lua_pop(state, 1);
			throw LuaException("Reference does not refer to a function!");
		}
		lua_pop(state, 1);
	}
	LuaValue::setReference(reference);
}

void LuaFunction::setErrorFunction(const LuaFunction& handler)
{
	m_error_function = handler.getReference();
}

LuaValueList LuaFunction::call(lua_State* thread, const LuaValueList& arguments) const
{
	int handler_position = 0;
	if (m_error_function && m_error_function->isValid()) {
		m_error_function->pushValue(thread);
		handler_position = lua_gettop(thread);
	}
	const int base = lua_gettop(thread);

	if (lua_checkstack(thread, 1 + static_cast<int>(arguments.size())) == 0) {
		if (handler_position != 0) {
			lua_pop(thread, 1);
		}
		throw LuaException("Lua Stack Overflow!");
	}

	pushValue(thread, true);
	int count = 0;
	for (const auto& argument : arguments) {
		if (!argument.pushValue(thread, true)) {
			// An argument without a value still takes its position.
			lua_pushnil(thread);
		}
		++count;
	}

	const int status = lua_pcall(thread, count, LUA_MULTRET, handler_position);
	if (status != 0) {
		lua_settop(thread, base + 1);
		ZRK_string message;
		const int type = lua_type(thread, -1);
		if (type != LUA_TSTRING && type != LUA_TNUMBER) {
			message = "Invalid lua value on stack!";
		} else {
			size_t length = 0;
			const char* text = lua_tolstring(thread, -1, &length);
			message = text != nullptr ? ZRK_string(text, length) : "Failed to get error message from Lua stack!";
		}
		lua_settop(thread, base);
		if (handler_position != 0) {
			lua_pop(thread, 1);
		}
		util::rethrow_pending_exception();
		throw LuaException(message);
	}

	const int result_count = lua_gettop(thread) - base;
	LuaValueList results(static_cast<size_t>(result_count));
	for (int i = result_count - 1; i >= 0; --i) {
		convert::popValue(thread, results[static_cast<size_t>(i)], -1, true);
	}
	if (handler_position != 0) {
		lua_pop(thread, 1);
	}
	util::rethrow_pending_exception();
	return results;
}

} // namespace luacpp
