#pragma once
// The keyboard: SDL key events of the main window become the engine's key codes. The module keeps
// the held state of every key, a queue of key presses with their modifier bits, and the key value
// of the latest key event, and runs the key scripting hooks, whose override can claim a press.

#include "globalincs/types.h"

// Key codes are the scan codes of set 1, 0 to 255; extended keys have 0x80 added.
constexpr int NUM_KEYS = 256;

// A key value is a key code in its low byte with these modifier bits; 0 is no key.
constexpr int KEY_MASK = 0xFF;
constexpr int KEY_SHIFTED = 0x1000;
constexpr int KEY_ALT_BIT = 0x2000;
constexpr int KEY_CTRL_BIT = 0x4000;
// The grave key (KEY_LAPOSTRO) was held.
constexpr int KEY_DEBUG_BIT = 0x8000;

constexpr int KEY_ESC = 0x01;
constexpr int KEY_1 = 0x02;
constexpr int KEY_2 = 0x03;
constexpr int KEY_3 = 0x04;
constexpr int KEY_4 = 0x05;
constexpr int KEY_5 = 0x06;
constexpr int KEY_6 = 0x07;
constexpr int KEY_7 = 0x08;
constexpr int KEY_8 = 0x09;
constexpr int KEY_9 = 0x0A;
constexpr int KEY_0 = 0x0B;
constexpr int KEY_MINUS = 0x0C;
constexpr int KEY_EQUAL = 0x0D;
constexpr int KEY_BACKSP = 0x0E;
constexpr int KEY_TAB = 0x0F;
constexpr int KEY_Q = 0x10;
constexpr int KEY_W = 0x11;
constexpr int KEY_E = 0x12;
constexpr int KEY_R = 0x13;
constexpr int KEY_T = 0x14;
constexpr int KEY_Y = 0x15;
constexpr int KEY_U = 0x16;
constexpr int KEY_I = 0x17;
constexpr int KEY_O = 0x18;
constexpr int KEY_P = 0x19;
constexpr int KEY_LBRACKET = 0x1A;
constexpr int KEY_RBRACKET = 0x1B;
constexpr int KEY_ENTER = 0x1C;
constexpr int KEY_LCTRL = 0x1D;
constexpr int KEY_A = 0x1E;
constexpr int KEY_S = 0x1F;
constexpr int KEY_D = 0x20;
constexpr int KEY_F = 0x21;
constexpr int KEY_G = 0x22;
constexpr int KEY_H = 0x23;
constexpr int KEY_J = 0x24;
constexpr int KEY_K = 0x25;
constexpr int KEY_L = 0x26;
constexpr int KEY_SEMICOL = 0x27;
constexpr int KEY_RAPOSTRO = 0x28;
constexpr int KEY_LAPOSTRO = 0x29;
constexpr int KEY_LSHIFT = 0x2A;
constexpr int KEY_SLASH = 0x2B;
constexpr int KEY_Z = 0x2C;
constexpr int KEY_X = 0x2D;
constexpr int KEY_C = 0x2E;
constexpr int KEY_V = 0x2F;
constexpr int KEY_B = 0x30;
constexpr int KEY_N = 0x31;
constexpr int KEY_M = 0x32;
constexpr int KEY_COMMA = 0x33;
constexpr int KEY_PERIOD = 0x34;
constexpr int KEY_DIVIDE = 0x35;
constexpr int KEY_RSHIFT = 0x36;
constexpr int KEY_PADMULTIPLY = 0x37;
constexpr int KEY_LALT = 0x38;
constexpr int KEY_SPACEBAR = 0x39;
constexpr int KEY_CAPSLOCK = 0x3A;
constexpr int KEY_F1 = 0x3B;
constexpr int KEY_F2 = 0x3C;
constexpr int KEY_F3 = 0x3D;
constexpr int KEY_F4 = 0x3E;
constexpr int KEY_F5 = 0x3F;
constexpr int KEY_F6 = 0x40;
constexpr int KEY_F7 = 0x41;
constexpr int KEY_F8 = 0x42;
constexpr int KEY_F9 = 0x43;
constexpr int KEY_F10 = 0x44;
// Pause and Num Lock send the same code.
constexpr int KEY_PAUSE = 0x45;
constexpr int KEY_NUMLOCK = 0x45;
constexpr int KEY_SCROLLOCK = 0x46;
constexpr int KEY_PAD7 = 0x47;
constexpr int KEY_PAD8 = 0x48;
constexpr int KEY_PAD9 = 0x49;
constexpr int KEY_PADMINUS = 0x4A;
constexpr int KEY_PAD4 = 0x4B;
constexpr int KEY_PAD5 = 0x4C;
constexpr int KEY_PAD6 = 0x4D;
constexpr int KEY_PADPLUS = 0x4E;
constexpr int KEY_PAD1 = 0x4F;
constexpr int KEY_PAD2 = 0x50;
constexpr int KEY_PAD3 = 0x51;
constexpr int KEY_PAD0 = 0x52;
constexpr int KEY_PADPERIOD = 0x53;
// The extra key beside the left Shift on non-US keyboards; it acts as KEY_SLASH.
constexpr int KEY_SLASH_UK = 0x56;
constexpr int KEY_F11 = 0x57;
constexpr int KEY_F12 = 0x58;
constexpr int KEY_PADENTER = 0x9C;
constexpr int KEY_RCTRL = 0x9D;
constexpr int KEY_PADDIVIDE = 0xB5;
constexpr int KEY_PRINT_SCRN = 0xB7;
constexpr int KEY_RALT = 0xB8;
// Named for the control tables; no key sends it.
constexpr int KEY_BREAK = 0xC6;
constexpr int KEY_HOME = 0xC7;
constexpr int KEY_UP = 0xC8;
constexpr int KEY_PAGEUP = 0xC9;
constexpr int KEY_LEFT = 0xCB;
constexpr int KEY_RIGHT = 0xCD;
constexpr int KEY_END = 0xCF;
constexpr int KEY_DOWN = 0xD0;
constexpr int KEY_PAGEDOWN = 0xD1;
constexpr int KEY_INSERT = 0xD2;
constexpr int KEY_DELETE = 0xD3;

