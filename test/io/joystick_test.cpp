// The joystick layer over SDL's virtual devices: what it finds and keeps, how axes, triggers,
// hats and the D-pad become held inputs with times and counts, what the control layer reads, and
// the JSON description of every device.

#include "io/joystick_fixture.h"

#include "io/joystick.h"
#include "osapi/osapi.h"
#include "util/recording_presenter.h"
#include "util/test_environment.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <jansson.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace {

using io::joystick::ButtonState;
using io::joystick::Joystick;

// The events our devices cannot produce themselves (exact trigger values, balls, bad indices).
SDL_Event gamepad_axis(SDL_JoystickID id, int axis, Sint16 value)
{
	SDL_Event event;
	SDL_zero(event);
	event.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
	event.caxis.which = id;
	event.caxis.axis = static_cast<Uint8>(axis);
	event.caxis.value = value;
	return event;
}

SDL_Event joystick_event(Uint32 type, SDL_JoystickID id, int index)
{
	SDL_Event event;
	SDL_zero(event);
	event.type = type;
	switch (type) {
	case SDL_EVENT_JOYSTICK_AXIS_MOTION:
		event.jaxis.which = id;
		event.jaxis.axis = static_cast<Uint8>(index);
		event.jaxis.value = 20000;
		break;
	case SDL_EVENT_JOYSTICK_BALL_MOTION:
		event.jball.which = id;
		event.jball.ball = static_cast<Uint8>(index);
		event.jball.xrel = 3;
		break;
	case SDL_EVENT_JOYSTICK_HAT_MOTION:
		event.jhat.which = id;
		event.jhat.hat = static_cast<Uint8>(index);
		event.jhat.value = SDL_HAT_UP;
		break;
	case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
		event.cbutton.which = id;
		event.cbutton.button = static_cast<Uint8>(index);
		break;
	default:
		event.jbutton.which = id;
		event.jbutton.button = static_cast<Uint8>(index);
		break;
	}
	return event;
}

bool held(const ButtonState& state)
{
	return state.down_time != -1;
}

class JoystickLayer : public test::JoystickFixture {
  protected:
	// The layer's record of the device in slot 0 after choosing it there.
	Joystick* inSlot0(SDL_JoystickID id)
	{
		Joystick* joystick = record(id);
		io::joystick::setPlayerJoystick(joystick, io::joystick::CID_JOY0);
		return joystick;
	}
};

TEST_F(JoystickLayer, StartFindsEveryDeviceOnce)
{
	test::ScopedLog log;
	const auto stick_id = attach(stick);
	const auto pad_id = attach(pad);
	// Nothing is known before the layer runs.
	EXPECT_EQ(record(stick_id), nullptr);

	start();
	const Joystick* stick_record = record(stick_id);
	const Joystick* pad_record = record(pad_id);
	ASSERT_NE(stick_record, nullptr);
	ASSERT_NE(pad_record, nullptr);
	const auto shape = [](const Joystick* j) {
		return std::vector<int>{j->isGamepad(), j->numAxes(), j->numButtons(), j->numHats(), j->numBalls()};
	};
	EXPECT_EQ(shape(stick_record), (std::vector<int>{0, 3, 5, 1, 0}));
	// A gamepad has its own fixed layout, whatever its joystick reports.
	EXPECT_EQ(shape(pad_record), (std::vector<int>{1, 6, 28, 1, 0}));
	EXPECT_NE(pad_record->getGamepadHandle(), nullptr);
	EXPECT_EQ(stick_record->getGamepadHandle(), nullptr);
	EXPECT_EQ(stick_record->getName(), "Test Stick");
	EXPECT_EQ(stick_record->getGuid().size(), 32u);
	EXPECT_TRUE(std::all_of(stick_record->getGuid().begin(), stick_record->getGuid().end(),
		[](unsigned char c) { return std::isxdigit(c) && !std::islower(c); }));
	EXPECT_EQ(io::joystick::guidToString(stick_record->getJoystickHandle()), stick_record->getGuid());
	EXPECT_TRUE(stick_record->isConnected());
	EXPECT_TRUE(pad_record->isConnected());

	const std::string contents = log.contents();
	EXPECT_NE(contents.find("Initializing Joystick...\nPrinting joystick info:\n"), std::string::npos) << contents;
	EXPECT_NE(contents.find("  Joystick name: Test Stick\n  Joystick GUID: " + stick_record->getGuid() +
							"\n  Joystick ID: " + std::to_string(stick_id) + "\n"),
		std::string::npos)
		<< contents;
	EXPECT_NE(contents.find("  No joystick is being used.\n"), std::string::npos);

	// A second start changes nothing.
	const auto before = io::joystick::joystickList().size();
	EXPECT_TRUE(io::joystick::init());
	EXPECT_EQ(io::joystick::joystickList().size(), before);
	EXPECT_EQ(record(stick_id), stick_record);

	try {
		Joystick missing(-12345);
		ADD_FAILURE() << "an unknown id opened a device";
	} catch (const std::runtime_error& e) {
		EXPECT_STREQ(e.what(), "Failed to open joystick with id -12345, get a coder!");
	}
}

