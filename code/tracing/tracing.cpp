// Trace scopes, counter records and the submission of their events.

#include "tracing/tracing.h"

#include "graphics/2d.h"
#include "io/timer.h"
#include "osapi/dialogs.h"

#include <atomic>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The gates are read by every scope on every thread, so they are atomic even though only a
// tracing start-up (on the main thread) changes them.
std::atomic<bool> Tracing_enabled{false};
std::atomic<bool> Scope_recording_enabled{false};
std::atomic<bool> Counter_recording_enabled{false};
// Scopes on several threads take sequence numbers from it at the same time; each increment must
// give a distinct number.
std::atomic<int64_t> Tracing_event_counter{0};
std::atomic<int64_t> Main_thread_id{-1};
std::atomic<uint64_t> Cpu_time_base{0};
std::atomic<uint64_t> Gpu_time_base{0};

// Touched only by GPU-timed scopes, which run on the main thread alone.
ZRK_deque<gpu_trace_event> Pending_gpu_events;
ZRK_deque<uint32_t> Free_query_objects;
ZRK_vector<uint32_t> All_query_objects;

// Destroyed in reverse order at exit: the frame-time writer goes first.
std::unique_ptr<tracing_event_sink> Trace_file_writer;
std::unique_ptr<tracing_event_sink> Frame_time_writer;

// Guards the frame profiler slot; taken before the profiler's own lock.
std::mutex Tracing_mutex;
std::unique_ptr<tracing_profiler_sink> Frame_profiler;

int64_t next_sequence()
{
	return Tracing_event_counter.fetch_add(1) + 1;
}

void check_main_thread()
{
#ifdef HCO_DEBUG
	if (tracing_get_tid() != Main_thread_id.load()) {
		dialogs_report_assertion("get_tid() == main_thread_id", LOCATION,
			"This function must be called from the main thread!");
	}
#endif
}

void queue_gpu_record(const tracing_category* category, int32_t id, EventType type)
{
	gpu_trace_event record;
	record.event.category = category;
	record.event.id = id;
	record.event.type = type;
	record.event.timestamp = 0;
	record.event.duration = 0;
	record.event.sequence = 0;
	record.event.end_sequence = 0;
	record.event.tid = 1;
	record.event.pid = TRACING_GPU_PROCESS;
	record.event.value = -1.0f;
	record.query = static_cast<int32_t>(tracing_query_gpu_timestamp());
	record.unused = -1;
	Pending_gpu_events.push_back(record);
}

// Closes the graphics debug group however the query steps are left.
class debug_group {
  public:
	explicit debug_group(const char* name) { gr_debug_group_begin(name); }
	~debug_group() { gr_debug_group_end(); }
	debug_group(const debug_group&) = delete;
	debug_group& operator=(const debug_group&) = delete;
};

} // namespace

int64_t tracing_get_pid()
{
	thread_local const int64_t pid = static_cast<int64_t>(static_cast<uint32_t>(getpid()));
	return pid;
}

int64_t tracing_get_tid()
{
	thread_local const int64_t tid = static_cast<int64_t>(static_cast<uint32_t>(syscall(SYS_gettid)));
	return tid;
}

void tracing_fill_event_identity(const tracing_category& category, trace_event& evt)
{
	evt.category = &category;
	evt.id = category.id;
	evt.timestamp = timer_ui_now_ns();
	evt.pid = tracing_get_pid();
	evt.tid = tracing_get_tid();
}

tracing_scope::tracing_scope(const tracing_category& category)
{
	tracing_scope_start(category, *this);
}

tracing_scope::~tracing_scope()
{
	tracing_scope_end(*this);
}

void tracing_scope_start(const tracing_category& category, tracing_scope& scope)
{
	if (!Tracing_enabled.load() || !Scope_recording_enabled.load()) {
		return;
	}
	trace_event& evt = scope.evt;
	tracing_fill_event_identity(category, evt);
	evt.duration = 0;
	evt.sequence = next_sequence();
	evt.type = EventType::Complete;

	if (!category.gpu) {
		return;
	}
	check_main_thread();
	queue_gpu_record(&category, category.id, EventType::Begin);
	scope.gpu_part = true;
}

void tracing_scope_end(tracing_scope& scope)
{
	trace_event& evt = scope.evt;
	if (evt.type != EventType::Complete) {
		return;
	}
	const bool gpu = scope.gpu_part && Scope_recording_enabled.load();
	scope.gpu_part = false;

	if (Tracing_enabled.load() && Scope_recording_enabled.load()) {
#ifdef HCO_DEBUG
		if (evt.pid != tracing_get_pid()) {
			dialogs_report_assertion("evt->pid == get_pid()", LOCATION,
				"Complete events must be generated from the same process!");
		}
		if (evt.tid != tracing_get_tid()) {
			dialogs_report_assertion("evt->tid == get_tid()", LOCATION,
				"Complete events must be generated from the same thread!");
		}
#endif
		evt.duration = timer_ui_now_ns() - evt.timestamp;
		evt.end_sequence = next_sequence();
		tracing_submit_event(evt);
		if (!gpu) {
			return;
		}
		check_main_thread();
	} else if (!gpu) {
		return;
	}
	queue_gpu_record(evt.category, evt.id, EventType::End);
}

