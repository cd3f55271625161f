#include "camera/photomode.h"

#include "gamesequence/gamesequence.h"
#include "io/timer.h"
#include "object/object.h"
#include "playerman/player.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A post-processing manager and audio that record what photo mode asks of them.
struct FakeServices {
	std::map<std::string, float> intensity{{"saturation", 1.0f}, {"brightness", 0.75f}, {"bloom", 0.2f}};
	std::vector<std::string> calls;
	bool stream_paused_by_script = false;
	bool stream_paused = false;

	void install()
	{
		Photo_mode_services.get_effects = [this] {
			ZRK_vector<photo_mode_saved_effect> effects;
			int index = 0;
			for (const auto& [name, value] : intensity) {
				photo_mode_saved_effect e;
				e.name = name;
				e.intensity = value;
				e.index = index++;
				e.scale = 100.0f;
				effects.push_back(e);
			}
			return effects;
		};
		Photo_mode_services.set_effect = [this](const ZRK_string& name, int value, const vec3d*) {
			if (intensity.count(name) != 0) {
				intensity[name] = static_cast<float>(value) / 100.0f;
			}
		};
		Photo_mode_services.pause_streams = [this] {
			calls.push_back("pause streams");
			stream_paused = true;
		};
		Photo_mode_services.resume_streams = [this] {
			calls.push_back("resume streams");
			if (!stream_paused_by_script) {
				stream_paused = false;
			}
		};
		Photo_mode_services.pause_message_waves = [this] { calls.push_back("pause voices"); };
		Photo_mode_services.resume_message_waves = [this] { calls.push_back("resume voices"); };
	}
};

class PhotoMode : public ::testing::Test {
  protected:
	void SetUp() override
	{
		camera_close();
		photo_mode_reset();
		Objects[0].type = OBJ_SHIP;
		services.install();
	}
	void TearDown() override
	{
		photo_mode_reset();
		camera_close();
		Objects[0] = object{};
		Viewer_mode = 0;
	}

	FakeServices services;
	test::ScopedValue<object*> player{Player_obj, &Objects[0]};
	test::ScopedValue<int> mode{Game_mode, GM_IN_MISSION};
};

TEST_F(PhotoMode, StartsOnlyWhereItIsAllowed)
{
	struct Case {
		const char* why;
		int game_mode;
		bool has_player;
		int player_type;
		bool allowed;
	};
	const Case refused[] = {
		{"not in a mission", 0, true, OBJ_SHIP, true},
		{"multiplayer", GM_IN_MISSION | GM_MULTIPLAYER, true, OBJ_SHIP, true},
		{"no player object", GM_IN_MISSION, false, OBJ_SHIP, true},
		{"player is no ship", GM_IN_MISSION, true, OBJ_OBSERVER, true},
		{"forbidden", GM_IN_MISSION, true, OBJ_SHIP, false},
	};
	for (const Case& c : refused) {
		SCOPED_TRACE(c.why);
		Game_mode = c.game_mode;
		Player_obj = c.has_player ? &Objects[0] : nullptr;
		Objects[0].type = c.player_type;
		Photo_mode_allowed = c.allowed;
		photo_mode_toggle();
		EXPECT_FALSE(Photo_mode_active);
		EXPECT_FALSE(camera_lookup("Photo Mode").isValid());
		EXPECT_TRUE(services.calls.empty());
	}
}

