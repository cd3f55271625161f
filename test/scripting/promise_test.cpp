// Promises: settling once, chaining in registration order, promises decided by a script function,
// coroutines run on an executor, and the game-time wait.

#include "executor/IExecutionContext.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "scripting/api/LuaCoroutineRunner.h"
#include "scripting/api/LuaPromise.h"
#include "scripting/api/libs/mission.h"
#include "scripting/lua_fixture.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using luacpp::LuaFunction;
using luacpp::LuaValue;
using luacpp::LuaValueList;
using scripting::api::LuaPromise;
using scripting::api::Resolver;

// A context that keeps its resolver for the test to call.
class ManualContext : public scripting::api::resolve_context {
  public:
	void setResolver(Resolver resolver) override { m_resolver = std::move(resolver); }
	void settle(bool failed, const LuaValueList& values) { m_resolver(failed, values); }

  private:
	Resolver m_resolver;
};

class PromiseTest : public test::LuaStateTest {
  protected:
	LuaValue number(double value) { return LuaValue::createValue(L, value); }
	LuaValue text(const char* value) { return LuaValue::createValue(L, value); }

	// The values as text, for comparing: numbers as integers, strings as they are.
	static std::string show(const LuaValueList& values)
	{
		std::string result;
		for (const auto& value : values) {
			if (!result.empty()) {
				result += ',';
			}
			if (value.getValueType() == luacpp::ValueType::NUMBER) {
				result += std::to_string(value.getValue<int>());
			} else if (value.getValueType() == luacpp::ValueType::STRING) {
				result += value.getValue<ZRK_string>().c_str();
			} else {
				result += '?';
			}
		}
		return result;
	}

	// A promise decided by the script function in the code (an expression).
	LuaPromise from_script(const char* function_code)
	{
		const std::string chunk = std::string("return ") + function_code;
		auto function = LuaFunction::createFromCode(L, chunk.c_str(), "promise body").call(L).front();
		LuaFunction body;
		body.setReference(function.getReference());
		return LuaPromise(std::make_shared<scripting::api::lua_func_resolve_context>(L, body));
	}
};

TEST_F(PromiseTest, AScriptFunctionResolvesOrRejects)
{
	LuaPromise resolved = from_script("function(resolve, reject) resolve(1, 2) end");
	ASSERT_TRUE(resolved.isResolved());
	EXPECT_EQ(show(resolved.resolveValue()), "1,2");

	LuaPromise rejected = from_script("function(resolve, reject) reject('x') end");
	ASSERT_TRUE(rejected.isErrored());
	EXPECT_EQ(show(rejected.errorValue()), "x");

	// Kept by the script for later: pending until it is called.
	LuaPromise later = from_script("function(resolve, reject) Later = resolve end");
	EXPECT_EQ(later.state(), LuaPromise::State::Pending);
	run("Later(7)");
	ASSERT_TRUE(later.isResolved());
	EXPECT_EQ(show(later.resolveValue()), "7");
	EXPECT_TRUE(lua_errors().empty());
}

TEST_F(PromiseTest, ASecondResolutionIsReportedAndChangesNothing)
{
	LuaPromise promise = from_script("function(resolve, reject) resolve(1) reject('late') end");
	ASSERT_TRUE(promise.isResolved());
	EXPECT_EQ(show(promise.resolveValue()), "1");
	EXPECT_EQ(lua_errors(), std::vector<std::string>{"Promise has already been resolved or rejected before!"});
}

TEST_F(PromiseTest, AFailingScriptFunctionReachesTheCreator)
{
	EXPECT_THROW(from_script("function(resolve, reject) error('broken') end"), luacpp::LuaException);
}

// continueWith and catch on a pending promise, by how the promise settles.
TEST_F(PromiseTest, ContinuationsOnAPendingPromise)
{
	struct Case {
		bool is_catch;
		bool settle_failed;
		bool runs;
		LuaPromise::State chained;
		const char* chained_values;
	};
	const Case cases[] = {
		{false, false, true, LuaPromise::State::Resolved, "6"},
		{false, true, false, LuaPromise::State::Errored, "5"},
		{true, true, true, LuaPromise::State::Resolved, "6"},
		{true, false, false, LuaPromise::State::Resolved, "5"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string(c.is_catch ? "catch" : "continueWith") + (c.settle_failed ? " on error" : " on result"));
		auto context = std::make_shared<ManualContext>();
		LuaPromise promise(context);
		std::string received;
		auto plus_one = [&](const LuaValueList& values) {
			received = show(values);
			return LuaValueList{number(values.front().getValue<int>() + 1)};
		};
		LuaPromise chained = c.is_catch ? promise.catchError(plus_one) : promise.continueWith(plus_one);
		EXPECT_EQ(chained.state(), LuaPromise::State::Pending);

		context->settle(c.settle_failed, {number(5)});
		EXPECT_EQ(received, c.runs ? "5" : "");
		EXPECT_EQ(chained.state(), c.chained);
		EXPECT_EQ(show(chained.isResolved() ? chained.resolveValue() : chained.errorValue()), c.chained_values);
	}
}

