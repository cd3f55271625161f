#pragma once
// SDL's virtual joysticks and gamepads for the joystick tests. Each test starts with a fresh
// settings store, a timer it sets by hand, SDL's gamepad layer up and no queued events, and ends
// with its devices detached and the joystick layer down.

#include "options/option_fixture.h"

#include "io/joystick.h"

#include <SDL3/SDL.h>

#include <vector>

namespace test {

// Devices made from the same product and name share their GUID.
struct VirtualDevice {
	Uint16 product;
	const char* name;
	int axes = 2;
	int buttons = 4;
	int hats = 0;
	bool gamepad = false;
	// Called with the intensities when the device is asked to rumble; none: it cannot.
	int(SDLCALL* rumble)(void* userdata, Uint16 low, Uint16 high) = nullptr;
};

class JoystickFixture : public OptionFixture {
  protected:
	void SetUp() override;
	void TearDown() override;

	// Attaches the device and runs the event pump, so a running layer hears of it as it would
	// of a real one.
	SDL_JoystickID attach(const VirtualDevice& device);
	void detach(SDL_JoystickID id);
	void start();

	// Hands SDL's queued events to the listeners.
	static void pump();
	// Moves a virtual input and lets the layer see the resulting events.
	void setAxis(SDL_JoystickID id, int axis, Sint16 value);
	void setButton(SDL_JoystickID id, int button, bool pressed);
	void setHat(SDL_JoystickID id, int hat, Uint8 value);

	// The timer's milliseconds from now on.
	static void setNow(int ms);

	static io::joystick::Joystick* record(SDL_JoystickID id);

	const VirtualDevice stick{0x0001, "Test Stick", 3, 5, 1};
	const VirtualDevice throttle{0x0002, "Test Throttle"};
	const VirtualDevice pad{0x0003, "Test Pad", 6, 15, 0, true};

  private:
	SDL_Joystick* handle(SDL_JoystickID id);

	struct Attached {
		SDL_JoystickID id;
		SDL_Joystick* handle;
	};
	std::vector<Attached> m_attached;
};

} // namespace test
