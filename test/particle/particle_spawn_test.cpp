// Sources and spawning: the timing fixed at creation, the count rules, velocities, lifetimes and
// the trail hand-off.

#include "particle_fixture.h"

#include "particle/ParticleVolume.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using particle::ParticleEffect;
using particle::ParticleEffectHandle;

class Spawning : public test::ParticleTest {
  protected:
	void SetUp() override
	{
		ParticleTest::SetUp();
		m_anim = bitmap("anim8");
		m_still = bm_load("dot");
		ASSERT_GE(m_anim, 0);
		ASSERT_GE(m_still, 0);
	}

	ParticleEffect base(const char* name, float count = 1.0f)
	{
		ParticleEffect effect(name);
		effect.m_bitmap_list = {m_anim};
		effect.m_particleNum = RandomRange(count);
		effect.m_radius = RandomRange(1.0f);
		effect.m_hasLifetime = true;
		effect.m_lifetime = RandomRange(2.0f);
		return effect;
	}

	// A source over a vector host at the origin facing +z, not registered with the manager.
	particle::ParticleSource& source_of(ParticleEffectHandle handle)
	{
		particle::ParticleSource& source = manager().createSource(handle);
		source.setHost(std::make_unique<particle::EffectHostVector>(vm_zero_vector, vm_identity_matrix, vm_zero_vector));
		return source;
	}

	float spawn(ParticleEffectHandle handle, float multiplier = 1.0f)
	{
		particle::ParticleSource& source = source_of(handle);
		source.finishCreation();
		return manager().getEffect(handle)[0].processSource(0.0f, source, 0, vm_zero_vector, {}, 1.0f, 1.0f, multiplier);
	}

	int m_anim = -1;
	int m_still = -1;
};

TEST_F(Spawning, FinishCreationFixesEachSubEffectsTiming)
{
	ZRK_vector<ParticleEffect> list;
	list.push_back(base("Timed"));                     // delay 0, ONETIME
	list.push_back(base("Timed"));                     // delay 0.5 s, TIMED 2 s
	list.back().m_delayRange = RandomRange(0.5f);
	list.back().m_duration = ParticleEffect::Duration::TIMED;
	list.back().m_durationRange = RandomRange(2.0f);
	list.push_back(base("Timed"));                     // ALWAYS
	list.back().m_duration = ParticleEffect::Duration::ALWAYS;
	list.push_back(base("Timed"));                     // negative delay: never starts
	list.back().m_delayRange = RandomRange(-1.0f);
	list.back().m_duration = ParticleEffect::Duration::TIMED;
	list.back().m_durationRange = RandomRange(2.0f);
	const ParticleEffectHandle handle = manager().addEffect(std::move(list));
	particle::ParticleSource& source = source_of(handle);
	const int now = timestamp_now().value();
	source.finishCreation();
	const auto& timing = source.getTiming();
	ASSERT_EQ(timing.size(), 4u);
	EXPECT_EQ(timing[0].m_startTimestamp, now);
	EXPECT_EQ(timing[0].m_nextTimestamp, 1);
	EXPECT_EQ(timing[0].m_endTimestamp, now);
	EXPECT_EQ(timing[1].m_nextTimestamp, particle::source_timestamp_from_delay(now, 500));
	EXPECT_EQ(timing[1].m_endTimestamp, timing[1].m_startTimestamp + 2000);
	EXPECT_EQ(timing[2].m_endTimestamp, 0);
	EXPECT_EQ(timing[3].m_startTimestamp, 0);
	EXPECT_EQ(timing[3].m_endTimestamp, 0);
}

TEST_F(Spawning, SourcesNeedAnEffectAHostAndARunningSubEffect)
{
	const ParticleEffectHandle handle = manager().addEffect(base("Valid"));
	particle::ParticleSource& complete = source_of(handle);
	EXPECT_TRUE(complete.isValid());
	complete.setRunningMask(0);
	EXPECT_FALSE(complete.isValid());

	particle::ParticleSource no_host(handle);
	EXPECT_FALSE(no_host.isValid());
	particle::ParticleSource no_effect;
	no_effect.setHost(std::make_unique<particle::EffectHostVector>(vm_zero_vector, vm_identity_matrix, vm_zero_vector));
	EXPECT_FALSE(no_effect.isValid());

	// Finishing an invalid source is reported and gives it no timing.
	presenter->boxes.clear();
	no_effect.finishCreation();
	EXPECT_EQ(boxes_with("Cannot create a ParticleSource that is not valid!"), 1u);
	EXPECT_TRUE(no_effect.getTiming().empty());
}

