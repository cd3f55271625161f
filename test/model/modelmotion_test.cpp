// Submodel motion: turret aiming (toward a target, back without one, the turn limit of a base with
// a limited field of view), angles into orientations, replication to lower details and destroyed
// replacements, and the list of an object's moving submodels.

#include "model_fixture.h"

#include "model/animation/modelanimation.h"
#include "model/animation/modelanimation_segments.h"
#include "object/object.h"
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

vec3d unit(vec3d v)
{
	vm_normalize_in_place(&v);
	return v;
}

// A hull with a turret base "turret" on top (at (0, 5, 0), turning about +y) and its gun "barrel"
// (at (0, 1, 0) above the base, turning about +x).
brm::Model turret_model()
{
	brm::Model m;
	m.textures = {"hull"};
	m.detail_levels = {0};
	brm::Submodel hull;
	hull.number = 0;
	hull.name = "hull";
	hull.radius = 10.0f;
	hull.min = brm::v3(-5, -5, -5);
	hull.max = brm::v3(5, 5, 5);
	hull.bsp = brm::bsp_data(brm::box(hull.min, hull.max, 0), brm::BspLayout::Tmap2Tree);
	m.submodels.push_back(hull);
	brm::Submodel base;
	base.number = 1;
	base.name = "turret";
	base.parent = 0;
	base.offset = brm::v3(0, 5, 0);
	base.rotation_type = MOVEMENT_TYPE_TURRET;
	base.rotation_axis = MOVEMENT_AXIS_Y;
	base.bsp = brm::bsp_data(brm::box(brm::v3(-1, 0, -1), brm::v3(1, 1, 1), 0), brm::BspLayout::Tmap2Tree);
	m.submodels.push_back(base);
	brm::Submodel gun;
	gun.number = 2;
	gun.name = "barrel";
	gun.parent = 1;
	gun.offset = brm::v3(0, 1, 0);
	gun.rotation_type = MOVEMENT_TYPE_TURRET;
	gun.rotation_axis = MOVEMENT_AXIS_X;
	gun.bsp = brm::bsp_data(brm::box(brm::v3(-0.2f, 0, -0.2f), brm::v3(0.2f, 2, 0.2f), 0), brm::BspLayout::Tmap2Tree);
	m.submodels.push_back(gun);
	return m;
}

class ModelMotion : public ModelTest {
  protected:
	void SetUp() override
	{
		ModelTest::SetUp();
		m_saved_frametime = Frametime;
		m_turret.subobj_num = 1;
		m_turret.turret_gun_sobj = 2;
		m_turret.turret_num_firing_points = 1;
		m_turret.turret_norm = brm::v3(0, 1, 0);
		m_turret.turret_turning_rate = 100.0f;
		m_ss.system_info = &m_turret;
		m_obj.pos = brm::v3(0, 0, 0);
	}
	void TearDown() override
	{
		Frametime = m_saved_frametime;
		ship_reset_all();
		Objects[0] = object();
		ModelTest::TearDown();
	}

	float m_saved_frametime = 0.0f;
	subsystem_info m_turret;
	ship_subsys m_ss;
	object m_obj;
};

