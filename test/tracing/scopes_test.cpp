#include "tracing/tracing.h"

#include "graphics/2d.h"
#include "io/timer.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace {

// A nanosecond counter: one tick is one nanosecond of the UI clock.
std::atomic<uint64_t> Fake_ns{0};
uint64_t fake_counter()
{
	return Fake_ns.load();
}

// Stands in for a trace writer: keeps every event handed to it.
struct RecordingSink : tracing_event_sink {
	explicit RecordingSink(std::vector<trace_event>& events, std::mutex& lock) : m_events(events), m_lock(lock) {}
	void processEvent(const trace_event& evt) override
	{
		std::lock_guard<std::mutex> guard(m_lock);
		m_events.push_back(evt);
	}
	std::vector<trace_event>& m_events;
	std::mutex& m_lock;
};

struct RecordingProfiler : tracing_profiler_sink {
	RecordingProfiler(int64_t owner, std::vector<trace_event>& events) : m_owner(owner), m_events(events) {}
	int64_t ownerThread() const override { return m_owner; }
	void addEvent(const trace_event& evt) override { m_events.push_back(evt); }
	int64_t m_owner;
	std::vector<trace_event>& m_events;
};

// The renderer's query slots: query objects numbered from 100, and the queries issued on them.
int Next_query_object = 100;
std::vector<std::pair<int, int>> Issued_queries;
int create_query_object()
{
	return Next_query_object++;
}
void query_value(int query_object, QueryType kind)
{
	Issued_queries.emplace_back(query_object, static_cast<int>(kind));
}

class TracingScopes : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Fake_ns = 1'000'000;
		timer_set_counter_source(fake_counter, 1'000'000'000);
		timer_init();
		tracing_reset();
		tracing_set_writers(std::make_unique<RecordingSink>(written, lock), nullptr);
		Next_query_object = 100;
		Issued_queries.clear();
		tracing_category_init(cpu, "TracingScopes CPU", false);
		tracing_category_init(gpu, "TracingScopes GPU", true);
	}
	void TearDown() override
	{
		tracing_reset();
		timer_set_counter_source(nullptr, 0);
	}

	static void recordScopes()
	{
		tracing_set_enabled(true);
		tracing_set_scope_recording(true);
		tracing_set_main_thread(tracing_get_tid());
	}

	std::mutex lock;
	std::vector<trace_event> written;
	tracing_category cpu;
	tracing_category gpu;
	test::ScopedValue<std::function<int()>> create_slot{gr_screen.create_query_object, create_query_object};
	test::ScopedValue<std::function<void(int, QueryType)>> query_slot{gr_screen.query_value, query_value};
};

TEST_F(TracingScopes, InertUnlessTracingAndScopeRecordingAreOn)
{
	const bool gates[][2] = {{false, false}, {true, false}, {false, true}};
	for (const auto& gate : gates) {
		tracing_set_enabled(gate[0]);
		tracing_set_scope_recording(gate[1]);
		{
			tracing_scope scope(gpu);
			EXPECT_EQ(scope.evt.type, EventType::None);
			EXPECT_EQ(scope.evt.id, -1);
			EXPECT_EQ(scope.evt.tid, -1);
			EXPECT_EQ(scope.evt.pid, -1);
			EXPECT_EQ(scope.evt.value, -1.0f);
			EXPECT_EQ(scope.evt.category, nullptr);
			EXPECT_FALSE(scope.gpu_part);
			// Switching on meanwhile does not wake a scope that began inert.
			recordScopes();
		}
		EXPECT_TRUE(written.empty());
		EXPECT_TRUE(tracing_pending_gpu_events().empty());
		tracing_reset();
		tracing_set_writers(std::make_unique<RecordingSink>(written, lock), nullptr);
	}
}

TEST_F(TracingScopes, CpuScopeGivesOneCompleteEvent)
{
	recordScopes();
	{
		tracing_scope scope(cpu);
		Fake_ns += 2500;
	}
	ASSERT_EQ(written.size(), 1u);
	const trace_event& evt = written[0];
	EXPECT_EQ(evt.type, EventType::Complete);
	EXPECT_EQ(evt.category, &cpu);
	EXPECT_EQ(evt.id, cpu.id);
	EXPECT_EQ(evt.timestamp, 0u);
	EXPECT_EQ(evt.duration, 2500u);
	EXPECT_LT(evt.sequence, evt.end_sequence);
	EXPECT_EQ(evt.tid, tracing_get_tid());
	EXPECT_EQ(evt.pid, tracing_get_pid());
	EXPECT_TRUE(tracing_pending_gpu_events().empty());
	EXPECT_TRUE(Issued_queries.empty());
}

