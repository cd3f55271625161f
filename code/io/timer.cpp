#include "io/timer.h"

#include "osapi/dialogs.h"

#include <SDL3/SDL.h>

#include <cstdlib>

bool Timer_inited = false;
int64_t Mission_clock = 0;
float Frametime = 0.0f;

namespace {

uint64_t sdl_counter()
{
	return SDL_GetPerformanceCounter();
}

uint64_t (*Counter)() = sdl_counter;
uint64_t Counter_frequency = 0; // 0: ask SDL

uint64_t Frequency = 0;
uint64_t Start_counter = 0;
double Ns_per_tick = 0.0;
double Us_per_tick = 0.0;

bool Game_paused = false;
uint64_t Pause_start = 0;
// Ticks to subtract from the UI clock to get the game clock.
uint64_t Total_paused = 0;
// Whether the game clock has been resumed once. A flag rather than "Total_paused is 0": the first
// pause and resume may fall in the same counter tick, and the next resume must still only add
// the paused span instead of restarting the clock.
bool Game_clock_started = false;
uint64_t Game_ticks = 0;

bool Shutdown_registered = false;

const char* const NOT_INITED = "This function can only be used when the timer system is initialized!";

uint64_t ticks_since_start()
{
	return Counter() - Start_counter;
}

uint64_t to_unsigned(double value)
{
	return static_cast<uint64_t>(value);
}

int32_t game_now()
{
	return static_cast<int32_t>(timestamp_now_value());
}

int32_t ui_now()
{
	return static_cast<int32_t>(timer_ui_now_ms());
}

// " Never" or "n invalid", completing "a%s timestamp".
[[maybe_unused]] const char* misuse_text(int32_t value)
{
	return value == -1 ? "n invalid" : " Never";
}

int32_t from_delta(int delay_ms, int32_t (*now)())
{
	if (delay_ms < 0) {
		return 0;
	}
	if (delay_ms == 0) {
		return 1;
	}
	auto t = static_cast<int32_t>(static_cast<uint32_t>(now()) + static_cast<uint32_t>(delay_ms));
	if (t > TIMESTAMP_WRAP) {
		t = static_cast<int32_t>(static_cast<uint32_t>(now()) + static_cast<uint32_t>(delay_ms) -
								 static_cast<uint32_t>(TIMESTAMP_WRAP));
	}
	return t < 2 ? 2 : t;
}

bool elapsed_safe(int32_t stamp, int32_t now, int32_t window)
{
	if (now >= stamp) {
		return true;
	}
	// A stamp this far ahead was set before the clock jumped back: it counts as elapsed.
	return static_cast<int64_t>(now) < static_cast<int64_t>(stamp) - window;
}

// Sort key: immediate before every time, never after everything.
int64_t order_key(int32_t value)
{
	if (value == 1) {
		return INT64_MIN;
	}
	if (value == 0) {
		return INT64_MAX;
	}
	return value;
}

int compare_values(int32_t t1, int32_t t2)
{
	const int64_t k1 = order_key(t1);
	const int64_t k2 = order_key(t2);
	return k1 < k2 ? -1 : (k1 > k2 ? 1 : 0);
}

int delta_values(int32_t before, int32_t after)
{
	if (before == 1 && after == 0) {
		return INT_MAX;
	}
	if (before == 0 && after == 1) {
		return INT_MIN;
	}
	return static_cast<int>(static_cast<uint32_t>(after) - static_cast<uint32_t>(before));
}

} // namespace

void timer_set_counter_source(uint64_t (*counter)(), uint64_t frequency)
{
	Counter = counter != nullptr ? counter : sdl_counter;
	Counter_frequency = counter != nullptr ? frequency : 0;
	Timer_inited = false;
	Frequency = 0;
	Start_counter = 0;
	Ns_per_tick = 0.0;
	Us_per_tick = 0.0;
	Game_paused = false;
	Pause_start = 0;
	Total_paused = 0;
	Game_clock_started = false;
	Game_ticks = 0;
}

void timer_init()
{
	if (Timer_inited) {
		return;
	}
	Frequency = Counter_frequency != 0 ? Counter_frequency : SDL_GetPerformanceFrequency();
	Start_counter = Counter();
	Ns_per_tick = 1e9 / static_cast<double>(Frequency);
	Us_per_tick = 1e6 / static_cast<double>(Frequency);
	Timer_inited = true;

	// The first resume takes the whole time since start: the game clock reads 0 right after start.
	timer_game_pause();
	timer_game_resume();

	if (!Shutdown_registered) {
		Shutdown_registered = true;
		std::atexit(timer_shutdown);
	}
}

void timer_shutdown()
{
	Timer_inited = false;
}

void timer_game_pause()
{
	if (Game_paused) {
		return;
	}
	Game_paused = true;
	HCO_ASSERT_MSG(Timer_inited, "%s", NOT_INITED);
	Pause_start = ticks_since_start();
}

