// Model collision: rays, segments and swept spheres against writer-made boxes and wedges in each
// BSP layout, the query flags, instances with moved and missing submodels, the shield mesh with and
// without its tree, and collision trees built from hostile BSP data.

#include "model_fixture.h"

#include "util/sample_models.h"

#include "render/3d.h"

#include <cmath>
#include <cstring>
#include <thread>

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

// A model of one submodel "hull": the geometry, written in the layout, with model bounds
// -10..10 and radius 10 unless the geometry is larger.
brm::Model hull_model(const brm::Geometry& geometry, brm::BspLayout layout, int version = 2301)
{
	brm::Model m;
	m.version = version;
	m.textures = {"hull"};
	m.detail_levels = {0};
	m.radius = 10.0f;
	brm::Submodel hull;
	hull.number = 0;
	hull.name = "hull";
	hull.radius = 10.0f;
	geometry.bounds(&hull.min, &hull.max);
	hull.bsp = brm::bsp_data(geometry, layout, version < 2200);
	m.submodels.push_back(hull);
	return m;
}

class ModelCollide : public ModelTest {
  protected:
	int load_id(const std::string& name, const brm::Model& model)
	{
		polymodel* pm = load(name, model);
		return pm != nullptr ? pm->id : -1;
	}

	// A query of the model at pos with orientation orient.
	mc_info query(int model, const vec3d& p0, const vec3d& p1, int flags)
	{
		mc_info mc;
		mc.model_num = model;
		mc.orient = &m_orient;
		mc.pos = &m_pos;
		m_p0 = p0;
		m_p1 = p1;
		mc.p0 = &m_p0;
		mc.p1 = &m_p1;
		mc.flags = flags;
		return mc;
	}

	matrix m_orient = vm_identity_matrix;
	vec3d m_pos = vm_zero_vector;
	vec3d m_p0 = vm_zero_vector;
	vec3d m_p1 = vm_zero_vector;
};

// ---------------------------------------------------------------------------------------------
// Rays and segments

struct RayCase {
	const char* name;
	vec3d p0;
	vec3d p1;
	int flags;
	int hits;
	float dist;
	vec3d point;
	vec3d normal;
};

TEST_F(ModelCollide, RaysAndSegmentsHitTheNearestFaceInEveryLayout)
{
	const vec3d none = vm_zero_vector;
	const RayCase cases[] = {
		{"through along +z", brm::v3(0, 0, -20), brm::v3(0, 0, 20), MC_TEST_MODEL, 1, 0.375f, brm::v3(0, 0, -5),
			brm::v3(0, 0, -1)},
		{"through along -x", brm::v3(20, 1, 2), brm::v3(-20, 1, 2), MC_TEST_MODEL, 1, 0.375f, brm::v3(5, 1, 2),
			brm::v3(1, 0, 0)},
		{"straight down", brm::v3(2, 25, 0), brm::v3(2, -15, 0), MC_TEST_MODEL, 1, 0.5f, brm::v3(2, 5, 0),
			brm::v3(0, 1, 0)},
		{"segment ends short", brm::v3(0, 0, -20), brm::v3(0, 0, -10), MC_TEST_MODEL, 0, 0, none, none},
		{"infinite ray goes on", brm::v3(0, 0, -20), brm::v3(0, 0, -10), MC_TEST_MODEL | MC_INFINITE_RAY, 1, 1.5f,
			brm::v3(0, 0, -5), brm::v3(0, 0, -1)},
		{"passes beside", brm::v3(6, 0, -20), brm::v3(6, 0, 20), MC_TEST_MODEL, 0, 0, none, none},
		{"leaves from inside: back faces are skipped", brm::v3(0, 0, 0), brm::v3(0, 0, 20), MC_TEST_MODEL, 0, 0, none,
			none},
		{"back faces count with all hits", brm::v3(0, 0, 0), brm::v3(0, 0, 20), MC_TEST_MODEL | MC_ALL_HITS, 1,
			0.25f, brm::v3(0, 0, 5), brm::v3(0, 0, 1)},
		{"zero length inside the model", brm::v3(1, 1, 1), brm::v3(1, 1, 1), MC_TEST_MODEL, 0, 0, none, none},
		{"box only: distance in world units", brm::v3(0, 0, -20), brm::v3(0, 0, 20), MC_TEST_MODEL | MC_BOX_ONLY, 1,
			15.0f, brm::v3(0, 0, -5), none},
		{"bounding sphere only", brm::v3(0, 0, -20), brm::v3(0, 0, 20), MC_TEST_MODEL | MC_SPHERE_ONLY, 1, 0,
			brm::v3(0, 0, -10), none},
	};
	const std::pair<const char*, brm::BspLayout> layouts[] = {
		{"tmap2 tree", brm::BspLayout::Tmap2Tree},
		{"bounds list", brm::BspLayout::BoundsList},
		{"sortnorm tree", brm::BspLayout::SortnormTree},
	};
	start();
	int n = 0;
	for (const auto& layout : layouts) {
		const std::string name = "box" + std::to_string(n++) + ".brm";
		write_model(name, hull_model(brm::box(brm::v3(-5, -5, -5), brm::v3(5, 5, 5), 0), layout.second));
		cf_rebuild_index();
		const int id = model_load(name.c_str());
		ASSERT_GE(id, 0);
		for (const RayCase& c : cases) {
			SCOPED_TRACE(std::string(layout.first) + ": " + c.name);
			mc_info mc = query(id, c.p0, c.p1, c.flags);
			EXPECT_EQ(model_collide(&mc), c.hits);
			if (c.hits == 0) {
				continue;
			}
			EXPECT_NEAR(mc.hit_dist, c.dist, EPS);
			expect_vec(mc.hit_point, c.point);
			if ((c.flags & (MC_BOX_ONLY | MC_SPHERE_ONLY)) == 0) {
				expect_vec(mc.hit_normal, c.normal);
				EXPECT_EQ(mc.hit_submodel, 0);
				EXPECT_NE(mc.hit_bitmap, -1);
				EXPECT_NE(mc.bsp_leaf, nullptr);
			}
		}
	}
	EXPECT_FALSE(warned("collision data"));
}

