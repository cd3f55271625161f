// Effect hosts and attachments over objects and live particles.

#include "particle_fixture.h"

#include "model/model.h"
#include "object/object.h"
#include "ship/ship.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using particle::EffectAttachment;

// Thruster banks whose first has one point. The count is a run-time value: with a count known at
// compile time, g++ 12 in release builds misreads the array's cleanup path as a use after free.
[[gnu::noipa]] shared_array<thruster_bank> thruster_banks(size_t count, const vec3d& point)
{
	auto banks = shared_array<thruster_bank>::make(count);
	banks[0].num_points = 1;
	banks[0].points = shared_array<glow_point>::make(1);
	banks[0].points[0].position = point;
	return banks;
}

class EffectHosts : public test::ParticleTest {
  protected:
	void TearDown() override
	{
		Objects[3] = object();
		ParticleTest::TearDown();
	}
	object& host_object()
	{
		object& obj = Objects[3];
		obj = object();
		obj.type = OBJ_POINT;
		obj.signature = 77;
		obj.pos = vm_make_vec(10.0f, 0.0f, 0.0f);
		obj.last_pos = vm_make_vec(0.0f, 0.0f, 0.0f);
		return obj;
	}
	// A persistent particle of a registered effect.
	particle::WeakParticlePtr live(bool transitive, const EffectAttachment& parent)
	{
		particle::ParticleEffect effect(transitive ? "Transitive" : "Plain");
		effect.m_parent_is_transitive = transitive;
		const auto handle = manager().addEffect(std::move(effect));
		particle::particle part;
		part.radius = 1.0f;
		part.bitmap = 1;
		part.velocity = vm_make_vec(0.0f, 0.0f, 5.0f);
		part.attached_objnum = parent;
		part.parent_effect = {handle, 0};
		return particle::createPersistent(part);
	}
};

TEST_F(EffectHosts, VectorHostMovesByTheRotatedOffset)
{
	matrix facing_x;
	const vec3d x = vm_make_vec(1.0f, 0.0f, 0.0f);
	vm_vector_2_matrix_fvec_norm(&facing_x, &x, nullptr, nullptr);
	particle::EffectHostVector host(vm_make_vec(1.0f, 2.0f, 3.0f), facing_x, vm_zero_vector);
	const auto frame = host.getPositionAndOrientation(false, 0.0f, vm_make_vec(0.0f, 0.0f, 10.0f));
	EXPECT_NEAR(frame.first.x, 11.0f, 1e-5f);
	EXPECT_NEAR(frame.first.y, 2.0f, 1e-5f);
	EXPECT_NEAR(frame.first.z, 3.0f, 1e-5f);
	EXPECT_EQ(host.getHostRadius(), 0.0f);
	EXPECT_TRUE(host.isValid());
}

TEST_F(EffectHosts, ObjectHostInterpolatesAndFollowsItsSlot)
{
	object& obj = host_object();
	obj.orient = vm_identity_matrix;
	particle::EffectHostObject host(&obj, vm_make_vec(0.0f, 1.0f, 0.0f));
	const auto now = host.getPositionAndOrientation(false, 0.0f, std::nullopt);
	const auto before = host.getPositionAndOrientation(false, 1.0f, std::nullopt);
	EXPECT_FLOAT_EQ(now.first.x, 10.0f);
	EXPECT_FLOAT_EQ(before.first.x, 0.0f);
	EXPECT_FLOAT_EQ(before.first.y, 1.0f);
	EXPECT_EQ(host.getAttachment().objnum(), 3);
	EXPECT_TRUE(host.isValid());
	obj.signature = 78; // the slot was reused
	EXPECT_FALSE(host.isValid());
}

TEST_F(EffectHosts, AttachmentsOutsideTheObjectTableAreInvalid)
{
	host_object();
	EXPECT_TRUE(EffectAttachment::object(3, 77).isValid());
	EXPECT_FALSE(EffectAttachment::object(5000, 0).isValid());
	EXPECT_FALSE(EffectAttachment::object(-1, 0).isValid());
	EXPECT_TRUE(EffectAttachment().isValid());
	// A negative number reads as the origin.
	EXPECT_FLOAT_EQ(EffectAttachment::object(-1, 0).getPositionAndOrientation(0.0f).first.x, 0.0f);
}

