// Subsystem properties of submodels: the subsystem type by name, turret limits, rotation and
// translation with their stepped forms and accelerations, the property searches that tell letter
// case apart or not, and the copy to a second ship class.

#include "model_fixture.h"

#include "ship/ship.h"

#include <cmath>
#include <cstring>

namespace {

using test::ModelTest;
namespace brm = test::brm;

constexpr float TWO_PI = 6.2831855f;

// A loaded model with one submodel per case, so that each case's properties reach a real submodel.
class SubsystemProperties : public ModelTest {
  protected:
	// Applies the text to a fresh record for submodel 1 ("left") of the small model.
	subsystem_info apply(const char* props, const char* submodel_name = "left")
	{
		if (m_id < 0) {
			write_model("s.brm", small_model());
			start();
			m_id = model_load("s.brm");
		}
		polymodel* pm = model_get(m_id);
		pm->submodel[1] = bsp_info();
		strcpy(pm->submodel[1].name, "left");
		subsystem_info record;
		record.subobj_num = 1;
		record.model_num = m_id;
		presenter->boxes.clear();
		model_set_subsystem_properties(m_id, &record, props, submodel_name);
		return record;
	}
	bsp_info& left() { return model_get(m_id)->submodel[1]; }

	int m_id = -1;
};

TEST_F(SubsystemProperties, TheTypeComesFromTheFirstKnownWordOfTheSubmodelName)
{
	const struct {
		const char* name;
		int type;
	} cases[] = {{"turret01-engine", SUBSYSTEM_ENGINE}, {"RadarDish", SUBSYSTEM_RADAR},
		{"navigation", SUBSYSTEM_NAVIGATION}, {"commlink-communication", SUBSYSTEM_COMMUNICATION},
		{"weapons", SUBSYSTEM_WEAPONS}, {"sensor2", SUBSYSTEM_SENSORS}, {"solarpanel", SUBSYSTEM_SOLAR},
		{"gasbag", SUBSYSTEM_GAS_COLLECT}, {"activator", SUBSYSTEM_ACTIVATION}, {"bridge", SUBSYSTEM_UNKNOWN}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const subsystem_info record = apply("$name=Shown Name", c.name);
		EXPECT_EQ(record.type, c.type);
		EXPECT_STREQ(record.name, "Shown Name");
	}
	EXPECT_TRUE(model_logged("Subsystem 'bridge' on ship s.brm is not recognized as a common subsystem type"));
	EXPECT_STREQ(apply("", "bridge").name, "bridge");
}

TEST_F(SubsystemProperties, TurretLimitsAreClampedCosinesUnlessTheTableGaveThem)
{
	const float pi = 3.14159265f;
	const struct {
		const char* props;
		float fov;
		float base_fov;
		float max_fov;
	} cases[] = {
		{"", 0.0f, -1.0f, 1.0f},
		{"$fov=90\n$base_fov=120\n$MAX_FOV=45", std::cos(pi / 4.0f), std::cos(pi / 3.0f), std::cos(pi / 4.0f)},
		{"$fov=400\n$max_fov=120", -1.0f, -1.0f, 1.0f},
		{"$fov=-10\n$max_fov=-5", 1.0f, -1.0f, 0.0f},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.props);
		const subsystem_info record = apply(c.props, "turret07");
		EXPECT_EQ(record.type, SUBSYSTEM_TURRET);
		EXPECT_NEAR(record.turret_fov, c.fov, 1e-5f);
		EXPECT_NEAR(record.turret_y_fov, c.base_fov, 1e-5f);
		EXPECT_NEAR(record.turret_max_fov, c.max_fov, 1e-5f);
	}

	apply("", "turret07");
	subsystem_info table_record;
	table_record.subobj_num = 1;
	table_record.turret_fov = 0.25f;
	table_record.flags.set(Model::Subsystem_Flags::Fov_edited);
	model_set_subsystem_properties(m_id, &table_record, "$fov=90\n$crewspot=gunner", "turret07");
	EXPECT_FLOAT_EQ(table_record.turret_fov, 0.25f);
	EXPECT_TRUE(table_record.flags[Model::Subsystem_Flags::Crewpoint]);
	EXPECT_STREQ(table_record.crewspot, "gunner");
}