// The English name of each key code. Both Shift keys are named "Shift" and both Alt keys "Alt", so a
// look-up by name finds the left-hand key. Codes without a key have the empty text, never null.
extern const char* const Key_names[NUM_KEYS];

// The key value (code and modifier bits) of the latest key event, overwritten by every value taken
// from the queue (0 when the queue was empty). The control configuration and the "KeyPress" hook
// condition read it.
extern int Last_key_read;

// Per key code: 0 up, 1 down, 2 down but claimed by a script override (the engine treats it as up).
// Read without the keyboard lock.
extern ubyte Key_state[NUM_KEYS];

// Starts the keyboard once: the lock, the scan-code map, an empty state, and the key listeners of
// the event pump. key_close runs at exit; a second init does nothing.
void key_init();
void key_close();
// Whether key_init ran (and key_close has not): only then can keys arrive in the queue.
bool key_inited();

// Empties the queue, releases every key, restarts every key's down time and zeroes the press counts.
void key_flush();

// Takes the oldest queued key value; 0 when the queue is empty. Either way the result becomes
// Last_key_read.
int key_read_queue();
// Pumps events until a key value is queued and takes it; 0 at once before key_init.
int key_wait_next();
bool key_has_queued();

// Whether the key is down and not claimed by an override.
bool key_is_down(int keycode);
// Presses of the key since the last call, which resets the count.
unsigned key_down_count(int keycode);

// The character of a key value with only its Shift bit considered; 255 when there is none.
int key_to_ascii(int keyvalue);

// The lowest SDL scan code that gives the key code; 0 when none does.
int key_code_to_scancode(int keycode);

// Records one key event of the main window, as the key listeners do: updates the state, runs the
// key hooks and queues the press.
void key_record_event(int code, bool down);
