// Running hooks: actions and their counts, actions added while a hook runs, override decisions,
// code strings, hook variables and the image cache; the hook registry with its ids and look-ups;
// and runs with parameter lists.

#include "scripting/script_fixture.h"

#include "bmpman/bmpman.h"
#include "parse/parse_fixture.h"
#include "object/object.h"
#include "scripting/api/LuaEventCallback.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_api.h"
#include "util/fake_image_readers.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

namespace {

using Marks = std::vector<std::string>;
using scripting::HookRegistry;

class HookRun : public test::ScriptTest {
  protected:
	void SetUp() override
	{
		ScriptTest::SetUp();
		bm_reset();
		m_hook_count = HookRegistry::instance().hooks().size();
		m_last_id = HookRegistry::instance().lastId();
	}

	void TearDown() override
	{
		m_hooks.clear();
		HookRegistry::instance().truncate(m_hook_count, m_last_id);
		bm_close();
		ScriptTest::TearDown();
	}

	// A hook of the test's own, documenting the named variables.
	template <typename HookType>
	HookType* make_hook(const std::string& name, std::vector<const char*> variables = {}, int id = -1)
	{
		ZRK_vector<scripting::HookVariableDoc> docs;
		for (const char* variable : variables) {
			docs.emplace_back(variable, "any", "A test variable");
		}
		auto hook = HookType::create(name, "A test hook", std::move(docs), std::nullopt, id);
		HookType* raw = hook.get();
		m_hooks.push_back(std::move(hook));
		return raw;
	}

	// Binds a compiled chunk to the hook id as an unconditional action.
	void bind(int hook_id, const std::string& code, const std::string& override_code = "")
	{
		ConditionalAction action;
		action.scripts.hook_function = compile(code);
		if (!override_code.empty()) {
			action.scripts.override_function = compile(override_code);
		}
		Script_system.addConditionalAction(hook_id, std::move(action));
		Script_system.mergePendingActions();
	}

	CompiledScript compile(const std::string& code)
	{
		CompiledScript script;
		script.language = SC_LUA;
		script.function = luacpp::LuaFunction::createFromCode(L(), code, "test action");
		script.function.setErrorFunction(
			luacpp::LuaFunction::createFromCFunction(L(), &scripting::ade_lua_error_handler));
		return script;
	}

	// The current text of each hook variable, as an action sees it.
	std::map<std::string, std::string> visible_variables()
	{
		std::map<std::string, std::string> result;
		for (const auto& entry : Script_system.getHookVariables()) {
			if (entry.second.empty()) {
				continue;
			}
			entry.second.back()->pushValue(L());
			result[entry.first] = lua_value_text(L(), -1, false);
			lua_pop(L(), 1);
		}
		return result;
	}

	// Defines peek(), which records the visible hook variables.
	void define_peek()
	{
		auto function = luacpp::LuaFunction::createFromStdFunction(L(),
			[this](lua_State*, const luacpp::LuaValueList&) {
				seen.push_back(visible_variables());
				return luacpp::LuaValueList();
			});
		function.pushValue(L());
		lua_setglobal(L(), "peek");
	}

	std::vector<std::map<std::string, std::string>> seen;

