#include "scripting/lua_fixture.h"

#include "scripting/ade.h"
#include "scripting/lua/LuaUtil.h"

#include <cstring>

namespace test {

namespace {
const char* const ASSERT_PREFIX = "Assert: \"";
}

std::string lua_error_text(const std::string& box_message)
{
	return box_message.substr(0, box_message.find("\n\n"));
}

LuaStateTest::LuaStateTest()
{
	L = luaL_newstate();
	luaL_openlibs(L);
	luacpp::util::registerMainThread(L);
}

LuaStateTest::~LuaStateTest()
{
	lua_close(L);
	luacpp::util::clear_pending_exception();
}

void LuaStateTest::build_type(size_t type_index)
{
	scripting::ade_registry_get_entry(type_index).SetTable(L, LUA_GLOBALSINDEX, LUA_GLOBALSINDEX);
}

void LuaStateTest::run(const char* code)
{
	const int top = lua_gettop(L);
	if (luaL_dostring(L, code) != 0) {
		ADD_FAILURE() << "chunk failed: " << lua_tostring(L, -1);
	}
	lua_settop(L, top);
}

std::vector<std::string> LuaStateTest::lua_errors()
{
	std::vector<std::string> result;
	for (const auto& box : m_presenter.get().boxes) {
		if (box.message.compare(0, strlen(ASSERT_PREFIX), ASSERT_PREFIX) != 0) {
			result.push_back(lua_error_text(box.message));
		}
	}
	return result;
}

std::vector<AssertionReport> LuaStateTest::assertions()
{
	// "Assert: "<expression>"\nFile: ..\nLine: ..\n<message>\n..."
	std::vector<AssertionReport> result;
	for (const auto& box : m_presenter.get().boxes) {
		const std::string& text = box.message;
		if (text.compare(0, strlen(ASSERT_PREFIX), ASSERT_PREFIX) != 0) {
			continue;
		}
		AssertionReport report;
		const size_t expression_end = text.find("\"\n");
		report.expression = text.substr(strlen(ASSERT_PREFIX), expression_end - strlen(ASSERT_PREFIX));
		size_t line_start = expression_end + 2;
		for (int skipped = 0; skipped < 2 && line_start != std::string::npos; ++skipped) {
			const size_t end = text.find('\n', line_start);
			line_start = end == std::string::npos ? end : end + 1;
		}
		if (line_start != std::string::npos) {
			report.message = text.substr(line_start, text.find('\n', line_start) - line_start);
		}
		result.push_back(report);
	}
	return result;
}

} // namespace test
