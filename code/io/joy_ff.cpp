#include "io/joy_ff.h"

#include "io/joystick.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "options/Option.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"

#include <algorithm>
#include <cmath>

namespace {

using ff::haptic_effect;

// SDL2 has no square wave (its bit went to the left-right effect before release), so the dock
// effect, which nothing plays, is never created here.
#ifdef SDL_HAPTIC_SQUARE
constexpr Uint16 HAPTIC_TYPE_SQUARE = SDL_HAPTIC_SQUARE;
#else
constexpr Uint16 HAPTIC_TYPE_SQUARE = 0;
#endif

// The length of both hit effects, and so the shortest time between two haptic hits.
constexpr int HIT_EFFECT_LENGTH_MS = 300;

class SdlDeviceApi : public ff::DeviceApi {
  public:
	bool hasRumble(SDL_Gamepad* gamepad) override { return SDL_GameControllerHasRumble(gamepad) == SDL_TRUE; }
	bool hasRumbleTriggers(SDL_Gamepad* gamepad) override
	{
		return SDL_GameControllerHasRumbleTriggers(gamepad) == SDL_TRUE;
	}
	void rumble(SDL_Gamepad* gamepad, Uint16 low, Uint16 high, Uint32 duration_ms) override
	{
		SDL_GameControllerRumble(gamepad, low, high, duration_ms);
	}

	bool joystickIsHaptic(SDL_Joystick* joystick) override { return SDL_JoystickIsHaptic(joystick) > 0; }
	bool initSubsystem() override { return SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0; }
	void quitSubsystem() override { SDL_QuitSubSystem(SDL_INIT_HAPTIC); }
	std::optional<ZRK_vector<ZRK_string>> deviceNames() override
	{
		const int count = SDL_NumHaptics();
		if (count < 0) {
			return std::nullopt;
		}
		ZRK_vector<ZRK_string> names;
		for (int i = 0; i < count; ++i) {
			const char* name = SDL_HapticName(i);
			names.emplace_back(name != nullptr ? name : "");
		}
		return names;
	}
	bool open(SDL_Joystick* joystick) override
	{
		m_haptic = SDL_HapticOpenFromJoystick(joystick);
		return m_haptic != nullptr;
	}
	void close() override
	{
		if (m_haptic != nullptr) {
			SDL_HapticClose(m_haptic);
			m_haptic = nullptr;
		}
	}
	unsigned int features() override { return SDL_HapticQuery(m_haptic); }
	int numAxes() override { return SDL_HapticNumAxes(m_haptic); }
	int maxEffects() override { return SDL_HapticNumEffects(m_haptic); }
	int maxEffectsPlaying() override { return SDL_HapticNumEffectsPlaying(m_haptic); }
	int createEffect(SDL_HapticEffect* effect) override { return SDL_HapticNewEffect(m_haptic, effect); }
	void updateEffect(int id, SDL_HapticEffect* effect) override { SDL_HapticUpdateEffect(m_haptic, id, effect); }
	void runEffect(int id, Uint32 iterations) override { SDL_HapticRunEffect(m_haptic, id, iterations); }
	void stopEffect(int id) override { SDL_HapticStopEffect(m_haptic, id); }
	void stopAll() override { SDL_HapticStopAll(m_haptic); }
	void setGain(int gain) override { SDL_HapticSetGain(m_haptic, gain); }
	const char* error() override { return SDL_GetError(); }
	void clearError() override { SDL_ClearError(); }

