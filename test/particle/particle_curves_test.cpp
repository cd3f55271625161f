// The curve families of particle effects: names, the source inputs and their safe fallbacks.

#include "particle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using particle::ParticleEffect;

class ParticleCurves : public test::ParticleTest {};

TEST_F(ParticleCurves, EffectsRunningCountsOnlyExistingSubEffects)
{
	const struct {
		uint64_t mask;
		size_t count;
		float expected;
	} cases[] = {
		{~uint64_t(0), 2, 1.0f}, // a fresh source: every bit set
		{0x1, 2, 0.5f},
		{0x4, 2, 0.0f}, // bits past the sub-effects do not count
		{0, 0, 1.0f},
		{~uint64_t(0), 70, 64.0f / 70.0f},
	};
	for (const auto& c : cases) {
		EXPECT_FLOAT_EQ(particle::effects_running_fraction(c.mask, c.count), c.expected) << c.mask << " " << c.count;
	}

	ZRK_vector<ParticleEffect> pair;
	pair.emplace_back("Pair");
	pair.emplace_back("Pair");
	const auto handle = manager().addEffect(std::move(pair));
	particle::ParticleSource source(handle);
	EXPECT_FLOAT_EQ(particle::source_curve_input(4, {vm_zero_vector, 0, &source}), 1.0f);
}

TEST_F(ParticleCurves, TimingInputsOfASourceWithoutTimingReadZero)
{
	particle::ParticleSource temporary(manager().addEffect(ParticleEffect("Temp")));
	for (size_t input : {22u, 23u, 24u}) {
		EXPECT_EQ(particle::source_curve_input(input, {vm_zero_vector, 0, &temporary}), 0.0f) << input;
	}
	// Trigger values fall back to 1 until given.
	EXPECT_EQ(particle::source_curve_input(0, {vm_zero_vector, 0, &temporary}), 1.0f);
	temporary.setTriggerRadius(7.0f);
	EXPECT_EQ(particle::source_curve_input(0, {vm_zero_vector, 0, &temporary}), 7.0f);
}

TEST_F(ParticleCurves, ParticleOutputAliasesAndEntryEdgeCases)
{
	reserve_parse_buffers(512);
	strcpy(Parse_raw_text, "$Particle Lifetime Curve:\n+Input: Age\n+Output: Radius\n+Curve Name: Linear\n"
						   "$Particle Lifetime Curve:\n+Input: Age\n+Output: Radius Mult\n+Curve Name: Linear\n"
						   "+Random Scaling Factor: 2\n");
	strcpy(Parse_file_name, "test-part.tbm");
	build_processed_text();
	rewind_parse();
	modular_curve_set<particle::ParticleCurvesKind> set;
	modular_curve_set_parse(set, "$Particle Lifetime Curve:");
	ASSERT_EQ(set.outputs[particle::PARTICLE_RADIUS_MULT].size(), 2u);

	particle::particle part;
	part.age = 0.5f;
	// Linear at 0.5 times Linear at 0.25.
	EXPECT_FLOAT_EQ(modular_curve_set_evaluate(set, particle::PARTICLE_RADIUS_MULT, {0.0f, &part}), 0.125f);

	// A scaling draw of 0 and a wraparound over a last keyframe at x = 0 give finite values.
	Curves.push_back(Curve{"Point", {{{0, 2}, CurveInterpFunction::Linear, 0, 0}}});
	modular_curve_set<particle::ParticleCurvesKind> edges;
	modular_curve_set_add(edges, "Age", 0, curve_find_index("Linear"), RandomRange(0.0f));
	modular_curve_set_add(edges, "Age", 1, static_cast<int>(Curves.size() - 1), RandomRange(1.0f), RandomRange(0.0f), true);
	EXPECT_TRUE(std::isfinite(modular_curve_set_evaluate(edges, 0, {0.0f, &part})));
	// A curve below zero makes the whole product 0.
	Curves.push_back(Curve{"Below", {{{0, -1}, CurveInterpFunction::Linear, 0, 0}}});
	modular_curve_set_add(edges, "Age", 2, static_cast<int>(Curves.size() - 1));
	modular_curve_set_add(edges, "Age", 2, curve_find_index("Linear"));
	EXPECT_EQ(modular_curve_set_evaluate(edges, 2, {0.0f, &part}), 0.0f);
	EXPECT_FLOAT_EQ(modular_curve_set_evaluate(edges, 1, {0.0f, &part}), 2.0f);
}

TEST_F(ParticleCurves, LifetimeInputCoversZeroAndUnlimitedLifetimes)
{
	particle::particle part;
	part.age = 1.0f;
	part.max_life = 0.0f;
	EXPECT_EQ(particle::ParticleCurvesKind::grab(1, {0.0f, &part}), 1.0f);
	part.max_life = INFINITY;
	EXPECT_EQ(particle::ParticleCurvesKind::grab(1, {0.0f, &part}), 0.0f);
	part.max_life = 4.0f;
	EXPECT_EQ(particle::ParticleCurvesKind::grab(1, {0.0f, &part}), 0.25f);
}

} // namespace
