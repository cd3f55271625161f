#include "scripting/global_hooks.h"

const std::shared_ptr<scripting::OverridableHook<void>> OnFrame = scripting::OverridableHook<void>::create("On Frame",
	"Called every frame as the last action before showing the frame result to the user.", {}, std::nullopt, 0);

const scripting::HookBase* global_hook_by_id(int id)
{
	switch (id) {
	case 0:
		return OnFrame.get();
	case 1:
		return OnSplashScreen.get();
	case 2:
		return OnHUDDraw.get();
	case 3:
		return OnGameInit.get();
	case 4:
		return OnSimulation.get();
	default:
		return nullptr;
	}
}