  private:
	SDL_Haptic* m_haptic = nullptr;
};

std::unique_ptr<ff::DeviceApi> Device_api;

ff::DeviceApi& api()
{
	if (Device_api == nullptr) {
		Device_api = std::make_unique<SdlDeviceApi>();
	}
	return *Device_api;
}

bool Initialised = false;
bool Active = false;
bool Afterburner_playing = false;
bool Rumble_mode = false;
SDL_Gamepad* Rumble_gamepad = nullptr;
bool Haptic_open = false;
bool Directional_hit = true;
bool Haptic_scaling = false;
float Haptic_factor = 1.0f;
bool Rumble_scaling = false;
float Rumble_factor = 1.0f;
bool Hit_end_set = false;
uint64_t Hit_end_ms = 0;
int Last_primary_strength = 10000;
int Last_secondary_strength = 10000;
haptic_effect Effects[ff::NUM_HAPTIC_EFFECTS];

const auto Force_feedback_option =
	options::OptionSetup<bool>("Input.ForceFeedback", {"Force Feedback", 1728}, {"Enable or disable force feedback", 1729})
		.category({"Input", 1827})
		.defaultValue(true)
		.changeListener([](const bool& on, bool) {
			if (on) {
				ff_init();
			} else {
				ff_shutdown();
			}
			return true;
		})
		.finish();

const auto Hit_effect_option = options::OptionSetup<bool>("Input.HitEffect", {"Directional Hit", 1730},
	{"Enable or disable the directional hit effect", 1731})
									   .category({"Input", 1827})
									   .defaultValue(true)
									   .changeListener([](const bool& on, bool) {
										   ff_set_hit_effect_enabled(on);
										   return true;
									   })
									   .finish();

const auto Strength_option = options::OptionSetup<int>("Input.FFStrength", {"Force Feedback Strength", 1756},
	{"The realtive strength of Force Feedback effects", 1757})
									 .category({"Input", 1827})
									 .range(0, 100)
									 .flags({options::OptionFlags::RangeTypeInteger})
									 .defaultValue(100)
									 .changeListener([](const int& strength, bool) {
										 ff_set_strength(strength);
										 return true;
									 })
									 .finish();

// ---- rumble back end ----

void rumble_play(Uint16 low, Uint16 high, Uint32 duration_ms)
{
	if (Rumble_scaling) {
		low = static_cast<Uint16>(low * Rumble_factor);
		high = static_cast<Uint16>(high * Rumble_factor);
	}
	api().rumble(Rumble_gamepad, low, high, duration_ms);
}

bool rumble_init(const io::joystick::Joystick& joystick)
{
	outwnd_log("\n");
	outwnd_log("  Initializing Rumble...\n");
	Rumble_gamepad = joystick.getGamepadHandle();
	if (Rumble_gamepad == nullptr || !api().hasRumble(Rumble_gamepad)) {
		outwnd_log("    ERROR: Rumble not supported\n");
		Rumble_gamepad = nullptr;
		return false;
	}
	outwnd_log("    Supports trigger rumble: %s\n", api().hasRumbleTriggers(Rumble_gamepad) ? "true" : "false");
	outwnd_log("  ... Rumble successfully initialized!\n");
	return true;
}

void rumble_shutdown()
{
	api().rumble(Rumble_gamepad, 0, 0, 0);
	Rumble_gamepad = nullptr;
}

void rumble_set_strength(int strength)
{
	strength = std::clamp(strength, 1, 100);
	Rumble_scaling = strength < 100;
	Rumble_factor = static_cast<float>(strength) / 100.0f;
}

// ---- haptic back end ----

void haptic_scale_effect(SDL_HapticEffect& effect)
{
	if (!Haptic_scaling) {
		return;
	}
	switch (effect.type) {
	case SDL_HAPTIC_CONSTANT:
		effect.constant.level = static_cast<Sint16>(effect.constant.level * Haptic_factor);
		break;
	case SDL_HAPTIC_SINE:
	case SDL_HAPTIC_TRIANGLE:
	case SDL_HAPTIC_SAWTOOTHUP:
	case SDL_HAPTIC_SAWTOOTHDOWN:
		effect.periodic.magnitude = static_cast<Sint16>(effect.periodic.magnitude * Haptic_factor);
		break;
	case SDL_HAPTIC_SPRING:
		for (int axis = 0; axis < 3; ++axis) {
			effect.condition.right_sat[axis] = static_cast<Uint16>(Haptic_factor * 32767.0f);
			effect.condition.left_sat[axis] = static_cast<Uint16>(Haptic_factor * 32767.0f);
		}
		break;
	default:
		if (HAPTIC_TYPE_SQUARE != 0 && effect.type == HAPTIC_TYPE_SQUARE) {
			effect.periodic.magnitude = static_cast<Sint16>(effect.periodic.magnitude * Haptic_factor);
		}
		break;
	}
}

void haptic_update(haptic_effect& record)
{
	haptic_scale_effect(record.effect);
	api().updateEffect(record.id, &record.effect);
}

void haptic_run(const haptic_effect& record)
{
	if (record.loaded) {
		api().runEffect(record.id, 1);
	}
}

void haptic_stop(const haptic_effect& record)
{
	if (record.loaded) {
		api().stopEffect(record.id);
	}
}

void set_polar(SDL_HapticDirection& direction, Sint32 angle)
{
	direction.type = SDL_HAPTIC_POLAR;
	direction.dir[0] = angle;
}

// The table of effects: what each is made as before its first use.
void fill_effect(int index, SDL_HapticEffect& e)
{
	switch (index) {
	case ff::HAPTIC_SPRING:
		e.type = SDL_HAPTIC_SPRING;
		e.condition.length = SDL_HAPTIC_INFINITY;
		for (int axis = 0; axis < 3; ++axis) {
			e.condition.right_sat[axis] = 32767;
			e.condition.left_sat[axis] = 32767;
			e.condition.right_coeff[axis] = 327;
			e.condition.left_coeff[axis] = 327;
		}
		break;
	case ff::HAPTIC_FIRE_PRIMARY:
		e.type = SDL_HAPTIC_SAWTOOTHDOWN;
		set_polar(e.periodic.direction, 0);
		e.periodic.length = 160;
		e.periodic.period = 20;
		e.periodic.magnitude = 32767;
		e.periodic.fade_length = 120;
		break;
	case ff::HAPTIC_FIRE_SECONDARY:
		e.type = SDL_HAPTIC_CONSTANT;
		set_polar(e.constant.direction, 0);
		e.constant.length = 200;
		e.constant.level = 32767;
		e.constant.attack_length = 50;
		e.constant.attack_level = 32767;
		e.constant.fade_length = 100;
		e.constant.fade_level = 1;
		break;
	case ff::HAPTIC_AFTERBURN_1:
		e.type = SDL_HAPTIC_SINE;
		set_polar(e.periodic.direction, 0);
		e.periodic.length = SDL_HAPTIC_INFINITY;
		e.periodic.period = 20;
		e.periodic.magnitude = 13106;
		break;
	case ff::HAPTIC_AFTERBURN_2:
		e.type = SDL_HAPTIC_SINE;
		set_polar(e.periodic.direction, 9000);
		e.periodic.length = 125;
		e.periodic.period = 100;
		e.periodic.magnitude = 6553;
		break;
	case ff::HAPTIC_HIT_1:
		e.type = SDL_HAPTIC_CONSTANT;
		set_polar(e.constant.direction, 0);
		e.constant.length = HIT_EFFECT_LENGTH_MS;
		e.constant.level = 32767;
		e.constant.attack_length = 0;
		e.constant.attack_level = 32767;
		e.constant.fade_length = 120;
		e.constant.fade_level = 1;
		break;
	case ff::HAPTIC_HIT_2:
		e.type = SDL_HAPTIC_SINE;
		set_polar(e.periodic.direction, 9000);
		e.periodic.length = HIT_EFFECT_LENGTH_MS;
		e.periodic.period = 100;
		e.periodic.magnitude = 32767;
		e.periodic.attack_length = 100;
		e.periodic.fade_length = 100;
		break;
	case ff::HAPTIC_DOCK:
		e.type = HAPTIC_TYPE_SQUARE;
		set_polar(e.periodic.direction, 9000);
		e.periodic.length = 125;
		e.periodic.period = 100;
		e.periodic.magnitude = 13106;
		break;
	default:
		break;
	}
}

const char* const Effect_failure_lines[ff::NUM_HAPTIC_EFFECTS] = {
	"    Spring effect failed to load:\n      %s\n",
	"    Fire primary effect failed to load:\n      %s\n",
	"    Fire secondary effect failed to load:\n      %s\n",
	"    Afterburn effect 1 failed to load:\n      %s\n",
	"    Afterburn effect 2 failed to load:\n      %s\n",
	"    Hit effect 1 failed to load:\n      %s\n",
	"    Hit effect 2 failed to load:\n      %s\n",
	"    Dock effect failed to load:\n      %s\n",
};

bool haptic_load_effects()
{
	api().clearError();
	const unsigned int features = api().features();
	bool any = false;
	for (int index = 0; index < ff::NUM_HAPTIC_EFFECTS; ++index) {
		haptic_effect& record = Effects[index];
		SDL_HapticEffect description{};
		fill_effect(index, description);
		if ((features & description.type) == 0) {
			continue;
		}
		record = haptic_effect();
		record.effect = description;
		haptic_scale_effect(record.effect);
		record.id = api().createEffect(&record.effect);
		if (record.id >= 0) {
			record.loaded = true;
			any = true;
		} else {
			outwnd_log(Effect_failure_lines[index], api().error());
		}
	}
	return any;
}

void haptic_log_features()
{
	struct Feature {
		const char* name;
		unsigned int bits;
	};
	static const Feature FEATURES[] = {
		{"Constant effect", SDL_HAPTIC_CONSTANT},
		{"Sine effect", SDL_HAPTIC_SINE},
		{"Left right effect", SDL_HAPTIC_LEFTRIGHT},
		{"Triangle effect", SDL_HAPTIC_TRIANGLE},
		{"Sawtooth up effect", SDL_HAPTIC_SAWTOOTHUP},
		{"Sawtooth down effect", SDL_HAPTIC_SAWTOOTHDOWN},
		{"Ramp effect", SDL_HAPTIC_RAMP},
		{"Spring effect", SDL_HAPTIC_SPRING},
		{"Damper effect", SDL_HAPTIC_DAMPER},
		{"Inertia effect", SDL_HAPTIC_INERTIA},
		{"Friction effect", SDL_HAPTIC_FRICTION},
		{"Custom effect", SDL_HAPTIC_CUSTOM},
		{"global gain", SDL_HAPTIC_GAIN},
		{"Autocenter", SDL_HAPTIC_AUTOCENTER},
		{"Status query", SDL_HAPTIC_STATUS},
		{"Pause effects", SDL_HAPTIC_PAUSE},
	};
	const unsigned int mask = api().features();
	outwnd_log("    Haptic feature support:\n");
	for (const Feature& feature : FEATURES) {
		outwnd_log("      Supports %s: %s\n", feature.name, (mask & feature.bits) == feature.bits ? "true" : "false");
	}
}

void haptic_shutdown()
{
	haptic_stop(Effects[ff::HAPTIC_AFTERBURN_1]);
	haptic_stop(Effects[ff::HAPTIC_AFTERBURN_2]);
	api().stopAll();
	api().close();
	Haptic_open = false;
	api().quitSubsystem();
}

bool haptic_init(const io::joystick::Joystick& joystick)
{
	outwnd_log("\n");
	outwnd_log("  Initializing Haptic...\n");
	if (!api().initSubsystem()) {
		outwnd_log("    ERROR: Could not initialize Haptic subsystem: %s\n", api().error());
		return false;
	}
	outwnd_log("  Available haptic devices:\n");
	const auto names = api().deviceNames();
	if (!names) {
		outwnd_log("    <none>\n");
	} else {
		for (const ZRK_string& name : *names) {
			outwnd_log("    %s\n", name.c_str());
		}
	}
	if (!api().open(joystick.getJoystickHandle())) {
		outwnd_log("    ERROR: Unable to open haptic joystick: %s\n", api().error());
		api().quitSubsystem();
		return false;
	}
	Haptic_open = true;
	if (!haptic_load_effects()) {
		outwnd_log("    ERROR: Unable to create effects\n");
		haptic_shutdown();
		return false;
	}
	outwnd_log("\n");
	outwnd_log("    Number of haptic axes: %d\n", api().numAxes());
	outwnd_log("    Number of effects supported: %d\n", api().maxEffects());
	outwnd_log("    Number of simultaneous effects: %d\n", api().maxEffectsPlaying());
	haptic_log_features();
	outwnd_log("  ... Haptic successfully initialized!\n");
	return true;
}

void haptic_set_strength(int strength)
{
	if (!Haptic_open) {
		return;
	}
	strength = std::clamp(strength, 0, 100);
	if ((api().features() & SDL_HAPTIC_GAIN) != 0) {
		api().setGain(strength);
		return;
	}
	Haptic_scaling = strength < 100;
	Haptic_factor = static_cast<float>(strength) / 100.0f;
	haptic_effect& spring = Effects[ff::HAPTIC_SPRING];
	if (spring.loaded) {
		// Back to full saturation first: scaling does nothing at full strength, and the spring
		// would otherwise keep the weaker saturation of an earlier setting.
		for (int axis = 0; axis < 3; ++axis) {
			spring.effect.condition.right_sat[axis] = 32767;
			spring.effect.condition.left_sat[axis] = 32767;
		}
		haptic_update(spring);
	}
}

void haptic_play_dir_effect(float a, float b)
{
	haptic_effect& hit1 = Effects[ff::HAPTIC_HIT_1];
	haptic_effect& hit2 = Effects[ff::HAPTIC_HIT_2];
	if (!Haptic_open || (!hit1.loaded && !hit2.loaded)) {
		return;
	}
	const uint64_t now = timer_ui_now_ms();
	if (Hit_end_set && now < Hit_end_ms) {
		outwnd_log_category("Joystick", "FF: HitEffect already playing.  Skipping\n");
		return;
	}
	Hit_end_set = true;
	Hit_end_ms = now + HIT_EFFECT_LENGTH_MS;

	if (Directional_hit) {
		const float x = std::clamp(a, -8000.0f, 8000.0f);
		const float y = std::clamp(b, -8000.0f, 8000.0f);
		const int magnitude = std::min(static_cast<int>(std::sqrt(x * x + y * y)), 10000);
		constexpr float PI = 3.1415927f;
		const int angle = static_cast<int>(std::atan2(x, y) * -18000.0f / PI);
		int direction = (90 - angle) % 36000;
		if (direction < 0) {
			direction += 36000;
		}
		const auto strength = static_cast<Sint16>(magnitude / 10000.0f * 32767.0f);
		hit1.effect.constant.direction.dir[0] = direction;
		hit1.effect.constant.level = strength;
		hit2.effect.periodic.magnitude = strength;
		hit2.effect.periodic.direction.dir[0] = direction + 9000 >= 36000 ? direction - 27000 : direction + 9000;
		if (hit1.loaded) {
			haptic_update(hit1);
		}
		if (hit2.loaded) {
			haptic_update(hit2);
		}
	}
	haptic_run(hit1);
	haptic_run(hit2);
}

// Play operations reach a back end only while force feedback runs and the window has the focus.
enum class Backend { None, Rumble, Haptic };
Backend playing_backend()
{
	if (!Initialised || !Active) {
		return Backend::None;
	}
	if (Rumble_mode) {
		return Backend::Rumble;
	}
	return Haptic_open ? Backend::Haptic : Backend::None;
}

} // namespace

