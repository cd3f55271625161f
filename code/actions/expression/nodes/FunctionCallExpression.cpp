#include "actions/expression/nodes/FunctionCallExpression.h"

#include "actions/expression/FunctionTable.h"
#include "actions/expression/TypeDefinition.h"
#include "osapi/dialogs.h"

namespace actions::expression::nodes {

FunctionCallExpression::FunctionCallExpression(antlr4::Token* token, bool isOperator, ZRK_string name,
	ZRK_vector<ExpressionPtr> arguments)
	: AbstractExpression(token), m_isOperator(isOperator), m_name(std::move(name)), m_arguments(std::move(arguments))
{
}

Value FunctionCallExpression::execute(const ProgramVariables& variables) const
{
	ZRK_vector<Value> values;
	values.reserve(m_arguments.size());
	for (const auto& argument : m_arguments) {
		values.push_back(argument->execute(variables));
	}
	return m_function->implementation(values);
}

bool FunctionCallExpression::validate(antlr4::Parser* parser, const ExpressionScope& scope)
{
	bool argumentsValid = true;
	for (const auto& argument : m_arguments) {
		argumentsValid = argument->validate(parser, scope) && argumentsValid;
	}
	if (!argumentsValid) {
		return false;
	}

	HCO_ASSERT_MSG(m_isOperator, "Non-operator functions are not supported yet!");

	ZRK_vector<ValueType> types;
	types.reserve(m_arguments.size());
	for (const auto& argument : m_arguments) {
		types.push_back(argument->getExpressionType());
	}

	m_function = FunctionTable::instance().findOverload(m_name, types);
	if (m_function != nullptr) {
		return true;
	}

	ZRK_string message = "Could not find a definition for the ";
	message += m_isOperator ? "operator" : "function";
	message += " '" + m_name + "' with parameters (";
	for (size_t i = 0; i < types.size(); ++i) {
		if (i > 0) {
			message += ", ";
		}
		message += "<" + getValueTypeName(types[i]) + ">";
	}
	message += ")";
	reportError(parser, getToken(), message);
	return false;
}

void FunctionCallExpression::validationDone()
{
	AbstractExpression::validationDone();
	m_name.clear();
	m_name.shrink_to_fit();
	for (const auto& argument : m_arguments) {
		argument->validationDone();
	}
}

ValueType FunctionCallExpression::determineReturnType() const
{
	return m_function != nullptr ? m_function->returnType : ValueType::Invalid;
}

} // namespace actions::expression::nodes
