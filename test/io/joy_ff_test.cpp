#include "io/joy_ff.h"

#include "io/joystick_fixture.h"
#include "osapi/osregistry.h"
#include "mod_table/mod_table.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using ff::get_haptic_effect;

// Stands in for SDL's rumble and haptic calls: records each call, answers as configured.
class FakeDeviceApi : public ff::DeviceApi {
  public:
	bool hasRumble(SDL_Gamepad*) override { return can_rumble; }
	bool hasRumbleTriggers(SDL_Gamepad*) override { return false; }
	void rumble(SDL_Gamepad*, Uint16 low, Uint16 high, Uint32 duration_ms) override
	{
		calls.push_back("rumble " + std::to_string(low) + " " + std::to_string(high) + " " +
						std::to_string(duration_ms));
	}

	bool joystickIsHaptic(SDL_Joystick*) override { return haptic; }
	bool initSubsystem() override { return init_ok; }
	void quitSubsystem() override { calls.push_back("quit"); }
	std::optional<ZRK_vector<ZRK_string>> deviceNames() override { return ZRK_vector<ZRK_string>{"Fake Haptic"}; }
	bool open(SDL_Joystick*) override { return open_ok; }
	void close() override { calls.push_back("close"); }
	unsigned int features() override { return feature_mask; }
	int numAxes() override { return 2; }
	int maxEffects() override { return 8; }
	int maxEffectsPlaying() override { return 4; }
	int createEffect(SDL_HapticEffect* effect) override
	{
		if (effect->type == failing_type) {
			return -1;
		}
		created.push_back(*effect);
		return next_id++;
	}
	void updateEffect(int id, SDL_HapticEffect* effect) override
	{
		calls.push_back("update " + std::to_string(id));
		last_update[id] = *effect;
	}
	void runEffect(int id, Uint32) override { calls.push_back("run " + std::to_string(id)); }
	void stopEffect(int id) override { calls.push_back("stop " + std::to_string(id)); }
	void stopAll() override { calls.push_back("stopall"); }
	void setGain(int gain) override { calls.push_back("gain " + std::to_string(gain)); }
	const char* error() override { return "fake failure"; }
	void clearError() override {}

	bool can_rumble = true;
	bool haptic = true;
	bool init_ok = true;
	bool open_ok = true;
	unsigned int feature_mask = SDL_HAPTIC_CONSTANT | SDL_HAPTIC_SINE | SDL_HAPTIC_SAWTOOTHDOWN | SDL_HAPTIC_SPRING;
	Uint16 failing_type = 0xFFFF;
	int next_id = 0;
	std::vector<SDL_HapticEffect> created;
	std::map<int, SDL_HapticEffect> last_update;
	std::vector<std::string> calls;
};

vec3d make_vec(float x, float y, float z)
{
	vec3d v;
	v.x = x;
	v.y = y;
	v.z = z;
	return v;
}
const vec3d PLUS_X = make_vec(1.0f, 0.0f, 0.0f);
const vec3d MINUS_X = make_vec(-1.0f, 0.0f, 0.0f);

class ForceFeedbackTest : public test::JoystickFixture {
  protected:
	void SetUp() override
	{
		JoystickFixture::SetUp();
		auto fake = std::make_unique<FakeDeviceApi>();
		api = fake.get();
		ff::set_device_api(std::move(fake));
		ff::reset();
		setNow(1000);
	}
	void TearDown() override
	{
		JoystickFixture::TearDown();
		ff::reset();
		ff::set_device_api(nullptr);
	}

	// Puts a device into player slot 0, which starts force feedback.
	SDL_JoystickID useAsJoy0(const test::VirtualDevice& device)
	{
		const SDL_JoystickID id = attach(device);
		start();
		io::joystick::setPlayerJoystick(record(id), io::joystick::CID_JOY0);
		return id;
	}
	int id(int index) const { return get_haptic_effect(index).id; }
	std::string run(int index) const { return "run " + std::to_string(id(index)); }
	std::string update(int index) const { return "update " + std::to_string(id(index)); }
	std::vector<std::string> takeCalls()
	{
		std::vector<std::string> calls;
		calls.swap(api->calls);
		return calls;
	}

	FakeDeviceApi* api = nullptr;
	// The settings store's values unless a test turns the in-game options on.
	test::ScopedValue<bool> m_legacy_settings{In_game_options_enabled, false};
};

using Calls = std::vector<std::string>;

