#include "io/key.h"

#include "controlconfig/controlsconfig.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "scripting/hook_catalogue.h"

#include <SDL3/SDL.h>

#include <climits>
#include <cstdlib>
#include <utility>

int Last_key_read = 0;
ubyte Key_state[NUM_KEYS];

// Rows of eight codes; the comment gives the first code of the row.
const char* const Key_names[NUM_KEYS] = {
	/* 0x00 */ "", "Esc", "1", "2", "3", "4", "5", "6",
	/* 0x08 */ "7", "8", "9", "0", "-", "=", "Backspace", "Tab",
	/* 0x10 */ "Q", "W", "E", "R", "T", "Y", "U", "I",
	/* 0x18 */ "O", "P", "[", "]", "Enter", "Left Ctrl", "A", "S",
	/* 0x20 */ "D", "F", "G", "H", "J", "K", "L", ";",
	/* 0x28 */ "'", "`", "Shift", "\\", "Z", "X", "C", "V",
	/* 0x30 */ "B", "N", "M", ",", ".", "/", "Shift", "Pad *",
	/* 0x38 */ "Alt", "Spacebar", "Caps Lock", "F1", "F2", "F3", "F4", "F5",
	/* 0x40 */ "F6", "F7", "F8", "F9", "F10", "Pause", "Scroll Lock", "Pad 7",
	/* 0x48 */ "Pad 8", "Pad 9", "Pad -", "Pad 4", "Pad 5", "Pad 6", "Pad +", "Pad 1",
	/* 0x50 */ "Pad 2", "Pad 3", "Pad 0", "Pad .", "", "", "", "F11",
	/* 0x58 */ "F12", "", "", "", "", "", "", "",
	/* 0x60 */ "", "", "", "", "", "", "", "",
	/* 0x68 */ "", "", "", "", "", "", "", "",
	/* 0x70 */ "", "", "", "", "", "", "", "",
	/* 0x78 */ "", "", "", "", "", "", "", "",
	/* 0x80 */ "", "", "", "", "", "", "", "",
	/* 0x88 */ "", "", "", "", "", "", "", "",
	/* 0x90 */ "", "", "", "", "", "", "", "",
	/* 0x98 */ "", "", "", "", "Pad Enter", "Right Ctrl", "", "",
	/* 0xA0 */ "", "", "", "", "", "", "", "",
	/* 0xA8 */ "", "", "", "", "", "", "", "",
	/* 0xB0 */ "", "", "", "", "", "Pad /", "", "Print Scrn",
	/* 0xB8 */ "Alt", "", "", "", "", "", "", "",
	/* 0xC0 */ "", "", "", "", "", "Num Lock", "", "Home",
	/* 0xC8 */ "Up Arrow", "Page Up", "", "Left Arrow", "", "Right Arrow", "", "End",
	/* 0xD0 */ "Down Arrow", "Page Down", "Insert", "Delete", "", "", "", "",
	/* 0xD8 */ "", "", "", "", "", "", "", "",
	/* 0xE0 */ "", "", "", "", "", "", "", "",
	/* 0xE8 */ "", "", "", "", "", "", "", "",
	/* 0xF0 */ "", "", "", "", "", "", "", "",
	/* 0xF8 */ "", "", "", "", "", "", "", "",
};

