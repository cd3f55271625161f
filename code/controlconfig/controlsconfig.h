#pragma once
// The control configuration: one item per player action (fire, target, throttle, ...) with the
// keys and buttons bound to it. So far each item's name, which control hooks and their conditions
// use to name an action, the binding record with its mouse-button test, and the text of a key
// value; the bindings of the items, presets and defaults come with the controls code.

#include "globalincs/types.h"
#include "io/joystick.h"

struct CC_item {
	// The action's display text, also the name scripts give the action.
	ZRK_string text;
	// Either blocks the action: switched off by the tables or the mission, or locked by a script.
	bool disabled = false;
	bool locked = false;
	// UI milliseconds of the last use; 0 before the first.
	uint64_t used = 0;
};

// The controls in action order; an item's index is the action number that control hooks pass. Empty
// until the control configuration is set up.
extern ZRK_vector<CC_item> Control_config;

// Notes that the action was used now (training missions and scripts ask); nothing while its skip
// count swallows it.
void control_used(int id);
// Whether a script's key-binding override claims the action. Script overrides come with the
// control scripting; until then none claims one.
bool control_check_lua_override(int id);

// The device of a binding: one of these, or a joystick slot from 0 to 3.
using io::joystick::CID_JOY0;
using io::joystick::CID_KEYBOARD;
using io::joystick::CID_MOUSE;
using io::joystick::CID_NONE;

// Binding flags.
constexpr ubyte CCF_AXIS_BTN = io::joystick::BINDING_AXIS_BTN; // a joystick axis used as a button

// One input bound to a control.
struct CC_bind {
	signed char cid = CID_NONE;
	ubyte flags = 0;
	// Button, axis or input number; -1 for none.
	short btn = -1;

	// Whether the binding is a mouse button that is down. With mouse flying the mouse stands in for
	// joystick 0, so only bindings to that device count then.
	bool is_mouse_button_down() const;
};

// The English text of a key value: "Alt-" and "Shift-" for the modifier bits (not on the Alt and
// Shift keys themselves), then the key's name; "None" for a negative value. The text lives in one
// shared buffer that the next call overwrites.
const char* key_code_to_text(int keycode);
