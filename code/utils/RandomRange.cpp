#include "utils/RandomRange.h"

#include "math/curve.h"

#include <cmath>
#include <random>

namespace {

constexpr uint32_t MINSTD_MODULUS = 2147483647u; // 2^31 − 1
constexpr uint64_t MINSTD_MULTIPLIER = 48271u;
// Engine outputs minus one below this are accepted: 127 · 2^24, so each of 2^24 buckets gets 127.
constexpr uint32_t UNIFORM_ACCEPT_LIMIT = 127u << 24;
constexpr float INVERSE_2_POW_24 = 5.9604645e-8f;

uint32_t engine_state_from(uint32_t seed)
{
	const uint32_t state = seed % MINSTD_MODULUS;
	return state == 0 ? 1u : state;
}

// Each thread seeds new ranges from its own generator, seeded once from the system's entropy.
uint32_t fresh_engine_state()
{
	thread_local std::mt19937 seeder(std::random_device{}());
	return engine_state_from(static_cast<uint32_t>(seeder()));
}

// 24 random bits in [0, 1).
float draw_uniform(uint32_t& state)
{
	do {
		state = static_cast<uint32_t>(static_cast<uint64_t>(state) * MINSTD_MULTIPLIER % MINSTD_MODULUS);
	} while (state - 1u >= UNIFORM_ACCEPT_LIMIT);
	return static_cast<float>((state - 1u) / 127u) * INVERSE_2_POW_24;
}

// The polar method; the second deviate is discarded.
float draw_standard_normal(uint32_t& state)
{
	float d, e, s;
	do {
		const float u1 = draw_uniform(state);
		const float u2 = draw_uniform(state);
		d = 2.0f * u1 - 1.0f;
		e = 2.0f * u2 - 1.0f;
		s = d * d + e * e;
	} while (s >= 1.0f || d == 0.0f || e == 0.0f);

	float log_s;
	if (s > 0.0001f) {
		log_s = std::log(s);
	} else {
		// Tiny s loses precision; rescale both deviates by a power of two first.
		const int m = std::ilogb(std::fmax(std::fabs(d), std::fabs(e)));
		d = std::ldexp(d, -m);
		e = std::ldexp(e, -m);
		s = d * d + e * e;
		log_s = std::log(s) + static_cast<float>(m) * 1.3862944f;
	}
	return d * std::sqrt(-2.0f * log_s / s);
}

const Curve* usable_curve(int index)
{
	if (index < 0 || static_cast<size_t>(index) >= Curves.size() || Curves[index].keyframes.empty()) {
		return nullptr;
	}
	return &Curves[index];
}

// The x at which the area under the curve reaches target, by at most 16 bisection steps.
float inverse_integral(const Curve& curve, float target, float whole_area)
{
	float lo = curve.keyframes.front().pos.x;
	float hi = curve.keyframes.back().pos.x;
	for (int step = 0; step < 16; ++step) {
		const float mid = (lo + hi) / 2.0f;
		const float area = curve_get_integral(curve, mid);
		if (std::fabs(area - target) <= 0.01f * whole_area) {
			return mid;
		}
		if (area > target) {
			hi = mid;
		} else {
			lo = mid;
		}
	}
	return (lo + hi) / 2.0f;
}

// A point of the curve's x span mapped onto [min, max].
float map_curve_x(const Curve& curve, const curve_random_range& range, float x)
{
	const float first = curve.keyframes.front().pos.x;
	const float span = curve.keyframes.back().pos.x - first;
	if (!(span > 0.0f)) {
		return range.min;
	}
	return range.min + (x - first) / span * (range.max - range.min);
}

float curve_area_fraction(const curve_random_range& range, float fraction)
{
	const Curve* curve = usable_curve(range.curve);
	if (curve == nullptr) {
		return 0.0f;
	}
	const float whole_area = curve_get_integral(*curve, curve->keyframes.back().pos.x);
	return map_curve_x(*curve, range, inverse_integral(*curve, fraction * whole_area, whole_area));
}

} // namespace

RandomRange::RandomRange() : RandomRange(0.0f) {}