namespace {

// Characters of the codes below 128: plain and with Shift; 255 is none.
constexpr int NO_CHARACTER = 255;
constexpr int ASCII_CODES = 128;

struct ascii_tables {
	int plain[ASCII_CODES];
	int shifted[ASCII_CODES];
};

constexpr ascii_tables make_ascii_tables()
{
	struct row {
		int code;
		int plain;
		int shifted;
	};
	const row rows[] = {
		{KEY_1, '1', '!'}, {KEY_2, '2', '@'}, {KEY_3, '3', '#'}, {KEY_4, '4', '$'}, {KEY_5, '5', '%'},
		{KEY_6, '6', '^'}, {KEY_7, '7', '&'}, {KEY_8, '8', '*'}, {KEY_9, '9', '('}, {KEY_0, '0', ')'},
		{KEY_MINUS, '-', '_'}, {KEY_EQUAL, '=', '+'}, {KEY_LBRACKET, '[', '{'}, {KEY_RBRACKET, ']', '}'},
		{KEY_SEMICOL, ';', ':'}, {KEY_RAPOSTRO, '\'', '"'}, {KEY_LAPOSTRO, '`', '~'}, {KEY_SLASH, '\\', '|'},
		{KEY_COMMA, ',', '<'}, {KEY_PERIOD, '.', '>'}, {KEY_DIVIDE, '/', '?'},
		{KEY_PADMULTIPLY, '*', NO_CHARACTER}, {KEY_SPACEBAR, ' ', ' '},
		{KEY_A, 'a', 'A'}, {KEY_B, 'b', 'B'}, {KEY_C, 'c', 'C'}, {KEY_D, 'd', 'D'}, {KEY_E, 'e', 'E'},
		{KEY_F, 'f', 'F'}, {KEY_G, 'g', 'G'}, {KEY_H, 'h', 'H'}, {KEY_I, 'i', 'I'}, {KEY_J, 'j', 'J'},
		{KEY_K, 'k', 'K'}, {KEY_L, 'l', 'L'}, {KEY_M, 'm', 'M'}, {KEY_N, 'n', 'N'}, {KEY_O, 'o', 'O'},
		{KEY_P, 'p', 'P'}, {KEY_Q, 'q', 'Q'}, {KEY_R, 'r', 'R'}, {KEY_S, 's', 'S'}, {KEY_T, 't', 'T'},
		{KEY_U, 'u', 'U'}, {KEY_V, 'v', 'V'}, {KEY_W, 'w', 'W'}, {KEY_X, 'x', 'X'}, {KEY_Y, 'y', 'Y'},
		{KEY_Z, 'z', 'Z'},
	};
	ascii_tables tables{};
	for (int code = 0; code < ASCII_CODES; ++code) {
		tables.plain[code] = NO_CHARACTER;
		tables.shifted[code] = NO_CHARACTER;
	}
	for (const row& r : rows) {
		tables.plain[r.code] = r.plain;
		tables.shifted[r.code] = r.shifted;
	}
	return tables;
}

constexpr ascii_tables Ascii = make_ascii_tables();

// SDL scan code to key code. SDL2 and SDL3 number the scan codes alike.
const std::pair<int, int> SCANCODE_ROWS[] = {
	{SDL_SCANCODE_ESCAPE, KEY_ESC},
	{SDL_SCANCODE_1, KEY_1},
	{SDL_SCANCODE_2, KEY_2},
	{SDL_SCANCODE_3, KEY_3},
	{SDL_SCANCODE_4, KEY_4},
	{SDL_SCANCODE_5, KEY_5},
	{SDL_SCANCODE_6, KEY_6},
	{SDL_SCANCODE_7, KEY_7},
	{SDL_SCANCODE_8, KEY_8},
	{SDL_SCANCODE_9, KEY_9},
	{SDL_SCANCODE_0, KEY_0},
	{SDL_SCANCODE_MINUS, KEY_MINUS},
	{SDL_SCANCODE_EQUALS, KEY_EQUAL},
	{SDL_SCANCODE_BACKSPACE, KEY_BACKSP},
	{SDL_SCANCODE_TAB, KEY_TAB},
	{SDL_SCANCODE_Q, KEY_Q},
	{SDL_SCANCODE_W, KEY_W},
	{SDL_SCANCODE_E, KEY_E},
	{SDL_SCANCODE_R, KEY_R},
	{SDL_SCANCODE_T, KEY_T},
	{SDL_SCANCODE_Y, KEY_Y},
	{SDL_SCANCODE_U, KEY_U},
	{SDL_SCANCODE_I, KEY_I},
	{SDL_SCANCODE_O, KEY_O},
	{SDL_SCANCODE_P, KEY_P},
	{SDL_SCANCODE_LEFTBRACKET, KEY_LBRACKET},
	{SDL_SCANCODE_RIGHTBRACKET, KEY_RBRACKET},
	{SDL_SCANCODE_RETURN, KEY_ENTER},
	{SDL_SCANCODE_LCTRL, KEY_LCTRL},
	{SDL_SCANCODE_A, KEY_A},
	{SDL_SCANCODE_S, KEY_S},
	{SDL_SCANCODE_D, KEY_D},
	{SDL_SCANCODE_F, KEY_F},
	{SDL_SCANCODE_G, KEY_G},
	{SDL_SCANCODE_H, KEY_H},
	{SDL_SCANCODE_J, KEY_J},
	{SDL_SCANCODE_K, KEY_K},
	{SDL_SCANCODE_L, KEY_L},
	{SDL_SCANCODE_SEMICOLON, KEY_SEMICOL},
	{SDL_SCANCODE_APOSTROPHE, KEY_RAPOSTRO},
	{SDL_SCANCODE_GRAVE, KEY_LAPOSTRO},
	{SDL_SCANCODE_LSHIFT, KEY_LSHIFT},
	{SDL_SCANCODE_BACKSLASH, KEY_SLASH},
	{SDL_SCANCODE_Z, KEY_Z},
	{SDL_SCANCODE_X, KEY_X},
	{SDL_SCANCODE_C, KEY_C},
	{SDL_SCANCODE_V, KEY_V},
	{SDL_SCANCODE_B, KEY_B},
	{SDL_SCANCODE_N, KEY_N},
	{SDL_SCANCODE_M, KEY_M},
	{SDL_SCANCODE_COMMA, KEY_COMMA},
	{SDL_SCANCODE_PERIOD, KEY_PERIOD},
	{SDL_SCANCODE_SLASH, KEY_DIVIDE},
	{SDL_SCANCODE_RSHIFT, KEY_RSHIFT},
	{SDL_SCANCODE_KP_MULTIPLY, KEY_PADMULTIPLY},
	{SDL_SCANCODE_LALT, KEY_LALT},
	{SDL_SCANCODE_SPACE, KEY_SPACEBAR},
	{SDL_SCANCODE_CAPSLOCK, KEY_CAPSLOCK},
	{SDL_SCANCODE_F1, KEY_F1},
	{SDL_SCANCODE_F2, KEY_F2},
	{SDL_SCANCODE_F3, KEY_F3},
	{SDL_SCANCODE_F4, KEY_F4},
	{SDL_SCANCODE_F5, KEY_F5},
	{SDL_SCANCODE_F6, KEY_F6},
	{SDL_SCANCODE_F7, KEY_F7},
	{SDL_SCANCODE_F8, KEY_F8},
	{SDL_SCANCODE_F9, KEY_F9},
	{SDL_SCANCODE_F10, KEY_F10},
	{SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUMLOCK},
	{SDL_SCANCODE_PAUSE, KEY_PAUSE},
	{SDL_SCANCODE_SCROLLLOCK, KEY_SCROLLOCK},
	{SDL_SCANCODE_KP_7, KEY_PAD7},
	{SDL_SCANCODE_KP_8, KEY_PAD8},
	{SDL_SCANCODE_KP_9, KEY_PAD9},
	{SDL_SCANCODE_KP_MINUS, KEY_PADMINUS},
	{SDL_SCANCODE_KP_4, KEY_PAD4},
	{SDL_SCANCODE_KP_5, KEY_PAD5},
	{SDL_SCANCODE_KP_6, KEY_PAD6},
	{SDL_SCANCODE_KP_PLUS, KEY_PADPLUS},
	{SDL_SCANCODE_KP_1, KEY_PAD1},
	{SDL_SCANCODE_KP_2, KEY_PAD2},
	{SDL_SCANCODE_KP_3, KEY_PAD3},
	{SDL_SCANCODE_KP_0, KEY_PAD0},
	{SDL_SCANCODE_KP_PERIOD, KEY_PADPERIOD},
	{SDL_SCANCODE_NONUSBACKSLASH, KEY_SLASH_UK},
	{SDL_SCANCODE_F11, KEY_F11},
	{SDL_SCANCODE_F12, KEY_F12},
	{SDL_SCANCODE_KP_ENTER, KEY_PADENTER},
	{SDL_SCANCODE_RCTRL, KEY_RCTRL},
	{SDL_SCANCODE_KP_DIVIDE, KEY_PADDIVIDE},
	{SDL_SCANCODE_PRINTSCREEN, KEY_PRINT_SCRN},
	{SDL_SCANCODE_RALT, KEY_RALT},
	{SDL_SCANCODE_HOME, KEY_HOME},
	{SDL_SCANCODE_UP, KEY_UP},
	{SDL_SCANCODE_PAGEUP, KEY_PAGEUP},
	{SDL_SCANCODE_LEFT, KEY_LEFT},
	{SDL_SCANCODE_RIGHT, KEY_RIGHT},
	{SDL_SCANCODE_END, KEY_END},
	{SDL_SCANCODE_DOWN, KEY_DOWN},
	{SDL_SCANCODE_PAGEDOWN, KEY_PAGEDOWN},
	{SDL_SCANCODE_INSERT, KEY_INSERT},
	{SDL_SCANCODE_DELETE, KEY_DELETE},
};

// Milliseconds on the UI clock.
uint32_t Key_down_time[NUM_KEYS];
uint32_t Key_press_count[NUM_KEYS];
// Unbounded: nothing is ever dropped.
ZRK_deque<int> Key_queue;
ZRK_map<int, int> Key_scancode_map;

// Recursive: key_init flushes under it, and scripts run by the key hooks under it may call back in.
SDL_Mutex* Key_mutex = nullptr;
bool Key_inited = false;
bool Close_registered = false;
uint64_t Listener_ids[2] = {0, 0};

class key_lock {
  public:
	key_lock()
	{
		if (Key_mutex != nullptr) {
			SDL_LockMutex(Key_mutex);
		}
	}
	~key_lock()
	{
		if (Key_mutex != nullptr) {
			SDL_UnlockMutex(Key_mutex);
		}
	}
	key_lock(const key_lock&) = delete;
	key_lock& operator=(const key_lock&) = delete;
};

uint32_t ui_now_ms()
{
	return static_cast<uint32_t>(timer_ui_now_ms());
}

// The modifier bits of the keys that count as down (a claimed modifier does not).
int held_modifiers()
{
	int bits = 0;
	if (Key_state[KEY_LSHIFT] == 1 || Key_state[KEY_RSHIFT] == 1) {
		bits |= KEY_SHIFTED;
	}
	if (Key_state[KEY_LALT] == 1 || Key_state[KEY_RALT] == 1) {
		bits |= KEY_ALT_BIT;
	}
	if (Key_state[KEY_LCTRL] == 1 || Key_state[KEY_RCTRL] == 1) {
		bits |= KEY_CTRL_BIT;
	}
	if (Key_state[KEY_LAPOSTRO] == 1) {
		bits |= KEY_DEBUG_BIT;
	}
	return bits;
}

// "RawKey" and "Key" as the key hooks document them. The text function shares one buffer, so each
// text is copied before the next is made.
struct key_texts {
	ZRK_string raw;
	ZRK_string full;
};

key_texts texts_of(int code, int value)
{
	key_texts texts;
	texts.raw = key_code_to_text(code);
	texts.full = key_code_to_text(value);
	return texts;
}

bool key_listener(const SDL_Event& event, bool down)
{
	if (!os_event_is_for_window(event, os_main_sdl_window())) {
		return false;
	}
	const auto found = Key_scancode_map.find(static_cast<int>(event.key.keysym.scancode));
	if (found == Key_scancode_map.end() || found->second == 0) {
		return false;
	}
	key_record_event(found->second, down);
	return true;
}

void record_press(int code, uint32_t now)
{
	// A repeat of a key that counts as down only queues again.
	if (Key_state[code] != 1) {
		Key_down_time[code] = now;
		// The key itself is not down yet: a modifier pressed alone carries no bit of its own here.
		Last_key_read = code | held_modifiers();

		bool claimed = false;
		if (OnKeyPressed->isActive()) {
			const key_texts texts = texts_of(code, Last_key_read);
			const scripting::hooks::KeyPressConditions conditions{code};
			scripting::hook_param_list params(
				scripting::hook_param("RawKey", 's', texts.raw), scripting::hook_param("Key", 's', texts.full));
			// The run gets a copy; the override test then takes the list itself.
			scripting::hook_param_list copy(std::as_const(params));
			OnKeyPressed->run(conditions, std::move(copy));
			claimed = OnKeyPressed->isOverride(conditions, std::move(params));
		}

		if (claimed) {
			Key_state[code] = 2;
			return;
		}
		Key_state[code] = 1;
		++Key_press_count[code];
	}

	// Now a modifier key that was just pressed carries its own bit.
	const int value = code | held_modifiers();
	if (value != 0) {
		Key_queue.push_back(value);
	}
}

void record_release(int code, uint32_t now)
{
	const uint32_t held = now >= Key_down_time[code] ? now - Key_down_time[code] : 0;
	Last_key_read = code | held_modifiers();

	if (OnKeyReleased->isActive()) {
		const key_texts texts = texts_of(code, Last_key_read);
		const int held_ms = held > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(held);
		OnKeyReleased->run(scripting::hooks::KeyPressConditions{code},
			scripting::hook_param_list(scripting::hook_param("WasOverridden", 'b', Key_state[code] == 2),
				scripting::hook_param("TimeHeld", 'i', held_ms), scripting::hook_param("RawKey", 's', texts.raw),
				scripting::hook_param("Key", 's', texts.full)));
	}
	Key_state[code] = 0;
}

} // namespace

