// Segment kinds over a loaded model: instant sets of an angle, offset and orientation with their
// target modes, the motion profile of timed movements (the worked numbers of the format), and
// rotations and translations in their frames.

#include "animation_fixture.h"

#include "model/animation/modelanimation_segments.h"

#include <cmath>

namespace {

using namespace animation;
using test::AnimationModelTest;

constexpr float EPS = 1e-3f;
constexpr float DEG = 0.017453292f;

// ---------------------------------------------------------------------------------------------
// The motion profile of one axis

struct AxisCase {
	const char* name;
	std::optional<float> target, velocity, time, acceleration;
	float velocityUsed, distance, duration;
	std::optional<float> accelerationTime;
	std::vector<std::pair<float, float>> samples; // (t, distance covered)
};

TEST(MovementProfile, WorkedNumbers)
{
	const AxisCase cases[] = {
		{"angle and time", 90 * DEG, std::nullopt, 2.0f, std::nullopt, 45 * DEG, 90 * DEG, 2.0f, std::nullopt,
			{{1.0f, 45 * DEG}, {3.0f, 90 * DEG}}},
		{"angle and velocity", 180 * DEG, 45 * DEG, std::nullopt, std::nullopt, 45 * DEG, 180 * DEG, 4.0f, std::nullopt,
			{{2.0f, 90 * DEG}, {5.0f, 180 * DEG}}},
		{"trapezoid", 10.0f, 2.0f, std::nullopt, 1.0f, 2.0f, 10.0f, 7.0f, 2.0f,
			{{2.0f, 2.0f}, {5.0f, 8.0f}, {7.0f, 10.0f}}},
		{"triangle", 1.0f, 2.0f, std::nullopt, 1.0f, 2.0f, 1.0f, 2.0f, 1.0f, {{1.0f, 0.5f}, {2.0f, 1.0f}}},
		{"velocity, time and acceleration", std::nullopt, 2.0f, 10.0f, 1.0f, 2.0f, 16.0f, 10.0f, 2.0f,
			{{10.0f, 16.0f}}},
		{"short of the velocity", std::nullopt, 2.0f, 3.0f, 1.0f, 2.0f, 2.25f, 3.0f, 1.5f, {{3.0f, 2.25f}}},
		{"target, time and acceleration", 10.0f, std::nullopt, 4.0f, 4.0f, 3.1010f, 10.0f, 4.0f, 0.7753f,
			{{4.0f, 10.0f}}},
		{"cannot cover the distance", 10.0f, std::nullopt, 4.0f, 1.0f, 2.0f, 10.0f, 4.0f, 2.0f, {{4.0f, 4.0f}}},
		{"negative target", -90 * DEG, 30 * DEG, std::nullopt, std::nullopt, -30 * DEG, -90 * DEG, 3.0f, std::nullopt,
			{{1.0f, -30 * DEG}, {4.0f, -90 * DEG}}},
		{"no motion on this axis", 0.0f, 30 * DEG, std::nullopt, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, {{1.0f, 0.0f}}},
		// An acceleration of 0 is no acceleration, not a division by zero.
		{"zero acceleration", 10.0f, 2.0f, std::nullopt, 0.0f, 2.0f, 10.0f, 5.0f, std::nullopt, {{2.5f, 5.0f}}},
		{"zero acceleration with a time", 10.0f, std::nullopt, 4.0f, 0.0f, 2.5f, 10.0f, 4.0f, std::nullopt,
			{{2.0f, 5.0f}}},
	};
	for (const AxisCase& c : cases) {
		MovementAxis axis;
		bool zeroVelocity = false;
		EXPECT_TRUE(movement_prepare_axis(axis, c.target, c.velocity, c.time, c.acceleration, zeroVelocity)) << c.name;
		EXPECT_FALSE(zeroVelocity) << c.name;
		EXPECT_NEAR(axis.velocity, c.velocityUsed, EPS) << c.name;
		EXPECT_NEAR(axis.target, c.distance, EPS) << c.name;
		EXPECT_NEAR(axis.time, c.duration, EPS) << c.name;
		EXPECT_EQ(axis.accelerationTime.has_value(), c.accelerationTime.has_value()) << c.name;
		if (c.accelerationTime && axis.accelerationTime) {
			EXPECT_NEAR(*axis.accelerationTime, *c.accelerationTime, EPS) << c.name;
		}
		for (const auto& sample : c.samples) {
			EXPECT_NEAR(movement_distance_at(axis, sample.first), sample.second, EPS) << c.name << " t=" << sample.first;
			EXPECT_FALSE(std::isnan(movement_distance_at(axis, sample.first))) << c.name;
		}
	}
}

TEST(MovementProfile, ZeroVelocityAndBadTimesAreFlagged)
{
	MovementAxis axis;
	bool zeroVelocity = false;
	EXPECT_TRUE(movement_prepare_axis(axis, 3.0f, 0.0f, std::nullopt, std::nullopt, zeroVelocity));
	EXPECT_TRUE(zeroVelocity);
	EXPECT_EQ(axis.velocity, 1.0f);
	EXPECT_EQ(axis.time, 3.0f);
	EXPECT_FALSE(movement_prepare_axis(axis, 3.0f, std::nullopt, 0.0f, std::nullopt, zeroVelocity));
	EXPECT_FALSE(movement_prepare_axis(axis, std::nullopt, 1.0f, -1.0f, 1.0f, zeroVelocity));
}

// ---------------------------------------------------------------------------------------------
// Segments on submodels

class Segments : public AnimationModelTest {
  protected:
	void SetUp() override
	{
		AnimationModelTest::SetUp();
		m_pmi = instance();
		m_door = m_set.getSubmodel("door");
	}

