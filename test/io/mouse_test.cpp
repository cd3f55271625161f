// The mouse: buttons with their press and release counts, wheel steps taken one query at a time,
// the pointer position clamped and scaled between window and screen, motion deltas, and the
// mouse's user options.

#include "io/mouse.h"

#include "graphics/2d.h"
#include "io/input_fixture.h"
#include "options/option_fixture.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class Mouse : public ::testing::Test {
  protected:
	void SetUp() override
	{
		os_platform_init();
		window.emplace();
		mouse_close();
		mouse_init();
	}

	void TearDown() override
	{
		mouse_close();
		window.reset();
		os_platform_shutdown();
	}

	void dispatch(const SDL_Event& event) { os_dispatch_event(event); }
	void button(bool down, Uint8 index) { dispatch(test::button_event(down, index, window->id())); }
	void wheel(float x, float y, bool flipped = false) { dispatch(test::wheel_event(x, y, flipped, window->id())); }
	void motion(int x, int y, int xrel = 0, int yrel = 0)
	{
		dispatch(test::motion_event(x, y, xrel, yrel, window->id()));
	}

	static int flags() { return mouse_get_pos(nullptr, nullptr); }

	test::ScopedLog log;
	test::ScopedValue<int> screen_w{gr_screen.max_w, 1024};
	test::ScopedValue<int> screen_h{gr_screen.max_h, 768};
	std::optional<test::MainWindow> window;
};

TEST_F(Mouse, ButtonsCountPressesAndReleases)
{
	button(true, SDL_BUTTON_RIGHT);
	EXPECT_EQ(flags(), MOUSE_RIGHT_BUTTON);
	EXPECT_TRUE(mouse_down(MOUSE_RIGHT_BUTTON));
	EXPECT_EQ(mouse_down_count(MOUSE_RIGHT_BUTTON, false), 1u);
	EXPECT_EQ(mouse_down_count(MOUSE_RIGHT_BUTTON), 1u);
	EXPECT_EQ(mouse_down_count(MOUSE_RIGHT_BUTTON), 0u);

	button(false, SDL_BUTTON_RIGHT);
	EXPECT_EQ(flags(), 0);
	EXPECT_FALSE(mouse_down(MOUSE_RIGHT_BUTTON));
	EXPECT_EQ(mouse_up_count(MOUSE_RIGHT_BUTTON), 1u);
	EXPECT_EQ(mouse_up_count(MOUSE_RIGHT_BUTTON), 0u);

	// A press of a held button, or a release of a free one, counts nothing.
	button(true, SDL_BUTTON_LEFT);
	button(true, SDL_BUTTON_LEFT);
	EXPECT_EQ(mouse_down_count(MOUSE_LEFT_BUTTON), 1u);
	button(false, SDL_BUTTON_LEFT);
	button(false, SDL_BUTTON_LEFT);
	EXPECT_EQ(mouse_up_count(MOUSE_LEFT_BUTTON), 1u);
}

TEST_F(Mouse, SdlButtonIndexesMapToFlags)
{
	const struct {
		Uint8 index;
		int flag;
	} cases[] = {
		{SDL_BUTTON_LEFT, MOUSE_LEFT_BUTTON},
		{SDL_BUTTON_MIDDLE, MOUSE_MIDDLE_BUTTON},
		{SDL_BUTTON_RIGHT, MOUSE_RIGHT_BUTTON},
		{SDL_BUTTON_X1, MOUSE_X1_BUTTON},
		{SDL_BUTTON_X2, MOUSE_X2_BUTTON},
	};
	for (const auto& c : cases) {
		button(true, c.index);
		EXPECT_EQ(flags(), c.flag) << int(c.index);
		EXPECT_EQ(mouse_down_count(c.flag), 1u) << int(c.index);
		button(false, c.index);
		EXPECT_EQ(mouse_up_count(c.flag), 1u) << int(c.index);
	}

	button(true, 6);
	EXPECT_EQ(flags(), 0);
	EXPECT_NE(log.contents().find("Unknown SDL button 6\n"), std::string::npos);
}

