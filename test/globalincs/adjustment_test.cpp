#include "globalincs/adjustment.h"

#include <gtest/gtest.h>

namespace {

struct ApplyCase {
	const char* name;
	adjustment rule;
	float input;
	float expected;
};

adjustment with(void (*setup)(adjustment&))
{
	adjustment a;
	setup(a);
	return a;
}

TEST(Adjustment, ApplyRunsBaseMultiplyAddMinimumMaximumInThatOrder)
{
	const ApplyCase cases[] = {
		{"a fresh rule substitutes the base for unset input", adjustment(), -1.0f, 1.0f},
		{"a fresh rule keeps set input", adjustment(), 0.5f, 0.5f},
		{"zero counts as set", adjustment(), 0.0f, 0.0f},
		{"multiply first, then add",
			with([](adjustment& a) {
				a.has_multiplier = true;
				a.multiplier = 2.0f;
				a.has_adjust = true;
				a.adjust = 1.0f;
			}),
			3.0f, 7.0f},
		{"the base is multiplied too",
			with([](adjustment& a) {
				a.base = 4.0f;
				a.has_multiplier = true;
				a.multiplier = 0.5f;
			}),
			-2.0f, 2.0f},
		{"without a base a negative input stays",
			with([](adjustment& a) { a.has_base = false; }), -2.0f, -2.0f},
		{"the maximum is applied last",
			with([](adjustment& a) {
				a.has_minimum = true;
				a.minimum = 5.0f;
				a.has_maximum = true;
				a.maximum = 4.0f;
			}),
			10.0f, 4.0f},
		{"the minimum raises",
			with([](adjustment& a) {
				a.has_minimum = true;
				a.minimum = 5.0f;
			}),
			1.0f, 5.0f},
	};
	for (const ApplyCase& c : cases) {
		EXPECT_FLOAT_EQ(c.rule.apply(c.input), c.expected) << c.name;
	}
	// With minimum 5 and maximum 4 every input yields 4.
	const adjustment& crossed = cases[6].rule;
	for (float x : {-100.0f, 0.0f, 4.5f, 100.0f}) {
		EXPECT_FLOAT_EQ(crossed.apply(x), 4.0f);
	}
}

TEST(Adjustment, Stacking)
{
	adjustment a;
	a.stack_multiplier(2.0f);
	EXPECT_TRUE(a.has_multiplier);
	EXPECT_FLOAT_EQ(a.multiplier, 2.0f);
	a.stack_multiplier(3.0f);
	EXPECT_FLOAT_EQ(a.multiplier, 6.0f);

	a.stack_minimum(0.5f);
	EXPECT_TRUE(a.has_minimum);
	EXPECT_FLOAT_EQ(a.minimum, 0.5f);
	a.stack_minimum(0.2f);
	EXPECT_FLOAT_EQ(a.minimum, 0.5f);
	a.stack_minimum(0.9f);
	EXPECT_FLOAT_EQ(a.minimum, 0.9f);
	a.set_minimum(0.1f);
	EXPECT_FLOAT_EQ(a.minimum, 0.1f);
}

TEST(Adjustment, CopyModifiersKeepsTheOwnBase)
{
	adjustment source;
	source.base = 9.0f;
	source.has_base = false;
	source.has_adjust = true;
	source.adjust = 2.0f;
	source.has_maximum = true;
	source.maximum = 3.0f;

	adjustment target;
	target.base = 0.25f;
	target.has_multiplier = true;
	target.multiplier = 7.0f;
	target.copy_modifiers(source);
	EXPECT_FLOAT_EQ(target.base, 0.25f);
	EXPECT_TRUE(target.has_base);
	EXPECT_TRUE(target.has_adjust);
	EXPECT_FALSE(target.has_multiplier);
	EXPECT_FLOAT_EQ(target.apply(-1.0f), 2.25f);
	EXPECT_FLOAT_EQ(target.apply(5.0f), 3.0f);
}

} // namespace
