#pragma once
// Multiplayer text messages typed in flight, and the observer's view controls.

// Who a typed message goes to.
constexpr int MULTI_MSG_ALL = 0;
constexpr int MULTI_MSG_FRIENDLY = 1;
constexpr int MULTI_MSG_HOSTILE = 2;
constexpr int MULTI_MSG_TARGET = 3;

// A tap of a message key starts typing; holding it past this long records a voice message.
constexpr int MULTI_MSG_KEYDOWN_WAIT_MS = 325;

// The recipient mode of the message being typed; -1 while none is.
extern int Multi_msg_mode;
// The message key is held.
extern bool Multi_msg_key_down;
// Legacy timestamp that tells a tap from a hold.
extern int Multi_msg_keydown_stamp;
// No new message before this legacy timestamp elapses (0: no lock-out).
extern int Multi_msg_lockout_stamp;

// The player pressed a message key for the recipient mode.
void multi_text_message_key_down(int mode);

// An observer with a target moves its view towards it.
void multi_observer_zoom_to_target();

// As at program start; for tests.
void multi_pmsg_reset();
