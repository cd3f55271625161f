#pragma once
// Collisions of two objects reach scripts through two overridable hooks, one for each colliding
// kind (or one hook seen from each side). Both are asked first whether they override the engine's
// collision response; which of them then runs follows one tie-break rule.

#include "scripting/hook_api.h"
#include "scripting/hook_condition_sets.h"

namespace scripting {
namespace hooks {

using CollisionHook = OverridableHook<CollisionConditions>;

// What a pair does after the override tests.
enum class collision_runs {
	// A runs when active and (B did not override or A did); B runs when active and A did not.
	ByRule,
	// Only the override tests are made.
	None,
	// One hook seen from both sides runs once: from the first side unless only the second overrode.
	OneOfTheSame,
};

struct collision_pair_result {
	bool a_overrides = false;
	bool b_overrides = false;
	bool a_ran = false;
	bool b_ran = false;

	// The engine's own collision response happens only when no side overrode it.
	bool response_allowed() const { return !a_overrides && !b_overrides; }
};

// Tests and runs the two hooks of a colliding pair; each side gets its own parameters (each test
// and run sees a copy) and its own record of the two objects.
collision_pair_result run_collision_pair(const CollisionHook& a, const CollisionConditions& a_conditions,
	const hook_param_list& a_params, const CollisionHook& b, const CollisionConditions& b_conditions,
	const hook_param_list& b_params, collision_runs runs = collision_runs::ByRule);

// The ByRule runs alone, for a response that makes the override tests first (collision_runs::None)
// and its own response before the scripts run.
void run_collision_pair_scripts(collision_pair_result& result, const CollisionHook& a,
	const CollisionConditions& a_conditions, const hook_param_list& a_params, const CollisionHook& b,
	const CollisionConditions& b_conditions, const hook_param_list& b_params);

} // namespace hooks
} // namespace scripting
