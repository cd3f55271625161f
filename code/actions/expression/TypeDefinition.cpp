#include "actions/expression/TypeDefinition.h"

#include "osapi/dialogs.h"

#include <algorithm>

namespace actions::expression {

namespace {

// Built on first use, in the order of the type numbers from Integer on, and never changed.
const ZRK_vector<TypeDefinition>& definitions()
{
	static const ZRK_vector<TypeDefinition> all = {
		TypeDefinition("Integer", {ValueType::Float}),
		TypeDefinition("Float", {}),
		TypeDefinition("Vector", {}),
		TypeDefinition("Identifier", {}),
	};
	return all;
}

} // namespace

TypeDefinition::TypeDefinition(ZRK_string name, ZRK_vector<ValueType> implicitConversions)
	: m_name(std::move(name)), m_implicitConversions(std::move(implicitConversions))
{
}

const TypeDefinition& TypeDefinition::forValueType(ValueType type)
{
	switch (type) {
	case ValueType::Integer:
	case ValueType::Float:
	case ValueType::Vector:
	case ValueType::Identifier:
		return definitions()[static_cast<size_t>(type) - 1];
	default:
		dialogs_report_error(LOCATION, "Invalid value type %d!", static_cast<int>(type));
		return definitions().front();
	}
}

ZRK_string getValueTypeName(ValueType type)
{
	return TypeDefinition::forValueType(type).getName();
}

bool checkTypeCompatibility(ValueType from, ValueType to)
{
	if (from == to) {
		return true;
	}
	const auto& conversions = TypeDefinition::forValueType(from).getAllowedImplicitConversions();
	return std::find(conversions.begin(), conversions.end(), to) != conversions.end();
}

} // namespace actions::expression