bool ff_init()
{
	if (Initialised) {
		return true;
	}
	io::joystick::Joystick* joystick = io::joystick::getPlayerJoystick(io::joystick::CID_JOY0);
	if (joystick == nullptr) {
		return false;
	}
	bool enabled;
	bool hit_effect;
	int strength;
	if (In_game_options_enabled) {
		enabled = Force_feedback_option->getValue();
		hit_effect = Hit_effect_option->getValue();
		strength = Strength_option->getValue();
	} else {
		enabled = os_config_read_uint(nullptr, "EnableJoystickFF", 1) != 0;
		hit_effect = os_config_read_uint(nullptr, "EnableHitEffect", 1) != 0;
		strength = static_cast<int>(os_config_read_uint("ForceFeedback", "Strength", 100));
	}
	if (!enabled) {
		return false;
	}
	Directional_hit = hit_effect;

	if (joystick->isGamepad()) {
		// A gamepad that cannot rumble is not tried as a haptic device.
		if (!rumble_init(*joystick)) {
			Rumble_mode = false;
			return false;
		}
		Rumble_mode = true;
		rumble_set_strength(strength);
		Initialised = true;
		Active = true;
		return true;
	}
	if (api().joystickIsHaptic(joystick->getJoystickHandle())) {
		if (!haptic_init(*joystick)) {
			return false;
		}
		haptic_set_strength(strength);
		Initialised = true;
		Active = true;
		return true;
	}
	Rumble_mode = false;
	return false;
}

