#pragma once
// Joysticks and gamepads: every device seen since the layer started, with the latest state of its
// axes, balls, buttons and hats recorded from SDL's events; which of them the player uses as
// joystick 0 to 3; and the choice of those devices, remembered by GUID across unplugging and runs.

#include "globalincs/types.h"

#include <SDL3/SDL.h>
#include <jansson.h>

#include <array>
#include <cstdint>
#include <memory>

namespace io {
namespace joystick {

// Controller ids of a control binding; the joystick ids index the player slots.
constexpr short CID_NONE = -3;
constexpr short CID_KEYBOARD = -2;
constexpr short CID_MOUSE = -1;
constexpr short CID_JOY0 = 0;
constexpr short CID_JOY1 = 1;
constexpr short CID_JOY2 = 2;
constexpr short CID_JOY3 = 3;
constexpr short CID_JOY_MAX = 4;

// Button numbers of a control binding: device buttons, then the four directions of the first hat.
constexpr int JOY_NUM_BUTTONS = 128;
constexpr int JOY_NUM_HAT_POS = 4;
constexpr int JOY_TOTAL_BUTTONS = JOY_NUM_BUTTONS + JOY_NUM_HAT_POS;

// Flag bits of a control binding that name half of an axis.
constexpr uint8_t BINDING_INVERTED = 0x10;
constexpr uint8_t BINDING_AXIS_BTN = 0x40;

// A hat's direction; the 4-way directions are the first four.
enum HatPosition : int {
	HAT_CENTERED = -1,
	HAT_UP = 0,
	HAT_RIGHT = 1,
	HAT_DOWN = 2,
	HAT_LEFT = 3,
	HAT_UP_RIGHT = 4,
	HAT_DOWN_RIGHT = 5,
	HAT_UP_LEFT = 6,
	HAT_DOWN_LEFT = 7,
};
constexpr int HAT_NUM_4WAY = 4;
constexpr int HAT_NUM_POSITIONS = 8;

// A device opened as a gamepad always has this layout, whatever SDL's joystick under it has:
// SDL's six gamepad axes, SDL's gamepad buttons by number with the two triggers as buttons 26
// and 27, and one hat fed by the D-pad.
constexpr int GAMEPAD_NUM_AXES = 6;
constexpr int GAMEPAD_NUM_BUTTONS = 28;
constexpr int GAMEPAD_NUM_HATS = 1;
constexpr int GAMEPAD_AXIS_LEFT_TRIGGER = 4;
constexpr int GAMEPAD_AXIS_RIGHT_TRIGGER = 5;
constexpr int GAMEPAD_TRIGGER_BUTTON_OFFSET = 22; // trigger button = trigger axis + 22

// The hat direction of a binding's button number: 128 to 131 are down, up, left, right; 132 to 135
// down-left, up-left, down-right, up-right. -1 for any other number.
int hatBtnToEnum(int in);

// A button, axis half or hat direction: held while the down time (the timer's milliseconds at the
// latest press) is not -1. The press count grows by one per press until a reader clears it.
struct ButtonState {
	int down_time = -1;
	int press_count = 0;
};

struct HatState {
	int position = HAT_CENTERED;
	std::array<int, HAT_NUM_4WAY> down_time_4way{};
	std::array<int, HAT_NUM_POSITIONS> down_time_8way{};
	std::array<int, HAT_NUM_4WAY> press_count_4way{};
	std::array<int, HAT_NUM_POSITIONS> press_count_8way{};
};

// The latest relative motion of a trackball.
struct BallState {
	int x = 0;
	int y = 0;
};

// One opened device. The device list owns it for the whole run: when the device is unplugged the
// object stays, and when a device with the same GUID is plugged in again it takes over the new
// SDL handles, so a pointer to the object keeps naming the same device.
class Joystick {
  public:
	// Opens the device SDL knows by this id, as a gamepad when SDL recognises one. Throws
	// std::runtime_error when it cannot be opened.
	explicit Joystick(SDL_JoystickID id);
	~Joystick();
	Joystick(const Joystick&) = delete;
	Joystick& operator=(const Joystick&) = delete;
	// Exchanges the SDL id and both handles with `other`: a returning device's entry takes the new
	// handles, and `other` closes the old ones when it goes.
	Joystick& operator=(Joystick&& other) noexcept;

	// Reads name, GUID, capabilities and the current state of every input from SDL again. Press
	// counts and the state of the axis halves are kept.
	void refreshState();
	// Records one SDL input event of this device.
	void handleEvent(const SDL_Event& event);
	// The name, GUID and id lines of the debug log.
	void printInfo() const;
	// A new JSON object describing the device.
	json_t* toJson() const;

	bool isConnected() const;
	// Whether a saved GUID (any letter case) names this device among the known ones: the GUID
	// matches and the device is the only one with it, or the only connected one.
	bool matchesGuid(const ZRK_string& guid) const;