TEST_F(EffectHosts, ParticleHostResolvesTransitiveParents)
{
	host_object();
	const auto transitive = live(true, EffectAttachment::object(3, 77));
	const auto plain = live(false, EffectAttachment::object(3, 77));
	particle::EffectHostParticle through(transitive);
	particle::EffectHostParticle direct(plain);
	EXPECT_EQ(through.getAttachment().kind(), EffectAttachment::Kind::Object);
	EXPECT_EQ(through.getAttachment().objnum(), 3);
	EXPECT_EQ(direct.getAttachment().kind(), EffectAttachment::Kind::Particle);

	// Once the particle is gone: reported, and nothing is read.
	particle::kill_all();
	presenter->boxes.clear();
	EXPECT_FALSE(through.isValid());
	EXPECT_TRUE(through.getAttachment().isNothing());
	EXPECT_EQ(boxes_with("Tried to query particle attachment on an invalid particle"), 1u);
	EXPECT_TRUE(EffectAttachment::resolveTrueParent(EffectAttachment::ofParticle(plain)).isNothing());
	EXPECT_EQ(boxes_with("Tried to resolve the true parent of an invalid particle."), 1u);
	EXPECT_FLOAT_EQ(through.getPositionAndOrientation(false, 0.0f, std::nullopt).first.x, 0.0f);
}

TEST_F(EffectHosts, ParticleHostMovesBackAlongItsVelocity)
{
	const auto part = live(false, {});
	part.lock()->pos = vm_make_vec(0.0f, 0.0f, 100.0f);
	Frametime = 0.5f;
	particle::EffectHostParticle host(part);
	const auto frame = host.getPositionAndOrientation(false, 1.0f, std::nullopt);
	EXPECT_FLOAT_EQ(frame.first.z, 97.5f);
	EXPECT_FLOAT_EQ(frame.second.fvec.z, 1.0f);
	EXPECT_FLOAT_EQ(host.getHostRadius(), 1.0f);

	// A particle made without an effect reads its curves as an effect at the defaults.
	particle::particle orphan;
	orphan.radius = 2.0f;
	orphan.bitmap = 1;
	orphan.velocity = vm_make_vec(0.0f, 0.0f, 1.0f);
	particle::EffectHostParticle orphan_host(particle::createPersistent(orphan));
	EXPECT_FLOAT_EQ(orphan_host.getPositionAndOrientation(false, 1.0f, std::nullopt).first.z, -0.5f);
	EXPECT_FLOAT_EQ(orphan_host.getHostRadius(), 2.0f);
}

TEST_F(EffectHosts, MissileHostsStartAtTheirFirstThruster)
{
	polymodel model;
	model.id = 999;
	model.n_models = 1;
	model.submodel = shared_array<bsp_info>::make(1);
	model.n_thrusters = 1;
	model.thrusters = thruster_banks(1, vm_make_vec(0.0f, 0.0f, -5.0f));
	Polygon_models[999 % MAX_POLYGON_MODELS] = &model;
	object& obj = host_object();
	obj.type = OBJ_WEAPON;
	obj.instance = 0;
	Weapon_info.resize(1);
	Weapon_info[0].subtype = WP_MISSILE;
	Weapon_info[0].model_num = 999;
	Weapons[0].weapon_info_index = 0;

	particle::EffectHostObject zero(&obj, vm_zero_vector);
	zero.setupProcessing();
	EXPECT_FLOAT_EQ(zero.getOffset().z, -5.0f);
	particle::EffectHostObject offset(&obj, vm_make_vec(0.0f, 1.0f, 0.0f));
	offset.setupProcessing();
	EXPECT_FLOAT_EQ(offset.getOffset().z, 0.0f);
	EXPECT_FLOAT_EQ(offset.getOffset().y, 1.0f);

	Polygon_models[999 % MAX_POLYGON_MODELS] = nullptr;
	Weapons[0] = weapon();
	Weapon_info.clear();
}

