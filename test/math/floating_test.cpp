#include "math/floating.h"

#include <gtest/gtest.h>

namespace {

struct NearlyEqualCase {
	float a, b;
	bool equal;
};

TEST(Floating, NearlyEqualIsAbsoluteNearZeroAndRelativeElsewhere)
{
	const NearlyEqualCase cases[] = {
		{1e-8f, 0.0f, true},
		{1.1e-7f, 0.0f, true},
		{2e-7f, 0.0f, false},
		{1000.0f, 1000.001f, false},
		{1e8f, 1e8f + 8.0f, true},
		{-1e8f, -1e8f - 8.0f, true},
		{1e8f, 1e8f + 16.0f, false},
	};
	for (const NearlyEqualCase& c : cases) {
		EXPECT_EQ(fl_nearly_equal(c.a, c.b), c.equal) << c.a << " vs " << c.b;
		EXPECT_EQ(fl_nearly_equal(c.b, c.a), c.equal) << c.b << " vs " << c.a;
	}
}

struct RoundCase {
	float x;
	int m;
	float expected;
};

TEST(Floating, RoundToMultipleRoundsHalvesAwayFromZero)
{
	const RoundCase cases[] = {
		{7.4f, 5, 5.0f}, {7.5f, 5, 10.0f}, {-7.5f, 5, -10.0f}, {-7.4f, 5, -5.0f}, {2.4f, 5, 0.0f}, {0.0f, 5, 0.0f},
		{13.0f, 4, 12.0f}, {14.0f, 4, 16.0f}, {-14.0f, 4, -16.0f},
	};
	for (const RoundCase& c : cases) {
		EXPECT_EQ(round_to_multiple(c.x, c.m), c.expected) << c.x << " to " << c.m;
	}
}

TEST(Floating, GuardedTrigonometry)
{
	EXPECT_EQ(atan2_safe(0.0f, 0.0f), 0.0f);
	EXPECT_FLOAT_EQ(atan2_safe(1.0f, 0.0f), 1.5707964f);
	EXPECT_EQ(acos_clamped(1.5f), 0.0f);
	EXPECT_FLOAT_EQ(acos_clamped(-3.0f), 3.1415927f);
	EXPECT_FLOAT_EQ(asin_clamped(2.0f), 1.5707964f);
	EXPECT_TRUE(fl_is_nan(std::nanf("")));
	EXPECT_FALSE(fl_is_nan(1.0f));
}

TEST(Floating, GoldenRatioSequenceStepsByTheGoldenFraction)
{
	float previous = golden_ratio_sequence_next();
	for (int i = 0; i < 100; ++i) {
		const float next = golden_ratio_sequence_next();
		ASSERT_GE(next, 0.0f);
		ASSERT_LT(next, 1.0f);
		float step = next - previous;
		if (step < 0.0f) {
			step += 1.0f;
		}
		EXPECT_NEAR(step, 0.618034f, 1e-5f);
		previous = next;
	}
}

} // namespace
