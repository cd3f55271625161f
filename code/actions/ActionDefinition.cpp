#include "actions/ActionDefinition.h"

namespace actions {

ActionDefinition::ActionDefinition(ZRK_string name, ZRK_vector<ActionParameter> parameters)
	: m_name(std::move(name)), m_parameters(std::move(parameters))
{
}

ActionDefinition::~ActionDefinition() = default;

} // namespace actions