// Half an axis presses at 16384 and releases at 12288; between the two it keeps its state.
TEST_F(JoystickLayer, AxisHalvesFollowTheirHysteresis)
{
	const auto id = attach(stick);
	start();
	const Joystick* joystick = record(id);

	const struct {
		Sint16 value;
		bool positive_held;
		bool negative_held;
		int positive_count;
		int negative_count;
	} steps[] = {
		{16383, false, false, 0, 0},
		{16384, true, false, 1, 0},
		{12289, true, false, 1, 0},
		{12288, false, false, 1, 0},
		{-16383, false, false, 1, 0},
		{-16384, false, true, 1, 1},
		{-12289, false, true, 1, 1},
		{-12288, false, false, 1, 1},
		{32767, true, false, 2, 1},
		{-32768, false, true, 2, 2},
	};
	for (const auto& step : steps) {
		setNow(step.value + 40000);
		setAxis(id, 1, step.value);
		EXPECT_EQ(joystick->getAxis(1), step.value);
		const ButtonState& positive = joystick->axisButtons()[2];
		const ButtonState& negative = joystick->axisButtons()[3];
		EXPECT_EQ(held(positive), step.positive_held) << step.value;
		EXPECT_EQ(held(negative), step.negative_held) << step.value;
		EXPECT_EQ(positive.press_count, step.positive_count) << step.value;
		EXPECT_EQ(negative.press_count, step.negative_count) << step.value;
	}
	// The held half carries the time of its press.
	EXPECT_EQ(joystick->axisButtons()[3].down_time, -32768 + 40000);
	EXPECT_FALSE(held(joystick->axisButtons()[0]));
}

// SDL's 0 to 32767 trigger becomes a full-range axis; its button presses at half pull and
// releases at three eighths.
TEST_F(JoystickLayer, TriggersBecomeAxesAndButtons)
{
	const auto id = attach(pad);
	start();
	const Joystick* joystick = record(id);

	const struct {
		Sint16 raw;
		Sint16 stored;
		bool button_held;
		int count;
	} steps[] = {
		{0, -32768, false, 0},
		{16383, -2, false, 0},
		{16384, 0, true, 1},
		{12289, -8190, true, 1},
		{12288, -8192, false, 1},
		{32767, 32767, true, 2},
		{1, -32766, false, 2},
	};
	for (const auto& step : steps) {
		os_dispatch_event(gamepad_axis(id, io::joystick::GAMEPAD_AXIS_RIGHT_TRIGGER, step.raw));
		EXPECT_EQ(joystick->getAxis(5), step.stored) << step.raw;
		EXPECT_EQ(held(joystick->buttons()[27]), step.button_held) << step.raw;
		EXPECT_EQ(joystick->buttons()[27].press_count, step.count) << step.raw;
	}
	EXPECT_EQ(joystick->buttons()[26].press_count, 0);
	// The converted value also drives the axis halves: the last release came from 32767.
	EXPECT_EQ(joystick->axisButtons()[10].press_count, 1);
	EXPECT_EQ(joystick->axisButtons()[11].press_count, 2);
}

