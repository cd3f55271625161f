// Spawn volumes: the samples of each kind, the placement keys and the model surface's safe paths.

#include "particle_fixture.h"

#include "model/model.h"
#include "model/model_geometry.h"
#include "object/object.h"
#include "particle/ParticleVolume.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace particle;

class Volumes : public test::ParticleTest {
  protected:
	void SetUp() override
	{
		ParticleTest::SetUp();
		presenter->boxes.clear();
	}
	void TearDown() override
	{
		Polygon_models[MODEL_ID % MAX_POLYGON_MODELS] = nullptr;
		Objects[4] = object();
		Weapons[0] = weapon();
		Weapon_info.clear();
		ParticleTest::TearDown();
	}

	vec3d sample(ParticleVolume& volume, const EffectHost& host, const matrix& orientation = vm_identity_matrix)
	{
		return volume.sampleRandomPoint(orientation, SourceCurveContext{}, 0.0f, host);
	}

	// A weapon object whose class uses a model of three submodels: a plain one with the given
	// vertices, one without a vertex list, and a lower-detail copy that is never sampled.
	EffectHostObject weapon_host(const std::vector<vec3d>& vertices, bool plain_submodel = true)
	{
		m_model = polymodel();
		m_model.id = MODEL_ID;
		m_model.n_models = 3;
		m_model.submodel = shared_array<bsp_info>::make(3);
		if (!plain_submodel) {
			m_model.submodel[0].flags.set(Model::Submodel_flags::Is_live_debris);
		}
		m_model.submodel[1].flags.set(Model::Submodel_flags::Is_destroyed_piece);
		m_model.submodel[2].flags.set(Model::Submodel_flags::Is_lower_detail);
		auto list = std::make_shared<poly_vertex_list>();
		list->allocate(static_cast<int>(vertices.size()));
		for (size_t i = 0; i < vertices.size(); ++i) {
			list->vertices[i].view_pos = vertices[i];
		}
		list->vertex_count = static_cast<int>(vertices.size());
		m_model.submodel[0].buffer.model_list = list;
		Polygon_models[MODEL_ID % MAX_POLYGON_MODELS] = &m_model;
		Weapon_info.resize(1);
		Weapon_info[0].model_num = MODEL_ID;
		Weapons[0].weapon_info_index = 0;
		object& obj = Objects[4];
		obj = object();
		obj.type = OBJ_WEAPON;
		obj.instance = 0;
		obj.signature = 9;
		return EffectHostObject(&obj, vm_zero_vector);
	}

	static constexpr int MODEL_ID = 4321;
	polymodel m_model;
	EffectHostVector m_vector_host{vm_zero_vector, vm_identity_matrix, vm_zero_vector};
};

TEST_F(Volumes, PlacementTurnsThenOffsets)
{
	matrix facing_x;
	const vec3d x = vm_make_vec(1.0f, 0.0f, 0.0f);
	vm_vector_2_matrix_fvec_norm(&facing_x, &x, nullptr, nullptr);
	PointVolume point;
	point.m_positionOffset = vm_make_vec(0.0f, 0.0f, 10.0f);
	const vec3d p = sample(point, m_vector_host, facing_x);
	EXPECT_NEAR(p.x, 10.0f, 1e-5f);
	EXPECT_NEAR(p.z, 0.0f, 1e-5f);

	// A straight cone of length 1 pointed towards +x in the emitter's own axes.
	ConeVolume cone(RandomRange(0.0f), 1.0f);
	cone.m_pointTowards = vm_make_vec(1.0f, 0.0f, 0.0f);
	const vec3d q = sample(cone, m_vector_host);
	EXPECT_NEAR(q.x, 1.0f, 1e-5f);
	EXPECT_NEAR(q.z, 0.0f, 1e-5f);
}

