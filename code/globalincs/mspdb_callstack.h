#pragma once
// Capture of the calling thread's call stack as text (module and function of each frame), for the
// fatal-error, assertion and debug-trap reports and for the crash handler.

#include "globalincs/types.h"

#include <cstdint>

// Status codes of a capture, in the form the platform's error reports use.
constexpr int32_t CALLSTACK_OK = 0;
constexpr int32_t CALLSTACK_E_POINTER = static_cast<int32_t>(0x80004003u);
constexpr int32_t CALLSTACK_E_UNEXPECTED = static_cast<int32_t>(0x8000FFFFu);

// At most this many frames are walked.
constexpr int CALLSTACK_MAX_FRAMES = 100;

// Receives one walk of the stack.
class ZRK_IDumpHandler {
  public:
	virtual ~ZRK_IDumpHandler() = default;
	// Whether frames are to be resolved to module and symbol names.
	virtual bool wantsSymbols() = 0;
	virtual void beginDump() = 0;
	// module and symbol are null for a frame that was not resolved.
	virtual void addFrame(uint64_t address, const char* module, const char* symbol) = 0;
	virtual void dumpError() = 0;
	virtual void endDump() = 0;
};

// Collects the frames as text: "module! symbol\n" per frame, innermost first.
class ZRK_DebugCallStack : public ZRK_IDumpHandler {
  public:
	bool wantsSymbols() override { return true; }
	void beginDump() override {}
	void addFrame(uint64_t address, const char* module, const char* symbol) override;
	void dumpError() override {}
	void endDump() override {}

	ZRK_string toString() const;

  private:
	ZRK_vector<std::pair<ZRK_string, ZRK_string>> m_frames;
};

void callstack_init();
void callstack_shutdown();
int32_t callstack_capture(ZRK_IDumpHandler* handler);
// The calling thread's stack as text; empty when no capture was possible.
ZRK_string callstack_capture_text();