TEST_F(Spawning, TimestampsWrapAndKeepTheirFloor)
{
	EXPECT_EQ(particle::source_timestamp_from_delay(100, -5), 0);
	EXPECT_EQ(particle::source_timestamp_from_delay(100, 0), 1);
	EXPECT_EQ(particle::source_timestamp_from_delay(100, 50), 150);
	EXPECT_EQ(particle::source_timestamp_from_delay(TIMESTAMP_WRAP, 10), 10);
	EXPECT_EQ(particle::source_timestamp_from_delay(TIMESTAMP_WRAP - 1, 2), 2);
}

TEST_F(Spawning, DetailLevelsScaleTheCount)
{
	ParticleEffect effect = base("Detail", 4.0f);
	effect.m_affectedByDetail = true;
	const ParticleEffectHandle handle = manager().addEffect(std::move(effect));
	const struct {
		int detail;
		size_t expected;
	} cases[] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {0, 0}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.detail);
		particle::kill_all();
		Detail.num_particles = c.detail;
		Detail.num_particles = c.detail;
		// At level 0 nothing is spawned, but the frequency output is still returned.
		EXPECT_FLOAT_EQ(spawn(handle), 1.0f);
		// The creation test never drops a particle at the eye: distance 0.
		EXPECT_EQ(particle::Particles.size(), c.expected);
	}
}

TEST_F(Spawning, CountsRoundWithOneDrawAndFarEffectsThinOut)
{
	ParticleEffect fraction = base("Fraction", 0.3f);
	const ParticleEffectHandle small = manager().addEffect(std::move(fraction));
	int spawned = 0;
	for (int i = 0; i < 2000; ++i) {
		particle::kill_all();
		spawn(small);
		spawned += static_cast<int>(particle::Particles.size());
	}
	EXPECT_NEAR(spawned / 2000.0, 0.3, 0.04);

	particle::kill_all();
	const ParticleEffectHandle many = manager().addEffect(base("Many", 2.9f));
	spawn(many);
	EXPECT_EQ(particle::Particles.size(), 2u);

	// 1250 culling distances away: the count is multiplied by 125/1250.
	ParticleEffect far = base("Far", 20.0f);
	far.m_distanceCulled = 1.0f;
	far.m_radius = RandomRange(1000.0f); // large enough that the creation test keeps every particle
	const ParticleEffectHandle culled = manager().addEffect(std::move(far));
	Eye_position = vm_make_vec(0.0f, 0.0f, 1250.0f);
	particle::kill_all();
	spawn(culled);
	EXPECT_EQ(particle::Particles.size(), 2u);
	Eye_position = vm_make_vec(0.0f, 0.0f, 100.0f);
	particle::kill_all();
	spawn(culled);
	EXPECT_EQ(particle::Particles.size(), 20u);
}