// Reading a device afresh (on opening and on its return) takes a pulled trigger's converted value
// but leaves its button released.
TEST_F(JoystickLayer, ReadingAfreshConvertsTriggersAndReleasesTheirButtons)
{
	const auto id = attach(pad);
	start();
	Joystick* joystick = record(id);
	setAxis(id, 4, 32767);
	ASSERT_TRUE(held(joystick->buttons()[26]));

	joystick->refreshState();
	EXPECT_EQ(joystick->getAxis(4), 32767);
	EXPECT_FALSE(held(joystick->buttons()[26]));
	EXPECT_EQ(joystick->buttons()[26].press_count, 1);
	EXPECT_EQ(joystick->getAxis(5), -32768);
}

TEST_F(JoystickLayer, HatDirectionsKeepTheirTimesThroughDiagonals)
{
	const auto id = attach(stick);
	start();
	const Joystick* joystick = record(id);
	const auto& hat = [joystick]() -> const io::joystick::HatState& { return joystick->hats()[0]; };
	using namespace io::joystick;

	setNow(100);
	setHat(id, 0, SDL_HAT_UP);
	EXPECT_EQ(hat().position, HAT_UP);
	EXPECT_EQ(hat().down_time_4way[HAT_UP], 100);
	EXPECT_EQ(hat().down_time_8way[HAT_UP], 100);

	setNow(200);
	setHat(id, 0, SDL_HAT_RIGHTUP);
	EXPECT_EQ(hat().position, HAT_UP_RIGHT);
	EXPECT_EQ(hat().down_time_4way, (std::array<int, 4>{100, 200, -1, -1}));
	EXPECT_EQ(hat().press_count_4way, (std::array<int, 4>{1, 1, 0, 0}));
	EXPECT_EQ(hat().down_time_8way, (std::array<int, 8>{-1, -1, -1, -1, 200, -1, -1, -1}));
	EXPECT_EQ(hat().press_count_8way, (std::array<int, 8>{1, 0, 0, 0, 1, 0, 0, 0}));

	setNow(300);
	setHat(id, 0, SDL_HAT_CENTERED);
	EXPECT_EQ(hat().position, HAT_CENTERED);
	EXPECT_EQ(hat().down_time_4way, (std::array<int, 4>{-1, -1, -1, -1}));
	EXPECT_EQ(hat().down_time_8way, (std::array<int, 8>{-1, -1, -1, -1, -1, -1, -1, -1}));

	// Each SDL value and the position it stands for.
	const struct {
		Uint8 value;
		int position;
	} positions[] = {{SDL_HAT_DOWN, HAT_DOWN}, {SDL_HAT_LEFT, HAT_LEFT}, {SDL_HAT_RIGHT, HAT_RIGHT},
		{SDL_HAT_RIGHTDOWN, HAT_DOWN_RIGHT}, {SDL_HAT_LEFTUP, HAT_UP_LEFT}, {SDL_HAT_LEFTDOWN, HAT_DOWN_LEFT}};
	for (const auto& p : positions) {
		setHat(id, 0, p.value);
		EXPECT_EQ(hat().position, p.position) << int(p.value);
		EXPECT_EQ(hat().down_time_8way[p.position], 300) << int(p.value);
	}
	EXPECT_EQ(hat().press_count_4way, (std::array<int, 4>{2, 2, 3, 2}));
}