  private:
	std::vector<std::shared_ptr<scripting::HookBase>> m_hooks;
	size_t m_hook_count = 0;
	int m_last_id = 0;
};

constexpr int TEST_HOOK_ID = 1000;

TEST_F(HookRun, ActionsRunInOrderAndCountEvenWhenOneFails)
{
	start();
	define_mark();
	bind(TEST_HOOK_ID, "mark('first'); local t = nil; t.x = 1");
	bind(TEST_HOOK_ID, "mark('second')");
	EXPECT_EQ(Script_system.runConditionalHooks(TEST_HOOK_ID), 2);
	EXPECT_EQ(marks, (Marks{"first", "second"}));
	EXPECT_EQ(boxes_containing("attempt to index local 't'"), 1u);
	EXPECT_EQ(Script_system.runConditionalHooks(TEST_HOOK_ID + 1), 0);
}

// Every script call runs inside the renderer's "Lua code" debug group, closed again when it fails.
TEST_F(HookRun, ActionsRunInsideADebugGroup)
{
	start();
	bind(TEST_HOOK_ID, "local t = nil; t.x = 1");
	bind(TEST_HOOK_ID, "gr_test_value = 1");
	test::ScopedRecordingRenderer renderer;
	EXPECT_EQ(Script_system.runConditionalHooks(TEST_HOOK_ID), 2);
	EXPECT_EQ(renderer->names(),
		(Marks{"push_debug_group", "pop_debug_group", "push_debug_group", "pop_debug_group"}));
	EXPECT_EQ(renderer->calls[0].args, "\"Lua code\"");
	EXPECT_TRUE(renderer->open_debug_groups.empty());
}

TEST_F(HookRun, AnActionAddedWhileAHookRunsRunsFromTheNextRunOn)
{
	start();
	define_mark();
	auto add = luacpp::LuaFunction::createFromStdFunction(L(), [this](lua_State*, const luacpp::LuaValueList&) {
		ConditionalAction action;
		action.scripts.hook_function = compile("mark('added')");
		Script_system.addConditionalAction(TEST_HOOK_ID, std::move(action));
		return luacpp::LuaValueList();
	});
	add.pushValue(L());
	lua_setglobal(L(), "add_action");

	bind(TEST_HOOK_ID, "mark('original'); add_action()");
	EXPECT_EQ(Script_system.runConditionalHooks(TEST_HOOK_ID), 1);
	EXPECT_EQ(marks, Marks{"original"});
	marks.clear();
	EXPECT_EQ(Script_system.runConditionalHooks(TEST_HOOK_ID), 2);
	EXPECT_EQ(marks, (Marks{"original", "added"}));
}

TEST_F(HookRun, PendingActionsMakeAHookActiveOnlyOnceMerged)
{
	start();
	ConditionalAction action;
	action.scripts.hook_function = compile("return 1");
	Script_system.addConditionalAction(TEST_HOOK_ID, std::move(action));
	EXPECT_FALSE(Script_system.isHookActive(TEST_HOOK_ID));
	Script_system.mergePendingActions();
	EXPECT_TRUE(Script_system.isHookActive(TEST_HOOK_ID));
}

TEST_F(HookRun, OverrideNeedsBothScriptsAndATrueResult)
{
	start();
	struct Case {
		const char* hook;
		const char* override_code;
		bool expected;
	};
	const Case cases[] = {
		{"", "return true", false},
		{"return 1", "", false},
		{"return 1", "return", false},
		{"return 1", "return false", false},
		{"return 1", "return nil", false},
		{"return 1", "return true, false", true},
		{"return 1", "local t = nil; return t.x", false},
	};
	int id = TEST_HOOK_ID;
	for (const auto& c : cases) {
		ConditionalAction action;
		if (c.hook[0] != '\0') {
			action.scripts.hook_function = compile(c.hook);
		}
		if (c.override_code[0] != '\0') {
			action.scripts.override_function = compile(c.override_code);
		}
		Script_system.addConditionalAction(++id, std::move(action));
		Script_system.mergePendingActions();
		EXPECT_EQ(Script_system.isConditionOverride(id), c.expected) << c.hook << " / " << c.override_code;
	}
	clear_boxes();
	// A first result that is no boolean is reported by the reader and does not override.
	bind(++id, "return 1", "return 'yes'");
	EXPECT_FALSE(Script_system.isConditionOverride(id));
	EXPECT_EQ(boxes_containing("Argument 1 is an invalid type 'string'; boolean expected"), 1u);
}

TEST_F(HookRun, CodeStrings)
{
	start();
	define_mark();
	EXPECT_TRUE(Script_system.runCodeString("mark('plain')"));
	EXPECT_TRUE(Script_system.runCodeString("[mark('bracketed')]"));
	EXPECT_EQ(marks, (Marks{"plain", "bracketed"}));
	EXPECT_TRUE(presenter->boxes.empty());

	// Rejected by their first character, without a report.
	EXPECT_FALSE(Script_system.runCodeString("[mark('unclosed')"));
	EXPECT_FALSE(Script_system.runCodeString("{mark('table')}"));
	EXPECT_TRUE(presenter->boxes.empty());
	EXPECT_EQ(marks.size(), 2u);

	EXPECT_FALSE(Script_system.runCodeString("this is not lua"));
	EXPECT_EQ(boxes_containing("[string \"String: this is not lua\"]:1:"), 1u);
	EXPECT_FALSE(Script_system.runCodeString("[local t = nil; t.x = 1]"));
	EXPECT_EQ(boxes_containing("[string \"String: local t = nil; t.x = 1\"]:1: attempt to index local 't'"), 1u);
}

TEST_F(HookRun, HookVariablesAreStacksByName)
{
	start();
	Script_system.setHookVar("Ship", 's', "Alpha 1");
	Script_system.setHookVar("Ship", 's', "Beta 2");
	EXPECT_EQ(visible_variables()["Ship"], "Beta 2");
	Script_system.removeHookVar("Ship");
	EXPECT_EQ(visible_variables()["Ship"], "Alpha 1");
	Script_system.removeHookVars({"Ship", "Never set"});
	EXPECT_TRUE(visible_variables().empty());
	// A format of 0 sets nothing.
	Script_system.setHookVar("Ship", '\0', "ignored");
	EXPECT_TRUE(visible_variables().empty());
}

TEST_F(HookRun, CachedImagesAreFoundInAnyLetterCase)
{
	test::ScopedFakeImageReaders readers;
	write_game("data/maps/hull.png", test::fake_image(4, 4, 32));
	start();
	const int handle = Script_system.cacheImage("hull");
	ASSERT_GE(handle, 0);
	bm_reset();
	// Cached: found without loading again (the bitmap manager has forgotten it).
	EXPECT_EQ(Script_system.cacheImage("HULL"), handle);
	EXPECT_LT(Script_system.cacheImage("missing"), 0);
	// A name longer than the cache's field names no image; it must not end the program either: the
	// bitmap manager only warns about it.
	EXPECT_LT(Script_system.cacheImage(std::string(40, 'a').c_str()), 0);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("is too long to support an extension!!"), std::string::npos);
}

