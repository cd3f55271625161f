// The trace writers: the writer thread, the trace file's JSON objects and the frame-time lines.

#include "tracing/TraceEventWriter.h"

#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <utf8.h>

#include <cstdio>
#include <ios>
#include <locale>

const trace_async_scope Tracing_main_frame_scope{"main_frame"};

const char* trace_event_phase_letter(EventType type)
{
	switch (type) {
	case EventType::Complete:
		return "X";
	case EventType::Begin:
		return "B";
	case EventType::End:
		return "E";
	case EventType::AsyncBegin:
		return "b";
	case EventType::AsyncInstant:
		return "n";
	case EventType::AsyncEnd:
		return "e";
	case EventType::Counter:
		return "C";
	case EventType::None:
		break;
	}
	dialogs_report_error(LOCATION, "Invalid enum value %d!", static_cast<int>(type));
	return "";
}

void trace_write_json_string_content(std::ostream& out, const ZRK_string& text)
{
	// A name in a single-byte encoding is not UTF-8; its high bytes become the characters of the
	// same number so that the file stays valid JSON.
	const bool utf8_text = utf8::is_valid(text.begin(), text.end());
	for (const char c : text) {
		const auto byte = static_cast<unsigned char>(c);
		if (c == '"' || c == '\\') {
			out << '\\' << c;
		} else if (byte < 0x20 || (byte >= 0x80 && !utf8_text)) {
			char escaped[8];
			snprintf(escaped, sizeof(escaped), "\\u%04x", byte);
			out << escaped;
		} else {
			out << c;
		}
	}
}

void trace_writer_write_time(std::ostream& out, uint64_t nanoseconds)
{
	const std::ios_base::fmtflags flags = out.flags();
	out.setf(std::ios_base::fixed, std::ios_base::floatfield);
	out.precision(3);
	out << static_cast<double>(nanoseconds) / 1000.0;
	// The precision stays 3 for later values of the stream, such as counter values.
	out.flags(flags);
}

void trace_writer_write_event(std::ostream& out, const trace_event& evt, bool& first_event)
{
	if (evt.type == EventType::Complete && evt.duration < 1000) {
		return;
	}
	if (!first_event) {
		out << ",";
	}
	out << "\n{\"tid\": " << evt.tid;
	out << ",\"ts\":";
	trace_writer_write_time(out, evt.timestamp);
	out << ",\"pid\":";
	if (evt.pid == TRACING_GPU_PROCESS) {
		out << "\"GPU\"";
	} else {
		out << evt.pid;
	}
	if (evt.scope != nullptr) {
		out << ",\"cat\":\"";
		trace_write_json_string_content(out, evt.scope->name != nullptr ? evt.scope->name : "");
		out << "\",\"id\":\"" << static_cast<const void*>(evt.scope) << "\"";
	}
	out << ",\"name\":\"";
	trace_write_json_string_content(out, tracing_category_name(evt.id));
	out << "\",\"ph\":\"" << trace_event_phase_letter(evt.type) << "\"";
	switch (evt.type) {
	case EventType::Complete:
		out << ",\"dur\":";
		trace_writer_write_time(out, evt.duration);
		break;
	case EventType::Counter: {
		const std::ios_base::fmtflags flags = out.flags();
		out.setf(std::ios_base::fixed, std::ios_base::floatfield);
		out << ",\"args\": {\"value\": " << evt.value << "}";
		out.flags(flags);
		break;
	}
	case EventType::Begin:
	case EventType::End:
	case EventType::AsyncBegin:
	case EventType::AsyncInstant:
	case EventType::AsyncEnd:
		break;
	case EventType::None:
		dialogs_report_error(LOCATION, "Unhandled enum value %d! This function should not have been called with this value!",
			static_cast<int>(evt.type));
		break;
	}
	out << "}";
	first_event = false;
}

void frame_time_writer_write_event(std::ostream& out, const trace_event& evt, uint64_t& frame_start)
{
	if (evt.scope != &Tracing_main_frame_scope || evt.category != &tracing::MainFrame) {
		return;
	}
	if (evt.type == EventType::AsyncBegin) {
		frame_start = evt.timestamp;
	} else if (evt.type == EventType::AsyncEnd) {
		out << evt.timestamp << ";" << evt.timestamp - frame_start << "\n";
	}
}

// ---------------------------------------------------------------------------------------------
// Writers

trace_writer_base::trace_writer_base(const ZRK_string& path)
{
	// Numbers in the file use a decimal point whatever the user's locale.
	m_file.imbue(std::locale::classic());
	m_file.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
}

trace_writer_base::~trace_writer_base()
{
	shutdown();
}

void trace_writer_base::start()
{
	m_thread = std::thread([this] { run(); });
}

void trace_writer_base::run()
{
	trace_event evt;
	while (m_queue.pull(evt)) {
		writeEvent(evt);
	}
}

void trace_writer_base::processEvent(const trace_event& evt)
{
	try {
		m_queue.push(evt);
	} catch (const sync_queue_is_closed&) {
		outwnd_log("Stream queue was closed in processEvent! This should not be possible...\n");
	}
}

void trace_writer_base::shutdown()
{
	if (m_shut_down) {
		return;
	}
	m_shut_down = true;
	m_queue.close();
	if (m_thread.joinable()) {
		m_thread.join();
	}
	if (m_file.is_open()) {
		writeEnd();
		m_file.close();
	}
}

TraceEventWriter::TraceEventWriter(const ZRK_string& path) : trace_writer_base(path)
{
	// The JSON array form: the objects follow after the opening bracket.
	m_file << "[";
	start();
}

TraceEventWriter::~TraceEventWriter()
{
	shutdown();
}

void TraceEventWriter::writeEvent(const trace_event& evt)
{
	trace_writer_write_event(m_file, evt, m_first_event);
}

void TraceEventWriter::writeEnd()
{
	m_file << "]\n";
}

FrameTimeWriter::FrameTimeWriter(const ZRK_string& path) : trace_writer_base(path)
{
	start();
}

FrameTimeWriter::~FrameTimeWriter()
{
	shutdown();
}

void FrameTimeWriter::writeEvent(const trace_event& evt)
{
	frame_time_writer_write_event(m_file, evt, m_frame_start);
}