TEST_F(Mouse, QueriesOfOtherFlagsAnswerNothing)
{
	button(true, SDL_BUTTON_LEFT);
	wheel(0, 1);
	EXPECT_FALSE(mouse_down(0));
	EXPECT_FALSE(mouse_down(0x200));
	EXPECT_EQ(mouse_down_count(MOUSE_LEFT_BUTTON | MOUSE_RIGHT_BUTTON, false), 0u);
	EXPECT_EQ(mouse_down_count(MOUSE_WHEEL_UP_STEP), 0u);

	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the assertion returns
	EXPECT_EQ(mouse_up_count(MOUSE_WHEEL_UP_STEP), 0u);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_EQ(presenter->boxes[0].message.rfind("Assert: \"0\"\n", 0), 0u);

	EXPECT_EQ(mouse_button_index(0), -1);
	EXPECT_EQ(mouse_button_index(MOUSE_MIDDLE_BUTTON | MOUSE_X2_BUTTON), 2);
	EXPECT_EQ(mouse_button_index(0x10000), -1);
	EXPECT_EQ(mouse_button_index(0x8000), 15);
}

TEST_F(Mouse, WheelStepsAreTakenOneQueryAtATime)
{
	struct Move {
		float x;
		float y;
		bool flipped;
	};
	const struct {
		const char* name;
		std::vector<Move> moves;
		int flag;
		int steps; // queries of the flag that answer true
	} cases[] = {
		{"three up", {{0, 3, false}}, MOUSE_WHEEL_UP_STEP, 3},
		{"two up, one down", {{0, 2, false}, {0, -1, false}}, MOUSE_WHEEL_UP_STEP, 1},
		{"down", {{0, -2, false}}, MOUSE_WHEEL_DOWN_STEP, 2},
		{"flipped up is down", {{0, 2, true}}, MOUSE_WHEEL_DOWN_STEP, 2},
		{"right", {{1, 0, false}}, MOUSE_WHEEL_RIGHT_STEP, 1},
		{"flipped right is left", {{1, 0, true}}, MOUSE_WHEEL_LEFT_STEP, 1},
		{"right then left", {{1, 0, false}, {-1, 0, false}}, MOUSE_WHEEL_RIGHT_STEP | MOUSE_WHEEL_LEFT_STEP, 0},
		{"fractions are dropped", {{0, 0.5f, false}, {0, 1.9f, false}}, MOUSE_WHEEL_UP_STEP, 1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		mouse_flush();
		for (const Move& move : c.moves) {
			wheel(move.x, move.y, move.flipped);
		}
		int steps = 0;
		while (steps < 10 && mouse_down(c.flag)) {
			++steps;
		}
		EXPECT_EQ(steps, c.steps);
		// Once the steps are taken, no wheel bit is left.
		EXPECT_EQ(flags(), 0);
	}

	// Up and right pending at once: each direction keeps its own steps.
	wheel(1, 2);
	EXPECT_EQ(flags(), MOUSE_WHEEL_UP_STEP | MOUSE_WHEEL_RIGHT_STEP);
	EXPECT_TRUE(mouse_down(MOUSE_WHEEL_RIGHT_STEP));
	EXPECT_EQ(flags(), MOUSE_WHEEL_UP_STEP);
	EXPECT_FALSE(mouse_down(MOUSE_WHEEL_DOWN_STEP));
	EXPECT_EQ(flags(), MOUSE_WHEEL_UP_STEP);
}

TEST_F(Mouse, PositionIsClampedIntoTheScreen)
{
	int x = -1;
	int y = -1;
	mouse_get_pos(&x, &y);
	EXPECT_EQ(x, 512); // the centre at start
	EXPECT_EQ(y, 384);

	motion(-5, 9999);
	mouse_get_pos(&x, &y);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 767);
	// The clamped values were stored: a smaller screen clamps again from there.
	gr_screen.max_h = 100;
	mouse_get_pos(&x, &y);
	EXPECT_EQ(y, 99);
}

