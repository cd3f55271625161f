#pragma once
// The control configuration: one item per player action (fire, target, throttle, ...) with the
// keys and buttons bound to it. So far each item's name, which control hooks and their conditions
// use to name an action, and the text of a key value; the bindings, presets and defaults come
// with the controls code.

#include "globalincs/types.h"

struct CC_item {
	// The action's display text, also the name scripts give the action.
	ZRK_string text;
};

// The controls in action order; an item's index is the action number that control hooks pass. Empty
// until the control configuration is set up.
extern ZRK_vector<CC_item> Control_config;

// The English text of a key value: "Alt-" and "Shift-" for the modifier bits (not on the Alt and
// Shift keys themselves), then the key's name; "None" for a negative value. The text lives in one
// shared buffer that the next call overwrites.
const char* key_code_to_text(int keycode);
