#pragma once
// Execution contexts: whether deferred work captured in one situation (a game state, a script's
// own test) may still run now, should wait, or must be abandoned.

#include "executor/Executor.h"

#include <memory>

namespace executor {

class IExecutionContext {
  public:
	enum class State : int32_t {
		Valid = 0,     // run normally
		Suspended = 1, // exists but is not active now: try again later
		Invalid = 2,   // gone: the work must be abandoned
	};

	virtual ~IExecutionContext();
	virtual State determineContextState() const = 0;
};

// The game state on top of the state stack when it was captured.
class GameStateExecutionContext : public IExecutionContext,
								   public std::enable_shared_from_this<GameStateExecutionContext> {
  public:
	GameStateExecutionContext(int state, int instance);

	static std::shared_ptr<GameStateExecutionContext> captureContext();

	State determineContextState() const override;

  private:
	int m_state;
	int m_instance;
};

// Valid only when every context is; Invalid as soon as one is.
class CombinedExecutionContext : public IExecutionContext {
  public:
	explicit CombinedExecutionContext(ZRK_vector<std::shared_ptr<IExecutionContext>> contexts);

	State determineContextState() const override;

  private:
	ZRK_vector<std::shared_ptr<IExecutionContext>> m_contexts;
};

// A callback that asks the context first: suspended work waits, invalid work is told so once (so
// that it can clean up) and dropped.
Executor::Callback runInContext(std::shared_ptr<IExecutionContext> context,
	std::function<Executor::CallbackResult(IExecutionContext::State)> function);

} // namespace executor
