#include "utils/Random.h"

#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

TEST(Random, SeedOneMeansTheStandardDefaultSeed)
{
	// The first output of the standard generator seeded with 5489, top bit cleared.
	random_seed(1);
	EXPECT_EQ(Random::next(), static_cast<int>(3499211612u & 0x7fffffffu));

	std::mt19937 reference;
	random_seed(1);
	std::vector<int> from_one;
	for (int i = 0; i < 1000; ++i) {
		from_one.push_back(Random::next());
		EXPECT_EQ(from_one.back(), static_cast<int>(reference() & 0x7fffffffu)) << i;
	}
	random_seed(5489);
	for (int i = 0; i < 1000; ++i) {
		EXPECT_EQ(Random::next(), from_one[i]) << i;
	}
}

TEST(Random, OtherSeedsAreUsedAsGiven)
{
	std::mt19937 reference(12345);
	random_seed(12345);
	for (int i = 0; i < 100; ++i) {
		EXPECT_EQ(Random::next(), static_cast<int>(reference() & 0x7fffffffu));
	}
}

TEST(Random, SeedZeroIsAnAssertion)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	random_seed(0);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("val > 0"), std::string::npos);
}

TEST(Random, DrawsUseTheLow31Bits)
{
	std::mt19937 reference(777);
	random_seed(777);
	for (int i = 0; i < 2000; ++i) {
		const uint32_t bits = reference() & 0x7fffffffu;
		switch (i % 4) {
		case 0:
			EXPECT_EQ(random_flip_coin(), bits < 0x40000000u);
			break;
		case 1:
			EXPECT_EQ(random_next_below(7), static_cast<int>(bits % 7));
			break;
		case 2:
			EXPECT_EQ(random_next_in_range(-3, 3), -3 + static_cast<int>(bits % 7));
			break;
		default:
			EXPECT_EQ(random_float_between(2.0f, 4.0f), 2.0f + 2.0f * (static_cast<float>(bits) * 4.656613e-10f));
			break;
		}
	}
}

TEST(Random, RangeOfOneValue)
{
	random_seed(99);
	for (int i = 0; i < 100; ++i) {
		EXPECT_EQ(random_next_in_range(5, 5), 5);
	}
	std::set<int> seen;
	for (int i = 0; i < 500; ++i) {
		const int value = random_next_in_range(-3, 3);
		EXPECT_GE(value, -3);
		EXPECT_LE(value, 3);
		seen.insert(value);
	}
	EXPECT_EQ(seen.size(), 7u);
}

TEST(Random, Float01DrawsAgainRatherThanReturnOne)
{
	// In the default sequence, draw 10875501 (counting from 0) is 2147483599, which as a float
	// times 2^-31 rounds to exactly 1.0; the one after it is 1670512314.
	random_seed(1);
	for (int i = 0; i < 10875501; ++i) {
		Random::next();
	}
	const float u = random_float01();
	EXPECT_LT(u, 1.0f);
	EXPECT_EQ(u, static_cast<float>(1670512314) * 4.656613e-10f);
}

} // namespace