TEST_F(ForceFeedbackTest, DisabledInTheSettingsStartsNothingAndLogsNothing)
{
	os_config_write_uint(nullptr, "EnableJoystickFF", 0);
	test::ScopedLog log;
	useAsJoy0(pad);
	EXPECT_FALSE(ff_is_active());
	EXPECT_EQ(log.contents().find("Rumble"), std::string::npos);
	EXPECT_TRUE(api->calls.empty());
}

TEST_F(ForceFeedbackTest, InGameOptionsSwitchItAndSetTheStrength)
{
	In_game_options_enabled = true;
	storeProfile("[Input]\nForceFeedback=false\n");
	const SDL_JoystickID id = useAsJoy0(pad);
	EXPECT_FALSE(ff_is_active());

	io::joystick::setPlayerJoystick(nullptr, io::joystick::CID_JOY0);
	storeProfile("[Input]\nFFStrength=50\nHitEffect=false\n");
	io::joystick::setPlayerJoystick(record(id), io::joystick::CID_JOY0);
	ASSERT_TRUE(ff_is_active());
	EXPECT_FALSE(ff_hit_effect_enabled());
	takeCalls();
	ff_afterburn_on();
	EXPECT_EQ(takeCalls(), (Calls{"rumble 16383 0 1500"}));
}

TEST_F(ForceFeedbackTest, GamepadWithoutRumbleFailsAndIsNotTriedAsHaptic)
{
	api->can_rumble = false;
	test::ScopedLog log;
	useAsJoy0(pad);
	EXPECT_FALSE(ff_is_active());
	EXPECT_NE(log.contents().find("    ERROR: Rumble not supported\n"), std::string::npos);
	EXPECT_TRUE(api->created.empty());
}

TEST_F(ForceFeedbackTest, RumbleEffectsAndTheirIntensities)
{
	os_config_write_uint("ForceFeedback", "Strength", 100);
	useAsJoy0(pad);
	ASSERT_TRUE(ff_is_active());
	takeCalls();

	const vec3d any = make_vec(0.0f, 0.0f, 0.0f);
	ff_play_vector_effect(&any, 1.0f);
	ff_play_vector_effect(&any, 1.0f); // every rumble hit plays, no guard
	ff_play_primary_shot(10000);
	ff_play_primary_shot(0); // used as 1
	ff_play_secondary_shot(75);
	ff_play_secondary_shot(-40);
	ff_afterburn_on();
	ff_afterburn_on(); // already playing
	ff_deathroll();    // stops the afterburner first
	EXPECT_EQ(takeCalls(), (Calls{"rumble 12287 20479 300", "rumble 12287 20479 300", "rumble 32767 16383 100",
							   "rumble 3 1 100", "rumble 65535 32767 400", "rumble 6 3 150", "rumble 32767 0 1500",
							   "rumble 0 0 0", "rumble 20479 8191 4000"}));
}

TEST_F(ForceFeedbackTest, RumbleStrengthScalesAndNeverReachesZero)
{
	useAsJoy0(pad);
	takeCalls();
	ff_set_strength(50);
	ff_afterburn_on();
	ff_set_strength(0); // clamped to 1 percent
	ff_afterburn_off();
	ff_deathroll();
	ff_set_strength(100);
	ff_afterburn_off();
	ff_afterburn_on();
	EXPECT_EQ(takeCalls(), (Calls{"rumble 16383 0 1500", "rumble 0 0 0", "rumble 204 81 4000", "rumble 0 0 0",
							   "rumble 32767 0 1500"}));
}

TEST_F(ForceFeedbackTest, SuspendStopsAndSilencesUntilResume)
{
	useAsJoy0(pad);
	takeCalls();
	ff_suspend();
	EXPECT_FALSE(ff_is_active());
	const vec3d any = make_vec(0.0f, 0.0f, 0.0f);
	ff_play_vector_effect(&any, 1.0f);
	ff_afterburn_on();
	EXPECT_EQ(takeCalls(), (Calls{"rumble 0 0 0"})); // the stop as it suspends
	ff_resume();
	EXPECT_TRUE(ff_is_active());
	ff_play_primary_shot(10000);
	EXPECT_EQ(takeCalls(), (Calls{"rumble 32767 16383 100"}));
}

TEST_F(ForceFeedbackTest, ChangingSlotZeroStopsForceFeedback)
{
	useAsJoy0(pad);
	ASSERT_TRUE(ff_is_active());
	io::joystick::setPlayerJoystick(nullptr, io::joystick::CID_JOY0);
	EXPECT_FALSE(ff_is_active());
	EXPECT_EQ(api->calls.back(), "rumble 0 0 0");
}

