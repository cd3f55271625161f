#include "actions/expression/FunctionTable.h"

#include "actions/expression/TypeDefinition.h"

#include <cstdint>

namespace actions::expression {

namespace {

// Integer arithmetic wraps in 32-bit two's complement instead of overflowing.
int wrapping_add(int a, int b)
{
	return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int wrapping_subtract(int a, int b)
{
	return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

FunctionTable build_table()
{
	FunctionTable table;
	table.addOperator("+", {ValueType::Integer, ValueType::Integer}, ValueType::Integer,
		[](const ZRK_vector<Value>& args) { return Value(wrapping_add(args[0].getInteger(), args[1].getInteger())); });
	table.addOperator("+", {ValueType::Float, ValueType::Float}, ValueType::Float,
		[](const ZRK_vector<Value>& args) { return Value(args[0].getFloat() + args[1].getFloat()); });
	table.addOperator("+", {ValueType::Vector, ValueType::Vector}, ValueType::Vector,
		[](const ZRK_vector<Value>& args) {
			const vec3d a = args[0].getVector();
			const vec3d b = args[1].getVector();
			vec3d sum;
			vm_sum(&sum, &a, &b);
			return Value(sum);
		});
	table.addOperator("-", {ValueType::Integer, ValueType::Integer}, ValueType::Integer,
		[](const ZRK_vector<Value>& args) {
			return Value(wrapping_subtract(args[0].getInteger(), args[1].getInteger()));
		});
	table.addOperator("-", {ValueType::Float, ValueType::Float}, ValueType::Float,
		[](const ZRK_vector<Value>& args) { return Value(args[0].getFloat() - args[1].getFloat()); });
	table.addOperator("-", {ValueType::Vector, ValueType::Vector}, ValueType::Vector,
		[](const ZRK_vector<Value>& args) {
			const vec3d a = args[0].getVector();
			const vec3d b = args[1].getVector();
			vec3d difference;
			vm_difference(&difference, &a, &b);
			return Value(difference);
		});
	return table;
}

} // namespace

const FunctionTable& FunctionTable::instance()
{
	static const FunctionTable table = build_table();
	return table;
}

void FunctionTable::addOperator(ZRK_string name, ZRK_vector<ValueType> parameterTypes, ValueType returnType,
	FunctionDefinition::Implementation implementation)
{
	auto& overloads = m_functions[name];
	overloads.push_back({std::move(name), std::move(parameterTypes), returnType, std::move(implementation)});
}

const FunctionDefinition* FunctionTable::findOverload(const ZRK_string& name,
	const ZRK_vector<ValueType>& operandTypes) const
{
	const auto found = m_functions.find(name);
	if (found == m_functions.end()) {
		return nullptr;
	}
	const auto& overloads = found->second;

	for (const auto& overload : overloads) {
		if (overload.parameterTypes == operandTypes) {
			return &overload;
		}
	}

	for (const auto& overload : overloads) {
		if (overload.parameterTypes.size() != operandTypes.size()) {
			continue;
		}
		bool fits = true;
		for (size_t i = 0; i < operandTypes.size() && fits; ++i) {
			fits = checkTypeCompatibility(operandTypes[i], overload.parameterTypes[i]);
		}
		if (fits) {
			return &overload;
		}
	}
	return nullptr;
}

} // namespace actions::expression
