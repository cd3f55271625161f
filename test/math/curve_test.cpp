#include "math/curve.h"

#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

curve_keyframe key(float x, float y, CurveInterpFunction f = CurveInterpFunction::Linear, float p1 = 0.0f,
	float p2 = 0.0f)
{
	return curve_keyframe{{x, y}, f, p1, p2};
}

class KeyframedCurves : public ::testing::Test {
  protected:
	void SetUp() override { curves_init(); }
	void TearDown() override { Curves.clear(); }

	static int add(const char* name, std::initializer_list<curve_keyframe> keys)
	{
		Curves.push_back(Curve{name, keys});
		return static_cast<int>(Curves.size()) - 1;
	}
};

TEST_F(KeyframedCurves, BuiltInEasingCurvesComeInAFixedOrder)
{
	ASSERT_EQ(Curves.size(), 30u);
	const char* const expected[] = {"EaseInCirc", "EaseOutCirc", "EaseInOutCirc", "EaseInCircRev", "EaseOutCircRev",
		"EaseInOutCircRev", "EaseInQuad", "EaseOutQuad", "EaseInOutQuad", "EaseInQuadRev", "EaseOutQuadRev",
		"EaseInOutQuadRev", "EaseInCubic", "EaseOutCubic", "EaseInOutCubic", "EaseInCubicRev", "EaseOutCubicRev",
		"EaseInOutCubicRev", "EaseInQuart", "EaseOutQuart", "EaseInOutQuart", "EaseInQuartRev", "EaseOutQuartRev",
		"EaseInOutQuartRev", "EaseInQuint", "EaseOutQuint", "EaseInOutQuint", "EaseInQuintRev", "EaseOutQuintRev",
		"EaseInOutQuintRev"};
	for (int i = 0; i < 30; ++i) {
		EXPECT_EQ(Curves[i].name, expected[i]) << i;
		EXPECT_EQ(curve_find_index(expected[i]), i);
	}
	EXPECT_EQ(curve_find_index("easeinquad"), -1);
	EXPECT_EQ(curve_find_index("EaseInQuad "), -1);

	// A second initialisation starts over.
	add("extra", {key(0, 0)});
	curves_init();
	EXPECT_EQ(Curves.size(), 30u);
}

struct ValueCase {
	const char* curve;
	float x;
	float expected;
};

TEST_F(KeyframedCurves, BuiltInValues)
{
	const ValueCase cases[] = {
		{"EaseInQuad", 0.5f, 0.25f},
		{"EaseOutQuad", 0.5f, 0.75f},
		{"EaseInQuadRev", 0.5f, 0.75f},
		{"EaseOutQuadRev", 0.5f, 0.25f},
		{"EaseInOutCirc", 0.5f, 0.5f},
		{"EaseInOutQuad", 0.25f, 0.125f},
		{"EaseInOutQuad", 0.75f, 0.875f},
		{"EaseInCubic", 0.5f, 0.125f},
		{"EaseInQuint", 0.5f, 0.03125f},
		{"EaseOutCirc", 0.5f, std::sqrt(0.75f)},
		{"EaseInCirc", 0.5f, 1.0f - std::sqrt(0.75f)},
		{"EaseInQuart", 1.0f, 1.0f},
		{"EaseInQuart", 2.0f, 1.0f},
		{"EaseInQuartRev", -1.0f, 1.0f},
	};
	for (const ValueCase& c : cases) {
		const int index = curve_find_index(c.curve);
		ASSERT_GE(index, 0) << c.curve;
		EXPECT_NEAR(curve_get_value(Curves[index], c.x), c.expected, 1e-6f) << c.curve << " at " << c.x;
	}
}