TEST_F(ModelCollide, TheSampleModelsAreHitAcrossTheirMiddle)
{
	// Every sample model of data/ (without its textures, so its polygons count as invisible): a
	// segment across it along x is stopped in its first half, and no collision data was refused.
	for (const auto& file : test::sample_model_files()) {
		write_game(file.first, file.second);
	}
	start();
	for (const auto& file : test::sample_model_files()) {
		const std::string path = file.first;
		if (path.size() < 4 || path.compare(path.size() - 4, 4, ".brm") != 0) {
			continue;
		}
		const std::string name = path.substr(path.rfind('/') + 1);
		SCOPED_TRACE(name);
		const int id = model_load(name.c_str());
		ASSERT_GE(id, 0);
		const float reach = model_get(id)->rad * 2.0f;
		mc_info mc = query(id, brm::v3(-reach, 0, 0), brm::v3(reach, 0, 0), MC_TEST_MODEL | MC_INCLUDE_INVISIBLE);
		EXPECT_GE(model_collide(&mc), 1);
		EXPECT_LT(mc.hit_dist, 0.5f);
		EXPECT_GE(mc.hit_submodel, 0);
	}
	EXPECT_FALSE(box_contains("collision data"));
	EXPECT_FALSE(box_contains("Model contains"));
}

TEST_F(ModelCollide, OldFilesSplitNodesAreBoxedByTheirPoints)
{
	// Below version 2000 a split block's box is not used; the box of the points below it must
	// still let rays through to both halves.
	const int id = load_id("old.brm",
		hull_model(brm::box(brm::v3(-5, -5, -5), brm::v3(5, 5, 5), 0), brm::BspLayout::SortnormTree, 1950));
	ASSERT_GE(id, 0);
	const bsp_collision_tree* tree = model_get_bsp_collision_tree(model_get(id)->submodel[0].collision_tree_index);
	ASSERT_FALSE(tree->node_list.empty());
	expect_vec(tree->node_list[0].min, brm::v3(-5, -5, -5));
	expect_vec(tree->node_list[0].max, brm::v3(5, 5, 5));
	for (const vec3d& from : {brm::v3(0, 0, -20), brm::v3(0, 0, 20), brm::v3(20, 0, 0), brm::v3(0, -20, 0)}) {
		vec3d to;
		vm_scaled_copy(&to, &from, -1.0f);
		mc_info mc = query(id, from, to, MC_TEST_MODEL);
		EXPECT_EQ(model_collide(&mc), 1);
		EXPECT_NEAR(mc.hit_dist, 0.375f, EPS);
	}
}

