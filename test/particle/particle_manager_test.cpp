// The particle manager: registering effect lists, look-ups and source creation.

#include "particle_fixture.h"

#include <gtest/gtest.h>

namespace {

using particle::ParticleEffect;
using particle::ParticleEffectHandle;

class ParticleManagerTest : public test::ParticleTest {
  protected:
	static ParticleEffect named(const char* name, int bitmap = 0)
	{
		ParticleEffect effect(name);
		effect.m_bitmap_list = {bitmap};
		return effect;
	}
};

TEST_F(ParticleManagerTest, AddEffectRefusesAndDeduplicates)
{
	const ParticleEffectHandle first = manager().addEffect(named("Flash"));
	EXPECT_EQ(first.value(), 0);
	// Names differ only in case: the first is kept and its handle returned.
	EXPECT_EQ(manager().addEffect(named("FLASH")), first);
	EXPECT_EQ(boxes_with("Effect with name 'FLASH' already exists!"), 1u);

	EXPECT_FALSE(manager().addEffect(named("Broken", -1)).isValid());
	EXPECT_EQ(boxes_with("Particle effect with name 'Broken' contains invalid bitmaps!"), 1u);
	EXPECT_FALSE(manager().addEffect(named("", -1)).isValid());
	EXPECT_TRUE(logged("Internal legacy particle effect did not have a valid bitmap."));

	// Unnamed lists are never compared: each gets its own handle.
	EXPECT_EQ(manager().addEffect(named("")).value(), 1);
	EXPECT_EQ(manager().addEffect(named("")).value(), 2);

	EXPECT_FALSE(manager().addEffect(ZRK_vector<ParticleEffect>()).isValid());
	EXPECT_EQ(manager().getEffects().size(), 3u);

	Is_standalone = true;
	EXPECT_FALSE(manager().addEffect(named("Server")).isValid());
	manager().createSource(ParticleEffectHandle()); // accepted there without a report
	Is_standalone = false;
	EXPECT_EQ(manager().getSources().size(), 1u);
}

TEST_F(ParticleManagerTest, LookUpsStayInsideTheList)
{
	manager().addEffect(named("Flash"));
	EXPECT_EQ(manager().getEffectByName("flash").value(), 0);
	EXPECT_FALSE(manager().getEffectByName("").isValid());
	EXPECT_FALSE(manager().getEffectByName("Flas").isValid());

	// A handle outside the list is reported and reads as an empty list, never past the end.
	presenter->boxes.clear();
	EXPECT_TRUE(manager().getEffect(ParticleEffectHandle(1)).empty());
	EXPECT_TRUE(manager().getEffect(ParticleEffectHandle(-1)).empty());
	EXPECT_EQ(boxes_with("Particle effect index 1 is invalid!"), 1u);
}

TEST_F(ParticleManagerTest, SourceHandlesExpireOnTheNextCreation)
{
	const ParticleEffectHandle flash = manager().addEffect(named("Flash"));
	manager().createSource(flash);
	const particle::ParticleSourceHandle handle = manager().handleOfLast();
	EXPECT_NE(handle.get(), nullptr);
	manager().createSource(flash);
	EXPECT_EQ(handle.get(), nullptr);

	// While the sources are walked, new ones wait in the deferred list.
	manager().setProcessingSources(true);
	manager().createSource(flash);
	manager().setProcessingSources(false);
	EXPECT_EQ(manager().getSources().size(), 2u);
	EXPECT_EQ(manager().getDeferredSources().size(), 1u);
	EXPECT_EQ(manager().getSourceGeneration(), 3u);
}

TEST_F(ParticleManagerTest, EffectNamesFromOtherTablesWarnWhenUnknown)
{
	manager().addEffect(named("Flash"));
	reserve_parse_buffers(64);
	strcpy(Parse_raw_text, "$Impact: Flash\n$Impact: Nope\n");
	strcpy(Parse_file_name, "weapons.tbl");
	build_processed_text();
	rewind_parse();
	required_string("$Impact:");
	EXPECT_EQ(particle::particle_parse_effect_name("Laser").value(), 0);
	required_string("$Impact:");
	EXPECT_FALSE(particle::particle_parse_effect_name("Laser").isValid());
	EXPECT_EQ(boxes_with("Unknown particle effect name 'Nope' encountered while parsing 'Laser'!"), 1u);
}

TEST_F(ParticleManagerTest, InitLoadsLegacyBitmapsAndWarnsForMissingOnes)
{
	particle::ParticleManager::shutdown();
	write_game("data/effects/particleexp01.ani", test::fake_ani(4, 4, 2, 10));
	cfile_close();
	start();
	particle::ParticleManager::init();
	EXPECT_GE(particle::Anim_bitmap_id_fire, 0);
	EXPECT_EQ(particle::Anim_num_frames_fire, 2);
	EXPECT_LT(particle::Anim_bitmap_id_smoke, 0);
	EXPECT_EQ(boxes_with("Could not load legacy smoke particle bitmap (particlesmoke01)!"), 1u);
	EXPECT_EQ(boxes_with("Could not load legacy smoke2 particle bitmap (particlesmoke02)!"), 1u);
}

} // namespace