TEST_F(SubsystemProperties, RotationRatesTurnTimesAndAccelerations)
{
	subsystem_info record = apply("$rotate=10");
	EXPECT_TRUE(record.flags[Model::Subsystem_Flags::Rotates]);
	EXPECT_NEAR(left().intrinsic_rotation_rate, TWO_PI / 10.0f, 1e-6f);
	EXPECT_FLOAT_EQ(left().rotation_acceleration, 0.5f);

	apply("$rotate_rate=3\n$rotate_accel=instant");
	EXPECT_FLOAT_EQ(left().intrinsic_rotation_rate, 3.0f);
	EXPECT_FLOAT_EQ(left().rotation_acceleration, 0.0f);
	EXPECT_TRUE(left().flags[Model::Submodel_flags::Instant_rotation]);

	apply("$rotate_time=0\n$rotate_accel=-2");
	EXPECT_FLOAT_EQ(left().intrinsic_rotation_rate, 1.0f);
	EXPECT_FLOAT_EQ(left().rotation_acceleration, 2.0f);
	EXPECT_TRUE(warned("Rotation has a turn time of 0 for subsystem 'left' on ship s.brm!"));
	EXPECT_TRUE(warned("Model s.brm, submodel left, $rotate_accel -2.000000 cannot be negative!"));

	// The rotation names are searched with their exact letter case.
	record = apply("$ROTATE=10");
	EXPECT_FALSE(record.flags[Model::Subsystem_Flags::Rotates]);
	EXPECT_FLOAT_EQ(left().intrinsic_rotation_rate, 0.0f);

	record = apply("$pbank=3\n$rotate=4");
	EXPECT_TRUE(record.flags[Model::Subsystem_Flags::Has_bank]);
	EXPECT_EQ(record.bank_value, 3);

	record = apply("$triggered");
	EXPECT_TRUE(record.flags[Model::Subsystem_Flags::Triggered]);
	EXPECT_TRUE(record.flags[Model::Subsystem_Flags::Rotates]);
	EXPECT_TRUE(record.flags[Model::Subsystem_Flags::Translates]);
}