void ff_shutdown()
{
	if (!Initialised) {
		return;
	}
	ff_afterburn_off();
	if (Haptic_open) {
		haptic_shutdown();
	}
	if (Rumble_gamepad != nullptr) {
		rumble_shutdown();
	}
	Initialised = false;
	Active = false;
	Rumble_mode = false;
}

void ff_suspend()
{
	if (Initialised && Active) {
		ff_stop_effects();
		Active = false;
	}
}

void ff_resume()
{
	if (Initialised && !Active) {
		Active = true;
	}
}

bool ff_is_active()
{
	return Initialised && Active;
}

void ff_stop_effects()
{
	switch (playing_backend()) {
	case Backend::Rumble:
		rumble_play(0, 0, 0);
		break;
	case Backend::Haptic:
		for (int index : {ff::HAPTIC_AFTERBURN_1, ff::HAPTIC_AFTERBURN_2, ff::HAPTIC_HIT_1, ff::HAPTIC_HIT_2,
				 ff::HAPTIC_FIRE_PRIMARY, ff::HAPTIC_FIRE_SECONDARY, ff::HAPTIC_DOCK}) {
			haptic_stop(Effects[index]);
		}
		break;
	case Backend::None:
		break;
	}
}

bool ff_hit_effect_enabled()
{
	return Directional_hit;
}

