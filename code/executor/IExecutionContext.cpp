#include "executor/IExecutionContext.h"

#include "gamesequence/gamesequence.h"
#include "osapi/dialogs.h"

namespace executor {

IExecutionContext::~IExecutionContext() = default;

GameStateExecutionContext::GameStateExecutionContext(int state, int instance) : m_state(state), m_instance(instance)
{
}

std::shared_ptr<GameStateExecutionContext> GameStateExecutionContext::captureContext()
{
	const int top = gameseq_get_top_index();
	if (top < 0) {
		return std::make_shared<GameStateExecutionContext>(0, 0);
	}
	return std::make_shared<GameStateExecutionContext>(gs[top].state, gs[top].entry_serial);
}

IExecutionContext::State GameStateExecutionContext::determineContextState() const
{
	const int top = gameseq_get_top_index();
	bool on_stack = false;
	for (int level = 0; level <= top; ++level) {
		if (gs[level].state == m_state) {
			on_stack = true;
			break;
		}
	}
	if (top < 0 || !on_stack) {
		return State::Invalid;
	}
	if (gs[top].state != m_state) {
		return State::Suspended;
	}
	return gs[top].entry_serial == m_instance ? State::Valid : State::Invalid;
}

CombinedExecutionContext::CombinedExecutionContext(ZRK_vector<std::shared_ptr<IExecutionContext>> contexts)
	: m_contexts(std::move(contexts))
{
}

IExecutionContext::State CombinedExecutionContext::determineContextState() const
{
	bool suspended = false;
	for (const auto& context : m_contexts) {
		const State state = context->determineContextState();
		if (state == State::Invalid) {
			return State::Invalid;
		}
		suspended = suspended || state == State::Suspended;
	}
	return suspended ? State::Suspended : State::Valid;
}

Executor::Callback runInContext(std::shared_ptr<IExecutionContext> context,
	std::function<Executor::CallbackResult(IExecutionContext::State)> function)
{
	return [context = std::move(context), function = std::move(function)]() {
		const IExecutionContext::State state = context->determineContextState();
		switch (state) {
		case IExecutionContext::State::Valid:
			return function(state);
		case IExecutionContext::State::Suspended:
			return Executor::CallbackResult::Reschedule;
		case IExecutionContext::State::Invalid:
			function(state);
			return Executor::CallbackResult::Done;
		default:
			dialogs_report_error(LOCATION, "Unhandled context state %d", static_cast<int>(state));
			return Executor::CallbackResult::Done;
		}
	};
}

} // namespace executor