TEST_F(PromiseTest, ContinuationsRunOnceInRegistrationOrderAndChainFurther)
{
	auto context = std::make_shared<ManualContext>();
	LuaPromise promise(context);
	std::string log;
	auto logging = [&log](char name) {
		return [&log, name](const LuaValueList& values) {
			log += name;
			return values;
		};
	};
	promise.continueWith(logging('A'));
	LuaPromise second = promise.continueWith(logging('B'));
	second.continueWith(logging('C'));
	promise.catchError(logging('X'));
	promise.continueWith(logging('D'));

	context->settle(false, {number(1)});
	EXPECT_EQ(log, "ABCD");

	// Settled now: new work runs at once; the handler of the other outcome does not.
	promise.continueWith(logging('E'));
	promise.catchError(logging('Y'));
	EXPECT_EQ(log, "ABCDE");

	// A promise nobody chained onto settles as well.
	auto lone = std::make_shared<ManualContext>();
	LuaPromise alone(lone);
	lone->settle(true, {text("e")});
	EXPECT_TRUE(alone.isErrored());
}

TEST_F(PromiseTest, SettledAndInvalidPromisesChainAtOnce)
{
	int calls = 0;
	auto count = [&calls](const LuaValueList& values) {
		++calls;
		return values;
	};
	EXPECT_FALSE(LuaPromise().continueWith(count).isValid());
	EXPECT_FALSE(LuaPromise().catchError(count).isValid());
	EXPECT_EQ(calls, 0);

	LuaPromise failed = LuaPromise::errored({text("bad")});
	LuaPromise passed_on = failed.continueWith(count);
	EXPECT_EQ(calls, 0);
	ASSERT_TRUE(passed_on.isErrored());
	EXPECT_EQ(show(passed_on.errorValue()), "bad");

	LuaPromise handled = failed.catchError(count);
	EXPECT_EQ(calls, 1);
	ASSERT_TRUE(handled.isResolved());
	EXPECT_EQ(show(handled.resolveValue()), "bad");
}

TEST_F(PromiseTest, AResolverUsedTwiceIsAnAssertion)
{
	allow_assertions();
	auto context = std::make_shared<ManualContext>();
	LuaPromise promise(context);
	context->settle(false, {number(1)});
	context->settle(true, {number(2)});
	EXPECT_TRUE(promise.isResolved());
	EXPECT_EQ(show(promise.resolveValue()), "1");
	const auto reports = assertions();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].expression, "self != nullptr");
	EXPECT_EQ(reports[0].message, "Resolver called multiple times!");
}

TEST_F(PromiseTest, ReadingTheWrongOutcomeIsAnAssertion)
{
	allow_assertions();
	LuaPromise pending(std::make_shared<ManualContext>());
	pending.resolveValue();
	LuaPromise::resolved({}).errorValue();
	const auto reports = assertions();
	ASSERT_EQ(reports.size(), 2u);
	EXPECT_EQ(reports[0].expression, "isResolved()");
	EXPECT_EQ(reports[0].message, "Tried to get value from unresolved promise!");
	EXPECT_EQ(reports[1].expression, "isErrored()");
	EXPECT_EQ(reports[1].message, "Tried to get error value from unresolved promise!");
}

class CoroutineTest : public PromiseTest {
  protected:
	luacpp::LuaThread coroutine(const char* function_code)
	{
		const std::string chunk = std::string("return ") + function_code;
		auto value = LuaFunction::createFromCode(L, chunk.c_str(), "coroutine body").call(L).front();
		LuaFunction body;
		body.setReference(value.getReference());
		return luacpp::LuaThread::create(L, body);
	}
};

// A context whose answer the test sets.
class FixedContext : public executor::IExecutionContext {
  public:
	State state = State::Valid;
	State determineContextState() const override { return state; }
};

TEST_F(CoroutineTest, WithoutAnExecutorTheCoroutineRunsAtOnce)
{
	LuaPromise promise = scripting::api::runAsCoroutine(coroutine("function() return 3, 4 end"), nullptr, nullptr);
	ASSERT_TRUE(promise.isResolved());
	EXPECT_EQ(show(promise.resolveValue()), "3,4");
}

TEST_F(CoroutineTest, OnAnExecutorItWaitsForAPassAndItsContext)
{
	auto executor = std::make_shared<executor::Executor>();
	auto context = std::make_shared<FixedContext>();
	context->state = executor::IExecutionContext::State::Suspended;
	LuaPromise promise = scripting::api::runAsCoroutine(coroutine("function() return 'done' end"), executor, context);
	EXPECT_EQ(promise.state(), LuaPromise::State::Pending);
	executor->process();
	EXPECT_EQ(promise.state(), LuaPromise::State::Pending);
	context->state = executor::IExecutionContext::State::Valid;
	executor->process();
	ASSERT_TRUE(promise.isResolved());
	EXPECT_EQ(show(promise.resolveValue()), "done");

	context->state = executor::IExecutionContext::State::Invalid;
	LuaPromise abandoned = scripting::api::runAsCoroutine(coroutine("function() Ran = true end"), executor, context);
	executor->process();
	ASSERT_TRUE(abandoned.isErrored());
	EXPECT_EQ(show(abandoned.errorValue()), "Coroutine context became invalid.");
	lua_getglobal(L, "Ran");
	EXPECT_TRUE(lua_isnil(L, -1));
	lua_pop(L, 1);
}

