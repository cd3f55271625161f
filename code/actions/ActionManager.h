#pragma once
// The table of the action kinds that programs may use, and the parsing of one action line:
// "+<kind name>:" followed by the kind's parameter expression, e.g. "+Wait: ~(0.5 1.5)".

#include "actions/ActionDefinition.h"

namespace actions {

namespace expression {
class ExpressionScope;
}

class ActionManager {
  public:
	// The built-in kinds, made on first use and never changed.
	static const ActionManager& instance();

	explicit ActionManager(ZRK_vector<std::unique_ptr<ActionDefinition>> definitions);

	const ZRK_vector<std::unique_ptr<ActionDefinition>>& getDefinitions() const { return m_definitions; }

	// The action whose line stands at the parse cursor, or null (the cursor then stays) when the
	// text there is no action line of a known kind. Problems with the parameters or the context are
	// table warnings; the action is made all the same, with an empty expression for a parameter that
	// cannot be used.
	std::unique_ptr<Action> parseAction(ProgramContextFlags contextFlags,
		const expression::ExpressionScope& scope) const;

  private:
	ZRK_vector<std::unique_ptr<ActionDefinition>> m_definitions;
};

} // namespace actions
