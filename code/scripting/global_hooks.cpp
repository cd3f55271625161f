#include "scripting/global_hooks.h"

#include "scripting/hook_condition_sets.h"

using scripting::HookDeprecation;
using scripting::HookDeprecationLevel;
using scripting::HookVariableDoc;

const std::shared_ptr<scripting::OverridableHook<void>> OnFrame = scripting::OverridableHook<void>::create("On Frame",
	"Called every frame as the last action before showing the frame result to the user.", {}, std::nullopt, 0);

const std::shared_ptr<scripting::OverridableHook<void>> OnSplashScreen =
	scripting::OverridableHook<void>::create("On Splash Screen",
		"Will be called once when the splash screen shows for the first time.", {},
		HookDeprecation{game_version{23, 2, 0, 0}, HookDeprecationLevel::Deprecated, HookDeprecationLevel::Removed},
		1);

const std::shared_ptr<scripting::OverridableHook<scripting::hooks::ObjectDrawConditions>> OnHUDDraw =
	scripting::OverridableHook<scripting::hooks::ObjectDrawConditions>::create("On HUD Draw",
		"Invoked when the HUD is rendered.",
		{
			{"Self", "object", "The object from which the scene is viewed."},
			{"Player", "object", "The player object."},
		},
		std::nullopt, 2);

const std::shared_ptr<scripting::Hook<void>> OnGameInit = scripting::Hook<void>::create("On Game Init",
	"Executed at the start of the engine after all game data has been loaded.", {}, std::nullopt, 3);

const std::shared_ptr<scripting::Hook<void>> OnSimulation = scripting::Hook<void>::create("On Simulation",
	"Invoked every time that HCO processes physics and AI.", {}, std::nullopt, 4);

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