TEST_F(HookRun, AnEventCallbackHandsTheObjectOverUnderItsOwnType)
{
	start();
	define_mark();
	Objects[7].type = OBJ_SHIP;
	Objects[7].signature = 77;
	luacpp::LuaFunction function = luacpp::LuaFunction::createFromCode(L(),
		"local object = ...; mark(object); mark(object:isValid()); local t = nil; t.x = 1", "callback");
	function.setErrorFunction(luacpp::LuaFunction::createFromCFunction(L(), &scripting::ade_lua_error_handler));
	const scripting::api::LuaEventCallback<void, object*> callback(function);
	callback(&Objects[7]);
	EXPECT_EQ(marks, (Marks{"Userdata [ship]", "true"}));
	EXPECT_EQ(boxes_containing("attempt to index local 't'"), 1u);
	Objects[7] = object();
}

TEST_F(HookRun, WithoutALuaStateTablesStillReadAndNothingRuns)
{
	write_game("data/tables/scripting.tbl", "#Global Hooks\n$GameInit: [ mark(1) ]\n#End\n"
											"#Conditional Hooks\n$On Game Init: mark(2)\n#End\n");
	ASSERT_EQ(init(), 0);
	Script_system.parseScriptingTable("scripting.tbl");
	Script_system.loadPlainScriptFile("missing-sct.lua");
	EXPECT_EQ(Script_system.numConditionalActions(3), 2u);
	EXPECT_EQ(Script_system.runConditionalHooks(3), 0);
	EXPECT_FALSE(Script_system.isConditionOverride(3));
	EXPECT_FALSE(Script_system.runCodeString("mark(3)"));
	Script_system.runInitScripts();
	EXPECT_EQ(boxes_containing("Could not open lua script file 'missing-sct.lua'"), 1u);
}

// -------------------------------------------------------------------------------------------------
// The hook registry