TEST_F(Spawning, VelocityRules)
{
	// Inverse dot scaling of a velocity at right angles to the forward vector: times 1000.
	ParticleEffect side = base("Side");
	side.m_manual_velocity_offset = vm_make_vec(1.0f, 0.0f, 0.0f);
	side.m_velocity_scaling = ParticleEffect::VelocityScaling::DOT_INVERSE;
	spawn(manager().addEffect(std::move(side)));
	ASSERT_EQ(particle::Particles.size(), 1u);
	EXPECT_FLOAT_EQ(particle::Particles[0].velocity.x, 1000.0f);

	// Velocity from an absolute position with a zero spawn offset: along (1, 0, 0).
	particle::kill_all();
	ParticleEffect position = base("Position");
	position.m_vel_inherit_from_position = RandomRange(3.0f);
	position.m_vel_inherit_from_position_absolute = true;
	spawn(manager().addEffect(std::move(position)));
	ASSERT_EQ(particle::Particles.size(), 1u);
	EXPECT_FLOAT_EQ(particle::Particles[0].velocity.x, 3.0f);

	// Inherited velocity is scaled by the inherit range; an absolute inherit normalises first.
	particle::kill_all();
	ParticleEffect inherit = base("Inherit");
	inherit.m_vel_inherit = RandomRange(2.0f);
	inherit.m_vel_inherit_absolute = true;
	const ParticleEffectHandle handle = manager().addEffect(std::move(inherit));
	particle::ParticleSource& source = source_of(handle);
	source.finishCreation();
	manager().getEffect(handle)[0].processSource(0.0f, source, 0, vm_make_vec(0.0f, 50.0f, 0.0f), {}, 1, 1, 1);
	ASSERT_EQ(particle::Particles.size(), 1u);
	EXPECT_FLOAT_EQ(particle::Particles[0].velocity.y, 2.0f);
}

TEST_F(Spawning, LifetimesFromTheBitmap)
{
	ParticleEffect still = base("Still");
	still.m_hasLifetime = false;
	still.m_bitmap_list = {m_still};
	spawn(manager().addEffect(std::move(still)));
	ParticleEffect anim = base("Anim");
	anim.m_hasLifetime = false;
	spawn(manager().addEffect(std::move(anim)));
	ParticleEffect tabled = base("Tabled");
	spawn(manager().addEffect(std::move(tabled)));
	ASSERT_EQ(particle::Particles.size(), 3u);
	EXPECT_TRUE(std::isinf(particle::Particles[0].max_life));
	EXPECT_FLOAT_EQ(particle::Particles[1].max_life, 0.5f);
	EXPECT_EQ(particle::Particles[1].nframes, 8);
	EXPECT_FLOAT_EQ(particle::Particles[2].max_life, 2.0f);
}

TEST_F(Spawning, SubEffectsWithoutBitmapsOrWithDeadBitmapsAreSafe)
{
	ParticleEffect empty = base("Empty", 3.0f);
	empty.m_bitmap_list.clear();
	spawn(manager().addEffect(std::move(empty)));
	EXPECT_TRUE(particle::Particles.empty());

	// A released bitmap is reported; the particle takes the tabled lifetime, not the bitmap's.
	ParticleEffect dead = base("Dead");
	dead.m_hasLifetime = false;
	dead.m_lifetime = RandomRange(4.0f);
	const ParticleEffectHandle handle = manager().addEffect(std::move(dead));
	bm_release(m_anim);
	presenter->boxes.clear();
	spawn(handle);
	EXPECT_EQ(boxes_with("Invalid bitmap handle passed to particle create."), 1u);
	ASSERT_EQ(particle::Particles.size(), 1u);
	EXPECT_FLOAT_EQ(particle::Particles[0].max_life, 4.0f);
}

TEST_F(Spawning, TrailsHandOffToPersistentParticlesWithTheirOwnSources)
{
	const ParticleEffectHandle trail = manager().addEffect(base("Trail"));
	ParticleEffect head = base("Head", 3.0f);
	head.m_particleTrail = trail;
	const ParticleEffectHandle handle = manager().addEffect(std::move(head));
	spawn(handle);
	EXPECT_TRUE(particle::Particles.empty());
	ASSERT_EQ(particle::Persistent_particles.size(), 3u);
	// One source for the spawn, one trail source per particle.
	ASSERT_EQ(manager().getSources().size(), 4u);
	const auto* host = dynamic_cast<const particle::EffectHostParticle*>(manager().getSources()[1].getHost());
	ASSERT_NE(host, nullptr);
	EXPECT_EQ(host->getParticle().lock(), particle::Persistent_particles[0]);
	EXPECT_TRUE(manager().getSources()[1].isCreated());

	// The persistent twin at detail 0 for an effect affected by detail: nothing.
	ParticleEffect detail = base("Detail");
	detail.m_affectedByDetail = true;
	const ParticleEffectHandle detailed = manager().addEffect(std::move(detail));
	Detail.num_particles = 0;
	particle::ParticleSource& source = source_of(detailed);
	source.finishCreation();
	EXPECT_TRUE(manager().getEffect(detailed)[0].processSourcePersistent(0, source, 0, vm_zero_vector, {}, 1, 1, 1).empty());
}

