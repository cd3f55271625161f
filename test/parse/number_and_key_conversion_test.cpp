// The number readers give exactly what the C library's conversions give (value bits and the
// characters taken), and key matching answers as the C library's case-insensitive comparison does,
// over inputs chosen at the edges of every shortcut.

#include "parse/parse_fixture.h"

#include "globalincs/systemvars.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <string>
#include <strings.h>
#include <vector>

namespace {

using test::ParseTest;

class Conversions : public ParseTest {};

uint32_t bits(float f)
{
	uint32_t b;
	memcpy(&b, &f, sizeof(b));
	return b;
}

std::vector<std::string> float_texts()
{
	std::vector<std::string> texts = {"0", "-0", "+0", "0.0", "-0.0", "1", "-1", "3.", "-3.", ".5", "-.5", "+.25",
		"0.1", "0.2", "0.3", "1.1", "123.456", "-987.654321", "16777215", "16777216", "16777217", "16777218",
		"1677721.6", "1677721.7", "0.0000000001", "0.00000000001", "1.2345678901", "12345.678901", "3.4028235e38",
		"1e3", "1E3", "2.5e-3", "0x10", "0X1p3", "0x1.8p1", "inf", "-infinity", "nan", "99999999999999999999",
		"340282356779733661637539395458142568448", "1.17549435e-38", "1.4e-45", "7.0064923e-46", "00000012.5000",
		"0.30000001192092896", "5.5.5", "2.p", "1.5f", ".", "-", "+.", "-x", "4294967296.5", "8388608.5",
		"8388609.5", "0.99999999", "9.999999999"};
	std::mt19937 generator(5);
	for (int i = 0; i < 2000; ++i) {
		const unsigned whole = generator() % 100000;
		const unsigned fraction = generator() % 100000;
		const int places = static_cast<int>(generator() % 6);
		std::string text = (generator() % 3 == 0 ? "-" : "") + std::to_string(whole);
		if (places > 0) {
			std::string digits = std::to_string(fraction);
			digits.resize(static_cast<size_t>(places), '0');
			text += "." + digits;
		}
		texts.push_back(text);
	}
	return texts;
}

TEST_F(Conversions, FloatsAreThoseOfStrtof)
{
	const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
	for (const std::string& text : float_texts()) {
		char* end = nullptr;
		const float expected = strtof_l(text.c_str(), &end, c_locale);
		const auto taken = static_cast<size_t>(end - text.c_str());

		parse_text(text + " ,");
		float value = -1.0f;
		const int result = stuff_float_optional(&value);
		if (taken == 0) {
			EXPECT_NE(result, STUFF_VALUE_READ) << text;
			continue;
		}
		EXPECT_EQ(bits(value), bits(expected)) << text;
		if (result == STUFF_VALUE_READ) {
			EXPECT_EQ(rest(), "") << text;
		} else {
			// Junk after the number: the optional reader leaves the cursor at the start.
			EXPECT_EQ(rest(), text + " ,") << text;
		}
	}
	freelocale(c_locale);
}

TEST_F(Conversions, IntegersAreThoseOfStrtollClamped)
{
	const std::vector<std::string> texts = {"0", "-0", "+7", "2147483647", "2147483648", "-2147483648", "-2147483649",
		"999999999999999999", "1000000000000000000", "9223372036854775807", "9223372036854775808",
		"-9223372036854775809", "123456789012345678901234567890", "000000000000000000000042", "-00012"};
	for (const std::string& text : texts) {
		const long long wide = strtoll(text.c_str(), nullptr, 10);
		const int expected = wide > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
							 : wide < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
																	  : static_cast<int>(wide);
		parse_text(text);
		int value = 1;
		EXPECT_EQ(stuff_int(&value), STUFF_VALUE_READ) << text;
		EXPECT_EQ(value, expected) << text;
		EXPECT_EQ(rest(), "") << text;
	}
}

TEST_F(Conversions, KeysMatchAsTheCaseInsensitiveComparisonSays)
{
	// The editor keeps bytes beyond ASCII as they are.
	test::ScopedValue<bool> editor(Mivrel_running, true);
	struct KeyCase {
		std::string text;
		std::string token;
	};
	const KeyCase cases[] = {
		{"$Name: x", "$Name:"},
		{"$NAME: x", "$name:"},
		{"$nAmE:", "$Name:"},
		{"$Nam", "$Name:"},
		{"", "$Name:"},
		{"@x", "`x"},
		{"[x", "{x"},
		{"$Name:", "$Name;"},
		{"\xC4x", "\xE4x"},
		{"\xC4x", "\xC4X"},
		{"I", "i"},
		{"$Name: x", ""},
	};
	for (const auto& c : cases) {
		parse_text(c.text);
		const bool expected = strncasecmp(Mp, c.token.c_str(), c.token.size()) == 0;
		EXPECT_EQ(token_at_cursor(c.token.c_str()), expected) << c.text << " / " << c.token;
		EXPECT_EQ(optional_string(c.token.c_str()) == 1, expected) << c.text << " / " << c.token;
	}
}

TEST_F(Conversions, SubstringSearchFindsTheFirstMatchOfAnyCase)
{
	struct SearchCase {
		const char* text;
		const char* part;
		long offset; // -1: not found
	};
	const SearchCase cases[] = {
		{"text $end $End_multi_text", "$end_multi_text", 10},
		{"$end_multi_tex $END_MULTI_TEXT", "$end_multi_text", 15},
		{"$$$$", "$$", 0},
		{"a$b$c", "$c", 3},
		{"no marker here", "$end", -1},
		{"ends with $", "$x", -1},
		{"The Quick brown", "QUICK", 4},
		{"aAaB", "ab", 2},
		{"", "$", -1},
	};
	for (const auto& c : cases) {
		const char* found = stristr(c.text, c.part);
		EXPECT_EQ(found == nullptr ? -1 : found - c.text, c.offset) << c.text << " / " << c.part;
	}
}

} // namespace
