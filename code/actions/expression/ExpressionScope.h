#pragma once
// Which variables an action expression may name, and their types, as a tree of named scopes:
// «locals.position» is the variable "position" of the child scope "locals". Used while tables are
// parsed, to check variable references before any program runs.

#include "actions/expression/Value.h"
#include "globalincs/types.h"

#include <memory>

namespace actions::expression {

class ExpressionScope {
  public:
	// The child scope of that name, made empty when there is none yet.
	ExpressionScope& addScope(const ZRK_string& name);
	// The child scope of that name, or null.
	const ExpressionScope* getScope(const ZRK_string& name) const;

	// Declares the variable, replacing the type of an earlier declaration.
	void addVariable(const ZRK_string& name, ValueType type);
	// The declared type, or Invalid when the name is not declared in this scope.
	ValueType getVariableType(const ZRK_string& name) const;

  private:
	ZRK_unordered_map<ZRK_string, std::unique_ptr<ExpressionScope>> m_childScopes;
	ZRK_unordered_map<ZRK_string, ValueType> m_variables;
};

} // namespace actions::expression