TEST_F(ModelCollide, WorldPlacementAndWedgeSlopes)
{
	// A wedge whose top slope rises from y = 5 at the back (z = -5) to y = 0 at the front (z = 5).
	const int id = load_id("wedge.brm",
		hull_model(brm::wedge(brm::v3(-5, -5, -5), brm::v3(5, 5, 5), 0), brm::BspLayout::Tmap2Tree));
	ASSERT_GE(id, 0);
	// Straight down at z = 0 meets the slope at y = 2.5.
	mc_info mc = query(id, brm::v3(1, 20, 0), brm::v3(1, -20, 0), MC_TEST_MODEL);
	ASSERT_EQ(model_collide(&mc), 1);
	expect_vec(mc.hit_point, brm::v3(1, 2.5f, 0));
	const float s = 1.0f / std::sqrt(5.0f);
	expect_vec(mc.hit_normal, brm::v3(0, 2 * s, s));

	// The same wedge turned 90° about +y (its forward now +x) and moved to (100, 0, 0).
	const vec3d up = brm::v3(0, 1, 0);
	vm_matrix_from_axis_angle(&m_orient, VM_HALF_PI, &up);
	m_pos = brm::v3(100, 0, 0);
	vec3d model_forward;
	const vec3d forward = brm::v3(0, 0, 1);
	vm_local_to_world_dir(&model_forward, &forward, &m_orient);
	const vec3d world_above = brm::v3(100, 20, 0);
	const vec3d world_below = brm::v3(100, -20, 0);
	mc = query(id, world_above, world_below, MC_TEST_MODEL);
	ASSERT_EQ(model_collide(&mc), 1);
	expect_vec(mc.hit_point, brm::v3(0, 2.5f, 0));
	expect_vec(mc.hit_point_world, brm::v3(100, 2.5f, 0));
	// 3 units along the turned forward axis the slope is lower: y = 1.
	vec3d above = world_above;
	vec3d below = world_below;
	vm_add_scaled_to(&above, &model_forward, 3.0f);
	vm_add_scaled_to(&below, &model_forward, 3.0f);
	mc = query(id, above, below, MC_TEST_MODEL);
	ASSERT_EQ(model_collide(&mc), 1);
	expect_vec(mc.hit_point, brm::v3(0, 1.0f, 3.0f));
}

// ---------------------------------------------------------------------------------------------
// Swept spheres

