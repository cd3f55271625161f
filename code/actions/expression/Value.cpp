#include "actions/expression/Value.h"

#include <stdexcept>

namespace actions::expression {

namespace {

[[noreturn]] void invalid_conversion()
{
	throw std::runtime_error("Invalid implicit conversion.");
}

// A value whose assignment failed half-way holds nothing at all; reading it is the standard error.
void check_not_valueless(bool valueless)
{
	if (valueless) {
		throw std::bad_variant_access();
	}
}

} // namespace

ValueType Value::getType() const
{
	if (m_value.valueless_by_exception()) {
		return ValueType::Invalid;
	}
	return static_cast<ValueType>(m_value.index());
}

int Value::getInteger() const
{
	check_not_valueless(m_value.valueless_by_exception());
	if (const int* value = std::get_if<int>(&m_value)) {
		return *value;
	}
	invalid_conversion();
}

float Value::getFloat() const
{
	check_not_valueless(m_value.valueless_by_exception());
	if (const float* value = std::get_if<float>(&m_value)) {
		return *value;
	}
	if (const int* value = std::get_if<int>(&m_value)) {
		return static_cast<float>(*value);
	}
	invalid_conversion();
}

vec3d Value::getVector() const
{
	check_not_valueless(m_value.valueless_by_exception());
	if (const vec3d* value = std::get_if<vec3d>(&m_value)) {
		return *value;
	}
	invalid_conversion();
}

ZRK_string Value::getIdentifier() const
{
	check_not_valueless(m_value.valueless_by_exception());
	if (const ZRK_string* value = std::get_if<ZRK_string>(&m_value)) {
		return *value;
	}
	invalid_conversion();
}

} // namespace actions::expression
