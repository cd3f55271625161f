// The scripting tables: the global hook keys, the three forms of script chunk, override scripts,
// modular tables and plain script files, hook deprecation, and the conditional hook section with
// its global and hook conditions.

#include "scripting/script_fixture.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/openxr.h"
#include "io/key.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/object.h"
#include "scripting/hook_condition_sets.h"
#include "parse/parse_fixture.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_api.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int GLOBAL = 0;
constexpr int SPLASH = 1;
constexpr int HUD = 2;
constexpr int GAME_INIT = 3;
constexpr int SIMULATION = 4;

class ScriptingTable : public test::ScriptTest {
  protected:
	void TearDown() override
	{
		gs_current_stack = -1;
		Mission_file_name[0] = '\0';
		Campaign.filename[0] = '\0';
		Last_key_read = 0;
		ScriptTest::TearDown();
	}

	void table(const std::string& text) { write_game("data/tables/scripting.tbl", text); }

	// Runs the hook's actions; the marks they made.
	std::vector<std::string> run_hook(int hook_id)
	{
		marks.clear();
		Script_system.runConditionalHooks(hook_id);
		return marks;
	}

	std::vector<test::Report> reports() { return test::reports_of(presenter.get()); }

	// The current game state, on a stack of one level.
	static void enter_state(int state)
	{
		gs_current_stack = 0;
		gs[0].state = state;
	}
};

using Marks = std::vector<std::string>;

TEST_F(ScriptingTable, GlobalHookKeysBindUnconditionalActionsToTheFixedHooks)
{
	table("#Global Hooks\n"
		  "$Global: mark('global')\n"
		  "$Splash: mark('splash')\n"
		  "$GameInit: mark('init')\n"
		  "$Simulation: mark('simulation')\n"
		  "$HUD: mark('hud')\n"
		  "#End\n");
	start_scripting();
	define_mark();
	EXPECT_EQ(run_hook(GLOBAL), Marks{"global"});
	EXPECT_EQ(run_hook(SPLASH), Marks{"splash"});
	EXPECT_EQ(run_hook(GAME_INIT), Marks{"init"});
	EXPECT_EQ(run_hook(SIMULATION), Marks{"simulation"});
	EXPECT_EQ(run_hook(HUD), Marks{"hud"});
	EXPECT_TRUE(OnGameInit->isActive());
	EXPECT_TRUE(Script_system.isHookActive(HUD));
}

TEST_F(ScriptingTable, GlobalHookKeysAreRecognisedOnlyInTheirOrder)
{
	table("#Global Hooks\n"
		  "$Splash: mark('splash')\n"
		  "$Global: mark('global')\n"
		  "#End\n");
	start_scripting();
	EXPECT_EQ(Script_system.numConditionalActions(SPLASH), 1u);
	EXPECT_EQ(Script_system.numConditionalActions(GLOBAL), 0u);
	EXPECT_EQ(boxes_containing("Missing required token: [#End]. Found [$Global: mark('global')] instead."), 1u);
}

TEST_F(ScriptingTable, BracketedChunksKeepTheTablesLineNumbersAndInnerBrackets)
{
	table("; line 1\n"
		  "#Global Hooks\n"
		  "$HUD: [\n"
		  "  local t = {10, 20}\n"
		  "  mark(t[2])\n"
		  "  local broken = nil\n"
		  "  broken.field = 1\n"
		  "]\n"
		  "#End\n");
	start_scripting();
	define_mark();
	EXPECT_EQ(run_hook(HUD), Marks{"20.000000"});
	EXPECT_EQ(boxes_containing("[string \"HUD\"]:7: attempt to index local 'broken'"), 1u);
}

TEST_F(ScriptingTable, OverrideScriptsDecideForTheirAction)
{
	table("#Global Hooks\n"
		  "$Global: mark('global')\n"
		  "+Override: true\n"
		  "$Splash: mark('splash')\n"
		  "+Override: false\n"
		  "#End\n");
	start_scripting();
	EXPECT_TRUE(Script_system.isConditionOverride(GLOBAL));
	EXPECT_FALSE(Script_system.isConditionOverride(SPLASH));
	EXPECT_FALSE(Script_system.isConditionOverride(GAME_INIT));
}

TEST_F(ScriptingTable, FileChunksLoadFromTheScriptsFolder)
{
	write_game("data/scripts/hud.lua", "mark('from file')\n");
	table("#Global Hooks\n"
		  "$GameInit: [[hud.lua]]\n"
		  "$HUD: [[missing.lua]]\n"
		  "#End\n");
	start_scripting();
	define_mark();
	EXPECT_EQ(run_hook(GAME_INIT), Marks{"from file"});
	EXPECT_EQ(boxes_containing("Could not load lua script file 'missing.lua'"), 1u);
	// The action is kept with an empty script: it counts as run and does nothing.
	EXPECT_EQ(Script_system.runConditionalHooks(HUD), 1);
}

