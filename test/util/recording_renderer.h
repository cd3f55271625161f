#pragma once
// A renderer for tests: fills every operation of gr_screen and records each call with its
// arguments, so that drawing code can be checked without a GPU. Queries give configurable answers;
// buffers keep their contents and a persistently mapped buffer gives real memory.
//
//	test::ScopedRecordingRenderer renderer;
//	renderer->capabilities.insert(gr_capability::CAPABILITY_SHADOWS);
//	code_under_test();
//	EXPECT_EQ(renderer->names(), (std::vector<std::string>{"push_debug_group", "clear", "pop_debug_group"}));
//	EXPECT_EQ(renderer->calls[0].args, "\"Render string\"");
//
// A test that needs another answer from one operation assigns its own callable to that member of
// gr_screen after the installer ran; the record is put back when the installer goes.

#include "graphics/2d.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace test {

struct RecordedCall {
	// The member of gr_screen, as "set_clip".
	std::string name;
	// The arguments as text, separated by ", ": numbers as written, texts quoted, enumerations of
	// buffers and capabilities by name, vectors and matrices by their components, other pointers as
	// "ptr" or "null".
	std::string args;
	// Bytes the call handed over: buffer and transform uploads, texture updates, and for
	// bind_uniform_buffer the bound range of the buffer as it was at the call.
	std::vector<std::uint8_t> data;
	// The pointer arguments in order (materials, layouts, model buffers ...). What they point at may
	// live only during the call: look at it from RecordingRenderer::on_call.
	std::vector<const void*> pointers;
};

class RecordingRenderer {
  public:
	struct Buffer {
		BufferType type = BufferType::Vertex;
		BufferUsageHint usage = BufferUsageHint::Static;
		bool deleted = false;
		std::vector<std::uint8_t> contents;
	};

	// Assigns every operation of gr_screen (data fields untouched). Only one recorder can be
	// installed at a time: the two plain function pointers reach it through a global.
	void install();

	// Everything recorded so far.
	std::vector<RecordedCall> calls;
	// Called with each call as it is recorded, while its arguments are still alive.
	std::function<void(const RecordedCall&)> on_call;

	// The member names of the calls, in order.
	std::vector<std::string> names() const;
	// The calls of one member, in order.
	std::vector<RecordedCall> calls_of(const std::string& name) const;
	size_t count(const std::string& name) const;
	void clear_calls() { calls.clear(); }

	// Answers. is_capable is true for these capabilities.
	std::set<gr_capability> capabilities;
	// get_property writes the value (an int, or a float for MAX_ANISOTROPY) and returns true; false
	// for a property without an answer.
	std::map<gr_property, int> int_properties;
	std::map<gr_property, float> float_properties;
	// The answers of find_or_compile_shader and save_screen.
	int shader_answer = 0;
	int save_screen_answer = -1;

	// Every buffer create_buffer made, indexed by its handle's value (handles count up from 0).
	std::vector<Buffer> buffers;
	Buffer& buffer(gr_buffer_handle handle) { return buffers.at(static_cast<size_t>(handle.value())); }

	// The debug groups open right now, innermost last.
	std::vector<std::string> open_debug_groups;

	// The renderer state that the set operations return as their previous value.
	int zbuffer_mode = 0;
	bool zbuffer_in_use = false;
	int stencil_mode = 0;
	int cull = 0;
	int color_buffer = 1;

	// Records a call; used by the installed operations.
	RecordedCall& record(const std::string& name, std::string args, std::vector<const void*> pointers = {});
	void finish(const RecordedCall& call);

	// Tokens handed out by sync_fence; never dereferenced by callers.
	std::deque<int> fences;
	int next_query = 0;
};

// Installs a fresh recorder for the lifetime of the object and then puts back the screen record
// as it was before (data fields and operations).
class ScopedRecordingRenderer {
  public:
	ScopedRecordingRenderer();
	~ScopedRecordingRenderer();
	ScopedRecordingRenderer(const ScopedRecordingRenderer&) = delete;
	ScopedRecordingRenderer& operator=(const ScopedRecordingRenderer&) = delete;

	RecordingRenderer* operator->() { return &m_renderer; }
	RecordingRenderer& get() { return m_renderer; }

  private:
	screen m_saved;
	RecordingRenderer m_renderer;
};

// Keeps a copy of gr_screen and puts it back at the end of the scope.
class ScopedScreen {
  public:
	ScopedScreen() : m_saved(gr_screen) {}
	~ScopedScreen() { gr_screen = m_saved; }
	ScopedScreen(const ScopedScreen&) = delete;
	ScopedScreen& operator=(const ScopedScreen&) = delete;

  private:
	screen m_saved;
};

} // namespace test
