#include "scripting/hook_api.h"

#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <algorithm>

namespace scripting {

HookBase::HookBase(ZRK_string name, ZRK_string description, ZRK_vector<HookVariableDoc> parameters,
	const condition_registry& conditions, std::optional<HookDeprecation> deprecation, int hook_id)
	: m_conditions(conditions), m_name(std::move(name)), m_description(std::move(description)),
	  m_parameters(std::move(parameters)), m_deprecation(std::move(deprecation)), m_id(hook_id)
{
	HookRegistry& registry = HookRegistry::instance();
	if (hook_id < 0) {
		m_id = registry.addWithNewId(this);
	} else {
		registry.addWithFixedId(this);
	}
}

HookBase::~HookBase() = default;

bool HookBase::hasParameter(const ZRK_string& name) const
{
	return std::any_of(m_parameters.begin(), m_parameters.end(),
		[&name](const HookVariableDoc& doc) { return name == doc.name; });
}

HookRegistry& HookRegistry::instance()
{
	// Hooks register from static initialisers in many files: the registry exists from first use.
	static HookRegistry registry;
	return registry;
}

namespace {

// A second hook of one name is a programming error; it is registered all the same.
void check_duplicate(const ZRK_vector<HookBase*>& hooks, const HookBase* hook)
{
	const auto doesHookExist = [hook](const HookBase* other) { return other->getHookName() == hook->getHookName(); };
	HCO_ASSERT_MSG(std::find_if(hooks.cbegin(), hooks.cend(), doesHookExist) == hooks.cend(),
		"Hook '%s' already exists!", hook->getHookName().c_str());
}

} // namespace

int HookRegistry::addWithNewId(HookBase* hook)
{
	check_duplicate(m_hooks, hook);
	++m_last_id;
	m_hooks.push_back(hook);
	return m_last_id;
}

void HookRegistry::addWithFixedId(HookBase* hook)
{
	check_duplicate(m_hooks, hook);
	m_hooks.push_back(hook);
}

void HookRegistry::truncate(size_t size, int last_id)
{
	if (m_hooks.size() > size) {
		m_hooks.resize(size);
	}
	m_last_id = last_id;
}

const HookBase* findHookByName(const ZRK_string& name)
{
	for (const HookBase* hook : HookRegistry::instance().hooks()) {
		if (hook->getHookName() == name) {
			return hook;
		}
	}
	return nullptr;
}

const HookBase* matchHookToken()
{
	for (const HookBase* hook : HookRegistry::instance().hooks()) {
		const ZRK_string token = "$" + hook->getHookName() + ":";
		if (optional_string(token.c_str())) {
			return hook;
		}
	}
	return nullptr;
}

void hook_param_list::setHookVars(ZRK_vector<ZRK_string>& names) const
{
	for (const hook_param& param : m_params) {
		if (!param.enabled()) {
			continue;
		}
		names.push_back(param.name());
		param.set();
	}
}

namespace {

// Sets the variables and reports any the hook does not document (they stay set for the run).
ZRK_vector<ZRK_string> set_and_check(const HookBase& hook, const hook_param_list& params)
{
	ZRK_vector<ZRK_string> names;
	params.setHookVars(names);
#ifdef HCO_DEBUG
	for (const ZRK_string& param : names) {
		if (!hook.hasParameter(param)) {
			dialogs_report_assertion("this->hasParameter(param)", LOCATION, "Hook '%s' does not accept parameter '%s'.",
				hook.getHookName().c_str(), param.c_str());
		}
	}
#else
	(void)hook;
#endif
	return names;
}

void remove_all(const ZRK_vector<ZRK_string>& names)
{
	for (const ZRK_string& name : names) {
		Script_system.removeHookVars({name});
	}
}

} // namespace

int hook_run(const HookBase& hook, const std::any& record, hook_param_list&& params)
{
	const hook_param_list list = std::move(params);
	if (!Hooks_enabled) {
		return 0;
	}
	const ZRK_vector<ZRK_string> names = set_and_check(hook, list);
	int count = 0;
	try {
		count = Script_system.runConditionalHooks(hook.getHookId(), record);
	} catch (...) {
		// The variables belong to this run only, also when a report ends it.
		remove_all(names);
		throw;
	}
	remove_all(names);
	return count;
}

bool hook_is_override(const HookBase& hook, const std::any& record, hook_param_list&& params)
{
	const hook_param_list list = std::move(params);
	if (!Hooks_enabled) {
		return false;
	}
	const ZRK_vector<ZRK_string> names = set_and_check(hook, list);
	bool result = false;
	try {
		result = Script_system.isConditionOverride(hook.getHookId(), record);
	} catch (...) {
		remove_all(names);
		throw;
	}
	remove_all(names);
	return result;
}

} // namespace scripting