TEST_F(Mouse, WindowCoordinatesScaleToTheScreen)
{
	window.reset();
	window.emplace(1000, 1000);
	test::ScopedValue<int> wide(gr_screen.max_w, 2000);
	test::ScopedValue<int> high(gr_screen.max_h, 1000);
	test::ScopedValue<ushort> window_w(window_res_width, 1000);
	test::ScopedValue<ushort> window_h(window_res_height, 1000);
	test::ScopedValue<bool> window_set(window_res_set, true);

	motion(250, 100, 10, 4);
	motion(251, 103, 1, 3);
	int x = 0;
	int y = 0;
	mouse_get_pos(&x, &y);
	EXPECT_EQ(x, 502);
	EXPECT_EQ(y, 103);
	int dx = 0;
	int dy = 0;
	int dz = 7;
	mouse_get_delta(&dx, &dy, &dz);
	EXPECT_EQ(dx, 22);
	EXPECT_EQ(dy, 7);
	EXPECT_EQ(dz, 0);
	// The end of every frame starts the deltas again.
	gr_flip();
	mouse_get_delta(&dx, &dy);
	EXPECT_EQ(dx, 0);
	EXPECT_EQ(dy, 0);

	// Warping goes the other way, and only while the main window has the focus.
	mouse_set_pos(500, 500);
	float wx = 0;
	float wy = 0;
	SDL_GetMouseState(&wx, &wy);
	EXPECT_NE(wx, 250.0f);

	dispatch(hco_sdl3::make_window_event(SDL_EVENT_WINDOW_FOCUS_GAINED, window->id()));
	ASSERT_TRUE(os_has_focus());
	mouse_set_pos(500, 500);
	SDL_GetMouseState(&wx, &wy);
	EXPECT_EQ(wx, 250.0f);
	EXPECT_EQ(wy, 500.0f);
	mouse_get_real_pos(&x, &y);
	EXPECT_EQ(x, 500);
	EXPECT_EQ(y, 500);
	dispatch(hco_sdl3::make_window_event(SDL_EVENT_WINDOW_FOCUS_LOST, window->id()));
}

TEST_F(Mouse, UnscaledPositionUndoesTheScreenScaling)
{
	motion(101, 5);
	int x = 0;
	int y = 0;
	mouse_get_pos_unscaled(&x, &y);
	EXPECT_EQ(x, 101);
	EXPECT_EQ(y, 5);

	// Menus drawn scaled by 2 with an offset of 10 pixels.
	test::ScopedValue<float> scale_x(menu_scale_x, 2.0f);
	test::ScopedValue<float> scale_y(menu_scale_y, 2.0f);
	test::ScopedValue<float> offset_x(menu_offset_x, 10.0f);
	test::ScopedValue<float> offset_y(menu_offset_y, 10.0f);
	test::ScopedValue<int> target(gr_screen.current_render_target, -1);
	mouse_get_pos_unscaled(&x, &y);
	EXPECT_EQ(x, 101); // no scaling in force: a standard size, drawn to the screen
	{
		test::ScopedValue<bool> scaled(gr_screen.nonstandard_size, true);
		mouse_get_pos_unscaled(&x, &y);
		EXPECT_EQ(x, 46); // 45.5 and -2.5 round away from zero
		EXPECT_EQ(y, -3);
	}
	// Drawing into a render target scales as well.
	test::ScopedValue<int> texture(gr_screen.current_render_target, 5);
	mouse_get_pos_unscaled(&x, &y);
	EXPECT_EQ(x, 46);
}

TEST_F(Mouse, FlushKeepsOnlyTheReleaseCounts)
{
	button(true, SDL_BUTTON_RIGHT);
	button(false, SDL_BUTTON_RIGHT);
	button(true, SDL_BUTTON_LEFT);
	wheel(0, 2);
	motion(10, 10, 5, 5);
	mouse_flush();
	EXPECT_EQ(flags(), 0);
	EXPECT_FALSE(mouse_down(MOUSE_WHEEL_UP_STEP));
	EXPECT_EQ(mouse_down_count(MOUSE_LEFT_BUTTON), 0u);
	int dx = 1;
	mouse_get_delta(&dx);
	EXPECT_EQ(dx, 0);
	EXPECT_EQ(mouse_up_count(MOUSE_RIGHT_BUTTON), 1u);
}

