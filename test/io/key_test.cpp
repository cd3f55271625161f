// The keyboard: key names, SDL scan codes to key codes, the held state, the queue with its modifier
// bits, the press counts, the character tables, and events that are not the main window's.

#include "io/key.h"

#include "io/input_fixture.h"
#include "osapi/osapi.h"
#include "util/recording_presenter.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(KeyNames, NamesStandAtTheirScanCodes)
{
	const std::pair<int, const char*> named[] = {
		{0x01, "Esc"}, {0x02, "1"}, {0x0B, "0"}, {0x0E, "Backspace"}, {0x10, "Q"}, {0x19, "P"},
		{0x1C, "Enter"}, {0x1D, "Left Ctrl"}, {0x1E, "A"}, {0x26, "L"}, {0x29, "`"}, {0x2A, "Shift"},
		{0x2B, "\\"}, {0x2C, "Z"}, {0x32, "M"}, {0x35, "/"}, {0x36, "Shift"}, {0x37, "Pad *"}, {0x38, "Alt"},
		{0x39, "Spacebar"}, {0x3A, "Caps Lock"}, {0x3B, "F1"}, {0x44, "F10"}, {0x45, "Pause"}, {0x47, "Pad 7"},
		{0x53, "Pad ."}, {0x57, "F11"}, {0x58, "F12"}, {0x9C, "Pad Enter"}, {0x9D, "Right Ctrl"}, {0xB5, "Pad /"},
		{0xB7, "Print Scrn"}, {0xB8, "Alt"}, {0xC5, "Num Lock"}, {0xC7, "Home"}, {0xCD, "Right Arrow"},
		{0xD3, "Delete"},
	};
	for (const auto& [code, name] : named) {
		EXPECT_STREQ(Key_names[code], name) << "code " << code;
	}

	// Codes without a key: empty texts, never null.
	int count = 0;
	for (int code = 0; code < NUM_KEYS; ++code) {
		ASSERT_NE(Key_names[code], nullptr) << "code " << code;
		if (Key_names[code][0] != '\0') {
			++count;
		}
	}
	EXPECT_STREQ(Key_names[0x00], "");
	EXPECT_STREQ(Key_names[0x54], "");
	EXPECT_STREQ(Key_names[0x59], "");
	EXPECT_STREQ(Key_names[0xD4], "");
	EXPECT_STREQ(Key_names[0xFF], "");
	EXPECT_EQ(count, 101);
}

class Keyboard : public ::testing::Test {
  protected:
	void SetUp() override
	{
		key_close();
		key_init();
		Last_key_read = 0;
	}

	void TearDown() override
	{
		key_close();
		Last_key_read = 0;
	}

	void press(SDL_Scancode scancode) { os_dispatch_event(test::key_event(true, scancode, window.id())); }
	void release(SDL_Scancode scancode) { os_dispatch_event(test::key_event(false, scancode, window.id())); }

	// Everything queued, oldest first.
	static std::vector<int> drain()
	{
		std::vector<int> values;
		while (key_has_queued()) {
			values.push_back(key_read_queue());
		}
		return values;
	}

	static int keys_down()
	{
		int count = 0;
		for (int code = 0; code < NUM_KEYS; ++code) {
			count += Key_state[code] != 0 ? 1 : 0;
		}
		return count;
	}

	test::FakeClock clock;
	test::MainWindow window;
};