void ff_set_hit_effect_enabled(bool enabled)
{
	Directional_hit = enabled;
}

void ff_set_strength(int strength)
{
	haptic_set_strength(strength);
	rumble_set_strength(strength);
}

void ff_play_vector_effect(const vec3d* direction, float scale)
{
	switch (playing_backend()) {
	case Backend::Rumble:
		rumble_play(12287, 20479, HIT_EFFECT_LENGTH_MS);
		break;
	case Backend::Haptic: {
		const float a = -scale * direction->x;
		const float y = scale * direction->y;
		const float z = scale * direction->z;
		const float length = std::sqrt(y * y + z * z);
		haptic_play_dir_effect(a, y + z >= 0.0f ? -length : length);
		break;
	}
	case Backend::None:
		break;
	}
}

void ff_play_primary_shot(int strength)
{
	const Backend backend = playing_backend();
	if (backend == Backend::None) {
		return;
	}
	strength = std::clamp(strength, 1, 10000);
	const float fraction = static_cast<float>(strength) / 10000.0f;
	if (backend == Backend::Rumble) {
		const auto low = static_cast<Uint16>(fraction * 32767.0f);
		rumble_play(low, static_cast<Uint16>(low >> 1), 100);
		return;
	}
	haptic_effect& record = Effects[ff::HAPTIC_FIRE_PRIMARY];
	if (strength != Last_primary_strength && record.loaded) {
		record.effect.periodic.magnitude = static_cast<Sint16>(fraction * 32767.0f);
		haptic_update(record);
		Last_primary_strength = strength;
	}
	haptic_run(record);
}

