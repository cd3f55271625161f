#pragma once
// Performance tracing and the frame profiler. So far the names of the traced kinds of work, the
// scopes placed around such work and the named counters; nothing records events until a trace
// writer or the frame profiler switches tracing on.

#include "globalincs/types.h"

#include <cstdint>

// Whether the frame profiler runs (its overlay then takes input events).
bool tracing_frame_profiling_enabled();

// A kind of timed work ("Render frame", "LUA hooks"); its id is its position in the name list.
struct tracing_category {
	ZRK_string name;
	bool gpu = false;
	int32_t id = -1;
};

void tracing_category_init(tracing_category& category, const char* name, bool gpu);
// The id of the name, appending it to the list when absent.
int32_t tracing_category_register(const char* name);
ZRK_string tracing_category_name(int32_t id);
size_t tracing_category_count();

// Marks a piece of work of one category from construction to destruction.
class tracing_scope {
  public:
	explicit tracing_scope(const tracing_category& category);
	~tracing_scope();
	tracing_scope(const tracing_scope&) = delete;
	tracing_scope& operator=(const tracing_scope&) = delete;

  private:
	const tracing_category& m_category;
};

// A named value shown in performance traces ("RunningPrograms"). Trivially destructible, so that
// objects torn down at exit can still update it.
struct tracing_counter {
	int32_t id = -1;
	int64_t value = 0;
};

void tracing_counter_init(tracing_counter& counter, const char* name, int64_t initial_value);
ZRK_string tracing_counter_name(const tracing_counter& counter);
// Stores the counter's new value; while tracing is on it also becomes a trace event.
void tracing_record_value(tracing_counter& counter, int64_t value);