TEST_F(JoystickLayer, TheDpadDrivesTheGamepadHat)
{
	const auto id = attach(pad);
	start();
	const Joystick* joystick = record(id);
	const io::joystick::HatState& hat = joystick->hats()[0];
	using namespace io::joystick;

	setNow(50);
	setButton(id, 11, true);
	EXPECT_EQ(hat.position, HAT_UP);
	EXPECT_EQ(hat.down_time_4way[HAT_UP], 50);
	EXPECT_EQ(hat.down_time_8way[HAT_UP], 50);
	EXPECT_EQ(hat.press_count_4way[HAT_UP], 1);
	EXPECT_EQ(hat.press_count_8way[HAT_UP], 1);
	setButton(id, 11, false);
	// A released D-pad leaves the hat where it was.
	EXPECT_EQ(hat.position, HAT_UP);
	EXPECT_EQ(hat.down_time_4way[HAT_UP], -1);
	EXPECT_EQ(hat.down_time_8way[HAT_UP], -1);

	const struct {
		int button;
		int direction;
	} buttons[] = {{12, HAT_DOWN}, {13, HAT_LEFT}, {14, HAT_RIGHT}};
	for (const auto& b : buttons) {
		setButton(id, b.button, true);
		EXPECT_EQ(hat.position, b.direction) << b.button;
		EXPECT_EQ(hat.press_count_4way[b.direction], 1) << b.button;
		setButton(id, b.button, false);
	}
	// The D-pad buttons never touch their own records; the others do.
	for (int button = 11; button <= 14; ++button) {
		EXPECT_EQ(joystick->buttons()[button].press_count, 0) << button;
	}
	setNow(70);
	setButton(id, 0, true);
	EXPECT_EQ(joystick->buttons()[0].down_time, 70);
	EXPECT_EQ(joystick->buttons()[0].press_count, 1);
	setButton(id, 0, false);
	EXPECT_FALSE(held(joystick->buttons()[0]));
}

// SDL sends joystick events for a gamepad's joystick too; a gamepad hears only its own kind, and so
// does a joystick.
TEST_F(JoystickLayer, EachDeviceHearsOnlyItsOwnKindOfEvent)
{
	const auto stick_id = attach(stick);
	const auto pad_id = attach(pad);
	start();
	os_dispatch_event(joystick_event(SDL_EVENT_JOYSTICK_BUTTON_DOWN, pad_id, 0));
	os_dispatch_event(joystick_event(SDL_EVENT_JOYSTICK_AXIS_MOTION, pad_id, 0));
	os_dispatch_event(joystick_event(SDL_EVENT_GAMEPAD_BUTTON_DOWN, stick_id, 0));
	os_dispatch_event(gamepad_axis(stick_id, 0, 20000));
	EXPECT_EQ(record(pad_id)->buttons()[0].press_count, 0);
	EXPECT_EQ(record(pad_id)->getAxis(0), 0);
	EXPECT_EQ(record(stick_id)->buttons()[0].press_count, 0);
	EXPECT_EQ(record(stick_id)->getAxis(0), 0);

	os_dispatch_event(joystick_event(SDL_EVENT_JOYSTICK_BUTTON_DOWN, stick_id, 0));
	os_dispatch_event(joystick_event(SDL_EVENT_GAMEPAD_BUTTON_DOWN, pad_id, 0));
	EXPECT_EQ(record(stick_id)->buttons()[0].press_count, 1);
	EXPECT_EQ(record(pad_id)->buttons()[0].press_count, 1);
}

