#pragma once
// The UI clock (real time since start) and the game clock (the UI clock less every paused span,
// sampled once per frame), and millisecond timestamps on each of them.

#include <climits>
#include <cstdint>

// A millisecond point on one clock: -1 invalid, 0 never, 1 immediate, else the due time.
template <typename Tag>
class timestamp_value {
  public:
	constexpr timestamp_value() = default;
	constexpr explicit timestamp_value(int32_t value) : m_value(value) {}

	static constexpr timestamp_value invalid() { return timestamp_value(-1); }
	static constexpr timestamp_value never() { return timestamp_value(0); }
	static constexpr timestamp_value immediate() { return timestamp_value(1); }

	constexpr int32_t value() const { return m_value; }
	constexpr bool isValid() const { return m_value != -1; }
	constexpr bool isFinite() const { return m_value != -1 && m_value != 0; }
	constexpr bool isNever() const { return m_value == 0; }
	constexpr bool isImmediate() const { return m_value == 1; }

	constexpr bool operator==(const timestamp_value& other) const { return m_value == other.m_value; }
	constexpr bool operator!=(const timestamp_value& other) const { return m_value != other.m_value; }

  private:
	int32_t m_value = -1;
};

struct game_timestamp_tag;
struct ui_timestamp_tag;
using game_timestamp = timestamp_value<game_timestamp_tag>;
using ui_timestamp = timestamp_value<ui_timestamp_tag>;

// Stamps made from a delay wrap back to small values past this many milliseconds.
constexpr int32_t TIMESTAMP_WRAP = 0x3FFFFFFF;

extern bool Timer_inited;

// Time since the mission started, in 16.16 fixed-point seconds; the mission clock advances it.
extern int64_t Mission_clock;

// The length of the last game frame, in seconds.
extern float Frametime;

void timer_init();
void timer_shutdown();

// Replaces the performance counter (for tests) and forgets all clock state; null restores SDL's.
void timer_set_counter_source(uint64_t (*counter)(), uint64_t frequency);

void timer_game_pause();
void timer_game_resume();
bool timer_game_is_paused();
void timer_game_update();
uint64_t timer_game_ticks(bool update);

uint64_t timer_ui_now_ticks();
uint64_t timer_ui_now_ns();
uint64_t timer_ui_now_us();
uint64_t timer_ui_now_ms();
uint32_t timer_ui_now_seconds();
// 16.16 fixed-point seconds.
uint32_t timer_ui_now_fixed();
uint64_t timer_game_now_us();
uint64_t timer_game_now_ms();
uint64_t timestamp_now_value();

game_timestamp timestamp_now();
ui_timestamp ui_timestamp_now();

game_timestamp timestamp_from_delta(int delay_ms);
ui_timestamp ui_timestamp_from_delta(int delay_ms);
int timestamp_from_delta_legacy(int delay_ms);

game_timestamp timestamp_offset(game_timestamp stamp, int delay_ms);

bool timestamp_reached(game_timestamp stamp);
bool ui_timestamp_elapsed(ui_timestamp stamp);
bool timestamp_passed(game_timestamp stamp);
bool timestamp_elapsed_legacy(int stamp);

bool timestamp_elapsed_safe(game_timestamp stamp);
bool ui_timestamp_elapsed_safe(ui_timestamp stamp);
bool timestamp_elapsed_safe_legacy(int stamp, int tolerance_ms);

int timestamp_since(game_timestamp stamp);
int ui_timestamp_since(ui_timestamp stamp);
int timestamp_since_legacy(int stamp);
int timestamp_until(game_timestamp stamp);
int ui_timestamp_until(ui_timestamp stamp);
int timestamp_until_legacy(int stamp);

int timestamp_get_delta(game_timestamp before, game_timestamp after);
int ui_timestamp_get_delta(ui_timestamp before, ui_timestamp after);

int timestamp_compare(game_timestamp t1, game_timestamp t2);
int ui_timestamp_compare(ui_timestamp t1, ui_timestamp t2);
bool timestamp_in_between(game_timestamp stamp, game_timestamp before, game_timestamp after);
