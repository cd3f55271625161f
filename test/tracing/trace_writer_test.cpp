// The trace writers: the bounded queue, the JSON objects of the trace file (with names that need
// escaping) read back by a JSON parser, and the frame-time lines.

#include "tracing/TraceEventWriter.h"

#include "io/timer.h"
#include "util/recording_presenter.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

TEST(SyncBoundedQueue, HoldsOneLessThanItsCapacity)
{
	sync_bounded_queue<int> queue(4);
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(queue.push(i), queue_op_status::success);
	}
	EXPECT_EQ(queue.size(), 3u);

	// The fourth push waits until the consumer takes one.
	std::atomic<bool> pushed{false};
	std::thread producer([&] {
		queue.push(3);
		pushed = true;
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	EXPECT_FALSE(pushed.load());
	int value = -1;
	ASSERT_TRUE(queue.pull(value));
	EXPECT_EQ(value, 0);
	producer.join();
	EXPECT_TRUE(pushed.load());
	for (int expected = 1; expected <= 3; ++expected) {
		ASSERT_TRUE(queue.pull(value));
		EXPECT_EQ(value, expected);
	}

	// Closed and empty, the consumer stops.
	queue.close();
	EXPECT_FALSE(queue.pull(value));
}

TEST(SyncBoundedQueue, CloseEndsEveryWait)
{
	sync_bounded_queue<int> queue(2);
	ASSERT_EQ(queue.push(1), queue_op_status::success);
	std::atomic<bool> threw{false};
	std::thread producer([&] {
		try {
			queue.push(2);
		} catch (const sync_queue_is_closed& e) {
			threw = std::string(e.what()) == "Sync Bounded Queue is closed";
		}
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	queue.close();
	producer.join();
	EXPECT_TRUE(threw.load());
	EXPECT_EQ(queue.push(3), queue_op_status::closed);

	// What was queued before the close is still delivered.
	int value = 0;
	EXPECT_TRUE(queue.pull(value));
	EXPECT_EQ(value, 1);
	EXPECT_FALSE(queue.pull(value));

	// A consumer waiting on an empty queue wakes at the close.
	sync_bounded_queue<int> empty(3);
	std::thread consumer([&] {
		int unused = 0;
		EXPECT_FALSE(empty.pull(unused));
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	empty.close();
	consumer.join();
}

class TraceObjects : public ::testing::Test {
  protected:
	void SetUp() override { tracing_category_init(category, "TraceObjects work", false); }

	trace_event event(EventType type, uint64_t timestamp, uint64_t duration = 0) const
	{
		trace_event evt;
		evt.category = &category;
		evt.id = category.id;
		evt.type = type;
		evt.timestamp = timestamp;
		evt.duration = duration;
		evt.tid = 7;
		evt.pid = 42;
		return evt;
	}

	tracing_category category;
};

TEST_F(TraceObjects, ObjectsAndTheirSeparators)
{
	std::ostringstream out;
	bool first = true;
	// Too short to show: skipped, and the next one is still the first.
	trace_writer_write_event(out, event(EventType::Complete, 5000, 999), first);
	EXPECT_TRUE(first);
	EXPECT_EQ(out.str(), "");
	trace_writer_write_event(out, event(EventType::Complete, 1234567, 1000), first);
	EXPECT_FALSE(first);
	EXPECT_EQ(out.str(),
		"\n{\"tid\": 7,\"ts\":1234.567,\"pid\":42,\"name\":\"TraceObjects work\",\"ph\":\"X\",\"dur\":1.000}");

	out.str("");
	trace_event counter = event(EventType::Counter, 2000);
	counter.value = 2.0f;
	trace_writer_write_event(out, counter, first);
	EXPECT_EQ(out.str(), ",\n{\"tid\": 7,\"ts\":2.000,\"pid\":42,\"name\":\"TraceObjects work\",\"ph\":\"C\","
						 "\"args\": {\"value\": 2.000}}");

	out.str("");
	trace_event gpu = event(EventType::Begin, 0);
	gpu.pid = TRACING_GPU_PROCESS;
	gpu.tid = 1;
	trace_writer_write_event(out, gpu, first);
	EXPECT_EQ(out.str(), ",\n{\"tid\": 1,\"ts\":0.000,\"pid\":\"GPU\",\"name\":\"TraceObjects work\",\"ph\":\"B\"}");

	const std::pair<EventType, const char*> letters[] = {{EventType::Complete, "X"}, {EventType::Begin, "B"},
		{EventType::End, "E"}, {EventType::AsyncBegin, "b"}, {EventType::AsyncInstant, "n"},
		{EventType::AsyncEnd, "e"}, {EventType::Counter, "C"}};
	for (const auto& [type, letter] : letters) {
		EXPECT_STREQ(trace_event_phase_letter(type), letter);
	}
}

TEST_F(TraceObjects, AnInvalidTypeIsAFatalError)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	EXPECT_STREQ(trace_event_phase_letter(static_cast<EventType>(9)), "");
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Invalid enum value 9!"), std::string::npos);
}

TEST(TraceJsonText, NamesAreEscaped)
{
	const std::pair<std::string, std::string> cases[] = {
		{"plain", "plain"},
		{"say \"hi\"", "say \\\"hi\\\""},
		{"back\\slash", "back\\\\slash"},
		{"line\nfeed\ttab", "line\\u000afeed\\u0009tab"},
		{"caf\xc3\xa9", "caf\xc3\xa9"},
		// Not UTF-8 (a single-byte name): the high byte becomes its character number.
		{"caf\xe9", "caf\\u00e9"},
	};
	for (const auto& [text, written] : cases) {
		std::ostringstream out;
		trace_write_json_string_content(out, text);
		EXPECT_EQ(out.str(), written) << text;
	}
}

TEST(FrameTimeLines, OneLinePerMainFrame)
{
	const trace_async_scope other_scope{"main_frame"};
	std::ostringstream out;
	uint64_t start = 0;
	auto frame_event = [](EventType type, uint64_t timestamp, const trace_async_scope* scope,
						   const tracing_category* category) {
		trace_event evt;
		evt.type = type;
		evt.timestamp = timestamp;
		evt.scope = scope;
		evt.category = category;
		return evt;
	};
	frame_time_writer_write_event(out, frame_event(EventType::AsyncBegin, 1000, &Tracing_main_frame_scope, &tracing::MainFrame), start);
	// Another scope object of the same name, or another category, does not count.
	frame_time_writer_write_event(out, frame_event(EventType::AsyncBegin, 1500, &other_scope, &tracing::MainFrame), start);
	frame_time_writer_write_event(out, frame_event(EventType::AsyncBegin, 1600, &Tracing_main_frame_scope, &tracing::PageFlip), start);
	frame_time_writer_write_event(out, frame_event(EventType::AsyncInstant, 1700, &Tracing_main_frame_scope, &tracing::MainFrame), start);
	frame_time_writer_write_event(out, frame_event(EventType::AsyncEnd, 17667, &Tracing_main_frame_scope, &tracing::MainFrame), start);
	EXPECT_EQ(out.str(), "17667;16667\n");
}

std::string read_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

TEST(TraceFile, AShortRunIsValidJsonEvenWithAQuoteInACategoryName)
{
	const std::string path = ::testing::TempDir() + "trace_writer_test.json";
	timer_init();
	tracing_reset();
	static tracing_category quoted;
	tracing_category_init(quoted, "Script \"quoted\" \\ work", false);
	static tracing_counter counter("TraceFile counter");

	auto writer = std::make_unique<TraceEventWriter>(path);
	ASSERT_TRUE(writer->isOpen());
	tracing_set_writers(std::move(writer), nullptr);
	tracing_set_enabled(true);
	tracing_set_scope_recording(true);
	tracing_set_counter_recording(true);
	for (int i = 0; i < 3; ++i) {
		tracing_scope scope(quoted);
		// Long enough on any clock to be written (events under a microsecond are not).
		std::this_thread::sleep_for(std::chrono::microseconds(50));
		tracing_counter_guard guard(counter);
	}
	// Removing the writer shuts it down: everything queued is written and the array closed.
	tracing_reset();

	const std::string text = read_file(path);
	json_error_t error;
	std::unique_ptr<json_t, void (*)(json_t*)> root(json_loads(text.c_str(), 0, &error), json_decref);
	ASSERT_NE(root, nullptr) << error.text << " at line " << error.line << "\n" << text;
	ASSERT_TRUE(json_is_array(root.get()));
	// Three scopes, and two counter values each.
	ASSERT_EQ(json_array_size(root.get()), 9u);
	int completes = 0;
	int counters = 0;
	for (size_t i = 0; i < json_array_size(root.get()); ++i) {
		json_t* object = json_array_get(root.get(), i);
		const std::string phase = json_string_value(json_object_get(object, "ph"));
		const std::string name = json_string_value(json_object_get(object, "name"));
		EXPECT_TRUE(json_is_number(json_object_get(object, "ts")));
		if (phase == "X") {
			++completes;
			EXPECT_EQ(name, "Script \"quoted\" \\ work");
			EXPECT_GE(json_number_value(json_object_get(object, "dur")), 1.0);
		} else {
			EXPECT_EQ(phase, "C");
			EXPECT_EQ(name, "TraceFile counter");
			++counters;
		}
	}
	EXPECT_EQ(completes, 3);
	EXPECT_EQ(counters, 6);
	EXPECT_EQ(text.substr(text.size() - 2), "]\n");
	std::remove(path.c_str());
}

} // namespace