TEST_F(ScriptingTable, ACompileErrorIsReportedAndLeavesTheActionEmpty)
{
	table("#Global Hooks\n"
		  "$GameInit: [ this is not lua ]\n"
		  "#End\n");
	start_scripting();
	// Code on the line of the "[" counts from the next line, as code below it is meant to.
	EXPECT_EQ(boxes_containing("[string \"GameInit\"]:3:"), 1u);
	EXPECT_EQ(Script_system.numConditionalActions(GAME_INIT), 1u);
	EXPECT_EQ(Script_system.runConditionalHooks(GAME_INIT), 1);
}

TEST_F(ScriptingTable, ModularTablesAddTheirActionsAfterTheBaseTable)
{
	table("#Global Hooks\n$GameInit: mark('base')\n#End\n");
	write_game("data/tables/first-sct.tbm", "#Global Hooks\n$GameInit: mark('first')\n#End\n");
	write_game("data/tables/second-sct.tbm", "#Global Hooks\n$GameInit: mark('second')\n#End\n");
	start_scripting();
	define_mark();
	const Marks ran = run_hook(GAME_INIT);
	ASSERT_EQ(ran.size(), 3u);
	EXPECT_EQ(ran[0], "base");
	EXPECT_EQ((std::set<std::string>{ran[1], ran[2]}), (std::set<std::string>{"first", "second"}));
}

TEST_F(ScriptingTable, WithoutAScriptingTableTheModularTablesStillLoad)
{
	write_game("data/tables/only-sct.tbm", "#Global Hooks\n$GameInit: mark('only')\n#End\n");
	start_scripting();
	define_mark();
	EXPECT_NE(log_text().find("TABLES: Unable to parse 'scripting.tbl'!  Error message = Failed to open file."),
		std::string::npos);
	EXPECT_EQ(run_hook(GAME_INIT), Marks{"only"});
}

TEST_F(ScriptingTable, PlainScriptFilesRunOnceAsInitScripts)
{
	write_game("data/tables/a-sct.lua", "mark('a')\n");
	write_game("data/tables/b-sct.lua", "this is not lua\n");
	write_game("data/tables/c-sct.lua", "mark('c')\nlocal t = nil\nt.x = 1\n");
	write_game("data/tables/d-sct.lua", "mark('d')\n");
	start_scripting();
	define_mark();
	EXPECT_TRUE(marks.empty());
	EXPECT_EQ(boxes_containing("b-sct.lua\"]:1:"), 1u);

	Script_system.runInitScripts();
	std::sort(marks.begin(), marks.end());
	EXPECT_EQ(marks, (Marks{"a", "c", "d"}));
	EXPECT_EQ(boxes_containing("attempt to index local 't'"), 1u);

	marks.clear();
	Script_system.runInitScripts();
	EXPECT_TRUE(marks.empty());
}

TEST_F(ScriptingTable, DeprecatedHooksAreReportedAndStillBound)
{
	struct Case {
		game_version target;
		const char* table;
		std::vector<test::Report> expected;
	};
	const std::string hook_warning = "Hook 'On Splash Screen' is deprecated from version 23.2.0 and should be replaced!";
	const std::string override_removed =
		"Overriding Hook 'On Splash Screen' is removed since version 23.2.0 and cannot be used!";
	const std::string hook_targeted = "Hook 'On Splash Screen' is deprecated since version 23.2.0 and cannot be used "
									  "if the mod targets that version or higher!";
	const Case cases[] = {
		{{23, 1, 0, 0}, "$Splash: mark(1)\n", {test::parse_warning(3, hook_warning, "scripting.tbl")}},
		{{23, 1, 0, 0}, "$Splash: mark(1)\n+Override: true\n",
			{test::parse_warning(3, hook_warning, "scripting.tbl"),
				test::parse_error(3, override_removed, "scripting.tbl")}},
		{{23, 2, 0, 0}, "$Splash: mark(1)\n+Override: true\n",
			{test::parse_error(3, hook_targeted, "scripting.tbl"),
				test::parse_error(3, override_removed, "scripting.tbl")}},
	};
	for (const auto& c : cases) {
		test::ScopedValue<game_version> target(Mod_target_version, c.target);
		table(std::string("#Global Hooks\n") + c.table + "#End\n");
		start_scripting();
		EXPECT_EQ(reports(), c.expected) << version_to_string(c.target) << "\n" << c.table;
		EXPECT_EQ(Script_system.numConditionalActions(SPLASH), 1u);
		Script_system.clear();
		cfile_close();
		clear_boxes();
	}
}

