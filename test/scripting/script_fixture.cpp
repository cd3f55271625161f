#include "scripting/script_fixture.h"

#include "scripting/ade.h"

namespace test {

void ScriptTest::SetUp()
{
	CFileTest::SetUp();
	// Debug: fatal reports and assertions return; script errors go on as with Continue.
	presenter->setDefaultAnswer(0);
}

void ScriptTest::TearDown()
{
	Script_system.clear();
	Hooks_enabled = false;
	CFileTest::TearDown();
}

void ScriptTest::start()
{
	ASSERT_EQ(init(), 0);
	ASSERT_EQ(Script_system.createLuaState(), 1);
}

void ScriptTest::start_scripting()
{
	ASSERT_EQ(init(), 0);
	script_init();
	ASSERT_NE(L(), nullptr);
}

void ScriptTest::define_mark()
{
	auto function = luacpp::LuaFunction::createFromStdFunction(L(),
		[this](lua_State* state, const luacpp::LuaValueList& arguments) {
			std::string text = "nil";
			if (!arguments.empty()) {
				arguments.front().pushValue(state);
				text = lua_value_text(state, -1, false);
				lua_pop(state, 1);
			}
			marks.push_back(text);
			return luacpp::LuaValueList();
		});
	function.pushValue(L());
	lua_setglobal(L(), "mark");
}

luacpp::LuaValueList ScriptTest::run(const std::string& code)
{
	luacpp::LuaFunction function = luacpp::LuaFunction::createFromCode(L(), code, "test");
	try {
		return function.call(L());
	} catch (const luacpp::LuaException& e) {
		ADD_FAILURE() << "Lua error: " << e.what() << "\nin: " << code;
	}
	return {};
}

std::string ScriptTest::eval(const std::string& code)
{
	const luacpp::LuaValueList results = run(code);
	if (results.empty()) {
		return "<no result>";
	}
	results.front().pushValue(L());
	const std::string text = lua_value_text(L(), -1, false);
	lua_pop(L(), 1);
	return text;
}

bool ScriptTest::try_run(const std::string& code)
{
	luacpp::LuaFunction function = luacpp::LuaFunction::createFromCode(L(), code, "test");
	function.setErrorFunction(luacpp::LuaFunction::createFromCFunction(L(), &scripting::ade_lua_error_handler));
	try {
		function.call(L());
	} catch (const luacpp::LuaException&) {
		return false;
	}
	return true;
}

std::vector<std::string> ScriptTest::box_messages() const
{
	std::vector<std::string> messages;
	for (const auto& box : const_cast<ScriptTest*>(this)->presenter->boxes) {
		messages.push_back(box.message);
	}
	return messages;
}

size_t ScriptTest::boxes_containing(const std::string& text) const
{
	size_t count = 0;
	for (const auto& message : box_messages()) {
		if (message.find(text) != std::string::npos) {
			++count;
		}
	}
	return count;
}

} // namespace test
