#pragma once
// Deferred callbacks: code that must go on later (an action program waiting some milliseconds)
// posts a callback to an executor instead of blocking, and the thread that processes the executor
// calls it once per pass until it says it is done. Execution contexts (IExecutionContext.h) tell
// deferred work whether it may still run.

#include "globalincs/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace executor {

class Executor {
  public:
	enum class CallbackResult : int32_t {
		Done = 0,       // remove the callback
		Reschedule = 1, // call it again on the next pass
	};
	using Callback = std::function<CallbackResult()>;

	// Any thread, also from inside a callback of this executor: the callback first runs on the
	// next pass.
	void post(Callback callback);

	// One pass on the calling thread: callbacks posted since the last pass join the active ones,
	// then every active callback is called once. A callback that is done is replaced by the last
	// one of the list, which is then called at its place, so removals change the order of the rest.
	void process();

	// The executor this thread is processing, or null.
	static Executor* currentExecutor();

  private:
	std::mutex m_processMutex;
	ZRK_vector<Callback> m_active;
	std::mutex m_incomingMutex;
	ZRK_vector<Callback> m_incoming;
};

// For work after all object simulation and before rendering (action programs are posted here).
// Nothing in the editor processes it.
extern const std::shared_ptr<Executor> OnSimulationExecutor;
// Processed at the start of every frame flip, at the end of rendering a frame.
extern const std::shared_ptr<Executor> OnFrameExecutor;

} // namespace executor
