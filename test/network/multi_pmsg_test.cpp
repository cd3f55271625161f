#include "network/multi_pmsg.h"

#include "io/timer.h"
#include "playerman/player.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

namespace {

uint64_t Fake_us = 0;
uint64_t fake_counter()
{
	return Fake_us;
}

class MultiTextMessageKey : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_us = 1'000'000;
		timer_set_counter_source(fake_counter, 1'000'000);
		timer_init();
		timer_game_update();
		multi_pmsg_reset();
	}
	void TearDown() override
	{
		multi_pmsg_reset();
		timer_set_counter_source(nullptr, 0);
	}
	static void advanceMs(int ms)
	{
		Fake_us += static_cast<uint64_t>(ms) * 1000;
		timer_game_update();
	}

	player m_player;
	test::ScopedValue<player*> m_player_record{Player, &m_player};
};

TEST_F(MultiTextMessageKey, FirstPressChoosesTheRecipientsAndStartsTheTapTimer)
{
	multi_text_message_key_down(MULTI_MSG_FRIENDLY);
	EXPECT_EQ(Multi_msg_mode, MULTI_MSG_FRIENDLY);
	EXPECT_TRUE(Multi_msg_key_down);
	EXPECT_FALSE(timestamp_elapsed_legacy(Multi_msg_keydown_stamp));
	advanceMs(MULTI_MSG_KEYDOWN_WAIT_MS);
	EXPECT_TRUE(timestamp_elapsed_legacy(Multi_msg_keydown_stamp));

	// The same key again only marks it held; another recipient waits for this message.
	Multi_msg_key_down = false;
	multi_text_message_key_down(MULTI_MSG_TARGET);
	EXPECT_FALSE(Multi_msg_key_down);
	multi_text_message_key_down(MULTI_MSG_FRIENDLY);
	EXPECT_TRUE(Multi_msg_key_down);
}

TEST_F(MultiTextMessageKey, LockOutAndPlayerFlagRefuseTheKey)
{
	Multi_msg_lockout_stamp = timestamp_from_delta_legacy(500);
	multi_text_message_key_down(MULTI_MSG_ALL);
	EXPECT_EQ(Multi_msg_mode, -1);
	advanceMs(500);
	m_player.flags = PLAYER_FLAGS_NO_TEXT_MESSAGES;
	multi_text_message_key_down(MULTI_MSG_ALL);
	EXPECT_EQ(Multi_msg_mode, -1);
	m_player.flags = 0;
	multi_text_message_key_down(MULTI_MSG_ALL);
	EXPECT_EQ(Multi_msg_mode, MULTI_MSG_ALL);
}

} // namespace
