// The control configuration's key texts and the mouse-button test of a binding.

#include "controlconfig/controlsconfig.h"

#include "io/key.h"
#include "io/mouse.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeyCodeText, ModifiersPrefixTheKeyName)
{
	const struct {
		int value;
		const char* text;
	} cases[] = {
		{-1, "None"},
		{0, ""},
		{KEY_A, "A"},
		{KEY_SHIFTED | KEY_A, "Shift-A"},
		{KEY_ALT_BIT | KEY_SHIFTED | KEY_F1, "Alt-Shift-F1"},
		// Only Alt and Shift are named; Ctrl and the debug bit are not.
		{KEY_CTRL_BIT | KEY_DEBUG_BIT | KEY_A, "A"},
		// A modifier key does not name itself twice.
		{KEY_SHIFTED | KEY_LSHIFT, "Shift"},
		{KEY_SHIFTED | KEY_RSHIFT, "Shift"},
		{KEY_ALT_BIT | KEY_RALT, "Alt"},
		{KEY_ALT_BIT | KEY_SHIFTED | KEY_LALT, "Shift-Alt"},
		{KEY_ALT_BIT | KEY_SHIFTED | KEY_PAGEDOWN, "Alt-Shift-Page Down"},
	};
	for (const auto& c : cases) {
		EXPECT_STREQ(key_code_to_text(c.value), c.text) << std::hex << c.value;
	}

	// One shared buffer: the next call overwrites the text.
	const char* first = key_code_to_text(KEY_A);
	const std::string copy = first;
	const char* second = key_code_to_text(KEY_B);
	EXPECT_EQ(first, second);
	EXPECT_EQ(copy, "A");
}

class MouseBinding : public ::testing::Test {
  protected:
	void SetUp() override
	{
		mouse_close();
		mouse_init();
		mouse_record_button(MOUSE_RIGHT_BUTTON, true);
	}
	void TearDown() override { mouse_close(); }
};

TEST_F(MouseBinding, CountsForTheMouseOrForJoystickZeroWhenTheMouseFlies)
{
	const struct {
		bool flying;
		CC_bind bind;
		bool down;
	} cases[] = {
		{false, {CID_MOUSE, 0, 1}, true},
		{false, {CID_MOUSE, 0, 0}, false},              // the left button is up
		{false, {CID_JOY0, 0, 1}, false},               // joystick 0 is not the mouse
		{true, {CID_JOY0, 0, 1}, true},
		{true, {CID_MOUSE, 0, 1}, false},
		{false, {CID_MOUSE, CCF_AXIS_BTN, 1}, false},   // an axis used as a button
		{false, {CID_MOUSE, 0, -1}, false},
		{false, {CID_MOUSE, 0, MOUSE_NUM_INPUTS}, false},
		{false, {CID_KEYBOARD, 0, 1}, false},
	};
	for (const auto& c : cases) {
		test::ScopedValue<bool> flying(Mouse_flying_enabled, c.flying);
		EXPECT_EQ(c.bind.is_mouse_button_down(), c.down)
			<< "flying " << c.flying << ", cid " << int(c.bind.cid) << ", flags " << int(c.bind.flags) << ", btn "
			<< c.bind.btn;
	}
}

TEST_F(MouseBinding, WheelInputsTakeAStep)
{
	mouse_record_wheel(0, 1, false);
	const CC_bind wheel_up{CID_MOUSE, 0, 5};
	EXPECT_TRUE(wheel_up.is_mouse_button_down());
	EXPECT_FALSE(wheel_up.is_mouse_button_down());
}

} // namespace