void key_init()
{
	if (Key_inited) {
		return;
	}
	Key_inited = true;
	Key_mutex = SDL_CreateMutex();
	{
		key_lock lock;
		Key_scancode_map.clear();
		for (const auto& row : SCANCODE_ROWS) {
			Key_scancode_map[row.first] = row.second;
		}
		key_flush();
	}

	Listener_ids[0] =
		os_add_event_listener(SDL_EVENT_KEY_DOWN, 0, [](const SDL_Event& event) { return key_listener(event, true); });
	Listener_ids[1] =
		os_add_event_listener(SDL_EVENT_KEY_UP, 0, [](const SDL_Event& event) { return key_listener(event, false); });

	if (!Close_registered) {
		Close_registered = true;
		std::atexit(key_close);
	}
}

void key_close()
{
	if (!Key_inited) {
		return;
	}
	Key_inited = false;
	// A later init registers its own listeners.
	for (uint64_t& id : Listener_ids) {
		os_remove_event_listener(id);
		id = 0;
	}
	SDL_DestroyMutex(Key_mutex);
	Key_mutex = nullptr;
}

void key_flush()
{
	if (!Key_inited) {
		return;
	}
	key_lock lock;
	Key_queue.clear();
	const uint32_t now = ui_now_ms();
	for (int code = 0; code < NUM_KEYS; ++code) {
		Key_state[code] = 0;
		Key_down_time[code] = now;
		Key_press_count[code] = 0;
	}
}

