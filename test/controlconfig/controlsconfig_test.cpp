// The control configuration's key texts.

#include "controlconfig/controlsconfig.h"

#include "io/key.h"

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

} // namespace