TEST_F(JoystickLayer, IndicesBeyondTheDeviceAreReportedAndChangeNothing)
{
	const auto stick_id = attach(stick);
	const auto pad_id = attach(pad);
	start();
	Joystick* joystick = record(stick_id);
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the assertions return

	const struct {
		SDL_Event event;
		const char* expression;
		const char* message;
	} events[] = {
		{joystick_event(SDL_EVENT_JOYSTICK_AXIS_MOTION, stick_id, 3), "axis < numAxes()",
			"SDL event contained invalid axis index!"},
		{joystick_event(SDL_EVENT_JOYSTICK_BUTTON_DOWN, stick_id, 5), "button < numButtons()",
			"SDL event contained invalid button index!"},
		{joystick_event(SDL_EVENT_JOYSTICK_BALL_MOTION, stick_id, 0), "ball < numBalls()",
			"SDL event contained invalid ball index!"},
		{joystick_event(SDL_EVENT_JOYSTICK_HAT_MOTION, stick_id, 1), "hat < numHats()",
			"SDL event contained invalid hat index!"},
		{gamepad_axis(pad_id, 6, 100), "axis < numAxes()", "SDL event contained invalid axis index!"},
		{joystick_event(SDL_EVENT_GAMEPAD_BUTTON_DOWN, pad_id, 28), "button < numButtons()",
			"SDL event contained invalid button index!"},
	};
	for (const auto& e : events) {
		presenter->boxes.clear();
		os_dispatch_event(e.event);
		ASSERT_EQ(presenter->boxes.size(), 1u) << e.message;
		EXPECT_NE(presenter->boxes[0].message.find(std::string("Assert: \"") + e.expression + "\""), std::string::npos)
			<< presenter->boxes[0].message;
		EXPECT_NE(presenter->boxes[0].message.find(e.message), std::string::npos) << presenter->boxes[0].message;
	}
	EXPECT_EQ(joystick->hats()[0].position, io::joystick::HAT_CENTERED);

	// The readers' own checks: the answer is 0.
	presenter->boxes.clear();
	EXPECT_EQ(joystick->getAxis(3), 0);
	EXPECT_EQ(joystick->getButtonPressCount(-1, true), 0);
	EXPECT_EQ(joystick->getAxisButtonPressCount(3, false, true), 0);
	EXPECT_EQ(joystick->getHatPressCount(1, 0, true), 0);
	EXPECT_EQ(io::joystick::hatBtnToEnum(5), -1);
	const std::vector<std::string> expected = {"Invalid index 3!", "Invalid index -1!", "Invalid axis 3!",
		"Invalid index 1!", "Invalid button value passed to hatBtnToEnum: 5"};
	ASSERT_EQ(presenter->boxes.size(), expected.size());
	for (size_t i = 0; i < expected.size(); ++i) {
		EXPECT_NE(presenter->boxes[i].message.find(expected[i]), std::string::npos) << presenter->boxes[i].message;
	}
}

// An unplugged device keeps its entry; plugged in again it takes the entry back with what was
// counted so far, while the inputs are read afresh.
TEST_F(JoystickLayer, AReturningDeviceTakesItsEntryBack)
{
	test::ScopedLog log;
	const auto first_id = attach(stick);
	start();
	Joystick* entry = record(first_id);
	const size_t position = io::joystick::joystickList().size() - 1;
	setButton(first_id, 0, true);
	setAxis(first_id, 0, 30000);
	ASSERT_TRUE(held(entry->axisButtons()[0]));
	// Reading the device afresh keeps the halves as they are; SDL recentres the axes on removal.
	entry->refreshState();
	EXPECT_TRUE(held(entry->axisButtons()[0]));

	detach(first_id);
	EXPECT_FALSE(entry->isConnected());
	EXPECT_EQ(io::joystick::joystickList()[position].get(), entry);

	setNow(900);
	const auto second_id = attach(stick);
	EXPECT_NE(second_id, first_id);
	ASSERT_EQ(io::joystick::joystickList().size(), position + 1);
	EXPECT_EQ(io::joystick::joystickList()[position].get(), entry);
	EXPECT_EQ(record(second_id), entry);
	EXPECT_EQ(entry->getDeviceId(), second_id);
	EXPECT_TRUE(entry->isConnected());
	EXPECT_EQ(entry->buttons()[0].press_count, 1);
	EXPECT_FALSE(held(entry->buttons()[0]));
	EXPECT_EQ(entry->getAxis(0), 0);
	EXPECT_EQ(entry->axisButtons()[0].press_count, 1);
	EXPECT_NE(log.contents().find("A joystick has been reconnected:\n  Joystick name: Test Stick\n"), std::string::npos);

	// Its new inputs reach it.
	setButton(second_id, 1, true);
	EXPECT_EQ(entry->buttons()[1].down_time, 900);

	// An added event for an id already known does nothing.
	io::joystick::deviceAdded(second_id);
	EXPECT_EQ(io::joystick::joystickList().size(), position + 1);
}

TEST_F(JoystickLayer, OfIdenticalDevicesTheFirstUnpluggedEntryIsTakenOver)
{
	const auto a = attach(stick);
	const auto b = attach(stick);
	start();
	Joystick* first = record(a);
	Joystick* second = record(b);
	detach(b);
	detach(a);
	const auto c = attach(stick);
	EXPECT_EQ(record(c), first);
	EXPECT_FALSE(second->isConnected());
	const auto d = attach(stick);
	EXPECT_EQ(record(d), second);
}

