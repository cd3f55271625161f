#include "actions/expression/nodes/RandomRangeExpression.h"

#include "actions/expression/TypeDefinition.h"
#include "utils/Random.h"

#include <cstdint>
#include <random>
#include <utility>

namespace actions::expression::nodes {

namespace {

// Every drawing evaluation gets a generator of its own, seeded from the shared one.
std::minstd_rand make_generator()
{
	uint32_t seed = mt19937_next() % 2147483647u;
	if (seed == 0) {
		seed = 1;
	}
	return std::minstd_rand(seed);
}

// [0, 1) in steps of 2^-24: the generator's values 1 .. 0x7F000000 fall into 2^24 buckets of 127,
// and the few values above them are drawn again.
float uniform01(std::minstd_rand& generator)
{
	uint32_t state;
	do {
		state = static_cast<uint32_t>(generator());
	} while (state - 1 > 0x7EFFFFFFu);
	return static_cast<float>((state - 1) / 127u) * (1.0f / 16777216.0f);
}

} // namespace

RandomRangeExpression::RandomRangeExpression(antlr4::Token* token, ExpressionPtr minimum, ExpressionPtr maximum)
	: AbstractExpression(token), m_minimum(std::move(minimum)), m_maximum(std::move(maximum))
{
}

Value RandomRangeExpression::execute(const ProgramVariables& variables) const
{
	const Value first = m_minimum->execute(variables);
	const Value second = m_maximum->execute(variables);

	if (first.getType() == ValueType::Integer) {
		int low = first.getInteger();
		int high = second.getInteger();
		if (low == high) {
			return Value(low);
		}
		if (low > high) {
			std::swap(low, high);
		}
		// Up to 2^32 values when the bounds are the extremes of the type: counted in 64 bits.
		const uint64_t count = static_cast<uint64_t>(static_cast<int64_t>(high) - static_cast<int64_t>(low)) + 1;
		auto generator = make_generator();
		const uint64_t offset = std::uniform_int_distribution<uint64_t>(0, count - 1)(generator);
		return Value(static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(offset)));
	}

	float low = first.getFloat();
	float high = second.getFloat();
	if (low == high) {
		return Value(low);
	}
	if (low > high) {
		std::swap(low, high);
	}
	auto generator = make_generator();
	return Value(low + (high - low) * uniform01(generator));
}

bool RandomRangeExpression::validate(antlr4::Parser* parser, const ExpressionScope& scope)
{
	const bool minimumValid = m_minimum->validate(parser, scope);
	const bool maximumValid = m_maximum->validate(parser, scope);
	if (!minimumValid || !maximumValid) {
		return false;
	}

	const ValueType a = m_minimum->getExpressionType();
	const ValueType b = m_maximum->getExpressionType();
	// No implicit conversion here: an Integer and a Float bound are inconsistent.
	if (a != b) {
		reportError(parser, m_maximum->getToken(),
			"Inconsistent types for random range. Must be the same but got <" + getValueTypeName(a) + "> and <" +
				getValueTypeName(b) + ">.");
		return false;
	}
	if (a != ValueType::Float && a != ValueType::Integer) {
		reportError(parser, m_minimum->getToken(),
			"Invalid parameter type for random range. Must be <Float> or <Integer> but got <" + getValueTypeName(a) +
				">.");
		return false;
	}
	return true;
}

void RandomRangeExpression::validationDone()
{
	AbstractExpression::validationDone();
	m_minimum->validationDone();
	m_maximum->validationDone();
}

ValueType RandomRangeExpression::determineReturnType() const
{
	return m_minimum->getExpressionType();
}

} // namespace actions::expression::nodes
