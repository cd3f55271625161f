#include "io/key.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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

} // namespace
