// The noise layer: the expression language, determinism per seed, value ranges and rejects.

#include "noise/noise.h"

#include <gtest/gtest.h>

namespace {

noise::Color eval(const char* text, double x, double y)
{
	noise::Program program;
	std::string error;
	EXPECT_TRUE(noise::compile(text, program, error)) << text << ": " << error;
	return program.kernel ? program.evaluate2D(x, y) : noise::Color{};
}

TEST(NoiseLayer, ArithmeticAndChannels)
{
	EXPECT_DOUBLE_EQ(eval("1 + 2 * 3 - -1", 0, 0).r, 8.0);
	EXPECT_DOUBLE_EQ(eval("(1 + 2) / 4", 0, 0).g, 0.75);
	EXPECT_DOUBLE_EQ(eval("1 / 0", 0, 0).r, 0.0);
	const noise::Color c = eval("rgb(1, 2, 3)", 0, 0);
	EXPECT_DOUBLE_EQ(c.r, 1.0);
	EXPECT_DOUBLE_EQ(c.g, 2.0);
	EXPECT_DOUBLE_EQ(c.b, 3.0);
	EXPECT_DOUBLE_EQ(eval("bias(0.25, 0.5)", 0, 0).r, 0.25);
}

TEST(NoiseLayer, NoiseIsDeterministicPerSeedAndBounded)
{
	double lowest = 1, highest = -1;
	bool seeds_differ = false;
	for (int i = 0; i < 400; ++i) {
		const double x = i * 0.37, y = i * 0.11;
		const double a = noise::value_noise(3, x, y, 0);
		EXPECT_EQ(a, noise::value_noise(3, x, y, 0));
		seeds_differ = seeds_differ || a != noise::value_noise(4, x, y, 0);
		lowest = std::min(lowest, a);
		highest = std::max(highest, a);
	}
	EXPECT_TRUE(seeds_differ);
	EXPECT_GE(lowest, -1.0);
	EXPECT_LE(highest, 1.0);
	EXPECT_LT(lowest, -0.3);
	EXPECT_GT(highest, 0.3);
	// Domain operations move the sampling point.
	EXPECT_DOUBLE_EQ(eval("scale(noise(5), 2)", 0.3, 0.4).r, noise::value_noise(5, 0.6, 0.8, 0));
	EXPECT_DOUBLE_EQ(eval("translate(noise(5), 1, 2)", 0.3, 0.4).r, noise::value_noise(5, 1.3, 2.4, 0));
}

TEST(NoiseLayer, RejectsWhatItDoesNotKnow)
{
	const char* const bad[] = {"", "noise(-1)", "noise(x)", "fbm(1)", "1 +", "(1", "1 2", "scale(noise(1))",
		"rgb(1, 2, 3) + 1", "scale(rgb(1, 2, 3), 1)", "1e999"};
	for (const char* text : bad) {
		noise::Program program;
		std::string error;
		EXPECT_FALSE(noise::compile(text, program, error)) << text;
		EXPECT_FALSE(error.empty()) << text;
		EXPECT_EQ(program.kernel, nullptr) << text;
	}
}

} // namespace
