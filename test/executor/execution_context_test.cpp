// Execution contexts: what a game-state context answers as the state stack changes, how a combined
// context joins its parts, and what a context-wrapped callback does with each answer.

#include "executor/IExecutionContext.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using executor::CombinedExecutionContext;
using executor::Executor;
using executor::GameStateExecutionContext;
using executor::IExecutionContext;
using State = IExecutionContext::State;

// Sets the game state stack for one test and empties it afterwards.
class StateStack {
  public:
	StateStack() { clear(); }
	~StateStack() { clear(); }
	StateStack(const StateStack&) = delete;
	StateStack& operator=(const StateStack&) = delete;

	void push(int state, int serial)
	{
		++gs_current_stack;
		gs[gs_current_stack].state = state;
		gs[gs_current_stack].entry_serial = serial;
	}
	void pop() { --gs_current_stack; }

  private:
	static void clear()
	{
		for (auto& level : gs) {
			level = gs_level();
		}
		gs_current_stack = -1;
	}
};

// A context whose answer the test sets.
class FixedContext : public IExecutionContext {
  public:
	explicit FixedContext(State state) : m_state(state) {}
	State determineContextState() const override { return m_state; }
	void set(State state) { m_state = state; }

  private:
	State m_state;
};

TEST(GameStateExecutionContext, FollowsTheStateStack)
{
	StateStack stack;
	stack.push(GS_STATE_GAME_PLAY, 7);
	auto context = GameStateExecutionContext::captureContext();
	EXPECT_EQ(context->determineContextState(), State::Valid);

	// Another state on top: wait.
	stack.push(GS_STATE_INGAME_OPTIONS, 8);
	EXPECT_EQ(context->determineContextState(), State::Suspended);
	stack.pop();
	EXPECT_EQ(context->determineContextState(), State::Valid);

	// Left and entered again: a new instance of the same state.
	stack.pop();
	stack.push(GS_STATE_GAME_PLAY, 9);
	EXPECT_EQ(context->determineContextState(), State::Invalid);

	// Gone from the stack.
	stack.pop();
	stack.push(GS_STATE_LAB, 10);
	EXPECT_EQ(context->determineContextState(), State::Invalid);
	stack.pop();
	EXPECT_EQ(context->determineContextState(), State::Invalid);
}

TEST(GameStateExecutionContext, CapturedOnAnEmptyStackIsInvalid)
{
	StateStack stack;
	auto context = GameStateExecutionContext::captureContext();
	EXPECT_EQ(context->determineContextState(), State::Invalid);
	stack.push(GS_STATE_GAME_PLAY, 0);
	EXPECT_EQ(context->determineContextState(), State::Invalid);
}

TEST(CombinedExecutionContext, InvalidBeatsSuspendedBeatsValid)
{
	struct Case {
		std::vector<State> parts;
		State expected;
	};
	const Case cases[] = {
		{{}, State::Valid},
		{{State::Valid, State::Valid}, State::Valid},
		{{State::Valid, State::Suspended}, State::Suspended},
		{{State::Suspended, State::Invalid, State::Valid}, State::Invalid},
		{{State::Invalid, State::Suspended}, State::Invalid},
	};
	for (const auto& c : cases) {
		ZRK_vector<std::shared_ptr<IExecutionContext>> parts;
		for (State part : c.parts) {
			parts.push_back(std::make_shared<FixedContext>(part));
		}
		CombinedExecutionContext combined(std::move(parts));
		EXPECT_EQ(combined.determineContextState(), c.expected) << c.parts.size() << " parts";
	}
}

TEST(ContextWrappedCallback, WaitsWhileSuspendedAndCleansUpOnceWhenInvalid)
{
	auto context = std::make_shared<FixedContext>(State::Suspended);
	std::string log;
	Executor executor;
	executor.post(executor::runInContext(context, [&log](State state) {
		log += state == State::Valid ? 'V' : 'I';
		// Would stay forever if the wrapper passed this on for an invalid context.
		return Executor::CallbackResult::Reschedule;
	}));

	executor.process();
	executor.process();
	EXPECT_EQ(log, "");
	context->set(State::Valid);
	executor.process();
	executor.process();
	EXPECT_EQ(log, "VV");
	context->set(State::Invalid);
	executor.process();
	EXPECT_EQ(log, "VVI");
	context->set(State::Valid);
	executor.process();
	EXPECT_EQ(log, "VVI");
}

TEST(FrameExecutor, ProcessedWhenAFrameEnds)
{
	int calls = 0;
	executor::OnFrameExecutor->post([&calls] {
		++calls;
		return calls < 2 ? Executor::CallbackResult::Reschedule : Executor::CallbackResult::Done;
	});
	EXPECT_EQ(calls, 0);
	gr_flip();
	EXPECT_EQ(calls, 1);
	gr_flip();
	gr_flip();
	EXPECT_EQ(calls, 2);
}

} // namespace
