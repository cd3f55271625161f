#pragma once
// The game state machine's stack: levels with their game state and a ring of pending events.

// Game states (1 to 55) and events (0 to 68) that the engine refers to by name.
constexpr int GS_STATE_GAME_PLAY = 2;
constexpr int GS_STATE_LAB = 49;
constexpr int GS_STATE_INGAME_OPTIONS = 55;
constexpr int GS_EVENT_QUIT_GAME = 5;
constexpr int GS_EVENT_SHOW_GOALS = 28;
constexpr int GS_EVENT_PLAYER_WARPOUT_START = 41;
constexpr int GS_EVENT_PLAYER_WARPOUT_STOP = 43;

constexpr int MAX_GAMESEQ_LEVELS = 10;
constexpr int MAX_GAMESEQ_EVENTS = 20;

struct gs_level {
	int state = 0;
	int previous_state = 0;
	int event_queue[MAX_GAMESEQ_EVENTS] = {};
	int queue_tail = 0;
	int queue_head = 0;
	int entry_serial = 0;
};

// Index of the top level; -1 while the stack is empty (as it is at start).
extern int gs_current_stack;
extern gs_level gs[MAX_GAMESEQ_LEVELS];
// Set while a state change is carried out; posts then log a warning.
extern int gameseq_in_transition;

// Appends the event to the top level's ring. With an empty stack there is no level to hold it and
// the event is dropped.
void gameseq_post_event(int event);
// The state depth levels below the top (0: the current state); 0 with an empty stack.
int gameseq_get_state(int depth = 0);
int gameseq_get_top_index();

// The names of the game states by number, 0 ("NOT A VALID STATE") to 55.
constexpr int GS_NUM_STATES = 56;
extern const char* const Gameseq_state_names[GS_NUM_STATES];
// The number of the state whose name equals the text (any case); -1 when none.
int gameseq_state_from_name(const char* name);

// Bits of Game_mode, the flags of how the game runs.
constexpr int GM_MULTIPLAYER = 1 << 0;
// Normal (single-player) play.
constexpr int GM_NORMAL = 1 << 1;
// The player's ship is lost: the control actions do nothing.
constexpr int GM_DEAD = 1 << 2;
// A mission is running.
constexpr int GM_IN_MISSION = 1 << 5;

extern int Game_mode;
