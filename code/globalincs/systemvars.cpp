#include "globalincs/systemvars.h"

#include "debugconsole/console.h"
#include "globalincs/memory.h"
#include "io/timer.h"
#include "options/Option.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <cstdint>

int Framecount = 0;
bool Mivrel_running = false;
bool Is_standalone = false;

namespace {

// setting, nebula, model, textures, impact, particles, stars, shield, lighting, target model,
// planets, weapon extras.
constexpr detail_levels Builtin_detail_presets[NUM_DEFAULT_DETAIL_LEVELS] = {
	{0, 0, 0, 0, 0, 0, 0, 0, 2, false, false, false},
	{1, 2, 2, 2, 2, 2, 2, 2, 3, true, true, true},
	{2, 2, 2, 3, 3, 3, 4, 3, 4, true, true, true},
	{3, 4, 4, 4, 4, 4, 4, 4, 4, true, true, true},
};

} // namespace

detail_levels Detail = Builtin_detail_presets[3];
detail_levels Detail_defaults[NUM_DEFAULT_DETAIL_LEVELS] = {
	Builtin_detail_presets[0], Builtin_detail_presets[1], Builtin_detail_presets[2], Builtin_detail_presets[3]};

int Game_detail_flags = ~0;
int Game_detail_level = 0;

namespace {

// The eight levels in field order.
int detail_levels::*const Level_fields[] = {&detail_levels::nebula_detail, &detail_levels::detail_distance,
	&detail_levels::hardware_textures, &detail_levels::num_small_debris, &detail_levels::num_particles,
	&detail_levels::num_stars, &detail_levels::shield_effects, &detail_levels::lighting};

bool preset_exists(int preset)
{
	HCO_ASSERT_MSG(preset >= 0 && preset < NUM_DEFAULT_DETAIL_LEVELS, "Invalid detail preset %d", preset);
	return preset >= 0 && preset < NUM_DEFAULT_DETAIL_LEVELS;
}

} // namespace

void detail_level_set(int preset)
{
	if (preset == -1) {
		Detail.setting = -1;
		return;
	}
	if (preset_exists(preset)) {
		Detail = Detail_defaults[preset];
	}
}

void detail_level_set_value(int preset, int field, int value)
{
	if (field < 0 || field >= static_cast<int>(sizeof(Level_fields) / sizeof(Level_fields[0]))) {
		dialogs_report_error("code/globalincs/systemvars", 480, "Invalid detail selection %d. Get a coder!", field);
		return;
	}
	if (preset_exists(preset)) {
		Detail_defaults[preset].*Level_fields[field] = value;
	}
}

void detail_levels_reset()
{
	for (int preset = 0; preset < NUM_DEFAULT_DETAIL_LEVELS; ++preset) {
		Detail_defaults[preset] = Builtin_detail_presets[preset];
	}
	Detail = Builtin_detail_presets[3];
	Game_detail_flags = ~0;
	Game_detail_level = 0;
}

void detail_parse_preset_levels(int detail_levels::*field)
{
	int levels[NUM_DEFAULT_DETAIL_LEVELS] = {};
	const int count = stuff_int_list(levels, NUM_DEFAULT_DETAIL_LEVELS);
	for (int preset = 0; preset < count && preset < NUM_DEFAULT_DETAIL_LEVELS; ++preset) {
		if (levels[preset] < 0 || levels[preset] > MAX_DETAIL_VALUE) {
			error_display(0, "%i is an invalid detail level value!", levels[preset]);
			continue;
		}
		Detail_defaults[preset].*field = levels[preset];
	}
}

namespace {

std::shared_ptr<const options::Option<int>> detail_option(const char* key, options::TextSource title,
	options::TextSource description, int detail_levels::*field, int importance)
{
	return options::OptionSetup<int>(key, std::move(title), std::move(description))
		.category({"Graphics", 1825})
		.values({{0, {"Minimum", 1680}}, {1, {"Low", 1160}}, {2, {"Medium", 1161}}, {3, {"High", 1162}},
			{4, {"Ultra", 1721}}})
		.flags({options::OptionFlags::RetailBuiltinOption})
		.importance(importance)
		.defaultFunc([field] { return Detail.*field; })
		.changeListener([key, field](const int& value, bool) {
			Detail.*field = options::value_within<int>(key, value, 0, MAX_DETAIL_VALUE, Detail.*field);
			return true;
		})
		.parser([field] { detail_parse_preset_levels(field); })
		.finish();
}

const auto Model_detail_option = detail_option("Graphics.Detail", {"Model Detail", 1739},
	{"Detail level of models", 1740}, &detail_levels::detail_distance, 8);
const auto Texture_detail_option = detail_option("Graphics.Texture", {"3D Hardware Textures", 1362},
	{"Level of detail of textures", 1720}, &detail_levels::hardware_textures, 6);
const auto Particles_option = detail_option("Graphics.Particles", {"Particles", 1363},
	{"Level of detail for particles", 1717}, &detail_levels::num_particles, 5);
const auto Small_debris_option = detail_option("Graphics.SmallDebris", {"Impact Effects", 1364},
	{"Level of detail of impact effects", 1743}, &detail_levels::num_small_debris, 4);
const auto Shield_effects_option = detail_option("Graphics.ShieldEffects", {"Shield Hit Effects", 1718},
	{"Level of detail of shield impacts", 1719}, &detail_levels::shield_effects, 3);
const auto Stars_option = detail_option("Graphics.Stars", {"Stars", 1366}, {"Number of stars in the mission", 1698},
	&detail_levels::num_stars, 2);

// Busy hook state. Times are UI milliseconds.
constexpr int64_t BUSY_INTERVAL_MS = 100;
// With a positive step the callback also runs after this many calls, however short the time.
constexpr int BUSY_CALLS_PER_STEP = 155;

void (*Busy_callback)(int count) = nullptr;
int Busy_count = 0;
int Busy_last_count = 0;
int Busy_step = 0;
int64_t Busy_next_time = -1;
int Busy_depth = 0;
char Busy_text[256] = "";

int64_t ui_now()
{
	return static_cast<int64_t>(timer_ui_now_ms());
}

void run_busy_callback()
{
	++Busy_depth;
	Busy_last_count = Busy_count;
	Busy_callback(Busy_count);
	--Busy_depth;
}

} // namespace

