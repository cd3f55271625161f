// The mouse hooks: motion runs "On Mouse Moved" when there is motion, buttons run "On Mouse
// Pressed" or "On Mouse Released" with "MouseButton" set and without the mouse lock, and every
// wheel event runs "On Mouse Wheel" with its whole steps.

#include "io/input_hook_fixture.h"

#include "graphics/2d.h"
#include "io/mouse.h"
#include "osapi/osapi.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using Variables = std::map<std::string, std::string>;
using Tags = std::vector<std::string>;

class MouseHooks : public test::InputHookTest {
  protected:
	void SetUp() override
	{
		InputHookTest::SetUp();
		mouse_close();
		mouse_init();
	}

	void TearDown() override
	{
		mouse_close();
		InputHookTest::TearDown();
	}

	void dispatch(const SDL_Event& event) { os_dispatch_event(event); }

	test::ScopedValue<int> screen_w{gr_screen.max_w, 1024};
	test::ScopedValue<int> screen_h{gr_screen.max_h, 768};
};

TEST_F(MouseHooks, ButtonHooksSeeTheButtonAndRunUnlocked)
{
	start_with_table("#Conditional Hooks\n"
					 "$Application: HC2_Open\n"
					 "$On Mouse Pressed: peek('pressed')\n"
					 "$On Mouse Released: peek('released')\n"
					 "#End\n");
	// Another thread gets the mouse while the scripts run. The futures outlive the hook, so that a
	// held lock fails the test instead of blocking it.
	std::vector<std::future<unsigned>> others;
	probe = [&others] {
		others.push_back(
			std::async(std::launch::async, [] { return mouse_down_count(MOUSE_RIGHT_BUTTON, false); }));
		if (others.back().wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
			return std::string("blocked");
		}
		return std::to_string(others.back().get());
	};

	dispatch(test::button_event(true, SDL_BUTTON_RIGHT, window.id()));
	dispatch(test::button_event(false, SDL_BUTTON_RIGHT, window.id()));
	ASSERT_EQ(tags(), (Tags{"pressed", "released"}));
	EXPECT_EQ(seen[0].variables, (Variables{{"MouseButton", "2.000000"}}));
	EXPECT_EQ(seen[1].variables, (Variables{{"MouseButton", "2.000000"}}));
	EXPECT_EQ(seen[0].probe, "1");
	EXPECT_EQ(seen[1].probe, "1");
	EXPECT_TRUE(visible_variables().empty());
}

TEST_F(MouseHooks, MotionRunsTheHookOnlyWithMotion)
{
	start_with_table("#Conditional Hooks\n"
					 "$Application: HC2_Open\n"
					 "$On Mouse Moved: peek('moved')\n"
					 "#End\n");
	dispatch(test::motion_event(10, 10, 0, 0, window.id()));
	EXPECT_TRUE(seen.empty());
	dispatch(test::motion_event(11, 10, 1, 0, window.id()));
	EXPECT_EQ(tags(), Tags{"moved"});
	// The deltas add up until the frame resets them, so the hook runs while they are not zero.
	dispatch(test::motion_event(11, 10, 0, 0, window.id()));
	EXPECT_EQ(seen.size(), 2u);
	mouse_reset_deltas();
	dispatch(test::motion_event(11, 10, 0, 0, window.id()));
	EXPECT_EQ(seen.size(), 2u);
}

TEST_F(MouseHooks, EveryWheelEventRunsTheHookWithWholeSteps)
{
	start_with_table("#Conditional Hooks\n"
					 "$Application: HC2_Open\n"
					 "$On Mouse Wheel: peek('wheel')\n"
					 "#End\n");
	dispatch(test::wheel_event(0.5f, 0.5f, false, window.id()));
	dispatch(test::wheel_event(-1.0f, 2.0f, false, window.id()));
	dispatch(test::wheel_event(-1.0f, 2.0f, true, window.id()));
	ASSERT_EQ(tags(), (Tags{"wheel", "wheel", "wheel"}));
	EXPECT_EQ(seen[0].variables, (Variables{{"MouseWheelX", "0.000000"}, {"MouseWheelY", "0.000000"}}));
	EXPECT_EQ(seen[1].variables, (Variables{{"MouseWheelX", "-1.000000"}, {"MouseWheelY", "2.000000"}}));
	EXPECT_EQ(seen[2].variables, (Variables{{"MouseWheelX", "1.000000"}, {"MouseWheelY", "-2.000000"}}));
}

} // namespace