TEST_F(EffectHosts, BeamHostsSpreadAlongTheBeamAndSurviveAZeroRange)
{
	object& obj = host_object();
	obj.type = OBJ_BEAM;
	obj.instance = 1;
	beam& b = Beams[1];
	b = beam();
	b.sig = 5;
	b.last_start = vm_make_vec(0.0f, 0.0f, 0.0f);
	b.last_shot = vm_make_vec(0.0f, 0.0f, 2000.0f);
	b.range = 2000.0f;
	b.beam_width = 3.0f;
	particle::EffectHostBeam host(&obj);
	ASSERT_TRUE(host.isValid());
	EXPECT_FLOAT_EQ(host.getParticleMultiplier(), 2.0f);
	EXPECT_FLOAT_EQ(host.getHostRadius(), 3.0f);
	float nearest = 2000.0f, farthest = 0.0f;
	for (int i = 0; i < 500; ++i) {
		const vec3d p = host.getPositionAndOrientation(false, 0.0f, std::nullopt).first;
		nearest = std::fmin(nearest, p.z);
		farthest = std::fmax(farthest, p.z);
	}
	EXPECT_LT(nearest, 100.0f);
	EXPECT_GT(farthest, 1000.0f);

	// A beam without range puts every point at its start instead of dividing by zero.
	b.range = 0.0f;
	const vec3d p = host.getPositionAndOrientation(false, 0.0f, std::nullopt).first;
	EXPECT_FLOAT_EQ(p.z, 0.0f);
	EXPECT_FALSE(std::isnan(p.x));

	b.sig = 6; // the beam slot was reused
	EXPECT_FALSE(host.isValid());
	b = beam();
}

TEST_F(EffectHosts, TurretHostsNeedFiringPoints)
{
	polymodel model;
	model.id = 998;
	model.n_models = 2;
	model.submodel = shared_array<bsp_info>::make(2);
	model.submodel[1].parent = 0;
	model.submodel[1].offset = vm_make_vec(0.0f, 5.0f, 0.0f);
	Polygon_models[998 % MAX_POLYGON_MODELS] = &model;
	object& obj = host_object();
	obj.type = OBJ_SHIP;
	obj.instance = 2;
	obj.pos = obj.last_pos = vm_zero_vector;
	ship& shipp = Ships[2];
	shipp = ship();
	Ship_info.resize(1);
	Ship_info[0].model_num = 998;
	shipp.ship_info_index = 0;
	shipp.model_instance_num = model_create_instance(3, 998);
	subsystem_info turret;
	turret.subobj_num = 1;
	turret.turret_gun_sobj = 1;
	turret.turret_norm = vm_make_vec(0.0f, 0.0f, 1.0f);
	turret.turret_num_firing_points = 2;
	turret.turret_firing_point[1] = vm_make_vec(1.0f, 0.0f, 0.0f);
	shipp.subsystems.push_back({&turret});

	particle::EffectHostTurret host(&obj, 1, 3);
	ASSERT_TRUE(host.isValid());
	const auto frame = host.getPositionAndOrientation(false, 0.0f, vm_make_vec(0.0f, 0.0f, 2.0f));
	EXPECT_NEAR(frame.first.x, 1.0f, 1e-5f); // point 3 % 2 = 1
	EXPECT_NEAR(frame.first.y, 5.0f, 1e-5f);
	EXPECT_NEAR(frame.first.z, 2.0f, 1e-5f); // moved along the gun
	EXPECT_NEAR(frame.second.fvec.z, 1.0f, 1e-5f);

	// Without firing points: reported once, never divided by, and invalid.
	turret.turret_num_firing_points = 0;
	presenter->boxes.clear();
	particle::EffectHostTurret empty(&obj, 1, 3);
	EXPECT_EQ(boxes_with("has no firing points"), 1u);
	EXPECT_FALSE(empty.isValid());
	EXPECT_FLOAT_EQ(empty.getPositionAndOrientation(false, 0.0f, std::nullopt).first.x, 0.0f);

	// A submodel without a subsystem is reported.
	presenter->boxes.clear();
	particle::EffectHostTurret missing(&obj, 0, 0);
	EXPECT_EQ(boxes_with("EffectHostTurret constructed with missing subsystem!"), 1u);
	EXPECT_FALSE(missing.isValid());

	model_delete_instance(shipp.model_instance_num);
	shipp = ship();
	Ship_info.clear();
	Polygon_models[998 % MAX_POLYGON_MODELS] = nullptr;
}

} // namespace
