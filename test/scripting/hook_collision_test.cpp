// Colliding pairs: both hooks are asked whether they override the collision response, then run by
// the tie-break rule.

#include "scripting/script_fixture.h"

#include "object/object.h"
#include "scripting/ade.h"
#include "scripting/hook_collision.h"

#include <gtest/gtest.h>

namespace {

using scripting::hooks::collision_runs;
using scripting::hooks::CollisionConditions;
using scripting::hooks::CollisionHook;
using Marks = std::vector<std::string>;

class CollisionPair : public test::ScriptTest {
  protected:
	void SetUp() override
	{
		ScriptTest::SetUp();
		m_hook_count = scripting::HookRegistry::instance().hooks().size();
		m_last_id = scripting::HookRegistry::instance().lastId();
		a = CollisionHook::create("Test Collision A", "A", {{"Self", "object", "The other object"}});
		b = CollisionHook::create("Test Collision B", "B", {{"Self", "object", "The other object"}});
		start();
		define_mark();
		Hooks_enabled = true;
		first.type = OBJ_SHIP;
		second.type = OBJ_WEAPON;
	}

	void TearDown() override
	{
		a.reset();
		b.reset();
		scripting::HookRegistry::instance().truncate(m_hook_count, m_last_id);
		ScriptTest::TearDown();
	}

	// An action that marks its hook's letter and overrides as told.
	void bind(const CollisionHook& hook, const char* letter, bool overrides)
	{
		ConditionalAction action;
		action.scripts.hook_function = compile(std::string("mark('") + letter + "')");
		action.scripts.override_function = compile(overrides ? "return true" : "return false");
		Script_system.addConditionalAction(hook.getHookId(), std::move(action));
		Script_system.mergePendingActions();
	}

	CompiledScript compile(const std::string& code)
	{
		CompiledScript script;
		script.language = SC_LUA;
		script.function = luacpp::LuaFunction::createFromCode(L(), code, "collision");
		script.function.setErrorFunction(
			luacpp::LuaFunction::createFromCFunction(L(), &scripting::ade_lua_error_handler));
		return script;
	}

	scripting::hooks::collision_pair_result collide(collision_runs runs = collision_runs::ByRule)
	{
		marks.clear();
		const CollisionConditions ab{{&first, &second}};
		const CollisionConditions ba{{&second, &first}};
		return scripting::hooks::run_collision_pair(*a, ab, scripting::hook_param_list(), *b, ba,
			scripting::hook_param_list(), runs);
	}

	std::shared_ptr<CollisionHook> a;
	std::shared_ptr<CollisionHook> b;
	object first;
	object second;

  private:
	size_t m_hook_count = 0;
	int m_last_id = 0;
};

TEST_F(CollisionPair, TheTieBreakRule)
{
	struct Case {
		bool a_overrides;
		bool b_overrides;
		Marks ran;
		bool response;
	};
	const Case cases[] = {
		{false, false, {"a", "b"}, true},
		{true, false, {"a"}, false},
		{false, true, {"b"}, false},
		{true, true, {"a"}, false},
	};
	for (const auto& c : cases) {
		TearDown();
		SetUp();
		bind(*a, "a", c.a_overrides);
		bind(*b, "b", c.b_overrides);
		const auto result = collide();
		EXPECT_EQ(marks, c.ran) << c.a_overrides << c.b_overrides;
		EXPECT_EQ(result.response_allowed(), c.response) << c.a_overrides << c.b_overrides;
	}
}

TEST_F(CollisionPair, AnInactiveSideIsNeitherAskedNorRun)
{
	bind(*b, "b", false);
	const auto result = collide();
	EXPECT_EQ(marks, Marks{"b"});
	EXPECT_FALSE(result.a_ran);
	EXPECT_TRUE(result.response_allowed());
}

TEST_F(CollisionPair, PairsThatOnlyTestRunNothing)
{
	bind(*a, "a", false);
	bind(*b, "b", true);
	const auto result = collide(collision_runs::None);
	EXPECT_TRUE(marks.empty());
	EXPECT_FALSE(result.response_allowed());
}

TEST_F(CollisionPair, OneHookSeenFromBothSidesRunsOnce)
{
	// The same hook on both sides, as for two weapons.
	bind(*a, "a", false);
	marks.clear();
	const CollisionConditions ab{{&first, &second}};
	const CollisionConditions ba{{&second, &first}};
	auto result = scripting::hooks::run_collision_pair(*a, ab, scripting::hook_param_list(), *a, ba,
		scripting::hook_param_list(), collision_runs::OneOfTheSame);
	EXPECT_EQ(marks, Marks{"a"});
	EXPECT_TRUE(result.a_ran);
	EXPECT_FALSE(result.b_ran);
}

} // namespace