	// 32 upper-case hexadecimal digits.
	const ZRK_string& getGuid() const { return m_guid; }
	const ZRK_string& getName() const { return m_name; }
	SDL_JoystickID getDeviceId() const { return m_device_id; }
	SDL_Joystick* getJoystickHandle() const { return m_joystick; }
	SDL_Gamepad* getGamepadHandle() const { return m_gamepad; }
	bool isGamepad() const { return m_is_gamepad; }
	bool isHaptic() const { return m_is_haptic; }

	int numAxes() const { return static_cast<int>(m_axes.size()); }
	int numButtons() const { return static_cast<int>(m_buttons.size()); }
	int numHats() const { return static_cast<int>(m_hats.size()); }
	int numBalls() const { return static_cast<int>(m_balls.size()); }

	// The latest value of the axis; gamepad triggers run from -32768 (released) to 32767.
	Sint16 getAxis(int index) const;
	// Press counts; `reset` clears the count once read. Out-of-range indices read 0.
	int getButtonPressCount(int index, bool reset);
	int getAxisButtonPressCount(int axis, bool negative, bool reset);
	// `direction` is a 4-way direction 0 to 3; -1 gives 0.
	int getHatPressCount(int index, int direction, bool reset);

	// The records themselves, for readers that need the down times. Axis half 2a is the positive
	// half of axis a, 2a + 1 its negative half.
	const ZRK_vector<ButtonState>& buttons() const { return m_buttons; }
	const ZRK_vector<ButtonState>& axisButtons() const { return m_axis_buttons; }
	const ZRK_vector<HatState>& hats() const { return m_hats; }
	const ZRK_vector<BallState>& balls() const { return m_balls; }

  private:
	void updateAxisButtons(int axis, Sint16 value);
	void updateTriggerButton(int axis, Sint16 value);
	void handleHat(int hat, Uint8 value);
	void handleDpad(int button, bool pressed);
	void closeHandles();

	SDL_JoystickID m_device_id = 0;
	SDL_Joystick* m_joystick = nullptr;
	SDL_Gamepad* m_gamepad = nullptr;
	ZRK_string m_guid;
	ZRK_string m_name;
	bool m_is_haptic = false;
	bool m_is_gamepad = false;
	ZRK_vector<Sint16> m_axes;
	ZRK_vector<BallState> m_balls;
	ZRK_vector<ButtonState> m_buttons;
	ZRK_vector<ButtonState> m_axis_buttons;
	ZRK_vector<HatState> m_hats;
};

// Starts SDL's gamepad layer, opens every device, registers the event listeners and fills the
// player slots from the saved choice. True when the layer runs (also when it already did).
bool init();
// Stops force feedback, empties the slots without messages, closes every device and stops SDL's
// gamepad layer. The event listeners stay; they then find no devices.
void shutdown();

// The event pump's listeners: input events go to the device they name; device events add a new
// or returning device or empty the first slot of one that went away.
bool onInputEvent(const SDL_Event& event);
bool onDeviceEvent(const SDL_Event& event);
// What onDeviceEvent does for SDL's added and removed events.
void deviceAdded(SDL_JoystickID id);
void deviceRemoved(SDL_JoystickID id);

// Every device in order of discovery, connected or not.
const ZRK_vector<std::unique_ptr<Joystick>>& joystickList();
// The first entry opened under this SDL id, or null.
Joystick* findJoystickById(SDL_JoystickID id);
// SDL's GUID text of the device in upper case.
ZRK_string guidToString(SDL_Joystick* handle);

// The player slots (CID_JOY0 to CID_JOY3); other ids have no joystick.
Joystick* getPlayerJoystick(short cid);
bool isPlayerJoystickPresent(short cid);
// Puts the device (or none) into the slot with its log lines; slot 0 restarts force feedback.
void setPlayerJoystick(Joystick* joystick, short cid);
// Whether the settings store's GUID for the controller id (legacy choice, without in-game
// options) names the device.
bool matchesSavedChoice(const Joystick& joystick, short cid);

bool isGamepadTriggerAxis(short cid, int axis);
// The trigger axis (4 or 5) of trigger button 26 or 27 of a gamepad in the slot, else -1.
int triggerButtonToAxis(short cid, int button);

// The slot's axes as 0 to 65535, 32768 at rest; eight values, 32768 for axes the device lacks.
// False (and all 32768) when the layer is down or the slot is empty.
bool readRawAxes(short cid, int (&axes)[8]);
// Presses of the input a control binding names, cleared when read: a device button, a direction
// of the first hat (128 to 131) or, flagged BINDING_AXIS_BTN, half of an axis.
int getBindingPressCount(short cid, uint8_t flags, short button);

// {"name", "guid", "id", "device", "num_axes", "num_balls", "num_buttons", "num_hats",
// "is_haptic"} for every device; starts the layer for the look and stops it again. The caller
// owns the new array.
json_t* buildJoystickInfoArray();
// {"joysticks": [...]} on standard output, indented by four.
void printJoystickInfo();

} // namespace joystick
} // namespace io
