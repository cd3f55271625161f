#pragma once
// The keyboard. So far the names of the keys by scan code, which scripts and hook conditions use to
// name a key, and the key most recently read; the keyboard handler comes with the input layer.

// Key codes are the scan codes of set 1, 0 to 255; extended keys have 0x80 added.
constexpr int NUM_KEYS = 256;

// The English name of each key code. Both Shift keys are named "Shift" and both Alt keys "Alt", so a
// look-up by name finds the left-hand key. Codes without a key have the empty text, never null.
extern const char* const Key_names[NUM_KEYS];

// The key code (with modifier bits) most recently taken from the keyboard queue; 0 when the queue
// was empty.
extern int Last_key_read;
