#pragma once
// Force feedback of the player's joystick 0: hits, shots, afterburner and death roll felt through a
// gamepad's rumble motors or a joystick's haptic effects. It starts with the device in that slot,
// stops whenever the slot changes, and pauses while the window is in the background.

#include "globalincs/types.h"
#include "math/vecmat.h"

#include <SDL3/SDL.h>

#include <memory>
#include <optional>

// Starts force feedback on player joystick 0; true when it runs (also when it already did).
bool ff_init();
// Stops it; safe when it does not run.
void ff_shutdown();

// Stops the running effects while the program is in the background.
void ff_suspend();
// Lets effects play again once the program has the focus back.
void ff_resume();
bool ff_is_active();

void ff_stop_effects();

bool ff_hit_effect_enabled();
void ff_set_hit_effect_enabled(bool enabled);
// 0 to 100 percent of full strength.
void ff_set_strength(int strength);

// A push on the player's ship: the unit vector from its cause to the ship, and its size.
void ff_play_vector_effect(const vec3d* direction, float scale);
// 1 to 10000.
void ff_play_primary_shot(int strength);
// The weapon's value; -25 and below feel weakest, 75 and above strongest.
void ff_play_secondary_shot(int value);
void ff_afterburn_on();
void ff_afterburn_off();
void ff_deathroll();

namespace ff {

// What force feedback asks of SDL's gamepad rumble and haptic layers. The haptic layer has no
// virtual devices, so tests put a stand-in here; the rumble calls go through it for the same reason.
class DeviceApi {
  public:
	virtual ~DeviceApi() = default;

	virtual bool hasRumble(SDL_Gamepad* gamepad) = 0;
	virtual bool hasRumbleTriggers(SDL_Gamepad* gamepad) = 0;
	virtual void rumble(SDL_Gamepad* gamepad, Uint16 low, Uint16 high, Uint32 duration_ms) = 0;

	virtual bool joystickIsHaptic(SDL_Joystick* joystick) = 0;
	virtual bool initSubsystem() = 0;
	virtual void quitSubsystem() = 0;
	// The haptic devices' names; none when SDL cannot list them.
	virtual std::optional<ZRK_vector<ZRK_string>> deviceNames() = 0;
	// Opens the haptic device of the joystick; at most one is open at a time.
	virtual bool open(SDL_Joystick* joystick) = 0;
	virtual void close() = 0;
	virtual unsigned int features() = 0;
	virtual int numAxes() = 0;
	virtual int maxEffects() = 0;
	virtual int maxEffectsPlaying() = 0;
	// The effect's id, negative on failure.
	virtual int createEffect(SDL_HapticEffect* effect) = 0;
	virtual void updateEffect(int id, SDL_HapticEffect* effect) = 0;
	virtual void runEffect(int id, Uint32 iterations) = 0;
	virtual void stopEffect(int id) = 0;
	virtual void stopAll() = 0;
	virtual void setGain(int gain) = 0;

	virtual const char* error() = 0;
	virtual void clearError() = 0;
};

// Replaces the device layer (null: SDL's). Force feedback is stopped first.
void set_device_api(std::unique_ptr<DeviceApi> api);

// The haptic effects, in the order they are created.
enum HapticEffectIndex : int {
	HAPTIC_SPRING,
	HAPTIC_FIRE_PRIMARY,
	HAPTIC_FIRE_SECONDARY,
	HAPTIC_AFTERBURN_1,
	HAPTIC_AFTERBURN_2,
	HAPTIC_HIT_1,
	HAPTIC_HIT_2,
	HAPTIC_DOCK,
	NUM_HAPTIC_EFFECTS
};

struct haptic_effect {
	SDL_HapticEffect effect{};
	int id = -1;
	bool loaded = false;
};

// The effect records, for inspection.
const haptic_effect& get_haptic_effect(int index);

// Puts the module back as at program start (the remembered shot strengths too); for tests.
void reset();

} // namespace ff
