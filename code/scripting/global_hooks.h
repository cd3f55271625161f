#pragma once
// The hooks with fixed ids: the keys of the scripting table's global hook section address them
// by number ("$Global:" 0, "$Splash:" 1, "$HUD:" 2, "$GameInit:" 3, "$Simulation:" 4). "On Frame"
// belongs to the graphics layer; the other four are declared with the rest of the global hooks.

#include "scripting/hook_api.h"
#include "scripting/hook_catalogue.h"

#include <memory>

extern const std::shared_ptr<scripting::OverridableHook<void>> OnFrame;

// The five, by their ids 0 to 4.
const scripting::HookBase* global_hook_by_id(int id);
