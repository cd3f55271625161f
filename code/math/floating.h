#pragma once
// Float utilities of the math module: relative equality, clamped inverse trigonometry, a guarded
// atan2, rounding to a multiple and the golden-ratio sequence.

#include <cmath>

// |a − b| ≤ 2^-23·max(1, |a|, |b|): absolute near zero, relative elsewhere.
inline bool fl_nearly_equal(float a, float b)
{
	const float scale = std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
	return std::fabs(a - b) <= 1.1920929e-7f * scale;
}

inline bool fl_is_nan(float x)
{
	return std::isnan(x);
}

inline float acos_clamped(float x)
{
	return std::acos(x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x));
}

inline float asin_clamped(float x)
{
	return std::asin(x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x));
}

// atan2, or 0 when both arguments are exactly 0.
inline float atan2_safe(float y, float x)
{
	if (x == 0.0f && y == 0.0f) {
		return 0.0f;
	}
	return std::atan2(y, x);
}

// The nearest multiple of m, halves rounding away from zero.
float round_to_multiple(float x, int m);

// A low-discrepancy sequence in [0, 1): each call adds the golden ratio's fraction, modulo 1.
float golden_ratio_sequence_next();
