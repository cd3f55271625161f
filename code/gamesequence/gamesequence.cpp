#include "gamesequence/gamesequence.h"

#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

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