TEST_F(KeyframedCurves, ValuesAreFlatOutsideTheKeyframes)
{
	const int index = add("ramp", {key(0, 0), key(1, 2)});
	const Curve& ramp = Curves[index];
	EXPECT_FLOAT_EQ(curve_get_value(ramp, 0.5f), 1.0f);
	EXPECT_FLOAT_EQ(curve_get_value(ramp, -3.0f), 0.0f);
	EXPECT_FLOAT_EQ(curve_get_value(ramp, 1.0f), 2.0f);
	EXPECT_FLOAT_EQ(curve_get_value(ramp, 7.0f), 2.0f);
	EXPECT_FLOAT_EQ(curve_get_value(ramp, std::numeric_limits<float>::quiet_NaN()), 2.0f);

	// Two keyframes at one x: a step, never a division by the zero width.
	const int step = add("step", {key(0, 0), key(1, 1), key(1, 5), key(2, 5)});
	EXPECT_FLOAT_EQ(curve_get_value(Curves[step], 0.5f), 0.5f);
	EXPECT_FLOAT_EQ(curve_get_value(Curves[step], 1.0f), 5.0f);

	// A constant span holds its start value up to the next keyframe.
	const int held = add("held", {key(0, 3, CurveInterpFunction::Constant), key(1, 7)});
	EXPECT_FLOAT_EQ(curve_get_value(Curves[held], 0.99f), 3.0f);
	EXPECT_FLOAT_EQ(curve_get_value(Curves[held], 1.0f), 7.0f);
}

TEST_F(KeyframedCurves, SpansCanFollowAnotherCurve)
{
	// The span from (0, 0) to (2, 4) follows EaseInQuad over t in [0, 1].
	const float quad = static_cast<float>(curve_find_index("EaseInQuad"));
	const int index = add("shaped", {key(0, 0, CurveInterpFunction::Curve, quad), key(2, 4)});
	EXPECT_FLOAT_EQ(curve_get_value(Curves[index], 1.0f), 1.0f);
	EXPECT_FLOAT_EQ(curve_get_value(Curves[index], 1.5f), 0.5625f * 4.0f);
	// The area of EaseInQuad over [0, 1] is 1/3, stretched to the span's width and height.
	EXPECT_NEAR(curve_get_integral(Curves[index], 2.0f), 2.0f * 4.0f / 3.0f, 1e-5f);
}

TEST_F(KeyframedCurves, ReferenceCyclesAndBadIndicesEndInsteadOfRecursing)
{
	// A curve that refers to itself, as a later redefinition could make it: the reference back
	// is not followed and the span is linear.
	const int self = static_cast<int>(Curves.size());
	add("self", {key(0, 0, CurveInterpFunction::Curve, static_cast<float>(self)), key(1, 1)});
	EXPECT_FLOAT_EQ(curve_get_value(Curves[self], 0.5f), 0.5f);
	EXPECT_FLOAT_EQ(curve_get_integral(Curves[self], 1.0f), 0.5f);

	// Two curves that refer to each other, with a third one following them: each ends after one
	// pass round the loop.
	const int a = static_cast<int>(Curves.size());
	const int b = a + 1;
	add("a", {key(0, 0, CurveInterpFunction::Curve, static_cast<float>(b)), key(2, 2)});
	add("b", {key(0, 0, CurveInterpFunction::Curve, static_cast<float>(a)), key(1, 1)});
	const int outer = add("outer", {key(0, 0, CurveInterpFunction::Curve, static_cast<float>(a)), key(1, 1)});
	EXPECT_FLOAT_EQ(curve_get_value(Curves[a], 1.0f), 1.0f);
	EXPECT_FLOAT_EQ(curve_get_value(Curves[outer], 0.5f), 0.5f);
	EXPECT_TRUE(std::isfinite(curve_get_integral(Curves[outer], 1.0f)));

	// A copy outside the list is evaluated the same way.
	const Curve copy = Curves[self];
	EXPECT_FLOAT_EQ(curve_get_value(copy, 0.25f), 0.25f);

	// A reference past the end of the list reads nothing outside it: the span is linear.
	const int dangling = add("dangling", {key(0, 0, CurveInterpFunction::Curve, 1000.0f), key(1, 1)});
	EXPECT_FLOAT_EQ(curve_get_value(Curves[dangling], 0.25f), 0.25f);
	EXPECT_FLOAT_EQ(curve_get_integral(Curves[dangling], 1.0f), 0.5f);
}