TEST_F(ModelCollide, SweptSpheresTouchFacesAndEdges)
{
	const int id = load_id("box.brm",
		hull_model(brm::box(brm::v3(-5, -5, -5), brm::v3(5, 5, 5), 0), brm::BspLayout::Tmap2Tree));
	ASSERT_GE(id, 0);
	struct Case {
		const char* name;
		vec3d p0;
		vec3d p1;
		float radius;
		int hits;
		float dist;
		vec3d point;
		bool edge;
	} cases[] = {
		{"face", brm::v3(0, 0, -20), brm::v3(0, 0, 20), 1.0f, 1, 0.35f, brm::v3(0, 0, -5), false},
		{"grazes the edge x = 5", brm::v3(5.5f, 0, -20), brm::v3(5.5f, 0, 20), 1.0f, 1,
			(20.0f - 5.0f - std::sqrt(0.75f)) / 40.0f, brm::v3(5, 0, -5), true},
		{"passes clear of the edge", brm::v3(6.5f, 0, -20), brm::v3(6.5f, 0, 20), 1.0f, 0, 0, vm_zero_vector, false},
		{"stops before touching", brm::v3(0, 0, -20), brm::v3(0, 0, -6.5f), 1.0f, 0, 0, vm_zero_vector, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		mc_info mc = query(id, c.p0, c.p1, MC_TEST_MODEL | MC_SPHERE_SWEEP);
		mc.radius = c.radius;
		EXPECT_EQ(model_collide(&mc) > 0, c.hits > 0);
		if (c.hits == 0) {
			continue;
		}
		EXPECT_NEAR(mc.hit_dist, c.dist, EPS);
		expect_vec(mc.hit_point, c.point);
		EXPECT_EQ(mc.edge_hit, c.edge);
	}
}

TEST_F(ModelCollide, RefusedQueriesReportAndFindNothing)
{
	const int id = load_id("box.brm",
		hull_model(brm::box(brm::v3(-5, -5, -5), brm::v3(5, 5, 5), 0), brm::BspLayout::Tmap2Tree));
	ASSERT_GE(id, 0);
	mc_info both = query(id, brm::v3(0, 0, -20), brm::v3(0, 0, 20), MC_TEST_MODEL | MC_TEST_SHIELD);
	EXPECT_EQ(model_collide(&both), 0);
	EXPECT_TRUE(box_contains("Checking both shield and model!"));

	mc_info sphere = query(id, brm::v3(0, 0, -20), brm::v3(0, 0, 20), MC_TEST_MODEL | MC_SPHERE_SWEEP);
	sphere.radius = 0.0f;
	EXPECT_EQ(model_collide(&sphere), 0);
	EXPECT_TRUE(box_contains("Attempting to collide with a sphere, but the sphere's radius is <= 0.0f!"));

	mc_info bad_submodel = query(id, brm::v3(0, 0, -20), brm::v3(0, 0, 20), MC_TEST_MODEL | MC_SUBMODEL_ONLY);
	bad_submodel.submodel_num = 7;
	EXPECT_EQ(model_collide(&bad_submodel), 0);
}

// ---------------------------------------------------------------------------------------------
// Invisible polygons, all hits, submodels and instances

TEST_F(ModelCollide, InvisiblePolygonsHideTheirChainUnlessIncluded)
{
	// Texture 1 names a file that does not exist: its polygons are invisible. The back face comes
	// first in the bounds list, so the whole list is hidden from a plain query.
	brm::Geometry g = brm::box(brm::v3(-5, -5, -5), brm::v3(5, 5, 5), 0);
	g.polygons[0].texture = 1;
	brm::Model m = hull_model(g, brm::BspLayout::BoundsList);
	m.textures = {"hull", "nowhere"};
	const int id = load_id("inv.brm", m);
	ASSERT_GE(id, 0);
	mc_info plain = query(id, brm::v3(20, 0, 0), brm::v3(-20, 0, 0), MC_TEST_MODEL);
	EXPECT_EQ(model_collide(&plain), 0);
	mc_info included = query(id, brm::v3(20, 0, 0), brm::v3(-20, 0, 0), MC_TEST_MODEL | MC_INCLUDE_INVISIBLE);
	EXPECT_EQ(model_collide(&included), 1);
	EXPECT_NEAR(included.hit_dist, 0.375f, EPS);
	mc_info through_it = query(id, brm::v3(0, 0, -20), brm::v3(0, 0, 20), MC_TEST_MODEL | MC_INCLUDE_INVISIBLE);
	ASSERT_EQ(model_collide(&through_it), 1);
	EXPECT_EQ(through_it.hit_bitmap, -1);
}

TEST_F(ModelCollide, AllHitsListsEveryFaceInWorldSpace)
{
	const int id = load_id("box.brm",
		hull_model(brm::box(brm::v3(-5, -5, -5), brm::v3(5, 5, 5), 0), brm::BspLayout::Tmap2Tree));
	ASSERT_GE(id, 0);
	m_pos = brm::v3(0, 0, 50);
	mc_info mc = query(id, brm::v3(0, 0, 30), brm::v3(0, 0, 70), MC_TEST_MODEL | MC_ALL_HITS);
	EXPECT_EQ(model_collide(&mc), 2);
	ASSERT_EQ(mc.hit_points_all.size(), 2u);
	ASSERT_EQ(mc.hit_submodels_all.size(), 2u);
	float z[2] = {mc.hit_points_all[0].z, mc.hit_points_all[1].z};
	if (z[0] > z[1]) {
		std::swap(z[0], z[1]);
	}
	EXPECT_NEAR(z[0], 45.0f, EPS);
	EXPECT_NEAR(z[1], 55.0f, EPS);
}

TEST_F(ModelCollide, ChildrenFollowTheirInstanceAndCanBeExcluded)
{
	brm::Model m = small_model();
	m.submodels[0].props = "";
	const int id = load_id("small.brm", m);
	ASSERT_GE(id, 0);
	const int instance = model_create_instance(-1, id);
	polymodel_instance* pmi = model_get_instance(instance);

	// "left" sits at (-6, 0, 0), a 2-unit cube.
	mc_info rest = query(id, brm::v3(-6, 0, -20), brm::v3(-6, 0, 20), MC_TEST_MODEL);
	ASSERT_EQ(model_collide(&rest), 1);
	EXPECT_EQ(rest.hit_submodel, 1);
	expect_vec(rest.hit_point, brm::v3(0, 0, -1));
	expect_vec(rest.hit_point_world, brm::v3(-6, 0, -1));

	// Moved up by 3 and turned 90° about +y in the instance: its -x face now faces -z... every
	// face of a cube is alike, so the hit is the same face plane, 3 units higher.
	pmi->submodel[1].offset = brm::v3(0, 3, 0);
	mc_info moved = query(id, brm::v3(-6, 0, -20), brm::v3(-6, 0, 20), MC_TEST_MODEL);
	moved.model_instance_num = instance;
	EXPECT_EQ(model_collide(&moved), 0);
	mc_info moved_hit = query(id, brm::v3(-6, 3.5f, -20), brm::v3(-6, 3.5f, 20), MC_TEST_MODEL);
	moved_hit.model_instance_num = instance;
	ASSERT_EQ(model_collide(&moved_hit), 1);
	EXPECT_EQ(moved_hit.hit_submodel, 1);
	expect_vec(moved_hit.hit_point, brm::v3(0, 0.5f, -1));
	expect_vec(moved_hit.hit_point_world, brm::v3(-6, 3.5f, -1));

	// Excluded by the caller, blown off, or only the given submodel asked for.
	mc_info excluded = moved_hit;
	excluded.collision_checked.assign(3, 0);
	excluded.collision_checked[1] = 1;
	EXPECT_EQ(model_collide(&excluded), 0);
	pmi->submodel[1].blown_off = true;
	mc_info blown = moved_hit;
	blown.collision_checked.clear();
	EXPECT_EQ(model_collide(&blown), 0);
	pmi->submodel[1].blown_off = false;

	mc_info only = query(id, brm::v3(0, 0, -20), brm::v3(0, 0, 20), MC_TEST_MODEL | MC_SUBMODEL_ONLY);
	only.submodel_num = 1;
	ASSERT_EQ(model_collide(&only), 1);
	EXPECT_EQ(only.hit_submodel, 1);
	expect_vec(only.hit_point_world, brm::v3(0, 0, -1));
}

TEST_F(ModelCollide, LowerDetailsAndDetailBoxesChooseWhatIsTested)
{
	polymodel* pm = load("small.brm", small_model());
	ASSERT_NE(pm, nullptr);
	// "right" (a 2-unit cube) stands in as the hull's lower detail.
	pm->submodel[0].num_details = 1;
	pm->submodel[0].details[0] = 2;
	struct Case {
		const char* name;
		int lod;
		float z;
	} cases[] = {{"full detail", 0, -5.0f}, {"level 1", 1, -1.0f}, {"a level past the last one", 3, -1.0f}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		mc_info mc = query(pm->id, brm::v3(0, 0, -20), brm::v3(0, 0, 20), MC_TEST_MODEL);
		mc.lod = c.lod;
		ASSERT_EQ(model_collide(&mc), 1);
		EXPECT_EQ(mc.hit_submodel, 0);
		EXPECT_NEAR(mc.hit_point.z, c.z, EPS);
	}
	pm->submodel[0].num_details = 0;

	// Drawn only from within 20 units of its centre: from farther away a rendered-only query passes
	// through the hull's polygons, but still finds its children.
	pm->submodel[0].use_render_sphere = 1;
	pm->submodel[0].render_sphere_radius = 20.0f;
	const vec3d saved_eye = Eye_position;
	for (float eye_distance : {10.0f, 1000.0f}) {
		SCOPED_TRACE(eye_distance);
		Eye_position = brm::v3(0, 0, -eye_distance);
		mc_info hull = query(pm->id, brm::v3(0, 0, -20), brm::v3(0, 0, 20), MC_TEST_MODEL | MC_RENDERED_ONLY);
		EXPECT_EQ(model_collide(&hull), eye_distance < 20.0f ? 1 : 0);
		mc_info child = query(pm->id, brm::v3(-6, 0, -20), brm::v3(-6, 0, 20), MC_TEST_MODEL | MC_RENDERED_ONLY);
		EXPECT_EQ(model_collide(&child), 1);
	}
	Eye_position = saved_eye;
}

TEST_F(ModelCollide, NoCollisionSubmodelsAreSkippedWithTheirChildren)
{
	brm::Model m = small_model();
	m.submodels[1].props = "$no_collisions";
	const int id = load_id("nc.brm", m);
	ASSERT_GE(id, 0);
	mc_info left = query(id, brm::v3(-6, 0, -20), brm::v3(-6, 0, 20), MC_TEST_MODEL);
	EXPECT_EQ(model_collide(&left), 0);
	mc_info right = query(id, brm::v3(6, 0, -20), brm::v3(6, 0, 20), MC_TEST_MODEL);
	ASSERT_EQ(model_collide(&right), 1);
	EXPECT_EQ(right.hit_submodel, 2);
}

TEST_F(ModelCollide, QueriesOnSeveralThreadsKeepTheirOwnState)
{
	const int id = load_id("box.brm",
		hull_model(brm::box(brm::v3(-5, -5, -5), brm::v3(5, 5, 5), 0), brm::BspLayout::Tmap2Tree));
	ASSERT_GE(id, 0);
	// Each thread asks along its own axis and must always get its own face back.
	auto worker = [id](int axis, int* wrong) {
		vec3d p0 = vm_zero_vector;
		vec3d p1 = vm_zero_vector;
		p0.a1d[axis] = -20.0f;
		p1.a1d[axis] = 20.0f;
		for (int i = 0; i < 2000; ++i) {
			mc_info mc;
			mc.model_num = id;
			mc.orient = &vm_identity_matrix;
			mc.pos = &vm_zero_vector;
			mc.p0 = &p0;
			mc.p1 = &p1;
			mc.flags = MC_TEST_MODEL;
			if (model_collide(&mc) != 1 || std::fabs(mc.hit_point.a1d[axis] + 5.0f) > EPS ||
				std::fabs(mc.hit_normal.a1d[axis] + 1.0f) > EPS) {
				++*wrong;
			}
		}
	};
	const int before = Num_model_collide_calls;
	int wrong[3] = {};
	std::thread threads[3] = {std::thread(worker, 0, &wrong[0]), std::thread(worker, 1, &wrong[1]),
		std::thread(worker, 2, &wrong[2])};
	for (auto& t : threads) {
		t.join();
	}
	EXPECT_EQ(wrong[0] + wrong[1] + wrong[2], 0);
	EXPECT_EQ(Num_model_collide_calls - before, 6000);
}

// ---------------------------------------------------------------------------------------------
// Shield

TEST_F(ModelCollide, ShieldHitsWithAndWithoutItsTree)
{
	bool first = true;
	for (bool with_tree : {true, false}) {
		SCOPED_TRACE(with_tree ? "with tree" : "without tree");
		brm::Model m = hull_model(brm::box(brm::v3(-5, -5, -5), brm::v3(5, 5, 5), 0), brm::BspLayout::Tmap2Tree);
		m.has_shield = true;
		m.shield = brm::box_shield(brm::v3(-8, -8, -8), brm::v3(8, 8, 8));
		if (with_tree) {
			m.shield_tree = brm::shield_tree(m.shield);
		}
		const std::string name = with_tree ? "st.brm" : "sn.brm";
		polymodel* pm = first ? load(name, m) : load_more(name, m);
		first = false;
		ASSERT_NE(pm, nullptr);
		const int id = pm->id;
		EXPECT_EQ(pm->shield_collision_tree_size > 0, with_tree);

		mc_info ray = query(id, brm::v3(1, 2, -20), brm::v3(1, 2, 20), MC_TEST_SHIELD);
		ASSERT_EQ(model_collide(&ray), 1);
		EXPECT_EQ(ray.hit_submodel, -1);
		EXPECT_GE(ray.shield_hit_tri, 0);
		EXPECT_NEAR(ray.hit_dist, 0.3f, EPS);
		expect_vec(ray.hit_point_world, brm::v3(1, 2, -8));
		expect_vec(ray.hit_normal, brm::v3(0, 0, -1));

		mc_info sweep = query(id, brm::v3(-20, 0, 1), brm::v3(20, 0, 1), MC_TEST_SHIELD | MC_SPHERE_SWEEP);
		sweep.radius = 2.0f;
		ASSERT_GT(model_collide(&sweep), 0);
		EXPECT_GE(sweep.shield_hit_tri, 0);
		EXPECT_NEAR(sweep.hit_dist, 10.0f / 40.0f, EPS);

		mc_info miss = query(id, brm::v3(9, 0, -20), brm::v3(9, 0, 20), MC_TEST_SHIELD);
		EXPECT_EQ(model_collide(&miss), 0);
		EXPECT_EQ(miss.shield_hit_tri, -1);
		model_free_all();
	}
}

TEST_F(ModelCollide, HostileShieldTreesAreWalkedInsideTheirBytes)
{
	// The tree as stored, then made hostile: a leaf that names triangles past the shield and
	// counts past its node, and a split node whose children point back at itself.
	brm::Model m = hull_model(brm::box(brm::v3(-5, -5, -5), brm::v3(5, 5, 5), 0), brm::BspLayout::Tmap2Tree);
	m.has_shield = true;
	m.shield = brm::box_shield(brm::v3(-8, -8, -8), brm::v3(8, 8, 8));
	const int id = load_id("hs.brm", m);
	ASSERT_GE(id, 0);
	polymodel* pm = model_get(id);

	auto install = [&](const std::string& bytes) {
		pm->shield_collision_tree = shared_array<ubyte>::make(bytes.size());
		memcpy(pm->shield_collision_tree.get(), bytes.data(), bytes.size());
		pm->shield_collision_tree_size = static_cast<int>(bytes.size());
	};
	auto node = [](uint32_t type, uint32_t size, uint32_t a, uint32_t b) {
		brm::Bytes n;
		n.u32(type).u32(size).vec(brm::v3(-9, -9, -9)).vec(brm::v3(9, 9, 9)).u32(a).u32(b);
		return n;
	};
	struct Case {
		const char* name;
		std::string bytes;
	};
	brm::Bytes past_shield = node(1, 48, 3, 5000);
	past_shield.u32(0xFFFFFFF0u).u32(7);
	brm::Bytes long_count = node(1, 44, 0x40000000u, 0);
	long_count.u32(1);
	const Case cases[] = {
		{"leaf naming triangles outside the shield", past_shield.data()},
		{"leaf count past its node", long_count.data()},
		{"split pointing at itself", node(0, 40, 0, 0).data()},
		{"split pointing backwards", node(0, 40, static_cast<uint32_t>(-40), static_cast<uint32_t>(-1)).data()},
		{"truncated node", node(1, 40, 1, 0).data().substr(0, 30)},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		install(c.bytes);
		mc_info ray = query(id, brm::v3(1, 2, -20), brm::v3(1, 2, 20), MC_TEST_SHIELD);
		model_collide(&ray);
		EXPECT_TRUE(ray.shield_hit_tri == -1 || ray.shield_hit_tri < pm->shield.n_tris);
	}
	// Triangle 7 is a real one: the valid index of the first case is still tested.
	install(past_shield.data());
	mc_info ray = query(id, brm::v3(1, 2, -20), brm::v3(1, 2, 20), MC_TEST_SHIELD | MC_ALL_HITS);
	model_collide(&ray);
}

// ---------------------------------------------------------------------------------------------
// Hostile collision data

// Every index a tree holds lies inside its lists, and children come after their parents.
std::string tree_problem(const bsp_collision_tree& tree)
{
	for (size_t i = 0; i < tree.node_list.size(); ++i) {
		const bsp_collision_node& n = tree.node_list[i];
		for (int child : {n.front_child, n.back_child}) {
			if (child != -1 && (child <= static_cast<int>(i) || static_cast<size_t>(child) >= tree.node_list.size())) {
				return "node child out of order";
			}
		}
		if (n.leaf < -1 || n.leaf >= static_cast<int>(tree.leaf_list.size())) {
			return "node leaf outside";
		}
	}
	for (const bsp_collision_leaf& l : tree.leaf_list) {
		if (l.num_verts < 3 || l.num_verts > 25 || l.vert_start < 0 ||
			static_cast<size_t>(l.vert_start) + l.num_verts > tree.vert_list.size()) {
			return "leaf vertices outside";
		}
		if (l.next < -1 || l.next >= static_cast<int>(tree.leaf_list.size())) {
			return "leaf link outside";
		}
	}
	for (const model_tmap_vert& v : tree.vert_list) {
		if (v.vertnum < 0 || static_cast<size_t>(v.vertnum) >= tree.point_list.size()) {
			return "vertex outside the points";
		}
	}
	return "";
}

int32_t read_i32(const std::string& bytes, size_t offset)
{
	int32_t value;
	memcpy(&value, bytes.data() + offset, 4);
	return value;
}

void write_i32(std::string& bytes, size_t offset, int32_t value)
{
	memcpy(&bytes[offset], &value, 4);
}

TEST_F(ModelCollide, HostileCollisionDataIsRefusedOrCutWithAWarning)
{
	start();
	// Two faces of a box as TMAP2 blocks under one SORTNORM2 node; one face alone; and a bounds list.
	brm::Geometry two = brm::box(brm::v3(-5, -5, -5), brm::v3(5, 5, 5), 0);
	two.polygons.resize(2);
	brm::Geometry one = two;
	one.polygons.resize(1);
	const std::string split = brm::bsp_data(two, brm::BspLayout::Tmap2Tree);
	const std::string single = brm::bsp_data(one, brm::BspLayout::Tmap2Tree);
	const std::string list = brm::bsp_data(two, brm::BspLayout::BoundsList);
	const size_t node = static_cast<size_t>(read_i32(split, 4)); // the first block after the points
	const size_t poly = static_cast<size_t>(read_i32(single, 4));

	struct Case {
		const char* name;
		std::string bytes;
		const char* message;
		size_t leaves;
	};
	std::vector<Case> cases;
	auto patched = [](std::string bytes, size_t offset, int32_t value) {
		write_i32(bytes, offset, value);
		return bytes;
	};
	cases.push_back({"valid split", split, nullptr, 2});
	cases.push_back({"no point block first", patched(split, 0, OP_BOUNDBOX), "does not start with its points", 0});
	cases.push_back({"more points than the block holds", patched(split, 8, 1000000), "points that its point block", 0});
	cases.push_back({"point data offset past the block", patched(split, 16, 1 << 20), "run past their block", 0});
	cases.push_back({"front offset pointing backwards", patched(split, node + 8, -static_cast<int32_t>(node)),
		"does not point forward", 1});
	cases.push_back({"front offset past the data", patched(split, node + 8, 1 << 24), "does not point forward", 1});
	cases.push_back({"both offsets to one block", patched(split, node + 12, read_i32(split, node + 8)),
		"lead to the same block", 1});
	cases.push_back({"vertex index past the points", patched(single, poly + 52, 8), "names point 8", 0});
	cases.push_back({"negative vertex index", patched(single, poly + 52, -3), "names point -3", 0});
	cases.push_back({"texture id 64", patched(single, poly + 44, 64),
		"Model contains TMAP2 chunk with invalid texture id (64)!", 0});
	cases.push_back({"negative texture id", patched(single, poly + 44, -1), "invalid texture id (-1)!", 0});
	cases.push_back({"26 corners", patched(single, poly + 48, 26),
		"Model contains TMAP2 chunk with more than 25 vertices!", 0});
	cases.push_back({"two corners", patched(single, poly + 48, 2), "has 2 corners", 0});
	cases.push_back({"corner count past the data", patched(single, poly + 48, 20), "run past the data", 0});
	cases.push_back({"node block size past the data", patched(split, node + 4, 1 << 20), "does not fit", 0});
	cases.push_back({"negative polygon block size", patched(single, poly + 4, -16), "does not fit", 0});
	cases.push_back({"junk in a bounds list", patched(list, node + 32, 77), "block of type 77", 0});
	cases.push_back({"truncated", split.substr(0, node + 20), "does not fit", 0});

	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		presenter->boxes.clear();
		bsp_collision_tree tree;
		model_collide_parse_bsp(&tree, reinterpret_cast<const ubyte*>(c.bytes.data()), static_cast<int>(c.bytes.size()),
			2301, "hostile.brm");
		EXPECT_EQ(tree_problem(tree), "");
		EXPECT_EQ(tree.leaf_list.size(), c.leaves);
		if (c.message != nullptr) {
			EXPECT_TRUE(box_contains(c.message));
		} else {
			EXPECT_TRUE(presenter->boxes.empty());
		}
	}
}

