#pragma once
// The frame profiler: while it is on, the Complete events of the thread that switched it on arrive
// as Begin and End records; once per frame they are put in order and the frame's time is split
// into the exclusive time of each category (the five largest and the rest). With
// -profile_frame_time it also builds a nested report of every scope with smoothed statistics.

#include "globalincs/types.h"
#include "tracing/tracing.h"

#include <cstdint>
#include <mutex>
#include <utility>

struct frame_breakdown {
	// Set once a frame has been processed.
	bool valid = false;
	// Nanoseconds covered by open scopes during the frame.
	uint64_t total = 0;
	// The largest categories, at most five, largest first.
	ZRK_vector<std::pair<ZRK_string, uint64_t>> top;
	// The time of every further category.
	uint64_t other = 0;
};

// One scope of the nested report, under one parent.
struct profile_sample {
	int32_t instances = 0;
	int32_t open_profiles = 0;
	ZRK_string name;
	uint64_t start = 0;
	uint64_t accumulated = 0;
	uint64_t children_time = 0;
	int32_t depth = 0;
	int32_t open_children = 0;
	int32_t parent = -1;
};

// Smoothed statistics of a scope name, in nanoseconds.
struct profile_history_entry {
	bool valid = false;
	ZRK_string name;
	uint64_t average = 0;
	uint64_t minimum = 0;
	uint64_t maximum = 0;
};

// The steps of a frame, on plain data. Records must be sorted by sequence.
// Fills times (one per registered name) with each category's exclusive time; returns the total.
uint64_t frame_profiler_category_times(const ZRK_vector<trace_event>& records, ZRK_vector<uint64_t>& times);
frame_breakdown frame_profiler_build_breakdown(const ZRK_vector<uint64_t>& times, uint64_t total);
void frame_profiler_begin_sample(ZRK_vector<profile_sample>& samples, const trace_event& record);
void frame_profiler_end_sample(ZRK_vector<profile_sample>& samples, const trace_event& record);
// Blends the value into the name's history; frame_seconds weighs the newest value (0.8 per second
// of frame time, at most all of it).
void frame_profiler_store_history(ZRK_vector<profile_history_entry>& history, const ZRK_string& name, uint64_t value,
	float frame_seconds);
ZRK_string frame_profiler_dump_report(const ZRK_vector<profile_sample>& samples,
	ZRK_vector<profile_history_entry>& history, float frame_seconds);

class FrameProfiler : public tracing_profiler_sink {
  public:
	explicit FrameProfiler(int64_t owner_thread);

	int64_t ownerThread() const override { return m_owner_thread; }
	// A Begin record at the event's start and an End record at its end.
	void addEvent(const trace_event& evt) override;

	// Orders and accounts the frame's records, then forgets them; with_report also builds the
	// nested report and updates the history.
	void processFrame(bool with_report, float frame_seconds);

	frame_breakdown getBreakdown() const;
	ZRK_string getReport() const;
	// The smoothed average, minimum and maximum of the name; false when it has no history.
	bool getHistory(const ZRK_string& name, uint64_t& average, uint64_t& minimum, uint64_t& maximum) const;

  private:
	mutable std::mutex m_lock;
	ZRK_vector<trace_event> m_records;
	ZRK_vector<profile_history_entry> m_history;
	frame_breakdown m_breakdown;
	ZRK_vector<uint64_t> m_category_times;
	int64_t m_owner_thread;
	ZRK_string m_report;
};

// Creates (bound to the calling thread) or destroys the profiler when the state changes; tracing
// stays on while -json_profiling was given or profiling is on. The option "Game.ProfilerOverlay"
// calls it.
void tracing_set_frame_profiling(bool on);
// Processes the profiler's frame, when there is a profiler.
void tracing_process_frame_profile();
// The last processed frame; asking without a profiler is an assertion and gives an empty one.
frame_breakdown tracing_get_frame_breakdown();
// The last report text (with -profile_frame_time); empty without a profiler.
ZRK_string tracing_get_frame_report();
