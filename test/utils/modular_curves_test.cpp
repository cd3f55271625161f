#include "utils/modular_curves.h"

#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A small owner kind: a probe whose inputs are plain fields.
struct probe {
	float age = 0.0f;
	float speed = 0.0f;
};

struct ProbeCurves {
	using host_type = probe;
	static constexpr size_t num_inputs = 3;
	static constexpr size_t num_outputs = 2;
	static const char* const input_names[num_inputs];
	static constexpr size_t num_output_names = 3;
	static const modular_curve_output_name output_names[num_output_names];

	static float grab(size_t input, const probe& host)
	{
		switch (input) {
		case 0:
			return host.age;
		case 1:
			return host.speed;
		default:
			return modular_curve_no_grabber(input);
		}
	}
};
const char* const ProbeCurves::input_names[ProbeCurves::num_inputs] = {"Age", "Speed", "Unread"};
const modular_curve_output_name ProbeCurves::output_names[ProbeCurves::num_output_names] = {
	{"Size Mult", 0}, {"Size", 0}, {"Alpha Mult", 1}};

class ModularCurves : public ::testing::Test {
  protected:
	void SetUp() override
	{
		curves_init();
		m_ramp = add({{{0, 0}, CurveInterpFunction::Linear, 0, 0}, {{10, 10}, CurveInterpFunction::Linear, 0, 0}});
		m_half = add({{{0, 0.5f}, CurveInterpFunction::Constant, 0, 0}, {{1, 0.5f}, CurveInterpFunction::Constant, 0, 0}});
		m_four = add({{{0, 4}, CurveInterpFunction::Constant, 0, 0}, {{1, 4}, CurveInterpFunction::Constant, 0, 0}});
		m_negative = add({{{0, -1}, CurveInterpFunction::Constant, 0, 0}, {{1, -1}, CurveInterpFunction::Constant, 0, 0}});
		m_short_ramp = add({{{0, 0}, CurveInterpFunction::Linear, 0, 0}, {{2, 2}, CurveInterpFunction::Linear, 0, 0}});
	}
	void TearDown() override { Curves.clear(); }

	static int add(std::initializer_list<curve_keyframe> keys)
	{
		Curves.push_back(Curve{"test", keys});
		return static_cast<int>(Curves.size()) - 1;
	}

	int m_ramp = -1, m_half = -1, m_four = -1, m_negative = -1, m_short_ramp = -1;
	modular_curve_set<ProbeCurves> m_set;
	probe m_probe;
};

TEST_F(ModularCurves, AnOutputWithoutEntriesIsOne)
{
	EXPECT_EQ(modular_curve_set_evaluate(m_set, 0, m_probe), 1.0f);
	EXPECT_EQ(modular_curve_set_evaluate(m_set, 1, m_probe), 1.0f);
}

TEST_F(ModularCurves, EntriesOfAnOutputMultiply)
{
	modular_curve_set_add(m_set, "Age", 0, m_half);
	modular_curve_set_add(m_set, "Speed", 0, m_four);
	EXPECT_FLOAT_EQ(modular_curve_set_evaluate(m_set, 0, m_probe), 2.0f);
	EXPECT_EQ(modular_curve_set_evaluate(m_set, 1, m_probe), 1.0f);

	// A negative curve value counts as 0 and zeroes the whole output.
	modular_curve_set_add(m_set, "Age", 0, m_negative);
	EXPECT_EQ(modular_curve_set_evaluate(m_set, 0, m_probe), 0.0f);
}

TEST_F(ModularCurves, InputIsScaledThenShifted)
{
	m_probe.age = 10.0f;
	modular_curve_set_add(m_set, "Age", 0, m_ramp, RandomRange(2.0f));
	EXPECT_FLOAT_EQ(modular_curve_set_evaluate(m_set, 0, m_probe), 5.0f);

	modular_curve_set_add(m_set, "Age", 1, m_ramp, RandomRange(2.0f), RandomRange(1.5f));
	EXPECT_FLOAT_EQ(modular_curve_set_evaluate(m_set, 1, m_probe), 6.5f);
}

