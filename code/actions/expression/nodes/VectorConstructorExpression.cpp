#include "actions/expression/nodes/VectorConstructorExpression.h"

#include "actions/expression/TypeDefinition.h"

namespace actions::expression::nodes {

VectorConstructorExpression::VectorConstructorExpression(antlr4::Token* token, ExpressionPtr x, ExpressionPtr y,
	ExpressionPtr z)
	: AbstractExpression(token), m_x(std::move(x)), m_y(std::move(y)), m_z(std::move(z))
{
}

Value VectorConstructorExpression::execute(const ProgramVariables& variables) const
{
	const float x = m_x->execute(variables).getFloat();
	const float y = m_y->execute(variables).getFloat();
	const float z = m_z->execute(variables).getFloat();
	return Value(vm_make_vec(x, y, z));
}

bool VectorConstructorExpression::validate(antlr4::Parser* parser, const ExpressionScope& scope)
{
	const bool xValid = m_x->validate(parser, scope);
	const bool yValid = m_y->validate(parser, scope);
	const bool zValid = m_z->validate(parser, scope);
	if (!xValid || !yValid || !zValid) {
		return false;
	}

	bool valid = true;
	for (const auto* component : {&m_x, &m_y, &m_z}) {
		const ValueType type = (*component)->getExpressionType();
		if (!checkTypeCompatibility(type, ValueType::Float)) {
			reportError(parser, (*component)->getToken(),
				"Invalid value type for vector constructor. Expected <Float>, got <" + getValueTypeName(type) + ">");
			valid = false;
		}
	}
	return valid;
}

void VectorConstructorExpression::validationDone()
{
	AbstractExpression::validationDone();
	m_x->validationDone();
	m_y->validationDone();
	m_z->validationDone();
}

ValueType VectorConstructorExpression::determineReturnType() const
{
	return ValueType::Vector;
}

} // namespace actions::expression::nodes
