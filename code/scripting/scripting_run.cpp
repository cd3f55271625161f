// Running what the scripting tables loaded: hook actions, override decisions, init scripts, code
// strings, and the hook-variable stacks and image cache of the scripting state.

#include "scripting/scripting.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/memory.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "scripting/ade.h"
#include "scripting/lua/LuaUtil.h"
#include "tracing/tracing.h"

#include <cstring>
#include <strings.h>

int ScriptState::runConditionalHooks(int hook_id, const std::any& record)
{
	tracing_scope scope(tracing::LuaHooks);

	int count = 0;
	if (m_lua == nullptr) {
		return 0;
	}
	auto found = m_actions.find(hook_id);
	if (found == m_actions.end()) {
		return 0;
	}
	// Actions that scripts add during the run wait among the pending ones, so this list stays put.
	for (const ConditionalAction& action : found->second) {
		if (action.conditionsHold(record)) {
			runCompiledScript(action.scripts.hook_function);
			++count;
		}
	}
	mergePendingActions();
	return count;
}

bool ScriptState::isConditionOverride(int hook_id, const std::any& record)
{
	auto found = m_actions.find(hook_id);
	if (found == m_actions.end()) {
		return false;
	}
	for (const ConditionalAction& action : found->second) {
		if (action.conditionsHold(record) && checkOverride(action.scripts)) {
			return true;
		}
	}
	return false;
}

bool ScriptState::checkOverride(const HookScripts& scripts)
{
	if (!scripts.hook_function.function.isValid() || !scripts.override_function.function.isValid() ||
		m_lua == nullptr) {
		return false;
	}
	graphics::DebugScope group("Lua code");
	luacpp::LuaValueList results;
	try {
		results = scripts.override_function.function.call(m_lua);
	} catch (const luacpp::LuaException&) {
		// Already reported by the function's error handler.
		return false;
	}
	if (results.empty()) {
		return false;
	}
	const int top = lua_gettop(m_lua);
	results.front().pushValue(m_lua);
	bool result = false;
	scripting::Ade_args_offset = top;
	scripting::Ade_args_engine_call = true;
	scripting::ade_read_args(m_lua, "b", result);
	lua_settop(m_lua, top);
	return result;
}

bool ScriptState::runCompiledScript(const CompiledScript& script)
{
	if (!script.function.isValid() || m_lua == nullptr) {
		return true;
	}
	graphics::DebugScope group("Lua code");
	try {
		script.function.call(m_lua);
	} catch (const luacpp::LuaException&) {
		// Already reported by the function's error handler while the call unwound.
		return false;
	}
	return true;
}

bool ScriptState::runCodeString(const char* code, const char* name)
{
	if (code == nullptr || m_lua == nullptr) {
		return false;
	}
	const size_t length = strlen(code);
	if (code[0] == '{' || (code[0] == '[' && (length < 2 || code[length - 1] != ']'))) {
		return false;
	}
	ZRK_string source = code;
	if (code[0] == '[') {
		source = source.substr(1, length - 2);
	}
	const ZRK_string chunk_name = name != nullptr ? ZRK_string(name) : "String: " + source;

	if (luaL_loadbuffer(m_lua, source.data(), source.size(), chunk_name.c_str()) != 0) {
		const ZRK_string message = lua_tostring(m_lua, -1) != nullptr ? lua_tostring(m_lua, -1) : "";
		lua_pop(m_lua, 1);
		dialogs_report_lua_error(m_lua, "%s", message.c_str());
		return false;
	}
	luacpp::LuaFunction function;
	function.setReference(luacpp::UniqueLuaReference::create(m_lua, -1));
	lua_pop(m_lua, 1);
	function.setErrorFunction(luacpp::LuaFunction::createFromCFunction(m_lua, &scripting::ade_lua_error_handler));
	try {
		function.call(m_lua);
	} catch (const luacpp::LuaException&) {
		return false;
	}
	return true;
}

void ScriptState::addInitScript(CompiledScript script)
{
	m_init_scripts.push_back(std::move(script));
}

void ScriptState::runInitScripts()
{
	ZRK_vector<CompiledScript> scripts;
	scripts.swap(m_init_scripts);
	for (const CompiledScript& script : scripts) {
		if (!script.function.isValid() || m_lua == nullptr) {
			continue;
		}
		try {
			script.function.call(m_lua);
		} catch (const luacpp::LuaException&) {
			// Reported by the script's error handler; the other init scripts still run.
		}
	}
}

void ScriptState::addConditionalAction(int hook_id, ConditionalAction action)
{
	m_pending_actions[hook_id].push_back(std::move(action));
}

void ScriptState::addGlobalAction(int hook_id, ConditionalAction action)
{
	m_actions[hook_id].push_back(std::move(action));
	rebuildActiveHooks();
}

void ScriptState::mergePendingActions()
{
	for (auto& pending : m_pending_actions) {
		auto& list = m_actions[pending.first];
		for (ConditionalAction& action : pending.second) {
			list.push_back(std::move(action));
		}
	}
	m_pending_actions.clear();
	rebuildActiveHooks();
}

void ScriptState::rebuildActiveHooks()
{
	m_active_hooks.clear();
	for (const auto& entry : m_actions) {
		m_active_hooks[entry.first] = !entry.second.empty();
	}
}

bool ScriptState::isHookActive(int hook_id) const
{
	auto found = m_active_hooks.find(hook_id);
	return found != m_active_hooks.end() && found->second;
}

size_t ScriptState::numConditionalActions(int hook_id) const
{
	auto found = m_actions.find(hook_id);
	return found == m_actions.end() ? 0 : found->second.size();
}

void ScriptState::removeHookVars(const ZRK_vector<ZRK_string>& names)
{
	if (m_lua == nullptr) {
		return;
	}
	for (const ZRK_string& name : names) {
		auto& stack = m_hook_vars[name];
		if (!stack.empty()) {
			stack.pop_back();
		}
	}
}

void ScriptState::removeHookVar(const char* name)
{
	removeHookVars({name});
}

int ScriptState::cacheImage(const char* name)
{
	for (const image_entry& entry : m_image_cache) {
		if (strcasecmp(entry.name, name) == 0) {
			return entry.handle;
		}
	}
	const int handle = bm_load(name, CF_TYPE_ANY);
	if (handle < 0) {
		return handle;
	}
	// The name field holds 31 characters; a longer name is loaded but not cached, instead of
	// ending the program over a name a script chose.
	if (strlen(name) >= sizeof(image_entry::name)) {
		return handle;
	}
	image_entry entry{};
	bounded_strcpy(LOCATION, entry.name, name);
	entry.handle = handle;
	m_image_cache.push_back(entry);
	return handle;
}
