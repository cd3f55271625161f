#include "scripting/hook_conditions.h"

namespace scripting {

EvaluatableCondition::~EvaluatableCondition() = default;

bool EvaluatableCondition::evaluate(const std::any& /*record*/) const
{
	return false;
}

ParseableCondition::ParseableCondition(ZRK_string documentation) : m_documentation(std::move(documentation)) {}

ParseableCondition::~ParseableCondition() = default;

std::unique_ptr<EvaluatableCondition> ParseableCondition::parse(const ZRK_string& /*argument*/) const
{
	return std::make_unique<EvaluatableCondition>();
}

void condition_registry::add(ZRK_string name, std::unique_ptr<ParseableCondition> condition)
{
	if (find(name) != nullptr) {
		return;
	}
	m_entries.emplace_back(std::move(name), std::move(condition));
}

const ParseableCondition* condition_registry::find(const ZRK_string& name) const
{
	for (const auto& entry : m_entries) {
		if (entry.first == name) {
			return entry.second.get();
		}
	}
	return nullptr;
}

const condition_registry& empty_condition_registry()
{
	static const condition_registry registry;
	return registry;
}

} // namespace scripting