TEST_F(ModularCurves, WraparoundFoldsTheInputOntoTheCurve)
{
	modular_curve_set_add(m_set, "Age", 0, m_short_ramp, RandomRange(1.0f), RandomRange(0.0f), true);
	m_probe.age = 5.0f;
	EXPECT_FLOAT_EQ(modular_curve_set_evaluate(m_set, 0, m_probe), 1.0f);
	m_probe.age = 4.5f;
	EXPECT_FLOAT_EQ(modular_curve_set_evaluate(m_set, 0, m_probe), 0.5f);
	// The remainder keeps the sign: -1 stays -1, before the first keyframe (y = 0).
	m_probe.age = -1.0f;
	EXPECT_FLOAT_EQ(modular_curve_set_evaluate(m_set, 0, m_probe), 0.0f);
}

TEST_F(ModularCurves, InstanceSeedsFixEachInstancesDraws)
{
	m_probe.age = 0.0f;
	modular_curve_set_add(m_set, "Age", 0, m_ramp, RandomRange(1.0f), RandomRange(1.0f, 3.0f));

	const modular_curve_seeds first = {11u, 22u};
	const modular_curve_seeds second = {33u, 44u};
	const float a = modular_curve_set_evaluate(m_set, 0, m_probe, &first);
	const float b = modular_curve_set_evaluate(m_set, 0, m_probe, &second);
	EXPECT_GE(a, 1.0f);
	EXPECT_LT(a, 3.0f);
	EXPECT_NE(a, b);
	for (int i = 0; i < 5; ++i) {
		EXPECT_EQ(modular_curve_set_evaluate(m_set, 0, m_probe, &first), a);
		EXPECT_EQ(modular_curve_set_evaluate(m_set, 0, m_probe, &second), b);
	}

	// Without seeds the shared stream moves on.
	std::set<float> unseeded;
	for (int i = 0; i < 5; ++i) {
		unseeded.insert(modular_curve_set_evaluate(m_set, 0, m_probe));
	}
	EXPECT_GT(unseeded.size(), 1u);
}

TEST_F(ModularCurves, EntryWithoutACurveIsSkipped)
{
	modular_curve_set_add(m_set, "Age", 0, -1);
	modular_curve_set_add(m_set, "Age", 0, m_half);
	modular_curve_set_add(m_set, "Age", 0, 5000);
	EXPECT_FLOAT_EQ(modular_curve_set_evaluate(m_set, 0, m_probe), 0.5f);
}

TEST_F(ModularCurves, UnknownInputFromCodeIsFatal)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: carry on with input 0
	m_probe.age = 7.0f;
	modular_curve_set_add(m_set, "Altitude", 0, m_ramp);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Unexpected modular curve input Altitude!"), std::string::npos);
	ASSERT_EQ(m_set.outputs[0].size(), 1u);
	EXPECT_EQ(m_set.outputs[0][0].input, 0u);
	EXPECT_FLOAT_EQ(modular_curve_set_evaluate(m_set, 0, m_probe), 7.0f);
}

TEST_F(ModularCurves, InputWithoutGrabberIsAnAssertionAndOne)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	modular_curve_set_add(m_set, "Unread", 0, m_ramp);
	EXPECT_FLOAT_EQ(modular_curve_set_evaluate(m_set, 0, m_probe), 1.0f);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Modular Curves requested Input 2 which has no grabber!"),
		std::string::npos);
}

TEST(ModularCurveSalts, DistinctForEveryInputAndOutput)
{
	std::set<uint32_t> salts;
	for (size_t input = 0; input < MODULAR_CURVE_SALT_INPUTS; ++input) {
		for (size_t output = 0; output < MODULAR_CURVE_SALT_OUTPUTS; ++output) {
			salts.insert(modular_curve_seed_salt(input, output));
		}
	}
	EXPECT_EQ(salts.size(), MODULAR_CURVE_SALT_INPUTS * MODULAR_CURVE_SALT_OUTPUTS);
	EXPECT_GE(MODULAR_CURVE_SALT_INPUTS, 28u);
	EXPECT_GE(MODULAR_CURVE_SALT_OUTPUTS, 27u);
}

} // namespace
