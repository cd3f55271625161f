#pragma once
// Input hooks under test: a game folder whose scripting table binds actions to the input hooks, a
// main window and a controllable UI clock. The actions call peek(tag), which records the tag with
// the hook variables visible at that moment and whatever the test's probe reports.

#include "io/input_fixture.h"
#include "scripting/script_fixture.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test {

class InputHookTest : public ScriptTest {
  protected:
	struct Peek {
		std::string tag;
		std::map<std::string, std::string> variables;
		std::string probe;
	};

	// Writes the scripting table, starts scripting, defines peek() and enables the hooks.
	void start_with_table(const std::string& table);

	// Called by every peek(); its text is stored with the record.
	std::function<std::string()> probe;
	std::vector<Peek> seen;
	std::vector<std::string> tags() const;
	// The current value of every hook variable that has one.
	std::map<std::string, std::string> visible_variables();

	FakeClock clock;
	MainWindow window;
};

} // namespace test
