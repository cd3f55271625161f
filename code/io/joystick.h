#pragma once
// Joysticks: every device seen since the layer started, which of them the player uses as joystick
// 0 to 3, and the user options that remember that choice by the device's GUID across runs. So far
// the device records, the four slots and their options; axes, buttons, gamepads, force feedback
// and the choice kept without in-game options come with the input work.

#include "globalincs/types.h"

#include <SDL3/SDL.h>

namespace io {
namespace joystick {

// The player's joystick slots.
constexpr short CID_JOY0 = 0;
constexpr short CID_JOY_MAX = 4;

// One device. A record is never freed while the layer runs: a device that connects again takes
// over the record it had, so a pointer to a record keeps naming the same device.
class Joystick {
  public:
	explicit Joystick(SDL_Joystick* handle);
	~Joystick();
	Joystick(const Joystick&) = delete;
	Joystick& operator=(const Joystick&) = delete;

	// SDL's text of the device GUID: 32 upper-case hexadecimal digits.
	const ZRK_string& getGUID() const { return m_guid; }
	const ZRK_string& getName() const { return m_name; }
	bool isConnected() const;
	SDL_JoystickID getID() const;

	// The device connected again under a new handle.
	void takeOver(SDL_Joystick* handle);

  private:
	SDL_Joystick* m_handle;
	ZRK_string m_guid;
	ZRK_string m_name;
};

// Opens every connected device and, with in-game options, fills the four slots from the joystick
// options. False when SDL's joystick layer cannot start.
bool init();
// Empties the slots and forgets every device.
void shutdown();

// The event pump's news of a device: a new or returning device gets its record and, with in-game
// options, the first slot whose option names it; a device that went away leaves its first slot.
void deviceAdded(SDL_JoystickID id);
void deviceRemoved(SDL_JoystickID id);

// Every device in order of first connection, connected or not.
const ZRK_vector<std::unique_ptr<Joystick>>& joystickList();

// The device in a slot (CID_JOY0 ... CID_JOY_MAX - 1); null when the slot is empty.
Joystick* getPlayerJoystick(short cid);
void setPlayerJoystick(Joystick* joystick, short cid);

} // namespace joystick
} // namespace io