TEST_F(TracingScopes, NestedScopesNestTheirSequences)
{
	recordScopes();
	{
		tracing_scope outer(cpu);
		{
			tracing_scope inner(cpu);
		}
	}
	ASSERT_EQ(written.size(), 2u);
	const trace_event& inner = written[0];
	const trace_event& outer = written[1];
	EXPECT_LT(outer.sequence, inner.sequence);
	EXPECT_LT(inner.sequence, inner.end_sequence);
	EXPECT_LT(inner.end_sequence, outer.end_sequence);
}

TEST_F(TracingScopes, GpuScopeQueuesBeginAndEndRecords)
{
	recordScopes();
	{
		tracing_scope scope(gpu);
		EXPECT_TRUE(scope.gpu_part);
	}
	ASSERT_EQ(written.size(), 1u);
	const auto& pending = tracing_pending_gpu_events();
	ASSERT_EQ(pending.size(), 2u);
	const EventType types[] = {EventType::Begin, EventType::End};
	for (size_t i = 0; i < 2; ++i) {
		EXPECT_EQ(pending[i].event.type, types[i]);
		EXPECT_EQ(pending[i].event.category, &gpu);
		EXPECT_EQ(pending[i].event.id, gpu.id);
		EXPECT_EQ(pending[i].event.tid, 1);
		EXPECT_EQ(pending[i].event.pid, TRACING_GPU_PROCESS);
		EXPECT_EQ(pending[i].event.value, -1.0f);
		EXPECT_EQ(pending[i].query, 100 + static_cast<int>(i));
	}
	EXPECT_EQ(Issued_queries, (std::vector<std::pair<int, int>>{{100, 0}, {101, 0}}));

	// A query object handed back is used again before a new one is made.
	tracing_release_query_object(100);
	{
		tracing_scope scope(gpu);
	}
	ASSERT_EQ(pending.size(), 4u);
	EXPECT_EQ(pending[2].query, 100);
	EXPECT_EQ(pending[3].query, 102);
	EXPECT_EQ(tracing_all_query_objects(), (std::vector<uint32_t>{100, 101, 102}));
}

TEST_F(TracingScopes, GatesClosedBeforeTheEnd)
{
	struct Case {
		const char* name;
		bool enabled_at_end;
		bool scope_recording_at_end;
		size_t written;
		size_t gpu_records;
	};
	const Case cases[] = {
		{"both still on", true, true, 1, 2},
		// The GPU end record still pairs up with the begin record.
		{"tracing switched off", false, true, 0, 2},
		{"scope recording switched off", true, false, 0, 1},
	};
	for (const auto& c : cases) {
		tracing_reset();
		written.clear();
		tracing_set_writers(std::make_unique<RecordingSink>(written, lock), nullptr);
		recordScopes();
		{
			tracing_scope scope(gpu);
			tracing_set_enabled(c.enabled_at_end);
			tracing_set_scope_recording(c.scope_recording_at_end);
		}
		EXPECT_EQ(written.size(), c.written) << c.name;
		EXPECT_EQ(tracing_pending_gpu_events().size(), c.gpu_records) << c.name;
	}
}

TEST_F(TracingScopes, ScopesMustEndWhereTheyBegan)
{
	recordScopes();
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the assertion returns

	std::optional<tracing_scope> scope;
	scope.emplace(cpu);
	std::thread([&] { scope.reset(); }).join();
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Complete events must be generated from the same thread!"),
		std::string::npos);

	// GPU-timed scopes belong to the thread that issues graphics commands.
	presenter->boxes.clear();
	std::thread([&] { tracing_scope other(gpu); }).join();
	ASSERT_EQ(presenter->boxes.size(), 2u); // at its start and at its end
	EXPECT_NE(presenter->boxes[0].message.find("This function must be called from the main thread!"),
		std::string::npos);
}

