#pragma once
// Turns the parse tree of an action expression into expression nodes. Internal to the expression
// parser; only visit trees without syntax errors.

#include "actions/expression/nodes/AbstractExpression.h"

#include "action_expression/generated/ActionExpressionVisitor.h"

namespace actions::expression {

class ExpressionBuilderVisitor : public ActionExpressionVisitor {
  public:
	// The parser receives the errors of literals that do not fit their type.
	explicit ExpressionBuilderVisitor(antlr4::Parser& parser) : m_parser(parser) {}

	// The root node of the tree.
	nodes::ExpressionPtr build(ActionExpressionParser::Expression_mainContext* context);

	// Each returns an Any that holds a nodes::ExpressionPtr.
	antlrcpp::Any visitExpression_main(ActionExpressionParser::Expression_mainContext* context) override;
	antlrcpp::Any visitExpression(ActionExpressionParser::ExpressionContext* context) override;
	antlrcpp::Any visitParenthesis_expression(ActionExpressionParser::Parenthesis_expressionContext* context) override;
	antlrcpp::Any visitValue_expression(ActionExpressionParser::Value_expressionContext* context) override;
	antlrcpp::Any visitLiteral_expression(ActionExpressionParser::Literal_expressionContext* context) override;
	antlrcpp::Any visitVariable_reference_expression(
		ActionExpressionParser::Variable_reference_expressionContext* context) override;
	antlrcpp::Any visitRandom_range_expression(
		ActionExpressionParser::Random_range_expressionContext* context) override;
	antlrcpp::Any visitVec3d_constructor(ActionExpressionParser::Vec3d_constructorContext* context) override;

  private:
	nodes::ExpressionPtr buildNode(antlr4::tree::ParseTree* tree);

	antlr4::Parser& m_parser;
};

} // namespace actions::expression
