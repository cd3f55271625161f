#include "scripting/lua/LuaReference.h"
#include "scripting/lua/LuaUtil.h"

#include "scripting/lua_fixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace {

using luacpp::LuaException;
using luacpp::LuaReference;
using luacpp::UniqueLuaReference;

class LuaReferenceTest : public test::LuaStateTest {
  protected:
	// The first free slot number of the registry's free list (0 when the list is empty).
	int free_list_head()
	{
		lua_rawgeti(L, LUA_REGISTRYINDEX, 0);
		const int head = static_cast<int>(lua_tointeger(L, -1));
		lua_pop(L, 1);
		return head;
	}
};

std::string exception_text(lua_State* state, int reference)
{
	try {
		UniqueLuaReference unused(state, reference);
	} catch (const LuaException& e) {
		return e.what();
	}
	return "";
}

TEST_F(LuaReferenceTest, ConstructorRefusesNullStateAndForeignNumbers)
{
	EXPECT_EQ(exception_text(nullptr, LUA_REFNIL), "Need a valid lua state!");
	EXPECT_EQ(exception_text(L, LUA_NOREF), "Reference must be greater than or equal to zero!");
	EXPECT_EQ(exception_text(L, -7), "Reference must be greater than or equal to zero!");
	EXPECT_EQ(exception_text(L, LUA_REFNIL), "");

	try {
		UniqueLuaReference::create(nullptr);
		ADD_FAILURE() << "no exception";
	} catch (const LuaException& e) {
		EXPECT_STREQ(e.what(), "Need a valid lua state!");
	}
}

TEST_F(LuaReferenceTest, CreateCopiesTheValueAndLeavesTheStack)
{
	lua_pushstring(L, "kept");
	lua_pushnumber(L, 5);
	const LuaReference reference = UniqueLuaReference::create(L, -2);
	ASSERT_EQ(lua_gettop(L), 2);
	EXPECT_TRUE(reference->isValid());
	EXPECT_GE(reference->getReference(), 0);
	EXPECT_EQ(reference->getState(), L);

	lua_settop(L, 0);
	reference->pushValue(L);
	ASSERT_EQ(lua_gettop(L), 1);
	EXPECT_STREQ(lua_tostring(L, -1), "kept");
}

TEST_F(LuaReferenceTest, NilTakesNoSlot)
{
	const int head = free_list_head();
	lua_pushnil(L);
	LuaReference reference = UniqueLuaReference::create(L);
	lua_pop(L, 1);
	EXPECT_TRUE(reference->isValid());
	EXPECT_EQ(reference->getReference(), LUA_REFNIL);

	reference->pushValue(L);
	ASSERT_EQ(lua_gettop(L), 1);
	EXPECT_TRUE(lua_isnil(L, -1));
	lua_pop(L, 1);

	EXPECT_TRUE(reference->removeReference());
	EXPECT_EQ(free_list_head(), head);
}

TEST_F(LuaReferenceTest, RemoveReleasesTheSlotOnce)
{
	lua_pushstring(L, "value");
	LuaReference reference = UniqueLuaReference::create(L);
	lua_pop(L, 1);
	const int number = reference->getReference();

	EXPECT_TRUE(reference->removeReference());
	EXPECT_FALSE(reference->removeReference());
	EXPECT_FALSE(reference->isValid());
	EXPECT_EQ(reference->getReference(), LUA_NOREF);
	// The slot went back to the free list exactly once.
	EXPECT_EQ(free_list_head(), number);

	reference->pushValue(L);
	EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaReferenceTest, LastSharedHandleReleasesTheSlot)
{
	lua_pushstring(L, "shared");
	LuaReference first = UniqueLuaReference::create(L);
	lua_pop(L, 1);
	const int number = first->getReference();
	LuaReference second = first;

	first.reset();
	EXPECT_NE(free_list_head(), number);
	second->pushValue(L);
	EXPECT_STREQ(lua_tostring(L, -1), "shared");
	lua_pop(L, 1);

	second.reset();
	EXPECT_EQ(free_list_head(), number);
}

TEST_F(LuaReferenceTest, PushOntoNullThreadIsAnAssertion)
{
	allow_assertions();
	lua_pushstring(L, "value");
	LuaReference reference = UniqueLuaReference::create(L);
	lua_pop(L, 1);

	reference->pushValue(nullptr);
	const auto reports = assertions();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].expression, "thread != nullptr");
	EXPECT_EQ(reports[0].message, "Valid thread state must be specified!");
	EXPECT_EQ(lua_gettop(L), 0);
}

// Takes a reference to its argument from inside whatever thread runs it.
LuaReference Made_in_coroutine;
lua_State* Coroutine_thread = nullptr;

int take_reference(lua_State* L)
{
	Coroutine_thread = L;
	Made_in_coroutine = UniqueLuaReference::create(L, 1);
	return 0;
}

TEST_F(LuaReferenceTest, ValuesMadeOnACoroutineOutliveIt)
{
	lua_register(L, "take_reference", &take_reference);
	run("local co = coroutine.create(function() take_reference({'made in a coroutine'}) end)\n"
		"assert(coroutine.resume(co))\n"
		"assert(coroutine.status(co) == 'dead')");
	lua_gc(L, LUA_GCCOLLECT, 0);
	// Released before the state closes, whatever the checks find.
	const LuaReference made = std::move(Made_in_coroutine);

	ASSERT_TRUE(made);
	EXPECT_NE(Coroutine_thread, L);
	EXPECT_EQ(made->getState(), L);
	made->pushValue(L);
	lua_rawgeti(L, -1, 1);
	EXPECT_STREQ(lua_tostring(L, -1), "made in a coroutine");
	lua_settop(L, 0);
}

TEST(LuaMainThread, FoundWithoutTheRegistryOnlyOnTheMainThread)
{
	lua_State* L = luaL_newstate();
	lua_State* coroutine = lua_newthread(L);
	const int top = lua_gettop(L);

	// The main thread answers for itself; a coroutine needs the recorded entry.
	EXPECT_EQ(luacpp::util::getMainThread(L), L);
	EXPECT_EQ(luacpp::util::getMainThread(coroutine), nullptr);
	lua_pushnumber(coroutine, 1);
	EXPECT_THROW(UniqueLuaReference::create(coroutine), LuaException);
	EXPECT_EQ(lua_gettop(coroutine), 1);

	luacpp::util::registerMainThread(L);
	EXPECT_EQ(lua_gettop(L), top);
	EXPECT_EQ(luacpp::util::getMainThread(coroutine), L);
	EXPECT_EQ(lua_gettop(coroutine), 1);
	EXPECT_EQ(lua_gettop(L), top);
	lua_close(L);
}

TEST_F(LuaReferenceTest, RegisteringACoroutineIsAnAssertion)
{
	allow_assertions();
	lua_State* coroutine = lua_newthread(L);
	luacpp::util::registerMainThread(coroutine);
	const auto reports = assertions();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].expression, "mainThread");
	EXPECT_EQ(reports[0].message, "Must be called with the main thread as the parameter!");
	EXPECT_EQ(lua_gettop(coroutine), 0);
}

} // namespace
