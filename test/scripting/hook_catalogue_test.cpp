// The global hooks: every registered hook against a reviewed list (names, ids, classes, condition
// sets, documented variables, descriptions and deprecation records), and the properties that
// scripts and engine modules rely on: fixed ids, the order of automatic ids, overridable flags,
// deprecation reports and the parameter names a hook accepts.
// After a deliberate change, regenerate the list with HCO_UPDATE_GOLDEN=1 and review the difference.

#include "scripting/script_fixture.h"

#include "mod_table/mod_table.h"
#include "parse/parse_fixture.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_api.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace {

using scripting::HookBase;
using scripting::HookRegistry;

template <typename Set>
std::pair<const scripting::condition_registry*, const char*> set_entry(const char* name)
{
	return {&scripting::conditions_of<Set>(), name};
}

// The condition set whose registry the hook refers to.
std::string condition_set_name(const HookBase& hook)
{
	namespace h = scripting::hooks;
	static const std::map<const scripting::condition_registry*, const char*> sets = {
		{&scripting::empty_condition_registry(), "none"},
		set_entry<h::ShipSourceConditions>("ShipSourceConditions"),
		set_entry<h::ShipArriveConditions>("ShipArriveConditions"),
		set_entry<h::ShipDepartConditions>("ShipDepartConditions"),
		set_entry<h::ShipDeathConditions>("ShipDeathConditions"),
		set_entry<h::ObjectDeathConditions>("ObjectDeathConditions"),
		set_entry<h::SubsystemDeathConditions>("SubsystemDeathConditions"),
		set_entry<h::ShipDamageConditions>("ShipDamageConditions"),
		set_entry<h::WeaponUsedConditions>("WeaponUsedConditions"),
		set_entry<h::WeaponSelectedConditions>("WeaponSelectedConditions"),
		set_entry<h::WeaponDeselectedConditions>("WeaponDeselectedConditions"),
		set_entry<h::WeaponEquippedConditions>("WeaponEquippedConditions"),
		set_entry<h::WeaponCreatedConditions>("WeaponCreatedConditions"),
		set_entry<h::WeaponDeathConditions>("WeaponDeathConditions"),
		set_entry<h::WeaponProximityTriggeredConditions>("WeaponProximityTriggeredConditions"),
		set_entry<h::ObjectDrawConditions>("ObjectDrawConditions"),
		set_entry<h::CommOrderConditions>("CommOrderConditions"),
		set_entry<h::CollisionConditions>("CollisionConditions"),
		set_entry<h::KeyPressConditions>("KeyPressConditions"),
		set_entry<h::ControlActionConditions>("ControlActionConditions"),
	};
	const auto found = sets.find(&hook.getConditions());
	return found != sets.end() ? found->second : "unknown";
}

std::string type_text(const scripting::ade_type_info& type)
{
	if (type.getType() == scripting::ade_type_info_type::Simple) {
		return type.getIdentifier();
	}
	// Every variable documents a single type name; anything else shows up by its kind.
	return "<kind " + std::to_string(static_cast<int>(type.getType())) + ">";
}

const char* level_name(scripting::HookDeprecationLevel level)
{
	return level == scripting::HookDeprecationLevel::Removed ? "Removed" : "Deprecated";
}

// Every line names its hook, so that a difference reads on its own.
std::vector<std::string> hook_lines(const HookBase& hook)
{
	const std::string prefix = "[" + std::to_string(hook.getHookId()) + "] " + hook.getHookName() + " | ";
	std::vector<std::string> lines;
	lines.push_back(prefix + (hook.isOverridable() ? "overridable" : "plain") + " | conditions " +
					condition_set_name(hook));
	lines.push_back(prefix + "description \"" + hook.getDescription() + "\"");
	int position = 0;
	for (const auto& variable : hook.getParameters()) {
		lines.push_back(prefix + "variable " + std::to_string(++position) + " \"" + variable.name + "\" " +
						type_text(variable.type) + " \"" + variable.description + "\"");
	}
	const auto& deprecation = hook.getDeprecation();
	if (deprecation) {
		const game_version& v = deprecation->since;
		lines.push_back(prefix + "deprecated since " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
						std::to_string(v.build) + "." + std::to_string(v.revision) + ", hook " +
						level_name(deprecation->hook) + ", override " + level_name(deprecation->override_level));
	} else {
		lines.push_back(prefix + "not deprecated");
	}
	return lines;
}