// -------------------------------------------------------------------------------------------------
// Conditional hooks

TEST_F(ScriptingTable, ConditionLinesAreSharedByTheActionsOfTheirGroup)
{
	table("#Conditional Hooks\n"
		  "$State: GS_STATE_GAME_PLAY\n"
		  "$On Game Init: mark('a')\n"
		  "$On Game Init: mark('b')\n"
		  "$State: GS_STATE_BRIEFING\n"
		  "$On Game Init: mark('c')\n"
		  "$On Splash Screen: mark('d')\n"
		  "#End\n");
	start_scripting();
	define_mark();
	EXPECT_EQ(Script_system.numConditionalActions(GAME_INIT), 3u);
	// No game state yet: the state conditions hold for nothing.
	EXPECT_EQ(run_hook(GAME_INIT), Marks{});
	enter_state(GS_STATE_GAME_PLAY);
	EXPECT_EQ(run_hook(GAME_INIT), (Marks{"a", "b"}));
	enter_state(gameseq_state_from_name("GS_STATE_BRIEFING"));
	EXPECT_EQ(run_hook(GAME_INIT), Marks{"c"});
	EXPECT_EQ(run_hook(SPLASH), Marks{"d"});
}

TEST_F(ScriptingTable, ConditionalActionsAreNamedAfterTheirFileAndHook)
{
	table("#Conditional Hooks\n"
		  "$Application: MIVREL\n"
		  "$On Game Init: [\n"
		  "  local t = nil\n"
		  "  t.x = 1\n"
		  "]\n"
		  "#End\n");
	test::ScopedValue<bool> editor(Mivrel_running, true);
	start_scripting();
	Script_system.runConditionalHooks(GAME_INIT);
	EXPECT_EQ(boxes_containing("[string \"scripting.tbl - On Game Init\"]:5: attempt to index local 't'"), 1u);
}

TEST_F(ScriptingTable, HookConditionsComeFromTheHooksConditionSet)
{
	table("#Conditional Hooks\n"
		  "$Object type: Ship\n"
		  "$On HUD Draw: mark('hud')\n"
		  "$On Game Init: mark('init')\n"
		  "#End\n");
	start_scripting();
	define_mark();
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0],
		test::parse_warning(5,
			"Condition '$Object type: Ship' is not valid for hook 'On Game Init'. The hook will not evaluate!",
			"scripting.tbl"));

	object ship_object;
	ship_object.type = OBJ_SHIP;
	object weapon_object;
	weapon_object.type = OBJ_WEAPON;
	marks.clear();
	Script_system.runConditionalHooks(HUD, std::any(scripting::hooks::ObjectDrawConditions{&ship_object}));
	EXPECT_EQ(marks, Marks{"hud"});
	marks.clear();
	Script_system.runConditionalHooks(HUD, std::any(scripting::hooks::ObjectDrawConditions{&weapon_object}));
	EXPECT_TRUE(marks.empty());
	// The action with the invalid line is stored but never runs.
	EXPECT_EQ(Script_system.numConditionalActions(GAME_INIT), 1u);
	EXPECT_EQ(run_hook(GAME_INIT), Marks{});
}

TEST_F(ScriptingTable, ConditionsWithoutActionsAreAnError)
{
	table("#Conditional Hooks\n"
		  "$State: GS_STATE_GAME_PLAY\n"
		  "#End\n");
	start_scripting();
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0],
		test::parse_error(3, "No actions specified for conditional hook in file 'scripting.tbl'", "scripting.tbl"));
}

struct ConditionCase {
	const char* condition;
	const char* value;
	bool expected;
};

class GlobalConditions : public ScriptingTable, public ::testing::WithParamInterface<ConditionCase> {};

bool holds(const char* condition, const char* value)
{
	GlobalCondition global;
	global.condition_type = globalConditionKindByName(condition);
	global.condition_string = value;
	global.condition_cached_value = cacheGlobalConditionValue(global.condition_type, value);
	return global.isTrue();
}

TEST_F(ScriptingTable, MissionAndCampaignNamesMatchByPrefixWithoutTheirExtension)
{
	strcpy(Mission_file_name, "alpha.hc2");
	for (const char* value : {"alpha", "ALPHA", "alpha.hc2", "alphabet"}) {
		EXPECT_TRUE(holds("Mission", value)) << value;
	}
	EXPECT_FALSE(holds("Mission", "alph"));
	EXPECT_FALSE(holds("Campaign", "alpha"));

	strcpy(Campaign.filename, "bravo.hg2");
	EXPECT_TRUE(holds("Campaign", "bravo"));
	EXPECT_TRUE(holds("Campaign", "BRAVO.HG2"));
	Mission_file_name[0] = '\0';
	EXPECT_FALSE(holds("Mission", ""));
}

