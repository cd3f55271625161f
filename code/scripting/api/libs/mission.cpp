#include "scripting/api/libs/mission.h"

#include "executor/IExecutionContext.h"
#include "gamesequence/gamesequence.h"
#include "osapi/outwnd.h"

namespace scripting {
namespace api {

namespace {

int Next_wait_context_id = 0;

class time_resolve_context : public resolve_context, public std::enable_shared_from_this<time_resolve_context> {
  public:
	explicit time_resolve_context(game_timestamp until) : m_until(until), m_id(Next_wait_context_id++)
	{
		outwnd_log_category("scripting", "waitAsync: Creating asynchronous context %d.\n", m_id);
	}

	void setResolver(Resolver resolver) override
	{
		auto self = shared_from_this();
		executor::OnFrameExecutor->post(executor::runInContext(executor::GameStateExecutionContext::captureContext(),
			[self, resolver = std::move(resolver)](executor::IExecutionContext::State state) {
				if (state == executor::IExecutionContext::State::Invalid) {
					outwnd_log_category("scripting",
						"waitAsync: Context is invalid, possibly due to a game state change (current state is %s).  "
						"Aborting asynchronous context %d.\n",
						Gameseq_state_names[gameseq_get_state()], self->m_id);
					resolver(true, LuaValueList());
					return executor::Executor::CallbackResult::Done;
				}
				if (!timestamp_reached(self->m_until)) {
					return executor::Executor::CallbackResult::Reschedule;
				}
				outwnd_log_category("scripting", "waitAsync: Timestamp has elapsed for asynchronous context %d.\n",
					self->m_id);
				resolver(false, LuaValueList());
				return executor::Executor::CallbackResult::Done;
			}));
	}

  private:
	game_timestamp m_until;
	int m_id;
};

} // namespace

LuaPromise wait_async_until(game_timestamp until)
{
	return LuaPromise(std::make_shared<time_resolve_context>(until));
}

} // namespace api
} // namespace scripting