TEST_F(Keyboard, ScanCodesBecomeKeyCodes)
{
	const struct {
		SDL_Scancode scancode;
		int code;
	} cases[] = {
		{SDL_SCANCODE_ESCAPE, KEY_ESC},
		{SDL_SCANCODE_A, KEY_A},
		{SDL_SCANCODE_0, KEY_0},
		{SDL_SCANCODE_RETURN, KEY_ENTER},
		{SDL_SCANCODE_KP_ENTER, KEY_PADENTER},
		{SDL_SCANCODE_SLASH, KEY_DIVIDE},
		{SDL_SCANCODE_BACKSLASH, KEY_SLASH},
		// The non-US backslash key is the backslash key.
		{SDL_SCANCODE_NONUSBACKSLASH, KEY_SLASH},
		// Pause and Num Lock share their code.
		{SDL_SCANCODE_PAUSE, 0x45},
		{SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
		{SDL_SCANCODE_PRINTSCREEN, KEY_PRINT_SCRN},
		{SDL_SCANCODE_DELETE, KEY_DELETE},
		{SDL_SCANCODE_F12, KEY_F12},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
		press(c.scancode);
		EXPECT_TRUE(key_is_down(c.code));
		EXPECT_EQ(keys_down(), 1);
		EXPECT_EQ(drain(), std::vector<int>{c.code});
		EXPECT_EQ(Last_key_read, c.code);
		release(c.scancode);
		EXPECT_FALSE(key_is_down(c.code));
		EXPECT_EQ(keys_down(), 0);
	}

	// A scan code without a key code changes nothing.
	press(SDL_SCANCODE_F13);
	EXPECT_EQ(keys_down(), 0);
	EXPECT_FALSE(key_has_queued());

	// Back from key code to the lowest scan code that gives it.
	EXPECT_EQ(key_code_to_scancode(KEY_A), SDL_SCANCODE_A);
	EXPECT_EQ(key_code_to_scancode(0x45), SDL_SCANCODE_PAUSE);
	EXPECT_EQ(key_code_to_scancode(KEY_SLASH), SDL_SCANCODE_BACKSLASH);
	EXPECT_EQ(key_code_to_scancode(KEY_SLASH_UK), SDL_SCANCODE_NONUSBACKSLASH);
	EXPECT_EQ(key_code_to_scancode(KEY_BREAK), 0);
}

TEST_F(Keyboard, OnlyMappedKeysOfTheMainWindowAreHandled)
{
	// A listener after the keyboard's sees what the keyboard leaves.
	std::vector<SDL_Scancode> passed_on;
	const uint64_t id = os_add_event_listener(SDL_EVENT_KEY_DOWN, 1, [&passed_on](const SDL_Event& event) {
		passed_on.push_back(event.key.keysym.scancode);
		return true;
	});

	Last_key_read = 0x77;
	os_dispatch_event(test::key_event(true, SDL_SCANCODE_B, window.id() + 1));
	EXPECT_EQ(keys_down(), 0);
	EXPECT_FALSE(key_has_queued());
	EXPECT_EQ(Last_key_read, 0x77);

	press(SDL_SCANCODE_F13);
	press(SDL_SCANCODE_C);
	EXPECT_EQ(passed_on, (std::vector<SDL_Scancode>{SDL_SCANCODE_B, SDL_SCANCODE_F13}));
	EXPECT_TRUE(key_is_down(KEY_C));
	os_remove_event_listener(id);
}

TEST_F(Keyboard, QueuedValuesCarryTheModifiersHeld)
{
	const struct {
		const char* name;
		std::vector<SDL_Scancode> presses;
		std::vector<int> queued;
		int current; // Last_key_read after the last press
	} cases[] = {
		// The modifier's own bit is set by the time its value is queued, but not in the current key.
		{"shift alone", {SDL_SCANCODE_LSHIFT}, {0x102A}, 0x2A},
		{"shift A", {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_A}, {0x102A, 0x101E}, 0x101E},
		{"right shift A", {SDL_SCANCODE_RSHIFT, SDL_SCANCODE_A}, {0x1036, 0x101E}, 0x101E},
		{"grave F1", {SDL_SCANCODE_GRAVE, SDL_SCANCODE_F1}, {0x8029, 0x803B}, 0x803B},
		{"ctrl alt delete", {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RALT, SDL_SCANCODE_DELETE}, {0x401D, 0x60B8, 0x60D3},
			0x60D3},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		for (const SDL_Scancode scancode : c.presses) {
			press(scancode);
		}
		EXPECT_EQ(Last_key_read, c.current);
		EXPECT_EQ(drain(), c.queued);
		for (const SDL_Scancode scancode : c.presses) {
			release(scancode);
		}
		EXPECT_EQ(keys_down(), 0);
	}

	// After the release, the modifier no longer counts.
	press(SDL_SCANCODE_A);
	EXPECT_EQ(drain(), std::vector<int>{KEY_A});
}

TEST_F(Keyboard, RepeatsQueueAgainButCountOnce)
{
	press(SDL_SCANCODE_A);
	press(SDL_SCANCODE_A);
	press(SDL_SCANCODE_A);
	EXPECT_EQ(drain(), (std::vector<int>{KEY_A, KEY_A, KEY_A}));
	EXPECT_EQ(key_down_count(KEY_A), 1u);
	EXPECT_EQ(key_down_count(KEY_A), 0u);
	EXPECT_TRUE(key_is_down(KEY_A));

	release(SDL_SCANCODE_A);
	press(SDL_SCANCODE_A);
	EXPECT_EQ(key_down_count(KEY_A), 1u);
	EXPECT_EQ(key_down_count(-1), 0u);
	EXPECT_EQ(key_down_count(NUM_KEYS), 0u);

	// A release of a key never pressed only leaves it up.
	release(SDL_SCANCODE_B);
	EXPECT_FALSE(key_is_down(KEY_B));
}

TEST_F(Keyboard, ReadingTheEmptyQueueClearsTheCurrentKey)
{
	press(SDL_SCANCODE_Q);
	EXPECT_EQ(Last_key_read, KEY_Q);
	EXPECT_EQ(key_read_queue(), KEY_Q);
	EXPECT_EQ(key_read_queue(), 0);
	EXPECT_EQ(Last_key_read, 0);
}

TEST_F(Keyboard, FlushReleasesEverything)
{
	press(SDL_SCANCODE_A);
	press(SDL_SCANCODE_LSHIFT);
	key_flush();
	EXPECT_EQ(keys_down(), 0);
	EXPECT_FALSE(key_has_queued());
	EXPECT_EQ(key_down_count(KEY_A), 0u);

	// Shift is no longer held either.
	press(SDL_SCANCODE_B);
	EXPECT_EQ(drain(), std::vector<int>{KEY_B});
}

TEST_F(Keyboard, EventsThroughThePumpReachStateAndQueue)
{
	SDL_Event down = test::key_event(true, SDL_SCANCODE_K, window.id());
	SDL_Event up = test::key_event(false, SDL_SCANCODE_K, window.id());
	ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
	os_event_pump();
	EXPECT_TRUE(key_is_down(KEY_K));

	ASSERT_EQ(SDL_PushEvent(&up), 1) << SDL_GetError();
	ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
	EXPECT_EQ(key_read_queue(), KEY_K);
	// Waiting pumps the events until the next press is queued.
	EXPECT_EQ(key_wait_next(), KEY_K);
	EXPECT_EQ(key_down_count(KEY_K), 2u);
}

TEST_F(Keyboard, CharactersConsiderOnlyShift)
{
	const struct {
		int value;
		int character;
	} cases[] = {
		{KEY_A, 'a'},
		{KEY_SHIFTED | KEY_A, 'A'},
		{KEY_CTRL_BIT | KEY_A, 'a'},
		{KEY_ALT_BIT | KEY_SHIFTED | KEY_Z, 'Z'},
		{KEY_1, '1'},
		{KEY_SHIFTED | KEY_1, '!'},
		{KEY_SHIFTED | KEY_0, ')'},
		{KEY_SHIFTED | KEY_MINUS, '_'},
		{KEY_SLASH, '\\'},
		{KEY_SHIFTED | KEY_SLASH, '|'},
		{KEY_DIVIDE, '/'},
		{KEY_SHIFTED | KEY_DIVIDE, '?'},
		{KEY_SHIFTED | KEY_LAPOSTRO, '~'},
		{KEY_SHIFTED | KEY_RAPOSTRO, '"'},
		{KEY_SHIFTED | KEY_SPACEBAR, ' '},
		{KEY_PADMULTIPLY, '*'},
		{KEY_SHIFTED | KEY_PADMULTIPLY, 255},
		{KEY_ENTER, 255},
		{KEY_PADENTER, 255},
		{0x7F, 255},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(key_to_ascii(c.value), c.character) << std::hex << c.value;
	}
}

TEST_F(Keyboard, CheckingAnInvalidKeyIsAnAssertion)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the assertion returns
	EXPECT_FALSE(key_is_down(NUM_KEYS));
	EXPECT_FALSE(key_is_down(-1));
	ASSERT_EQ(presenter->boxes.size(), 2u);
	EXPECT_NE(presenter->boxes[0].message.find("\"keycode >= 0 && keycode < NUM_KEYS\""), std::string::npos);
	EXPECT_NE(presenter->boxes[0].message.find("Checked status for invalid keycode!"), std::string::npos);
}

TEST_F(Keyboard, NothingWorksBeforeInit)
{
	press(SDL_SCANCODE_A);
	key_close();
	Last_key_read = 0x77;

	key_record_event(KEY_B, true);
	os_dispatch_event(test::key_event(true, SDL_SCANCODE_C, window.id()));
	EXPECT_EQ(Key_state[KEY_B], 0);
	EXPECT_EQ(Key_state[KEY_C], 0);
	EXPECT_FALSE(key_is_down(KEY_A));
	EXPECT_FALSE(key_has_queued());
	EXPECT_EQ(key_down_count(KEY_A), 0u);
	EXPECT_EQ(key_to_ascii(KEY_A), 255);
	EXPECT_EQ(key_wait_next(), 0);
	EXPECT_EQ(key_read_queue(), 0);
	EXPECT_EQ(Last_key_read, 0);

	// Started again, it works as before.
	key_init();
	press(SDL_SCANCODE_D);
	EXPECT_EQ(drain(), std::vector<int>{KEY_D});
}

} // namespace
