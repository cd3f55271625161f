// Model instances: the table with its reuse of the highest free number, the state each instance
// starts with, the models that move on their own, and the transforms through a chain of submodel
// frames, out to the world and back.

#include "model_fixture.h"

#include "render/3d.h"
#include "util/recording_renderer.h"

#include <cmath>

namespace {

using test::ModelTest;
namespace brm = test::brm;

constexpr float EPS = 1e-4f;

void expect_vec(const vec3d& actual, const vec3d& expected)
{
	EXPECT_NEAR(actual.x, expected.x, EPS);
	EXPECT_NEAR(actual.y, expected.y, EPS);
	EXPECT_NEAR(actual.z, expected.z, EPS);
}

matrix rotation_about(const vec3d& axis, float angle)
{
	matrix m;
	vm_matrix_from_axis_angle(&m, angle, &axis);
	return m;
}

class ModelInstances : public ModelTest {};

TEST_F(ModelInstances, FreedNumbersAreReusedHighestFirst)
{
	write_model("m.brm", small_model());
	start();
	const int id = model_load("m.brm");
	for (int i = 0; i < 8; ++i) {
		EXPECT_EQ(model_create_instance(-1, id), i);
	}
	model_delete_instance(2);
	model_delete_instance(5);
	EXPECT_EQ(model_create_instance(-1, id), 5);
	EXPECT_EQ(model_create_instance(-2, id), 2);
	EXPECT_EQ(model_create_instance(4999, id), 8);
	EXPECT_EQ(model_instance_count(), 9);
	EXPECT_EQ(model_get_instance(2)->objnum, -2);

	presenter->boxes.clear();
	EXPECT_EQ(model_get_instance(9), nullptr);
	EXPECT_FALSE(presenter->boxes.empty());
	model_create_instance(5000, id);
	EXPECT_TRUE(box_contains("objnum must be -1 (none), -2 (player cockpit) or a valid object index!"));

	model_delete_all_instances();
	EXPECT_EQ(model_instance_count(), 0);
}

TEST_F(ModelInstances, DestroyedPiecesStartBlownOffAndIntrinsicMotionIsRecorded)
{
	brm::Model m = small_model();
	m.submodels[2].name = "left-destroyed";
	m.submodels[1].props = "$dumb_rotate_rate=2";
	m.submodels[1].rotation_axis = 1;
	write_model("m.brm", m);
	start();
	const int id = model_load("m.brm");
	const int n = model_create_instance(7, id);
	const polymodel_instance* pmi = model_get_instance(n);
	ASSERT_EQ(pmi->submodel.size(), 3u);
	EXPECT_FALSE(pmi->submodel[1].blown_off);
	EXPECT_TRUE(pmi->submodel[2].blown_off);
	EXPECT_FLOAT_EQ(pmi->submodel[1].current_turn_rate, 2.0f);
	EXPECT_FLOAT_EQ(pmi->submodel[1].desired_turn_rate, 2.0f);
	ASSERT_EQ(Intrinsic_motions.count(n), 1u);
	EXPECT_TRUE(Intrinsic_motions[n].is_object);
	EXPECT_EQ(Intrinsic_motions[n].submodel_list, std::vector<int>{1});
	model_delete_instance(n);
	EXPECT_EQ(Intrinsic_motions.count(n), 0u);
}

// A chain of three submodels under a root, each with a fixed offset, a current rotation and a
// current translation, and an object frame around it all.
class InstanceChain : public ModelInstances {
  protected:
	void SetUp() override
	{
		ModelInstances::SetUp();
		brm::Model m = small_model();
		m.submodels.push_back(m.submodels[2]);
		m.submodels[1].name = "arm";
		m.submodels[1].offset = brm::v3(0, 2, 0);
		m.submodels[2].name = "forearm";
		m.submodels[2].parent = 1;
		m.submodels[2].offset = brm::v3(0, 0, 3);
		m.submodels[3].number = 3;
		m.submodels[3].name = "hand";
		m.submodels[3].parent = 2;
		m.submodels[3].offset = brm::v3(1, 0, 0);
		write_model("chain.brm", m);
		start();
		m_pm = model_get(model_load("chain.brm"));
		m_pmi = model_get_instance(model_create_instance(-1, m_pm->id));

		// Quarter turns, written as rows so that the numbers can be followed by hand.
		auto rows = [](vec3d r, vec3d u, vec3d f) {
			matrix m;
			vm_matrix_from_rows(&m, &r, &u, &f);
			return m;
		};
		m_pmi->submodel[1].canonical_orient = rows(brm::v3(0, 0, -1), brm::v3(0, 1, 0), brm::v3(1, 0, 0));
		m_pmi->submodel[2].canonical_orient = rows(brm::v3(1, 0, 0), brm::v3(0, 0, 1), brm::v3(0, -1, 0));
		m_pmi->submodel[3].canonical_orient = rows(brm::v3(0, 1, 0), brm::v3(-1, 0, 0), brm::v3(0, 0, 1));
		m_pmi->submodel[2].offset = brm::v3(0, 0, 1);
		m_object_orient = rotation_about(vm_z_axis, 1.5707963f);
		m_object_pos = brm::v3(100, 0, 0);
	}

