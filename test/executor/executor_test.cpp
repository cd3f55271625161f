// The executor's processing pass: when posted callbacks first run, the order in which a pass calls
// them as some finish, and the refusal to process from inside a callback.

#include "executor/Executor.h"
#include "parse/parse_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using executor::Executor;
using Result = Executor::CallbackResult;

// A callback that logs its name and answers as told.
Executor::Callback logging(std::string& log, char name, Result result)
{
	return [&log, name, result] {
		log += name;
		return result;
	};
}

TEST(Executor, PostedCallbacksRunFromTheNextPass)
{
	Executor executor;
	std::string log;
	executor.post([&] {
		log += 'A';
		// Posted during a pass: waits for the next one.
		executor.post(logging(log, 'B', Result::Done));
		EXPECT_EQ(Executor::currentExecutor(), &executor);
		return Result::Done;
	});
	EXPECT_EQ(log, "");
	executor.process();
	EXPECT_EQ(log, "A");
	EXPECT_EQ(Executor::currentExecutor(), nullptr);
	executor.process();
	EXPECT_EQ(log, "AB");
	executor.process();
	EXPECT_EQ(log, "AB");
}

// A finished callback is replaced by the last one, which is then called at its place.
TEST(Executor, FinishedCallbacksAreReplacedByTheLast)
{
	struct Case {
		Result p, q, r;
		const char* first_pass;
		const char* second_pass;
	};
	const Case cases[] = {
		{Result::Reschedule, Result::Done, Result::Reschedule, "PQR", "PR"},
		{Result::Done, Result::Reschedule, Result::Reschedule, "PRQ", "RQ"},
		{Result::Reschedule, Result::Reschedule, Result::Done, "PQR", "PQ"},
		{Result::Done, Result::Done, Result::Done, "PRQ", ""},
	};
	for (const auto& c : cases) {
		Executor executor;
		std::string log;
		executor.post(logging(log, 'P', c.p));
		executor.post(logging(log, 'Q', c.q));
		executor.post(logging(log, 'R', c.r));
		executor.process();
		EXPECT_EQ(log, c.first_pass) << c.first_pass;
		log.clear();
		executor.process();
		EXPECT_EQ(log, c.second_pass) << c.first_pass;
	}
}

TEST(Executor, ProcessingFromInsideACallbackIsReported)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the report returns
	Executor outer;
	Executor inner;
	std::string log;
	inner.post(logging(log, 'I', Result::Done));
	outer.post([&] {
		inner.process();
		outer.process(); // its own mutex is held: only reported
		log += 'O';
		return Result::Done;
	});
	outer.process();

	const auto reports = test::reports_of(presenter.get());
	ASSERT_EQ(reports.size(), 2u);
	for (const auto& report : reports) {
		EXPECT_EQ(report.kind, "Assert");
		EXPECT_NE(report.message.find("\"currentExecutorRef == nullptr\""), std::string::npos);
	}
	EXPECT_NE(presenter->boxes[0].message.find("Executor is already processing! Only one is allowed at a time."),
		std::string::npos);
	EXPECT_EQ(log, "IO");
	EXPECT_EQ(Executor::currentExecutor(), nullptr);
}

TEST(Executor, ACallbackThatThrowsEndsThePassCleanly)
{
	Executor executor;
	executor.post([]() -> Result { throw std::runtime_error("boom"); });
	EXPECT_THROW(executor.process(), std::runtime_error);
	EXPECT_EQ(Executor::currentExecutor(), nullptr);
}

} // namespace
