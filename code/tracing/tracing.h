#pragma once
// Performance tracing: the names of the traced kinds of work (categories) and of counted quantities
// (counters), the scopes placed around timed work, and the events they produce for the trace
// writers and the frame profiler. Scopes and counter records stay inert until a tracing start-up
// switches recording on; the program has no such step yet.

#include "globalincs/types.h"
#include "tracing/tracing_names.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

// ---------------------------------------------------------------------------------------------
// Categories and counters

// A kind of timed work ("Render frame", "LUA hooks"); its id is its position in the name list.
// Two objects of one name share the id but may differ in the GPU flag.
struct tracing_category {
	ZRK_string name;
	// Scopes of a GPU-timed category also bracket their work with GPU timestamp queries.
	bool gpu = false;
	int32_t id = -1;
};

void tracing_category_init(tracing_category& category, const char* name, bool gpu);
// The id of the name (exact comparison), appending it to the list when absent.
int32_t tracing_category_register(const char* name);
// A copy of the name registered under the id; an id out of range is an assertion and gives "".
ZRK_string tracing_category_name(int32_t id);
size_t tracing_category_count();

// Every registered name, process-wide; categories and counters share its id space. The start-up
// names come first, in their fixed order, whatever the order in which units initialise.
struct tracing_category_registry {
	std::mutex lock;
	ZRK_vector<ZRK_string> names;
};
// Created on first use (thread-safe), destroyed at exit.
tracing_category_registry& tracing_category_registry_get();

// A counted quantity ("NumObjects"); its id is that of a CPU-only category of the same name.
struct tracing_counter {
	explicit tracing_counter(const char* counter_name);

	const char* name;
	tracing_category category;
	int32_t value = 0;
};

// Raises the counter by one for its lifetime, recording the value after each change.
class tracing_counter_guard {
  public:
	explicit tracing_counter_guard(tracing_counter& counter);
	~tracing_counter_guard();
	tracing_counter_guard(const tracing_counter_guard&) = delete;
	tracing_counter_guard& operator=(const tracing_counter_guard&) = delete;

  private:
	tracing_counter& m_counter;
};

// Records a Counter event of the counter's category while counter recording is on.
void tracing_record_value(tracing_counter& counter, float value);

// The start-up categories and counters. They are never destroyed, so that objects torn down at exit
// (such as executor callbacks) can still count and time with them.
namespace tracing {
#define TRACING_DECLARE_COUNTER(object, text) extern tracing_counter& object;
#define TRACING_DECLARE_CATEGORY(object, text, gpu) extern tracing_category& object;
TRACING_COUNTERS_FIRST(TRACING_DECLARE_COUNTER)
TRACING_CATEGORIES(TRACING_DECLARE_CATEGORY)
TRACING_COUNTERS_LAST(TRACING_DECLARE_COUNTER)
#undef TRACING_DECLARE_COUNTER
#undef TRACING_DECLARE_CATEGORY
} // namespace tracing

// ---------------------------------------------------------------------------------------------
// Events

// The trace file writes each type as its phase letter: X, B, E, b, n, e, C.
enum class EventType : int32_t {
	None = 0,
	Complete = 1,
	Begin = 2,
	End = 3,
	AsyncBegin = 4,
	AsyncInstant = 5,
	AsyncEnd = 6,
	Counter = 7,
};

// An asynchronous span (such as a whole frame) that events may belong to; starts with its name.
struct trace_async_scope {
	const char* name;
};

// The process id of GPU records; the trace file writes it as "GPU".
constexpr int64_t TRACING_GPU_PROCESS = std::numeric_limits<int64_t>::min();

struct trace_event {
	const tracing_category* category = nullptr;
	int32_t id = -1;
	const trace_async_scope* scope = nullptr;
	EventType type = EventType::None;
	// Nanoseconds of the UI clock, less the time base once submitted.
	uint64_t timestamp = 0;
	// Nanoseconds; Complete events only.
	uint64_t duration = 0;
	// The event counter when the event began (or was recorded) and, for Complete events, ended.
	int64_t sequence = 0;
	int64_t end_sequence = 0;
	int64_t tid = -1;
	int64_t pid = -1;
	// Counter events only.
	float value = -1.0f;
};

