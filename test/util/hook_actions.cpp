#include "util/hook_actions.h"

#include "scripting/ade.h"
#include "scripting/lua/LuaFunction.h"

namespace test {

CompiledScript lua_hook_script(const std::string& code, const char* chunk_name)
{
	CompiledScript script;
	script.language = SC_LUA;
	script.function = luacpp::LuaFunction::createFromCode(Script_system.getLuaState(), code, chunk_name);
	script.function.setErrorFunction(
		luacpp::LuaFunction::createFromCFunction(Script_system.getLuaState(), &scripting::ade_lua_error_handler));
	return script;
}

void add_hook_action(const scripting::HookBase& hook, const std::string& code, const char* chunk_name,
	const std::string& override_code)
{
	ConditionalAction action;
	action.scripts.hook_function = lua_hook_script(code, chunk_name);
	if (!override_code.empty()) {
		action.scripts.override_function = lua_hook_script(override_code, chunk_name);
	}
	Script_system.addConditionalAction(hook.getHookId(), std::move(action));
	Script_system.mergePendingActions();
}

} // namespace test
