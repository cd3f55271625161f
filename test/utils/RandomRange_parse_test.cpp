// Random ranges as tables write them.

#include "utils/RandomRange.h"

#include "math/curve.h"
#include "parse/parse_fixture.h"

#include <gtest/gtest.h>

namespace {

struct RangeCase {
	const char* text;
	float least, greatest;
	RandomRange::Kind kind;
	bool constant;
	float min_value, max_value;
	std::vector<std::string> warnings;
};

class RandomRangeTable : public test::ParseTest {
  protected:
	void SetUp() override
	{
		curves_init();
		Curves.push_back(Curve{"Rising", {{{0, 0}, CurveInterpFunction::Linear, 0, 0}, {{2, 1}, CurveInterpFunction::Linear, 0, 0}}});
		Curves.push_back(Curve{"Dipping", {{{0, 1}, CurveInterpFunction::Linear, 0, 0}, {{1, -1}, CurveInterpFunction::Linear, 0, 0}}});
		Curves.push_back(Curve{"Zero", {{{0, 0}, CurveInterpFunction::Linear, 0, 0}, {{1, 0}, CurveInterpFunction::Linear, 0, 0}}});
	}
	void TearDown() override { Curves.clear(); }

	RandomRange read(const std::string& text, float least, float greatest)
	{
		parse_text(text + "\n");
		return parse_random_range(least, greatest);
	}
	std::vector<std::string> warnings()
	{
		std::vector<std::string> result;
		for (const test::Report& report : reports()) {
			const size_t text = report.message.find("Warning: ");
			result.push_back(text == std::string::npos ? report.message : report.message.substr(text + 9));
		}
		return result;
	}
};

TEST_F(RandomRangeTable, Grammar)
{
	const float big = 1e6f;
	const RangeCase cases[] = {
		{"5", 0, 1, RandomRange::Kind::Uniform, true, 5, 5, {}},
		{"(2 4)", -big, big, RandomRange::Kind::Uniform, false, 2, 4, {}},
		{"(3, 1)", -big, big, RandomRange::Kind::Uniform, false, 1, 3,
			{"Minimum value 3.000000 is more than maximum value 1.000000!"}},
		{"(5 5)", -big, big, RandomRange::Kind::Uniform, true, 5, 5, {}},
		{"(5 5)", 0, 1, RandomRange::Kind::Uniform, true, 1, 1,
			{"First value (5.000000) is greater than the maximum 1.000000!",
				"Second value (5.000000) is greater than the maximum 1.000000!"}},
		{"(-2 0.5)", 0, 1, RandomRange::Kind::Uniform, false, 0, 0.5f,
			{"First value (-2.000000) is less than the minimum 0.000000!"}},
		{"()", 0, 1, RandomRange::Kind::Uniform, true, 0, 0, {"Need at least one value to form a random range!"}},
		{"(1 2 3)", -big, big, RandomRange::Kind::Uniform, false, 1, 2,
			{"Too many items in float list.  Found 3; max is 2.  List has been truncated."}},
		{"NORMAL 10", -big, big, RandomRange::Kind::Normal, false, -big, big, {}},
		{"NORMAL (10 2) 5 15", -big, big, RandomRange::Kind::Normal, false, 5, 15, {}},
		{"normal (10 2) 15 5", -big, big, RandomRange::Kind::Normal, false, 5, 15,
			{"Minimum value 15.000000 is more than maximum value 5.000000!"}},
		{"NORMAL (10 2) 5", -big, 12, RandomRange::Kind::Normal, false, 5, 12, {}},
		{"NORMAL ()", -big, big, RandomRange::Kind::Uniform, true, 0, 0, {"Need at least one value to form a random range!"}},
		{"CURVE Rising", -big, big, RandomRange::Kind::Curve, false, 0, 2, {}},
		{"Curve Rising (5 10)", -big, big, RandomRange::Kind::Curve, false, 0, 2, {}},
		{"CURVE Rising (5)", -big, big, RandomRange::Kind::Curve, false, 0, 2,
			{"Minimum value but no maximum value specified for curve distribution Rising!"}},
		{"CURVE Dipping", -big, big, RandomRange::Kind::Curve, false, 0, 0,
			{"Curve Dipping goes below zero along the Y axis. Random distributions using this curve will return 0."}},
		{"CURVE Zero", -big, big, RandomRange::Kind::Curve, false, 0, 0,
			{"Curve Zero has no values above zero along the Y axis. Random distributions using this curve will return 0."}},
		{"CURVE Missing", -big, big, RandomRange::Kind::Curve, false, 0, 0,
			{"Curve Missing not found! Random distributions using this curve will return 0."}},
	};
	for (const RangeCase& c : cases) {
		clear_reports();
		const RandomRange range = read(c.text, c.least, c.greatest);
		EXPECT_EQ(range.kind(), c.kind) << c.text;
		EXPECT_EQ(range.is_constant(), c.constant) << c.text;
		EXPECT_FLOAT_EQ(range.min_value(), c.min_value) << c.text;
		EXPECT_FLOAT_EQ(range.max_value(), c.max_value) << c.text;
		EXPECT_EQ(warnings(), c.warnings) << c.text;
	}
}

TEST_F(RandomRangeTable, ValuesFollowTheGrammar)
{
	RandomRange normal = read("NORMAL (10 2) 5 15", -1e6f, 1e6f);
	EXPECT_EQ(normal.as_normal().mean, 10.0f);
	EXPECT_EQ(normal.as_normal().stddev, 2.0f);
	for (int i = 0; i < 500; ++i) {
		const float v = random_range_next(normal);
		ASSERT_GE(v, 5.0f);
		ASSERT_LE(v, 15.0f);
	}

	RandomRange one = read("NORMAL 10", -1e6f, 1e6f);
	EXPECT_EQ(one.as_normal().stddev, 1.0f);

	// Explicit bounds map the draws; the reported range stays the curve's own.
	RandomRange shaped = read("CURVE Rising (5 10)", -1e6f, 1e6f);
	EXPECT_EQ(shaped.as_curve().min, 5.0f);
	EXPECT_EQ(shaped.as_curve().max, 10.0f);
	for (int i = 0; i < 100; ++i) {
		const float v = random_range_next(shaped);
		ASSERT_GE(v, 5.0f);
		ASSERT_LE(v, 10.0f);
	}

	RandomRange dipping = read("CURVE Dipping", -1e6f, 1e6f);
	EXPECT_EQ(dipping.as_curve().curve, -1);
	EXPECT_EQ(random_range_next(dipping), 0.0f);
}

} // namespace
