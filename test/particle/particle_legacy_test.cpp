// Legacy particle entries ("$Type:") and their translation into effect records.

#include "particle_fixture.h"

#include "particle/ParticleVolume.h"

#include <gtest/gtest.h>

namespace {

using particle::ParticleEffect;

class LegacyParticles : public test::ParticleTest {
  protected:
	bool box_with(const std::string& text) { return boxes_with(text) > 0; }
	const char* const single = "$Effect: Base\n$Type: Single\n+Filename: anim8\n+Size: 1\n";
};

TEST_F(LegacyParticles, ConeWithTwoTrailsKeepsTheSecond)
{
	read_table(std::string("#Particle Effects\n") + single +
			   "$Effect: Other\n$Type: Single\n+Filename: anim8\n+Size: 1\n"
			   "$Effect: Burst\n$Type: Cone\n+Filename: anim8\n+Size: 1\n+Deviation: 10\n+Velocity: 5\n"
			   "+Number: 3\n+Chance: 2\n+Trail effect: Base\n+Duration: 1\n+Trail effect: Other\n"
			   "#End\n");
	const ParticleEffect& burst = effect("Burst")[0];
	EXPECT_TRUE(box_with("Found two trail effect options!"));
	EXPECT_EQ(burst.m_particleTrail, manager().getEffectByName("Other"));
	EXPECT_TRUE(box_with("Particle Burst tried to set +Chance: 2.000000\nChances above 1 are ignored"));
	EXPECT_FLOAT_EQ(burst.m_particleChance, 1.0f);
	EXPECT_EQ(burst.m_velocity_scaling, ParticleEffect::VelocityScaling::DOT);
	auto* cone = dynamic_cast<particle::ConeVolume*>(burst.m_velocityVolume.get());
	ASSERT_NE(cone, nullptr);
	EXPECT_NEAR(cone->m_deviation.as_normal().stddev, 10.0f * 3.14159265f / 180.0f, 1e-6f);
	EXPECT_FLOAT_EQ(burst.m_velocity_scaling_volume.max_value(), 5.0f);
	EXPECT_FLOAT_EQ(burst.m_particleNum.max_value(), 3.0f);
}

TEST_F(LegacyParticles, VolumeSubstitutesInvalidValues)
{
	read_table("#Particle Effects\n"
			   "$Effect: Cloud\n$Type: Volume\n+Filename: anim8\n+Size: 1\n+Velocity: 2\n+Number: 4\n"
			   "+Volume radius: 0\n+Bias: 0\n+Stretch: 3\n"
			   "#End\n");
	EXPECT_TRUE(box_with("A volume radius of 0.000000 is not valid. Must be greater than 0. Defaulting to 10."));
	EXPECT_TRUE(box_with("A volume bias value of 0.000000 is not valid. Must be greater than 0."));
	const ParticleEffect& cloud = effect("Cloud")[0];
	auto* spheroid = dynamic_cast<particle::SpheroidVolume*>(cloud.m_spawnVolume.get());
	ASSERT_NE(spheroid, nullptr);
	EXPECT_FLOAT_EQ(spheroid->m_radius, 10.0f);
	EXPECT_FLOAT_EQ(spheroid->m_bias, 1.0f);
	EXPECT_FLOAT_EQ(spheroid->m_stretch, 3.0f);
	EXPECT_TRUE(cloud.m_vel_inherit_from_position_absolute);
	ASSERT_TRUE(cloud.m_vel_inherit_from_position.has_value());
}

TEST_F(LegacyParticles, CompositesCopyTheirChildren)
{
	read_table(std::string("#Particle Effects\n") + single +
			   "$Effect: Two\n$Type: Single\n+Filename: anim8\n+Size: 2\n"
			   "$Effect: Mix\n$Type: Composite\n+Child effect: Base\n+Child effect: Two\n"
			   "$Effect: Empty\n$Type: Composite\n+Child effect: Nowhere\n"
			   "#End\n");
	const auto& mix = effect("Mix");
	ASSERT_EQ(mix.size(), 2u);
	EXPECT_EQ(mix[0].m_name, "Mix");
	EXPECT_EQ(mix[1].m_name, "");
	EXPECT_FLOAT_EQ(mix[1].m_radius.max_value(), 2.0f);
	// The child lists themselves are untouched copies.
	EXPECT_EQ(effect("Two")[0].m_name, "Two");

	EXPECT_TRUE(box_with("Unknown particle effect name 'Nowhere' encountered!"));
	EXPECT_TRUE(box_with("Composite effect Empty must have at least one child effect!"));
	EXPECT_FALSE(manager().getEffectByName("Empty").isValid());
}

TEST_F(LegacyParticles, AnInlineTrailIsRegisteredUnderTheEmptyName)
{
	read_table("#Particle Effects\n"
			   "$Effect: Sparkle\n$Type: Sphere\n+Filename: anim8\n+Size: 1\n+Velocity: 1\n+Number: 2\n"
			   "+Trail effect:\n$New Effect\n$Type: Single\n+Filename: anim8\n+Size: 0.5\n"
			   "#End\n");
	const ParticleEffect& sparkle = effect("Sparkle")[0];
	ASSERT_TRUE(sparkle.m_particleTrail.isValid());
	EXPECT_EQ(manager().getEffect(sparkle.m_particleTrail)[0].m_name, "");
	EXPECT_NE(dynamic_cast<particle::SpheroidVolume*>(sparkle.m_velocityVolume.get()), nullptr);
}

TEST_F(LegacyParticles, AKeyOfAnotherTypeEndsTheFile)
{
	read_table(std::string("#Particle Effects\n") + single + "+Number: 3\n"
			   "$Effect: After\n$Type: Single\n+Filename: anim8\n+Size: 1\n"
			   "#End\n");
	EXPECT_TRUE(manager().getEffectByName("Base").isValid());
	EXPECT_FALSE(manager().getEffectByName("After").isValid());
}

TEST_F(LegacyParticles, SizeCurvesBecomeLifetimeCurveEntries)
{
	read_table("#Particle Effects\n"
			   "$Effect: Grow\n$Type: Single\n+Filename: anim8\n+Size: 1\n+Size over lifetime curve: Linear\n"
			   "+Velocity scalar over lifetime curve: NoSuchCurve\n"
			   "#End\n");
	const ParticleEffect& grow = effect("Grow")[0];
	ASSERT_EQ(grow.m_lifetime_curves.outputs[particle::PARTICLE_RADIUS_MULT].size(), 1u);
	EXPECT_EQ(grow.m_lifetime_curves.outputs[particle::PARTICLE_RADIUS_MULT][0].input, 1u); // "Lifetime"
	// The unknown curve is kept as an entry that evaluation skips.
	ASSERT_EQ(grow.m_lifetime_curves.outputs[particle::PARTICLE_VELOCITY_MULT].size(), 1u);
	EXPECT_EQ(grow.m_lifetime_curves.outputs[particle::PARTICLE_VELOCITY_MULT][0].curve, -1);
}

} // namespace
