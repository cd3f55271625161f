// Modular curve sets as owners' tables write them.

#include "utils/modular_curves.h"

#include "parse/parse_fixture.h"

#include <gtest/gtest.h>

namespace {

struct gauge {
	float age = 0.0f;
	float dot = 0.0f;
};

struct GaugeCurves {
	using host_type = gauge;
	static constexpr size_t num_inputs = 2;
	static constexpr size_t num_outputs = 2;
	static const char* const input_names[num_inputs];
	static constexpr size_t num_output_names = 3;
	static const modular_curve_output_name output_names[num_output_names];
	static float grab(size_t input, const gauge& host) { return input == 0 ? host.age : host.dot; }
};
const char* const GaugeCurves::input_names[GaugeCurves::num_inputs] = {"Age", "Dot To Target"};
const modular_curve_output_name GaugeCurves::output_names[GaugeCurves::num_output_names] = {
	{"Velocity Mult", 0}, {"Velocity", 0}, {"Radius Mult", 1}};

class ModularCurveTable : public test::ParseTest {
  protected:
	void SetUp() override
	{
		curves_init();
		Curves.push_back(Curve{"Ramp", {{{0, 0}, CurveInterpFunction::Linear, 0, 0}, {{10, 10}, CurveInterpFunction::Linear, 0, 0}}});
		Curves.push_back(Curve{"Short", {{{0, 0}, CurveInterpFunction::Linear, 0, 0}, {{2, 2}, CurveInterpFunction::Linear, 0, 0}}});
	}
	void TearDown() override { Curves.clear(); }

	modular_curve_set<GaugeCurves> m_set;
	gauge m_gauge;
};

TEST_F(ModularCurveTable, ReadsEveryEntryOfTheTag)
{
	parse_text("$Gauge Curve:\n"
			   "  +Input: dot to target\n"
			   "  +Output: velocity\n"
			   "  +Curve Name: Ramp\n"
			   "  +Random Scaling Factor: 2\n"
			   "  +Random Translation: 1\n"
			   "$Gauge Curve:\n"
			   "  +Input: Age\n"
			   "  +Output: Radius Mult\n"
			   "  +Curve: Short\n"
			   "  +Wraparound: yes\n"
			   "$Next:\n");
	modular_curve_set_parse(m_set, "$Gauge Curve:");
	EXPECT_TRUE(reports().empty());
	EXPECT_EQ(rest().find("$Next:"), 0u);

	ASSERT_EQ(m_set.outputs[0].size(), 1u);
	ASSERT_EQ(m_set.outputs[1].size(), 1u);
	EXPECT_EQ(m_set.outputs[0][0].input, 1u);
	EXPECT_TRUE(m_set.outputs[1][0].wraparound);

	m_gauge.dot = 10.0f;
	m_gauge.age = 5.0f;
	// Velocity: 10 / 2 + 1 on the ramp. Radius: 5 wrapped onto [0, 2) is 1.
	EXPECT_FLOAT_EQ(modular_curve_set_evaluate(m_set, 0, m_gauge), 6.0f);
	EXPECT_FLOAT_EQ(modular_curve_set_evaluate(m_set, 1, m_gauge), 1.0f);
}

TEST_F(ModularCurveTable, UnknownNamesAreErrorsButTheEntryStays)
{
	parse_text("$Gauge Curve:\n"
			   "  +Input: Altitude\n"
			   "  +Output: Glow\n"
			   "  +Curve Name: Nowhere\n");
	modular_curve_set_parse(m_set, "$Gauge Curve:");
	const std::vector<test::Report> expected = {
		test::parse_error(2, "Unexpected modular curve input Altitude!"),
		test::parse_error(3, "Unexpected modular curve output Glow!"),
		test::parse_warning(4, "Curve Nowhere not found! Unknown curve requested for modular curves!"),
		test::parse_error(4, "Unknown curve requested for modular curves!"),
	};
	EXPECT_EQ(reports(), expected);
	ASSERT_EQ(m_set.outputs[0].size(), 1u);
	EXPECT_EQ(m_set.outputs[0][0].input, 0u);
	EXPECT_EQ(m_set.outputs[0][0].curve, -1);
	// The entry without a curve changes nothing.
	EXPECT_EQ(modular_curve_set_evaluate(m_set, 0, m_gauge), 1.0f);
}

TEST_F(ModularCurveTable, OptionalItemsOutOfOrderEndTheSet)
{
	parse_text("$Gauge Curve:\n"
			   "  +Input: Age\n"
			   "  +Output: Velocity Mult\n"
			   "  +Curve: Ramp\n"
			   "  +Wraparound: no\n"
			   "  +Random Scaling Factor: 2\n");
	modular_curve_set_parse(m_set, "$Gauge Curve:");
	ASSERT_EQ(m_set.outputs[0].size(), 1u);
	EXPECT_TRUE(m_set.outputs[0][0].scaling.is_constant());
	EXPECT_EQ(m_set.outputs[0][0].scaling.min_value(), 1.0f);
	EXPECT_EQ(rest().find("+Random Scaling Factor:"), 0u);
}

} // namespace
