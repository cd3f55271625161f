#include "camera/camera.h"

#include "hud/hud.h"
#include "io/timer.h"
#include "model/model_fixture.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "options/Option.h"
#include "options/OptionRegistry.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

uint64_t Fake_ms = 0;
uint64_t fake_counter()
{
	return Fake_ms * 1'000'000;
}

class Cameras_ : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_ms = 1000;
		timer_set_counter_source(fake_counter, 1'000'000'000);
		timer_init();
		timer_game_update();
		camera_close();
		Viewer_mode = 0;
		HUD_draw = true;
	}
	void TearDown() override
	{
		camera_close();
		Camera_view_changed = nullptr;
		Viewer_mode = 0;
		HUD_draw = true;
		timer_set_counter_source(nullptr, 0);
	}

	static void advance(int ms)
	{
		Fake_ms += static_cast<uint64_t>(ms);
		timer_game_update();
	}

	static vec3d position_of(camera* cam)
	{
		vec3d pos;
		camera_get_info(cam, &pos, nullptr);
		return pos;
	}
};

void expect_vec(const vec3d& got, float x, float y, float z)
{
	EXPECT_NEAR(got.x, x, 1e-3f);
	EXPECT_NEAR(got.y, y, 1e-3f);
	EXPECT_NEAR(got.z, z, 1e-3f);
}

TEST_F(Cameras_, HandlesNamesAndDeletion)
{
	const camera_handle first = camera_create();
	ASSERT_TRUE(first.isValid());
	EXPECT_STREQ(first.getCamera()->name, "Camera 1");
	const camera_handle named = camera_create("A name that is far longer than thirty-one characters");
	EXPECT_EQ(std::string(named.getCamera()->name), "A name that is far longer than ");

	EXPECT_EQ(camera_lookup("camera 1"), first);
	camera_delete(first);
	EXPECT_FALSE(first.isValid());
	EXPECT_EQ(first.getCamera(), nullptr);
	EXPECT_FALSE(camera_lookup("Camera 1").isValid());

	// A new camera takes a new entry and signature; the old handle stays invalid.
	const camera_handle next = camera_create();
	EXPECT_EQ(next.getIndex(), 2);
	EXPECT_STREQ(next.getCamera()->name, "Camera 3");
	EXPECT_FALSE(first.isValid());
	EXPECT_EQ(camera_count(), 3);
	EXPECT_FALSE(camera_handle_at(0).isValid());
	EXPECT_EQ(camera_handle_at(2), next);
	EXPECT_FALSE(camera_handle_at(3).isValid());
	EXPECT_FALSE(camera_handle().isValid());
}

TEST_F(Cameras_, PositionsAreFixedOrMovedOverTime)
{
	const vec3d start = vm_make_vec(1.0f, 2.0f, 3.0f);
	camera* cam = camera_create(nullptr, &start).getCamera();
	ASSERT_NE(cam, nullptr);
	EXPECT_TRUE(cam->flags & CAM_STATIONARY_POS);
	expect_vec(position_of(cam), 1.0f, 2.0f, 3.0f);

	// Two seconds at constant speed, then it stays.
	const vec3d goal = vm_make_vec(1.0f, 2.0f, 23.0f);
	camera_set_position(cam, &goal, 2.0f);
	EXPECT_FALSE(cam->flags & CAM_STATIONARY_POS);
	advance(500);
	expect_vec(position_of(cam), 1.0f, 2.0f, 8.0f);
	advance(500);
	expect_vec(position_of(cam), 1.0f, 2.0f, 13.0f);
	advance(1000);
	expect_vec(position_of(cam), 1.0f, 2.0f, 23.0f);
	advance(5000);
	expect_vec(position_of(cam), 1.0f, 2.0f, 23.0f);

	// A null position comes to a stop from the present speed.
	const vec3d far = vm_make_vec(1.0f, 2.0f, 123.0f);
	camera_set_position(cam, &far, 10.0f);
	advance(1000);
	camera_set_position(cam, nullptr, 2.0f, 2.0f);
	advance(2000);
	const vec3d stopped = position_of(cam);
	advance(3000);
	expect_vec(position_of(cam), stopped.x, stopped.y, stopped.z);
	EXPECT_NEAR(stopped.z, 23.0f + 10.0f + 10.0f, 1e-2f);
}

