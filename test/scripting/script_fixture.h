#pragma once
// A game folder with the program's Lua state: the file system is started over the folder, the
// scripting state creates its Lua state, and everything is closed again afterwards. Every box is
// answered so that reports return to the code that raised them.

#include "cfile/cfile_fixture.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/scripting.h"

#include <string>
#include <vector>

namespace test {

class ScriptTest : public CFileTest {
  protected:
	void SetUp() override;
	void TearDown() override;

	// Starts the file system over the files written so far and creates the Lua state.
	void start();

	// Runs a chunk in the state; its results. A Lua error fails the test.
	luacpp::LuaValueList run(const std::string& code);
	// The chunk's first result as text (lua_value_text, plain form).
	std::string eval(const std::string& code);
	// Runs the chunk with the standard error handler; false when it raised an error.
	bool try_run(const std::string& code);

	lua_State* L() const { return Script_system.getLuaState(); }

	// Starts the file system and runs the scripting start-up (Lua state, tables, script files).
	void start_scripting();
	// Defines the global mark(x), which appends tostring(x) to marks.
	void define_mark();
	std::vector<std::string> marks;

	// The messages of every box shown so far.
	std::vector<std::string> box_messages() const;
	// How many boxes contain the text.
	size_t boxes_containing(const std::string& text) const;
	void clear_boxes() { presenter->boxes.clear(); }
};

} // namespace test
