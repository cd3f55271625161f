#include "executor/Executor.h"

#include "osapi/dialogs.h"

#include <utility>

namespace executor {

namespace {

thread_local Executor* currentExecutorRef = nullptr;

// Makes an executor the thread's current one for a pass and restores the previous one (null unless
// the pass is nested) when it ends, also when a callback throws.
class CurrentExecutorScope {
  public:
	explicit CurrentExecutorScope(Executor* executor) : m_previous(currentExecutorRef)
	{
		currentExecutorRef = executor;
	}
	~CurrentExecutorScope() { currentExecutorRef = m_previous; }
	CurrentExecutorScope(const CurrentExecutorScope&) = delete;
	CurrentExecutorScope& operator=(const CurrentExecutorScope&) = delete;

  private:
	Executor* m_previous;
};

} // namespace

const std::shared_ptr<Executor> OnSimulationExecutor = std::make_shared<Executor>();
const std::shared_ptr<Executor> OnFrameExecutor = std::make_shared<Executor>();

void Executor::post(Callback callback)
{
	std::lock_guard<std::mutex> guard(m_incomingMutex);
	m_incoming.push_back(std::move(callback));
}

void Executor::process()
{
	if (currentExecutorRef == this) {
		// Processing this executor again from one of its own callbacks would lock its processing
		// mutex twice on one thread.
		HCO_ASSERT_MSG(currentExecutorRef == nullptr, "Executor is already processing! Only one is allowed at a time.");
		return;
	}

	std::unique_lock<std::mutex> process_lock(m_processMutex, std::defer_lock);
	std::unique_lock<std::mutex> incoming_lock(m_incomingMutex, std::defer_lock);
	std::lock(process_lock, incoming_lock);

	HCO_ASSERT_MSG(currentExecutorRef == nullptr, "Executor is already processing! Only one is allowed at a time.");
	CurrentExecutorScope scope(this);

	for (auto& callback : m_incoming) {
		m_active.push_back(std::move(callback));
	}
	m_incoming.clear();
	incoming_lock.unlock();

	size_t i = 0;
	while (i < m_active.size()) {
		if (m_active[i]() == CallbackResult::Reschedule) {
			++i;
			continue;
		}
		if (i + 1 < m_active.size()) {
			m_active[i] = std::move(m_active.back());
		}
		m_active.pop_back();
	}
}

Executor* Executor::currentExecutor()
{
	return currentExecutorRef;
}

} // namespace executor