TEST_F(Cameras_, AHostCarriesTheOffsetAlongItsAxes)
{
	const vec3d host_pos = vm_make_vec(100.0f, 0.0f, 0.0f);
	// Turned so that its forward axis is world +x.
	matrix turned;
	vm_matrix_from_floats(&turned, 0, 0, -1, 0, 1, 0, 1, 0, 0);
	const int objnum = obj_create(OBJ_RAW_BRM, -1, -1, &turned, &host_pos, 5.0f, {});
	ASSERT_GE(objnum, 0);

	const vec3d offset = vm_make_vec(0.0f, 0.0f, 10.0f);
	camera* cam = camera_create(nullptr, &offset).getCamera();
	camera_set_object_host(cam, &Objects[objnum]);
	vec3d pos;
	matrix ori;
	camera_get_info(cam, &pos, &ori);
	expect_vec(pos, 110.0f, 0.0f, 0.0f);
	expect_vec(ori.fvec, 1.0f, 0.0f, 0.0f);

	// A target at the origin turns the camera round to face it.
	const vec3d origin = vm_zero_vector;
	const int target = obj_create(OBJ_RAW_BRM, -1, -1, nullptr, &origin, 5.0f, {});
	ASSERT_GE(target, 0);
	camera_set_object_target(cam, &Objects[target]);
	camera_get_info(cam, &pos, &ori);
	expect_vec(ori.fvec, -1.0f, 0.0f, 0.0f);

	// Once the host's slot goes, the camera stops riding on it.
	Objects[objnum].type = OBJ_NONE;
	EXPECT_EQ(camera_get_object_host(cam), nullptr);
	Objects[target].type = OBJ_NONE;
}

TEST_F(Cameras_, FacingAPoint)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	const vec3d at = vm_make_vec(0.0f, 0.0f, 0.0f);
	camera* cam = camera_create(nullptr, &at).getCamera();

	const vec3d up_there = vm_make_vec(0.0f, 50.0f, 0.0f);
	camera_face_point(cam, &up_there);
	matrix ori;
	camera_get_info(cam, nullptr, &ori);
	expect_vec(ori.fvec, 0.0f, 1.0f, 0.0f);
	EXPECT_TRUE(presenter->boxes.empty());

	camera_face_point(cam, &at);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Camera tried to point to self"), std::string::npos);
	camera_get_info(cam, nullptr, &ori);
	expect_vec(ori.fvec, 0.0f, 1.0f, 0.0f);
}

TEST_F(Cameras_, ZoomMovesOrHoldsStill)
{
	camera* cam = camera_create().getCamera();
	EXPECT_FLOAT_EQ(std::get<float>(camera_get_fov(cam)), std::get<float>(Default_fov));

	camera_set_zoom(cam, 1.25f, 1.0f);
	advance(500);
	EXPECT_NEAR(std::get<float>(camera_get_fov(cam)), 1.0f, 1e-4f);
	advance(500);
	EXPECT_NEAR(std::get<float>(camera_get_fov(cam)), 1.25f, 1e-4f);

	// A field of view of 0 over a second does not head for 0: a zoom at rest stays where it is.
	camera_set_zoom(cam, 0.0f, 1.0f);
	advance(1000);
	EXPECT_NEAR(std::get<float>(camera_get_fov(cam)), 1.25f, 1e-4f);

	camera_set_zoom(cam, 0.5f);
	EXPECT_TRUE(cam->flags & CAM_STATIONARY_FOV);
	EXPECT_FLOAT_EQ(std::get<float>(camera_get_fov(cam)), 0.5f);
}

TEST_F(Cameras_, CurrentCameraHidesAndRestoresTheHud)
{
	int changes = 0;
	Camera_view_changed = [&changes] { ++changes; };
	const camera_handle a = camera_create();
	const camera_handle b = camera_create();

	EXPECT_FALSE(camera_set_current(camera_handle()));
	EXPECT_EQ(changes, 0);

	EXPECT_TRUE(camera_set_current(a));
	EXPECT_TRUE(camera_set_current(a));
	EXPECT_EQ(changes, 1);
	EXPECT_TRUE(Viewer_mode & VM_FREECAMERA);
	EXPECT_FALSE(HUD_draw);
	EXPECT_TRUE(camera_set_current(b));
	EXPECT_EQ(changes, 2);
	EXPECT_EQ(camera_get_current(), b);

	camera_release_current();
	EXPECT_FALSE(Viewer_mode & VM_FREECAMERA);
	EXPECT_TRUE(HUD_draw);

	// A release without a saved value leaves the player's own switch alone.
	HUD_draw = false;
	camera_release_current();
	EXPECT_FALSE(HUD_draw);

	test::ScopedValue<bool> hud_stays(Cutscene_camera_displays_hud, true);
	HUD_draw = true;
	EXPECT_TRUE(camera_set_current(a));
	EXPECT_TRUE(HUD_draw);
}

TEST_F(Cameras_, FieldOfViewOptions)
{
	const options::OptionBase* fov = options::OptionRegistry::instance().findOption("Graphics.FOV");
	ASSERT_NE(fov, nullptr);
	EXPECT_EQ(fov->getRange().first, CAMERA_FOV_MIN);
	EXPECT_EQ(fov->getRange().second, CAMERA_FOV_MAX);
	const auto* typed = dynamic_cast<const options::Option<float>*>(fov);
	ASSERT_NE(typed, nullptr);
	EXPECT_EQ(typed->valueDescription(0.785398f).display, "45.0\xC2\xB0");
	EXPECT_NE(options::OptionRegistry::instance().findOption("Graphics.CockpitFOV"), nullptr);
	EXPECT_NE(options::OptionRegistry::instance().findOption("Graphics.CockpitFOVToggle"), nullptr);
}

} // namespace