RandomRange::RandomRange(float value) : m_kind(Kind::Uniform)
{
	m_uniform = {fresh_engine_state(), 0.0f, 1.0f, true, value, value};
}

RandomRange::RandomRange(float min, float max) : m_kind(Kind::Uniform)
{
	m_uniform = {fresh_engine_state(), min, max, false, min, max};
}

RandomRange RandomRange::normal(float mean, float stddev, float clamp_min, float clamp_max)
{
	RandomRange range;
	range.m_kind = Kind::Normal;
	range.m_normal = {fresh_engine_state(), mean, stddev, clamp_min, clamp_max, false, clamp_min, clamp_max};
	return range;
}

RandomRange RandomRange::curve(int curve_index, float min, float max)
{
	RandomRange range;
	range.m_kind = Kind::Curve;
	const Curve* curve = usable_curve(curve_index);
	// Without a usable curve nothing can supply the reported bounds; the range yields 0 anyway.
	const float first = curve != nullptr ? curve->keyframes.front().pos.x : 0.0f;
	const float last = curve != nullptr ? curve->keyframes.back().pos.x : 0.0f;
	range.m_curve = {fresh_engine_state(), curve != nullptr ? curve_index : -1, min, max, false, first, last};
	return range;
}

bool RandomRange::is_constant() const
{
	switch (m_kind) {
	case Kind::Uniform:
		return m_uniform.constant;
	case Kind::Normal:
		return m_normal.constant;
	case Kind::Curve:
		return m_curve.constant;
	}
	return false;
}

float RandomRange::min_value() const
{
	switch (m_kind) {
	case Kind::Uniform:
		return m_uniform.min_value;
	case Kind::Normal:
		return m_normal.min_value;
	case Kind::Curve:
		return m_curve.min_value;
	}
	return 0.0f;
}

float RandomRange::max_value() const
{
	switch (m_kind) {
	case Kind::Uniform:
		return m_uniform.max_value;
	case Kind::Normal:
		return m_normal.max_value;
	case Kind::Curve:
		return m_curve.max_value;
	}
	return 0.0f;
}

float random_range_next(RandomRange& range)
{
	switch (range.m_kind) {
	case RandomRange::Kind::Uniform: {
		uniform_random_range& r = range.m_uniform;
		if (r.constant) {
			return r.min_value;
		}
		return r.min + (r.max - r.min) * draw_uniform(r.engine);
	}
	case RandomRange::Kind::Normal: {
		normal_random_range& r = range.m_normal;
		if (r.constant) {
			return r.min_value;
		}
		const float v = r.mean + r.stddev * draw_standard_normal(r.engine);
		if (v > r.clamp_max) {
			return r.clamp_max;
		}
		if (v < r.clamp_min) {
			return r.clamp_min;
		}
		return v;
	}
	case RandomRange::Kind::Curve: {
		curve_random_range& r = range.m_curve;
		if (usable_curve(r.curve) == nullptr) {
			return 0.0f;
		}
		return curve_area_fraction(r, draw_uniform(r.engine));
	}
	}
	return 0.0f;
}

float random_range_avg(const RandomRange& range)
{
	switch (range.kind()) {
	case RandomRange::Kind::Uniform: {
		const uniform_random_range& r = range.as_uniform();
		return r.constant ? r.min_value : (r.min + r.max) / 2.0f;
	}
	case RandomRange::Kind::Normal: {
		const normal_random_range& r = range.as_normal();
		return r.constant ? r.min_value : r.mean;
	}
	case RandomRange::Kind::Curve:
		return curve_area_fraction(range.as_curve(), 0.5f);
	}
	return 0.0f;
}

float random_range_max(const RandomRange& range)
{
	return range.max_value();
}

void random_range_seed(RandomRange& range, uint32_t seed)
{
	if (range.is_constant()) {
		return;
	}
	switch (range.m_kind) {
	case RandomRange::Kind::Uniform:
		range.m_uniform.engine = engine_state_from(seed);
		break;
	case RandomRange::Kind::Normal:
		range.m_normal.engine = engine_state_from(seed);
		break;
	case RandomRange::Kind::Curve:
		range.m_curve.engine = engine_state_from(seed);
		break;
	}
}
