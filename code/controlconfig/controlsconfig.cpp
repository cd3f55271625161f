#include "controlconfig/controlsconfig.h"

#include "globalincs/memory.h"
#include "io/key.h"
#include "io/keycontrol.h"
#include "io/timer.h"
#include "io/mouse.h"

ZRK_vector<CC_item> Control_config;

void control_used(int id)
{
	if (id < 0 || id >= static_cast<int>(Control_config.size())) {
		return;
	}
	if (id < CCFG_MAX && Control_action_skip_count[id] != 0) {
		return;
	}
	Control_config[id].used = timer_ui_now_ms();
}

bool control_check_lua_override(int)
{
	return false;
}

bool CC_bind::is_mouse_button_down() const
{
	const signed char device = Mouse_flying_enabled ? CID_JOY0 : CID_MOUSE;
	if (cid != device || (flags & CCF_AXIS_BTN) != 0) {
		return false;
	}
	if (btn < 0 || btn >= MOUSE_NUM_INPUTS) {
		return false;
	}
	return mouse_down(1 << btn);
}

const char* key_code_to_text(int keycode)
{
	static char text[40];
	if (keycode < 0) {
		return "None";
	}

	const int code = keycode & KEY_MASK;
	text[0] = '\0';
	if ((keycode & KEY_ALT_BIT) != 0 && code != KEY_LALT && code != KEY_RALT) {
		bounded_strcat(LOCATION, text, "Alt-");
	}
	if ((keycode & KEY_SHIFTED) != 0 && code != KEY_LSHIFT && code != KEY_RSHIFT) {
		bounded_strcat(LOCATION, text, "Shift-");
	}
	// An overlong text is reported and leaves the buffer empty.
	bounded_strcat(LOCATION, text, Key_names[code]);
	return text;
}
