#pragma once
// The four value types by name, with the types each may be used as without a conversion; type
// checks of expressions and of action parameters go through checkTypeCompatibility.

#include "actions/expression/Value.h"
#include "globalincs/types.h"

namespace actions::expression {

class TypeDefinition {
  public:
	TypeDefinition(ZRK_string name, ZRK_vector<ValueType> implicitConversions);

	// The definition of Integer, Float, Vector or Identifier. Any other type is a fatal error
	// (a coder's mistake); should the program go on, it gets Integer's.
	static const TypeDefinition& forValueType(ValueType type);

	// The name messages show ("Vector").
	const ZRK_string& getName() const { return m_name; }
	const ZRK_vector<ValueType>& getAllowedImplicitConversions() const { return m_implicitConversions; }

  private:
	ZRK_string m_name;
	ZRK_vector<ValueType> m_implicitConversions;
};

ZRK_string getValueTypeName(ValueType type);

// Whether a value of type `from` may be used where `to` is wanted: the same type, or one that
// `from` converts to implicitly (an Integer where a Float is wanted, never the reverse).
bool checkTypeCompatibility(ValueType from, ValueType to);

} // namespace actions::expression