	// Each link by hand: rotate out of the link's rotation, then add its offsets.
	vec3d by_hand(vec3d p, int submodel) const
	{
		for (int mn = submodel; mn > 0; mn = m_pm->submodel[mn].parent) {
			vec3d rotated;
			vm_local_to_world_dir(&rotated, &p, &m_pmi->submodel[mn].canonical_orient);
			vm_add_to(&rotated, &m_pmi->submodel[mn].offset);
			vm_add_to(&rotated, &m_pm->submodel[mn].offset);
			p = rotated;
		}
		return p;
	}

	polymodel* m_pm = nullptr;
	polymodel_instance* m_pmi = nullptr;
	matrix m_object_orient;
	vec3d m_object_pos;
};

TEST_F(InstanceChain, PointsGoOutThroughEveryLinkAndTheObjectAndBack)
{
	const vec3d local = brm::v3(0.5f, -1, 2);
	const vec3d in_model = by_hand(local, 3);

	vec3d out;
	model_instance_local_to_global_point(&out, &local, m_pm, m_pmi, 3);
	expect_vec(out, in_model);

	vec3d world;
	model_instance_local_to_global_point(&world, &local, m_pm, m_pmi, 3, &m_object_orient, &m_object_pos);
	vec3d expected;
	vm_local_to_world_dir(&expected, &in_model, &m_object_orient);
	vm_add_to(&expected, &m_object_pos);
	expect_vec(world, expected);

	// By hand: the hand's origin is (1, 0, 0) in the forearm; the forearm's turn keeps it and its
	// offsets (0, 0, 1) + (0, 0, 3) make (1, 0, 4); the arm's rows make that (4, 0, -1), and its
	// offset (0, 2, 0) gives (4, 2, -1).
	vec3d origin;
	model_instance_local_to_global_point(&origin, &vm_zero_vector, m_pm, m_pmi, 3);
	expect_vec(origin, brm::v3(4, 2, -1));

	vec3d back;
	model_instance_global_to_local_point(&back, &world, m_pm, m_pmi, 3, &m_object_orient, &m_object_pos);
	expect_vec(back, local);

	// Orientation without position leaves both in the model frame.
	vec3d half;
	model_instance_local_to_global_point(&half, &local, m_pm, m_pmi, 3, &m_object_orient, nullptr);
	expect_vec(half, in_model);

	// The previous frame is used when asked for.
	m_pmi->submodel[1].canonical_prev_orient = vm_identity_matrix;
	m_pmi->submodel[2].canonical_prev_orient = vm_identity_matrix;
	m_pmi->submodel[3].canonical_prev_orient = vm_identity_matrix;
	vec3d previous;
	model_instance_local_to_global_point(&previous, &local, m_pm, m_pmi, 3, nullptr, nullptr, true);
	expect_vec(previous, brm::v3(0.5f + 1 + 0 + 0, -1 + 0 + 0 + 2, 2 + 0 + 3 + 0));
}

TEST_F(InstanceChain, DirectionsNormalsAndFramesGoOutAndBack)
{
	const vec3d dir = brm::v3(0, 0, 1);
	vec3d out;
	model_instance_local_to_global_dir(&out, &dir, m_pm, m_pmi, 3, &m_object_orient);
	vec3d back;
	model_instance_global_to_local_dir(&back, &out, m_pm, m_pmi, 3, &m_object_orient);
	expect_vec(back, dir);

	vec3d in_model = by_hand(dir, 3);
	const vec3d origin = by_hand(vm_zero_vector, 3);
	vm_subtract_from(&in_model, &origin);
	vec3d expected;
	vm_local_to_world_dir(&expected, &in_model, &m_object_orient);
	expect_vec(out, expected);

	vec3d point;
	vec3d normal;
	model_instance_local_to_global_point_normal(&point, &normal, &vm_zero_vector, &dir, m_pm, m_pmi, 3,
		&m_object_orient, &m_object_pos);
	expect_vec(normal, expected);

	const matrix frame = rotation_about(vm_y_axis, 0.3f);
	vec3d frame_point;
	matrix world_frame;
	model_instance_local_to_global_point_orient(&frame_point, &world_frame, &vm_zero_vector, &frame, m_pm, m_pmi, 3,
		&m_object_orient, &m_object_pos);
	// The frame's forward row goes out as a direction does.
	vec3d forward;
	model_instance_local_to_global_dir(&forward, &frame.fvec, m_pm, m_pmi, 3, &m_object_orient);
	expect_vec(world_frame.fvec, forward);
	matrix local_frame;
	vec3d local_point;
	model_instance_global_to_local_point_orient(&local_point, &local_frame, &frame_point, &world_frame, m_pm, m_pmi,
		3, &m_object_orient, &m_object_pos);
	expect_vec(local_point, vm_zero_vector);
	for (int row = 0; row < 3; ++row) {
		expect_vec(local_frame.vec[row], frame.vec[row]);
	}
}

TEST_F(InstanceChain, TheRootAndTheModelFrameAddNothing)
{
	m_pmi->submodel[0].canonical_orient = rotation_about(vm_x_axis, 1.0f);
	m_pmi->submodel[0].offset = brm::v3(9, 9, 9);
	const vec3d p = brm::v3(1, 2, 3);
	vec3d out;
	model_instance_local_to_global_point(&out, &p, m_pm, m_pmi, 0);
	expect_vec(out, p);
	model_instance_local_to_global_point(&out, &p, m_pm, m_pmi, -1, &m_object_orient, &m_object_pos);
	vec3d expected;
	vm_local_to_world_dir(&expected, &p, &m_object_orient);
	vm_add_to(&expected, &m_object_pos);
	expect_vec(out, expected);

	// Without an instance only the fixed offsets count.
	model_local_to_global_point(&out, &vm_zero_vector, m_pm, 3);
	expect_vec(out, brm::v3(1, 2, 3));
	model_find_submodel_offset(&out, m_pm, 2);
	expect_vec(out, brm::v3(0, 2, 3));
}

TEST_F(InstanceChain, TheRotationAxisOfATriggeredSubmodelIsTheInstances)
{
	m_pm->submodel[1].rotation_type = MOVEMENT_TYPE_TRIGGERED;
	m_pm->submodel[1].rotation_axis = vm_x_axis;
	m_pmi->submodel[1].rotation_axis = vm_z_axis;
	vec3d model_axis;
	vec3d world_axis;
	model_instance_get_rotation_axis_world(&model_axis, &world_axis, m_pm, m_pmi, 1, nullptr);
	expect_vec(model_axis, vm_z_axis);
	// Turned by the arm's own rotation (a quarter turn about y).
	expect_vec(world_axis, brm::v3(1, 0, 0));

	m_pm->submodel[1].rotation_type = MOVEMENT_TYPE_REGULAR;
	model_instance_get_rotation_axis_world(&model_axis, &world_axis, m_pm, m_pmi, 1, nullptr);
	expect_vec(model_axis, vm_x_axis);
}

TEST_F(ModelInstances, ScreenBoundsOfSpheresAndModels)
{
	write_model("m.brm", small_model());
	start();
	const int id = model_load("m.brm");

	test::ScopedScreen screen;
	gr_screen.max_w = gr_screen.clip_width = 800;
	gr_screen.max_h = gr_screen.clip_height = 600;
	g3_start_frame(0);
	const fov_t zoom = 0.75f;
	const vec3d eye = vm_zero_vector;
	g3_set_view_matrix(&eye, &vm_identity_matrix, &zoom);

	int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
	const vec3d ahead = brm::v3(0, 0, 100);
	EXPECT_EQ(model_sphere_screen_bounds(10.0f, &ahead, &x1, &y1, &x2, &y2), 0);
	EXPECT_LT(x1, 400);
	EXPECT_GT(x2, 400);
	EXPECT_LT(y1, 300);
	EXPECT_GT(y2, 300);
	EXPECT_EQ(x2 - x1, y2 - y1);
	EXPECT_EQ(model_sphere_screen_bounds(10.0f, &eye, &x1, &y1, &x2, &y2), 2) << "a point at the viewer";
	const vec3d behind = brm::v3(0, 0, -100);
	EXPECT_EQ(model_sphere_screen_bounds(10.0f, &behind, nullptr, nullptr, nullptr, nullptr), 2);

	EXPECT_EQ(model_screen_bounds(id, &vm_identity_matrix, &ahead, &x1, &y1, &x2, &y2), 0);
	EXPECT_EQ(submodel_screen_bounds(id, 1, &vm_identity_matrix, &ahead, &x1, &y1, &x2, &y2), 0);
	EXPECT_EQ(submodel_screen_bounds(id, 7, &vm_identity_matrix, &ahead, &x1, &y1, &x2, &y2), 1);
	EXPECT_EQ(model_screen_bounds(id, &vm_identity_matrix, &behind, &x1, &y1, &x2, &y2), 2);
	EXPECT_EQ(instance_depth, 0) << "every bounds query pops its instance frame";
	g3_end_frame();
}

} // namespace