void ff_play_secondary_shot(int value)
{
	const Backend backend = playing_backend();
	if (backend == Backend::None) {
		return;
	}
	const int strength = std::clamp((value + 25) * 100, 1, 10000);
	const int duration = std::clamp((strength + 6000) * 25 / 1000, 150, 400);
	const float fraction = static_cast<float>(strength) / 10000.0f;
	if (backend == Backend::Rumble) {
		const auto low = static_cast<Uint16>(fraction * 65535.0f);
		rumble_play(low, static_cast<Uint16>(low >> 1), static_cast<Uint32>(duration));
		return;
	}
	haptic_effect& record = Effects[ff::HAPTIC_FIRE_SECONDARY];
	if (strength != Last_secondary_strength && record.loaded) {
		record.effect.constant.level = static_cast<Sint16>(fraction * 32767.0f);
		record.effect.constant.length = static_cast<Uint32>(duration);
		haptic_update(record);
		Last_secondary_strength = strength;
	}
	haptic_run(record);
}

void ff_afterburn_on()
{
	const Backend backend = playing_backend();
	if (!Initialised || !Active || Afterburner_playing) {
		return;
	}
	if (backend == Backend::Rumble) {
		rumble_play(32767, 0, 1500);
	} else if (backend == Backend::Haptic) {
		haptic_effect& first = Effects[ff::HAPTIC_AFTERBURN_1];
		haptic_effect& second = Effects[ff::HAPTIC_AFTERBURN_2];
		first.effect.periodic.magnitude = 13106;
		first.effect.periodic.length = SDL_HAPTIC_INFINITY;
		second.effect.periodic.magnitude = 6553;
		second.effect.periodic.length = SDL_HAPTIC_INFINITY;
		for (haptic_effect* record : {&first, &second}) {
			if (record->loaded) {
				haptic_update(*record);
				haptic_run(*record);
			}
		}
	}
	Afterburner_playing = true;
}