namespace {

class CameraOnAModel : public test::ModelTest {
  protected:
	void TearDown() override
	{
		camera_close();
		for (int objnum : m_objects) {
			Objects[objnum] = object{};
		}
		Raw_model_objects.clear();
		ModelTest::TearDown();
	}

	// A raw model object of the sample ship at the position, with its own model instance.
	int ship_at(const vec3d& pos)
	{
		polymodel* pm = load("ship.brm", test::brm::sample_ship({}));
		EXPECT_NE(pm, nullptr);
		const int objnum = obj_create(OBJ_RAW_BRM, -1, 7, &vm_identity_matrix, &pos, pm ? pm->rad : 1.0f, {});
		EXPECT_GE(objnum, 0);
		m_objects.push_back(objnum);
		Raw_model_objects[7] = {pm->id, model_create_instance(objnum, pm->id)};
		m_pm = pm;
		return objnum;
	}

	polymodel* m_pm = nullptr;

  private:
	std::vector<int> m_objects;
};

TEST_F(CameraOnAModel, AHostSubmodelWithAnEyePointViewsFromTheEye)
{
	const vec3d host_pos = vm_make_vec(100.0f, 0.0f, 0.0f);
	const int objnum = ship_at(host_pos);
	ASSERT_NE(m_pm, nullptr);
	ASSERT_GE(m_pm->n_eyes, 1);
	const eye_point eye = m_pm->eyes[0];

	const vec3d offset = vm_make_vec(0.0f, 1.0f, 0.0f);
	camera* cam = camera_create(nullptr, &offset, &vm_identity_matrix).getCamera();
	camera_set_object_host(cam, &Objects[objnum], eye.parent);
	vec3d pos;
	matrix ori;
	camera_get_info(cam, &pos, &ori);
	expect_vec(pos, 100.0f + eye.position.x, eye.position.y + 1.0f, eye.position.z);
	expect_vec(ori.fvec, eye.normal.x, eye.normal.y, eye.normal.z);

	// A target's submodel is faced at its world position, not the target's centre.
	camera_set_object_host(cam, nullptr);
	const vec3d origin = vm_zero_vector;
	camera_set_position(cam, &origin);
	camera_set_object_target(cam, &Objects[objnum], eye.parent);
	camera_get_info(cam, &pos, &ori);
	vec3d want;
	vm_sum(&want, &host_pos, &m_pm->submodel[eye.parent].offset);
	vm_normalize_in_place(&want);
	expect_vec(ori.fvec, want.x, want.y, want.z);
}

} // namespace

namespace {

TEST_F(CameraOnAModel, AHostTurretGivesItsFiringPointsAndFacing)
{
	polymodel* pm = load("ship.brm", test::brm::sample_ship({}));
	ASSERT_NE(pm, nullptr);
	ship_info sip;
	sip.model_num = pm->id;
	test::ScopedValue<ZRK_vector<ship_info>> classes(Ship_info, {sip});

	subsystem_info turret;
	turret.type = SUBSYSTEM_TURRET;
	// Submodel 1 carries no eye point, which would take precedence.
	turret.subobj_num = 1;
	turret.turret_gun_sobj = 1;
	turret.turret_num_firing_points = 2;
	turret.turret_firing_point[0] = vm_make_vec(0.0f, 0.0f, 0.0f);
	turret.turret_firing_point[1] = vm_make_vec(2.0f, 0.0f, 0.0f);
	turret.turret_norm = vm_make_vec(0.0f, 0.0f, 3.0f);

	const vec3d host_pos = vm_make_vec(50.0f, 0.0f, 0.0f);
	const int objnum = obj_create(OBJ_SHIP, -1, 0, &vm_identity_matrix, &host_pos, pm->rad, {});
	ASSERT_GE(objnum, 0);
	Ships[0].objnum = objnum;
	Ships[0].ship_info_index = 0;
	Ships[0].model_instance_num = model_create_instance(objnum, pm->id);
	Ships[0].subsystems.resize(1);
	Ships[0].subsystems[0].system_info = &turret;

	camera* cam = camera_create(nullptr, &vm_zero_vector, &vm_identity_matrix).getCamera();
	camera_set_object_host(cam, &Objects[objnum], 1);
	ASSERT_TRUE(cam->func_custom_position);
	vec3d pos;
	matrix ori;
	camera_get_info(cam, &pos, &ori);
	vec3d sm_offset = vm_zero_vector;
	for (int sm = 1; sm >= 0; sm = pm->submodel[sm].parent) {
		vm_add_to(&sm_offset, &pm->submodel[sm].offset);
	}
	expect_vec(pos, 51.0001f + sm_offset.x, sm_offset.y, sm_offset.z);
	expect_vec(ori.fvec, 0.0f, 0.0f, 1.0f);

	// Any other submodel is no turret: the callbacks are gone.
	camera_set_object_host(cam, &Objects[objnum], 2);
	EXPECT_FALSE(cam->func_custom_position);

	Ships[0] = ship{};
	Objects[objnum] = object{};
}

} // namespace
