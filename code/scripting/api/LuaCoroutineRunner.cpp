#include "scripting/api/LuaCoroutineRunner.h"

#include "osapi/dialogs.h"

#include <utility>

namespace scripting {
namespace api {

namespace {

class run_resolve_context : public resolve_context, public std::enable_shared_from_this<run_resolve_context> {
  public:
	run_resolve_context(luacpp::LuaThread thread, std::shared_ptr<executor::Executor> executor,
		std::shared_ptr<executor::IExecutionContext> context)
		: m_thread(std::move(thread)), m_executor(std::move(executor)), m_context(std::move(context))
	{
	}

	void setResolver(Resolver resolver) override
	{
		m_resolver = std::move(resolver);
		scheduleResume(LuaValueList());
	}

  private:
	void settle(bool failed, const LuaValueList& values)
	{
		if (!m_resolver) {
			return;
		}
		Resolver resolver = std::move(m_resolver);
		m_resolver = nullptr;
		resolver(failed, values);
	}

	void scheduleResume(const LuaValueList& values)
	{
		if (!m_executor) {
			resumeNow(values);
			return;
		}

		auto self = shared_from_this();
		executor::Executor::Callback callback;
		if (m_context) {
			callback = executor::runInContext(m_context, [self, values](executor::IExecutionContext::State state) {
				if (state == executor::IExecutionContext::State::Invalid) {
					lua_State* L = self->m_thread.getLuaState();
					self->settle(true, {luacpp::LuaValue::createValue(L, "Coroutine context became invalid.")});
				} else {
					self->resumeNow(values);
				}
				return executor::Executor::CallbackResult::Done;
			});
		} else {
			callback = [self, values]() {
				self->resumeNow(values);
				return executor::Executor::CallbackResult::Done;
			};
		}
		runOnExecutor(std::move(callback));
	}

	void runOnExecutor(executor::Executor::Callback callback)
	{
		// Already inside a pass of this executor: no need to wait for the next one.
		if (executor::Executor::currentExecutor() == m_executor.get() &&
			callback() == executor::Executor::CallbackResult::Done) {
			return;
		}
		m_executor->post(std::move(callback));
	}

	void resumeNow(const LuaValueList& values)
	{
		auto state = m_thread.resume(values);
		if (state.completed) {
			settle(false, state.returnVals);
			return;
		}
		// A coroutine may only wait for a promise, and no promise can reach scripts yet: a yield
		// leaves the coroutine suspended and its promise pending.
		dialogs_report_lua_error(m_thread.getLuaState(),
			"Failed to get promise after coroutine yielded. Make sure you only use async.await in async coroutines.");
	}

	Resolver m_resolver;
	luacpp::LuaThread m_thread;
	std::shared_ptr<executor::Executor> m_executor;
	std::shared_ptr<executor::IExecutionContext> m_context;
};

} // namespace

LuaPromise runAsCoroutine(luacpp::LuaThread thread, std::shared_ptr<executor::Executor> executor,
	std::shared_ptr<executor::IExecutionContext> context)
{
	auto resolve = std::make_shared<run_resolve_context>(std::move(thread), std::move(executor), std::move(context));
	return LuaPromise(resolve);
}

} // namespace api
} // namespace scripting
