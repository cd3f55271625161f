#include "scripting/api/LuaPromise.h"

#include "osapi/dialogs.h"

#include <utility>

namespace scripting {
namespace api {

resolve_context::~resolve_context() = default;

continuation_resolve_context::continuation_resolve_context(bool handles_errors, Continuation continuation)
	: m_handles_errors(handles_errors), m_continuation(std::move(continuation))
{
}

void continuation_resolve_context::setResolver(Resolver resolver)
{
	_resolver = std::move(resolver);
}

void continuation_resolve_context::settle(bool errored, const LuaValueList& values)
{
	HCO_ASSERT_MSG(_resolver, "Promise resolved without a resolver! Probably called twice...");
	if (!_resolver) {
		return;
	}
	// Moved out first: the continuation may release the last reference to this context.
	Resolver resolver = std::move(_resolver);
	_resolver = nullptr;
	Continuation continuation = std::move(m_continuation);
	m_continuation = nullptr;

	if (m_handles_errors == errored) {
		resolver(false, continuation(values));
	} else {
		resolver(errored, values);
	}
}

void LuaPromise::internal_state::settle(bool errored, const LuaValueList& new_values)
{
	if (&new_values != &values) {
		values = new_values;
	}
	state = errored ? State::Errored : State::Resolved;

	// Taken out first so that a continuation that chains more work onto this (now settled) promise
	// does not change the list being walked.
	auto pending = std::move(continuations);
	continuations.clear();
	for (const auto& continuation : pending) {
		continuation->settle(errored, values);
	}
}

LuaPromise::LuaPromise() : m_state(std::make_shared<internal_state>()) {}

LuaPromise::LuaPromise(const std::shared_ptr<resolve_context>& context) : m_state(std::make_shared<internal_state>())
{
	m_state->state = State::Pending;

	// The resolver keeps the state alive until it is used, even when every promise copy is gone.
	std::shared_ptr<internal_state> keep_alive = m_state->shared_from_this();
	internal_state* self = m_state.get();
	context->setResolver(
		[self, keep_alive = std::move(keep_alive)](bool failed, const LuaValueList& values) mutable {
			HCO_ASSERT_MSG(self != nullptr, "Resolver called multiple times!");
			if (self == nullptr) {
				return;
			}
			internal_state* state = self;
			self = nullptr;
			// Released only after settling: this call may hold the last reference.
			auto hold = std::move(keep_alive);
			state->settle(failed, values);
		});
}

LuaPromise::~LuaPromise() = default;

LuaPromise LuaPromise::resolved(LuaValueList values)
{
	LuaPromise promise;
	promise.m_state->state = State::Resolved;
	promise.m_state->values = std::move(values);
	return promise;
}

LuaPromise LuaPromise::errored(LuaValueList values)
{
	LuaPromise promise;
	promise.m_state->state = State::Errored;
	promise.m_state->values = std::move(values);
	return promise;
}

bool LuaPromise::isValid() const
{
	return m_state->state != State::Invalid;
}

bool LuaPromise::isResolved() const
{
	return m_state->state == State::Resolved;
}

bool LuaPromise::isErrored() const
{
	return m_state->state == State::Errored;
}

LuaPromise::State LuaPromise::state() const
{
	return m_state->state;
}

const LuaValueList& LuaPromise::resolveValue() const
{
	HCO_ASSERT_MSG(isResolved(), "Tried to get value from unresolved promise!");
	return m_state->values;
}

const LuaValueList& LuaPromise::errorValue() const
{
	HCO_ASSERT_MSG(isErrored(), "Tried to get error value from unresolved promise!");
	return m_state->values;
}

LuaPromise LuaPromise::continueWith(const continuation_resolve_context::Continuation& continuation) const
{
	return chain(false, continuation);
}

LuaPromise LuaPromise::catchError(const continuation_resolve_context::Continuation& handler) const
{
	return chain(true, handler);
}

LuaPromise LuaPromise::chain(bool handles_errors, const continuation_resolve_context::Continuation& function) const
{
	switch (m_state->state) {
	case State::Invalid:
		return LuaPromise();
	case State::Pending: {
		auto context = std::make_shared<continuation_resolve_context>(handles_errors, function);
		m_state->continuations.push_back(context);
		return LuaPromise(context);
	}
	case State::Resolved:
	case State::Errored:
	default: {
		const bool errored = m_state->state == State::Errored;
		if (errored == handles_errors) {
			return resolved(function(m_state->values));
		}
		return errored ? LuaPromise::errored(m_state->values) : resolved(m_state->values);
	}
	}
}

lua_func_resolve_context::lua_func_resolve_context(lua_State* state, luacpp::LuaFunction function)
	: m_state(state), m_function(std::move(function))
{
}

void lua_func_resolve_context::setResolver(Resolver resolver)
{
	struct shared_state {
		Resolver resolver;
		bool called = false;
	};
	auto shared = std::make_shared<shared_state>();
	shared->resolver = std::move(resolver);

	auto settle_with = [shared](bool failed) {
		return [shared, failed](lua_State* L, const LuaValueList& arguments) {
			if (shared->called) {
				dialogs_report_lua_error(L, "Promise has already been resolved or rejected before!");
				return LuaValueList();
			}
			shared->called = true;
			Resolver resolver = std::move(shared->resolver);
			shared->resolver = nullptr;
			resolver(failed, arguments);
			return LuaValueList();
		};
	};

	lua_State* function_state = m_function.getLuaState();
	auto resolve = luacpp::LuaFunction::createFromStdFunction(function_state, settle_with(false));
	auto reject = luacpp::LuaFunction::createFromStdFunction(function_state, settle_with(true));
	m_function.call(m_state, {resolve, reject});
}

} // namespace api
} // namespace scripting
