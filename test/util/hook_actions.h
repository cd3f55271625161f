#pragma once
// Hook actions for tests: a Lua chunk bound to a hook without a table, optionally answering the
// hook's override question.

#include "scripting/hook_api.h"
#include "scripting/scripting.h"

#include <string>

namespace test {

// The chunk as a hook script; errors go to the standard Lua error handler.
CompiledScript lua_hook_script(const std::string& code, const char* chunk_name);

// Adds an unconditional action to the hook running `code`; a non-empty `override_code` answers
// whether it overrides. The action is live at once.
void add_hook_action(const scripting::HookBase& hook, const std::string& code, const char* chunk_name,
	const std::string& override_code = "");

} // namespace test