TEST_F(ModelMotion, ATurretAimsItsBaseAndGunAtTheTarget)
{
	polymodel* pm = load("turret.brm", turret_model());
	ASSERT_NE(pm, nullptr);
	polymodel_instance* pmi = model_get_instance(model_create_instance(-1, pm->id));
	Frametime = 1.0f;
	const vec3d forward = brm::v3(0, 0, 1);
	const vec3d up = brm::v3(0, 1, 0);
	// Targets all around, above and below; the ship itself turned and moved.
	const vec3d targets[] = {brm::v3(10, 6, 10), brm::v3(-20, 30, 5), brm::v3(3, 2, -40), brm::v3(-7, 1, -7)};
	vm_matrix_from_axis_angle(&m_obj.orient, 0.7f, &forward);
	m_obj.pos = brm::v3(50, -20, 8);
	for (const vec3d& local_target : targets) {
		SCOPED_TRACE(local_target.x);
		vec3d target;
		vm_local_to_world_dir(&target, &local_target, &m_obj.orient);
		vm_add_to(&target, &m_obj.pos);
		ASSERT_TRUE(model_rotate_gun(&m_obj, pm, pmi, &m_ss, &target));

		// The base's forward axis points at the target seen from above the base; the gun's up
		// axis straight at it.
		vec3d base_pivot;
		model_instance_local_to_global_point(&base_pivot, &vm_zero_vector, pm, pmi, 1, &m_obj.orient, &m_obj.pos);
		vec3d base_forward;
		model_instance_local_to_global_dir(&base_forward, &forward, pm, pmi, 1, &m_obj.orient);
		vec3d base_up;
		model_instance_local_to_global_dir(&base_up, &up, pm, pmi, 1, &m_obj.orient);
		vec3d to_target;
		vm_difference(&to_target, &target, &base_pivot);
		vm_subtract_scaled_from(&to_target, &base_up, vm_dot(&to_target, &base_up));
		expect_vec(base_forward, unit(to_target));

		vec3d gun_pivot;
		model_instance_local_to_global_point(&gun_pivot, &vm_zero_vector, pm, pmi, 2, &m_obj.orient, &m_obj.pos);
		vec3d gun_up;
		model_instance_local_to_global_dir(&gun_up, &up, pm, pmi, 2, &m_obj.orient);
		vm_difference(&to_target, &target, &gun_pivot);
		expect_vec(gun_up, unit(to_target));
	}
}

TEST_F(ModelMotion, TurnsAreLimitedByTheStepAndTheBaseFieldOfView)
{
	polymodel* pm = load("turret.brm", turret_model());
	ASSERT_NE(pm, nullptr);
	polymodel_instance* pmi = model_get_instance(model_create_instance(-1, pm->id));
	submodel_instance& base = pmi->submodel[1];
	submodel_instance& gun = pmi->submodel[2];
	struct Case {
		const char* name;
		float base_fov;
		float start;
		float goal;
		float expected;
	} cases[] = {
		// Without a target the goal is the previous angle, at a third of the rate: step 0.1.
		{"free base takes the short way through pi", -1.0f, 3.0f, 3.3f, 3.1f},
		{"limited base turns the long way through 0", 0.5f, 3.0f, 3.3f, 2.9f},
		{"limited base reaches a near goal", 0.5f, 1.0f, 1.05f, 1.05f},
		{"free base wraps through 0", -1.0f, 0.05f, 6.2f, 0.05f - 0.1f + VM_TWO_PI},
	};
	m_turret.turret_turning_rate = 3.0f;
	Frametime = 0.1f;
	m_turret.turret_base_rotation_snd = 1;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		m_turret.turret_y_fov = c.base_fov;
		base.cur_angle = c.start;
		base.prev_angle = c.goal;
		gun.cur_angle = 0.0f;
		gun.prev_angle = 0.0f;
		ASSERT_TRUE(model_rotate_gun(&m_obj, pm, pmi, &m_ss, nullptr));
		EXPECT_NEAR(base.cur_angle, c.expected, EPS);
		EXPECT_GT(m_ss.base_rotation_rate_pct, 0.0f);
		EXPECT_LE(m_ss.base_rotation_rate_pct, 1.0f);
		EXPECT_EQ(m_ss.gun_rotation_rate_pct, 0.0f);
	}

	// The aim error is kept when the class asks for it.
	m_turret.flags.set(Model::Subsystem_Flags::Turret_aim_error);
	m_turret.turret_y_fov = -1.0f;
	base.cur_angle = 0.0f;
	base.prev_angle = 1.0f;
	gun.cur_angle = 0.0f;
	gun.prev_angle = 0.0f;
	model_rotate_gun(&m_obj, pm, pmi, &m_ss, nullptr);
	EXPECT_NEAR(m_ss.turret_aim_error, 0.9f, EPS);
}