TEST_F(ForceFeedbackTest, HapticStartCreatesTheSupportedEffectsWithTheirParameters)
{
	test::ScopedLog log;
	useAsJoy0(stick);
	ASSERT_TRUE(ff_is_active());
	// Spring, fire primary, fire secondary, both afterburners and both hits; the dock's square wave
	// is not among the features.
	ASSERT_EQ(api->created.size(), 7u);
	EXPECT_FALSE(get_haptic_effect(ff::HAPTIC_DOCK).loaded);

	const SDL_HapticEffect& spring = get_haptic_effect(ff::HAPTIC_SPRING).effect;
	EXPECT_EQ(spring.condition.length, SDL_HAPTIC_INFINITY);
	EXPECT_EQ(spring.condition.right_sat[2], 32767);
	EXPECT_EQ(spring.condition.left_coeff[1], 327);
	const SDL_HapticEffect& primary = get_haptic_effect(ff::HAPTIC_FIRE_PRIMARY).effect;
	EXPECT_EQ(primary.type, SDL_HAPTIC_SAWTOOTHDOWN);
	EXPECT_EQ(primary.periodic.length, 160u);
	EXPECT_EQ(primary.periodic.fade_length, 120);
	const SDL_HapticEffect& secondary = get_haptic_effect(ff::HAPTIC_FIRE_SECONDARY).effect;
	EXPECT_EQ(secondary.constant.attack_length, 50);
	EXPECT_EQ(secondary.constant.fade_level, 1);
	const SDL_HapticEffect& afterburn2 = get_haptic_effect(ff::HAPTIC_AFTERBURN_2).effect;
	EXPECT_EQ(afterburn2.periodic.direction.type, SDL_HAPTIC_POLAR);
	EXPECT_EQ(afterburn2.periodic.direction.dir[0], 9000);
	EXPECT_EQ(afterburn2.periodic.magnitude, 6553);
	const SDL_HapticEffect& hit2 = get_haptic_effect(ff::HAPTIC_HIT_2).effect;
	EXPECT_EQ(hit2.periodic.attack_length, 100);
	EXPECT_EQ(hit2.periodic.length, 300u);

	const std::string text = log.contents();
	EXPECT_NE(text.find("  Initializing Haptic...\n  Available haptic devices:\n    Fake Haptic\n"), std::string::npos);
	EXPECT_NE(text.find("      Supports Sine effect: true\n"), std::string::npos);
	EXPECT_NE(text.find("      Supports Ramp effect: false\n"), std::string::npos);
	EXPECT_NE(text.find("  ... Haptic successfully initialized!\n"), std::string::npos);
}

