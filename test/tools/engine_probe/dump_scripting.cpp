// The scripting state after start-up: whether a Lua state exists and which hooks have actions.

#include "probe.h"

#include "scripting/hook_api.h"
#include "scripting/scripting.h"

namespace {

json_t* dump_scripting()
{
	json_t* hooks = json_array();
	for (const scripting::HookBase* hook : scripting::HookRegistry::instance().hooks()) {
		const size_t actions = Script_system.numConditionalActions(hook->getHookId());
		if (actions == 0) {
			continue;
		}
		json_array_append_new(hooks, json_pack("{s:s,s:i,s:i,s:b}", "name", hook->getHookName().c_str(), "id",
										 hook->getHookId(), "actions", static_cast<int>(actions), "active",
										 hook->isActive()));
	}
	return json_pack("{s:b,s:b,s:o}", "lua", Script_system.isLuaActive(), "hooks_enabled", Hooks_enabled, "hooks",
		hooks);
}

const probe::ProbeDump registration("scripting", dump_scripting);

} // namespace
