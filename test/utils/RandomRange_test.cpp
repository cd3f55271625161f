#include "utils/RandomRange.h"

#include "math/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

namespace {

// The uniform draw, computed from the standard MINSTD engine: rejection above 127·2^24, then 24
// bits.
float reference_uniform(std::minstd_rand& engine)
{
	uint32_t state;
	do {
		state = static_cast<uint32_t>(engine());
	} while (state - 1u >= 127u << 24);
	return static_cast<float>((state - 1u) / 127u) * 5.9604645e-8f;
}

TEST(RandomRange, ConstantsIgnoreTheEngine)
{
	RandomRange zero;
	EXPECT_TRUE(zero.is_constant());
	EXPECT_EQ(random_range_next(zero), 0.0f);

	RandomRange five(5.0f);
	random_range_seed(five, 1234);
	for (int i = 0; i < 10; ++i) {
		EXPECT_EQ(random_range_next(five), 5.0f);
	}
	EXPECT_EQ(random_range_avg(five), 5.0f);
	EXPECT_EQ(random_range_max(five), 5.0f);
	EXPECT_EQ(five.min_value(), 5.0f);
}

TEST(RandomRange, UniformDrawsFollowTheSeededEngine)
{
	for (uint32_t seed : {1u, 42u, 2147483647u, 4294967295u}) {
		RandomRange range(2.0f, 6.0f);
		random_range_seed(range, seed);
		// The state is seed mod (2^31 − 1), with 0 replaced by 1.
		const uint32_t state = seed % 2147483647u == 0 ? 1u : seed % 2147483647u;
		std::minstd_rand reference(state);
		for (int i = 0; i < 50; ++i) {
			const float value = random_range_next(range);
			EXPECT_EQ(value, 2.0f + 4.0f * reference_uniform(reference)) << seed << " draw " << i;
			EXPECT_GE(value, 2.0f);
			EXPECT_LT(value, 6.0f);
		}
	}
}

TEST(RandomRange, ReseedingRepeatsTheDraws)
{
	RandomRange ranges[] = {RandomRange(0.0f, 1.0f), RandomRange::normal(0.0f, 1.0f, -5.0f, 5.0f)};
	for (RandomRange& range : ranges) {
		random_range_seed(range, 99);
		const float a = random_range_next(range);
		const float b = random_range_next(range);
		random_range_seed(range, 99);
		EXPECT_EQ(random_range_next(range), a);
		EXPECT_EQ(random_range_next(range), b);
		random_range_seed(range, 100);
		EXPECT_NE(random_range_next(range), a);
	}
}

TEST(RandomRange, UniformReportsItsBounds)
{
	RandomRange range(-1.0f, 3.0f);
	EXPECT_FALSE(range.is_constant());
	EXPECT_EQ(random_range_avg(range), 1.0f);
	EXPECT_EQ(random_range_max(range), 3.0f);
	EXPECT_EQ(range.min_value(), -1.0f);
}

TEST(RandomRange, NormalDrawsAreClampedAroundTheMean)
{
	RandomRange range = RandomRange::normal(10.0f, 2.0f, 5.0f, 15.0f);
	random_range_seed(range, 7);
	double sum = 0.0;
	double squares = 0.0;
	const int count = 20000;
	for (int i = 0; i < count; ++i) {
		const float value = random_range_next(range);
		ASSERT_GE(value, 5.0f);
		ASSERT_LE(value, 15.0f);
		sum += value;
		squares += static_cast<double>(value) * value;
	}
	const double mean = sum / count;
	EXPECT_NEAR(mean, 10.0, 0.05);
	EXPECT_NEAR(std::sqrt(squares / count - mean * mean), 2.0, 0.05);
	EXPECT_EQ(random_range_avg(range), 10.0f);
	EXPECT_EQ(random_range_max(range), 15.0f);

	// A narrow clamp catches the tails on both sides.
	RandomRange tight = RandomRange::normal(0.0f, 1.0f, -0.1f, 0.1f);
	bool low = false;
	bool high = false;
	for (int i = 0; i < 200; ++i) {
		const float value = random_range_next(tight);
		low = low || value == -0.1f;
		high = high || value == 0.1f;
	}
	EXPECT_TRUE(low);
	EXPECT_TRUE(high);
}

class CurveRange : public ::testing::Test {
  protected:
	void SetUp() override
	{
		curves_init();
		Curves.push_back(Curve{"rising", {{{0, 0}, CurveInterpFunction::Linear, 0, 0}, {{1, 1}, CurveInterpFunction::Linear, 0, 0}}});
		m_rising = static_cast<int>(Curves.size()) - 1;
	}
	void TearDown() override { Curves.clear(); }
	int m_rising = -1;
};

TEST_F(CurveRange, DrawsFollowTheAreaUnderTheCurve)
{
	RandomRange range = RandomRange::curve(m_rising, 0.0f, 1.0f);
	random_range_seed(range, 3);
	double sum = 0.0;
	const int count = 4000;
	for (int i = 0; i < count; ++i) {
		const float value = random_range_next(range);
		ASSERT_GE(value, 0.0f);
		ASSERT_LE(value, 1.0f);
		sum += value;
	}
	// The density 2x has the mean 2/3 (the search's 1 % tolerance blurs it a little).
	EXPECT_NEAR(sum / count, 2.0 / 3.0, 0.02);
	// The search for half the area stops at its sixth midpoint.
	EXPECT_EQ(random_range_avg(range), 0.703125f);
}

TEST_F(CurveRange, BoundsMapTheDrawsButNotTheReportedRange)
{
	RandomRange range = RandomRange::curve(m_rising, 10.0f, 20.0f);
	EXPECT_FLOAT_EQ(random_range_avg(range), 10.0f + 7.03125f);
	for (int i = 0; i < 100; ++i) {
		const float value = random_range_next(range);
		EXPECT_GE(value, 10.0f);
		EXPECT_LE(value, 20.0f);
	}
	EXPECT_EQ(random_range_max(range), 1.0f);
	EXPECT_EQ(range.min_value(), 0.0f);
}

TEST_F(CurveRange, WithoutAUsableCurveEverythingIsZero)
{
	for (int index : {-1, 5000}) {
		RandomRange range = RandomRange::curve(index, 10.0f, 20.0f);
		EXPECT_EQ(range.as_curve().curve, -1);
		EXPECT_EQ(random_range_next(range), 0.0f);
		EXPECT_EQ(random_range_avg(range), 0.0f);
		EXPECT_EQ(random_range_max(range), 0.0f);
		EXPECT_EQ(range.min_value(), 0.0f);
	}
}

TEST(RandomRange, RangesCanBeMadeOnAnyThread)
{
	float drawn = -1.0f;
	std::thread worker([&drawn] {
		RandomRange range(0.0f, 1.0f);
		drawn = random_range_next(range);
	});
	worker.join();
	EXPECT_GE(drawn, 0.0f);
	EXPECT_LT(drawn, 1.0f);
}

} // namespace