TEST_F(Mouse, OtherWindowsAndAClosedMouseChangeNothing)
{
	dispatch(test::button_event(true, SDL_BUTTON_LEFT, window->id() + 1));
	dispatch(test::wheel_event(0, 1, false, window->id() + 1));
	dispatch(test::motion_event(1, 1, 3, 3, window->id() + 1));
	EXPECT_EQ(flags(), 0);
	int dx = 1;
	mouse_get_delta(&dx);
	EXPECT_EQ(dx, 0);

	button(true, SDL_BUTTON_LEFT);
	mouse_close();
	button(true, SDL_BUTTON_RIGHT);
	int x = 5;
	int y = 5;
	EXPECT_EQ(mouse_get_pos(&x, &y), 0);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 0);
	EXPECT_FALSE(mouse_down(MOUSE_LEFT_BUTTON));
	EXPECT_EQ(mouse_down_count(MOUSE_LEFT_BUTTON), 0u);
	EXPECT_EQ(mouse_up_count(MOUSE_LEFT_BUTTON), 0u);

	mouse_init();
	EXPECT_EQ(flags(), 0);
	button(true, SDL_BUTTON_RIGHT);
	EXPECT_EQ(flags(), MOUSE_RIGHT_BUTTON);
}

class MouseOptions : public test::OptionFixture {
};

TEST_F(MouseOptions, DeclaredWithTheirTextsAndBoundToTheSettings)
{
	const flagset<options::OptionFlags> retail{options::OptionFlags::RetailBuiltinOption};

	const auto* sensitivity = registry.findOption("Input.MouseSensitivity");
	ASSERT_NE(sensitivity, nullptr);
	EXPECT_EQ(sensitivity->getTitle(), "Sensitivity");
	EXPECT_EQ(sensitivity->getDescription(), "The sensitivity of the mouse input");
	EXPECT_EQ(sensitivity->getCategory(), "Input");
	EXPECT_EQ(sensitivity->getFlags(), retail);
	EXPECT_EQ(sensitivity->getType(), options::OptionType::Range);
	EXPECT_EQ(sensitivity->getRange(), (std::pair<float, float>{0.0f, 9.0f}));
	EXPECT_EQ(sensitivity->getCurrentValueDescription().serialized, "4");

	const auto* use_mouse = registry.findOption("Input.UseMouse");
	ASSERT_NE(use_mouse, nullptr);
	EXPECT_EQ(use_mouse->getTitle(), "Mouse");
	EXPECT_EQ(use_mouse->getDescription(), "Whether or not to use the mouse for flying");
	EXPECT_EQ(use_mouse->getCategory(), "Input");
	EXPECT_EQ(use_mouse->getFlags(), retail);
	EXPECT_EQ(use_mouse->getCurrentValueDescription().serialized, "false");
	const auto values = use_mouse->getValidValues();
	ASSERT_EQ(values.size(), 2u);
	EXPECT_EQ(values[0].display, "Mouse");
	EXPECT_EQ(values[1].display, "Joy-0");

	test::ScopedValue<int> keep_sensitivity(Mouse_sensitivity, Mouse_sensitivity);
	test::ScopedValue<bool> keep_flying(Mouse_flying_enabled, Mouse_flying_enabled);
	sensitivity->setValueDescription({"7", "7"});
	EXPECT_TRUE(registry.persistOptionChanges(sensitivity));
	EXPECT_EQ(Mouse_sensitivity, 7);
	use_mouse->setValueDescription(values[1]);
	EXPECT_TRUE(registry.persistOptionChanges(use_mouse));
	EXPECT_TRUE(Mouse_flying_enabled);
}

} // namespace