TEST_F(ModelCollide, AFileNameIsNeverReadAsAFormat)
{
	start();
	const std::string bad = "\x05\0\0\0\x08\0\0\0";
	bsp_collision_tree tree;
	model_collide_parse_bsp(&tree, reinterpret_cast<const ubyte*>(bad.data()), static_cast<int>(bad.size()), 2301,
		"evil%s%n%d.brm");
	EXPECT_TRUE(box_contains("Model 'evil%s%n%d.brm': the collision data of a submodel does not start with its points"));
}

TEST_F(ModelCollide, AHostileModelStillLoadsAndAnswersQueries)
{
	// A self-referencing split in a whole model: the load goes on, the tree keeps what is sound,
	// and queries walk it.
	brm::Model m = hull_model(brm::box(brm::v3(-5, -5, -5), brm::v3(5, 5, 5), 0), brm::BspLayout::Tmap2Tree);
	std::string& bsp = m.submodels[0].bsp;
	const size_t node = static_cast<size_t>(read_i32(bsp, 4));
	write_i32(bsp, node + 12, -static_cast<int32_t>(node));
	const int id = load_id("hostile.brm", m);
	ASSERT_GE(id, 0);
	EXPECT_TRUE(box_contains("does not point forward"));
	mc_info mc = query(id, brm::v3(0, 0, -20), brm::v3(0, 0, 20), MC_TEST_MODEL);
	model_collide(&mc);
	EXPECT_EQ(tree_problem(*model_get_bsp_collision_tree(model_get(id)->submodel[0].collision_tree_index)), "");
}

} // namespace