TEST_F(CoroutineTest, FailuresAndYields)
{
	// An error inside the coroutine reaches whoever resumed it; the promise stays pending.
	EXPECT_THROW(scripting::api::runAsCoroutine(coroutine("function() error('inside') end"), nullptr, nullptr),
		luacpp::LuaException);

	LuaPromise waiting =
		scripting::api::runAsCoroutine(coroutine("function() coroutine.yield(1) return 2 end"), nullptr, nullptr);
	EXPECT_EQ(waiting.state(), LuaPromise::State::Pending);
	EXPECT_EQ(lua_errors(), std::vector<std::string>{"Failed to get promise after coroutine yielded. Make sure you "
													 "only use async.await in async coroutines."});
	EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CoroutineTest, AThreadRefusesOtherValues)
{
	luacpp::LuaThread thread;
	lua_pushinteger(L, 1);
	auto reference = luacpp::UniqueLuaReference::create(L, -1);
	lua_pop(L, 1);
	try {
		thread.setReference(reference);
		FAIL() << "no exception";
	} catch (const luacpp::LuaException& e) {
		EXPECT_STREQ(e.what(), "Reference does not refer to a thread!");
	}
}

// The game clock, driven by the test.
uint64_t Fake_counter = 0;
uint64_t fake_counter()
{
	return Fake_counter;
}

class WaitAsyncTest : public PromiseTest {
  protected:
	WaitAsyncTest()
	{
		Fake_counter = 1'000'000;
		timer_set_counter_source(fake_counter, 1'000'000);
		timer_init();
		advance_ms(1000);
		gs_current_stack = 0;
		gs[0].state = GS_STATE_GAME_PLAY;
		gs[0].entry_serial = 1;
	}
	~WaitAsyncTest() override
	{
		gs_current_stack = -1;
		gs[0] = gs_level();
		gr_flip(); // drops anything still waiting, before the Lua state goes
		timer_set_counter_source(nullptr, 0);
	}
	static void advance_ms(uint64_t ms)
	{
		Fake_counter += ms * 1000;
		timer_game_update();
	}
	test::ScopedLog m_log;
};

TEST_F(WaitAsyncTest, ResolvesOnTheFirstFrameAtOrAfterTheTime)
{
	LuaPromise promise = scripting::api::wait_async_until(timestamp_from_delta(500));
	gr_flip();
	advance_ms(499);
	gr_flip();
	EXPECT_EQ(promise.state(), LuaPromise::State::Pending);
	advance_ms(1);
	gr_flip();
	ASSERT_TRUE(promise.isResolved());
	EXPECT_TRUE(promise.resolveValue().empty());
}

TEST_F(WaitAsyncTest, LeavingTheGameStateAbortsTheWait)
{
	LuaPromise promise = scripting::api::wait_async_until(timestamp_from_delta(500));
	gs[0].state = GS_STATE_LAB;
	gr_flip();
	ASSERT_TRUE(promise.isErrored());
	EXPECT_TRUE(promise.errorValue().empty());
	EXPECT_NE(m_log.contents().find("waitAsync: Context is invalid, possibly due to a game state change (current "
									"state is GS_STATE_LAB).  Aborting asynchronous context "),
		std::string::npos);
}

TEST_F(WaitAsyncTest, ContextIdsCountUpAndEachCreationIsLogged)
{
	std::vector<LuaPromise> promises;
	for (int i = 0; i < 3; ++i) {
		promises.push_back(scripting::api::wait_async_until(timestamp_from_delta(10)));
	}
	const std::string log = m_log.contents();
	int first = -1;
	ASSERT_EQ(sscanf(log.substr(log.find("waitAsync: Creating")).c_str(), "waitAsync: Creating asynchronous context %d.",
				  &first),
		1);
	for (int id = first; id < first + 3; ++id) {
		const std::string line = "waitAsync: Creating asynchronous context " + std::to_string(id) + ".\n";
		EXPECT_NE(log.find(line), std::string::npos) << line;
	}
	EXPECT_EQ(log.find("asynchronous context " + std::to_string(first + 3) + "."), std::string::npos);
	advance_ms(10);
	gr_flip();
	for (const auto& promise : promises) {
		EXPECT_TRUE(promise.isResolved());
	}
	EXPECT_NE(m_log.contents().find("waitAsync: Timestamp has elapsed for asynchronous context " +
									std::to_string(first + 2) + ".\n"),
		std::string::npos);
}

} // namespace
