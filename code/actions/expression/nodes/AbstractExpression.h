#pragma once
// The nodes of a parsed action expression. The builder makes the tree from the parse tree, it is
// validated once against the program set's scope (errors go to the parser's listeners, at the
// node's token), and afterwards it holds no reference to the parser and can be executed by any
// number of program instances.

#include "actions/expression/Value.h"

#include <memory>

namespace antlr4 {
class Parser;
class Token;
} // namespace antlr4

namespace actions::expression {
class ExpressionScope;
class ProgramVariables;
} // namespace actions::expression

namespace actions::expression::nodes {

class AbstractExpression {
  public:
	// The token is where errors of this node are shown; it belongs to the parser's token stream.
	explicit AbstractExpression(antlr4::Token* token) : m_token(token) {}
	virtual ~AbstractExpression();
	AbstractExpression(const AbstractExpression&) = delete;
	AbstractExpression& operator=(const AbstractExpression&) = delete;

	virtual Value execute(const ProgramVariables& variables) const = 0;

	// Checks the node and all its operands (every operand, so that all errors show in one pass);
	// false when something was reported.
	virtual bool validate(antlr4::Parser* parser, const ExpressionScope& scope) = 0;

	// Called once after the whole tree validated: forgets the token and whatever else only
	// validation needed, here and in the operands.
	virtual void validationDone();

	// Computed on first use; ask only after the node validated.
	ValueType getExpressionType() const;
	antlr4::Token* getToken() const { return m_token; }

  protected:
	virtual ValueType determineReturnType() const = 0;

	// Reports the message at the token through the parser's error listeners.
	static void reportError(antlr4::Parser* parser, antlr4::Token* token, const ZRK_string& message);

  private:
	antlr4::Token* m_token;
	mutable ValueType m_cachedType = ValueType::Invalid;
};

using ExpressionPtr = std::shared_ptr<AbstractExpression>;

} // namespace actions::expression::nodes