void ff_afterburn_off()
{
	const Backend backend = playing_backend();
	if (!Initialised || !Active || !Afterburner_playing) {
		return;
	}
	if (backend == Backend::Rumble) {
		rumble_play(0, 0, 0);
	} else if (backend == Backend::Haptic) {
		haptic_stop(Effects[ff::HAPTIC_AFTERBURN_1]);
		haptic_stop(Effects[ff::HAPTIC_AFTERBURN_2]);
	}
	Afterburner_playing = false;
}

void ff_deathroll()
{
	if (!Initialised || !Active) {
		return;
	}
	ff_afterburn_off();
	const Backend backend = playing_backend();
	if (backend == Backend::Rumble) {
		rumble_play(20479, 8191, 4000);
	} else if (backend == Backend::Haptic) {
		haptic_effect& first = Effects[ff::HAPTIC_AFTERBURN_1];
		haptic_effect& second = Effects[ff::HAPTIC_AFTERBURN_2];
		if (first.loaded && second.loaded) {
			for (haptic_effect* record : {&first, &second}) {
				record->effect.periodic.period = 200;
				record->effect.periodic.magnitude = 32767;
				record->effect.periodic.attack_length = 200;
				record->effect.periodic.length = SDL_HAPTIC_INFINITY;
				haptic_update(*record);
				haptic_run(*record);
			}
		}
	}
	Afterburner_playing = true;
}

namespace ff {

void set_device_api(std::unique_ptr<DeviceApi> api)
{
	ff_shutdown();
	Device_api = std::move(api);
}

const haptic_effect& get_haptic_effect(int index)
{
	return Effects[index];
}

void reset()
{
	ff_shutdown();
	Afterburner_playing = false;
	Directional_hit = true;
	Haptic_scaling = false;
	Haptic_factor = 1.0f;
	Rumble_scaling = false;
	Rumble_factor = 1.0f;
	Hit_end_set = false;
	Hit_end_ms = 0;
	Last_primary_strength = 10000;
	Last_secondary_strength = 10000;
	for (haptic_effect& record : Effects) {
		record = haptic_effect();
	}
}

} // namespace ff
