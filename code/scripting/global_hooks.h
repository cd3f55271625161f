#pragma once
// The hooks with fixed ids: the keys of the scripting table's global hook section address them
// by number ("$Global:" 0, "$Splash:" 1, "$HUD:" 2, "$GameInit:" 3, "$Simulation:" 4).

#include "scripting/hook_api.h"

#include <memory>

namespace scripting {
namespace hooks {
struct ObjectDrawConditions;
}
} // namespace scripting

extern const std::shared_ptr<scripting::OverridableHook<void>> OnFrame;
extern const std::shared_ptr<scripting::OverridableHook<void>> OnSplashScreen;
extern const std::shared_ptr<scripting::OverridableHook<scripting::hooks::ObjectDrawConditions>> OnHUDDraw;
extern const std::shared_ptr<scripting::Hook<void>> OnGameInit;
extern const std::shared_ptr<scripting::Hook<void>> OnSimulation;

// The five, by their ids 0 to 4.
const scripting::HookBase* global_hook_by_id(int id);