void tracing_submit_event(trace_event& evt)
{
	evt.timestamp -= evt.pid == TRACING_GPU_PROCESS ? Gpu_time_base.load() : Cpu_time_base.load();

	if (Trace_file_writer) {
		Trace_file_writer->processEvent(evt);
	}
	if (Frame_time_writer) {
		Frame_time_writer->processEvent(evt);
	}

	std::lock_guard<std::mutex> guard(Tracing_mutex);
	// The profiler sees only its own thread's CPU scopes, so its records nest; the whole frame is
	// what it divides, not a part of it.
	if (Frame_profiler && evt.type == EventType::Complete && evt.pid != TRACING_GPU_PROCESS &&
		evt.tid == Frame_profiler->ownerThread() && evt.duration != 0 && evt.category != &tracing::MainFrame) {
		Frame_profiler->addEvent(evt);
	}
}

uint32_t tracing_acquire_query()
{
	if (!Free_query_objects.empty()) {
		const uint32_t query = Free_query_objects.front();
		Free_query_objects.pop_front();
		return query;
	}
	const auto query = static_cast<uint32_t>(gr_create_query_object());
	All_query_objects.push_back(query);
	return query;
}

uint32_t tracing_query_gpu_timestamp()
{
	debug_group group("Query tracing timestamp");
	const uint32_t query = tracing_acquire_query();
	gr_query_value(static_cast<int>(query), QueryType::Timestamp);
	return query;
}

void tracing_record_category_value(const tracing_category& category, float value)
{
	if (!Counter_recording_enabled.load()) {
		return;
	}
	trace_event evt;
	evt.type = EventType::Counter;
	tracing_fill_event_identity(category, evt);
	evt.duration = 0;
	evt.sequence = next_sequence();
	evt.value = value;
	tracing_submit_event(evt);
}

void tracing_record_value(tracing_counter& counter, float value)
{
	tracing_record_category_value(counter.category, value);
}

tracing_counter_guard::tracing_counter_guard(tracing_counter& counter) : m_counter(counter)
{
	++m_counter.value;
	tracing_record_value(m_counter, static_cast<float>(m_counter.value));
}

tracing_counter_guard::~tracing_counter_guard()
{
	--m_counter.value;
	tracing_record_value(m_counter, static_cast<float>(m_counter.value));
}

void tracing_set_writers(std::unique_ptr<tracing_event_sink> trace_file, std::unique_ptr<tracing_event_sink> frame_time)
{
	Frame_time_writer = std::move(frame_time);
	Trace_file_writer = std::move(trace_file);
}

void tracing_set_frame_profiler(std::unique_ptr<tracing_profiler_sink> profiler)
{
	std::lock_guard<std::mutex> guard(Tracing_mutex);
	Frame_profiler = std::move(profiler);
}

bool tracing_frame_profiling_enabled()
{
	std::lock_guard<std::mutex> guard(Tracing_mutex);
	return Frame_profiler != nullptr;
}

std::mutex& tracing_get_mutex()
{
	return Tracing_mutex;
}

std::unique_ptr<tracing_profiler_sink>& tracing_frame_profiler_slot()
{
	return Frame_profiler;
}

void tracing_set_enabled(bool enabled)
{
	Tracing_enabled = enabled;
}

void tracing_set_scope_recording(bool enabled)
{
	Scope_recording_enabled = enabled;
}

void tracing_set_counter_recording(bool enabled)
{
	Counter_recording_enabled = enabled;
}

void tracing_set_main_thread(int64_t tid)
{
	Main_thread_id = tid;
}

void tracing_set_time_bases(uint64_t cpu_base, uint64_t gpu_base)
{
	Cpu_time_base = cpu_base;
	Gpu_time_base = gpu_base;
}

const ZRK_deque<gpu_trace_event>& tracing_pending_gpu_events()
{
	return Pending_gpu_events;
}

const ZRK_vector<uint32_t>& tracing_all_query_objects()
{
	return All_query_objects;
}

void tracing_release_query_object(uint32_t query)
{
	Free_query_objects.push_back(query);
}

void tracing_reset()
{
	Tracing_enabled = false;
	Scope_recording_enabled = false;
	Counter_recording_enabled = false;
	Tracing_event_counter = 0;
	Main_thread_id = -1;
	Cpu_time_base = 0;
	Gpu_time_base = 0;
	Pending_gpu_events.clear();
	Free_query_objects.clear();
	All_query_objects.clear();
	tracing_set_writers(nullptr, nullptr);
	tracing_set_frame_profiler(nullptr);
}