void game_busy(const char* text)
{
	if (Busy_depth > 0 || Busy_next_time < 0 || Busy_callback == nullptr) {
		return;
	}
	++Busy_count;
	if (text != nullptr) {
		bounded_strcpy(LOCATION, Busy_text, text);
	}

	const int64_t now = ui_now();
	const bool time_due = now > Busy_next_time;
	const bool step_due = Busy_step > 0 && Busy_count - Busy_last_count > BUSY_CALLS_PER_STEP;
	if (!time_due && !step_due) {
		return;
	}
	run_busy_callback();
	Busy_next_time = ui_now() + BUSY_INTERVAL_MS;
}

int game_busy_callback(void (*callback)(int count), int step)
{
	Busy_count = 0;
	Busy_last_count = 0;
	Busy_step = step;
	Busy_next_time = ui_now() + BUSY_INTERVAL_MS;
	Busy_callback = callback;
	if (Busy_callback != nullptr) {
		run_busy_callback();
	}
	return Busy_count;
}

namespace {

// The detail flags' bits with what each switches, in the order the console lists them.
constexpr struct {
	const char* label;
	int bit;
} Detail_flag_labels[] = {
	{"   1: draw the stars", 1},
	{"   2: draw the nebulas", 2},
	{"   4: draw the motion debris", 4},
	{"   8: draw planets", 8},
	{"  16: draw models not as blobs", 16},
	{"  32: draw lasers not as pixels", 32},
	{"  64: clear screen background after each frame", 64},
	{" 128: draw hud stuff", 128},
	{" 256: draw fireballs", 256},
	{" 512: do collision detection", 512},
};

void detail_command()
{
	dc_skip_white();
	if (dc_optional_string_either("help", "--help")) {
		dc_print("Usage: detail [n]\n");
		dc_print("[n] is detail bit to toggle:\n");
		for (const auto& flag : Detail_flag_labels) {
			dc_print("%s\n", flag.label);
		}
		dc_print("\n");
		dc_print("No argument will toggle between highest/lowest detail settings\n");
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_print("Detail flags set to 0x%08x\n", static_cast<unsigned>(Game_detail_flags));
		for (const auto& flag : Detail_flag_labels) {
			dc_print("%s: %s\n", flag.label, (Game_detail_flags & flag.bit) != 0 ? "on" : "off");
		}
		return;
	}

	int bits = 0;
	if (dc_maybe_read_int(&bits)) {
		Game_detail_flags ^= bits;
	} else if (Game_detail_flags == ~0) {
		Game_detail_flags = 64;
		dc_print("Detail flags set lowest (except has screen clear)\n");
	} else {
		Game_detail_flags = ~0;
		dc_print("Detail flags set highest\n");
	}
}

void detail_level_command()
{
	dc_skip_white();
	if (dc_optional_string_either("help", "--help")) {
		dc_print("Usage: detail_level [n]\n");
		dc_print("[n]  -- is detail level.\n");
		dc_print("\t0 is 'normal' detail,\n");
		dc_print("\tnegative values are lower, and\n");
		dc_print("\tpositive values are higher.\n\n");
		dc_print("No parameter resets it to default.\n");
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_print("Detail level set to %d\n", Game_detail_level);
		return;
	}

	int level = 0;
	if (dc_maybe_read_int(&level)) {
		Game_detail_level = level;
		dc_print("Detail level set to %i\n", Game_detail_level);
	} else {
		Game_detail_level = 0;
		dc_print("Detail level reset\n");
	}
}

} // namespace

dc_command Detail_command("detail", "Turns on/off parts of the game for speed testing", detail_command);
dc_command Detail_level_command("detail_level", "Change the detail level", detail_level_command);
