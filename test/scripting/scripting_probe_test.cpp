// The scripting layer in the engine's start-up, run headless: the sample mod's scripts load and run
// their game init hooks, and a script error in a run without a person to answer ends the start-up
// with its report.

#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>
#include <lua.hpp>

#include <filesystem>

namespace {

struct Hook {
	std::string name;
	long long id;
	long long actions;
};

std::vector<Hook> hooks_of(const std::string& out)
{
	std::vector<Hook> result;
	json_error_t error;
	json_t* root = json_loads(out.c_str(), 0, &error);
	if (root == nullptr) {
		ADD_FAILURE() << out;
		return result;
	}
	json_t* scripting = json_object_get(root, "scripting");
	EXPECT_TRUE(json_is_true(json_object_get(scripting, "lua")));
	EXPECT_TRUE(json_is_true(json_object_get(scripting, "hooks_enabled")));
	json_t* hooks = json_object_get(scripting, "hooks");
	for (size_t i = 0; i < json_array_size(hooks); ++i) {
		json_t* hook = json_array_get(hooks, i);
		result.push_back({json_string_value(json_object_get(hook, "name")),
			json_integer_value(json_object_get(hook, "id")), json_integer_value(json_object_get(hook, "actions"))});
	}
	json_decref(root);
	return result;
}

TEST(ScriptingStartUp, SampleModScriptsLoadAndRun)
{
	const std::string preferences = test::make_temp_folder("scripting-probe-prefs");
	const test::ProbeResult result =
		test::run_probe({"-mod", "sample_mod", "--dump", "scripting"}, HCO_SAMPLE_DATA_DIR, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;

	const std::vector<Hook> hooks = hooks_of(result.out);
	ASSERT_EQ(hooks.size(), 2u) << result.out;
	EXPECT_EQ(hooks[0].name, "On Frame");
	EXPECT_EQ(hooks[0].actions, 1);
	EXPECT_EQ(hooks[1].name, "On Game Init");
	EXPECT_EQ(hooks[1].id, 3);
	EXPECT_EQ(hooks[1].actions, 3);

	const std::string log = test::read_file(preferences + "data/mivrel2_open.log");
	const size_t plain = log.find("Sample mod: 3 unit classes, bit 5");
	const size_t init = log.find("Sample mod: game init");
	const size_t editor = log.find("Sample mod: started in the editor with the sample greeting");
	EXPECT_NE(plain, std::string::npos) << log;
	EXPECT_NE(init, std::string::npos);
	EXPECT_NE(editor, std::string::npos);
	// The plain script files run before the game init hook.
	EXPECT_LT(plain, init);
	EXPECT_EQ(log.find("started in the game"), std::string::npos);
	EXPECT_EQ(log.find("a frame of the game"), std::string::npos);
	EXPECT_EQ(log.find("Lua Error"), std::string::npos);
}

TEST(ScriptingStartUp, WithoutThePersonAScriptErrorEndsTheStartUpWithItsTraceback)
{
	const std::string game = test::make_temp_folder("scripting-probe-error") + "game/";
	test::write_file(game + "data/tables/game_settings.tbl",
		"#GAME SETTINGS\n#MIVREL SETTINGS\n$Enable scripting in MIVREL: YES\n#END\n");
	test::write_file(game + "data/tables/broken-sct.lua", "local ship = nil\nprint(ship.name)\n");
	const std::string preferences = test::make_temp_folder("scripting-probe-error-prefs");
	const test::ProbeResult result = test::run_probe({"--dump", "scripting"}, game, preferences);
	EXPECT_EQ(result.exit_status, 1);
	EXPECT_NE(result.err.find("LUA ERROR: [string \"broken-sct.lua\"]:2: attempt to index local 'ship'"),
		std::string::npos)
		<< result.err;
	EXPECT_NE(result.err.find("stack traceback:"), std::string::npos) << result.err;
}

TEST(ScriptingStartUp, TheStartUpHooksRunOnceInTheirOrder)
{
	const std::string game = test::make_temp_folder("scripting-probe-order") + "game/";
	test::write_file(game + "data/tables/game_settings.tbl",
		"#GAME SETTINGS\n#MIVREL SETTINGS\n$Enable scripting in MIVREL: YES\n#END\n");
	test::write_file(game + "data/tables/scripting.tbl",
		"#Conditional Hooks\n"
		"$On Splash End: ba.print('hook: splash end\\n')\n"
		"$On Splash Screen: ba.print('hook: splash screen\\n')\n"
		"$On Game Init: ba.print('hook: game init\\n')\n"
		"#End\n");
	const std::string preferences = test::make_temp_folder("scripting-probe-order-prefs");
	const test::ProbeResult result = test::run_probe({"--dump", "scripting"}, game, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;
	const std::string log = test::read_file(preferences + "data/mivrel2_open.log");
	const size_t init = log.find("hook: game init");
	const size_t splash = log.find("hook: splash screen");
	const size_t end = log.find("hook: splash end");
	ASSERT_NE(init, std::string::npos) << log;
	ASSERT_NE(splash, std::string::npos);
	ASSERT_NE(end, std::string::npos);
	EXPECT_LT(init, splash);
	EXPECT_LT(splash, end);
	EXPECT_EQ(log.find("hook: game init", init + 1), std::string::npos);
}

TEST(ScriptingStartUp, TheSampleModWritesTheThreeReferenceDocuments)
{
	// A copy of the sample data: the documents go into the game folder.
	const std::string game = test::make_temp_folder("scripting-probe-docs") + "game/";
	std::filesystem::copy(HCO_SAMPLE_DATA_DIR, game, std::filesystem::copy_options::recursive);
	const std::string preferences = test::make_temp_folder("scripting-probe-docs-prefs");
	const test::ProbeResult result = test::run_probe(
		{"-mod", "sample_mod", "-output_scripting", "-output_script_json", "-output_script_lua"}, game, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;

	const std::string page = test::read_file(game + "scripting.html");
	EXPECT_EQ(page.rfind("<html>\n<head>\n\t<title>Script Output - HCO v", 0), 0u) << page.substr(0, 200);

	json_error_t error;
	json_t* root = json_loads(test::read_file(game + "scripting.json").c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << error.text;
	EXPECT_EQ(json_integer_value(json_object_get(root, "version")), 2);
	json_decref(root);

	lua_State* L = luaL_newstate();
	EXPECT_EQ(luaL_loadfile(L, (game + "scripting.lua").c_str()), 0) << lua_tostring(L, -1);
	lua_close(L);
}

TEST(ScriptingStartUp, WithScriptingOffNoLuaStateExists)
{
	const std::string game = test::make_temp_folder("scripting-probe-off") + "game/";
	test::write_file(game + "data/tables/scripting.tbl", "#Global Hooks\n$GameInit: ba.error('must not run')\n#End\n");
	const std::string preferences = test::make_temp_folder("scripting-probe-off-prefs");
	const test::ProbeResult result = test::run_probe({"--dump", "scripting"}, game, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;
	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr);
	json_t* scripting = json_object_get(root, "scripting");
	EXPECT_FALSE(json_is_true(json_object_get(scripting, "lua")));
	EXPECT_EQ(json_array_size(json_object_get(scripting, "hooks")), 0u);
	json_decref(root);
}

} // namespace