TEST_F(ForceFeedbackTest, HapticStartFailuresReleaseWhatTheyTook)
{
	struct Case {
		const char* name;
		void (*configure)(FakeDeviceApi&);
		const char* line;
		Calls calls;
	};
	const Case cases[] = {
		{"subsystem", [](FakeDeviceApi& a) { a.init_ok = false; },
			"    ERROR: Could not initialize Haptic subsystem: fake failure\n", {}},
		{"open", [](FakeDeviceApi& a) { a.open_ok = false; }, "    ERROR: Unable to open haptic joystick: fake failure\n",
			{"quit"}},
		{"effects", [](FakeDeviceApi& a) { a.feature_mask = SDL_HAPTIC_RAMP; }, "    ERROR: Unable to create effects\n",
			{"stopall", "close", "quit"}},
		{"not haptic", [](FakeDeviceApi& a) { a.haptic = false; }, nullptr, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		ff::reset();
		*api = FakeDeviceApi();
		c.configure(*api);
		test::ScopedLog log;
		const SDL_JoystickID id = attach(stick);
		start();
		io::joystick::setPlayerJoystick(record(id), io::joystick::CID_JOY0);
		EXPECT_FALSE(ff_is_active());
		if (c.line != nullptr) {
			EXPECT_NE(log.contents().find(c.line), std::string::npos);
		}
		EXPECT_EQ(api->calls, c.calls);
		io::joystick::setPlayerJoystick(nullptr, io::joystick::CID_JOY0);
		detach(id);
	}
}

TEST_F(ForceFeedbackTest, EffectThatFailsToCreateIsLoggedAndSkipped)
{
	api->failing_type = SDL_HAPTIC_SAWTOOTHDOWN;
	test::ScopedLog log;
	useAsJoy0(stick);
	ASSERT_TRUE(ff_is_active());
	EXPECT_NE(log.contents().find("    Fire primary effect failed to load:\n      fake failure\n"), std::string::npos);
	takeCalls();
	ff_play_primary_shot(5000);
	EXPECT_TRUE(takeCalls().empty());
}

TEST_F(ForceFeedbackTest, SpringOnlyDeviceStartsAndHasNothingToPlay)
{
	api->feature_mask = SDL_HAPTIC_SPRING;
	useAsJoy0(stick);
	ASSERT_TRUE(ff_is_active());
	takeCalls();
	ff_play_vector_effect(&PLUS_X, 1000.0f);
	ff_play_primary_shot(5000);
	ff_play_secondary_shot(10);
	ff_afterburn_on();
	ff_deathroll();
	EXPECT_TRUE(takeCalls().empty());
}

TEST_F(ForceFeedbackTest, HapticShotsUpdateOnlyWhenTheStrengthChanges)
{
	useAsJoy0(stick);
	takeCalls();
	ff_play_primary_shot(10000); // the remembered strength already is 10000
	ff_play_primary_shot(5000);
	ff_play_primary_shot(5000);
	EXPECT_EQ(takeCalls(), (Calls{run(ff::HAPTIC_FIRE_PRIMARY), update(ff::HAPTIC_FIRE_PRIMARY),
							   run(ff::HAPTIC_FIRE_PRIMARY), run(ff::HAPTIC_FIRE_PRIMARY)}));
	EXPECT_EQ(api->last_update[id(ff::HAPTIC_FIRE_PRIMARY)].periodic.magnitude, 16383);

	ff_play_secondary_shot(-30); // strength 1, 150 ms
	const SDL_HapticEffect& secondary = api->last_update[id(ff::HAPTIC_FIRE_SECONDARY)];
	EXPECT_EQ(secondary.constant.level, 3);
	EXPECT_EQ(secondary.constant.length, 150u);
}

TEST_F(ForceFeedbackTest, DirectionalHitAimsBothEffectsAndGuardsAgainstOverlap)
{
	useAsJoy0(stick);
	takeCalls();
	// A push along -x of size 5000: a = 5000, b = 0, a quarter turn: angle -9000, direction
	// 90 + 9000; the sine effect a quarter turn further.
	ff_play_vector_effect(&MINUS_X, 5000.0f);
	const SDL_HapticEffect& hit1 = api->last_update[id(ff::HAPTIC_HIT_1)];
	const SDL_HapticEffect& hit2 = api->last_update[id(ff::HAPTIC_HIT_2)];
	EXPECT_NEAR(hit1.constant.direction.dir[0], 9090, 1);
	EXPECT_EQ(hit1.constant.level, 16383);
	EXPECT_NEAR(hit2.periodic.direction.dir[0], 18090, 1);
	EXPECT_EQ(hit2.periodic.magnitude, 16383);
	EXPECT_EQ(takeCalls(), (Calls{update(ff::HAPTIC_HIT_1), update(ff::HAPTIC_HIT_2), run(ff::HAPTIC_HIT_1),
							   run(ff::HAPTIC_HIT_2)}));

	setNow(1299); // within 300 ms of the first: skipped
	ff_play_vector_effect(&MINUS_X, 5000.0f);
	EXPECT_TRUE(takeCalls().empty());

	// 300 ms on, a large push the other way: clamped to 8000 and full strength past 10000 is cut;
	// its direction lies beyond 27000, so the sine effect's wraps past a full turn.
	setNow(1300);
	ff_play_vector_effect(&PLUS_X, 20000.0f);
	EXPECT_NEAR(api->last_update[id(ff::HAPTIC_HIT_1)].constant.direction.dir[0], 27090, 1);
	EXPECT_EQ(api->last_update[id(ff::HAPTIC_HIT_1)].constant.level, 26213);
	EXPECT_NEAR(api->last_update[id(ff::HAPTIC_HIT_2)].periodic.direction.dir[0], 90, 1);
	takeCalls();

	// With the directional hit off the effects run as they last were.
	setNow(2000);
	ff_set_hit_effect_enabled(false);
	ff_play_vector_effect(&MINUS_X, 100.0f);
	EXPECT_EQ(takeCalls(), (Calls{run(ff::HAPTIC_HIT_1), run(ff::HAPTIC_HIT_2)}));
}

TEST_F(ForceFeedbackTest, HapticAfterburnerAndDeathRoll)
{
	useAsJoy0(stick);
	takeCalls();
	ff_afterburn_on();
	ff_afterburn_on();
	const int first = id(ff::HAPTIC_AFTERBURN_1);
	const int second = id(ff::HAPTIC_AFTERBURN_2);
	EXPECT_EQ(api->last_update[second].periodic.length, SDL_HAPTIC_INFINITY);
	ff_deathroll();
	EXPECT_EQ(api->last_update[first].periodic.period, 200);
	EXPECT_EQ(api->last_update[first].periodic.magnitude, 32767);
	ff_afterburn_off();
	// Engaged again, the afterburner keeps the death roll's period.
	ff_afterburn_on();
	EXPECT_EQ(api->last_update[first].periodic.period, 200);
	EXPECT_EQ(api->last_update[first].periodic.magnitude, 13106);
	const std::string f = std::to_string(first);
	const std::string s = std::to_string(second);
	EXPECT_EQ(takeCalls(), (Calls{"update " + f, "run " + f, "update " + s, "run " + s, "stop " + f, "stop " + s,
							   "update " + f, "run " + f, "update " + s, "run " + s, "stop " + f, "stop " + s,
							   "update " + f, "run " + f, "update " + s, "run " + s}));
}

TEST_F(ForceFeedbackTest, HapticStrengthUsesGainWhenTheDeviceHasIt)
{
	api->feature_mask |= SDL_HAPTIC_GAIN;
	os_config_write_uint("ForceFeedback", "Strength", 40);
	useAsJoy0(stick);
	EXPECT_EQ(api->calls.back(), "gain 40");
	ff_set_strength(0);
	EXPECT_EQ(api->calls.back(), "gain 0");
	// The effects keep their full strength: the device scales them.
	takeCalls();
	ff_play_primary_shot(5000);
	EXPECT_EQ(api->last_update[id(ff::HAPTIC_FIRE_PRIMARY)].periodic.magnitude, 16383);
}

TEST_F(ForceFeedbackTest, HapticStrengthWithoutGainScalesEffectsAndTheSpringRecovers)
{
	os_config_write_uint("ForceFeedback", "Strength", 50);
	useAsJoy0(stick);
	const int spring = id(ff::HAPTIC_SPRING);
	EXPECT_EQ(api->last_update[spring].condition.right_sat[0], 16383);
	ff_play_secondary_shot(50); // strength 7500: 24575 at full strength
	EXPECT_EQ(api->last_update[id(ff::HAPTIC_FIRE_SECONDARY)].constant.level, 12287);
	ff_set_strength(0);
	EXPECT_EQ(api->last_update[spring].condition.left_sat[2], 0);
	// Full strength again gives the spring its full saturation back.
	ff_set_strength(100);
	EXPECT_EQ(api->last_update[spring].condition.left_sat[2], 32767);
}

TEST_F(ForceFeedbackTest, ShutdownStopsTheAfterburnerAndClosesTheDevice)
{
	useAsJoy0(stick);
	ff_afterburn_on();
	takeCalls();
	ff_shutdown();
	EXPECT_FALSE(ff_is_active());
	const std::string f = std::to_string(id(ff::HAPTIC_AFTERBURN_1));
	const std::string s = std::to_string(id(ff::HAPTIC_AFTERBURN_2));
	EXPECT_EQ(takeCalls(), (Calls{"stop " + f, "stop " + s, "stop " + f, "stop " + s, "stopall", "close", "quit"}));
}

// The real SDL layer: a virtual gamepad's rumble callback receives the intensities.
std::vector<std::pair<Uint16, Uint16>> Virtual_rumbles;
int SDLCALL record_rumble(void*, Uint16 low, Uint16 high)
{
	Virtual_rumbles.emplace_back(low, high);
	return 0;
}

class ForceFeedbackSdlTest : public test::JoystickFixture {
  protected:
	void TearDown() override
	{
		JoystickFixture::TearDown();
		ff::reset();
	}
};

TEST_F(ForceFeedbackSdlTest, VirtualGamepadRumblesThroughSdl)
{
	ff::reset();
	test::VirtualDevice rumble_pad = pad;
	rumble_pad.rumble = record_rumble;
	const SDL_JoystickID id = attach(rumble_pad);
	start();
	io::joystick::setPlayerJoystick(record(id), io::joystick::CID_JOY0);
	ASSERT_TRUE(ff_is_active());
	Virtual_rumbles.clear();
	ff_play_secondary_shot(75);
	ASSERT_FALSE(Virtual_rumbles.empty());
	EXPECT_EQ(Virtual_rumbles.back(), std::make_pair(Uint16{65535}, Uint16{32767}));
}

} // namespace