TEST_F(Spawning, NoiseMovesParticlesAndTemporarySourcesReadTimeZero)
{
	ParticleEffect plain = base("Plain");
	ParticleEffect noisy = base("Noisy");
	noise::Program program;
	std::string error;
	ASSERT_TRUE(noise::compile("rgb(0.5, -2, translate(noise(4), 0.3, 0.7))", program, error)) << error;
	noisy.m_velocityNoise = std::make_shared<noise::Program>(program);
	noisy.m_spawnNoise = std::make_shared<noise::Program>(program);
	const ParticleEffectHandle plain_handle = manager().addEffect(std::move(plain));
	const ParticleEffectHandle noisy_handle = manager().addEffect(std::move(noisy));

	// A temporary source: never finished, so it has no timing entry.
	for (ParticleEffectHandle handle : {plain_handle, noisy_handle}) {
		particle::ParticleSource temporary;
		temporary.setEffect(handle);
		temporary.setHost(std::make_unique<particle::EffectHostVector>(vm_zero_vector, vm_identity_matrix, vm_zero_vector));
		manager().getEffect(handle)[0].processSource(0.0f, temporary, 0, vm_zero_vector, {}, 1, 1, 1);
	}
	ASSERT_EQ(particle::Particles.size(), 2u);
	const auto& a = particle::Particles[0];
	const auto& b = particle::Particles[1];
	EXPECT_FLOAT_EQ(a.velocity.x, 0.0f);
	EXPECT_FLOAT_EQ(b.velocity.x, 0.5f);
	EXPECT_FLOAT_EQ(b.velocity.y, -2.0f);
	EXPECT_FLOAT_EQ(b.pos.x, 0.5f);
	// Time 0 and seed output 1: the program is sampled at (0, 1).
	EXPECT_FLOAT_EQ(b.pos.z, static_cast<float>(noise::value_noise(4, 0.3, 1.7, 0.0)));
}

TEST_F(Spawning, DirectionModesTurnTheEmitter)
{
	// Velocity from orientation shows the emitter's forward vector after the direction mode.
	const struct {
		ParticleEffect::ShapeDirection direction;
		std::optional<vec3d> normal;
		vec3d expected;
	} cases[] = {
		{ParticleEffect::ShapeDirection::ALIGNED, vm_make_vec(1, 0, 0), vm_make_vec(0, 0, 1)},
		{ParticleEffect::ShapeDirection::HIT_NORMAL, vm_make_vec(1, 0, 0), vm_make_vec(1, 0, 0)},
		{ParticleEffect::ShapeDirection::HIT_NORMAL, std::nullopt, vm_make_vec(0, 0, 1)},
		{ParticleEffect::ShapeDirection::REFLECTED, vm_make_vec(0, 0, 1), vm_make_vec(0, 0, -1)},
		{ParticleEffect::ShapeDirection::REVERSE, std::nullopt, vm_make_vec(0, 0, -1)},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(static_cast<int>(c.direction));
		particle::kill_all();
		ParticleEffect effect = base("");
		effect.m_direction = c.direction;
		effect.m_velocity_directional_scaling = RandomRange(1.0f);
		const ParticleEffectHandle handle = manager().addEffect(std::move(effect));
		particle::ParticleSource& source = source_of(handle);
		if (c.normal.has_value()) {
			source.setNormal(*c.normal);
		}
		source.finishCreation();
		manager().getEffect(handle)[0].processSource(0.0f, source, 0, vm_zero_vector, {}, 1, 1, 1);
		ASSERT_EQ(particle::Particles.size(), 1u);
		EXPECT_NEAR(particle::Particles[0].velocity.x, c.expected.x, 1e-5f);
		EXPECT_NEAR(particle::Particles[0].velocity.z, c.expected.z, 1e-5f);
	}
}

} // namespace
