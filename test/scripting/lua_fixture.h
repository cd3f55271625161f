#pragma once
// A fresh Lua state for each test, with its main thread recorded, and the reports raised while the
// test ran, split into script errors and assertions.

#include "util/recording_presenter.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace test {

// The text of a script-error box, without the traceback and stack dump that follow it.
std::string lua_error_text(const std::string& box_message);

struct AssertionReport {
	std::string expression;
	std::string message;
};

class LuaStateTest : public ::testing::Test {
  protected:
	LuaStateTest();
	~LuaStateTest() override;

	// Builds the metatable of an API object type in this state, as the scripting start-up does.
	void build_type(size_t type_index);
	// Runs a chunk that must succeed; its results are dropped.
	void run(const char* code);

	std::vector<std::string> lua_errors();
	std::vector<AssertionReport> assertions();
	void clear_reports() { m_presenter->boxes.clear(); }
	// Assertions return (the box is answered with Debug) instead of ending the test program.
	void allow_assertions() { m_presenter->setDefaultAnswer(0); }

	ScopedPresenter m_presenter;
	lua_State* L = nullptr;
};

} // namespace test