// Ordered by id; the ids of hooks declared in one file follow their declaration order.
std::vector<std::string> registry_lines()
{
	const auto& registered = HookRegistry::instance().hooks();
	std::vector<const HookBase*> hooks(registered.begin(), registered.end());
	std::stable_sort(hooks.begin(), hooks.end(),
		[](const HookBase* a, const HookBase* b) { return a->getHookId() < b->getHookId(); });
	std::vector<std::string> lines;
	for (const HookBase* hook : hooks) {
		const auto own = hook_lines(*hook);
		lines.insert(lines.end(), own.begin(), own.end());
	}
	return lines;
}

std::vector<std::string> without(const std::vector<std::string>& lines, const std::vector<std::string>& other)
{
	std::multiset<std::string> remaining(other.begin(), other.end());
	std::vector<std::string> result;
	for (const auto& line : lines) {
		const auto found = remaining.find(line);
		if (found != remaining.end()) {
			remaining.erase(found);
		} else {
			result.push_back(line);
		}
	}
	return result;
}

TEST(HookCatalogueGolden, EveryRegisteredHookIsListed)
{
	const std::string path = std::string(HCO_TEST_DATA_DIR) + "/scripting/hook_catalogue.golden";
	const std::vector<std::string> actual = registry_lines();

	if (getenv("HCO_UPDATE_GOLDEN") != nullptr) {
		std::string text;
		for (const auto& line : actual) {
			text += line + "\n";
		}
		test::write_file(path, text);
	}

	std::vector<std::string> expected;
	std::istringstream stream(test::read_file(path));
	for (std::string line; std::getline(stream, line);) {
		expected.push_back(line);
	}

	const auto missing = without(expected, actual);
	const auto added = without(actual, expected);
	for (const auto& line : missing) {
		ADD_FAILURE() << "no longer registered (or changed): " << line;
	}
	for (const auto& line : added) {
		ADD_FAILURE() << "registered but not in the list: " << line;
	}
	if (missing.empty() && added.empty()) {
		EXPECT_EQ(actual, expected) << "the same lines in another order";
	}
}

TEST(HookCatalogue, FixedIdsAreTheGlobalHookKeys)
{
	const std::pair<const HookBase*, int> cases[] = {
		{OnFrame.get(), 0},
		{OnSplashScreen.get(), 1},
		{OnHUDDraw.get(), 2},
		{OnGameInit.get(), 3},
		{OnSimulation.get(), 4},
	};
	for (const auto& [hook, id] : cases) {
		EXPECT_EQ(hook->getHookId(), id) << hook->getHookName();
		EXPECT_EQ(global_hook_by_id(id), hook) << id;
		EXPECT_EQ(scripting::findHookByName(hook->getHookName()), hook);
	}
	EXPECT_EQ(global_hook_by_id(5), nullptr);
}

TEST(HookCatalogue, AutomaticIdsRiseInDeclarationOrderAndSkipTheFixedOnes)
{
	// Neighbours across the groups of declarations and around each hook with a fixed id.
	const HookBase* in_order[] = {
		OnSplashEnd.get(),
		OnIntroAboutToPlay.get(),
		OnDebrisCreated.get(),
		OnShipCollision.get(),
		OnBeamCollision.get(),
		OnShipArrive.get(),
		OnBeamWarmdown.get(),
		OnHUDCommMenuOpened.get(),
		OnHUDCommMenuClosed.get(),
		OnObjectRender.get(),
		OnDialogInit.get(),
		MIVRELOnMissionSpecsSave.get(),
		OnDeath.get(),
	};
	for (size_t i = 1; i < std::size(in_order); ++i) {
		EXPECT_GT(in_order[i]->getHookId(), in_order[i - 1]->getHookId())
			<< in_order[i - 1]->getHookName() << " before " << in_order[i]->getHookName();
	}
	EXPECT_EQ(OnIntroAboutToPlay->getHookId(), OnSplashEnd->getHookId() + 1);
	EXPECT_EQ(OnShipCollision->getHookId(), OnDebrisCreated->getHookId() + 1);
	EXPECT_EQ(OnShipArrive->getHookId(), OnBeamCollision->getHookId() + 1);
	EXPECT_EQ(OnHUDCommMenuOpened->getHookId(), OnBeamWarmdown->getHookId() + 1);
	// "On HUD Draw", "On Simulation" and "On Splash Screen" sit between these pairs.
	EXPECT_EQ(OnObjectRender->getHookId(), OnHUDCommMenuClosed->getHookId() + 1);
	EXPECT_EQ(OnDialogInit->getHookId(), OnObjectRender->getHookId() + 1);
	EXPECT_EQ(OnDeath->getHookId(), MIVRELOnMissionSpecsSave->getHookId() + 1);
	EXPECT_GT(OnSplashEnd->getHookId(), 4);
}