TEST_F(JoystickLayer, ADeviceThatCannotBeOpenedIsLoggedAndLeftOut)
{
	test::ScopedLog log;
	start();
	const auto known = io::joystick::joystickList().size();
	SDL_Event added;
	SDL_zero(added);
	added.type = SDL_EVENT_JOYSTICK_ADDED;
	added.jdevice.which = -12345;
	os_dispatch_event(added);
	EXPECT_EQ(io::joystick::joystickList().size(), known);
	EXPECT_NE(log.contents().find("Failed to open connecting joystick: "), std::string::npos);
}

TEST_F(JoystickLayer, RawAxesOfThePlayerJoystick)
{
	const auto id = attach(stick);
	int axes[8];
	const std::vector<int> at_rest(8, 32768);
	EXPECT_FALSE(io::joystick::readRawAxes(0, axes));
	EXPECT_EQ(std::vector<int>(axes, axes + 8), at_rest);

	start();
	inSlot0(id);
	setAxis(id, 0, -32768);
	setAxis(id, 2, 32767);
	EXPECT_TRUE(io::joystick::readRawAxes(0, axes));
	EXPECT_EQ(std::vector<int>(axes, axes + 8), (std::vector<int>{0, 32768, 65535, 32768, 32768, 32768, 32768, 32768}));
	for (const short cid : {1, 4, -1}) {
		EXPECT_FALSE(io::joystick::readRawAxes(cid, axes)) << cid;
		EXPECT_EQ(std::vector<int>(axes, axes + 8), at_rest) << cid;
	}
}

TEST_F(JoystickLayer, TriggerQueriesOfThePlayerSlots)
{
	const auto stick_id = attach(stick);
	const auto pad_id = attach(pad);
	start();
	io::joystick::setPlayerJoystick(record(stick_id), 0);
	io::joystick::setPlayerJoystick(record(pad_id), 1);
	const struct {
		short cid;
		int axis_or_button;
		bool trigger_axis;
		int trigger_of_button;
	} cases[] = {
		{1, 4, true, -1},
		{1, 5, true, -1},
		{1, 3, false, -1},
		{1, 26, false, 4},
		{1, 27, false, 5},
		{1, 25, false, -1},
		{0, 4, false, -1},
		{0, 26, false, -1},
		{2, 4, false, -1},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(io::joystick::isGamepadTriggerAxis(c.cid, c.axis_or_button), c.trigger_axis)
			<< c.cid << " " << c.axis_or_button;
		EXPECT_EQ(io::joystick::triggerButtonToAxis(c.cid, c.axis_or_button), c.trigger_of_button)
			<< c.cid << " " << c.axis_or_button;
	}
}

// What a control binding counts: device buttons, the first hat's directions and axis halves; each
// read clears the count.
TEST_F(JoystickLayer, BindingPressCounts)
{
	using io::joystick::BINDING_AXIS_BTN;
	using io::joystick::BINDING_INVERTED;
	const auto pad_id = attach(pad);
	const auto throttle_id = attach(throttle);
	start();
	inSlot0(pad_id);
	io::joystick::setPlayerJoystick(record(throttle_id), 1);

	for (int i = 0; i < 2; ++i) {
		setButton(pad_id, 0, true);
		setButton(pad_id, 0, false);
	}
	setButton(pad_id, 12, true); // D-pad down
	setButton(pad_id, 12, false);
	setAxis(pad_id, 1, -32768);
	setButton(throttle_id, 3, true);

	const struct {
		short cid;
		uint8_t flags;
		short button;
		int count;
	} cases[] = {
		{0, 0, 0, 2},
		{0, 0, 0, 0}, // cleared by the read before
		{0, 0, 128, 1},
		{0, 0, 129, 0},
		{0, 0, 132, 0},
		{0, 0, 40, 0},
		{0, 0, -1, 0},
		{0, BINDING_AXIS_BTN | BINDING_INVERTED, 1, 1},
		{0, BINDING_AXIS_BTN, 1, 0},
		{0, BINDING_AXIS_BTN | BINDING_INVERTED, 6, 0},
		{1, 0, 3, 1},
		{1, 0, 128, 0}, // the throttle has no hat
		{2, 0, 0, 0},
		{-2, 0, 0, 0},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(io::joystick::getBindingPressCount(c.cid, c.flags, c.button), c.count)
			<< c.cid << " " << int(c.flags) << " " << c.button;
	}

	const struct {
		int in;
		int direction;
	} hats[] = {{128, io::joystick::HAT_DOWN}, {129, io::joystick::HAT_UP}, {130, io::joystick::HAT_LEFT},
		{131, io::joystick::HAT_RIGHT}, {132, io::joystick::HAT_DOWN_LEFT}, {133, io::joystick::HAT_UP_LEFT},
		{134, io::joystick::HAT_DOWN_RIGHT}, {135, io::joystick::HAT_UP_RIGHT}, {136, -1}};
	for (const auto& h : hats) {
		EXPECT_EQ(io::joystick::hatBtnToEnum(h.in), h.direction) << h.in;
	}
}

