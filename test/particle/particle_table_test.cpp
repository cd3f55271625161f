// Reading "*-part.tbm" tables: modern entries, their sub-effects, volumes, curves and noise, and
// what a faulty line does to the rest of the file.

#include "particle_fixture.h"

#include "particle/ParticleVolume.h"

#include <gtest/gtest.h>

namespace {

using particle::ParticleEffect;

class ParticleTable : public test::ParticleTest {
  protected:
	bool box_with(const std::string& text) { return boxes_with(text) > 0; }
};

TEST_F(ParticleTable, ReadsAModernEntryWithItsSubEffects)
{
	read_table("#Particle Effects\n"
			   "$Effect: Spark\n"
			   "  +Filename: anim8\n"
			   "  +Radius: 2\n"
			   "  +Particle Count Per Spawn: 3\n"
			   "$Effect: Smoke\n"
			   "  +Filename: ( \"anim8\" \"anim8\" )\n"
			   "  +Bitmap Alignment: SCREEN ALIGNED\n"
			   "  +Radius: (1 2)\n"
			   "  +Lifetime: <none>\n"
			   "  +Duration: Always\n"
			   "  +Spawns per Second: (5 2000)\n"
			   "  +Particle Count Per Spawn: 1\n"
			   "  +Direction: Reflected\n"
			   "  +Position Offset: 1, 2, 3\n"
			   "  +Spawn Position Volume: Ring\n"
			   "    +Radius: 4\n"
			   "    +On Edge: yes\n"
			   "  +Velocity Direction Scale: Inverse Dot\n"
			   "  $Particle Lifetime Curve:\n"
			   "    +Input: Age\n"
			   "    +Output: Radius\n"
			   "    +Curve Name: Linear\n"
			   "  $Trail Effect: Spark\n"
			   "  $Death Inline Effect: Puff\n"
			   "    +Filename: anim8\n"
			   "    +Radius: 1\n"
			   "    +Particle Count Per Spawn: 1\n"
			   "$Continue Effect:\n"
			   "  +Filename: anim8\n"
			   "  +Radius: 1\n"
			   "  +Duration: 2\n"
			   "  +Particle Count Per Spawn: 1\n"
			   "#End\n");
	ASSERT_EQ(manager().getEffects().size(), 3u); // Spark, Puff (inline), Smoke
	const auto& smoke = effect("Smoke");
	ASSERT_EQ(smoke.size(), 2u);
	EXPECT_EQ(smoke[0].m_bitmap_list.size(), 2u);
	EXPECT_EQ(smoke[0].m_bitmap_range.max(), 1);
	EXPECT_EQ(smoke[0].m_rotation_type, ParticleEffect::RotationType::SCREEN_ALIGNED);
	EXPECT_FALSE(smoke[0].m_hasLifetime);
	EXPECT_EQ(smoke[0].m_duration, ParticleEffect::Duration::ALWAYS);
	EXPECT_FLOAT_EQ(smoke[0].m_particlesPerSecond.max_value(), 2000.0f);
	EXPECT_TRUE(box_with("Effects per second maximum 2000.000000 is above 1000."));
	EXPECT_EQ(smoke[0].m_direction, ParticleEffect::ShapeDirection::REFLECTED);
	ASSERT_TRUE(smoke[0].m_manual_offset.has_value());
	EXPECT_FLOAT_EQ(smoke[0].m_manual_offset->z, 3.0f);
	auto* ring = dynamic_cast<particle::RingVolume*>(smoke[0].m_spawnVolume.get());
	ASSERT_NE(ring, nullptr);
	EXPECT_FLOAT_EQ(ring->m_radius, 4.0f);
	EXPECT_TRUE(ring->m_onEdge);
	EXPECT_EQ(smoke[0].m_velocity_scaling, ParticleEffect::VelocityScaling::DOT_INVERSE);
	EXPECT_EQ(smoke[0].m_lifetime_curves.outputs[particle::PARTICLE_RADIUS_MULT].size(), 1u);
	EXPECT_EQ(smoke[0].m_particleTrail, manager().getEffectByName("Spark"));
	EXPECT_EQ(smoke[0].m_particleDeath, manager().getEffectByName("Puff"));
	// The continuation is a sub-effect of the same list, with its own handle fields.
	EXPECT_EQ(smoke[1].m_name, "Smoke");
	EXPECT_EQ(smoke[1].m_duration, ParticleEffect::Duration::TIMED);
	EXPECT_FLOAT_EQ(smoke[1].m_durationRange.max_value(), 2.0f);
	EXPECT_EQ(smoke[1].m_ownHandle, manager().getEffectByName("Smoke"));
	EXPECT_EQ(smoke[1].m_listIndex, 1u);
}

TEST_F(ParticleTable, KeyValuesAndTheirReports)
{
	struct Case {
		const char* keys;
		const char* report; // nullptr: none
		void (*check)(const ParticleEffect&);
	};
	const Case cases[] = {
		{"+Lifetime: 3\n", nullptr,
			[](const ParticleEffect& e) {
				EXPECT_TRUE(e.m_hasLifetime);
				EXPECT_FLOAT_EQ(e.m_lifetime.max_value(), 3.0f);
			}},
		{"+Parent Lifetime Factor: 0.5\n", nullptr,
			[](const ParticleEffect& e) {
				EXPECT_TRUE(e.m_hasLifetime);
				EXPECT_TRUE(e.m_parentLifetime);
			}},
		{"$Render As Decal: yes\n+Emissive: yes\n",
			"Particle must be local to parent for decal rendering. Disabling decal rendering.",
			[](const ParticleEffect& e) {
				EXPECT_FALSE(e.m_render_as_decal);
				EXPECT_TRUE(e.m_emissive); // still read
			}},
		{"+Remain local to parent: yes\n$Render As Decal: yes\n", nullptr,
			[](const ParticleEffect& e) { EXPECT_TRUE(e.m_render_as_decal); }},
		{"+Spawns per Second: 0\n", "Invalid effects per second minimum 0.000000. Setting was disabled.",
			[](const ParticleEffect& e) { EXPECT_FLOAT_EQ(e.m_particlesPerSecond.max_value(), -1.0f); }},
		{"+Duration: ONETIME\n", nullptr,
			[](const ParticleEffect& e) { EXPECT_EQ(e.m_duration, ParticleEffect::Duration::ONETIME); }},
		{"+Bitmap Alignment: SIDEWAYS\n", "Rotation Type SIDEWAYS not supported",
			[](const ParticleEffect& e) { EXPECT_EQ(e.m_rotation_type, ParticleEffect::RotationType::DEFAULT); }},
		{"+Intransitive parenting: yes\n", nullptr, [](const ParticleEffect& e) { EXPECT_FALSE(e.m_parent_is_transitive); }},
	};
	// Each key sits in its place in the key order: the lifetime, parenting and decal keys before
	// the timing keys, the alignment right after the file name.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.keys);
		particle::ParticleManager::shutdown();
		particle::ParticleManager::create();
		presenter->boxes.clear();
		const std::string keys = c.keys;
		const bool early = keys.rfind("+Bitmap", 0) == 0;
		read_table(std::string("#Particle Effects\n$Effect: E\n+Filename: anim8\n") + (early ? keys : "") +
				   "+Radius: 1\n" + (early ? "" : keys) + "+Particle Count Per Spawn: 1\n#End\n");
		ASSERT_EQ(manager().getEffects().size(), 1u);
		c.check(effect("E")[0]);
		if (c.report != nullptr) {
			EXPECT_TRUE(box_with(c.report));
		} else {
			EXPECT_TRUE(presenter->boxes.empty());
		}
	}
}