TEST_F(HookRun, FixedHooksHaveTheirIdsAndNewHooksCountOn)
{
	EXPECT_EQ(OnFrame->getHookId(), 0);
	EXPECT_EQ(OnSplashScreen->getHookId(), 1);
	EXPECT_EQ(OnHUDDraw->getHookId(), 2);
	EXPECT_EQ(OnGameInit->getHookId(), 3);
	EXPECT_EQ(OnSimulation->getHookId(), 4);
	EXPECT_TRUE(OnHUDDraw->isOverridable());
	EXPECT_FALSE(OnGameInit->isOverridable());

	const int last = HookRegistry::instance().lastId();
	EXPECT_GE(last, 4);
	auto* first = make_hook<scripting::Hook<void>>("Test First");
	auto* fixed = make_hook<scripting::Hook<void>>("Test Fixed", {}, 900);
	auto* second = make_hook<scripting::OverridableHook<void>>("Test Second");
	EXPECT_EQ(first->getHookId(), last + 1);
	EXPECT_EQ(fixed->getHookId(), 900);
	EXPECT_EQ(second->getHookId(), last + 2);
	EXPECT_EQ(HookRegistry::instance().lastId(), last + 2);
}

TEST_F(HookRun, NamesAreExactButTableTokensIgnoreCase)
{
	EXPECT_EQ(scripting::findHookByName("On Frame"), OnFrame.get());
	EXPECT_EQ(scripting::findHookByName("on frame"), nullptr);

	test::ParseTest::SetUpTestSuite();
	reserve_parse_buffers(64);
	strcpy(Parse_text, "$on frame: mark()");
	rewind_parse();
	EXPECT_EQ(scripting::matchHookToken(), OnFrame.get());
	EXPECT_STREQ(Mp, " mark()");
	Mp = nullptr;
	rewind_parse(nullptr);
}

TEST_F(HookRun, ASecondHookOfOneNameIsReportedAndRegisteredAnyway)
{
	auto* first = make_hook<scripting::Hook<void>>("Test Twin");
	auto* second = make_hook<scripting::Hook<void>>("Test Twin");
	EXPECT_EQ(boxes_containing("Hook 'Test Twin' already exists!"), 1u);
	EXPECT_NE(first->getHookId(), second->getHookId());
	EXPECT_EQ(scripting::findHookByName("Test Twin"), first);
}

// -------------------------------------------------------------------------------------------------
// Runs with parameters

TEST_F(HookRun, NothingRunsBeforeHooksAreEnabled)
{
	start();
	define_mark();
	auto* hook = make_hook<scripting::Hook<void>>("Test Early", {"Submit"});
	bind(hook->getHookId(), "mark('ran')");
	luacpp::LuaFunction callback = luacpp::LuaFunction::createFromCode(L(), "return 1", "callback");
	const luacpp::LuaReference reference = callback.getReference();

	EXPECT_EQ(hook->run(scripting::hook_param_list(scripting::hook_param("Submit", 'u', std::move(callback)))), 0);
	EXPECT_TRUE(marks.empty());
	EXPECT_TRUE(visible_variables().empty());
	// The list owned the function and let it go.
	EXPECT_EQ(reference.use_count(), 1);
}

