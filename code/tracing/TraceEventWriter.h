#pragma once
// The trace writers: background threads that take submitted trace events from a bounded queue and
// write them to a file, so that the threads that produce events never wait for the disk. The trace
// file writer writes the JSON array form of the Trace Event Format; the frame-time writer writes
// one "timestamp;duration" line per main frame.

#include "tracing/sync_bounded_queue.h"
#include "tracing/tracing.h"

#include <fstream>
#include <ostream>
#include <thread>

// The span of one whole frame; frame-time lines are written for its events of the "Main Frame"
// category.
extern const trace_async_scope Tracing_main_frame_scope;

// The phase letter of the Trace Event Format ("X", "B", "E", "b", "n", "e", "C"); another type is a
// fatal error and gives "".
const char* trace_event_phase_letter(EventType type);

// Writes the text as the inside of a JSON string: quotes, backslashes and control characters are
// escaped, and bytes that are not valid UTF-8 are written as the character of the same number.
// Category names come from scripts as well as from the engine, so none can end the string early.
void trace_write_json_string_content(std::ostream& out, const ZRK_string& text);

// A nanosecond value as microseconds with three decimals (1234567 ns: 1234.567).
void trace_writer_write_time(std::ostream& out, uint64_t nanoseconds);

// One event of the trace file: the object, preceded by "," unless it is the first. Complete events
// shorter than one microsecond are skipped and do not count as the first. first_event is cleared
// when an object was written.
void trace_writer_write_event(std::ostream& out, const trace_event& evt, bool& first_event);

// The frame-time line of an event: AsyncBegin of the main frame scope and category remembers its
// timestamp in frame_start, AsyncEnd writes "timestamp;duration\n"; other events write nothing.
void frame_time_writer_write_event(std::ostream& out, const trace_event& evt, uint64_t& frame_start);

// The common part of both writers: the queue, the writer thread and the output file.
class trace_writer_base : public tracing_event_sink {
  public:
	// Events waiting beyond this many make the submitting thread wait for the writer thread.
	static constexpr size_t QUEUE_CAPACITY = 4096;

	trace_writer_base(const trace_writer_base&) = delete;
	trace_writer_base& operator=(const trace_writer_base&) = delete;
	~trace_writer_base() override;

	// Queues the event; a closed queue drops it (logged when the close came during a wait).
	void processEvent(const trace_event& evt) override;

	// Whether the file opened.
	bool isOpen() const { return m_file.is_open(); }
	// Whether every write and the close succeeded (after shutdown).
	bool good() const { return !m_file.fail(); }

	// Closes the queue, lets the writer thread write what is queued, writes the final text and
	// closes the file. Runs once; the destructor calls it.
	void shutdown();

  protected:
	explicit trace_writer_base(const ZRK_string& path);
	// Starts the writer thread; the derived constructor calls it once its own fields are set.
	void start();
	virtual void writeEvent(const trace_event& evt) = 0;
	virtual void writeEnd() {}

	std::ofstream m_file;

  private:
	void run();

	sync_bounded_queue<trace_event> m_queue{QUEUE_CAPACITY};
	std::thread m_thread;
	bool m_shut_down = false;
};

// The trace file: "[" at the start, one object per event, "]\n" at shutdown.
class TraceEventWriter : public trace_writer_base {
  public:
	explicit TraceEventWriter(const ZRK_string& path);
	~TraceEventWriter() override;

  protected:
	void writeEvent(const trace_event& evt) override;
	void writeEnd() override;

  private:
	bool m_first_event = true;
};

// The frame-time file: one "timestamp;duration" line in nanoseconds per main frame.
class FrameTimeWriter : public trace_writer_base {
  public:
	explicit FrameTimeWriter(const ZRK_string& path);
	~FrameTimeWriter() override;

  protected:
	void writeEvent(const trace_event& evt) override;

  private:
	uint64_t m_frame_start = 0;
};
