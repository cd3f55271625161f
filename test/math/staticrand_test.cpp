#include "math/staticrand.h"

#include "math/math_test_util.h"
#include "math/vecmat.h"
#include "utils/Random.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The table the shared generator fills after random_seed(seed), computed independently.
std::vector<int> expected_table(unsigned seed)
{
	std::mt19937 reference(seed == 1 ? 5489u : seed);
	std::vector<int> table;
	for (int i = 0; i < 32; ++i) {
		table.push_back(static_cast<int>(reference() & 0x3fffffffu));
	}
	return table;
}

TEST(StaticRand, ValuesComeFromTheTableBySeedNibbles)
{
	random_seed(4242);
	static_random_init();
	const std::vector<int> table = expected_table(4242);
	for (int seed : {0, 1, 17, 255, 256, 4660, 65535}) {
		const unsigned n = static_cast<unsigned>(seed) & 0xffffu;
		const int expected = table[(n >> 8) & 31] ^ table[(n >> 4) & 31] ^ table[n & 31];
		EXPECT_EQ(static_random_int(seed), expected) << seed;
		EXPECT_EQ(static_random_float(seed), static_cast<float>(expected & 0xffff) * 1.5258789e-5f) << seed;
	}
}

TEST(StaticRand, SeedsFoldToTheirLow16BitsOfMagnitude)
{
	for (int seed : {1, 123, 40000, 65535}) {
		EXPECT_EQ(static_random_int(seed), static_random_int(-seed)) << seed;
		EXPECT_EQ(static_random_int(seed), static_random_int(seed + 65536)) << seed;
		EXPECT_EQ(static_random_int(seed) & ~0x3fffffff, 0) << seed;
	}
	// The most negative seed has no positive counterpart; it folds to 0.
	EXPECT_EQ(static_random_int(INT32_MIN), static_random_int(0));
}

TEST(StaticRand, StableUntilRefilledAndIndependentOfLaterDraws)
{
	random_seed(7);
	static_random_init();
	const float before = static_random_float(1234);
	random_seed(99);
	Random::next();
	EXPECT_EQ(static_random_float(1234), before);
	EXPECT_FLOAT_EQ(static_random_float_range(1234, 10.0f, 20.0f), 10.0f + 10.0f * before);

	// Reading the table draws nothing from the shared generator.
	random_seed(5);
	const int first = Random::next();
	random_seed(5);
	static_random_int(77);
	EXPECT_EQ(Random::next(), first);

	static_random_init();
	EXPECT_NE(static_random_float(1234), before);
}

TEST(StaticRand, Directions)
{
	random_seed(3);
	static_random_init();
	const vec3d in = vm_make_vec(0, 0.6f, 0.8f);
	for (int seed = 0; seed < 200; seed += 7) {
		vec3d out;
		static_random_unit_vector(seed, &out);
		EXPECT_NEAR(vm_vec_length(&out), 1.0f, 1e-5f);

		static_random_direction_near(seed, &out, &in, 0.0f);
		EXPECT_TRUE(test::vec_near(out, in, 1e-5f));
		static_random_direction_near(seed, &out, &in, 10.0f);
		EXPECT_NEAR(vm_vec_length(&out), 1.0f, 1e-5f);
		// Two turns of at most 10 degrees each.
		EXPECT_LE(vm_angle_between(&out, &in), 20.0f * VM_DEGREES_TO_RADIANS + 1e-5f);

		for (bool swapped : {false, true}) {
			static_random_direction_in_cone_band(seed, &out, &in, swapped ? 30.0f : 10.0f, swapped ? 10.0f : 30.0f);
			const float angle = vm_angle_between(&out, &in) / VM_DEGREES_TO_RADIANS;
			EXPECT_GE(angle, 10.0f - 1e-3f);
			EXPECT_LE(angle, 30.0f + 1e-3f);
		}
	}
}

TEST(StaticRand, ShiftRegisterHasMaximalLength)
{
	// Whatever state earlier calls left, every step follows the taps and the states repeat only
	// after all 32767 nonzero 15-bit values.
	uint32_t state = lfsr16_next();
	const uint32_t start = state;
	bool seen_start_run = false;
	for (int step = 1; step <= 32767; ++step) {
		const uint32_t next = lfsr16_next();
		EXPECT_EQ(next, (state >> 1) ^ ((state & 1u) != 0 ? 0x6000u : 0u));
		ASSERT_NE(next, 0u);
		ASSERT_LT(next, 0x8000u);
		if (state == 1u) {
			// From the start state the sequence runs 0x6000, 0x3000, 0x1800, ...
			EXPECT_EQ(next, 0x6000u);
			seen_start_run = true;
		}
		if (step < 32767) {
			ASSERT_NE(next, start) << step;
		} else {
			EXPECT_EQ(next, start);
		}
		state = next;
	}
	EXPECT_TRUE(seen_start_run);
}

} // namespace