TEST_F(KeyframedCurves, UnknownInterpolationIsFatal)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: carry on
	const int index = add("broken", {key(0, 1, static_cast<CurveInterpFunction>(7)), key(1, 3)});
	EXPECT_EQ(curve_get_value(Curves[index], 0.5f), 1.0f);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Unrecognized curve function 7"), std::string::npos);
}

// Simpson's rule over the curve's own values.
float numeric_integral(const Curve& curve, float from, float to)
{
	const int steps = 2000;
	const double h = (static_cast<double>(to) - from) / steps;
	double sum = curve_get_value(curve, from) + curve_get_value(curve, to);
	for (int i = 1; i < steps; ++i) {
		sum += (i % 2 == 1 ? 4.0 : 2.0) * curve_get_value(curve, static_cast<float>(from + i * h));
	}
	return static_cast<float>(sum * h / 3.0);
}

TEST_F(KeyframedCurves, IntegralMatchesTheAreaUnderEveryShape)
{
	// Every built-in shape, easing in and out, forwards and reversed.
	for (size_t index = 0; index < 30; ++index) {
		const Curve& curve = Curves[index];
		for (float x : {0.3f, 0.5f, 0.8f, 1.0f}) {
			EXPECT_NEAR(curve_get_integral(curve, x), numeric_integral(curve, 0.0f, x), 2e-4f)
				<< curve.name << " at " << x;
		}
	}
	// Spans of other widths and heights, with flat extensions at both ends.
	const int index = add("mixed", {key(-1, 2, CurveInterpFunction::Polynomial, 3, -1), key(1, -1),
									   key(3, 4, CurveInterpFunction::Circular, 0, 1), key(4, 0)});
	const Curve& mixed = Curves[index];
	for (float x : {-0.5f, 0.0f, 1.0f, 2.5f, 4.0f, 6.0f}) {
		EXPECT_NEAR(curve_get_integral(mixed, x), numeric_integral(mixed, -1.0f, x), 2e-3f) << x;
	}
	EXPECT_NEAR(curve_get_integral(mixed, -3.0f), 2.0f * 2.0f, 1e-6f);
}

TEST_F(KeyframedCurves, IntegralEdgeCases)
{
	const int constant = add("two", {key(0, 2, CurveInterpFunction::Constant), key(1, 2)});
	EXPECT_FLOAT_EQ(curve_get_integral(Curves[constant], 1.0f), 2.0f);
	EXPECT_FLOAT_EQ(curve_get_integral(Curves[constant], 2.0f), 4.0f);
	EXPECT_FLOAT_EQ(curve_get_integral(Curves[constant], -1.0f), 2.0f);
	EXPECT_FLOAT_EQ(curve_get_integral(Curves[constant], 0.0f), 0.0f);

	// A zero-width span encloses no area.
	const int step = add("step", {key(0, 1), key(1, 1), key(1, 3), key(2, 3)});
	EXPECT_FLOAT_EQ(curve_get_integral(Curves[step], 1.0f), 1.0f);
	EXPECT_FLOAT_EQ(curve_get_integral(Curves[step], 2.0f), 4.0f);
	EXPECT_FLOAT_EQ(curve_get_integral(Curves[step], 3.0f), 7.0f);

	const int single = add("single", {key(5, 2)});
	EXPECT_FLOAT_EQ(curve_get_value(Curves[single], 0.0f), 2.0f);
	EXPECT_FLOAT_EQ(curve_get_integral(Curves[single], 6.0f), 2.0f);
}

} // namespace