void timer_game_resume()
{
	if (!Game_paused) {
		return;
	}
	Game_paused = false;
	HCO_ASSERT_MSG(Timer_inited, "%s", NOT_INITED);
	const uint64_t now = ticks_since_start();
	if (!Game_clock_started) {
		Game_clock_started = true;
		Total_paused = now;
	} else {
		Total_paused += now - Pause_start;
	}
}

bool timer_game_is_paused()
{
	return Game_paused;
}

void timer_game_update()
{
	if (Game_paused) {
		Game_ticks = Pause_start - Total_paused;
		return;
	}
	HCO_ASSERT_MSG(Timer_inited, "%s", NOT_INITED);
	Game_ticks = ticks_since_start() - Total_paused;
}

uint64_t timer_game_ticks(bool update)
{
	if (update) {
		timer_game_update();
	}
	return Game_ticks;
}

uint64_t timer_ui_now_ticks()
{
	HCO_ASSERT_MSG(Timer_inited, "%s", NOT_INITED);
	return ticks_since_start();
}

uint64_t timer_ui_now_ns()
{
	HCO_ASSERT_MSG(Timer_inited, "%s", NOT_INITED);
	return to_unsigned(static_cast<double>(ticks_since_start()) * Ns_per_tick);
}

uint64_t timer_ui_now_us()
{
	HCO_ASSERT_MSG(Timer_inited, "%s", NOT_INITED);
	return to_unsigned(static_cast<double>(ticks_since_start()) * Us_per_tick);
}

uint64_t timer_ui_now_ms()
{
	if (!Timer_inited) {
		HCO_ASSERT_MSG(Timer_inited, "Make sure you call timer_init before anything that uses timer functions!");
		return 0;
	}
	return timer_ui_now_us() / 1000;
}

uint32_t timer_ui_now_seconds()
{
	if (!Timer_inited) {
		HCO_ASSERT_MSG(Timer_inited, "Make sure you call timer_init before anything that uses timer functions!");
		return 0;
	}
	return static_cast<uint32_t>(timer_ui_now_us() / 1000000);
}

uint32_t timer_ui_now_fixed()
{
	if (!Timer_inited) {
		HCO_ASSERT_MSG(Timer_inited, "Make sure you call timer_init before anything that uses timer functions!");
		return 0;
	}
	return static_cast<uint32_t>(timer_ui_now_us() * 65536 / 1000000);
}

uint64_t timer_game_now_us()
{
	return to_unsigned(static_cast<double>(Game_ticks) * Us_per_tick);
}

uint64_t timer_game_now_ms()
{
	return timer_game_now_us() / 1000;
}

uint64_t timestamp_now_value()
{
	return timer_game_now_us() / 1000;
}

game_timestamp timestamp_now()
{
	return game_timestamp(game_now());
}

ui_timestamp ui_timestamp_now()
{
	return ui_timestamp(ui_now());
}

game_timestamp timestamp_from_delta(int delay_ms)
{
	return game_timestamp(from_delta(delay_ms, game_now));
}

ui_timestamp ui_timestamp_from_delta(int delay_ms)
{
	return ui_timestamp(from_delta(delay_ms, ui_now));
}

int timestamp_from_delta_legacy(int delay_ms)
{
	return from_delta(delay_ms, game_now);
}

game_timestamp timestamp_offset(game_timestamp stamp, int delay_ms)
{
	if (!stamp.isValid() || stamp.isNever()) {
		return stamp;
	}
	if (stamp.isImmediate()) {
		return game_timestamp(static_cast<int32_t>(static_cast<uint32_t>(game_now()) + static_cast<uint32_t>(delay_ms)));
	}
	return game_timestamp(static_cast<int32_t>(static_cast<uint32_t>(stamp.value()) + static_cast<uint32_t>(delay_ms)));
}

bool timestamp_reached(game_timestamp stamp)
{
	if (!stamp.isFinite()) {
		return false;
	}
	return stamp.isImmediate() || game_now() >= stamp.value();
}

bool ui_timestamp_elapsed(ui_timestamp stamp)
{
	if (!stamp.isFinite()) {
		return false;
	}
	return stamp.isImmediate() || ui_now() >= stamp.value();
}

bool timestamp_passed(game_timestamp stamp)
{
	if (!stamp.isFinite()) {
		return false;
	}
	return stamp.isImmediate() || game_now() > stamp.value();
}

bool timestamp_elapsed_legacy(int stamp)
{
	if (stamp == 0) {
		return false;
	}
	return stamp == 1 || game_now() >= stamp;
}

bool timestamp_elapsed_safe(game_timestamp stamp)
{
	if (!stamp.isFinite()) {
		return false;
	}
	return stamp.isImmediate() || elapsed_safe(stamp.value(), game_now(), 2400);
}

bool ui_timestamp_elapsed_safe(ui_timestamp stamp)
{
	if (!stamp.isFinite()) {
		return false;
	}
	return stamp.isImmediate() || elapsed_safe(stamp.value(), ui_now(), 900);
}