	// Prepares the segment with the two buffers and returns the pose at the time.
	SubmodelStateEntry run(ModelAnimationSegment& segment, float time)
	{
		segment.prepare(m_current, m_base, m_pmi);
		SubmodelStateBuffer buffer = m_current;
		segment.computeState(buffer, time, m_pmi->id);
		return buffer[m_door];
	}

	static matrix from_pbh(float p, float h, float b)
	{
		const pbh_angles a{p, b, h};
		matrix m;
		vm_matrix_from_pbh(&m, &a);
		return m;
	}

	static void expect_matrix(const matrix& actual, const matrix& expected, const char* what = "")
	{
		for (int i = 0; i < 9; ++i) {
			EXPECT_NEAR(actual.a1d[i], expected.a1d[i], EPS) << what << " " << i;
		}
	}

	polymodel_instance* m_pmi = nullptr;
	ModelAnimationSet m_set{"Cruiser"};
	std::shared_ptr<ModelAnimationSubmodel> m_door;
	SubmodelStateBuffer m_current;
	SubmodelStateBuffer m_base;
};

TEST_F(Segments, SetAngleTurnsAboutTheSubmodelsAxis)
{
	struct Case {
		int axis_id;
		vec3d axis;
		matrix expected;
	};
	const float a = 90 * DEG;
	matrix free;
	const vec3d diagonal = vm_make_vec(0.6f, 0.8f, 0.0f);
	vm_matrix_from_axis_angle(&free, a, &diagonal);
	const Case cases[] = {{MOVEMENT_AXIS_X, vm_x_axis, from_pbh(a, 0, 0)}, {MOVEMENT_AXIS_Y, vm_y_axis, from_pbh(0, a, 0)},
		{MOVEMENT_AXIS_Z, vm_z_axis, from_pbh(0, 0, a)}, {MOVEMENT_AXIS_OTHER, diagonal, free}};
	polymodel* pm = model_get(m_pmi->model_num);
	for (const Case& c : cases) {
		set_axis(pm, 1, c.axis_id, c.axis);
		ModelAnimationSegmentSetAngle segment(m_door, a);
		const SubmodelStateEntry entry = run(segment, 0.0f);
		EXPECT_TRUE(entry.modified);
		expect_matrix(entry.state.orientation, c.expected);
		EXPECT_EQ(segment.getDuration(m_pmi->id), 0.0f);
	}
	// A submodel the model does not have turns by nothing.
	ModelAnimationSegmentSetAngle missing(m_set.getSubmodel("nothing"), a);
	missing.prepare(m_current, m_base, m_pmi);
	expect_matrix(missing.m_rot, vm_identity_matrix);
}

TEST_F(Segments, SetOffsetModes)
{
	m_current[m_door].state.offset = vm_make_vec(0, 2, 0); // where other animations hold it
	m_base[m_door].state.offset = vm_make_vec(0, 1, 0);    // where this animation found it
	struct Case {
		ModelAnimationTargetMode mode;
		float y;
	};
	const Case cases[] = {{ModelAnimationTargetMode::Relative, 7.0f}, {ModelAnimationTargetMode::Local, 6.0f},
		{ModelAnimationTargetMode::Absolute, 5.0f}};
	for (const Case& c : cases) {
		ModelAnimationSegmentSetOffset segment(m_door, vm_make_vec(0, 5, 0), c.mode);
		EXPECT_NEAR(run(segment, 0.0f).state.offset.y, c.y, EPS) << static_cast<int>(c.mode);
	}
}

TEST_F(Segments, SetOrientationModesReachTheTarget)
{
	m_current[m_door].state.orientation = from_pbh(0.4f, 0, 0);
	m_base[m_door].state.orientation = from_pbh(0.1f, 0, 0);
	const pbh_angles target{0.5f, 0.0f, 0.0f};
	ModelAnimationSegmentSetOrientation absolute(m_door, target, ModelAnimationTargetMode::Absolute);
	expect_matrix(run(absolute, 0.0f).state.orientation, from_pbh(0.5f, 0, 0), "absolute");
	ModelAnimationSegmentSetOrientation local(m_door, target, ModelAnimationTargetMode::Local);
	expect_matrix(run(local, 0.0f).state.orientation, from_pbh(0.8f, 0, 0), "local");
	ModelAnimationSegmentSetOrientation relative(m_door, target, ModelAnimationTargetMode::Relative);
	expect_matrix(run(relative, 0.0f).state.orientation, from_pbh(0.9f, 0, 0), "relative");
}

TEST_F(Segments, RotationTurnsOverTime)
{
	const pbh_angles target{90 * DEG, 0.0f, 180 * DEG};
	const pbh_angles velocity{45 * DEG, 45 * DEG, 45 * DEG};
	ModelAnimationSegmentRotation rotation(m_door, target, velocity, std::nullopt, std::nullopt);
	expect_matrix(run(rotation, 1.0f).state.orientation, from_pbh(45 * DEG, 45 * DEG, 0), "t=1");
	EXPECT_NEAR(rotation.getDuration(m_pmi->id), 4.0f, EPS);
	// Pitch has arrived after 2 s and stays.
	expect_matrix(run(rotation, 3.0f).state.orientation, from_pbh(90 * DEG, 135 * DEG, 0), "t=3");

	// An absolute target is reached from wherever the submodel stands.
	m_current[m_door].state.orientation = from_pbh(30 * DEG, 0, 0);
	const pbh_angles pitch{60 * DEG, 0.0f, 0.0f};
	ModelAnimationSegmentRotation absolute(m_door, pitch, std::nullopt, 1.0f, std::nullopt, ModelAnimationTargetMode::Absolute);
	expect_matrix(run(absolute, 1.0f).state.orientation, from_pbh(60 * DEG, 0, 0), "absolute");
}

TEST_F(Segments, AxisRotationTurnsAboutItsAxis)
{
	ModelAnimationSegmentAxisRotation rotation(m_door, 90 * DEG, std::nullopt, 2.0f, std::nullopt, vm_make_vec(0, 0, 2));
	EXPECT_NEAR(rotation.m_axis.z, 1.0f, EPS);
	matrix expected;
	vm_matrix_from_axis_angle(&expected, 45 * DEG, &vm_z_axis);
	expect_matrix(run(rotation, 1.0f).state.orientation, expected);
}

TEST_F(Segments, TranslationFrames)
{
	m_current[m_door].state.orientation = from_pbh(0, 90 * DEG, 0);
	struct Case {
		ModelAnimationCoordinateSystem system;
		vec3d expected;
	};
	vec3d turned;
	const vec3d forward = vm_make_vec(0, 0, 10);
	vm_world_to_local_dir(&turned, &forward, &m_current[m_door].state.orientation);
	const Case cases[] = {{ModelAnimationCoordinateSystem::Parent, forward},
		{ModelAnimationCoordinateSystem::LocalAtStart, turned}, {ModelAnimationCoordinateSystem::LocalCurrent, turned}};
	for (const Case& c : cases) {
		ModelAnimationSegmentTranslation translation(m_door, forward, std::nullopt, 1.0f, std::nullopt, c.system);
		const vec3d moved = run(translation, 1.0f).state.offset;
		EXPECT_NEAR(moved.x, c.expected.x, EPS) << static_cast<int>(c.system);
		EXPECT_NEAR(moved.z, c.expected.z, EPS) << static_cast<int>(c.system);
	}

	// Local at start keeps the frame of the prepare even when the submodel turns meanwhile.
	ModelAnimationSegmentTranslation atStart(
		m_door, forward, std::nullopt, 1.0f, std::nullopt, ModelAnimationCoordinateSystem::LocalAtStart);
	atStart.prepare(m_current, m_base, m_pmi);
	SubmodelStateBuffer buffer;
	atStart.computeState(buffer, 1.0f, m_pmi->id);
	EXPECT_NEAR(buffer[m_door].state.offset.x, turned.x, EPS);
}

TEST_F(Segments, BadTimesAndZeroVelocitiesAreReported)
{
	const pbh_angles target{1.0f, 0.0f, 0.0f};
	ModelAnimationSegmentRotation zeroTime(m_door, target, std::nullopt, 0.0f, std::nullopt);
	const SubmodelStateEntry still = run(zeroTime, 0.0f);
	EXPECT_TRUE(box_contains("Tried to rotate submodel door in 0.00 seconds. Rotation time must be positive and nonzero!"));
	// After the report the segment lasts nothing and moves nothing.
	EXPECT_EQ(zeroTime.getDuration(m_pmi->id), 0.0f);
	EXPECT_FALSE(still.modified);

	ModelAnimationSegmentTranslation zeroVelocity(m_door, vm_make_vec(0, 3, 0), vm_make_vec(0, 0, 0), std::nullopt, std::nullopt);
	EXPECT_NEAR(run(zeroVelocity, 1.0f).state.offset.y, 1.0f, EPS);
	EXPECT_TRUE(box_contains("Tried to translate submodel door by 3.00, but velocity was 0! Rotating with velocity 1..."));
}

TEST_F(Segments, SegmentsWithoutASubmodelAreSkipped)
{
	ModelAnimationSegmentRotation rotation(nullptr, pbh_angles{1, 0, 0}, std::nullopt, 1.0f, std::nullopt);
	ModelAnimationSegmentSetOffset offset(nullptr, vm_make_vec(1, 0, 0), ModelAnimationTargetMode::Relative);
	ModelAnimationSegmentSerial serial;
	serial.addSegment(std::make_shared<ModelAnimationSegmentRotation>(rotation));
	serial.addSegment(std::make_shared<ModelAnimationSegmentSetOffset>(offset));
	serial.prepare(m_current, m_base, m_pmi);
	SubmodelStateBuffer buffer;
	serial.computeState(buffer, 0.5f, m_pmi->id);
	EXPECT_TRUE(buffer.empty());
}

} // namespace
