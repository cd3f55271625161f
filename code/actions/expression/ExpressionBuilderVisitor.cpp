#include "actions/expression/ExpressionBuilderVisitor.h"

#include "actions/expression/nodes/FunctionCallExpression.h"
#include "actions/expression/nodes/LiteralExpression.h"
#include "actions/expression/nodes/RandomRangeExpression.h"
#include "actions/expression/nodes/VariableReferenceExpression.h"
#include "actions/expression/nodes/VectorConstructorExpression.h"

#include <charconv>
#include <system_error>

namespace actions::expression {

using antlrcpp::Any;
using P = ActionExpressionParser;

namespace {

// Numbers are read independently of the locale. A literal that does not fit its 32-bit type is
// reported at its token; the whole expression then fails instead of the table parse.
Value integer_literal(antlr4::Parser& parser, antlr4::Token* token)
{
	const ZRK_string text = token->getText();
	int value = 0;
	const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
	if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
		parser.notifyErrorListeners(token, "Integer " + text + " does not fit in a 32-bit integer.", nullptr);
		return Value(0);
	}
	return Value(value);
}

Value float_literal(antlr4::Parser& parser, antlr4::Token* token)
{
	const ZRK_string text = token->getText();
	float value = 0.0f;
	const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
	if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
		parser.notifyErrorListeners(token, "Number " + text + " does not fit in a 32-bit float.", nullptr);
		return Value(0.0f);
	}
	return Value(value);
}

} // namespace

nodes::ExpressionPtr ExpressionBuilderVisitor::build(P::Expression_mainContext* context)
{
	return std::move(visitExpression_main(context).as<nodes::ExpressionPtr>());
}

// The runtime's Any may drop what it copies, so child results are only ever moved out.
nodes::ExpressionPtr ExpressionBuilderVisitor::buildNode(antlr4::tree::ParseTree* tree)
{
	// A result without a node throws std::bad_cast; a tree without syntax errors never gives one.
	return std::move(visit(tree).as<nodes::ExpressionPtr>());
}

Any ExpressionBuilderVisitor::visitExpression_main(P::Expression_mainContext* context)
{
	return buildNode(context->expression());
}

Any ExpressionBuilderVisitor::visitExpression(P::ExpressionContext* context)
{
	if (context->value_expression() != nullptr) {
		return buildNode(context->value_expression());
	}
	if (context->parenthesis_expression() != nullptr) {
		return buildNode(context->parenthesis_expression());
	}
	if (context->random_range_expression() != nullptr) {
		return buildNode(context->random_range_expression());
	}
	if (context->variable_reference_expression() != nullptr) {
		return buildNode(context->variable_reference_expression());
	}

	antlr4::tree::TerminalNode* op = context->PLUS() != nullptr ? context->PLUS() : context->MINUS();
	ZRK_vector<nodes::ExpressionPtr> arguments;
	arguments.push_back(buildNode(context->expression(0)));
	arguments.push_back(buildNode(context->expression(1)));
	nodes::ExpressionPtr call =
		std::make_shared<nodes::FunctionCallExpression>(op->getSymbol(), true, op->getText(), std::move(arguments));
	return call;
}

Any ExpressionBuilderVisitor::visitParenthesis_expression(P::Parenthesis_expressionContext* context)
{
	return buildNode(context->expression());
}

Any ExpressionBuilderVisitor::visitValue_expression(P::Value_expressionContext* context)
{
	if (context->literal_expression() != nullptr) {
		return buildNode(context->literal_expression());
	}
	return buildNode(context->vec3d_constructor());
}

Any ExpressionBuilderVisitor::visitLiteral_expression(P::Literal_expressionContext* context)
{
	antlr4::Token* token;
	Value value;
	if (context->FLOAT() != nullptr) {
		token = context->FLOAT()->getSymbol();
		value = float_literal(m_parser, token);
	} else if (context->INT() != nullptr) {
		token = context->INT()->getSymbol();
		value = integer_literal(m_parser, token);
	} else {
		token = context->STRING()->getSymbol();
		const ZRK_string text = token->getText();
		value = Value(text.substr(1, text.size() - 2));
	}
	nodes::ExpressionPtr literal = std::make_shared<nodes::LiteralExpression>(token, std::move(value));
	return literal;
}

Any ExpressionBuilderVisitor::visitVariable_reference_expression(P::Variable_reference_expressionContext* context)
{
	ZRK_vector<ZRK_string> names;
	ZRK_vector<antlr4::Token*> tokens;
	for (auto* identifier : context->IDENTIFIER()) {
		names.push_back(identifier->getText());
		tokens.push_back(identifier->getSymbol());
	}
	nodes::ExpressionPtr reference =
		std::make_shared<nodes::VariableReferenceExpression>(std::move(names), std::move(tokens));
	return reference;
}

Any ExpressionBuilderVisitor::visitRandom_range_expression(P::Random_range_expressionContext* context)
{
	nodes::ExpressionPtr maximum = buildNode(context->expression(1));
	nodes::ExpressionPtr minimum = buildNode(context->expression(0));
	nodes::ExpressionPtr range = std::make_shared<nodes::RandomRangeExpression>(
		context->RAND_L_PAREN()->getSymbol(), std::move(minimum), std::move(maximum));
	return range;
}

Any ExpressionBuilderVisitor::visitVec3d_constructor(P::Vec3d_constructorContext* context)
{
	nodes::ExpressionPtr x = buildNode(context->expression(0));
	nodes::ExpressionPtr y = buildNode(context->expression(1));
	nodes::ExpressionPtr z = buildNode(context->expression(2));
	nodes::ExpressionPtr vector = std::make_shared<nodes::VectorConstructorExpression>(
		context->L_PAREN()->getSymbol(), std::move(x), std::move(y), std::move(z));
	return vector;
}

} // namespace actions::expression
