// The key hooks: "On Key Pressed" runs and then asks its override, which can claim the press;
// "On Key Released" reports the held time and the claim; both see the key's names, are limited by
// the bare key code, and run under the keyboard lock.

#include "io/input_hook_fixture.h"

#include "io/key.h"
#include "osapi/osapi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using Variables = std::map<std::string, std::string>;
using Tags = std::vector<std::string>;

const char* const TABLE = "#Conditional Hooks\n"
						  "$Raw KeyPress: A\n"
						  "$On Key Pressed: peek('pressed')\n"
						  "+Override: [\n"
						  "  peek('override')\n"
						  "  return claim\n"
						  "]\n"
						  "$On Key Released: peek('released')\n"
						  "$Raw KeyPress: \\\n"
						  "$On Key Pressed: peek('backslash')\n"
						  "#End\n";

class KeyHooks : public test::InputHookTest {
  protected:
	void SetUp() override
	{
		InputHookTest::SetUp();
		key_close();
		key_init();
		start_with_table(TABLE);
	}

	void TearDown() override
	{
		key_close();
		Last_key_read = 0;
		InputHookTest::TearDown();
	}

	void press(SDL_Scancode scancode) { os_dispatch_event(test::key_event(true, scancode, window.id())); }
	void release(SDL_Scancode scancode) { os_dispatch_event(test::key_event(false, scancode, window.id())); }
};

TEST_F(KeyHooks, PressRunsTheHookThenAsksTheOverride)
{
	// Scripts may use the keyboard from inside the hooks (the lock is recursive), while other
	// threads wait for the lock until the hook is done.
	std::future<bool> other_thread;
	probe = [&other_thread]() {
		std::string text = key_has_queued() ? "queued" : "empty";
		if (!other_thread.valid()) {
			other_thread = std::async(std::launch::async, [] { return key_has_queued(); });
			const bool waiting = other_thread.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout;
			text += waiting ? ", other thread waits" : ", other thread ran";
		}
		return text;
	};

	press(SDL_SCANCODE_LSHIFT);
	EXPECT_TRUE(seen.empty()); // the actions are for A only
	clock.advance_ms(1000);
	press(SDL_SCANCODE_A);
	ASSERT_EQ(tags(), (Tags{"pressed", "override"}));
	const Variables names{{"Key", "Shift-A"}, {"RawKey", "A"}};
	EXPECT_EQ(seen[0].variables, names);
	EXPECT_EQ(seen[1].variables, names);
	EXPECT_EQ(seen[0].probe, "queued, other thread waits");
	EXPECT_EQ(other_thread.get(), true);

	EXPECT_TRUE(key_is_down(KEY_A));
	EXPECT_EQ(key_read_queue(), KEY_SHIFTED | KEY_LSHIFT);
	EXPECT_EQ(key_read_queue(), KEY_SHIFTED | KEY_A);

	clock.advance_ms(250);
	release(SDL_SCANCODE_A);
	ASSERT_EQ(tags(), (Tags{"pressed", "override", "released"}));
	EXPECT_EQ(seen[2].variables,
		(Variables{{"Key", "Shift-A"}, {"RawKey", "A"}, {"TimeHeld", "250.000000"}, {"WasOverridden", "false"}}));
	EXPECT_FALSE(key_is_down(KEY_A));
	// Nothing stays visible after the runs.
	probe = nullptr;
	EXPECT_TRUE(visible_variables().empty());
}

TEST_F(KeyHooks, AnOverrideClaimsThePress)
{
	run("claim = true");
	press(SDL_SCANCODE_A);
	EXPECT_EQ(Key_state[KEY_A], 2);
	EXPECT_FALSE(key_is_down(KEY_A));
	EXPECT_FALSE(key_has_queued());
	EXPECT_EQ(key_down_count(KEY_A), 0u);
	EXPECT_EQ(Last_key_read, KEY_A);

	// A repeat of a claimed key asks again.
	press(SDL_SCANCODE_A);
	EXPECT_EQ(tags(), (Tags{"pressed", "override", "pressed", "override"}));
	EXPECT_FALSE(key_has_queued());

	release(SDL_SCANCODE_A);
	ASSERT_EQ(seen.size(), 5u);
	EXPECT_EQ(seen[4].variables.at("WasOverridden"), "true");
	EXPECT_EQ(Key_state[KEY_A], 0);

	run("claim = false");
	press(SDL_SCANCODE_A);
	EXPECT_TRUE(key_is_down(KEY_A));
	EXPECT_EQ(key_read_queue(), KEY_A);
	EXPECT_EQ(key_down_count(KEY_A), 1u);
}

TEST_F(KeyHooks, TimeHeldIsZeroWhenTheClockReadsEarlier)
{
	clock.advance_ms(5000);
	press(SDL_SCANCODE_A);
	clock.restart();
	release(SDL_SCANCODE_A);
	ASSERT_EQ(tags(), (Tags{"pressed", "override", "released"}));
	EXPECT_EQ(seen[2].variables.at("TimeHeld"), "0.000000");
}

TEST_F(KeyHooks, TheNonUsBackslashIsTheBackslashKey)
{
	press(SDL_SCANCODE_NONUSBACKSLASH);
	ASSERT_EQ(tags(), Tags{"backslash"});
	EXPECT_EQ(seen[0].variables, (Variables{{"Key", "\\"}, {"RawKey", "\\"}}));
	EXPECT_EQ(Key_state[KEY_SLASH], 1);
	EXPECT_EQ(Key_state[KEY_SLASH_UK], 0);
}

} // namespace