TEST_F(ModelMotion, ATurretWithoutASeparateGunIsLeftAlone)
{
	polymodel* pm = load("turret.brm", turret_model());
	ASSERT_NE(pm, nullptr);
	polymodel_instance* pmi = model_get_instance(model_create_instance(-1, pm->id));
	pmi->submodel[1].cur_angle = 1.0f;
	const vec3d target = brm::v3(10, 10, 10);
	for (int gun : {1, -1}) {
		m_turret.turret_gun_sobj = gun;
		EXPECT_FALSE(model_rotate_gun(&m_obj, pm, pmi, &m_ss, &target));
		EXPECT_EQ(pmi->submodel[1].cur_angle, 1.0f);
	}
	// A gun the model does not have is refused too.
	m_turret.turret_gun_sobj = 9;
	EXPECT_FALSE(model_rotate_gun(&m_obj, pm, pmi, &m_ss, &target));
}

TEST_F(ModelMotion, AnglesBecomeOrientationsAboutTheSubmodelsAxis)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	struct Case {
		const char* name;
		int axis_id;
		float angle;
		float stored;
		pbh_angles expected;
	} cases[] = {
		{"x is pitch", MOVEMENT_AXIS_X, 0.5f, 0.5f, {0.5f, 0, 0}},
		{"z is bank", MOVEMENT_AXIS_Z, 0.5f, 0.5f, {0, 0.5f, 0}},
		{"y is heading", MOVEMENT_AXIS_Y, 0.5f, 0.5f, {0, 0, 0.5f}},
		{"negative wraps up", MOVEMENT_AXIS_Y, -0.5f, VM_TWO_PI - 0.5f, {0, 0, VM_TWO_PI - 0.5f}},
		{"several turns wrap down", MOVEMENT_AXIS_Y, 3 * VM_TWO_PI + 1.0f, 1.0f, {0, 0, 1.0f}},
		{"not a number becomes 0", MOVEMENT_AXIS_Y, nan, 0.0f, {0, 0, 0}},
		{"infinite becomes 0", MOVEMENT_AXIS_X, inf, 0.0f, {0, 0, 0}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		bsp_info sm;
		sm.rotation_axis_id = c.axis_id;
		submodel_instance smi;
		smi.cur_angle = c.angle;
		submodel_angle_to_orientation(&sm, &smi);
		EXPECT_NEAR(smi.cur_angle, c.stored, EPS);
		matrix expected;
		vm_matrix_from_pbh(&expected, &c.expected);
		for (int i = 0; i < 9; ++i) {
			EXPECT_NEAR(smi.canonical_orient.a1d[i], expected.a1d[i], EPS);
		}
	}
	// A huge angle comes into range at once instead of by 2π steps that no longer change it.
	bsp_info sm;
	sm.rotation_axis_id = MOVEMENT_AXIS_Y;
	submodel_instance smi;
	smi.cur_angle = 1e30f;
	submodel_angle_to_orientation(&sm, &smi);
	EXPECT_GE(smi.cur_angle, 0.0f);
	EXPECT_LE(smi.cur_angle, VM_TWO_PI);

	// Any other axis code turns about the free axis.
	sm.rotation_axis_id = MOVEMENT_AXIS_OTHER;
	sm.rotation_axis = unit(brm::v3(1, 1, 0));
	smi.cur_angle = 1.0f;
	submodel_angle_to_orientation(&sm, &smi);
	matrix expected;
	vm_matrix_from_axis_angle(&expected, 1.0f, &sm.rotation_axis);
	for (int i = 0; i < 9; ++i) {
		EXPECT_NEAR(smi.canonical_orient.a1d[i], expected.a1d[i], EPS);
	}
}

