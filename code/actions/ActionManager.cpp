#include "actions/ActionManager.h"

#include "actions/BuiltinActionDefinition.h"
#include "actions/expression/ExpressionParser.h"
#include "actions/types/MoveToSubmodel.h"
#include "actions/types/ParticleEffectAction.h"
#include "actions/types/PlaySoundAction.h"
#include "actions/types/SetDirectionAction.h"
#include "actions/types/SetPositionAction.h"
#include "actions/types/WaitAction.h"
#include "parse/parselo.h"

namespace actions {

using expression::ValueType;

namespace {

ZRK_vector<std::unique_ptr<ActionDefinition>> builtin_definitions()
{
	ZRK_vector<std::unique_ptr<ActionDefinition>> definitions;
	definitions.push_back(
		std::make_unique<BuiltinActionDefinition<types::MoveToSubmodel>>("Move To Subobject", ValueType::Identifier));
	definitions.push_back(std::make_unique<BuiltinActionDefinition<types::ParticleEffectAction>>(
		"Start Particle Effect", ValueType::Identifier));
	definitions.push_back(
		std::make_unique<BuiltinActionDefinition<types::PlaySoundAction>>("Play 3D Sound", ValueType::Identifier));
	definitions.push_back(
		std::make_unique<BuiltinActionDefinition<types::SetDirectionAction>>("Set Direction", ValueType::Vector));
	definitions.push_back(
		std::make_unique<BuiltinActionDefinition<types::SetPositionAction>>("Set Position", ValueType::Vector));
	definitions.push_back(std::make_unique<BuiltinActionDefinition<types::WaitAction>>("Wait", ValueType::Float));
	return definitions;
}

ZRK_string action_token(const ZRK_string& name)
{
	return "+" + name + ":";
}

} // namespace

const ActionManager& ActionManager::instance()
{
	static const ActionManager manager(builtin_definitions());
	return manager;
}

ActionManager::ActionManager(ZRK_vector<std::unique_ptr<ActionDefinition>> definitions)
	: m_definitions(std::move(definitions))
{
}

std::unique_ptr<Action> ActionManager::parseAction(ProgramContextFlags contextFlags,
	const expression::ExpressionScope& scope) const
{
	char* const start = Mp;
	const ActionDefinition* definition = nullptr;
	for (const auto& candidate : m_definitions) {
		if (optional_string(action_token(candidate->getName()).c_str())) {
			definition = candidate.get();
			break;
		}
	}
	if (definition == nullptr) {
		Mp = start;
		return nullptr;
	}
	const ZRK_string token = action_token(definition->getName());

	ParameterExpressions parameterExpressions;
	const auto& parameters = definition->getParameters();
	if (parameters.size() == 1) {
		parameterExpressions[parameters.front().name] =
			expression::parseActionExpression(parameters.front().type, scope);
	} else {
		// Named parameters, each on its own "+<name>:" line, in any order and each at most once.
		for (size_t pass = 0; pass < parameters.size(); ++pass) {
			for (const auto& parameter : parameters) {
				if (parameterExpressions.count(parameter.name) != 0) {
					continue;
				}
				if (optional_string(action_token(parameter.name).c_str())) {
					parameterExpressions[parameter.name] = expression::parseActionExpression(parameter.type, scope);
					break;
				}
			}
		}

		ZRK_string missing;
		for (const auto& parameter : parameters) {
			if (parameterExpressions.count(parameter.name) != 0) {
				continue;
			}
			if (!missing.empty()) {
				missing += ", ";
			}
			missing += "+" + parameter.name;
		}
		if (!missing.empty()) {
			error_display(0, "Missing parameters for action '%s': %s", token.c_str(), missing.c_str());
			for (const auto& parameter : parameters) {
				parameterExpressions.emplace(parameter.name, nullptr);
			}
		}
	}

	auto action = definition->createAction(parameterExpressions);

	const ProgramContextFlags required = definition->requiredContext();
	if ((contextFlags & required) != required) {
		error_display(0,
			"The action %s is not available in the current context. This will lead to an Assertion failure when this "
			"action is triggered.",
			token.c_str());
	}
	return action;
}

} // namespace actions
