// One joystick or gamepad: opening it, reading its state from SDL, and turning SDL's input events
// into held inputs with press times and counts.

#include "io/joystick_internal.h"

#include "osapi/outwnd.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace io {
namespace joystick {

namespace {

using internal::now_ms;

// Half an axis is pressed past half deflection and released again below three eighths, so a
// stick resting near the threshold does not chatter.
constexpr int AXIS_PRESS_THRESHOLD = 16384;
constexpr int AXIS_RELEASE_THRESHOLD = 12288;
// A converted trigger value presses its button at 0 (half pulled) and releases it at -8192.
constexpr int TRIGGER_PRESS_THRESHOLD = 0;
constexpr int TRIGGER_RELEASE_THRESHOLD = -8192;

// SDL's gamepad D-pad buttons, which drive the gamepad's hat instead of button records.
constexpr int DPAD_FIRST_BUTTON = 11;
constexpr int DPAD_LAST_BUTTON = 14;

// The SDL hat bit of each 4-way direction, in HatPosition order up, right, down, left.
constexpr Uint8 Hat_bits[HAT_NUM_4WAY] = {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT};

int hat_position(Uint8 value)
{
	switch (value) {
	case SDL_HAT_UP:
		return HAT_UP;
	case SDL_HAT_RIGHT:
		return HAT_RIGHT;
	case SDL_HAT_RIGHTUP:
		return HAT_UP_RIGHT;
	case SDL_HAT_DOWN:
		return HAT_DOWN;
	case SDL_HAT_RIGHTDOWN:
		return HAT_DOWN_RIGHT;
	case SDL_HAT_LEFT:
		return HAT_LEFT;
	case SDL_HAT_LEFTUP:
		return HAT_UP_LEFT;
	case SDL_HAT_LEFTDOWN:
		return HAT_DOWN_LEFT;
	default:
		return HAT_CENTERED;
	}
}

bool is_trigger_axis(int axis)
{
	return axis == GAMEPAD_AXIS_LEFT_TRIGGER || axis == GAMEPAD_AXIS_RIGHT_TRIGGER;
}

// SDL reports a trigger from 0 to 32767; the layer gives it the full axis range so that a released
// trigger reads like a stick pushed all the way down.
Sint16 convert_trigger(Sint16 value)
{
	if (value == 0) {
		return -32768;
	}
	if (value == 32767) {
		return 32767;
	}
	return static_cast<Sint16>((value - 16384) * 2);
}

int clear_if(int& count, bool reset)
{
	const int value = count;
	if (reset) {
		count = 0;
	}
	return value;
}

void set_button(ButtonState& button, bool pressed)
{
	if (pressed) {
		button.down_time = now_ms();
		++button.press_count;
	} else {
		button.down_time = -1;
	}
}

} // namespace

ZRK_string guidToString(SDL_Joystick* handle)
{
	char text[33] = "";
	SDL_GUIDToString(SDL_GetJoystickGUID(handle), text, sizeof(text));
	ZRK_string guid(text, strnlen(text, 32));
	std::transform(guid.begin(), guid.end(), guid.begin(),
		[](unsigned char c) { return static_cast<char>(std::toupper(c)); });
	return guid;
}

Joystick::Joystick(SDL_JoystickID id) : m_device_id(id)
{
	if (SDL_IsGamepad(id)) {
		m_gamepad = SDL_OpenGamepad(id);
		m_joystick = m_gamepad != nullptr ? SDL_GetGamepadJoystick(m_gamepad) : nullptr;
	} else {
		m_joystick = SDL_OpenJoystick(id);
	}
	if (m_joystick == nullptr) {
		if (m_gamepad != nullptr) {
			SDL_CloseGamepad(m_gamepad);
			m_gamepad = nullptr;
		}
		throw std::runtime_error(
			"Failed to open joystick with id " + std::to_string(static_cast<long long>(id)) + ", get a coder!");
	}
	refreshState();
}

Joystick::~Joystick()
{
	closeHandles();
}

void Joystick::closeHandles()
{
	if (m_gamepad != nullptr) {
		SDL_CloseGamepad(m_gamepad);
	} else if (m_joystick != nullptr) {
		SDL_CloseJoystick(m_joystick);
	}
	m_gamepad = nullptr;
	m_joystick = nullptr;
}

Joystick& Joystick::operator=(Joystick&& other) noexcept
{
	std::swap(m_device_id, other.m_device_id);
	std::swap(m_joystick, other.m_joystick);
	std::swap(m_gamepad, other.m_gamepad);
	return *this;
}

void Joystick::refreshState()
{
	const char* name = SDL_GetJoystickName(m_joystick);
	m_name = name != nullptr ? name : "";
	m_guid = guidToString(m_joystick);
	m_is_haptic = SDL_IsJoystickHaptic(m_joystick);
	m_is_gamepad = SDL_IsGamepad(m_device_id);

	if (m_is_gamepad) {
		m_axes.resize(GAMEPAD_NUM_AXES);
		for (int axis = 0; axis < GAMEPAD_NUM_AXES; ++axis) {
			const Sint16 value = SDL_GetGamepadAxis(m_gamepad, static_cast<SDL_GamepadAxis>(axis));
			m_axes[axis] = is_trigger_axis(axis) ? convert_trigger(value) : value;
		}
	} else {
		const int count = SDL_GetNumJoystickAxes(m_joystick);
		if (count < 0) {
			outwnd_log("Failed to get number of axes for joystick %s: %s\n", m_name.c_str(), SDL_GetError());
			m_axes.clear();
		} else {
			m_axes.resize(static_cast<size_t>(count));
			for (int axis = 0; axis < count; ++axis) {
				m_axes[axis] = SDL_GetJoystickAxis(m_joystick, axis);
			}
		}
	}

	const int ball_count = SDL_GetNumJoystickBalls(m_joystick);
	if (ball_count < 0) {
		outwnd_log("Failed to get number of ball axes for joystick %s: %s\n", m_name.c_str(), SDL_GetError());
		m_balls.clear();
	} else {
		m_balls.resize(static_cast<size_t>(ball_count));
		for (int ball = 0; ball < ball_count; ++ball) {
			// Only resets SDL's accumulated motion: events bring the motion from now on.
			int dx = 0;
			int dy = 0;
			if (!SDL_GetJoystickBall(m_joystick, ball, &dx, &dy)) {
				outwnd_log("Failed to get ball %d value for joystick %s: %s\n", ball, m_name.c_str(), SDL_GetError());
			}
		}
	}

	// Halves start released even on a deflected axis; a returning device keeps their state.
	m_axis_buttons.resize(m_axes.size() * 2);

	const int now = now_ms();
	if (m_is_gamepad) {
		m_buttons.resize(GAMEPAD_NUM_BUTTONS);
		for (int button = 0; button < GAMEPAD_NUM_BUTTONS; ++button) {
			const bool pressed = SDL_GetGamepadButton(m_gamepad, static_cast<SDL_GamepadButton>(button));
			m_buttons[button].down_time = pressed ? now : -1;
		}
		m_buttons[GAMEPAD_AXIS_LEFT_TRIGGER + GAMEPAD_TRIGGER_BUTTON_OFFSET].down_time = -1;
		m_buttons[GAMEPAD_AXIS_RIGHT_TRIGGER + GAMEPAD_TRIGGER_BUTTON_OFFSET].down_time = -1;
	} else {
		const int count = SDL_GetNumJoystickButtons(m_joystick);
		if (count < 0) {
			outwnd_log("Failed to get number of buttons for joystick %s: %s\n", m_name.c_str(), SDL_GetError());
			m_buttons.clear();
		} else {
			m_buttons.resize(static_cast<size_t>(count));
			for (int button = 0; button < count; ++button) {
				m_buttons[button].down_time = SDL_GetJoystickButton(m_joystick, button) ? now : -1;
			}
		}
	}

	if (m_is_gamepad) {
		m_hats.resize(GAMEPAD_NUM_HATS);
	} else {
		const int count = SDL_GetNumJoystickHats(m_joystick);
		if (count < 0) {
			outwnd_log("Failed to get number of hats for joystick %s: %s", m_name.c_str(), SDL_GetError());
			m_hats.clear();
			return;
		}
		m_hats.resize(static_cast<size_t>(count));
	}
	for (int index = 0; index < numHats(); ++index) {
		HatState& hat = m_hats[index];
		const Uint8 value = m_is_gamepad ? SDL_HAT_CENTERED : SDL_GetJoystickHat(m_joystick, index);
		hat.position = m_is_gamepad ? HAT_CENTERED : hat_position(value);
		hat.down_time_4way.fill(-1);
		hat.down_time_8way.fill(-1);
		if (hat.position == HAT_CENTERED) {
			continue;
		}
		for (int direction = 0; direction < HAT_NUM_4WAY; ++direction) {
			if ((value & Hat_bits[direction]) != 0) {
				hat.down_time_4way[direction] = now;
			}
		}
		hat.down_time_8way[hat.position] = now;
	}
}

void Joystick::updateAxisButtons(int axis, Sint16 value)
{
	const int deflection[2] = {value, -static_cast<int>(value)};
	for (int half = 0; half < 2; ++half) {
		ButtonState& button = m_axis_buttons[2 * axis + half];
		if (button.down_time == -1) {
			if (deflection[half] >= AXIS_PRESS_THRESHOLD) {
				set_button(button, true);
			}
		} else if (deflection[half] <= AXIS_RELEASE_THRESHOLD) {
			set_button(button, false);
		}
	}
}

void Joystick::updateTriggerButton(int axis, Sint16 value)
{
	const int index = axis + GAMEPAD_TRIGGER_BUTTON_OFFSET;
	if (index >= numButtons()) {
		JOYSTICK_ASSERTION_FAILED("button < numButtons()", "Gamepad trigger button is out of bounds!");
		return;
	}
	ButtonState& button = m_buttons[index];
	if (button.down_time == -1) {
		if (value >= TRIGGER_PRESS_THRESHOLD) {
			set_button(button, true);
		}
	} else if (value <= TRIGGER_RELEASE_THRESHOLD) {
		set_button(button, false);
	}
}

void Joystick::handleHat(int index, Uint8 value)
{
	if (index >= numHats()) {
		JOYSTICK_ASSERTION_FAILED("hat < numHats()", "SDL event contained invalid hat index!");
		return;
	}
	HatState& hat = m_hats[index];
	const int position = hat_position(value);
	hat.position = position;
	for (int direction = 0; direction < HAT_NUM_4WAY; ++direction) {
		if ((value & Hat_bits[direction]) == 0) {
			hat.down_time_4way[direction] = -1;
		}
	}
	for (int other = 0; other < HAT_NUM_POSITIONS; ++other) {
		if (other != position) {
			hat.down_time_8way[other] = -1;
		}
	}
	if (position == HAT_CENTERED) {
		return;
	}
	const int now = now_ms();
	for (int direction = 0; direction < HAT_NUM_4WAY; ++direction) {
		// A direction that stays held through a diagonal keeps its time and count.
		if ((value & Hat_bits[direction]) != 0 && hat.down_time_4way[direction] == -1) {
			hat.down_time_4way[direction] = now;
			++hat.press_count_4way[direction];
		}
	}
	hat.down_time_8way[position] = now;
	++hat.press_count_8way[position];
}

void Joystick::handleDpad(int button, bool pressed)
{
	if (numHats() != 1) {
		return;
	}
	static const int directions[] = {HAT_UP, HAT_DOWN, HAT_LEFT, HAT_RIGHT};
	const int direction = directions[button - DPAD_FIRST_BUTTON];
	HatState& hat = m_hats[0];
	// A released D-pad leaves the hat at the released direction.
	hat.position = direction;
	if (pressed) {
		const int now = now_ms();
		hat.down_time_4way[direction] = now;
		hat.down_time_8way[direction] = now;
		++hat.press_count_4way[direction];
		++hat.press_count_8way[direction];
	} else {
		hat.down_time_4way[direction] = -1;
		hat.down_time_8way[direction] = -1;
	}
}

void Joystick::handleEvent(const SDL_Event& event)
{
	const Uint32 type = event.type;
	// SDL sends joystick events for a gamepad's joystick too: only one of the two kinds counts.
	if (m_gamepad != nullptr) {
		if (type == SDL_EVENT_GAMEPAD_AXIS_MOTION) {
			const int axis = event.caxis.axis;
			if (axis >= numAxes()) {
				JOYSTICK_ASSERTION_FAILED("axis < numAxes()", "SDL event contained invalid axis index!");
				return;
			}
			Sint16 value = event.caxis.value;
			if (is_trigger_axis(axis)) {
				value = convert_trigger(value);
				updateTriggerButton(axis, value);
			}
			m_axes[axis] = value;
			updateAxisButtons(axis, value);
		} else if (type == SDL_EVENT_GAMEPAD_BUTTON_DOWN || type == SDL_EVENT_GAMEPAD_BUTTON_UP) {
			const int button = event.cbutton.button;
			if (button >= numButtons()) {
				JOYSTICK_ASSERTION_FAILED("button < numButtons()", "SDL event contained invalid button index!");
				return;
			}
			const bool pressed = type == SDL_EVENT_GAMEPAD_BUTTON_DOWN;
			if (button >= DPAD_FIRST_BUTTON && button <= DPAD_LAST_BUTTON) {
				handleDpad(button, pressed);
			} else {
				set_button(m_buttons[button], pressed);
			}
		}
		return;
	}

	switch (type) {
	case SDL_EVENT_JOYSTICK_AXIS_MOTION: {
		const int axis = event.jaxis.axis;
		if (axis >= numAxes()) {
			JOYSTICK_ASSERTION_FAILED("axis < numAxes()", "SDL event contained invalid axis index!");
			return;
		}
		m_axes[axis] = event.jaxis.value;
		updateAxisButtons(axis, event.jaxis.value);
		break;
	}
	case SDL_EVENT_JOYSTICK_BALL_MOTION: {
		const int ball = event.jball.ball;
		if (ball >= numBalls()) {
			JOYSTICK_ASSERTION_FAILED("ball < numBalls()", "SDL event contained invalid ball index!");
			return;
		}
		m_balls[ball] = BallState{event.jball.xrel, event.jball.yrel};
		break;
	}
	case SDL_EVENT_JOYSTICK_HAT_MOTION:
		handleHat(event.jhat.hat, event.jhat.value);
		break;
	case SDL_EVENT_JOYSTICK_BUTTON_DOWN:
	case SDL_EVENT_JOYSTICK_BUTTON_UP: {
		const int button = event.jbutton.button;
		if (button >= numButtons()) {
			JOYSTICK_ASSERTION_FAILED("button < numButtons()", "SDL event contained invalid button index!");
			return;
		}
		set_button(m_buttons[button], type == SDL_EVENT_JOYSTICK_BUTTON_DOWN);
		break;
	}
	default:
		break;
	}
}

void Joystick::printInfo() const
{
	outwnd_log("  Joystick name: %s\n", m_name.c_str());
	outwnd_log("  Joystick GUID: %s\n", m_guid.c_str());
	outwnd_log("  Joystick ID: %d\n", static_cast<int>(m_device_id));
}

json_t* Joystick::toJson() const
{
	return json_pack("{s:s, s:s, s:i, s:i, s:i, s:i, s:i, s:i, s:b}", "name", m_name.c_str(), "guid", m_guid.c_str(),
		"id", static_cast<int>(m_device_id), "device", -1, "num_axes", numAxes(), "num_balls", numBalls(),
		"num_buttons", numButtons(), "num_hats", numHats(), "is_haptic", m_is_haptic ? 1 : 0);
}

bool Joystick::isConnected() const
{
	return m_gamepad != nullptr ? SDL_GamepadConnected(m_gamepad) : SDL_JoystickConnected(m_joystick);
}

Sint16 Joystick::getAxis(int index) const
{
	if (index < 0 || index >= numAxes()) {
		JOYSTICK_ASSERTION_FAILED("index >= 0 && index < numAxes()", "Invalid index %d!", index);
		return 0;
	}
	return m_axes[index];
}

int Joystick::getButtonPressCount(int index, bool reset)
{
	if (index < 0 || index >= numButtons()) {
		JOYSTICK_ASSERTION_FAILED("index >= 0 && index < numButtons()", "Invalid index %d!", index);
		return 0;
	}
	return clear_if(m_buttons[index].press_count, reset);
}

int Joystick::getAxisButtonPressCount(int axis, bool negative, bool reset)
{
	if (axis < 0 || axis >= numAxes()) {
		JOYSTICK_ASSERTION_FAILED("axis >= 0 && axis < numAxes()", "Invalid axis %d!", axis);
		return 0;
	}
	return clear_if(m_axis_buttons[2 * axis + (negative ? 1 : 0)].press_count, reset);
}

int Joystick::getHatPressCount(int index, int direction, bool reset)
{
	if (index < 0 || index >= numHats()) {
		JOYSTICK_ASSERTION_FAILED("index >= 0 && index < numHats()", "Invalid index %d!", index);
		return 0;
	}
	if (direction < 0 || direction >= HAT_NUM_4WAY) {
		return 0;
	}
	return clear_if(m_hats[index].press_count_4way[direction], reset);
}

} // namespace joystick
} // namespace io
