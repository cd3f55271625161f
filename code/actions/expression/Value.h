#pragma once
// The values of the action-expression language: what an expression evaluates to and what a running
// program keeps in its variables. Every value has one of four types; the only implicit conversion
// is Integer to Float, applied when a value is read.

#include "globalincs/types.h"
#include "math/vecmat.h"

#include <cstdint>
#include <variant>

namespace actions::expression {

// Numbered as the alternatives of Value.
enum class ValueType : int32_t {
	Invalid = 0, // no type: the empty value, an undeclared variable
	Integer = 1,
	Float = 2,
	Vector = 3,
	Identifier = 4, // the text of a quoted string: a sound, effect or submodel name
};

class Value {
  public:
	// The empty value (type Invalid).
	Value() = default;
	explicit Value(int value) : m_value(value) {}
	explicit Value(float value) : m_value(value) {}
	explicit Value(const vec3d& value) : m_value(value) {}
	explicit Value(ZRK_string value) : m_value(std::move(value)) {}

	ValueType getType() const;

	// Each accessor takes its own type only, and getFloat an Integer too; anything else throws
	// std::runtime_error "Invalid implicit conversion.".
	int getInteger() const;
	float getFloat() const;
	vec3d getVector() const;
	ZRK_string getIdentifier() const;

  private:
	std::variant<std::monostate, int, float, vec3d, ZRK_string> m_value;
};

} // namespace actions::expression
