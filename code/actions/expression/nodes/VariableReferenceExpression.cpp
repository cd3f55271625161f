#include "actions/expression/nodes/VariableReferenceExpression.h"

#include "actions/expression/ExpressionScope.h"
#include "actions/expression/ProgramVariables.h"

namespace actions::expression::nodes {

VariableReferenceExpression::VariableReferenceExpression(ZRK_vector<ZRK_string> names,
	ZRK_vector<antlr4::Token*> nameTokens)
	: AbstractExpression(nameTokens.empty() ? nullptr : nameTokens.back()), m_names(std::move(names)),
	  m_nameTokens(std::move(nameTokens))
{
}

Value VariableReferenceExpression::execute(const ProgramVariables& variables) const
{
	return variables.getValue(m_key);
}

bool VariableReferenceExpression::validate(antlr4::Parser* parser, const ExpressionScope& scope)
{
	if (m_names.empty()) {
		return false;
	}

	const ExpressionScope* current = &scope;
	ZRK_string scopeName = "<global>";
	for (size_t i = 0; i + 1 < m_names.size(); ++i) {
		const ExpressionScope* child = current->getScope(m_names[i]);
		if (child == nullptr) {
			reportError(parser, m_nameTokens[i],
				"Could not find scope " + m_names[i] + " in scope " + scopeName + ".");
			return false;
		}
		current = child;
		scopeName = m_names[i];
	}

	const ZRK_string& variable = m_names.back();
	const ValueType type = current->getVariableType(variable);
	if (type == ValueType::Invalid) {
		reportError(parser, m_nameTokens.back(),
			"Could not find variable " + variable + " in scope " + scopeName + ".");
		return false;
	}

	m_variableType = type;
	m_key = ProgramVariables::getMemberName(m_names);
	return true;
}

void VariableReferenceExpression::validationDone()
{
	AbstractExpression::validationDone();
	m_names.clear();
	m_names.shrink_to_fit();
	m_nameTokens.clear();
	m_nameTokens.shrink_to_fit();
}

ValueType VariableReferenceExpression::determineReturnType() const
{
	return m_variableType;
}

} // namespace actions::expression::nodes
