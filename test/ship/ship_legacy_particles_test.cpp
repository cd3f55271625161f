// Old-style particle definitions of ship tables: the key reader with its repairs, the kind 0 and
// kind 1 defaults and curves, the built-in effects of class records and the stand-alone server.

#include "particle/particle_fixture.h"

#include "particle/ParticleVolume.h"
#include "ship/ship.h"
#include "ship/ship_default_effects.h"
#include "ship/ship_legacy_particles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <thread>
#include <vector>

namespace {

using particle::ParticleEffect;

class ShipLegacyParticles : public test::ParticleTest {
  protected:
	void SetUp() override
	{
		test::ParticleTest::SetUp();
		std::snprintf(m_ship.name, sizeof(m_ship.name), "%s", "Tester");
	}

	// Makes the text the table being read and reads one definition from its start.
	particle::ParticleEffectHandle read(const std::string& raw, int kind = 2, bool normal = false)
	{
		reserve_parse_buffers(raw.size() + 1);
		memcpy(Parse_raw_text, raw.c_str(), raw.size() + 1);
		strcpy(Parse_file_name, "test-shp.tbm");
		build_processed_text();
		rewind_parse();
		return ship_info_parse_legacy_particles(m_ship, kind, "impact spew", 1.0f, 7, 0.7f, normal);
	}

	static const ParticleEffect& made(particle::ParticleEffectHandle handle)
	{
		static const ParticleEffect none;
		EXPECT_TRUE(handle.isValid());
		if (!handle.isValid()) {
			return none;
		}
		const auto& list = manager().getEffect(handle);
		EXPECT_EQ(list.size(), 1u);
		return list.empty() ? none : list[0];
	}

	static void expect_range(const RandomRange& range, float min, float max, const char* what)
	{
		EXPECT_FLOAT_EQ(range.min_value(), min) << what;
		EXPECT_FLOAT_EQ(range.max_value(), max) << what;
		EXPECT_EQ(range.is_constant(), min == max) << what;
	}

	static bool has_entry(const modular_curve_set<particle::SourceCurvesKind>& set, size_t output,
		const char* input, const char* curve)
	{
		for (const auto& entry : set.outputs[output]) {
			if (std::strcmp(particle::SourceCurvesKind::input_names[entry.input], input) == 0 && entry.curve >= 0 &&
				Curves[static_cast<size_t>(entry.curve)].name == curve) {
				return true;
			}
		}
		return false;
	}

