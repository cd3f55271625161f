#include "io/input_hook_fixture.h"

#include "scripting/ade.h"
#include "scripting/scripting.h"

namespace test {

void InputHookTest::start_with_table(const std::string& table)
{
	write_game("data/tables/scripting.tbl", table);
	start_scripting();
	auto function = luacpp::LuaFunction::createFromStdFunction(L(),
		[this](lua_State* state, const luacpp::LuaValueList& arguments) {
			Peek peek;
			if (!arguments.empty()) {
				arguments.front().pushValue(state);
				peek.tag = lua_value_text(state, -1, false);
				lua_pop(state, 1);
			}
			peek.variables = visible_variables();
			if (probe) {
				peek.probe = probe();
			}
			seen.push_back(std::move(peek));
			return luacpp::LuaValueList();
		});
	function.pushValue(L());
	lua_setglobal(L(), "peek");
	Hooks_enabled = true;
}

std::vector<std::string> InputHookTest::tags() const
{
	std::vector<std::string> result;
	for (const Peek& peek : seen) {
		result.push_back(peek.tag);
	}
	return result;
}

std::map<std::string, std::string> InputHookTest::visible_variables()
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

} // namespace test
