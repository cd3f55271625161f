#pragma once
// A program variable named by its dotted path («locals.position»): checked against the scopes at
// parse time, read from the instance's flat variable store by its joined key at run time.

#include "actions/expression/nodes/AbstractExpression.h"
#include "globalincs/types.h"

namespace actions::expression::nodes {

class VariableReferenceExpression : public AbstractExpression {
  public:
	// One token per name; the node's own token is the last name's.
	VariableReferenceExpression(ZRK_vector<ZRK_string> names, ZRK_vector<antlr4::Token*> nameTokens);

	Value execute(const ProgramVariables& variables) const override;
	bool validate(antlr4::Parser* parser, const ExpressionScope& scope) override;
	void validationDone() override;

	// Both set by a successful validation.
	const ZRK_string& getKey() const { return m_key; }
	const ZRK_vector<ZRK_string>& getNames() const { return m_names; }

  protected:
	ValueType determineReturnType() const override;

  private:
	ZRK_vector<ZRK_string> m_names;
	ZRK_vector<antlr4::Token*> m_nameTokens;
	ZRK_string m_key;
	ValueType m_variableType = ValueType::Invalid;
};

} // namespace actions::expression::nodes
