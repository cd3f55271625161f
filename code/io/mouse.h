#pragma once
// The mouse: SDL mouse events of the main window become the pointer position in screen pixels,
// motion accumulated between frames, a bit set of held buttons and pending wheel steps, and
// per-button press and release counts; the module runs the mouse scripting hooks and declares the
// mouse's user options.

// Mouse flags. Bit n is mouse input number n (0 to 8), the number a control binding stores.
constexpr int MOUSE_LEFT_BUTTON = 0x1;
constexpr int MOUSE_RIGHT_BUTTON = 0x2;
constexpr int MOUSE_MIDDLE_BUTTON = 0x4;
constexpr int MOUSE_X1_BUTTON = 0x8;
constexpr int MOUSE_X2_BUTTON = 0x10;
// Set while the wheel accumulator of that direction holds steps; each query of the flag through
// mouse_down takes one step.
constexpr int MOUSE_WHEEL_UP_STEP = 0x20;
constexpr int MOUSE_WHEEL_DOWN_STEP = 0x40;
constexpr int MOUSE_WHEEL_LEFT_STEP = 0x80;
constexpr int MOUSE_WHEEL_RIGHT_STEP = 0x100;

constexpr int MOUSE_NUM_BUTTONS = 5;
constexpr int MOUSE_NUM_INPUTS = 9;

// "Input.MouseSensitivity", 0 to 9; read by the flight controls and pilot files, not here.
extern int Mouse_sensitivity;
// "Input.UseMouse": the mouse flies the ship in place of joystick 0.
extern bool Mouse_flying_enabled;

// Starts the mouse once: the lock, an empty state with the pointer in the screen's centre, and the
// mouse listeners of the event pump. mouse_close runs at exit; a second init does nothing.
void mouse_init();
void mouse_close();

// Forgets wheel steps, motion, held buttons and press counts (release counts stay).
void mouse_flush();

// The pointer position clamped into the screen (stored back clamped); returns the mouse flags.
// Either output may be null.
int mouse_get_pos(int* x, int* y);
// As mouse_get_pos, then converted back through the screen scaling when it is in force.
int mouse_get_pos_unscaled(int* x, int* y);
// The pointer position as SDL has it now, in screen pixels.
void mouse_get_real_pos(int* x, int* y);
// Moves the pointer to a screen position; only while the main window is active.
void mouse_set_pos(int x, int y);
void mouse_set_pos(float x, float y);

// Motion since the last reset, whole pixels; dz is always 0.
void mouse_get_delta(int* dx = nullptr, int* dy = nullptr, int* dz = nullptr);
// Called once per frame.
void mouse_reset_deltas();

// Whether any of the flag's bits is set; a wheel bit that is set gives up one wheel step.
bool mouse_down(int flag);
// Presses of one button (a single button flag) since the count was last reset.
unsigned mouse_down_count(int button, bool reset = true);
// Releases of one button since the last call, which resets the count.
unsigned mouse_up_count(int button);

// The index of the lowest set bit of the mask's low 16 bits; -1 when none is set.
int mouse_button_index(int mask);

// What the listeners record for one event of the main window, in screen pixels.
void mouse_record_motion(float x, float y, float dx, float dy);
void mouse_record_button(int button, bool down);
// Wheel movement in steps, positive up and right; flipped when the system reverses the wheel.
void mouse_record_wheel(float x, float y, bool flipped);