// The description starts the layer for the look and leaves SDL's gamepad layer as it found it,
// also after printing's second stop.
TEST_F(JoystickLayer, JsonDescriptionOfEveryDevice)
{
	attach(stick);
	const auto pad_id = attach(pad);
	const int attached = SDL_NumJoysticks();

	json_t* array = io::joystick::buildJoystickInfoArray();
	ASSERT_TRUE(json_is_array(array));
	EXPECT_TRUE(io::joystick::joystickList().empty());
	ASSERT_GE(json_array_size(array), 2u);
	const size_t count = json_array_size(array);
	const auto keys = [](json_t* object) {
		std::vector<std::string> names;
		for (void* it = json_object_iter(object); it != nullptr; it = json_object_iter_next(object, it)) {
			names.push_back(json_object_iter_key(it));
		}
		return names;
	};
	const std::vector<std::string> order = {
		"name", "guid", "id", "device", "num_axes", "num_balls", "num_buttons", "num_hats", "is_haptic"};
	json_t* stick_json = json_array_get(array, count - 2);
	json_t* pad_json = json_array_get(array, count - 1);
	EXPECT_EQ(keys(stick_json), order);
	EXPECT_STREQ(json_string_value(json_object_get(stick_json, "name")), "Test Stick");
	EXPECT_EQ(std::string(json_string_value(json_object_get(stick_json, "guid"))).size(), 32u);
	EXPECT_EQ(json_integer_value(json_object_get(stick_json, "device")), -1);
	EXPECT_EQ(json_integer_value(json_object_get(stick_json, "num_axes")), 3);
	EXPECT_EQ(json_integer_value(json_object_get(stick_json, "num_hats")), 1);
	EXPECT_TRUE(json_is_false(json_object_get(stick_json, "is_haptic")));
	EXPECT_EQ(json_integer_value(json_object_get(pad_json, "id")), pad_id);
	EXPECT_EQ(json_integer_value(json_object_get(pad_json, "num_axes")), 6);
	EXPECT_EQ(json_integer_value(json_object_get(pad_json, "num_buttons")), 28);
	EXPECT_EQ(json_integer_value(json_object_get(pad_json, "num_balls")), 0);
	json_decref(array);

	testing::internal::CaptureStdout();
	io::joystick::printJoystickInfo();
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(out.rfind("{\n    \"joysticks\": [\n        {\n            \"name\": ", 0), 0u) << out;
	EXPECT_NE(out.find("            \"name\": \"Test Pad\",\n            \"guid\": \""), std::string::npos) << out;
	json_error_t error;
	json_t* printed = json_loads(out.c_str(), 0, &error);
	ASSERT_NE(printed, nullptr) << out;
	EXPECT_EQ(json_array_size(json_object_get(printed, "joysticks")), count);
	json_decref(printed);

	EXPECT_EQ(SDL_NumJoysticks(), attached);
	EXPECT_TRUE(io::joystick::joystickList().empty());
}

} // namespace
