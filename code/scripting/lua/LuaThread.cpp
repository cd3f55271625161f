#include "scripting/lua/LuaThread.h"

#include <utility>

namespace luacpp {

LuaThread::LuaThread(lua_State* owner, lua_State* coroutine) : LuaValue(owner), m_coroutine(coroutine) {}

LuaThread::~LuaThread() = default;

LuaThread::LuaThread(LuaThread&& other) noexcept
	: LuaValue(std::move(other)), m_coroutine(other.m_coroutine), m_error_callback(std::move(other.m_error_callback))
{
	other.m_error_callback = nullptr;
}

LuaThread& LuaThread::operator=(LuaThread&& other) noexcept
{
	LuaValue::operator=(std::move(other));
	m_coroutine = other.m_coroutine;
	m_error_callback = std::move(other.m_error_callback);
	other.m_error_callback = nullptr;
	return *this;
}

LuaThread LuaThread::create(lua_State* owner, const LuaFunction& body)
{
	lua_State* coroutine = lua_newthread(owner);
	LuaThread thread(owner, coroutine);
	thread.setReference(UniqueLuaReference::create(owner, -1));
	lua_pop(owner, 1);

	// The first resumption finds the body on the coroutine's stack.
	body.pushValue(owner);
	lua_xmove(owner, coroutine, 1);
	return thread;
}

void LuaThread::setReference(const LuaReference& reference)
{
	if (reference && reference->isValid()) {
		lua_State* state = reference->getState();
		reference->pushValue(state);
		const bool is_thread = lua_type(state, -1) == LUA_TTHREAD;
		lua_pop(state, 1);
		if (!is_thread) {
			throw LuaException("Reference does not refer to a thread!");
		}
	}
	LuaValue::setReference(reference);
}

LuaThread::ResumeState LuaThread::resume(const LuaValueList& arguments)
{
	if (!lua_checkstack(m_state, static_cast<int>(arguments.size())) ||
		!lua_checkstack(m_coroutine, static_cast<int>(arguments.size()))) {
		throw LuaException("Lua coroutine failed to resume!");
	}
	int count = 0;
	for (const auto& argument : arguments) {
		if (argument.pushValue(m_state)) {
			++count;
		}
	}
	lua_xmove(m_state, m_coroutine, count);

	const int status = lua_resume(m_coroutine, count);
	if (status != 0 && status != LUA_YIELD) {
		if (m_error_callback && m_error_callback(m_state, m_coroutine)) {
			return ResumeState{true, {}};
		}
		throw LuaException("Lua coroutine failed to resume!");
	}

	ResumeState result;
	result.completed = status == 0;
	const int top = lua_gettop(m_state);
	const int results = lua_gettop(m_coroutine);
	if (!lua_checkstack(m_state, results)) {
		throw LuaException("Lua coroutine failed to resume!");
	}
	lua_xmove(m_coroutine, m_state, results);
	for (int i = 1; i <= results; ++i) {
		LuaValue value(m_state);
		value.setReference(UniqueLuaReference::create(m_state, top + i));
		result.returnVals.push_back(std::move(value));
	}
	lua_settop(m_state, top);
	return result;
}

void LuaThread::setErrorCallback(ErrorCallback callback)
{
	m_error_callback = std::move(callback);
}

} // namespace luacpp
