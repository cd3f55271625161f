#include "gamesequence/gamesequence.h"

#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <strings.h>

int gs_current_stack = -1;
gs_level gs[MAX_GAMESEQ_LEVELS];
int gameseq_in_transition = 0;
int Game_mode = 0;

void gameseq_post_event(int event)
{
	if (gameseq_in_transition) {
		outwnd_log_category("Warning", "Received post for event %d during state transtition.\n", event);
	}
	// The stack stays empty in the editor: writing to a level below the bottom would corrupt memory.
	if (gs_current_stack < 0) {
		outwnd_log("Dropped game event %d: no game state is current.\n", event);
		return;
	}
	gs_level& level = gs[gs_current_stack];
	HCO_ASSERT(gs[gs_current_stack].queue_tail < MAX_GAMESEQ_EVENTS);
	level.event_queue[level.queue_tail] = event;
	if (++level.queue_tail == MAX_GAMESEQ_EVENTS) {
		level.queue_tail = 0;
	}
}

int gameseq_get_state(int depth)
{
	if (gs_current_stack < 0) {
		return 0;
	}
	HCO_ASSERT(depth <= gs_current_stack);
	if (depth > gs_current_stack || depth < 0) {
		return 0;
	}
	return gs[gs_current_stack - depth].state;
}

int gameseq_get_top_index()
{
	return gs_current_stack;
}

const char* const Gameseq_state_names[GS_NUM_STATES] = {
	"NOT A VALID STATE",
	"GS_STATE_MAIN_MENU",
	"GS_STATE_GAME_PLAY",
	"GS_STATE_GAME_PAUSED",
	"GS_STATE_QUIT_GAME",
	"GS_STATE_OPTIONS_MENU",
	"GS_STATE_BARRACKS_MENU",
	"GS_STATE_TECH_MENU",
	"GS_STATE_TRAINING_MENU",
	"GS_STATE_LOAD_MISSION_MENU",
	"GS_STATE_BRIEFING",
	"GS_STATE_SHIP_SELECT",
	"GS_STATE_DEBUG_PAUSED",
	"GS_STATE_HUD_CONFIG",
	"GS_STATE_MULTI_JOIN_GAME",
	"GS_STATE_CONTROL_CONFIG",
	"GS_STATE_WEAPON_SELECT",
	"GS_STATE_MISSION_LOG_SCROLLBACK",
	"GS_STATE_DEATH_DIED",
	"GS_STATE_DEATH_BLEW_UP",
	"GS_STATE_SIMULATOR_ROOM",
	"GS_STATE_CREDITS",
	"GS_STATE_SHOW_GOALS",
	"GS_STATE_HOTKEY_SCREEN",
	"GS_STATE_VIEW_MEDALS",
	"GS_STATE_MULTI_HOST_SETUP",
	"GS_STATE_MULTI_CLIENT_SETUP",
	"GS_STATE_DEBRIEF",
	"GS_STATE_VIEW_CUTSCENES",
	"GS_STATE_MULTI_STD_WAIT",
	"GS_STATE_STANDALONE_MAIN",
	"GS_STATE_MULTI_PAUSED",
	"GS_STATE_TEAM_SELECT",
	"GS_STATE_TRAINING_PAUSED",
	"GS_STATE_INGAME_PRE_JOIN",
	"GS_STATE_EVENT_DEBUG",
	"GS_STATE_STANDALONE_POSTGAME",
	"GS_STATE_INITIAL_PLAYER_SELECT",
	"GS_STATE_MULTI_MISSION_SYNC",
	"GS_STATE_MULTI_START_GAME",
	"GS_STATE_MULTI_HOST_OPTIONS",
	"GS_STATE_MULTI_DOGFIGHT_DEBRIEF",
	"GS_STATE_CAMPAIGN_ROOM",
	"GS_STATE_CMD_BRIEF",
	"GS_STATE_RED_ALERT",
	"GS_STATE_END_OF_CAMPAIGN",
	"GS_STATE_GAMEPLAY_HELP",
	"GS_STATE_LOOP_BRIEF",
	"GS_STATE_BRN",
	"GS_STATE_LAB",
	"GS_STATE_BRN_HELP",
	"GS_STATE_START_GAME",
	"GS_STATE_FICTION_VIEWER",
	"GS_STATE_SCRIPTING",
	"GS_STATE_SCRIPTING_MISSION",
	"GS_STATE_INGAME_OPTIONS",
};

int gameseq_state_from_name(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (int state = 0; state < GS_NUM_STATES; ++state) {
		if (strcasecmp(Gameseq_state_names[state], name) == 0) {
			return state;
		}
	}
	return -1;
}