bool key_inited()
{
	return Key_inited;
}

int key_read_queue()
{
	int value = 0;
	if (Key_inited) {
		key_lock lock;
		if (!Key_queue.empty()) {
			value = Key_queue.front();
			Key_queue.pop_front();
		}
	}
	Last_key_read = value;
	return value;
}

int key_wait_next()
{
	while (Key_inited) {
		if (key_has_queued()) {
			return key_read_queue();
		}
		os_event_pump();
	}
	return 0;
}

bool key_has_queued()
{
	if (!Key_inited) {
		return false;
	}
	key_lock lock;
	return !Key_queue.empty();
}

bool key_is_down(int keycode)
{
	if (keycode < 0 || keycode >= NUM_KEYS) {
		HCO_ASSERT_MSG(keycode >= 0 && keycode < NUM_KEYS, "Checked status for invalid keycode!");
		return false;
	}
	if (!Key_inited) {
		return false;
	}
	return Key_state[keycode] == 1;
}

unsigned key_down_count(int keycode)
{
	if (!Key_inited || keycode < 0 || keycode >= NUM_KEYS) {
		return 0;
	}
	key_lock lock;
	const unsigned count = Key_press_count[keycode];
	Key_press_count[keycode] = 0;
	return count;
}

int key_to_ascii(int keyvalue)
{
	if (!Key_inited) {
		return NO_CHARACTER;
	}
	const int code = keyvalue & KEY_MASK;
	if (code >= 127) {
		return NO_CHARACTER;
	}
	return (keyvalue & KEY_SHIFTED) != 0 ? Ascii.shifted[code] : Ascii.plain[code];
}

int key_code_to_scancode(int keycode)
{
	if (!Key_inited) {
		return 0;
	}
	for (const auto& [scancode, code] : Key_scancode_map) {
		if (code == keycode) {
			return scancode;
		}
	}
	return 0;
}

void key_record_event(int code, bool down)
{
	if (!Key_inited) {
		return;
	}
	key_lock lock;

	// The non-US backslash key acts as the backslash key everywhere.
	if (code == KEY_SLASH_UK) {
		code = KEY_SLASH;
	}
	HCO_ASSERT(code < NUM_KEYS);
	if (code < 0 || code >= NUM_KEYS) {
		return;
	}
	const uint32_t now = ui_now_ms();

	if (down) {
		record_press(code, now);
	} else {
		record_release(code, now);
	}
}
