#pragma once
// Table-configurable random floats: a constant, a uniform interval, a clamped normal distribution,
// or a distribution shaped by a keyframed curve. Each range carries its own small engine, so it can
// be reseeded for values that repeat per object; unseeded ranges give fresh values on each draw.
// A range is not synchronised: one thread draws from it at a time.

#include "globalincs/types.h"

#include <cstdint>

// Fields common to every kind come first (the engine) and last (constant flag and reported bounds).
struct uniform_random_range {
	uint32_t engine;
	float min;
	float max;
	bool constant;
	float min_value;
	float max_value;
};

struct normal_random_range {
	uint32_t engine;
	float mean;
	float stddev;
	float clamp_min;
	float clamp_max;
	bool constant;
	float min_value;
	float max_value;
};

struct curve_random_range {
	uint32_t engine;
	int curve; // index into Curves, -1 when no usable curve
	float min;
	float max;
	bool constant;
	float min_value;
	float max_value;
};

class RandomRange {
  public:
	enum class Kind : ubyte { Uniform = 0, Normal = 1, Curve = 2 };

	// The constant 0.
	RandomRange();
	// The constant value.
	explicit RandomRange(float value);
	// Uniform over [min, max).
	RandomRange(float min, float max);
	static RandomRange normal(float mean, float stddev, float clamp_min, float clamp_max);
	// Distributed like the area under the curve, mapped onto [min, max].
	static RandomRange curve(int curve_index, float min, float max);

	Kind kind() const { return m_kind; }
	bool is_constant() const;
	float min_value() const;
	float max_value() const;

	const uniform_random_range& as_uniform() const { return m_uniform; }
	const normal_random_range& as_normal() const { return m_normal; }
	const curve_random_range& as_curve() const { return m_curve; }

  private:
	friend float random_range_next(RandomRange& range);
	friend void random_range_seed(RandomRange& range, uint32_t seed);

	Kind m_kind;
	union {
		uniform_random_range m_uniform;
		normal_random_range m_normal;
		curve_random_range m_curve;
	};
};

// Reads a range at the parse cursor: a value, "(low high)", "NORMAL (mean deviation) low high" or
// "CURVE name (low high)". Values outside [least, greatest] are repaired with table warnings.
RandomRange parse_random_range(float least, float greatest);

// Draws one value.
float random_range_next(RandomRange& range);
// A representative middle value (the mean for a normal range, unclamped).
float random_range_avg(const RandomRange& range);
// The greatest value the range reports.
float random_range_max(const RandomRange& range);
// Restarts the engine from the seed (a constant range ignores it); equal seeds repeat the draws.
void random_range_seed(RandomRange& range, uint32_t seed);
