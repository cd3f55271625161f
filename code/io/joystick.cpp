// The joystick layer: the device list kept across unplugging, SDL's device and input events from
// the event pump, the queries of the player slots and the JSON description of every device.

#include "io/joystick_internal.h"

#include "io/joy_ff.h"
#include "io/timer.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

namespace io {
namespace joystick {

namespace {

ZRK_vector<std::unique_ptr<Joystick>> Joysticks;
Joystick* Player_joysticks[CID_JOY_MAX] = {};
bool Initialised = false;

bool no_player_joystick()
{
	return std::all_of(std::begin(Player_joysticks), std::end(Player_joysticks),
		[](const Joystick* joystick) { return joystick == nullptr; });
}

// Opens every device SDL lists, in SDL's order; one that cannot be opened is left out.
void enumerate_joysticks()
{
	int count = 0;
	SDL_JoystickID* ids = SDL_GetJoysticks(&count);
	Joysticks.clear();
	outwnd_log("Printing joystick info:\n");
	for (int i = 0; ids != nullptr && i < count; ++i) {
		try {
			auto joystick = std::make_unique<Joystick>(ids[i]);
			joystick->printInfo();
			Joysticks.push_back(std::move(joystick));
		} catch (const std::exception& e) {
			outwnd_log("  An error occured while attempting to enumerate joystick %i.\n", i);
			outwnd_log("    %s\n", e.what());
			outwnd_log("    %s\n", SDL_GetError());
			SDL_ClearError();
		}
	}
	SDL_free(ids);
}

// The listeners outlive the layer and find no devices while it is down, so one set serves every
// start of the layer.
void register_listeners()
{
	static bool registered = false;
	if (registered) {
		return;
	}
	registered = true;
	for (const Uint32 type : {SDL_EVENT_JOYSTICK_AXIS_MOTION, SDL_EVENT_JOYSTICK_BALL_MOTION,
			 SDL_EVENT_JOYSTICK_BUTTON_DOWN, SDL_EVENT_JOYSTICK_BUTTON_UP, SDL_EVENT_JOYSTICK_HAT_MOTION}) {
		os_add_event_listener(type, 0, onInputEvent);
	}
	os_add_event_listener(SDL_EVENT_JOYSTICK_ADDED, 0, onDeviceEvent);
	os_add_event_listener(SDL_EVENT_JOYSTICK_REMOVED, 0, onDeviceEvent);
	for (const Uint32 type :
		{SDL_EVENT_GAMEPAD_AXIS_MOTION, SDL_EVENT_GAMEPAD_BUTTON_DOWN, SDL_EVENT_GAMEPAD_BUTTON_UP}) {
		os_add_event_listener(type, 0, onInputEvent);
	}
}

// The SDL id an input event names; every joystick and gamepad event carries one.
SDL_JoystickID event_device(const SDL_Event& event)
{
	switch (event.type) {
	case SDL_EVENT_JOYSTICK_AXIS_MOTION:
		return event.jaxis.which;
	case SDL_EVENT_JOYSTICK_BALL_MOTION:
		return event.jball.which;
	case SDL_EVENT_JOYSTICK_HAT_MOTION:
		return event.jhat.which;
	case SDL_EVENT_JOYSTICK_BUTTON_DOWN:
	case SDL_EVENT_JOYSTICK_BUTTON_UP:
		return event.jbutton.which;
	case SDL_EVENT_GAMEPAD_AXIS_MOTION:
		return event.caxis.which;
	default:
		return event.cbutton.which;
	}
}

} // namespace

namespace internal {

ZRK_vector<std::unique_ptr<Joystick>>& devices()
{
	return Joysticks;
}

Joystick*& slot(short cid)
{
	return Player_joysticks[cid];
}

int now_ms()
{
	return static_cast<int>(timer_ui_now_ms());
}

} // namespace internal

int hatBtnToEnum(int in)
{
	if (in < JOY_NUM_BUTTONS) {
		JOYSTICK_ASSERTION_FAILED("in >= JOY_NUM_BUTTONS", "Invalid button value passed to hatBtnToEnum: %i", in);
	}
	switch (in) {
	case JOY_NUM_BUTTONS:
		return HAT_DOWN;
	case JOY_NUM_BUTTONS + 1:
		return HAT_UP;
	case JOY_NUM_BUTTONS + 2:
		return HAT_LEFT;
	case JOY_NUM_BUTTONS + 3:
		return HAT_RIGHT;
	case JOY_NUM_BUTTONS + 4:
		return HAT_DOWN_LEFT;
	case JOY_NUM_BUTTONS + 5:
		return HAT_UP_LEFT;
	case JOY_NUM_BUTTONS + 6:
		return HAT_DOWN_RIGHT;
	case JOY_NUM_BUTTONS + 7:
		return HAT_UP_RIGHT;
	default:
		return -1;
	}
}

bool init()
{
	if (Initialised) {
		return true;
	}
	outwnd_log("Initializing Joystick...\n");
	if (!SDL_InitSubSystem(SDL_INIT_GAMEPAD)) {
		outwnd_log("  Could not initialize joystick: %s\n", SDL_GetError());
		return false;
	}
	if (!SDL_HasJoystick()) {
		outwnd_log("  No joysticks found\n");
	}
	enumerate_joysticks();
	register_listeners();
	internal::assign_at_startup();
	if (no_player_joystick()) {
		outwnd_log("  No joystick is being used.\n");
	}
	Initialised = true;
	return true;
}

void shutdown()
{
	ff_shutdown();
	const bool was_initialised = Initialised;
	Initialised = false;
	std::fill(std::begin(Player_joysticks), std::end(Player_joysticks), nullptr);
	Joysticks.clear();
	// Only the start's own reference: SDL counts them, and a second stop would end SDL's gamepad
	// layer under whoever else still holds it.
	if (was_initialised) {
		SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
	}
}

bool onInputEvent(const SDL_Event& event)
{
	if (!os_event_is_for_window(event, os_main_sdl_window())) {
		return false;
	}
	Joystick* joystick = findJoystickById(event_device(event));
	if (joystick != nullptr) {
		joystick->handleEvent(event);
	}
	return true;
}

bool onDeviceEvent(const SDL_Event& event)
{
	if (!os_event_is_for_window(event, os_main_sdl_window())) {
		return false;
	}
	if (event.type == SDL_EVENT_JOYSTICK_ADDED) {
		deviceAdded(event.jdevice.which);
	} else if (event.type == SDL_EVENT_JOYSTICK_REMOVED) {
		deviceRemoved(event.jdevice.which);
	}
	return true;
}

void deviceAdded(SDL_JoystickID id)
{
	// A layer that is down keeps no devices open.
	if (!Initialised || findJoystickById(id) != nullptr) {
		return;
	}
	SDL_Joystick* probe = SDL_OpenJoystick(id);
	if (probe == nullptr) {
		outwnd_log("Failed to open connecting joystick: %s\n", SDL_GetError());
		return;
	}
	std::unique_ptr<Joystick> added;
	try {
		added = std::make_unique<Joystick>(id);
	} catch (const std::exception& e) {
		outwnd_log("Failed to open connecting joystick: %s\n", e.what());
		outwnd_log("    %s\n", SDL_GetError());
		SDL_ClearError();
		SDL_CloseJoystick(probe);
		return;
	}

	Joystick* connected = nullptr;
	for (const auto& entry : Joysticks) {
		if (entry->isConnected() || entry->getGuid() != added->getGuid()) {
			continue;
		}
		// The same device back again: its entry takes the new handles, `added` closes the old ones.
		*entry = std::move(*added);
		entry->refreshState();
		outwnd_log("A joystick has been reconnected:\n");
		entry->printInfo();
		connected = entry.get();
		break;
	}
	if (connected == nullptr) {
		outwnd_log("A new joystick has been connected:\n");
		added->printInfo();
		connected = added.get();
		Joysticks.push_back(std::move(added));
	}
	SDL_CloseJoystick(probe);
	internal::assign_on_connection(connected);
}

void deviceRemoved(SDL_JoystickID id)
{
	if (no_player_joystick()) {
		return;
	}
	for (short cid = CID_JOY0; cid < CID_JOY_MAX; ++cid) {
		const Joystick* joystick = Player_joysticks[cid];
		if (joystick != nullptr && joystick->getDeviceId() == id) {
			outwnd_log("Joystick %i disconnected\n", cid);
			setPlayerJoystick(nullptr, cid);
			return;
		}
	}
}

const ZRK_vector<std::unique_ptr<Joystick>>& joystickList()
{
	return Joysticks;
}

Joystick* findJoystickById(SDL_JoystickID id)
{
	for (const auto& joystick : Joysticks) {
		if (joystick->getDeviceId() == id) {
			return joystick.get();
		}
	}
	return nullptr;
}

Joystick* getPlayerJoystick(short cid)
{
	if (static_cast<unsigned short>(cid) >= static_cast<unsigned short>(CID_JOY_MAX)) {
		return nullptr;
	}
	return Player_joysticks[cid];
}

bool isPlayerJoystickPresent(short cid)
{
	return getPlayerJoystick(cid) != nullptr;
}

bool isGamepadTriggerAxis(short cid, int axis)
{
	const Joystick* joystick = getPlayerJoystick(cid);
	return joystick != nullptr && joystick->isGamepad() &&
		   (axis == GAMEPAD_AXIS_LEFT_TRIGGER || axis == GAMEPAD_AXIS_RIGHT_TRIGGER);
}

int triggerButtonToAxis(short cid, int button)
{
	const Joystick* joystick = getPlayerJoystick(cid);
	if (joystick == nullptr || !joystick->isGamepad()) {
		return -1;
	}
	const int axis = button - GAMEPAD_TRIGGER_BUTTON_OFFSET;
	return axis == GAMEPAD_AXIS_LEFT_TRIGGER || axis == GAMEPAD_AXIS_RIGHT_TRIGGER ? axis : -1;
}

bool readRawAxes(short cid, int (&axes)[8])
{
	std::fill(std::begin(axes), std::end(axes), 32768);
	const Joystick* joystick = Initialised ? getPlayerJoystick(cid) : nullptr;
	if (joystick == nullptr) {
		return false;
	}
	const int count = std::min(joystick->numAxes(), 8);
	for (int axis = 0; axis < count; ++axis) {
		axes[axis] = joystick->getAxis(axis) + 32768;
	}
	return true;
}

int getBindingPressCount(short cid, uint8_t flags, short button)
{
	if (button < 0) {
		return 0;
	}
	Joystick* joystick = getPlayerJoystick(cid);
	if (joystick == nullptr) {
		return 0;
	}
	if ((flags & BINDING_AXIS_BTN) != 0) {
		if (button >= joystick->numAxes()) {
			return 0;
		}
		return joystick->getAxisButtonPressCount(button, (flags & BINDING_INVERTED) != 0, true);
	}
	if (button >= JOY_TOTAL_BUTTONS) {
		return 0;
	}
	if (button < JOY_NUM_BUTTONS) {
		return button < joystick->numButtons() ? joystick->getButtonPressCount(button, true) : 0;
	}
	if (joystick->numHats() == 0) {
		return 0;
	}
	return joystick->getHatPressCount(0, hatBtnToEnum(button), true);
}

json_t* buildJoystickInfoArray()
{
	init();
	json_t* array = json_array();
	for (const auto& joystick : Joysticks) {
		json_array_append_new(array, joystick->toJson());
	}
	shutdown();
	return array;
}

void printJoystickInfo()
{
	json_t* root = json_object();
	json_object_set_new(root, "joysticks", buildJoystickInfoArray());
	json_dumpf(root, stdout, JSON_INDENT(4));
	std::fflush(stdout);
	json_decref(root);
	shutdown();
}

} // namespace joystick
} // namespace io
