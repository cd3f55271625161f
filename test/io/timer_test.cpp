#include "io/timer.h"

#include "util/recording_presenter.h"

#include <gtest/gtest.h>

namespace {

// A counter at 1 MHz: one tick is one microsecond.
uint64_t Fake_counter = 0;
uint64_t fake_counter()
{
	return Fake_counter;
}

class Timer : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_counter = 5'000'000; // the counter does not start at 0
		timer_set_counter_source(fake_counter, 1'000'000);
		timer_init();
	}
	void TearDown() override { timer_set_counter_source(nullptr, 0); }

	// Moves both clocks on by the given milliseconds and samples the game clock.
	static void advance_ms(uint64_t ms)
	{
		Fake_counter += ms * 1000;
		timer_game_update();
	}
	// Sets the UI clock to an absolute millisecond value and samples the game clock.
	static void set_now_ms(uint64_t ms)
	{
		Fake_counter = 5'000'000 + ms * 1000;
		timer_game_update();
	}
};

TEST_F(Timer, ClocksStartAtZero)
{
	EXPECT_EQ(timer_ui_now_ms(), 0u);
	EXPECT_EQ(timer_game_now_ms(), 0u);
	advance_ms(1500);
	EXPECT_EQ(timer_ui_now_ms(), 1500u);
	EXPECT_EQ(timer_ui_now_us(), 1'500'000u);
	EXPECT_EQ(timer_ui_now_ns(), 1'500'000'000u);
	EXPECT_EQ(timer_ui_now_seconds(), 1u);
	EXPECT_EQ(timer_ui_now_fixed(), 98304u); // 1.5 * 65536
	EXPECT_EQ(timer_game_now_ms(), 1500u);
}

TEST_F(Timer, GameClockMovesOnlyWhenSampled)
{
	Fake_counter += 700'000;
	EXPECT_EQ(timer_game_now_ms(), 0u);
	EXPECT_EQ(timer_game_ticks(false), 0u);
	EXPECT_EQ(timer_game_ticks(true), 700'000u);
	EXPECT_EQ(timer_game_now_ms(), 700u);
}

TEST_F(Timer, PauseFreezesAndResumeContinues)
{
	advance_ms(1000);
	timer_game_pause();
	advance_ms(400);
	EXPECT_EQ(timer_game_now_ms(), 1000u);
	advance_ms(400);
	EXPECT_EQ(timer_game_now_ms(), 1000u);

	// A second pause changes nothing; one resume restarts the clock.
	timer_game_pause();
	timer_game_resume();
	advance_ms(250);
	EXPECT_EQ(timer_game_now_ms(), 1250u);
	EXPECT_EQ(timer_ui_now_ms(), 2050u);
}

TEST_F(Timer, TimestampFromDelta)
{
	set_now_ms(0);
	EXPECT_EQ(timestamp_from_delta(-5).value(), 0);
	EXPECT_EQ(timestamp_from_delta(0).value(), 1);
	EXPECT_EQ(timestamp_from_delta(10).value(), 10);
	EXPECT_EQ(timestamp_from_delta(1).value(), 2);
	EXPECT_EQ(timestamp_from_delta_legacy(10), 10);

	set_now_ms(TIMESTAMP_WRAP - 100);
	EXPECT_EQ(timestamp_from_delta(100 + 1177).value(), 1177);
	EXPECT_EQ(timestamp_from_delta(101).value(), 2);
	EXPECT_EQ(ui_timestamp_from_delta(100 + 1177).value(), 1177);
}

TEST_F(Timer, ReachedPassedAndElapsed)
{
	set_now_ms(1000);
	EXPECT_FALSE(timestamp_reached(game_timestamp::never()));
	EXPECT_FALSE(timestamp_reached(game_timestamp::invalid()));
	EXPECT_TRUE(timestamp_reached(game_timestamp::immediate()));
	EXPECT_TRUE(timestamp_reached(game_timestamp(1000)));
	EXPECT_FALSE(timestamp_passed(game_timestamp(1000)));
	EXPECT_TRUE(timestamp_passed(game_timestamp(999)));
	EXPECT_FALSE(timestamp_reached(game_timestamp(1001)));

	EXPECT_FALSE(ui_timestamp_elapsed(ui_timestamp::never()));
	EXPECT_TRUE(ui_timestamp_elapsed(ui_timestamp(1000)));

	EXPECT_FALSE(timestamp_elapsed_legacy(0));
	EXPECT_TRUE(timestamp_elapsed_legacy(1));
	EXPECT_TRUE(timestamp_elapsed_legacy(-1));
	EXPECT_FALSE(timestamp_elapsed_legacy(1001));

	// Stamps are made relative to a clock that keeps running.
	game_timestamp soon = timestamp_from_delta(50);
	EXPECT_FALSE(timestamp_reached(soon));
	advance_ms(50);
	EXPECT_TRUE(timestamp_reached(soon));
}

TEST_F(Timer, ElapsedSafeTakesFarFutureStampsAsElapsed)
{
	set_now_ms(10'000);
	EXPECT_TRUE(timestamp_elapsed_safe(game_timestamp(15'000)));
	EXPECT_FALSE(timestamp_elapsed_safe(game_timestamp(11'000)));
	EXPECT_TRUE(timestamp_elapsed_safe(game_timestamp(9'000)));
	EXPECT_FALSE(timestamp_elapsed_safe(game_timestamp::never()));
	EXPECT_TRUE(timestamp_elapsed_safe(game_timestamp::immediate()));

	EXPECT_TRUE(ui_timestamp_elapsed_safe(ui_timestamp(11'000)));
	EXPECT_FALSE(ui_timestamp_elapsed_safe(ui_timestamp(10'800)));

	EXPECT_FALSE(timestamp_elapsed_safe_legacy(0, 1000));
	EXPECT_TRUE(timestamp_elapsed_safe_legacy(-1, 1000));
	EXPECT_FALSE(timestamp_elapsed_safe_legacy(10'500, 1000));
	EXPECT_TRUE(timestamp_elapsed_safe_legacy(11'000, 1000));
}

TEST_F(Timer, SinceAndUntil)
{
	set_now_ms(5000);
	EXPECT_EQ(timestamp_since(game_timestamp(4000)), 1000);
	EXPECT_EQ(timestamp_since(game_timestamp::immediate()), 0);
	EXPECT_EQ(timestamp_until(game_timestamp(6500)), 1500);
	EXPECT_EQ(ui_timestamp_until(ui_timestamp(6500)), 1500);
	EXPECT_EQ(timestamp_since_legacy(0), INT_MIN);
	EXPECT_EQ(timestamp_since_legacy(1), 0);
	EXPECT_EQ(timestamp_since_legacy(4500), 500);
	EXPECT_EQ(timestamp_until_legacy(-3), INT_MAX);
	EXPECT_EQ(timestamp_until_legacy(5500), 500);
}

TEST_F(Timer, MisusedStampsAreAssertedAndGiveTheirFallbacks)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the assertions return
	EXPECT_EQ(timestamp_since(game_timestamp::never()), INT_MIN);
	EXPECT_EQ(timestamp_until(game_timestamp::invalid()), INT_MAX);
	EXPECT_EQ(timestamp_get_delta(game_timestamp::invalid(), game_timestamp::invalid()), 0);
	EXPECT_EQ(timestamp_compare(game_timestamp(5), game_timestamp::invalid()), 0);
	EXPECT_FALSE(timestamp_in_between(game_timestamp::invalid(), game_timestamp(1), game_timestamp(5)));

	const auto& boxes = presenter->boxes;
	ASSERT_EQ(boxes.size(), 5u);
	EXPECT_NE(boxes[0].message.find("timestamp_since was called with a Never timestamp!"), std::string::npos);
	EXPECT_NE(boxes[1].message.find("timestamp_until was called with an invalid timestamp!"), std::string::npos);
	EXPECT_NE(boxes[2].message.find("timestamp_get_delta called with an invalid before timestamp and an invalid "
									"after timestamp.. This is a coder mistake, please report!"),
		std::string::npos);
	EXPECT_NE(boxes[3].message.find("Assert: \"t2.isValid()\""), std::string::npos);
	EXPECT_NE(boxes[4].message.find("timestamp_in_between was called with an invalid 'stamp' timestamp!"),
		std::string::npos);
}

TEST_F(Timer, DeltaAndOrdering)
{
	const auto t = [](int v) { return game_timestamp(v); };
	EXPECT_EQ(timestamp_get_delta(t(1), t(0)), INT_MAX);
	EXPECT_EQ(timestamp_get_delta(t(0), t(1)), INT_MIN);
	EXPECT_EQ(timestamp_get_delta(t(1), t(500)), 499);
	EXPECT_EQ(timestamp_get_delta(t(700), t(700)), 0);
	EXPECT_EQ(ui_timestamp_get_delta(ui_timestamp(900), ui_timestamp(400)), -500);

	EXPECT_EQ(timestamp_compare(t(1), t(5)), -1);
	EXPECT_EQ(timestamp_compare(t(0), t(5)), 1);
	EXPECT_EQ(timestamp_compare(t(0), t(0)), 0);
	EXPECT_EQ(timestamp_compare(t(8), t(5)), 1);
	EXPECT_EQ(ui_timestamp_compare(ui_timestamp(1), ui_timestamp(0)), -1);

	EXPECT_TRUE(timestamp_in_between(t(5), t(2), t(9)));
	EXPECT_TRUE(timestamp_in_between(t(2), t(2), t(9)));
	EXPECT_FALSE(timestamp_in_between(t(10), t(2), t(9)));
}

TEST_F(Timer, Offset)
{
	set_now_ms(3000);
	EXPECT_EQ(timestamp_offset(game_timestamp::invalid(), 10), game_timestamp::invalid());
	EXPECT_EQ(timestamp_offset(game_timestamp::never(), 10), game_timestamp::never());
	EXPECT_EQ(timestamp_offset(game_timestamp::immediate(), 10).value(), 3010);
	EXPECT_EQ(timestamp_offset(game_timestamp(4000), 10).value(), 4010);
}

TEST(TimerUninitialised, ReadsAreAssertedAndGiveZero)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	timer_set_counter_source(fake_counter, 1000);
	EXPECT_EQ(timer_ui_now_ms(), 0u);
	EXPECT_EQ(timer_ui_now_fixed(), 0u);
	ASSERT_EQ(presenter->boxes.size(), 2u);
	EXPECT_NE(presenter->boxes[0].message.find("Assert: \"Timer_inited\""), std::string::npos);
	EXPECT_NE(presenter->boxes[0].message.find("Make sure you call timer_init before anything that uses timer functions!"),
		std::string::npos);
	timer_set_counter_source(nullptr, 0);
}

} // namespace
