// Geometry queries over loaded models: random points of the collision geometry, box distances and
// face distances, arc subdivision, strip ends and the glow-bank subsystem test.

#include "model_fixture.h"

#include "object/object.h"
#include "render/3d.h"
#include "ship/ship.h"

#include <cmath>
#include <limits>

namespace {

using test::ModelTest;
namespace brm = test::brm;

constexpr float EPS = 1e-3f;

void expect_vec(const vec3d& actual, const vec3d& expected)
{
	EXPECT_NEAR(actual.x, expected.x, EPS);
	EXPECT_NEAR(actual.y, expected.y, EPS);
	EXPECT_NEAR(actual.z, expected.z, EPS);
}

// A cube of the half size centred on the origin, with model bounds equal to the cube.
brm::Model cube(float half)
{
	brm::Model m;
	m.textures = {"hull"};
	m.detail_levels = {0};
	m.radius = half * 1.8f;
	m.mins = brm::v3(-half, -half, -half);
	m.maxs = brm::v3(half, half, half);
	brm::Submodel hull;
	hull.name = "hull";
	hull.radius = half * 1.8f;
	hull.min = m.mins;
	hull.max = m.maxs;
	hull.bsp = brm::bsp_data(brm::box(hull.min, hull.max, 0), brm::BspLayout::Tmap2Tree);
	m.submodels.push_back(hull);
	return m;
}

class ModelGeometry : public ModelTest {
  protected:
	void TearDown() override
	{
		ship_reset_all();
		Objects[0] = object();
		Eye_position = vm_zero_vector;
		ModelTest::TearDown();
	}
};

TEST_F(ModelGeometry, RandomPointsComeFromTheCollisionPoints)
{
	polymodel* pm = load("cube.brm", cube(1.0f));
	ASSERT_NE(pm, nullptr);
	vec3d first;
	submodel_get_random_point(&first, pm->id, -1, 1234);
	for (float c : first.a1d) {
		EXPECT_EQ(std::fabs(c), 1.0f);
	}
	bool any_other = false;
	for (int i = 0; i < 8; ++i) {
		vec3d again;
		submodel_get_random_point(&again, pm->id, 0, 1234);
		expect_vec(again, first);
		vec3d random;
		submodel_get_random_point(&random, pm->id, 0, -1);
		any_other = any_other || vm_point_distance(&random, &first) > EPS;
	}
	EXPECT_TRUE(any_other);

	// A submodel without points is reported and gives the origin.
	brm::Model empty = cube(1.0f);
	empty.submodels[0].bsp = brm::bsp_data(brm::Geometry(), brm::BspLayout::Tmap2Tree);
	polymodel* none = load_more("empty.brm", empty);
	ASSERT_NE(none, nullptr);
	vec3d out = brm::v3(5, 5, 5);
	submodel_get_random_point(&out, none->id, -1, 7);
	expect_vec(out, vm_zero_vector);
	EXPECT_TRUE(box_contains("must have at least one point in its collision tree!"));
}

TEST_F(ModelGeometry, BoxDistances)
{
	polymodel* small = load("small.brm", cube(1.0f));
	polymodel* big = load_more("big.brm", cube(5.0f));
	ASSERT_NE(small, nullptr);
	ASSERT_NE(big, nullptr);

	vec3d in_box;
	EXPECT_EQ(closest_point_in_box(&in_box, &vm_zero_vector, &small->mins, &small->maxs), 0.0f);
	const vec3d outside = brm::v3(3, 0, 4);
	EXPECT_NEAR(closest_point_in_box(&in_box, &outside, &small->mins, &small->maxs), 4.0f + 9.0f, EPS);
	expect_vec(in_box, brm::v3(1, 0, 1));

	// The point is taken as position − point: (3, 0, 0) is looked at as (-3, 0, 0).
	const vec3d point = brm::v3(3, 0, 0);
	vec3d closest;
	EXPECT_NEAR(model_find_closest_point(&closest, small->id, 0, &vm_identity_matrix, &vm_zero_vector, &point), 2.0f,
		EPS);
	expect_vec(closest, brm::v3(-1, 0, 0));

	// Two cubes of side 10, the second 100 units ahead.
	const vec3d ahead = brm::v3(0, 0, 100);
	vec3d p1;
	vec3d p2;
	EXPECT_NEAR(model_box_distance(&p1, big->id, 0, &vm_identity_matrix, &vm_zero_vector, &p2, big->id, 0,
					&vm_identity_matrix, &ahead),
		90.0f, EPS);
	EXPECT_NEAR(std::fabs(p1.z), 5.0f, EPS);
	EXPECT_NEAR(std::fabs(p2.z), 5.0f, EPS);
}

TEST_F(ModelGeometry, FaceDistancesAndPushedOutPoints)
{
	polymodel* pm = load("big.brm", cube(5.0f));
	ASSERT_NE(pm, nullptr);
	struct Case {
		const char* name;
		vec3d point;
		float distance;
		bool inside;
		vec3d out;
	} cases[] = {
		{"centre: the first nearest face", brm::v3(0, 0, 0), -5.0f, true, brm::v3(-7, 0, 0)},
		{"near the top", brm::v3(1, 4, 0), -1.0f, true, brm::v3(1, 7, 0)},
		{"outside beyond +x", brm::v3(8, 0, 0), 3.0f, false, brm::v3(7, 0, 0)},
		{"outside below -z", brm::v3(0, 1, -6), 1.0f, false, brm::v3(0, 1, -7)},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		vec3d out;
		bool inside = !c.inside;
		EXPECT_NEAR(model_box_face_distance(&out, &c.point, pm->id, &inside, 2.0f), c.distance, EPS);
		EXPECT_EQ(inside, c.inside);
		expect_vec(out, c.out);
	}

	// The same for a ship object, in world coordinates.
	Ship_info.emplace_back();
	Ship_info[0].model_num = pm->id;
	Ships[0].ship_info_index = 0;
	Objects[0].type = OBJ_SHIP;
	Objects[0].instance = 0;
	Objects[0].pos = brm::v3(100, 0, 0);
	const vec3d world = brm::v3(108, 0, 0);
	vec3d out;
	bool inside = true;
	EXPECT_NEAR(object_box_face_distance(&out, &Objects[0], &world, &inside, 1.0f), 3.0f, EPS);
	EXPECT_FALSE(inside);
	expect_vec(out, brm::v3(106, 0, 0));
}

TEST_F(ModelGeometry, ArcsAreSplitIntoPiecesDownToTheirLimit)
{
	struct Case {
		const char* name;
		vec3d end;
		int depth_limit;
		int depth;
		size_t points;
	} cases[] = {
		{"shorter than 0.3 is one piece", brm::v3(0.2f, 0, 0), 5, 0, 1},
		{"depth at the limit splits once", brm::v3(10, 0, 0), 3, 3, 2},
		{"depth above the limit does not split", brm::v3(10, 0, 0), 3, 4, 1},
		{"two levels give four pieces", brm::v3(10, 0, 0), 1, 0, 4},
		{"a zero-length arc is one piece", brm::v3(0, 0, 0), 5, 0, 1},
		{"an arc to infinity is one piece", brm::v3(std::numeric_limits<float>::infinity(), 0, 0), 30, 0, 1},
	};
	const vec3d start = vm_zero_vector;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		ZRK_vector<vec3d> points;
		model_interp_generate_arc_segment(points, &start, &c.end, c.depth_limit, c.depth);
		ASSERT_EQ(points.size(), c.points);
		EXPECT_EQ(points.back().x, c.end.x);
		// Split points stay within the jitter of the straight line.
		for (const vec3d& p : points) {
			EXPECT_LE(std::fabs(p.y), 2.5f);
		}
	}