TEST_F(ModelMotion, ReplicationShowsDestroyedReplacementsAndFeedsLowerDetails)
{
	polymodel* pm = load("small.brm", small_model());
	ASSERT_NE(pm, nullptr);
	polymodel_instance* pmi = model_get_instance(model_create_instance(-1, pm->id));
	// "right" stands in as the destroyed replacement of "left", and "hull" has "right" as a
	// lower detail.
	pm->submodel[1].destroyed_replacement = 2;
	submodel_instance& left = pmi->submodel[1];
	submodel_instance& right = pmi->submodel[2];

	left.blown_off = true;
	left.cur_angle = 1.25f;
	left.offset = brm::v3(1, 2, 3);
	model_replicate_submodel_instance(pm, pmi, nullptr, 1, 0);
	EXPECT_FALSE(right.blown_off);
	EXPECT_EQ(right.cur_angle, 1.25f);
	expect_vec(right.offset, brm::v3(1, 2, 3));

	// A hidden replacement stays hidden when asked.
	right.blown_off = true;
	model_replicate_submodel_instance(pm, pmi, nullptr, 1, SUBMODEL_REPLICATE_KEEP_REPLACEMENT_HIDDEN);
	EXPECT_TRUE(right.blown_off);

	model_replicate_submodel_instance(pm, pmi, nullptr, 1, SUBMODEL_REPLICATE_INTACT);
	EXPECT_FALSE(left.blown_off);
	EXPECT_TRUE(right.blown_off);

	pm->submodel[1].destroyed_replacement = -1;
	pm->submodel[0].num_details = 1;
	pm->submodel[0].details[0] = 2;
	pmi->submodel[0].cur_angle = 2.5f;
	pmi->submodel[0].canonical_orient.rvec = brm::v3(0, 1, 0);
	model_replicate_submodel_instance(pm, pmi, nullptr, 0, 0);
	EXPECT_EQ(right.cur_angle, 2.5f);
	expect_vec(right.canonical_orient.rvec, brm::v3(0, 1, 0));

	presenter->boxes.clear();
	model_replicate_submodel_instance(pm, pmi, nullptr, 3, 0);
	EXPECT_TRUE(box_contains("Submodel number (3) which should be updated is out of range!"));
}

TEST_F(ModelMotion, MovingSubmodelsAreThoseThatTurnedALittle)
{
	brm::Model m = small_model();
	m.submodels[1].rotation_type = MOVEMENT_TYPE_REGULAR;
	m.submodels[1].rotation_axis = MOVEMENT_AXIS_Z;
	m.submodels[1].props = "$rotate=10";
	polymodel* pm = load("spin.brm", m);
	ASSERT_NE(pm, nullptr);
	const int instance = model_create_instance(0, pm->id);
	polymodel_instance* pmi = model_get_instance(instance);

	Ship_info.emplace_back();
	Ship_info[0].model_num = pm->id;
	Ships[0].objnum = 0;
	Ships[0].ship_info_index = 0;
	Ships[0].model_instance_num = instance;
	Objects[0].type = OBJ_SHIP;
	Objects[0].instance = 0;

	const vec3d axis = brm::v3(0, 0, 1);
	struct Case {
		const char* name;
		float degrees;
		bool listed;
	} cases[] = {{"turned 10 degrees", 10.0f, true}, {"turned 45 degrees", 45.0f, false}, {"still", 0.0f, true}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		pmi->submodel[1].canonical_prev_orient = vm_identity_matrix;
		vm_matrix_from_axis_angle(&pmi->submodel[1].canonical_orient, c.degrees * VM_DEGREES_TO_RADIANS, &axis);
		ZRK_vector<int> moving;
		model_get_moving_submodel_list(moving, &Objects[0]);
		EXPECT_EQ(moving == ZRK_vector<int>{1}, c.listed);
		if (!c.listed) {
			EXPECT_TRUE(moving.empty());
		}
	}

	// A blown-off submodel and a non-colliding one are skipped; a movable one is listed.
	pmi->submodel[1].canonical_orient = vm_identity_matrix;
	pmi->submodel[1].blown_off = true;
	pm->submodel[2].flags.set(Model::Submodel_flags::Can_move);
	ZRK_vector<int> moving;
	model_get_moving_submodel_list(moving, &Objects[0]);
	EXPECT_EQ(moving, ZRK_vector<int>{2});

	// Other objects have no moving submodels.
	Objects[1].type = OBJ_WAYPOINT;
	moving.clear();
	model_get_moving_submodel_list(moving, &Objects[1]);
	EXPECT_TRUE(moving.empty());
	Objects[1] = object();
}