TEST_F(PhotoMode, OnAndOffTakeOverTheViewAndGiveItBack)
{
	test::ScopedLog log;
	photo_mode_toggle();
	ASSERT_TRUE(Photo_mode_active);
	EXPECT_EQ(camera_get_current(), Photo_mode_camera);
	EXPECT_TRUE(camera_lookup("Photo Mode").isValid());
	EXPECT_TRUE(Viewer_mode & VM_FREECAMERA);
	// Sliders start from the effects' present intensities; a missing effect gives 100.
	EXPECT_EQ(Photo_mode_parameters[1].value, 100);
	EXPECT_EQ(Photo_mode_parameters[2].value, 75);
	EXPECT_EQ(Photo_mode_parameters[2].default_value, 75);
	EXPECT_EQ(Photo_mode_parameters[3].value, 100);
	EXPECT_EQ(Photo_mode_parameters[3].effect_index, -1);
	EXPECT_TRUE(services.stream_paused);

	photo_mode_filter_step(2);
	photo_mode_parameter_step(-1);
	EXPECT_FLOAT_EQ(services.intensity["brightness"], 0.74f);

	photo_mode_toggle();
	EXPECT_FALSE(Photo_mode_active);
	EXPECT_FALSE(Viewer_mode & VM_FREECAMERA);
	EXPECT_FALSE(camera_lookup("Photo Mode").isValid());
	// The changed intensity is restored.
	EXPECT_FLOAT_EQ(services.intensity["brightness"], 0.75f);
	EXPECT_FALSE(services.stream_paused);
	EXPECT_EQ(services.calls,
		(std::vector<std::string>{"pause streams", "pause voices", "resume streams", "resume voices"}));
	EXPECT_EQ(Photo_mode_parameters[2].value, 100);
	EXPECT_NE(log.contents().find("Photo Mode enabled.\n"), std::string::npos);
	EXPECT_NE(log.contents().find("Photo Mode disabled.\n"), std::string::npos);
}

TEST_F(PhotoMode, SelectionAndSlidersStayInBounds)
{
	photo_mode_toggle();
	ASSERT_TRUE(Photo_mode_active);
	photo_mode_filter_step(-1);
	EXPECT_EQ(Photo_mode_parameter, 0);
	photo_mode_filter_step(10);
	EXPECT_EQ(Photo_mode_parameter, 3);

	struct Case {
		int parameter;
		int start;
		int step;
		int want;
	};
	const Case cases[] = {
		{1, 200, 1, 200}, // Saturation at the top stays
		{3, 0, -1, 0},    // Contrast at the bottom stays
		{2, 50, 1, 51},
	};
	for (const Case& c : cases) {
		Photo_mode_parameter = c.parameter;
		Photo_mode_parameters[c.parameter].value = c.start;
		photo_mode_parameter_step(c.step);
		EXPECT_EQ(Photo_mode_parameters[c.parameter].value, c.want);
	}

	Photo_mode_parameter = 0;
	photo_mode_parameter_step(1);
	EXPECT_TRUE(Photo_mode_parameters[0].on);
	photo_mode_parameter_step(-1);
	EXPECT_FALSE(Photo_mode_parameters[0].on);

	photo_mode_parameter_step(1);
	photo_mode_filter_reset();
	EXPECT_FALSE(Photo_mode_parameters[0].on);
	EXPECT_EQ(Photo_mode_parameters[1].value, 100);
	EXPECT_EQ(Photo_mode_parameters[2].value, 75);
}

TEST_F(PhotoMode, ForbiddingTurnsItOffAndScriptPausedStreamsStayPaused)
{
	test::ScopedLog log;
	photo_mode_toggle();
	ASSERT_TRUE(Photo_mode_active);
	services.stream_paused_by_script = true;
	photo_mode_allow(false);
	EXPECT_FALSE(Photo_mode_active);
	EXPECT_TRUE(services.stream_paused);
	EXPECT_NE(log.contents().find("Photo Mode disabled.\n"), std::string::npos);
	photo_mode_toggle();
	EXPECT_FALSE(Photo_mode_active);

	// Multiplayer never allows it.
	Game_mode = GM_IN_MISSION | GM_MULTIPLAYER;
	photo_mode_allow(true);
	EXPECT_FALSE(Photo_mode_allowed);
	Game_mode = GM_IN_MISSION;
	photo_mode_allow(true);
	EXPECT_TRUE(Photo_mode_allowed);
}

TEST_F(PhotoMode, WithoutAManagerThePostProcessingIsReset)
{
	int resets = 0;
	Photo_mode_services.get_effects = nullptr;
	Photo_mode_services.reset_post_processing = [&resets] { ++resets; };
	photo_mode_toggle();
	ASSERT_TRUE(Photo_mode_active);
	EXPECT_EQ(Photo_mode_parameters[2].value, 100);
	photo_mode_toggle();
	EXPECT_EQ(resets, 1);
}

} // namespace