TEST_F(ParticleTable, TrailNamesResolveOnlyAgainstEarlierEntries)
{
	read_table("#Particle Effects\n"
			   "$Effect: First\n+Filename: anim8\n+Radius: 1\n+Particle Count Per Spawn: 1\n$Trail Effect: Later\n"
			   "$Effect: Later\n+Filename: anim8\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
			   "#End\n");
	EXPECT_FALSE(effect("First")[0].m_particleTrail.isValid());
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(ParticleTable, AnInlineTrailBodyCannotInlineAgainAndTheLineEndsTheFile)
{
	read_table("#Particle Effects\n"
			   "$Effect: Outer\n+Filename: anim8\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
			   "$Trail Inline Effect: Inner\n+Filename: anim8\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
			   "$Trail Inline Effect: Deeper\n+Filename: anim8\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
			   "$Effect: Lost\n+Filename: anim8\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
			   "#End\n");
	// Inner and Outer are registered; "#End" is not found within five lines, so the file ends there.
	EXPECT_TRUE(manager().getEffectByName("Outer").isValid());
	EXPECT_TRUE(manager().getEffectByName("Inner").isValid());
	EXPECT_FALSE(manager().getEffectByName("Deeper").isValid());
	EXPECT_FALSE(manager().getEffectByName("Lost").isValid());
	EXPECT_TRUE(logged("TABLES: Unable to parse 'test-part.tbm'!  Error message = Required string not found.\n"));
}

TEST_F(ParticleTable, AMisspeltKeyEndsTheEntryLoopButKeepsEarlierEffects)
{
	read_table("#Particle Effects\n"
			   "$Effect: Kept\n+Filename: anim8\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
			   "+Velocty Inherit: 1\n"
			   "$Effect: Skipped\n+Filename: anim8\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
			   "#End\n");
	EXPECT_TRUE(manager().getEffectByName("Kept").isValid());
	EXPECT_FALSE(manager().getEffectByName("Skipped").isValid());
	EXPECT_TRUE(box_with("Missing required token: [#End]. Found [+Velocty Inherit: 1] instead."));
}

TEST_F(ParticleTable, AnEntryWhoseBitmapsAllFailIsStillRegistered)
{
	read_table("#Particle Effects\n"
			   "$Effect: Ghost\n+Filename: missing\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
			   "#End\n");
	EXPECT_TRUE(box_with("Failed to load effect missing!"));
	EXPECT_TRUE(box_with("No bitmap defined for particle effect!"));
	ASSERT_TRUE(manager().getEffectByName("Ghost").isValid());
	EXPECT_TRUE(effect("Ghost")[0].m_bitmap_list.empty());
	EXPECT_EQ(effect("Ghost")[0].m_bitmap_range.max(), 0);
}

TEST_F(ParticleTable, TheEditorLoadsNoBitmapAndGetsHandleZero)
{
	Mivrel_running = true;
	read_table("#Particle Effects\n"
			   "$Effect: Either\n+Filename: (\"missing\" \"anim8\")\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
			   "#End\n");
	EXPECT_EQ(effect("Either")[0].m_bitmap_list, (std::vector<int>{0, 0}));
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(ParticleTable, NoiseKeysCompileOrReport)
{
	read_table("#Particle Effects\n"
			   "$Effect: Good\n+Filename: anim8\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
			   "+Velocity Noise: rgb(noise(1), noise(2), noise(3))\n"
			   "$Effect: Bad\n+Filename: anim8\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
			   "+Spawn Position Noise: fractal(7)\n"
			   "#End\n");
	EXPECT_NE(effect("Good")[0].m_velocityNoise, nullptr);
	ASSERT_TRUE(manager().getEffectByName("Bad").isValid());
	EXPECT_EQ(effect("Bad")[0].m_spawnNoise, nullptr);
	EXPECT_TRUE(box_with("Noise expression 'fractal(7)' was rejected: unknown function 'fractal'"));
}

TEST_F(ParticleTable, ConeVolumeKeys)
{
	read_table("#Particle Effects\n"
			   "$Effect: Zero\n+Filename: anim8\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
			   "+Velocity Volume: Cone\n+Deviation: 0\n+Length: (1 2)\n+Volume Position Offset: 0, 0, 10\n"
			   "#End\n");
	EXPECT_TRUE(box_with("A standard deviation of 0.000000 is not valid. Must be greater than 0. Defaulting to 1."));
	auto* cone = dynamic_cast<particle::ConeVolume*>(effect("Zero")[0].m_velocityVolume.get());
	ASSERT_NE(cone, nullptr);
	EXPECT_EQ(cone->m_deviation.kind(), RandomRange::Kind::Normal);
	EXPECT_NEAR(cone->m_deviation.as_normal().stddev, 3.14159265f / 180.0f, 1e-6f);
	EXPECT_FLOAT_EQ(cone->m_length.max_value(), 2.0f);
	ASSERT_TRUE(cone->m_positionOffset.has_value());

	// Neither deviation key: a missing required token, and the file ends.
	particle::ParticleManager::shutdown();
	particle::ParticleManager::create();
	read_table("#Particle Effects\n"
			   "$Effect: None\n+Filename: anim8\n+Radius: 1\n+Particle Count Per Spawn: 1\n"
			   "+Velocity Volume: Cone\n+Length: 2\n\n\n\n\n\n"
			   "#End\n");
	EXPECT_TRUE(box_with("Required token = [+Deviation:] or [+Deviation Profile:]"));
	EXPECT_FALSE(manager().getEffectByName("None").isValid());
}

} // namespace