TEST_F(SubsystemProperties, SteppedRotationAndTranslation)
{
	subsystem_info record = apply("$rotate=-10\n$Stepped\n$steps=4\n$t_transit=2\n$fraction_accel=0.25");
	ASSERT_NE(record.stepped_rotation_info, nullptr);
	const stepped_rotation& step = *record.stepped_rotation_info;
	EXPECT_TRUE(record.flags[Model::Subsystem_Flags::Stepped_rotate]);
	EXPECT_EQ(step.backwards, 1);
	EXPECT_FLOAT_EQ(step.t_pause, 2.0f);
	EXPECT_NEAR(step.max_turn_rate, (TWO_PI / 4.0f) / (0.75f * 2.0f), 1e-5f);
	EXPECT_NEAR(step.max_turn_accel, (TWO_PI / 4.0f) / (0.75f * 0.25f * 4.0f), 1e-5f);
	EXPECT_FLOAT_EQ(left().intrinsic_rotation_rate, 0.0f) << "a stepped rotation leaves the rate alone";

	record = apply("$rotate=10\n$stepped\n$steps=0\n$t_paused=-1\n$fraction_accel=0");
	EXPECT_EQ(record.stepped_rotation_info->num_steps, 8);
	EXPECT_FLOAT_EQ(record.stepped_rotation_info->t_pause, 2.0f);
	EXPECT_FLOAT_EQ(record.stepped_rotation_info->max_turn_accel, 0.0f);
	EXPECT_TRUE(std::isfinite(record.stepped_rotation_info->max_turn_rate));
	EXPECT_TRUE(warned("In model s.brm, subsystem left, $steps must be greater than 0!"));
	EXPECT_TRUE(warned("In model s.brm, subsystem left, $t_paused must not be negative!"));

	record = apply("$rotate=10\n$stepped\n$fraction_accel=0.7");
	EXPECT_FLOAT_EQ(record.stepped_rotation_info->fraction, 0.3f);

	record = apply("$translate=5\n$translate_accel=instant");
	EXPECT_TRUE(record.flags[Model::Subsystem_Flags::Translates]);
	EXPECT_FLOAT_EQ(left().translation_rate, 5.0f);
	EXPECT_TRUE(left().flags[Model::Submodel_flags::Instant_translation]);

	record = apply("$translate_rate=-5\n$stepped\n$step_distance=10\n$reverse_after_step=FALSE");
	ASSERT_NE(record.stepped_translation_info, nullptr);
	const stepped_translation& slide = *record.stepped_translation_info;
	EXPECT_EQ(slide.reverse_after_step, 0);
	EXPECT_EQ(slide.backwards, 1);
	EXPECT_FLOAT_EQ(slide.t_transit, 2.0f);
	EXPECT_NEAR(slide.max_velocity, 10.0f / (0.7f * 2.0f), 1e-4f);
	EXPECT_FLOAT_EQ(left().translation_rate, 0.0f);

	// A rotation wins over a translation; the dumb rotation and look-at ask for none of both.
	record = apply("$rotate=10\n$translate=5");
	EXPECT_FALSE(record.flags[Model::Subsystem_Flags::Translates]);
	record = apply("$dumb_rotate=3\n$rotate=10");
	EXPECT_FALSE(record.flags[Model::Subsystem_Flags::Rotates]);
	EXPECT_TRUE(warned("Subsystem 'left' on ship s.brm cannot have both rotation and dumb-rotation!"));
	record = apply("$look_at=right\n$rotate=10");
	EXPECT_FALSE(record.flags[Model::Subsystem_Flags::Rotates]);
	EXPECT_TRUE(warned("Subsystem 'left' on ship s.brm cannot have both rotation and look-at!"));
}

TEST_F(SubsystemProperties, ASecondClassWithTheSameModelGetsTheModelsData)
{
	subsystem_info source[2];
	strcpy(source[0].subobj_name, "turret01");
	source[0].subobj_num = 4;
	source[0].type = SUBSYSTEM_TURRET;
	source[0].turret_fov = 0.5f;
	source[0].turret_num_firing_points = 2;
	source[0].turret_firing_point[1] = vm_make_vec(1, 2, 3);
	source[0].flags.set(Model::Subsystem_Flags::Rotates);
	source[0].flags.set(Model::Subsystem_Flags::Crewpoint);
	strcpy(source[0].crewspot, "gunner");
	strcpy(source[1].subobj_name, "engines");
	source[1].subobj_num = 6;

	subsystem_info dest[2];
	strcpy(dest[0].subobj_name, "engine");
	strcpy(dest[1].subobj_name, "Turret01");
	dest[1].flags.set(Model::Subsystem_Flags::Fov_edited);
	model_copy_subsystem_data(2, dest, source);
	EXPECT_EQ(dest[1].subobj_num, 4);
	EXPECT_FLOAT_EQ(dest[1].turret_fov, 0.5f);
	EXPECT_FLOAT_EQ(dest[1].turret_firing_point[1].z, 3.0f);
	EXPECT_TRUE(dest[1].flags[Model::Subsystem_Flags::Rotates]);
	EXPECT_TRUE(dest[1].flags[Model::Subsystem_Flags::Fov_edited]) << "flags are only added";
	EXPECT_STREQ(dest[1].crewspot, "gunner");
	EXPECT_EQ(dest[0].subobj_num, 6);

	strcpy(dest[0].subobj_name, "thruster");
	model_copy_subsystem_data(2, dest, source);
	EXPECT_TRUE(box_contains("Subsystem 'engines' could not be matched between two ship classes that share a model."));
}

} // namespace
