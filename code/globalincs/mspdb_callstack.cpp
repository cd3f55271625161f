#include "globalincs/mspdb_callstack.h"

#include "osapi/outwnd.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Frame texts are cut to these sizes (terminator included).
constexpr size_t MODULE_NAME_SIZE = 260;
constexpr size_t SYMBOL_TEXT_SIZE = 1000;

std::mutex& symbol_lock()
{
	static std::mutex lock;
	return lock;
}

bool Symbols_ready = false;

ZRK_string cut(ZRK_string text, size_t size)
{
	if (text.size() >= size) {
		text.resize(size - 1);
	}
	return text;
}

void resolve(void* address, ZRK_string& module, ZRK_string& symbol)
{
	Dl_info info{};
	if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
		module = "<no module>";
		symbol = "<no symbol>";
		return;
	}
	module = cut(info.dli_fname, MODULE_NAME_SIZE);

	if (info.dli_sname == nullptr) {
		symbol = "<no symbol>";
		return;
	}

	int status = 0;
	char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
	ZRK_string name = (status == 0 && demangled != nullptr) ? demangled : info.dli_sname;
	std::free(demangled);

	const auto displacement = static_cast<long long>(reinterpret_cast<uintptr_t>(address) -
													  reinterpret_cast<uintptr_t>(info.dli_saddr));
	if (displacement != 0) {
		char suffix[48];
		std::snprintf(suffix, sizeof(suffix), " + %lld bytes", displacement);
		name += suffix;
	}
	symbol = cut(std::move(name), SYMBOL_TEXT_SIZE);
}

} // namespace

void ZRK_DebugCallStack::addFrame(uint64_t, const char* module, const char* symbol)
{
	ZRK_string module_part;
	if (module != nullptr) {
		module_part = module;
		const auto separator = module_part.find_last_of("/\\:");
		if (separator != ZRK_string::npos) {
			module_part.erase(0, separator + 1);
		}
	}
	m_frames.emplace_back(module_part, symbol != nullptr ? symbol : "");
}

ZRK_string ZRK_DebugCallStack::toString() const
{
	ZRK_string text;
	for (const auto& frame : m_frames) {
		text += frame.first;
		text += "! ";
		text += frame.second;
		text += "\n";
	}
	return text;
}

void callstack_init()
{
	std::lock_guard<std::mutex> guard(symbol_lock());
	// The first walk loads the unwinder; doing it here keeps a later capture (possibly in a crash
	// handler) from having to load anything.
	void* frames[1];
	backtrace(frames, 1);
	Symbols_ready = true;
}

void callstack_shutdown()
{
	std::lock_guard<std::mutex> guard(symbol_lock());
	Symbols_ready = false;
}

int32_t callstack_capture(ZRK_IDumpHandler* handler)
{
	if (handler == nullptr) {
		return CALLSTACK_E_POINTER;
	}

	std::unique_lock<std::mutex> guard(symbol_lock());
	if (!Symbols_ready) {
		guard.unlock();
		outwnd_log("Symbols not initialised\n");
		return CALLSTACK_E_UNEXPECTED;
	}

	// One more than the cap, for this function's own frame.
	void* frames[CALLSTACK_MAX_FRAMES + 1];
	const int count = backtrace(frames, CALLSTACK_MAX_FRAMES + 1);

	handler->beginDump();
	const bool symbols = handler->wantsSymbols();
	for (int i = 1; i < count; ++i) {
		const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(frames[i]));
		if (address == 0) {
			continue;
		}
		if (!symbols) {
			handler->addFrame(address, nullptr, nullptr);
			continue;
		}
		ZRK_string module;
		ZRK_string symbol;
		resolve(frames[i], module, symbol);
		handler->addFrame(address, module.c_str(), symbol.c_str());
	}
	handler->endDump();
	return CALLSTACK_OK;
}

ZRK_string callstack_capture_text()
{
	ZRK_DebugCallStack stack;
	if (callstack_capture(&stack) != CALLSTACK_OK) {
		return ZRK_string();
	}
	return stack.toString();
}