// A GPU timestamp waiting for the result of its query.
struct gpu_trace_event {
	trace_event event;
	int32_t query = -1;
	int32_t unused = -1;
};

// ---------------------------------------------------------------------------------------------
// Scopes

// Records one Complete event of its category from construction to destruction (also when an
// exception leaves the block) while tracing and scope recording are on. A scope begun while they
// are off stays inert.
class tracing_scope {
  public:
	tracing_scope() = default;
	explicit tracing_scope(const tracing_category& category);
	~tracing_scope();
	tracing_scope(const tracing_scope&) = delete;
	tracing_scope& operator=(const tracing_scope&) = delete;

	trace_event evt;
	// Set while a GPU begin record waits for the matching end record.
	bool gpu_part = false;
};

// The start and end steps on a constructed scope; GPU-timed categories must run on the main thread.
void tracing_scope_start(const tracing_category& category, tracing_scope& scope);
void tracing_scope_end(tracing_scope& scope);

// Category, id, timestamp (now), process and thread of the event.
void tracing_fill_event_identity(const tracing_category& category, trace_event& evt);
// Rebases the timestamp, hands the event to the installed writers and feeds the frame profiler.
void tracing_submit_event(trace_event& evt);
// Issues a timestamp query on a free (or new) query object and returns its id.
uint32_t tracing_query_gpu_timestamp();
// A free query object, or a new one.
uint32_t tracing_acquire_query();

// The operating system's ids of this process and of the calling thread, cached per thread.
int64_t tracing_get_pid();
int64_t tracing_get_tid();

// Records a Counter event with the value while counter recording is on.
void tracing_record_category_value(const tracing_category& category, float value);

// Closes the trace data of the current frame; the end of frame calls it before the debug overlay
// is drawn.
void tracing_frame_end();

// ---------------------------------------------------------------------------------------------
// Switches and outputs, for a tracing start-up and for tests

// Receives every submitted event (the trace file writer, the frame-time writer).
class tracing_event_sink {
  public:
	virtual ~tracing_event_sink() = default;
	virtual void processEvent(const trace_event& evt) = 0;
};

// The frame profiler's feed: Complete events of its owner thread.
class tracing_profiler_sink {
  public:
	virtual ~tracing_profiler_sink() = default;
	virtual int64_t ownerThread() const = 0;
	virtual void addEvent(const trace_event& evt) = 0;
};

// Installs (or, with null, removes) the writers; they are handed each event in this order. Not to
// be called while events are submitted.
void tracing_set_writers(std::unique_ptr<tracing_event_sink> trace_file,
	std::unique_ptr<tracing_event_sink> frame_time);
void tracing_set_frame_profiler(std::unique_ptr<tracing_profiler_sink> profiler);
// Whether a frame profiler is installed (its overlay then takes input events).
bool tracing_frame_profiling_enabled();
// The lock that guards the frame profiler slot, and the slot itself (read or replaced only while
// holding the lock); the frame profiler's own lock is taken inside it.
std::mutex& tracing_get_mutex();
std::unique_ptr<tracing_profiler_sink>& tracing_frame_profiler_slot();

// Scopes record while both tracing and scope recording are on; counters while counter recording is.
void tracing_set_enabled(bool enabled);
void tracing_set_scope_recording(bool enabled);
void tracing_set_counter_recording(bool enabled);
// The thread that issues graphics commands; only it may run scopes of GPU-timed categories.
void tracing_set_main_thread(int64_t tid);
// Subtracted from CPU and GPU timestamps as events are submitted.
void tracing_set_time_bases(uint64_t cpu_base, uint64_t gpu_base);

// GPU records in the order they were queued, waiting for their query results.
const ZRK_deque<gpu_trace_event>& tracing_pending_gpu_events();
// Every query object created by tracing, in creation order.
const ZRK_vector<uint32_t>& tracing_all_query_objects();
// Hands a query object whose result has been read back for reuse.
void tracing_release_query_object(uint32_t query);

// Every switch, base and list back to its state at program start; writers and profiler removed.
void tracing_reset();