TEST_F(ModelMotion, MotionPredicatesAndRates)
{
	submodel_instance smi;
	smi.offset = brm::v3(0, 3, 4);
	EXPECT_TRUE(submodel_moved_less_than(&smi, 5.1f));
	EXPECT_FALSE(submodel_moved_less_than(&smi, 5.0f));
	const vec3d axis = brm::v3(0, 1, 0);
	vm_matrix_from_axis_angle(&smi.canonical_orient, 0.5f, &axis);
	EXPECT_TRUE(submodel_rotated_less_than(&smi, 0.6f));
	EXPECT_FALSE(submodel_rotated_less_than(&smi, 0.4f));

	bsp_info sm;
	sm.intrinsic_rotation_rate = 1.5f;
	sm.rotation_acceleration = 0.5f;
	sm.translation_rate = 2.0f;
	sm.translation_acceleration = 0.25f;
	smi.current_turn_rate = 9.0f;
	smi.current_shift_rate = 9.0f;
	submodel_instance_reset_rates(&sm, &smi);
	EXPECT_EQ(smi.current_turn_rate, 0.0f);
	EXPECT_EQ(smi.current_shift_rate, 0.0f);
	EXPECT_EQ(smi.desired_turn_rate, 1.5f);
	EXPECT_EQ(smi.turn_accel, 0.5f);
	EXPECT_EQ(smi.desired_shift_rate, 2.0f);
	EXPECT_EQ(smi.shift_accel, 0.25f);
}

TEST_F(ModelMotion, MarkingAMovableSubtreeAndTheInitialPose)
{
	polymodel* pm = load("turret.brm", turret_model());
	ASSERT_NE(pm, nullptr);
	pm->submodel[1].flags.remove(Model::Submodel_flags::Can_move);
	pm->submodel[2].flags.remove(Model::Submodel_flags::Can_move);
	model_mark_movable_subtree(pm, 1);
	EXPECT_FALSE(pm->submodel[0].flags[Model::Submodel_flags::Can_move]);
	EXPECT_TRUE(pm->submodel[1].flags[Model::Submodel_flags::Can_move]);
	EXPECT_TRUE(pm->submodel[2].flags[Model::Submodel_flags::Can_move]);

	// The initial pose copies each movable submodel's state to its lower detail.
	const int instance = model_create_instance(-1, pm->id);
	polymodel_instance* pmi = model_get_instance(instance);
	pm->submodel[1].num_details = 1;
	pm->submodel[1].details[0] = 0;
	pmi->submodel[1].cur_angle = 0.75f;
	ship_info sip;
	model_set_initial_pose(&sip, instance);
	EXPECT_EQ(pmi->submodel[0].cur_angle, 0.75f);

	// With an initial animation in the class that turns the base: the base is posed and the pose is
	// copied on to its lower detail.
	auto initial = std::make_shared<animation::ModelAnimation>(true, false, false, nullptr);
	initial->setRootSegment(std::make_shared<animation::ModelAnimationSegmentSetAngle>(
		std::make_shared<animation::ModelAnimationSubmodel>("turret"), 0.5f));
	sip.animations.emplace(initial, "pose", "", animation::ModelAnimationTriggerType::Initial,
		animation::SUBTYPE_DEFAULT, 1);
	model_set_initial_pose(&sip, instance);
	const matrix posed = pmi->submodel[1].canonical_orient;
	EXPECT_FALSE(vm_matrix_is_identity(&posed));
	for (int i = 0; i < 9; ++i) {
		EXPECT_NEAR(pmi->submodel[0].canonical_orient.a1d[i], posed.a1d[i], EPS);
	}
	sip.animations.clearInstanceData(pmi);
}

} // namespace