TEST(HookCatalogue, HooksWithoutVariablesAcceptNoParameter)
{
	const HookBase* cases[] = {
		OnGameInit.get(),
		OnSplashEnd.get(),
		OnIntroAboutToPlay.get(),
		OnLoadComplete.get(),
		OnPhotoModeStarted.get(),
		OnPhotoModeEnded.get(),
		OnMouseMoved.get(),
		OnMousePressed.get(),
		OnMouseReleased.get(),
		OnSimulation.get(),
		OnMissionAboutToEnd.get(),
		OnMissionEnd.get(),
		MIVRELOnMissionLoad.get(),
		MIVRELOnMissionSpecsSave.get(),
		OnSplashScreen.get(),
	};
	for (const HookBase* hook : cases) {
		EXPECT_TRUE(hook->getParameters().empty()) << hook->getHookName();
		EXPECT_FALSE(hook->hasParameter("Self")) << hook->getHookName();
		EXPECT_FALSE(hook->hasParameter("")) << hook->getHookName();
	}
}

TEST(HookCatalogue, ParameterNamesAreExact)
{
	struct Case {
		const HookBase* hook;
		const char* name;
		bool accepted;
	};
	const Case cases[] = {
		{OnSupportRearmStarted.get(), "Support Ship", true},
		{OnSupportRearmStarted.get(), "SupportShip", false},
		{OnWeaponDelete.get(), "Self", true},
		{OnWeaponDelete.get(), "Weapon", true},
		{OnWeaponCreated.get(), "Self", false},
		{OnShipCollision.get(), "ShipB", true},
		{OnWeaponCollision.get(), "WeaponB", true},
		{OnPropCollision.get(), "PropB", false},
		{OnBeamCollision.get(), "BeamB", false},
		{OnDialogFrame.get(), "Freeze", true},
		{OnDialogClose.get(), "Freeze", false},
		{OnDialogInit.get(), "DeathMessage", true},
		{OnKeyReleased.get(), "rawkey", false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(c.hook->hasParameter(c.name), c.accepted) << c.hook->getHookName() << " / " << c.name;
	}
}

TEST(HookCatalogue, OverridableFlagsDifferWithinOneConditionSet)
{
	struct Case {
		const HookBase* overridable;
		const HookBase* plain;
	};
	const Case cases[] = {
		{OnKeyPressed.get(), OnKeyReleased.get()},
		{OnShipDeath.get(), OnShipDeathStarted.get()},
		{OnStateEnd.get(), OnStateAboutToEnd.get()},
		{OnMissionEnd.get(), OnMissionAboutToEnd.get()},
		{OnHUDCommOrderIssued.get(), OnShipDamage.get()},
		{OnDeath.get(), OnSubsystemDestroyed.get()},
		{OnWeaponProximityTriggered.get(), OnWeaponCreated.get()},
	};
	for (const auto& c : cases) {
		EXPECT_TRUE(c.overridable->isOverridable()) << c.overridable->getHookName();
		EXPECT_FALSE(c.plain->isOverridable()) << c.plain->getHookName();
	}
	EXPECT_EQ(&OnKeyPressed->getConditions(), &OnKeyReleased->getConditions());
	EXPECT_EQ(&OnShipDeath->getConditions(), &OnShipDeathStarted->getConditions());
	EXPECT_EQ(&OnStateEnd->getConditions(), &OnStateAboutToEnd->getConditions());
	for (const HookBase* hook : {OnShipCollision.get(), OnPropCollision.get(), OnWeaponCollision.get(),
			 OnDebrisCollision.get(), OnAsteroidCollision.get(), OnBeamCollision.get()}) {
		EXPECT_TRUE(hook->isOverridable()) << hook->getHookName();
	}
}

TEST(HookCatalogue, OnlyTheSplashScreenAndObjectDeathHooksAreDeprecated)
{
	std::vector<std::string> deprecated;
	for (const HookBase* hook : HookRegistry::instance().hooks()) {
		if (hook->getDeprecation()) {
			deprecated.push_back(hook->getHookName());
		}
	}
	EXPECT_EQ(deprecated, (std::vector<std::string>{"On Splash Screen", "On Death"}));

	using scripting::HookDeprecationLevel;
	const auto& splash = *OnSplashScreen->getDeprecation();
	EXPECT_EQ(version_to_string(splash.since), "23.2.0");
	EXPECT_EQ(splash.hook, HookDeprecationLevel::Deprecated);
	EXPECT_EQ(splash.override_level, HookDeprecationLevel::Removed);
	const auto& death = *OnDeath->getDeprecation();
	EXPECT_EQ(version_to_string(death.since), "23.2.0");
	EXPECT_EQ(death.hook, HookDeprecationLevel::Deprecated);
	EXPECT_EQ(death.override_level, HookDeprecationLevel::Deprecated);
}

class HookCatalogueScripts : public test::ScriptTest {};

TEST_F(HookCatalogueScripts, OverridingTheObjectDeathHookIsOnlyDeprecated)
{
	struct Case {
		game_version target;
		std::vector<test::Report> expected;
	};
	const Case cases[] = {
		// Below the version one warning covers both functions.
		{{23, 1, 0, 0},
			{test::parse_warning(3, "Hook 'On Death' is deprecated from version 23.2.0 and should be replaced!",
				"scripting.tbl")}},
		{{23, 2, 0, 0},
			{test::parse_error(3,
				 "Hook 'On Death' is deprecated since version 23.2.0 and cannot be used if the mod targets that "
				 "version or higher!",
				 "scripting.tbl"),
				test::parse_error(3,
					"Overriding Hook 'On Death' is deprecated since version 23.2.0 and cannot be used if the mod "
					"targets that version or higher!",
					"scripting.tbl")}},
	};
	for (const auto& c : cases) {
		test::ScopedValue<game_version> target(Mod_target_version, c.target);
		write_game("data/tables/scripting.tbl",
			"#Conditional Hooks\n$On Death: mark(1)\n+Override: true\n#End\n");
		start_scripting();
		EXPECT_EQ(test::reports_of(presenter.get()), c.expected) << version_to_string(c.target);
		EXPECT_EQ(Script_system.numConditionalActions(OnDeath->getHookId()), 1u);
		Script_system.clear();
		cfile_close();
		clear_boxes();
	}
}

TEST_F(HookCatalogueScripts, AnUndocumentedParameterIsReportedButStillSet)
{
	start();
	Hooks_enabled = true;
	std::vector<std::string> seen;
	auto peek = luacpp::LuaFunction::createFromStdFunction(L(), [&seen](lua_State*, const luacpp::LuaValueList&) {
		for (const auto& entry : Script_system.getHookVariables()) {
			if (!entry.second.empty()) {
				seen.push_back(entry.first);
			}
		}
		return luacpp::LuaValueList();
	});
	peek.pushValue(L());
	lua_setglobal(L(), "peek");

	for (const HookBase* hook : std::vector<const HookBase*>{OnDialogClose.get(), OnDialogFrame.get()}) {
		ConditionalAction action;
		action.scripts.hook_function.language = SC_LUA;
		action.scripts.hook_function.function = luacpp::LuaFunction::createFromCode(L(), "peek()", "peek");
		Script_system.addConditionalAction(hook->getHookId(), std::move(action));
	}
	Script_system.mergePendingActions();

	EXPECT_EQ(OnDialogClose->run(scripting::hook_param_list(scripting::hook_param("IsDeathPopup", 'b', false),
				  scripting::hook_param("Freeze", 'b', true))),
		1);
	EXPECT_EQ(boxes_containing("Hook 'On Dialog Close' does not accept parameter 'Freeze'."), 1u);
	EXPECT_EQ(seen, (std::vector<std::string>{"Freeze", "IsDeathPopup"}));

	// "On Dialog Frame" documents it.
	clear_boxes();
	seen.clear();
	EXPECT_EQ(OnDialogFrame->run(scripting::hook_param_list(scripting::hook_param("Freeze", 'b', true))), 1);
	EXPECT_TRUE(presenter->boxes.empty());
	EXPECT_EQ(seen, std::vector<std::string>{"Freeze"});
}

} // namespace