	// Strips face the eye: across the direction and the line to the eye.
	Eye_position = vm_zero_vector;
	const vec3d direction = brm::v3(1, 0, 0);
	const vec3d centre = brm::v3(0, 0, 10);
	vec3d end1;
	vec3d end2;
	model_interp_strip_ends(&end1, &end2, &direction, &centre, 4.0f);
	expect_vec(end1, brm::v3(0, 2, 10));
	expect_vec(end2, brm::v3(0, -2, 10));

	vec3d bad = brm::v3(std::numeric_limits<float>::quiet_NaN(), 0, 0);
	EXPECT_TRUE(vm_vec_repair(&bad));
	expect_vec(bad, brm::v3(1, 0, 0));
	vec3d good = brm::v3(0, 2, 3);
	EXPECT_FALSE(vm_vec_repair(&good));
	expect_vec(good, brm::v3(0, 2, 3));
}

TEST_F(ModelGeometry, GlowBanksGoDarkWithTheirSubsystem)
{
	start();
	Ship_info.emplace_back();
	ship_info& sip = Ship_info[0];
	sip.n_subsystems = 2;
	sip.subsystems.resize(2);
	strcpy(sip.subsystems[0].subobj_name, "engine");
	strcpy(sip.subsystems[1].subobj_name, "radar");
	Ships[0].ship_info_index = 0;
	Ships[0].subsystems.resize(1);
	Ships[0].subsystems[0].system_info = &sip.subsystems[0];
	Objects[0].type = OBJ_SHIP;
	Objects[0].instance = 0;
	ship_subsys& engine = Ships[0].subsystems[0];

	struct Case {
		const char* name;
		int objnum;
		int index;
		float hits;
		int disruption;
		bool alive;
	} cases[] = {
		{"working", 0, 0, 50.0f, 1, true},
		{"no hit points left", 0, 0, 0.0f, 1, false},
		{"disrupted for good", 0, 0, 50.0f, 0, false},
		{"disrupted for a minute", 0, 0, 50.0f, timestamp_from_delta_legacy(60000), false},
		{"a subsystem the ship lacks", 0, 1, 0.0f, 1, true},
		{"an index past the class's subsystems", 0, 5, 0.0f, 1, true},
		{"no object", -1, 0, 0.0f, 1, true},
		{"no subsystem", 0, -1, 0.0f, 1, true},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		engine.current_hits = c.hits;
		engine.disruption_timestamp = c.disruption;
		EXPECT_EQ(model_glow_bank_subsystem_alive(c.objnum, c.index), c.alive);
	}
	Objects[0].type = OBJ_WEAPON;
	engine.current_hits = 0.0f;
	EXPECT_TRUE(model_glow_bank_subsystem_alive(0, 0));
}

} // namespace
