#include "io/mouse.h"

#include "graphics/2d.h"
#include "options/Option.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "scripting/hook_catalogue.h"
#include "scripting/scripting.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <cstdlib>

int Mouse_sensitivity = 4;
bool Mouse_flying_enabled = false;

namespace {

constexpr int WHEEL_VERTICAL = MOUSE_WHEEL_UP_STEP | MOUSE_WHEEL_DOWN_STEP;
constexpr int WHEEL_HORIZONTAL = MOUSE_WHEEL_LEFT_STEP | MOUSE_WHEEL_RIGHT_STEP;
constexpr int ALL_BUTTONS =
	MOUSE_LEFT_BUTTON | MOUSE_RIGHT_BUTTON | MOUSE_MIDDLE_BUTTON | MOUSE_X1_BUTTON | MOUSE_X2_BUTTON;

// Guarded by Mouse_mutex: the flags and the counters, read by other threads.
int Mouse_flags = 0;
unsigned Press_count[MOUSE_NUM_BUTTONS];
unsigned Release_count[MOUSE_NUM_BUTTONS];

// Written by the listeners on the main thread only. Screen pixels.
int Mouse_x = 0;
int Mouse_y = 0;
float Mouse_dx = 0.0f;
float Mouse_dy = 0.0f;
int Mouse_dz = 0;
// Wheel steps not yet taken by mouse_down; positive up and right.
int Mouse_wheel_x = 0;
int Mouse_wheel_y = 0;

SDL_Mutex* Mouse_mutex = nullptr;
bool Mouse_inited = false;
bool Close_registered = false;
ZRK_vector<uint64_t> Listener_ids;

class mouse_lock {
  public:
	mouse_lock()
	{
		if (Mouse_mutex != nullptr) {
			SDL_LockMutex(Mouse_mutex);
		}
	}
	~mouse_lock()
	{
		if (Mouse_mutex != nullptr) {
			SDL_UnlockMutex(Mouse_mutex);
		}
	}
	mouse_lock(const mouse_lock&) = delete;
	mouse_lock& operator=(const mouse_lock&) = delete;
};

const auto Sensitivity_option =
	options::OptionSetup<int>("Input.MouseSensitivity", {"Sensitivity", 1374}, {"The sensitivity of the mouse input", 1747})
		.category({"Input", 1827})
		.range(0, 9)
		.defaultValue(4)
		.flags({options::OptionFlags::RetailBuiltinOption})
		.bindTo(&Mouse_sensitivity)
		.finish();

const auto Use_mouse_option =
	options::OptionSetup<bool>("Input.UseMouse", {"Mouse", 1373}, {"Whether or not to use the mouse for flying", 1765})
		.category({"Input", 1827})
		.defaultValue(false)
		.flags({options::OptionFlags::RetailBuiltinOption})
		.display([](const bool& value) {
			return ZRK_string(value ? lcl_get_xstr("Joy-0", 1699) : lcl_get_xstr("Mouse", 1373));
		})
		.bindTo(&Mouse_flying_enabled)
		.finish();

// The counter slot of a single button flag; -1 for anything else.
int button_slot(int button)
{
	switch (button) {
	case MOUSE_LEFT_BUTTON:
		return 0;
	case MOUSE_RIGHT_BUTTON:
		return 1;
	case MOUSE_MIDDLE_BUTTON:
		return 2;
	case MOUSE_X1_BUTTON:
		return 3;
	case MOUSE_X2_BUTTON:
		return 4;
	default:
		return -1;
	}
}

// Sets each wheel direction's bit from the sign of its accumulator. Under the mutex.
void update_wheel_flags()
{
	Mouse_flags &= ~(WHEEL_VERTICAL | WHEEL_HORIZONTAL);
	if (Mouse_wheel_y > 0) {
		Mouse_flags |= MOUSE_WHEEL_UP_STEP;
	} else if (Mouse_wheel_y < 0) {
		Mouse_flags |= MOUSE_WHEEL_DOWN_STEP;
	}
	if (Mouse_wheel_x > 0) {
		Mouse_flags |= MOUSE_WHEEL_RIGHT_STEP;
	} else if (Mouse_wheel_x < 0) {
		Mouse_flags |= MOUSE_WHEEL_LEFT_STEP;
	}
}

bool motion_listener(const SDL_Event& event)
{
	if (!os_event_is_for_window(event, os_main_sdl_window())) {
		return false;
	}
	float x = static_cast<float>(event.motion.x);
	float y = static_cast<float>(event.motion.y);
	float dx = static_cast<float>(event.motion.xrel);
	float dy = static_cast<float>(event.motion.yrel);
	gr_window_to_render_coords(&x, &y);
	gr_window_to_render_coords(&dx, &dy);
	mouse_record_motion(x, y, dx, dy);
	return true;
}

bool button_listener(const SDL_Event& event)
{
	if (!os_event_is_for_window(event, os_main_sdl_window())) {
		return false;
	}
	int button = 0;
	switch (event.button.button) {
	case SDL_BUTTON_LEFT:
		button = MOUSE_LEFT_BUTTON;
		break;
	case SDL_BUTTON_MIDDLE:
		button = MOUSE_MIDDLE_BUTTON;
		break;
	case SDL_BUTTON_RIGHT:
		button = MOUSE_RIGHT_BUTTON;
		break;
	case SDL_BUTTON_X1:
		button = MOUSE_X1_BUTTON;
		break;
	case SDL_BUTTON_X2:
		button = MOUSE_X2_BUTTON;
		break;
	default:
		outwnd_log("Unknown SDL button %i\n", static_cast<int>(event.button.button));
		return true;
	}
	mouse_record_button(button, event.type == SDL_EVENT_MOUSE_BUTTON_DOWN);
	return true;
}

bool wheel_listener(const SDL_Event& event)
{
	if (!os_event_is_for_window(event, os_main_sdl_window())) {
		return false;
	}
	mouse_record_wheel(event.wheel.preciseX, event.wheel.preciseY, event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
	return true;
}

// "MouseButton" is visible to the button hooks' scripts for the duration of the run.
class mouse_button_variable {
  public:
	explicit mouse_button_variable(int button) { Script_system.setHookVar("MouseButton", 'i', button); }
	~mouse_button_variable() { Script_system.removeHookVar("MouseButton"); }
	mouse_button_variable(const mouse_button_variable&) = delete;
	mouse_button_variable& operator=(const mouse_button_variable&) = delete;
};

} // namespace

void mouse_init()
{
	if (Mouse_inited) {
		return;
	}
	Mouse_inited = true;
	Mouse_mutex = SDL_CreateMutex();
	{
		mouse_lock lock;
		Mouse_flags = 0;
		Mouse_x = gr_screen.max_w / 2;
		Mouse_y = gr_screen.max_h / 2;
		Mouse_dx = Mouse_dy = 0.0f;
		Mouse_wheel_x = Mouse_wheel_y = 0;
		for (int i = 0; i < MOUSE_NUM_BUTTONS; ++i) {
			Press_count[i] = 0;
			Release_count[i] = 0;
		}
		SDL_SetEventEnabled(SDL_EVENT_MOUSE_BUTTON_DOWN, true);
		SDL_SetEventEnabled(SDL_EVENT_MOUSE_BUTTON_UP, true);
		SDL_SetEventEnabled(SDL_EVENT_MOUSE_WHEEL, true);
	}

	Listener_ids.push_back(os_add_event_listener(SDL_EVENT_MOUSE_BUTTON_DOWN, 0, button_listener));
	Listener_ids.push_back(os_add_event_listener(SDL_EVENT_MOUSE_BUTTON_UP, 0, button_listener));
	Listener_ids.push_back(os_add_event_listener(SDL_EVENT_MOUSE_MOTION, 0, motion_listener));
	Listener_ids.push_back(os_add_event_listener(SDL_EVENT_MOUSE_WHEEL, 0, wheel_listener));

	if (!Close_registered) {
		Close_registered = true;
		std::atexit(mouse_close);
	}
}

void mouse_close()
{
	if (!Mouse_inited) {
		return;
	}
	Mouse_inited = false;
	// A later init registers its own listeners.
	for (const uint64_t id : Listener_ids) {
		os_remove_event_listener(id);
	}
	Listener_ids.clear();
	SDL_DestroyMutex(Mouse_mutex);
	Mouse_mutex = nullptr;
}

void mouse_flush()
{
	if (!Mouse_inited) {
		return;
	}
	Mouse_wheel_x = Mouse_wheel_y = 0;
	Mouse_dx = Mouse_dy = 0.0f;
	Mouse_dz = 0;
	mouse_lock lock;
	for (unsigned& count : Press_count) {
		count = 0;
	}
	Mouse_flags = 0;
}

int mouse_get_pos(int* x, int* y)
{
	if (!Mouse_inited) {
		if (x != nullptr) {
			*x = 0;
		}
		if (y != nullptr) {
			*y = 0;
		}
		return 0;
	}

	if (Mouse_x < 0) {
		Mouse_x = 0;
	} else if (Mouse_x >= gr_screen.max_w) {
		Mouse_x = gr_screen.max_w - 1;
	}
	if (Mouse_y < 0) {
		Mouse_y = 0;
	} else if (Mouse_y >= gr_screen.max_h) {
		Mouse_y = gr_screen.max_h - 1;
	}
	if (x != nullptr) {
		*x = Mouse_x;
	}
	if (y != nullptr) {
		*y = Mouse_y;
	}
	mouse_lock lock;
	return Mouse_flags;
}

int mouse_get_pos_unscaled(int* x, int* y)
{
	const int flags = mouse_get_pos(x, y);
	if (!Mouse_inited) {
		return flags;
	}
	// Back into the base coordinates of the menu layout, when 2D drawing is scaled at all.
	gr_restore_base_pos(x, y, nullptr, nullptr, GR_RESIZE_MENU);
	return flags;
}

void mouse_get_real_pos(int* x, int* y)
{
	float fx = 0.0f;
	float fy = 0.0f;
	if (Mouse_inited) {
		SDL_GetMouseState(&fx, &fy);
		gr_window_to_render_coords(&fx, &fy);
	}
	if (x != nullptr) {
		*x = static_cast<int>(fx);
	}
	if (y != nullptr) {
		*y = static_cast<int>(fy);
	}
}

void mouse_set_pos(int x, int y)
{
	mouse_set_pos(static_cast<float>(x), static_cast<float>(y));
}

void mouse_set_pos(float x, float y)
{
	SDL_Window* window = os_main_sdl_window();
	// Focus is lost when the window is minimised, too.
	if (!Mouse_inited || window == nullptr || !os_has_focus()) {
		return;
	}
	gr_render_to_window_coords(&x, &y);
	SDL_WarpMouseInWindow(window, x, y);
}

void mouse_get_delta(int* dx, int* dy, int* dz)
{
	if (dx != nullptr) {
		*dx = Mouse_inited ? static_cast<int>(Mouse_dx) : 0;
	}
	if (dy != nullptr) {
		*dy = Mouse_inited ? static_cast<int>(Mouse_dy) : 0;
	}
	if (dz != nullptr) {
		*dz = 0;
	}
}

void mouse_reset_deltas()
{
	Mouse_dx = Mouse_dy = 0.0f;
	Mouse_dz = 0;
}

bool mouse_down(int flag)
{
	if (!Mouse_inited || flag < 1 || flag > MOUSE_WHEEL_RIGHT_STEP) {
		return false;
	}
	mouse_lock lock;
	if ((flag & Mouse_flags) == 0) {
		return false;
	}

	if (flag >= MOUSE_WHEEL_UP_STEP) {
		if ((flag & MOUSE_WHEEL_UP_STEP) != 0) {
			--Mouse_wheel_y;
		}
		if ((flag & MOUSE_WHEEL_DOWN_STEP) != 0) {
			++Mouse_wheel_y;
		}
		if ((flag & MOUSE_WHEEL_RIGHT_STEP) != 0) {
			--Mouse_wheel_x;
		}
		if ((flag & MOUSE_WHEEL_LEFT_STEP) != 0) {
			++Mouse_wheel_x;
		}
		if (Mouse_wheel_y == 0) {
			Mouse_flags &= ~WHEEL_VERTICAL;
		}
		if (Mouse_wheel_x == 0) {
			Mouse_flags &= ~WHEEL_HORIZONTAL;
		}
	}
	return true;
}

unsigned mouse_down_count(int button, bool reset)
{
	const int slot = button_slot(button);
	if (!Mouse_inited || slot < 0) {
		return 0;
	}
	mouse_lock lock;
	const unsigned count = Press_count[slot];
	if (reset) {
		Press_count[slot] = 0;
	}
	return count;
}

unsigned mouse_up_count(int button)
{
	if (!Mouse_inited) {
		return 0;
	}
	const int slot = button_slot(button);
	if (slot < 0) {
		HCO_ASSERT(0);
		return 0;
	}
	mouse_lock lock;
	const unsigned count = Release_count[slot];
	Release_count[slot] = 0;
	return count;
}

int mouse_button_index(int mask)
{
	for (int bit = 0; bit < 16; ++bit) {
		if ((mask & (1 << bit)) != 0) {
			return bit;
		}
	}
	return -1;
}

void mouse_record_motion(float x, float y, float dx, float dy)
{
	if (!Mouse_inited) {
		return;
	}
	Mouse_x = static_cast<int>(x);
	Mouse_y = static_cast<int>(y);
	Mouse_dx += dx;
	Mouse_dy += dy;
	if ((Mouse_dx != 0.0f || Mouse_dy != 0.0f) && OnMouseMoved->isActive()) {
		OnMouseMoved->run();
	}
}

void mouse_record_button(int button, bool down)
{
	if (!Mouse_inited) {
		return;
	}
	{
		mouse_lock lock;
		for (int slot = 0; slot < MOUSE_NUM_BUTTONS; ++slot) {
			const int bit = 1 << slot;
			if ((button & bit) == 0) {
				continue;
			}
			// A press of a held button, or a release of one not held, counts nothing.
			const bool held = (Mouse_flags & bit) != 0;
			if (down && !held) {
				++Press_count[slot];
			} else if (!down && held) {
				++Release_count[slot];
			}
		}
		if (down) {
			Mouse_flags |= button & ALL_BUTTONS;
		} else {
			Mouse_flags &= ~(button & ALL_BUTTONS);
		}
	}

	// The scripts run without the mouse lock.
	mouse_button_variable variable(button);
	if (OnMousePressed->isActive() || OnMouseReleased->isActive()) {
		if (down) {
			OnMousePressed->run();
		} else {
			OnMouseReleased->run();
		}
	}
}

void mouse_record_wheel(float x, float y, bool flipped)
{
	if (!Mouse_inited) {
		return;
	}
	if (flipped) {
		x = -x;
		y = -y;
	}
	// Movements of less than a whole step are dropped.
	const int step_x = static_cast<int>(x);
	const int step_y = static_cast<int>(y);
	Mouse_wheel_x += step_x;
	Mouse_wheel_y += step_y;
	{
		mouse_lock lock;
		update_wheel_flags();
	}

	OnMouseWheel->run(scripting::hook_param_list(
		scripting::hook_param("MouseWheelY", 'i', step_y), scripting::hook_param("MouseWheelX", 'i', step_x)));
}
