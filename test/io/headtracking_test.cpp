#include "io/headtracking.h"

#include <gtest/gtest.h>

namespace {

class HeadTrackingTest : public ::testing::Test {
  protected:
	void TearDown() override { headtracking::reset(); }
};

TEST_F(HeadTrackingTest, WithoutAProviderQueriesFailAndTheStatusStaysZero)
{
	EXPECT_FALSE(headtracking::isEnabled());
	EXPECT_FALSE(headtracking::query());
	const HeadTrackingStatus& status = headtracking::getStatus();
	EXPECT_EQ(status.x, 0.0f);
	EXPECT_EQ(status.yaw, 0.0f);
}

bool Fresh_data = true;
bool fake_freetrack(headtracking::freetrack::FreeTrackData* data)
{
	if (!Fresh_data) {
		data->yaw = 99.0f; // must not reach the status
		return false;
	}
	data->yaw = 3.1415927f;
	data->pitch = -3.1415927f / 2.0f;
	data->roll = 0.0f;
	data->x = 250.0f;
	data->y = -1000.0f;
	data->z = 5.0f;
	return true;
}

TEST_F(HeadTrackingTest, FreeTrackConvertsToHalfTurnsAndMetresAndKeepsTheStatusOnStaleData)
{
	headtracking::setProvider(std::make_unique<headtracking::freetrack::FreeTrackProvider>(fake_freetrack));
	ASSERT_TRUE(headtracking::isEnabled());
	Fresh_data = true;
	ASSERT_TRUE(headtracking::query());
	const HeadTrackingStatus& status = headtracking::getStatus();
	EXPECT_FLOAT_EQ(status.yaw, 1.0f);
	EXPECT_FLOAT_EQ(status.pitch, -0.5f);
	EXPECT_FLOAT_EQ(status.x, 0.25f);
	EXPECT_FLOAT_EQ(status.y, -1.0f);
	EXPECT_FLOAT_EQ(status.z, 0.005f);

	Fresh_data = false;
	EXPECT_FALSE(headtracking::query());
	EXPECT_FLOAT_EQ(headtracking::getStatus().yaw, 1.0f);
}

TEST_F(HeadTrackingTest, FreeTrackWithoutItsEntryPointReportsNothing)
{
	headtracking::setProvider(std::make_unique<headtracking::freetrack::FreeTrackProvider>(
		std::make_unique<ZRK_ExternalCode>("no-such-tracker-library.so")));
	EXPECT_TRUE(headtracking::isEnabled());
	EXPECT_FALSE(headtracking::query());
}

int Updates = 0;
float Axis_value = 0.0f;

TEST_F(HeadTrackingTest, TrackIRUpdatesFirstAndReadsMissingAxesAsZero)
{
	headtracking::trackir::TrackIRFunctions functions;
	functions.update = [] {
		++Updates;
		Axis_value += 1.0f;
	};
	functions.x = [] { return Axis_value; };
	functions.y = [] { return 2.0f * Axis_value; };
	functions.z = [] { return -Axis_value; };
	functions.pitch = [] { return 0.5f; };
	functions.yaw = [] { return -0.25f; };
	// No roll function.
	headtracking::setProvider(std::make_unique<headtracking::trackir::TrackIRProvider>(functions));

	Updates = 0;
	Axis_value = 0.0f;
	ASSERT_TRUE(headtracking::query());
	ASSERT_TRUE(headtracking::query());
	EXPECT_EQ(Updates, 2);
	const HeadTrackingStatus& status = headtracking::getStatus();
	EXPECT_FLOAT_EQ(status.x, 2.0f); // read after the second update
	EXPECT_FLOAT_EQ(status.y, 4.0f);
	EXPECT_FLOAT_EQ(status.z, -2.0f);
	EXPECT_FLOAT_EQ(status.pitch, 0.5f);
	EXPECT_FLOAT_EQ(status.yaw, -0.25f);
	EXPECT_FLOAT_EQ(status.roll, 0.0f);
}

TEST_F(HeadTrackingTest, TrackIRWithoutAnyEntryPointStillSucceedsWithZeros)
{
	headtracking::setProvider(std::make_unique<headtracking::trackir::TrackIRProvider>(
		std::make_unique<ZRK_ExternalCode>("no-such-tracker-library.so")));
	EXPECT_TRUE(headtracking::query());
	EXPECT_FLOAT_EQ(headtracking::getStatus().pitch, 0.0f);
}

} // namespace
