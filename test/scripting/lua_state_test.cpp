// The program's Lua state: what scripts can reach of the machine, the engine's own libraries and
// constants beside the standard ones, and the built-in default scripts with their external copies.

#include "scripting/script_fixture.h"

#include "mod_table/mod_table.h"
#include "util/pack_builder.h"
#include "util/scoped_value.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class LuaState : public test::ScriptTest {};

TEST_F(LuaState, CreationLogsItsStepsInOrderAndAttachesTheState)
{
	start();
	EXPECT_TRUE(Script_system.isLuaActive());
	EXPECT_EQ(ScriptState::GetScriptState(L()), &Script_system);

	const std::string log = log_text();
	size_t position = 0;
	for (const char* line : {"LUA: Opening LUA state...\n", "LUA: Initializing base Lua libraries...\n",
			 "LUA: Initializing extended Lua libraries...\n", "LUA: Beginning ADE initialization\n",
			 "ADE: Initializing enumeration constants...\n", "ADE: Assigning Lua session...\n",
			 "ADE: Loading default scripts...\n"}) {
		const size_t found = log.find(line, position);
		ASSERT_NE(found, std::string::npos) << line;
		position = found;
	}
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(LuaState, AStateNotSetUpByTheEngineHasNoScriptState)
{
	lua_State* bare = luaL_newstate();
	EXPECT_EQ(ScriptState::GetScriptState(bare), nullptr);
	lua_close(bare);
	EXPECT_EQ(boxes_containing("Function called for Lua state that is not properly set up!"), 1u);
}

TEST_F(LuaState, SandboxRemovesTheDoorsToTheMachineAndKeepsTheRest)
{
	start();
	struct Case {
		const char* expression;
		const char* expected;
	};
	const Case cases[] = {
		{"os.execute", "nil"},
		{"os.remove", "nil"},
		{"os.rename", "nil"},
		{"io.popen", "nil"},
		{"package.loadlib", "nil"},
		{"package.cpath", ""},
		// Preload, then the file system's loader that the default scripts add.
		{"#package.loaders", "2.000000"},
		{"type(os.time)", "function"},
		{"type(os.date)", "function"},
		{"type(os.getenv)", "function"},
		{"type(os.exit)", "function"},
		{"type(os.clock)", "function"},
		{"type(io.write)", "function"},
		{"type(string.format)", "function"},
		{"type(debug.traceback)", "function"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(eval(std::string("return ") + c.expression), c.expected) << c.expression;
	}
}

TEST_F(LuaState, IoOpensDevicesAndPipesButNoOrdinaryFile)
{
	write_game("data/notes.txt", "keep me");
	start();
	const std::string path = game("data/notes.txt");

	for (const char* mode : {"r", "w", "a", "r+", "w+"}) {
		EXPECT_EQ(eval("return (io.open('" + path + "', '" + mode + "'))"), "nil") << mode;
	}
	EXPECT_EQ(eval("return (io.open('/etc/passwd'))"), "nil");
	EXPECT_EQ(eval("return (io.open('" + game("data/missing.txt") + "', 'w'))"), "nil");
	// Opening for writing neither truncated nor created anything.
	EXPECT_EQ(test::read_file(path), "keep me");
	EXPECT_FALSE(test::file_exists(game("data/missing.txt")));

	EXPECT_EQ(eval("local f = io.open('/dev/null', 'w'); local ok = f:write('x') ~= nil; f:close(); return ok"),
		"true");
	// Without a mode the file opens for reading.
	EXPECT_EQ(eval("local f = io.open('/dev/null'); local text = f:read('*a'); f:close(); return text"), "");
}

TEST_F(LuaState, IoOpensAnExistingNamedPipe)
{
	start();
	const std::string pipe = game("pipe");
	ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
	// The other end, as a program would hold it.
	const int writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
	ASSERT_GE(writer, 0);
	ASSERT_EQ(write(writer, "hello\n", 6), 6);

	EXPECT_EQ(eval("local f = io.open('" + pipe + "'); local line = f:read('*l'); f:close(); return line"), "hello");
	close(writer);
}

TEST_F(LuaState, TheOtherIoFunctionsRefuseOrdinaryFilesToo)
{
	write_game("data/notes.txt", "keep me");
	start();
	const std::string path = game("data/notes.txt");
	for (const char* call : {"io.lines", "io.input", "io.output"}) {
		EXPECT_FALSE(try_run(std::string(call) + "('" + path + "')")) << call;
	}
	EXPECT_EQ(boxes_containing("cannot be opened by scripts"), 3u);
	EXPECT_EQ(test::read_file(path), "keep me");
	// Handles and the default streams still work.
	EXPECT_EQ(eval("return io.output() == io.stdout"), "true");
	EXPECT_EQ(eval("local f = io.open('/dev/null', 'w'); io.output(f); local same = io.output() == f; "
				   "io.output(io.stdout); f:close(); return same"),
		"true");
}

TEST_F(LuaState, ScriptFilesLoadFromTheScriptsFolderOnly)
{
	write_game("data/scripts/helper.lua", "return 40 + 2");
	write_game("data/helper.lua", "return 'outside'");
	start();

	EXPECT_EQ(eval("return dofile('helper.lua')"), "42.000000");
	EXPECT_EQ(eval("return loadfile('helper.lua')()"), "42.000000");
	EXPECT_EQ(eval("return require('helper')"), "42.000000");

	for (const std::string& name : {std::string("../helper.lua"), game("data/helper.lua"), std::string("/etc/passwd")}) {
		EXPECT_EQ(eval("return loadfile('" + name + "')"), "nil") << name;
		EXPECT_FALSE(try_run("dofile('" + name + "')")) << name;
	}
	EXPECT_EQ(eval("return select(2, loadfile('missing.lua'))"), "cannot open missing.lua");
	EXPECT_EQ(eval("return loadfile()"), "nil");

	EXPECT_FALSE(try_run("require('nowhere')"));
	EXPECT_EQ(boxes_containing("Module 'nowhere' is not known by the CFile system"), 1u);
	EXPECT_EQ(eval("return select(2, pcall(require, 'dkjson')).encode({1, 2})"), "[1,2]");
}

TEST_F(LuaState, BitIsTheEnginesLibraryAndLuaBitOpIsLuabit)
{
	start();
	EXPECT_EQ(eval("return rawequal(bit, BitOps)"), "true");
	EXPECT_EQ(eval("return rawequal(bit.AND, BitOps.AND)"), "true");
	EXPECT_EQ(eval("return bit.AND(12, 10)"), "8.000000");
	EXPECT_EQ(eval("return luabit.band(12, 10)"), "8.000000");
}

TEST_F(LuaState, EnumerationConstantsAreGlobalsAndAliasesShareANumber)
{
	start();
	EXPECT_EQ(eval("return tostring(NONE)"), "NONE");
	EXPECT_EQ(eval("return tostring(SHIELD_NONE)"), "SHIELD_NONE");
	EXPECT_EQ(eval("return NONE == SHIELD_NONE"), "true");
	EXPECT_EQ(eval("return rawequal(NONE, SHIELD_NONE)"), "false");
	EXPECT_EQ(eval("return MOUSE_LEFT_BUTTON.Value"), "1.000000");
	EXPECT_EQ(eval("return ORDER_ATTACK.Value"), "-1.000000");
	EXPECT_EQ(eval("return SEXP_CANT_EVAL.Value"), "-2147483633.000000");
	EXPECT_EQ(eval("return OS_NONE == MOVIE_PRE_FICTION"), "false");
	EXPECT_EQ(eval("return BUILTIN_MESSAGE_STRAY:isValid()"), "true");
}

TEST_F(LuaState, DefaultScriptsDefineTheirGlobals)
{
	start();
	EXPECT_EQ(eval("return string.starts('Alpha 1', 'Alpha')"), "true");
	EXPECT_EQ(eval("return string.ends('Alpha 1', '')"), "true");
	EXPECT_EQ(eval("return string.ends('Alpha 1', 'pha')"), "false");
	EXPECT_EQ(eval("return type(include)"), "function");
	EXPECT_EQ(eval("return tostring(Globals.nullVec)"), "(0.000000,0.000000,0.000000)");
	EXPECT_EQ(eval("Globals.mine = 5; return Globals.mine"), "5.000000");
	EXPECT_TRUE(presenter->boxes.empty());

	// The write-once table refuses through the engine's error report.
	run("local v = Globals.values");
	EXPECT_EQ(boxes_containing("Trying to access forbidden value \"values\"!"), 1u);
	run("Globals.nullVec = 1");
	EXPECT_EQ(boxes_containing("Cannot set value to index \"nullVec\". Index already used!"), 1u);
	run("Globals.mine = 6");
	EXPECT_EQ(boxes_containing("Cannot set value to index \"mine\". Index already used!"), 1u);
}

// Where each default script came from: the chunk name of one of its functions.
struct DefaultScriptCase {
	const char* name;
	bool external_setting;
	// Where a copy of forwarders.lua lies: "", "loose" or "pack".
	const char* copy;
	const char* expected_chunk;
};

class DefaultScriptSource : public test::ScriptTest, public ::testing::WithParamInterface<DefaultScriptCase> {};

TEST_P(DefaultScriptSource, ChunkNameTellsWhereTheTextCameFrom)
{
	const DefaultScriptCase& c = GetParam();
	const std::string copy = "function print(s) ba.print('copy: ' .. s) end\nfunction println(s) print(s) end\n"
							 "function error(s) ba.error(s) end\nfunction warning(s) ba.warning(s) end\n";
	if (std::string(c.copy) == "loose") {
		write_game("data/scripts/forwarders.lua", copy);
	} else if (std::string(c.copy) == "pack") {
		test::PackBuilder().file("data\\scripts\\forwarders.lua", copy).write(game("scripts.kp"));
	}
	test::ScopedValue<bool> setting(Enable_external_default_scripts, c.external_setting);
	start();
	EXPECT_EQ(eval("return debug.getinfo(print, 'S').source"), c.expected_chunk);
	EXPECT_EQ(eval("return debug.getinfo(include, 'S').source"),
		c.external_setting ? "cfile_include.lua" : "default cfile_include.lua");
}

INSTANTIATE_TEST_SUITE_P(Sources, DefaultScriptSource,
	::testing::Values(DefaultScriptCase{"BuiltIn", false, "", "default forwarders.lua"},
		DefaultScriptCase{"BuiltInWhenALooseCopyIsIgnored", false, "loose", "default forwarders.lua"},
		DefaultScriptCase{"LooseCopy", true, "loose", "forwarders.lua"},
		DefaultScriptCase{"MemoryRootCopy", true, "", "forwarders.lua"},
		DefaultScriptCase{"PackedCopyIsIgnored", true, "pack", "default forwarders.lua"}),
	[](const ::testing::TestParamInfo<DefaultScriptCase>& info) { return std::string(info.param.name); });

TEST_F(LuaState, ABrokenExternalDefaultScriptIsReportedOnceAndTheOthersLoad)
{
	write_game("data/scripts/cfile_require.lua", "this is not lua");
	test::ScopedValue<bool> setting(Enable_external_default_scripts, true);
	start();
	EXPECT_EQ(boxes_containing("Error while loading default script: "), 1u);
	EXPECT_EQ(boxes_containing("[string \"cfile_require.lua\"]:1:"), 1u);
	EXPECT_EQ(eval("return type(include)"), "function");
}

TEST_F(LuaState, AnExternalDefaultScriptThatFailsWhileRunningIsReportedByTheHandler)
{
	write_game("data/scripts/cfile_include.lua", "local t = nil\nt.field = 1\n");
	test::ScopedValue<bool> setting(Enable_external_default_scripts, true);
	start();
	EXPECT_EQ(boxes_containing("attempt to index local 't'"), 1u);
	EXPECT_EQ(boxes_containing("Error while loading default script"), 0u);
	EXPECT_EQ(eval("return type(json)"), "nil");
}

} // namespace