TEST_F(HookRun, ParametersAreVisibleForExactlyTheRun)
{
	start();
	define_peek();
	Hooks_enabled = true;
	auto* hook = make_hook<scripting::OverridableHook<void>>("Test Dialog", {"Submit", "Title"});
	bind(hook->getHookId(), "peek()", "peek(); return true");
	Script_system.setHookVar("Title", 's', "outer");

	luacpp::LuaFunction submit = luacpp::LuaFunction::createFromCode(L(), "return 1", "submit");
	const char* title = "Inner title";
	EXPECT_EQ(hook->run(scripting::hook_param_list(scripting::hook_param("Submit", 'u', std::move(submit)),
				  scripting::hook_param("Title", 's', title))),
		1);
	ASSERT_EQ(seen.size(), 1u);
	EXPECT_EQ(seen[0]["Title"], "Inner title");
	EXPECT_EQ(seen[0]["Submit"], "Function");
	// Afterwards the outer value is current again and Submit has none.
	EXPECT_EQ(visible_variables(), (std::map<std::string, std::string>{{"Title", "outer"}}));

	EXPECT_TRUE(hook->isOverride(scripting::hook_param_list(scripting::hook_param("Title", 's', title))));
	EXPECT_EQ(seen.size(), 2u);
	EXPECT_EQ(seen[1]["Title"], "Inner title");
	EXPECT_EQ(visible_variables(), (std::map<std::string, std::string>{{"Title", "outer"}}));
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(HookRun, AnUndocumentedParameterIsReportedAndStillSet)
{
	start();
	define_peek();
	Hooks_enabled = true;
	auto* hook = make_hook<scripting::Hook<void>>("Test Narrow", {"Submit"});
	bind(hook->getHookId(), "peek()");
	hook->run(scripting::hook_param_list(scripting::hook_param("Title", 's', "shown anyway")));
	EXPECT_EQ(boxes_containing("Hook 'Test Narrow' does not accept parameter 'Title'."), 1u);
	ASSERT_EQ(seen.size(), 1u);
	EXPECT_EQ(seen[0]["Title"], "shown anyway");
	EXPECT_TRUE(visible_variables().empty());
}

TEST_F(HookRun, DisabledParametersAreNeitherSetNorRemoved)
{
	start();
	define_peek();
	Hooks_enabled = true;
	auto* hook = make_hook<scripting::Hook<void>>("Test Optional", {"Hit", "Name"});
	bind(hook->getHookId(), "peek()");
	Script_system.setHookVar("Hit", 'b', true);
	hook->run(scripting::hook_param_list(scripting::hook_param("Hit", 'b', false, false),
		scripting::hook_param("Name", 's', "visible")));
	ASSERT_EQ(seen.size(), 1u);
	EXPECT_EQ(seen[0]["Hit"], "true");
	EXPECT_EQ(seen[0]["Name"], "visible");
	EXPECT_EQ(visible_variables(), (std::map<std::string, std::string>{{"Hit", "true"}}));
}

TEST_F(HookRun, ValuesHeldByReferenceAreReadWhenSet)
{
	start();
	define_peek();
	Hooks_enabled = true;
	auto* hook = make_hook<scripting::OverridableHook<void>>("Test Reference", {"Count"});
	bind(hook->getHookId(), "peek()", "peek(); return false");
	int count = 1;
	const scripting::hook_param_list params(scripting::hook_param("Count", 'i', count));
	EXPECT_FALSE(hook->isOverride(scripting::hook_param_list(params)));
	count = 2;
	hook->run(scripting::hook_param_list(params));
	ASSERT_EQ(seen.size(), 2u);
	EXPECT_EQ(seen[0]["Count"], "1.000000");
	EXPECT_EQ(seen[1]["Count"], "2.000000");
}

TEST_F(HookRun, NestedRunsShadowAndRestoreTheirVariables)
{
	start();
	define_peek();
	Hooks_enabled = true;
	auto* outer = make_hook<scripting::Hook<void>>("Test Outer", {"Ship"});
	auto* inner = make_hook<scripting::Hook<void>>("Test Inner", {"Ship"});
	auto run_inner = luacpp::LuaFunction::createFromStdFunction(L(), [inner](lua_State*, const luacpp::LuaValueList&) {
		inner->run(scripting::hook_param_list(scripting::hook_param("Ship", 's', "inner")));
		return luacpp::LuaValueList();
	});
	run_inner.pushValue(L());
	lua_setglobal(L(), "run_inner");
	bind(outer->getHookId(), "peek(); run_inner(); peek()");
	bind(inner->getHookId(), "peek()");

	outer->run(scripting::hook_param_list(scripting::hook_param("Ship", 's', "outer")));
	ASSERT_EQ(seen.size(), 3u);
	EXPECT_EQ(seen[0]["Ship"], "outer");
	EXPECT_EQ(seen[1]["Ship"], "inner");
	EXPECT_EQ(seen[2]["Ship"], "outer");
	EXPECT_TRUE(visible_variables().empty());
}

TEST_F(HookRun, AnOverrideTestWithoutOverridesIsFalse)
{
	start();
	Hooks_enabled = true;
	auto* hook = make_hook<scripting::OverridableHook<void>>("Test Plain", {"Name"});
	bind(hook->getHookId(), "return 1");
	EXPECT_FALSE(hook->isOverride(scripting::hook_param_list(scripting::hook_param("Name", 's', "x"))));
	EXPECT_TRUE(visible_variables().empty());
}

} // namespace
