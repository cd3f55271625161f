#pragma once
// The variables of one running action program, by dotted name ("locals.position"). The store is
// flat: scopes exist only while expressions are checked (ExpressionScope).

#include "actions/expression/Value.h"
#include "globalincs/types.h"

namespace actions::expression {

class ProgramVariables {
  public:
	// The key of a path: its names joined by ".".
	static ZRK_string getMemberName(const ZRK_vector<ZRK_string>& path);

	// A copy of the value under the key; a key that is not stored is reported and gives the empty
	// value.
	Value getValue(const ZRK_string& key) const;
	Value getValue(const ZRK_vector<ZRK_string>& path) const;

	// Stores the value under the path's key, replacing whatever was there.
	void setValue(const ZRK_vector<ZRK_string>& path, Value value);

  private:
	ZRK_unordered_map<ZRK_string, Value> m_values;
};

} // namespace actions::expression