TEST_F(Volumes, SpheroidAndRingShapes)
{
	SpheroidVolume ball;
	SpheroidVolume biased(2.0f, 1.0f, 1.0f);
	SpheroidVolume stretched(1.0f, 3.0f, 1.0f);
	RingVolume edge(5.0f, true);
	double ball_length = 0, biased_length = 0;
	float longest_z = 0;
	for (int i = 0; i < 500; ++i) {
		const vec3d b = sample(ball, m_vector_host);
		EXPECT_LE(vm_vec_length(&b), 1.0f + 1e-5f);
		ball_length += vm_vec_length(&b);
		const vec3d c = sample(biased, m_vector_host);
		biased_length += vm_vec_length(&c);
		const vec3d s = sample(stretched, m_vector_host);
		EXPECT_LE(std::hypot(s.x, s.y), 1.0f + 1e-5f);
		longest_z = std::fmax(longest_z, std::fabs(s.z));
		const vec3d r = sample(edge, m_vector_host);
		EXPECT_NEAR(vm_vec_length(&r), 5.0f, 1e-4f);
		EXPECT_NEAR(r.z, 0.0f, 1e-4f);
	}
	EXPECT_LT(biased_length, ball_length * 0.9); // lengths are squared
	EXPECT_GT(longest_z, 1.5f);
}

TEST_F(Volumes, CurveFactorsStayFixedPerVolume)
{
	reserve_parse_buffers(512);
	strcpy(Parse_raw_text, "+Deviation Profile: 0\n$Volume Curve:\n+Input: Trigger Radius\n+Output: Length Mult\n"
						   "+Curve Name: Linear\n+Random Scaling Factor: (1 4)\n");
	strcpy(Parse_file_name, "test-part.tbm");
	build_processed_text();
	rewind_parse();
	ConeVolume cone;
	cone.parse();
	const float first = sample(cone, m_vector_host).z;
	EXPECT_GT(first, 0.25f);
	EXPECT_LT(first, 1.0f);
	for (int i = 0; i < 10; ++i) {
		EXPECT_FLOAT_EQ(sample(cone, m_vector_host).z, first);
	}
}

TEST_F(Volumes, ModelSurfaceSamplesVerticesAndFallsBackToThePlacement)
{
	ModelSurfaceVolume surface;
	EXPECT_FALSE(Model_release_geometry);
	surface.m_positionOffset = vm_make_vec(0.0f, 2.0f, 0.0f);
	// No object: only the placement.
	vec3d p = sample(surface, m_vector_host);
	EXPECT_FLOAT_EQ(p.y, 2.0f);

	// Only the plain submodel is sampled.
	EffectHostObject host = weapon_host({vm_make_vec(7.0f, 0.0f, 0.0f)});
	for (int i = 0; i < 20; ++i) {
		p = sample(surface, host);
		EXPECT_FLOAT_EQ(p.x, 7.0f);
		EXPECT_FLOAT_EQ(p.y, 2.0f);
	}
	EXPECT_TRUE(presenter->boxes.empty());

	// Every submodel excluded: the placement alone.
	EffectHostObject excluded = weapon_host({vm_make_vec(7.0f, 0.0f, 0.0f)}, false);
	p = sample(surface, excluded);
	EXPECT_FLOAT_EQ(p.x, 0.0f);

	// A submodel with an empty vertex list gives the origin without drawing from an empty range.
	EffectHostObject empty = weapon_host({});
	p = sample(surface, empty);
	EXPECT_FLOAT_EQ(p.x, 0.0f);
	EXPECT_FLOAT_EQ(p.y, 2.0f);

	// Without any vertex list: reported, and nothing is read.
	m_model.submodel[0].buffer.model_list.reset();
	p = sample(surface, empty);
	EXPECT_FLOAT_EQ(p.y, 2.0f);
	EXPECT_EQ(boxes_with("ModelSurfaceVolume particles were spawned on a model with no data available!"), 1u);
	Model_release_geometry = true;
}

TEST_F(Volumes, LegacyCuboidIsMadeByCodeOnly)
{
	LegacyAACuboidVolume cuboid(0.0f, 3.0f, true);
	const vec3d p = sample(cuboid, m_vector_host);
	EXPECT_FLOAT_EQ(p.z, 3.0f);
	cuboid.parse();
	EXPECT_EQ(boxes_with("Cannot parse Legacy Particle Volume!"), 1u);
}

} // namespace