TEST_F(TracingScopes, ScopesOnManyThreadsGetDistinctSequenceNumbers)
{
	recordScopes();
	constexpr int THREADS = 8;
	constexpr int SCOPES = 2000;
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; ++t) {
		threads.emplace_back([this] {
			for (int i = 0; i < SCOPES; ++i) {
				tracing_scope scope(cpu);
			}
		});
	}
	for (auto& thread : threads) {
		thread.join();
	}
	std::set<int64_t> sequences;
	for (const auto& evt : written) {
		sequences.insert(evt.sequence);
		sequences.insert(evt.end_sequence);
	}
	ASSERT_EQ(written.size(), static_cast<size_t>(THREADS * SCOPES));
	EXPECT_EQ(sequences.size(), 2 * written.size());
	EXPECT_EQ(*sequences.rbegin(), static_cast<int64_t>(2 * written.size()));
}

TEST_F(TracingScopes, SubmissionRebasesAndFeedsTheProfiler)
{
	std::vector<trace_event> fed;
	std::vector<trace_event> frame_times;
	tracing_set_writers(std::make_unique<RecordingSink>(written, lock), std::make_unique<RecordingSink>(frame_times, lock));
	tracing_set_frame_profiler(std::make_unique<RecordingProfiler>(tracing_get_tid(), fed));
	EXPECT_TRUE(tracing_frame_profiling_enabled());
	tracing_set_time_bases(1000, 300);

	struct Case {
		const char* name;
		EventType type;
		int64_t pid;
		int64_t tid;
		uint64_t duration;
		const tracing_category* category;
		uint64_t rebased;
		bool fed;
	};
	const int64_t me = tracing_get_tid();
	const int64_t pid = tracing_get_pid();
	const Case cases[] = {
		{"a complete event of the owner", EventType::Complete, pid, me, 10, &cpu, 4000, true},
		{"GPU records take the GPU base", EventType::Complete, TRACING_GPU_PROCESS, me, 10, &gpu, 4700, false},
		{"another thread's event", EventType::Complete, pid, me + 1, 10, &cpu, 4000, false},
		{"zero duration", EventType::Complete, pid, me, 0, &cpu, 4000, false},
		{"the whole frame", EventType::Complete, pid, me, 10, &tracing::MainFrame, 4000, false},
		{"a counter value", EventType::Counter, pid, me, 0, &cpu, 4000, false},
	};
	for (const auto& c : cases) {
		written.clear();
		frame_times.clear();
		fed.clear();
		trace_event evt;
		evt.type = c.type;
		evt.pid = c.pid;
		evt.tid = c.tid;
		evt.duration = c.duration;
		evt.category = c.category;
		evt.timestamp = 5000;
		tracing_submit_event(evt);
		ASSERT_EQ(written.size(), 1u) << c.name;
		ASSERT_EQ(frame_times.size(), 1u) << c.name;
		EXPECT_EQ(written[0].timestamp, c.rebased) << c.name;
		EXPECT_EQ(fed.size(), c.fed ? 1u : 0u) << c.name;
	}
	tracing_set_frame_profiler(nullptr);
	EXPECT_FALSE(tracing_frame_profiling_enabled());
}

TEST_F(TracingScopes, CounterGuardRecordsEachChange)
{
	tracing_counter counter("TracingScopes counter");
	{
		// Counter records have a gate of their own.
		tracing_counter_guard guard(counter);
		EXPECT_EQ(counter.value, 1);
	}
	EXPECT_EQ(counter.value, 0);
	EXPECT_TRUE(written.empty());

	tracing_set_counter_recording(true);
	{
		tracing_counter_guard outer(counter);
		tracing_counter_guard inner(counter);
	}
	ASSERT_EQ(written.size(), 4u);
	const float values[] = {1.0f, 2.0f, 1.0f, 0.0f};
	for (size_t i = 0; i < 4; ++i) {
		EXPECT_EQ(written[i].type, EventType::Counter);
		EXPECT_EQ(written[i].id, counter.category.id);
		EXPECT_EQ(written[i].value, values[i]);
		EXPECT_EQ(written[i].duration, 0u);
		EXPECT_EQ(written[i].sequence, static_cast<int64_t>(i) + 1);
	}
}

} // namespace
