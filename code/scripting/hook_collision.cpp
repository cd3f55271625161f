#include "scripting/hook_collision.h"

namespace scripting {
namespace hooks {

collision_pair_result run_collision_pair(const CollisionHook& a, const CollisionConditions& a_conditions,
	const hook_param_list& a_params, const CollisionHook& b, const CollisionConditions& b_conditions,
	const hook_param_list& b_params, collision_runs runs)
{
	collision_pair_result result;
	const bool a_active = a.isActive();
	const bool b_active = b.isActive();
	if (a_active) {
		result.a_overrides = a.isOverride(a_conditions, hook_param_list(a_params));
	}
	if (b_active) {
		result.b_overrides = b.isOverride(b_conditions, hook_param_list(b_params));
	}

	switch (runs) {
	case collision_runs::None:
		break;
	case collision_runs::ByRule:
		run_collision_pair_scripts(result, a, a_conditions, a_params, b, b_conditions, b_params);
		break;
	case collision_runs::OneOfTheSame:
		if (a_active || b_active) {
			if (!result.b_overrides || result.a_overrides) {
				a.run(a_conditions, hook_param_list(a_params));
				result.a_ran = true;
			} else {
				b.run(b_conditions, hook_param_list(b_params));
				result.b_ran = true;
			}
		}
		break;
	}
	return result;
}

void run_collision_pair_scripts(collision_pair_result& result, const CollisionHook& a,
	const CollisionConditions& a_conditions, const hook_param_list& a_params, const CollisionHook& b,
	const CollisionConditions& b_conditions, const hook_param_list& b_params)
{
	if (a.isActive() && (!result.b_overrides || result.a_overrides)) {
		a.run(a_conditions, hook_param_list(a_params));
		result.a_ran = true;
	}
	if (b.isActive() && !result.a_overrides) {
		b.run(b_conditions, hook_param_list(b_params));
		result.b_ran = true;
	}
}

} // namespace hooks
} // namespace scripting