	ship_info m_ship;
};

TEST_F(ShipLegacyParticles, KeysMakeTheRanges)
{
	struct Case {
		const char* text;
		float count_min, count_max, radius_min, radius_max, life_min, life_max, vel_min, vel_max;
		const char* warning; // nullptr: none
	};
	const Case cases[] = {
		// Minimum above maximum: the constant maximum.
		{"+Max particles: 10\n+Min particles: 25\n", 10, 10, 0, 0, 0, 0, FLT_MIN, FLT_MIN, nullptr},
		{"+Max particles: 25\n+Min particles: 10\n+Max Radius: 2\n+Min Radius: 1\n+Max Lifetime: 3\n"
		 "+Min Lifetime: 0.5\n+Max Velocity: 9\n+Min Velocity: 4\n",
			10, 25, 1, 2, 0.5f, 3, 4, 9, nullptr},
		{"+Max particles: -3\n", 0, 0, 0, 0, 0, 0, FLT_MIN, FLT_MIN,
			"Bad value -3, defined as impact spew particle number (max) in ship 'Tester'.\n"
			"Value should be non-negative.\n"},
		{"+Max particles: 4\n+Min particles: -1\n", 0, 4, 0, 0, 0, 0, FLT_MIN, FLT_MIN,
			"Bad value -1, defined as impact spew particle number (min) in ship 'Tester'."},
		{"+Max Radius: -2\n", 0, 0, 0, 0, 0, 0, FLT_MIN, FLT_MIN,
			"Bad value -2.000000, defined as impact spew particle radius (max) in ship 'Tester'."},
		{"+Max Lifetime: -1\n", 0, 0, 0, 0, 0, 0, FLT_MIN, FLT_MIN,
			"Bad value -1.000000, defined as impact spew particle lifetime (max) in ship 'Tester'.\n"
			"Value should be non-negative.\n"},
		{"+Max Velocity: 5\n+Min Velocity: 0\n", 0, 0, 0, 0, 0, 0, FLT_MIN, 5,
			"Bad value 0.000000, defined as impact spew particle velocity (min) in ship 'Tester'.\n"
			"Value should be positive.\n"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		presenter->boxes.clear();
		const ParticleEffect& effect = made(read(c.text));
		expect_range(effect.m_particleNum, c.count_min, c.count_max, "count");
		expect_range(effect.m_radius, c.radius_min, c.radius_max, "radius");
		expect_range(effect.m_lifetime, c.life_min, c.life_max, "lifetime");
		expect_range(effect.m_velocity_scaling_volume, c.vel_min, c.vel_max, "velocity");
		if (c.warning != nullptr) {
			EXPECT_EQ(boxes_with(c.warning), 1u);
		} else {
			EXPECT_TRUE(presenter->boxes.empty());
		}
	}
}

TEST_F(ShipLegacyParticles, MinimumBeforeMaximumLeavesTheMaximumUnread)
{
	read("+Min Radius: 3\n+Max Radius: 4\n");
	EXPECT_EQ(std::string(Mp).rfind("+Max Radius:", 0), 0u);
}

TEST_F(ShipLegacyParticles, NormalVarianceOutsideZeroToTwoWarnsAndBecomesZero)
{
	struct Case {
		const char* text;
		float spread;
		bool warns;
	};
	const Case cases[] = {{"+Normal Variance: 1.5\n", 1.5f, false}, {"+Normal Variance: 2\n", 2.0f, false},
		{"+Normal Variance: 2.5\n", 0.0f, true}, {"+Normal Variance: -0.1\n", 0.0f, true}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		presenter->boxes.clear();
		const ParticleEffect& effect = made(read(c.text));
		auto* volume = dynamic_cast<particle::LegacyAACuboidVolume*>(effect.m_velocityVolume.get());
		ASSERT_NE(volume, nullptr);
		EXPECT_FLOAT_EQ(volume->m_spread, c.spread);
		EXPECT_EQ(boxes_with("particle normal variance in ship 'Tester'.\nValue should be a float from 0.0 to 2.0.\n"),
			c.warns ? 1u : 0u);
	}
}

TEST_F(ShipLegacyParticles, EffectCarriesTheRowSettings)
{
	const ParticleEffect& plain = made(read("+Max particles: 3\n", 2, false));
	EXPECT_EQ(plain.m_direction, ParticleEffect::ShapeDirection::ALIGNED);
	EXPECT_EQ(plain.m_duration, ParticleEffect::Duration::ONETIME);
	EXPECT_FLOAT_EQ(plain.m_particlesPerSecond.max_value(), -1.0f);
	EXPECT_FLOAT_EQ(plain.m_vel_inherit.max_value(), 0.7f);
	EXPECT_TRUE(plain.m_vel_inherit.is_constant());
	EXPECT_FALSE(plain.m_vel_inherit_absolute);
	EXPECT_EQ(plain.m_bitmap_list, std::vector<int>{7});
	EXPECT_TRUE(plain.getName().empty());
	EXPECT_FLOAT_EQ(plain.m_particleChance, 1.0f);
	// Kind 2 has no curves.
	for (const auto& output : plain.m_modular_curves.outputs) {
		EXPECT_TRUE(output.empty());
	}
	const ParticleEffect& normal = made(read("", 2, true));
	EXPECT_EQ(normal.m_direction, ParticleEffect::ShapeDirection::HIT_NORMAL);
}

TEST_F(ShipLegacyParticles, SplitSpewDefaultsAndCurves)
{
	const ParticleEffect& split = made(read("", 1));
	expect_range(split.m_lifetime, 0.5f, 6.0f, "lifetime");
	expect_range(split.m_radius, 0.5f, 1.5f, "radius");
	// An absent velocity is the smallest float, which is above 0: no default.
	expect_range(split.m_velocity_scaling_volume, FLT_MIN, FLT_MIN, "velocity");
	EXPECT_TRUE(has_entry(split.m_modular_curves, particle::SOURCE_LIFETIME_MULT, "Host Radius",
		";ShipParticleSplitLifetime"));
	EXPECT_TRUE(
		has_entry(split.m_modular_curves, particle::SOURCE_RADIUS_MULT, "Host Radius", ";ShipParticleSplitRadius"));
	EXPECT_TRUE(has_entry(split.m_modular_curves, particle::SOURCE_VELOCITY_VOLUME_MULT, "Trigger Velocity",
		";ShipParticleSplitVelocity"));

	// Given values are kept.
	const ParticleEffect& given = made(read("+Max Radius: 4\n+Max Lifetime: 2\n+Max Velocity: 3\n", 1));
	expect_range(given.m_radius, 0.0f, 4.0f, "radius");
	expect_range(given.m_lifetime, 0.0f, 2.0f, "lifetime");
	expect_range(given.m_velocity_scaling_volume, FLT_MIN, 3.0f, "velocity");
}

TEST_F(ShipLegacyParticles, DamageSpewDefaultsAndCurves)
{
	const ParticleEffect& spew = made(read("+Max particles: 1\n", 0));
	expect_range(spew.m_particleNum, 20.0f, 50.0f, "count");
	expect_range(spew.m_lifetime, 0.7f, 1.5f, "lifetime");
	auto* volume = dynamic_cast<particle::LegacyAACuboidVolume*>(spew.m_velocityVolume.get());
	ASSERT_NE(volume, nullptr);
	EXPECT_FLOAT_EQ(volume->m_spread, 0.2f);
	EXPECT_FLOAT_EQ(volume->m_scale, 1.0f);
	EXPECT_TRUE(volume->m_normalize);
	ASSERT_EQ(volume->m_curves.outputs[0].size(), 1u);
	EXPECT_EQ(Curves[static_cast<size_t>(volume->m_curves.outputs[0][0].curve)].name, ";ShipParticleDamageSpew");
	EXPECT_TRUE(has_entry(
		spew.m_modular_curves, particle::SOURCE_PARTICLE_NUMBER_MULT, "Host Radius", ";ShipParticleDamageSpew"));
	EXPECT_TRUE(
		has_entry(spew.m_modular_curves, particle::SOURCE_LIFETIME_MULT, "Host Radius", ";ShipParticleDamageSpew"));

	const ParticleEffect& many = made(read("+Max particles: 2\n+Max Lifetime: 3\n+Normal Variance: 1\n", 0));
	expect_range(many.m_particleNum, 0.0f, 2.0f, "count");
	expect_range(many.m_lifetime, 0.0f, 3.0f, "lifetime");
	auto* many_volume = dynamic_cast<particle::LegacyAACuboidVolume*>(many.m_velocityVolume.get());
	ASSERT_NE(many_volume, nullptr);
	EXPECT_FLOAT_EQ(many_volume->m_spread, 1.0f);
}

TEST_F(ShipLegacyParticles, BuiltInCurvesAreAppendedOnceWithTheirKeyframes)
{
	const size_t before = Curves.size();
	const int first = ship_legacy_particle_curve(";ShipParticleDamageSpew");
	EXPECT_EQ(ship_legacy_particle_curve(";ShipParticleDamageSpew"), first);
	EXPECT_EQ(Curves.size(), before + 1);
	const Curve& curve = Curves[static_cast<size_t>(first)];
	ASSERT_EQ(curve.keyframes.size(), 3u);
	EXPECT_FLOAT_EQ(curve_get_value(curve, 0.0f), 1.0f);
	EXPECT_FLOAT_EQ(curve_get_value(curve, 30.0f), 1.1f);
	EXPECT_FLOAT_EQ(curve_get_value(curve, 50.0f), 1.2f);
	EXPECT_EQ(ship_legacy_particle_curve("no such curve"), -1);

	// Several threads asking at once still append it once.
	std::vector<std::thread> threads;
	std::atomic<int> differing{0};
	for (int t = 0; t < 4; ++t) {
		threads.emplace_back([&differing, first] {
			const int split = ship_legacy_particle_curve(";ShipParticleSplitLifetime");
			if (split < 0 || split == first) {
				++differing;
			}
		});
	}
	for (auto& thread : threads) {
		thread.join();
	}
	EXPECT_EQ(differing.load(), 0);
	EXPECT_EQ(Curves.size(), before + 2);
	const Curve& split = Curves[static_cast<size_t>(curve_find_index(";ShipParticleSplitLifetime"))];
	EXPECT_NEAR(curve_get_value(split, 50000.0f), 101.000008f, 1e-3f);

	// A curve list rebuilt from scratch gets the curve back instead of a stale index.
	curves_init();
	const int again = ship_legacy_particle_curve(";ShipParticleDamageSpew");
	ASSERT_GE(again, 0);
	EXPECT_EQ(Curves[static_cast<size_t>(again)].name, ";ShipParticleDamageSpew");
}

TEST_F(ShipLegacyParticles, BuiltInEffectsAreRealAndMadeOnce)
{
	// Stand-ins for the particle system's legacy bitmaps, distinct so each effect shows its own.
	particle::Anim_bitmap_id_fire = 101;
	particle::Anim_bitmap_id_smoke = 102;
	particle::Anim_bitmap_id_smoke2 = 103;
	ship_legacy_particle_effects provider;
	ship_builtin_effects effects(provider);
	const size_t before = manager().getEffects().size();
	for (int round = 0; round < 2; ++round) {
		for (int i = 0; i < static_cast<int>(ship_builtin_effect::NUM_VALUES); ++i) {
			EXPECT_TRUE(effects.get(static_cast<ship_builtin_effect>(i)).isValid()) << i;
		}
	}
	EXPECT_EQ(manager().getEffects().size(), before + static_cast<size_t>(ship_builtin_effect::NUM_VALUES));

	const ParticleEffect& damage = made(effects.get(ship_builtin_effect::Damage_spew));
	expect_range(damage.m_particleNum, 20.0f, 50.0f, "damage count");
	EXPECT_EQ(damage.m_bitmap_list, std::vector<int>{particle::Anim_bitmap_id_smoke});
	auto* damage_volume = dynamic_cast<particle::LegacyAACuboidVolume*>(damage.m_velocityVolume.get());
	ASSERT_NE(damage_volume, nullptr);
	EXPECT_FLOAT_EQ(damage_volume->m_spread, 0.2f);

	const ParticleEffect& split = made(effects.get(ship_builtin_effect::Ship_splitting));
	expect_range(split.m_radius, 0.5f, 1.5f, "split radius");
	expect_range(split.m_velocity_scaling_volume, 0.0f, 1.0f, "split velocity");
	expect_range(split.m_particleNum, 40.0f, 80.0f, "split count");

	const ParticleEffect& impact = made(effects.get(ship_builtin_effect::Impact_spew));
	EXPECT_EQ(impact.m_bitmap_list, std::vector<int>{particle::Anim_bitmap_id_fire});
	expect_range(impact.m_velocity_scaling_volume, 2.0f, 12.0f, "impact velocity");
	EXPECT_FLOAT_EQ(impact.m_vel_inherit.max_value(), 0.7f);

	const ParticleEffect& death = made(effects.get(ship_builtin_effect::Ship_death));
	EXPECT_EQ(death.m_direction, ParticleEffect::ShapeDirection::HIT_NORMAL);
	EXPECT_EQ(death.m_bitmap_list, std::vector<int>{particle::Anim_bitmap_id_smoke2});
	const ParticleEffect& alternate = made(effects.get(ship_builtin_effect::Alternate_death));
	EXPECT_EQ(alternate.m_direction, ParticleEffect::ShapeDirection::ALIGNED);
	expect_range(alternate.m_radius, 30.0f, 100.0f, "alternate radius");
}

TEST_F(ShipLegacyParticles, ClassRecordsTakeTheRunsBuiltInEffects)
{
	const ship_info first;
	const ship_info second;
	ship_builtin_effects& run = ship_builtin_effects_of_run();
	EXPECT_EQ(first.impact_spew, run.get(ship_builtin_effect::Impact_spew));
	EXPECT_EQ(first.damage_spew, run.get(ship_builtin_effect::Damage_spew));
	EXPECT_EQ(first.ship_splitting_effect, run.get(ship_builtin_effect::Ship_splitting));
	EXPECT_EQ(first.alternate_death_effect, run.get(ship_builtin_effect::Alternate_death));
	EXPECT_EQ(first.ship_death_effect, run.get(ship_builtin_effect::Ship_death));
	EXPECT_EQ(second.impact_spew, first.impact_spew);
	EXPECT_EQ(second.ship_death_effect, first.ship_death_effect);
}

TEST_F(ShipLegacyParticles, StandAloneServerMakesNoEffect)
{
	Is_standalone = true;
	const size_t before = manager().getEffects().size();
	EXPECT_FALSE(read("+Max particles: 4\n").isValid());
	EXPECT_FALSE(ship_legacy_particle_effect_from_numbers(2, 30, 25, 0.5f, 0.2f, 0.55f, 0.05f, 12, 2, 1, 1, 7, 0.7f,
		false)
					 .isValid());
	ship_legacy_particle_effects provider;
	ship_builtin_effects effects(provider);
	EXPECT_FALSE(effects.get(ship_builtin_effect::Ship_death).isValid());
	Is_standalone = false;
	EXPECT_EQ(manager().getEffects().size(), before);
}

TEST(ShipLegacyParticlesNoManager, RecordsMadeBeforeTheParticleSystemGetNoEffect)
{
	ASSERT_FALSE(particle::ParticleManager::exists());
	EXPECT_FALSE(ship_legacy_particle_effect_from_numbers(2, 30, 25, 0.5f, 0.2f, 0.55f, 0.05f, 12, 2, 1, 1, 7, 0.7f,
		false)
					 .isValid());
}

} // namespace