TEST_F(ScriptingTable, KeyPressNamesTheKeyWithItsModifiers)
{
	const int A = 0x1E;
	struct Case {
		const char* value;
		int cached;
		int key;
		bool expected;
	};
	const Case cases[] = {
		{"A", A, A, true},
		{"a", A, A | 0x4000, true},              // Ctrl is ignored
		{"Alt-A", 0x2000 | A, A | 0x2000 | 0x4000, true},
		{"Alt-A", 0x2000 | A, A, false},
		{"Alt-Shift-A", 0x3000 | A, A | 0x3000, true},
		{"Shift", 0x1000 | 0x2A, 0x36 | 0x1000, true}, // the right Shift key counts as the left one
		{"Alt", 0x2000 | 0x38, 0xB8 | 0x2000, true},
		{"Cheat-A", 0x800 | A, A | 0x8000, true},  // the debug modifier stands for Cheat
	};
	enter_state(GS_STATE_GAME_PLAY);
	for (const auto& c : cases) {
		EXPECT_EQ(cacheGlobalConditionValue(CHC_KEYPRESS, c.value), c.cached) << c.value;
		Last_key_read = c.key;
		EXPECT_EQ(holds("KeyPress", c.value), c.expected) << c.value;
	}
	EXPECT_TRUE(presenter->boxes.empty());

	// The prefixes come off in the order Cheat-, Alt-, Shift-.
	EXPECT_EQ(cacheGlobalConditionValue(CHC_KEYPRESS, "Shift-Alt-A"), -1);
	EXPECT_EQ(boxes_containing("No key Alt-A found for Shift-Alt-A in conditional hook! The hook will not trigger!"),
		1u);
	// Nothing holds without a game state or a key.
	Last_key_read = A;
	gs_current_stack = -1;
	EXPECT_FALSE(holds("KeyPress", "A"));
	enter_state(GS_STATE_GAME_PLAY);
	Last_key_read = 0;
	EXPECT_FALSE(holds("KeyPress", "A"));
}

TEST_P(GlobalConditions, HoldOrNot)
{
	const ConditionCase& c = GetParam();
	test::ScopedValue<bool> editor(Mivrel_running, true);
	EXPECT_EQ(holds(c.condition, c.value), c.expected) << c.condition << ": " << c.value;
}

INSTANTIATE_TEST_SUITE_P(OutsideAGame, GlobalConditions,
	::testing::Values(ConditionCase{"Application", "MIVREL", true}, ConditionCase{"application", "mivrel 2", true},
		ConditionCase{"Application", "MIVREL2_Open", true}, ConditionCase{"Application", "HC2_Open", false},
		ConditionCase{"Application", "Halcyra", false}, ConditionCase{"Version", "26.3.0", true},
		ConditionCase{"Version", "26.3.0.20261206", true}, ConditionCase{"Version", "26.3.1", false},
		ConditionCase{"Version", "nonsense", false}, ConditionCase{"Multi type", "Client", true},
		ConditionCase{"Multi type", "Server", false}, ConditionCase{"VR device", "VR", false},
		ConditionCase{"VR device", "none", true}, ConditionCase{"State", "GS_STATE_GAME_PLAY", false},
		ConditionCase{"State", "no such state", false}));

TEST_F(ScriptingTable, MultiTypeAndVrFollowTheRunningProgram)
{
	net_player master;
	master.flags = NETINFO_FLAG_AM_MASTER;
	test::ScopedValue<net_player*> player(Net_player, &master);
	test::ScopedValue<int> mode(Game_mode, GM_MULTIPLAYER);
	EXPECT_TRUE(holds("Multi type", "Master"));
	EXPECT_TRUE(holds("Multi type", "server"));
	EXPECT_FALSE(holds("Multi type", "Client"));

	test::ScopedValue<bool> running(Openxr_session_running, true);
	EXPECT_TRUE(holds("VR device", "HMD"));
	EXPECT_TRUE(holds("VR device", "enabled"));
	EXPECT_FALSE(holds("VR device", "none"));
}

TEST_F(ScriptingTable, GlobalConditionNamesIgnoreCase)
{
	EXPECT_EQ(globalConditionKindByName("multi TYPE"), CHC_MULTI_SERVER);
	EXPECT_EQ(globalConditionKindByName("Mission"), CHC_MISSION);
	EXPECT_EQ(globalConditionKindByName("Ship"), CHC_NONE);
}

} // namespace