bool timestamp_elapsed_safe_legacy(int stamp, int tolerance_ms)
{
	if (stamp == 0) {
		return false;
	}
	return stamp == 1 || elapsed_safe(stamp, game_now(), tolerance_ms - 100);
}

int timestamp_since(game_timestamp stamp)
{
	if (!stamp.isFinite()) {
		HCO_ASSERT_MSG(stamp.isFinite(), "timestamp_since was called with a%s timestamp!", misuse_text(stamp.value()));
		return INT_MIN;
	}
	return stamp.isImmediate() ? 0 : game_now() - stamp.value();
}

int ui_timestamp_since(ui_timestamp stamp)
{
	if (!stamp.isFinite()) {
		HCO_ASSERT_MSG(stamp.isFinite(), "timestamp_since was called with a%s timestamp!", misuse_text(stamp.value()));
		return INT_MIN;
	}
	return stamp.isImmediate() ? 0 : ui_now() - stamp.value();
}

int timestamp_since_legacy(int stamp)
{
	if (stamp <= 0) {
		return INT_MIN;
	}
	return stamp == 1 ? 0 : game_now() - stamp;
}

int timestamp_until(game_timestamp stamp)
{
	if (!stamp.isFinite()) {
		HCO_ASSERT_MSG(stamp.isFinite(), "timestamp_until was called with a%s timestamp!", misuse_text(stamp.value()));
		return INT_MAX;
	}
	return stamp.isImmediate() ? 0 : stamp.value() - game_now();
}

int ui_timestamp_until(ui_timestamp stamp)
{
	if (!stamp.isFinite()) {
		HCO_ASSERT_MSG(stamp.isFinite(), "timestamp_until was called with a%s timestamp!", misuse_text(stamp.value()));
		return INT_MAX;
	}
	return stamp.isImmediate() ? 0 : stamp.value() - ui_now();
}

int timestamp_until_legacy(int stamp)
{
	if (stamp <= 0) {
		return INT_MAX;
	}
	return stamp == 1 ? 0 : stamp - game_now();
}

int timestamp_get_delta(game_timestamp before, game_timestamp after)
{
	if (!before.isValid()) {
		HCO_ASSERT_MSG(before.isValid(),
			"timestamp_get_delta called with an invalid before timestamp%s. This is a coder mistake, please report!",
			after.isValid() ? "" : " and an invalid after timestamp.");
		return 0;
	}
	if (!after.isValid()) {
		HCO_ASSERT_MSG(after.isValid(),
			"timestamp_get_delta called with an invalid after timestamp. This is a coder mistake, please report!");
		return 0;
	}
	return delta_values(before.value(), after.value());
}

int ui_timestamp_get_delta(ui_timestamp before, ui_timestamp after)
{
	if (!before.isValid()) {
		HCO_ASSERT_MSG(before.isValid(),
			"ui_timestamp_get_delta called with an invalid before timestamp%s. This is a coder mistake, please "
			"report!",
			after.isValid() ? "" : " and an invalid after timestamp.");
		return 0;
	}
	if (!after.isValid()) {
		HCO_ASSERT_MSG(after.isValid(),
			"ui_timestamp_get_delta called with an invalid after timestamp. This is a coder mistake, please report!");
		return 0;
	}
	return delta_values(before.value(), after.value());
}

int timestamp_compare(game_timestamp t1, game_timestamp t2)
{
	if (!t1.isValid()) {
		HCO_ASSERT_MSG(t1.isValid(), "timestamp_compare called with an invalid 't1' timestamp!");
		return 0;
	}
	if (!t2.isValid()) {
		HCO_ASSERT_MSG(t2.isValid(), "timestamp_compare called with an invalid 't2' timestamp!");
		return 0;
	}
	return compare_values(t1.value(), t2.value());
}

int ui_timestamp_compare(ui_timestamp t1, ui_timestamp t2)
{
	if (!t1.isValid()) {
		HCO_ASSERT_MSG(t1.isValid(), "ui_timestamp_compare called with an invalid 't1' timestamp!");
		return 0;
	}
	if (!t2.isValid()) {
		HCO_ASSERT_MSG(t2.isValid(), "ui_timestamp_compare called with an invalid 't2' timestamp!");
		return 0;
	}
	return compare_values(t1.value(), t2.value());
}

bool timestamp_in_between(game_timestamp stamp, game_timestamp before, game_timestamp after)
{
	HCO_ASSERT_MSG(stamp.isFinite(), "timestamp_in_between was called with a%s 'stamp' timestamp!",
		misuse_text(stamp.value()));
	HCO_ASSERT_MSG(before.isFinite(), "timestamp_in_between was called with a%s 'before' timestamp!",
		misuse_text(before.value()));
	HCO_ASSERT_MSG(after.isFinite(), "timestamp_in_between was called with a%s 'after' timestamp!",
		misuse_text(after.value()));
	if (!stamp.isValid() || !before.isValid() || !after.isValid()) {
		return false;
	}
	return compare_values(before.value(), stamp.value()) <= 0 && compare_values(stamp.value(), after.value()) <= 0;
}
