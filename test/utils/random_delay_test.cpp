// Timestamps a random delay ahead, and the jump-node layer test.

#include "io/timer.h"
#include "jumpnode/jumpnode.h"
#include "utils/Random.h"

#include "util/recording_presenter.h"

#include <gtest/gtest.h>

namespace {

uint64_t Fake_counter = 0;
uint64_t fake_counter()
{
	return Fake_counter;
}

class RandomDelay : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_counter = 0;
		timer_set_counter_source(fake_counter, 1'000'000);
		timer_init();
		m_presenter->setDefaultAnswer(0);
	}
	void TearDown() override { timer_set_counter_source(nullptr, 0); }

	static void set_game_ms(uint64_t ms)
	{
		Fake_counter = ms * 1000;
		timer_game_update();
	}

	test::ScopedPresenter m_presenter;
};

TEST_F(RandomDelay, FixedRangesGiveTheLegacyTimestamps)
{
	set_game_ms(5000);
	for (int i = 0; i < 20; ++i) {
		EXPECT_EQ(timestamp_random_delay(0, 0), 1);
		EXPECT_EQ(timestamp_random_delay(-5, -1), 0);
		EXPECT_EQ(timestamp_random_delay(1000, 1000), 6000);
	}
	// Past the wrap point the time read again is taken away.
	set_game_ms(0x3FFFFFFF - 255);
	EXPECT_EQ(timestamp_random_delay(512, 512), 257);
	EXPECT_TRUE(m_presenter->boxes.empty());
}

TEST_F(RandomDelay, DelaysStayInTheirRange)
{
	set_game_ms(100);
	for (int i = 0; i < 200; ++i) {
		const int stamp = timestamp_random_delay(10, 20);
		EXPECT_GE(stamp, 110);
		EXPECT_LE(stamp, 120);
	}
	// The widest range that fits still works.
	const int wide = timestamp_random_delay(-0x3FFFFFFF, 0x3FFFFFFF);
	EXPECT_GE(wide, 0);
	EXPECT_TRUE(m_presenter->boxes.empty());
}

TEST_F(RandomDelay, ARangeWithNothingInItIsAnAssertionAndNoDivision)
{
	set_game_ms(100);
	EXPECT_EQ(timestamp_random_delay(10, 9), 110);
	EXPECT_EQ(timestamp_random_delay(10, 5), 110);
	EXPECT_EQ(timestamp_random_delay(INT32_MIN, INT32_MAX), 0);
	ASSERT_EQ(m_presenter->boxes.size(), 3u);
	EXPECT_NE(m_presenter->boxes[0].message.find("range > 0"), std::string::npos);
}

TEST(JumpNodeLayers, OnlyANamedLayerOtherThanTheDefaultCounts)
{
	const auto nodes_on = [](std::initializer_list<const char*> layers) {
		ZRK_vector<CJumpNode> nodes;
		for (const char* layer : layers) {
			nodes.emplace_back();
			nodes.back().SetLayer(layer);
		}
		return jump_node_on_named_layer(nodes.begin(), nodes.end(), "Default");
	};
	EXPECT_FALSE(nodes_on({}));
	EXPECT_FALSE(nodes_on({"Default", "default", "DEFAULT"}));
	EXPECT_FALSE(nodes_on({""}));
	EXPECT_TRUE(nodes_on({"Default", "Asteroids"}));
	EXPECT_TRUE(nodes_on({"Defaults"}));
	EXPECT_EQ(CJumpNode().GetLayer(), "Default");
}

} // namespace
