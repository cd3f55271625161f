#pragma once
// Promises: the result of an asynchronous operation, settled once, either resolved or errored, each
// time with a list of Lua values. What settles a promise is its resolve context: building a promise
// for a context hands the context a single-use resolver, which the context calls when its operation
// ends. Work chained onto a pending promise runs when it settles, in the order it was registered.

#include "scripting/lua/LuaFunction.h"

#include <functional>
#include <memory>

namespace scripting {
namespace api {

using LuaValueList = luacpp::LuaValueList;

// Called once with (failed, values) to settle the promise it was made for.
using Resolver = std::function<void(bool, const LuaValueList&)>;

class resolve_context {
  public:
	virtual ~resolve_context();
	// The context keeps the resolver and calls it once, when the outcome is known.
	virtual void setResolver(Resolver resolver) = 0;
};

// One piece of work chained onto a pending promise; it feeds the promise the chaining call returned.
class continuation_resolve_context : public resolve_context {
  public:
	using Continuation = std::function<LuaValueList(const LuaValueList&)>;

	continuation_resolve_context(bool handles_errors, Continuation continuation);

	void setResolver(Resolver resolver) override;

	// The settled outcome of the promise this continuation was registered on.
	void settle(bool errored, const LuaValueList& values);

  private:
	bool m_handles_errors; // false: registered by continueWith; true: by catch
	Continuation m_continuation;
	Resolver _resolver;
};

class LuaPromise {
  public:
	enum class State : int32_t {
		Invalid = 0,
		Pending = 1,
		Resolved = 2,
		Errored = 3,
	};

	struct internal_state : std::enable_shared_from_this<internal_state> {
		State state = State::Invalid;
		LuaValueList values;
		ZRK_vector<std::shared_ptr<continuation_resolve_context>> continuations;

		// Stores the outcome and passes it to every continuation, in registration order.
		void settle(bool errored, const LuaValueList& new_values);
	};

	// An invalid promise: no context will ever settle it.
	LuaPromise();
	// A pending promise; the context receives its resolver at once (and may settle it right away).
	explicit LuaPromise(const std::shared_ptr<resolve_context>& context);
	virtual ~LuaPromise();

	LuaPromise(const LuaPromise&) = default;
	LuaPromise& operator=(const LuaPromise&) = default;
	LuaPromise(LuaPromise&&) noexcept = default;
	LuaPromise& operator=(LuaPromise&&) noexcept = default;

	static LuaPromise resolved(LuaValueList values);
	static LuaPromise errored(LuaValueList values);

	bool isValid() const;
	bool isResolved() const;
	bool isErrored() const;
	State state() const;

	const LuaValueList& resolveValue() const;
	const LuaValueList& errorValue() const;

	// The promise of the function applied to this promise's result. Settled promises run the
	// function at once; a pending one registers it.
	LuaPromise continueWith(const continuation_resolve_context::Continuation& continuation) const;
	// The promise of the handler applied to this promise's error values.
	LuaPromise catchError(const continuation_resolve_context::Continuation& handler) const;

  private:
	LuaPromise chain(bool handles_errors, const continuation_resolve_context::Continuation& function) const;

	std::shared_ptr<internal_state> m_state;
};

// A promise whose outcome a script function decides: the function is called at once with a resolve
// and a reject function, and the first of them that the script calls settles the promise.
class lua_func_resolve_context : public resolve_context {
  public:
	lua_func_resolve_context(lua_State* state, luacpp::LuaFunction function);

	// Raises LuaException when the script function fails.
	void setResolver(Resolver resolver) override;

  private:
	lua_State* m_state;
	luacpp::LuaFunction m_function;
};

} // namespace api
} // namespace scripting
