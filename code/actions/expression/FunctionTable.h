#pragma once
// The functions of the action-expression language by name, each with its overloads. So far the
// language has only the operators "+" and "-", for two Integers, two Floats or two Vectors.

#include "actions/expression/Value.h"
#include "globalincs/types.h"

#include <functional>

namespace actions::expression {

struct FunctionDefinition {
	using Implementation = std::function<Value(const ZRK_vector<Value>& arguments)>;

	ZRK_string name;
	ZRK_vector<ValueType> parameterTypes;
	ValueType returnType;
	// Takes the operand values in order.
	Implementation implementation;
};

class FunctionTable {
  public:
	// The process-wide table, built on first use; its rows never change afterwards.
	static const FunctionTable& instance();

	void addOperator(ZRK_string name, ZRK_vector<ValueType> parameterTypes, ValueType returnType,
		FunctionDefinition::Implementation implementation);

	// The overload of the name that fits the operand types: the first exact match in registration
	// order, else the first that fits through implicit conversions; null when none fits.
	const FunctionDefinition* findOverload(const ZRK_string& name, const ZRK_vector<ValueType>& operandTypes) const;

  private:
	ZRK_unordered_map<ZRK_string, ZRK_vector<FunctionDefinition>> m_functions;
};

} // namespace actions::expression
