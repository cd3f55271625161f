#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/lua/LuaUtil.h"

#include "scripting/ade.h"
#include "scripting/lua_fixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using luacpp::LuaException;
using luacpp::LuaFunction;
using luacpp::LuaValue;
using luacpp::LuaValueList;
using luacpp::ValueType;

class LuaFunctionTest : public test::LuaStateTest {
  protected:
	LuaFunction compile(const char* code) { return LuaFunction::createFromCode(L, code, "test chunk"); }

	// The message of the LuaException a call throws; "" when it returns.
	std::string call_error(const LuaFunction& function, const LuaValueList& arguments = {})
	{
		try {
			function.call(L, arguments);
		} catch (const LuaException& e) {
			return e.what();
		}
		return "";
	}
};

TEST_F(LuaFunctionTest, CompileErrorCarriesLuasMessage)
{
	const char* code = "local x = = 1";
	ASSERT_NE(luaL_loadbuffer(L, code, strlen(code), "broken chunk"), 0);
	const std::string expected = lua_tostring(L, -1);
	lua_pop(L, 1);
	EXPECT_NE(expected.find("broken chunk\"]:1:"), std::string::npos) << expected;

	lua_pushstring(L, "below");
	try {
		LuaFunction::createFromCode(L, code, "broken chunk");
		ADD_FAILURE() << "no exception";
	} catch (const LuaException& e) {
		EXPECT_EQ(e.what(), expected);
	}
	EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(LuaFunctionTest, CallReturnsEveryResultInOrder)
{
	lua_pushstring(L, "below");
	const LuaFunction swap = compile("local a, b = ...; return b, a, select('#', ...)");
	EXPECT_EQ(swap.getValueType(), ValueType::FUNCTION);
	EXPECT_EQ(lua_gettop(L), 1);

	const LuaValueList results = swap.call(L, {LuaValue::createValue(L, "first"), LuaValue::createNil(L)});
	ASSERT_EQ(results.size(), 3u);
	EXPECT_EQ(results[0].getValueType(), ValueType::NIL);
	EXPECT_EQ(results[1].getValue<ZRK_string>(), "first");
	EXPECT_EQ(results[2].getValue<int>(), 2);

	EXPECT_TRUE(compile("local unused = 1").call(L).empty());
	EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(LuaFunctionTest, ErrorsBecomeExceptionsAndRestoreTheStack)
{
	const std::pair<const char*, const char*> cases[] = {
		{"error(42, 0)", "42"},
		{"error('plain', 0)", "plain"},
		{"error({})", "Invalid lua value on stack!"},
		{"error(nil)", "Invalid lua value on stack!"},
		{"local t = nil; return t.field", "[string \"test chunk\"]:1: attempt to index local 't' (a nil value)"},
	};
	lua_pushstring(L, "below");
	for (const auto& c : cases) {
		EXPECT_EQ(call_error(compile(c.first)), c.second) << c.first;
		EXPECT_EQ(lua_gettop(L), 1) << c.first;
	}
}

TEST_F(LuaFunctionTest, ArgumentsBeyondTheStackLimitAreRefused)
{
	LuaFunction function = compile("return select('#', ...)");
	function.setErrorFunction(compile("return 'unused'"));
	lua_pushstring(L, "below");
	// Lua never grows a stack past 8000 slots.
	const LuaValueList arguments(8000, LuaValue::createValue(L, 1));
	EXPECT_EQ(call_error(function, arguments), "Lua Stack Overflow!");
	EXPECT_EQ(lua_gettop(L), 1);
	EXPECT_EQ(function.call(L, LuaValueList(7990, arguments[0]))[0].getValue<int>(), 7990);
	EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(LuaFunctionTest, ErrorHandlerDecidesTheMessage)
{
	LuaFunction failing = compile("error('bad', 0)");
	const LuaFunction before = failing;
	failing.setErrorFunction(compile("return 'handled: ' .. ..."));
	const LuaFunction after = failing;

	lua_pushstring(L, "below");
	EXPECT_EQ(call_error(failing), "handled: bad");
	EXPECT_EQ(call_error(after), "handled: bad");
	EXPECT_EQ(call_error(before), "bad");
	EXPECT_EQ(lua_gettop(L), 1);

	// A successful call with a handler takes its results from above the handler.
	LuaFunction working = compile("return 7");
	working.setErrorFunction(compile("return 'unused'"));
	const LuaValueList results = working.call(L);
	ASSERT_EQ(results.size(), 1u);
	EXPECT_EQ(results[0].getValue<int>(), 7);
	EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(LuaFunctionTest, CallOnACoroutineThread)
{
	lua_State* coroutine = lua_newthread(L);
	const LuaFunction add = compile("local a, b = ...; return a + b");
	const LuaValueList results = add.call(coroutine, {LuaValue::createValue(L, 2), LuaValue::createValue(L, 3)});
	ASSERT_EQ(results.size(), 1u);
	EXPECT_EQ(results[0].getValue<int>(), 5);
	EXPECT_EQ(results[0].getLuaState(), L);
	EXPECT_EQ(lua_gettop(coroutine), 0);
	EXPECT_EQ(lua_gettop(L), 1);
}

int upvalue_pair(lua_State* L)
{
	lua_pushvalue(L, lua_upvalueindex(1));
	lua_pushvalue(L, lua_upvalueindex(2));
	return 2;
}

TEST_F(LuaFunctionTest, NativeClosureGetsItsUpvalues)
{
	const LuaFunction closure = LuaFunction::createFromCFunction(L, &upvalue_pair,
		{LuaValue::createValue(L, "one"), LuaValue::createValue(L, 2)});
	EXPECT_EQ(lua_gettop(L), 0);
	const LuaValueList results = closure.call(L);
	ASSERT_EQ(results.size(), 2u);
	EXPECT_EQ(results[0].getValue<ZRK_string>(), "one");
	EXPECT_EQ(results[1].getValue<int>(), 2);
}

TEST_F(LuaFunctionTest, OtherKindsAreRefused)
{
	LuaFunction function = compile("return 'kept'");
	const LuaValue table = luacpp::LuaTable::create(L);
	try {
		function.setReference(table.getReference());
		ADD_FAILURE() << "no exception";
	} catch (const LuaException& e) {
		EXPECT_STREQ(e.what(), "Reference does not refer to a function!");
	}
	EXPECT_EQ(lua_gettop(L), 0);
	EXPECT_EQ(function.getValueType(), ValueType::FUNCTION);
	EXPECT_EQ(function.call(L)[0].getValue<ZRK_string>(), "kept");

	lua_newtable(L);
	EXPECT_THROW(luacpp::convert::popValue(L, function), LuaException);
	EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(LuaFunctionTest, WrappedCallableSeesArgumentsAndReturnsResults)
{
	std::vector<LuaValueList> calls;
	const LuaFunction wrapped = LuaFunction::createFromStdFunction(L, [&](lua_State* state, const LuaValueList& args) {
		calls.push_back(args);
		EXPECT_EQ(lua_gettop(state), static_cast<int>(args.size()));
		return LuaValueList{LuaValue::createValue(state, "r1"), LuaValue::createNil(state), LuaValue::createValue(state, 3)};
	});
	EXPECT_EQ(lua_gettop(L), 0);
	lua_pushstring(L, "below");

	const LuaFunction caller = compile("local f = ...\n"
									   "local n = select('#', f(1, 'two', nil, {}, true))\n"
									   "local a, b, c = f()\n"
									   "return n, a, b, c");
	const LuaValueList results = caller.call(L, {wrapped});
	ASSERT_EQ(results.size(), 4u);
	EXPECT_EQ(results[0].getValue<int>(), 3);
	EXPECT_EQ(results[1].getValue<ZRK_string>(), "r1");
	EXPECT_EQ(results[2].getValueType(), ValueType::NIL);
	EXPECT_EQ(results[3].getValue<int>(), 3);
	EXPECT_EQ(lua_gettop(L), 1);

	ASSERT_EQ(calls.size(), 2u);
	const ValueType expected[] = {ValueType::NUMBER, ValueType::STRING, ValueType::NIL, ValueType::TABLE,
		ValueType::BOOLEAN};
	ASSERT_EQ(calls[0].size(), 5u);
	for (size_t i = 0; i < calls[0].size(); ++i) {
		EXPECT_EQ(calls[0][i].getValueType(), expected[i]) << i;
	}
	EXPECT_EQ(calls[0][1].getValue<ZRK_string>(), "two");
	EXPECT_TRUE(calls[1].empty());
}

TEST_F(LuaFunctionTest, EmptyResultOfACallableReadsAsNil)
{
	const LuaFunction wrapped = LuaFunction::createFromStdFunction(L, [](lua_State* state, const LuaValueList&) {
		return LuaValueList{LuaValue(), LuaValue::createValue(state, 2)};
	});
	const LuaValueList results = compile("local a, b = (...)(); return type(a), b").call(L, {wrapped});
	ASSERT_EQ(results.size(), 2u);
	EXPECT_EQ(results[0].getValue<ZRK_string>(), "nil");
	EXPECT_EQ(results[1].getValue<int>(), 2);
}

// Counts how often a live instance is destroyed; moved-from instances do not count.
struct DestructionProbe {
	explicit DestructionProbe(int* counter) : destroyed(counter) {}
	DestructionProbe(const DestructionProbe& other) : destroyed(other.destroyed) {}
	DestructionProbe(DestructionProbe&& other) noexcept : destroyed(other.destroyed) { other.live = false; }
	~DestructionProbe()
	{
		if (live) {
			++*destroyed;
		}
	}
	int* destroyed;
	bool live = true;
};

TEST(LuaWrappedCallable, DestroyedOnceWhenCollected)
{
	lua_State* L = luaL_newstate();
	luaL_openlibs(L);
	luacpp::util::registerMainThread(L);

	int destroyed = 0;
	{
		DestructionProbe probe(&destroyed);
		LuaFunction wrapped = LuaFunction::createFromStdFunction(L,
			[probe = std::move(probe)](lua_State*, const LuaValueList&) { return LuaValueList(); });
		EXPECT_EQ(destroyed, 0);

		// Held by Lua alone, it lives on.
		wrapped.pushValue(L);
		lua_setglobal(L, "held");
	}
	lua_gc(L, LUA_GCCOLLECT, 0);
	EXPECT_EQ(destroyed, 0);

	lua_pushnil(L);
	lua_setglobal(L, "held");
	lua_gc(L, LUA_GCCOLLECT, 0);
	EXPECT_EQ(destroyed, 1);
	lua_close(L);
	EXPECT_EQ(destroyed, 1);

	// Still alive when the state closes: closing collects it.
	L = luaL_newstate();
	luacpp::util::registerMainThread(L);
	destroyed = 0;
	{
		DestructionProbe probe(&destroyed);
		LuaFunction::createFromStdFunction(L,
			[probe = std::move(probe)](lua_State*, const LuaValueList&) { return LuaValueList(); })
			.pushValue(L);
	}
	EXPECT_EQ(destroyed, 0);
	lua_close(L);
	EXPECT_EQ(destroyed, 1);
}

// The exception bridge: C++ exceptions thrown under Lua reach the caller of the Lua call.

struct custom_failure : std::runtime_error {
	explicit custom_failure(int code_) : std::runtime_error("custom failure"), code(code_) {}
	int code;
};

int throwing_native(lua_State* /*L*/)
{
	throw custom_failure(17);
}

class LuaExceptionBridge : public LuaFunctionTest {
  protected:
	LuaExceptionBridge()
	{
		lua_pushcfunction(L, &luacpp::util::guarded<throwing_native>);
		lua_setglobal(L, "throwing_native");
	}

	// Calls the function, which must throw custom_failure; returns its code.
	int failure_code(const LuaFunction& function, const LuaValueList& arguments = {})
	{
		try {
			function.call(L, arguments);
		} catch (const custom_failure& e) {
			return e.code;
		} catch (const std::exception& e) {
			ADD_FAILURE() << "other exception: " << e.what();
			return -1;
		}
		ADD_FAILURE() << "no exception";
		return -1;
	}

	void expect_state_usable()
	{
		EXPECT_FALSE(luacpp::util::has_pending_exception());
		const LuaValueList results = compile("return 1 + 1").call(L);
		ASSERT_EQ(results.size(), 1u);
		EXPECT_EQ(results[0].getValue<int>(), 2);
	}
};

TEST_F(LuaExceptionBridge, GuardedNativeFunction)
{
	lua_pushstring(L, "below");
	EXPECT_EQ(failure_code(compile("local x = 1 + throwing_native(); return x")), 17);
	EXPECT_EQ(lua_gettop(L), 1);
	expect_state_usable();
}

TEST_F(LuaExceptionBridge, WrappedCallable)
{
	const LuaFunction wrapped = LuaFunction::createFromStdFunction(L, [](lua_State*, const LuaValueList&) -> LuaValueList {
		throw std::out_of_range("index 9");
	});
	lua_pushstring(L, "below");
	try {
		compile("(...)('argument')").call(L, {wrapped});
		ADD_FAILURE() << "no exception";
	} catch (const std::out_of_range& e) {
		EXPECT_STREQ(e.what(), "index 9");
	}
	EXPECT_EQ(lua_gettop(L), 1);
	expect_state_usable();
}

TEST_F(LuaExceptionBridge, StandardErrorHandlerStaysQuiet)
{
	LuaFunction function = compile("throwing_native()");
	function.setErrorFunction(LuaFunction::createFromCFunction(L, &scripting::ade_lua_error_handler));
	EXPECT_EQ(failure_code(function), 17);
	EXPECT_TRUE(lua_errors().empty());
	EXPECT_EQ(lua_gettop(L), 0);
	expect_state_usable();
}

TEST_F(LuaExceptionBridge, ScriptsCannotCatchIt)
{
	// The script's own pcall sees a Lua error, but the C++ exception still reaches the engine.
	EXPECT_EQ(failure_code(compile("local ok = pcall(throwing_native); return ok")), 17);
	EXPECT_EQ(lua_gettop(L), 0);
	expect_state_usable();
}

TEST_F(LuaExceptionBridge, ThroughNestedCalls)
{
	// Lua -> callable -> Lua -> throwing native: the exception leaves both calls.
	const LuaFunction inner = compile("throwing_native()");
	const LuaFunction wrapped = LuaFunction::createFromStdFunction(L, [&](lua_State* state, const LuaValueList&) {
		return inner.call(state);
	});
	EXPECT_EQ(failure_code(compile("(...)()"), {wrapped}), 17);
	EXPECT_EQ(lua_gettop(L), 0);
	expect_state_usable();
}

} // namespace
