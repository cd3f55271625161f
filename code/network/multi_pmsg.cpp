#include "network/multi_pmsg.h"

#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"

int Multi_msg_mode = -1;
bool Multi_msg_key_down = false;
int Multi_msg_keydown_stamp = 0;
int Multi_msg_lockout_stamp = 0;

void multi_text_message_key_down(int mode)
{
	if (Multi_msg_lockout_stamp != 0 && !timestamp_elapsed_legacy(Multi_msg_lockout_stamp)) {
		return;
	}
	if (Player != nullptr && (Player->flags & PLAYER_FLAGS_NO_TEXT_MESSAGES) != 0) {
		return;
	}
	if (Multi_msg_mode < 0) {
		Multi_msg_mode = mode;
		Multi_msg_key_down = true;
		Multi_msg_keydown_stamp = timestamp_from_delta_legacy(MULTI_MSG_KEYDOWN_WAIT_MS);
	} else if (Multi_msg_mode == mode) {
		Multi_msg_key_down = true;
	}
}

void multi_observer_zoom_to_target()
{
	if ((Game_mode & GM_MULTIPLAYER) == 0 || Net_player == nullptr ||
		(Net_player->flags & NETINFO_FLAG_OBSERVER) == 0 || Player == nullptr || Player->target_objnum < 0) {
		return;
	}
	// The observer's view and its movement come with the observer; until then there is nothing to
	// move.
}

void multi_pmsg_reset()
{
	Multi_msg_mode = -1;
	Multi_msg_key_down = false;
	Multi_msg_keydown_stamp = 0;
	Multi_msg_lockout_stamp = 0;
}
