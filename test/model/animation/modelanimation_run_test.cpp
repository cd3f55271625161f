// Running animations: the time rules at the ends of a run for every flag combination, starting,
// pausing, reversing and forcing, the registry of started animations, and the windows of time
// that events are fired for.

#include "animation_test_util.h"

#include "gamesequence/gamesequence.h"
#include "model/animation/modelanimation_segments.h"
#include "network/multi.h"
#include "util/recording_presenter.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace animation;
using test::SpySegment;
using Window = SpySegment::Window;

constexpr int Loop = AnimationFlag::Loop;
constexpr int Reset = AnimationFlag::ResetAtCompletion;
constexpr int AutoReverse = AnimationFlag::AutoReverse;
constexpr int Seamless = AnimationFlag::SeamlessWithStartup;
constexpr auto F = AnimationDirection::Forward;
constexpr auto R = AnimationDirection::Reverse;
constexpr auto Running = AnimationState::Running;
constexpr auto Stopped = AnimationState::Stopped;
constexpr auto Paused = AnimationState::Paused;

struct TimeCase {
	const char* name;
	int flags;
	float loopStart;
	float duration;
	float time;
	AnimationDirection direction;
	int loopFlags;
	float dt;
	float expectTime;
	AnimationDirection expectDirection;
	AnimationState expectState;
	int expectLoopFlags;
};

TEST(AnimationTime, StepTimeDefaultFollowsTheFlags)
{
	const int In = LoopFlag::InLoop;
	const int Stop = LoopFlag::StopLooping;
	const int Leaving = LoopFlag::LeavingLoop;
	const TimeCase cases[] = {
		{"plain, inside", 0, 0, 2, 0.5f, F, 0, 1, 1.5f, F, Running, 0},
		{"plain, past the end rests paused", 0, 0, 2, 1.5f, F, 0, 1, 2, R, Paused, 0},
		{"loop bounces back", Loop, 0, 2, 1.5f, F, 0, 1, 1.5f, R, Running, 0},
		{"loop bounces twice", Loop, 0, 2, 1.5f, F, 0, 3, 0.5f, F, Running, 0},
		{"loop with reset wraps", Loop | Reset, 0, 2, 1.5f, F, 0, 1, 0.5f, F, Running, 0},
		{"loop with reset asked to stop", Loop | Reset, 0, 2, 1.5f, F, Stop, 1, 0, F, Stopped, 0},
		{"auto reverse turns round", AutoReverse, 0, 2, 1.5f, F, 0, 1, 1.5f, R, Running, 0},
		{"auto reverse clamps a long step", AutoReverse, 0, 2, 1.5f, F, 0, 5, 0, R, Running, 0},
		{"reset at completion", Reset, 0, 2, 1.5f, F, 0, 1, 0, F, Stopped, 0},
		{"seamless wraps after the startup", Loop | Seamless, 1, 3, 2.9f, F, In, 0.2f, 1.1f, F, Running, In},
		{"seamless enters the loop", Loop | Seamless, 1, 3, 0.9f, F, 0, 0.2f, 1.1f, F, Running, In},
		{"seamless leaves the loop", Loop | Seamless, 1, 3, 2.9f, F, In | Stop, 0.2f, 0.1f, R, Running,
			In | Stop | Leaving},
		{"reverse without loop ends", 0, 0, 2, 0.5f, R, 0, 1, 0, R, Stopped, 0},
		{"reverse loop bounces", Loop, 0, 2, 0.5f, R, 0, 1, 0.5f, F, Running, 0},
		{"reverse loop with reset wraps", Loop | Reset, 0, 2, 0.5f, R, 0, 1, 1.5f, R, Running, 0},
		{"reverse loop asked to stop", Loop, 0, 2, 0.5f, R, Stop, 1, 0, F, Stopped, 0},
		{"reverse seamless outside the loop ends", Loop | Seamless, 1, 3, 0.5f, R, 0, 1, 0, R, Stopped, 0},
		{"reverse seamless wraps inside the loop", Loop | Seamless, 1, 3, 1.2f, R, In, 0.5f, 2.7f, R, Running, In},
		{"reverse seamless asked to stop runs down", Loop | Seamless, 1, 3, 1.2f, R, In | Stop, 0.5f, 0.7f, R, Running,
			In | Stop | Leaving},
	};
	polymodel_instance pmi = test::bare_instance(1);
	for (const TimeCase& c : cases) {
		ModelAnimation anim(false, false, false, nullptr);
		anim.m_flags = c.flags;
		anim.m_loopStartTime = c.loopStart;
		ModelAnimation::instance_data data;
		data.state = Running;
		data.duration = c.duration;
		data.time = c.time;
		data.direction = c.direction;
		data.loopFlags = c.loopFlags;
		stepTimeDefault(anim, data, &pmi, c.dt);
		EXPECT_NEAR(data.time, c.expectTime, 1e-4f) << c.name;
		EXPECT_EQ(data.direction, c.expectDirection) << c.name;
		EXPECT_EQ(data.state, c.expectState) << c.name;
		EXPECT_EQ(data.loopFlags, c.expectLoopFlags) << c.name;
	}
}

// A loop of no length must neither bounce forever nor divide by zero, and a long step over a very
// short loop must not cost a reflection per period.
TEST(AnimationTime, LoopsOfNoLengthOrTinyLengthEnd)
{
	const int flagSets[] = {Loop, Loop | Reset, Loop | Seamless};
	polymodel_instance pmi = test::bare_instance(1);
	for (int flags : flagSets) {
		for (AnimationDirection direction : {F, R}) {
			ModelAnimation anim(false, false, false, nullptr);
			anim.m_flags = flags;
			ModelAnimation::instance_data data;
			data.state = Running;
			data.direction = direction;
			data.loopFlags = LoopFlag::InLoop;
			stepTimeDefault(anim, data, &pmi, 0.25f);
			EXPECT_FALSE(std::isnan(data.time)) << flags;
			EXPECT_GE(data.time, 0.0f) << flags;
			EXPECT_LE(data.time, 0.0f) << flags;
		}
	}
	ModelAnimation anim(false, false, false, nullptr);
	anim.m_flags = Loop;
	ModelAnimation::instance_data data;
	data.state = Running;
	data.duration = 1e-3f;
	stepTimeDefault(anim, data, &pmi, 1e6f);
	EXPECT_GE(data.time, 0.0f);
	EXPECT_LE(data.time, 1e-3f);
}

TEST(AnimationTime, WrapTimeModes)
{
	struct Case {
		float t;
		int mode;
		float time;
		bool flipped;
	};
	const Case cases[] = {
		{2.5f, 0, 1.5f, true},  // one reflection at 2
		{4.5f, 0, 0.5f, false}, // two reflections
		{-0.5f, 0, 0.5f, true}, // reflected at 0
		{2.5f, 1, 1.5f, true},  {6.0f, 1, 0.0f, true}, // reflected once, then clamped
		{2.5f, 2, 2.0f, false}, {-1.0f, 2, 0.0f, false}, {2.5f, 3, 0.5f, false}, {-0.5f, 3, 1.5f, false},
		{7.0f, 4, 7.0f, false},
	};
	for (const Case& c : cases) {
		const auto result = wrapTime(c.t, 0.0f, 2.0f, c.mode);
		EXPECT_NEAR(result.first, c.time, 1e-5f) << c.t << " mode " << c.mode;
		EXPECT_EQ(result.second, c.flipped) << c.t << " mode " << c.mode;
	}
	// Wrapping into a span of no length keeps the time at its start instead of dividing by zero.
	EXPECT_EQ(wrapTime(5.0f, 1.0f, 1.0f, 3).first, 1.0f);
	EXPECT_EQ(wrapTime(5.0f, 1.0f, 1.0f, 0).first, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Starting and stepping

class AnimationRun : public ::testing::Test {
  protected:
	void SetUp() override
	{
		m_presenter->setDefaultAnswer(0);
		animation_reset_all();
	}
	void TearDown() override { animation_reset_all(); }

	std::shared_ptr<ModelAnimation> make(float duration, int flags = 0, bool initial = false)
	{
		auto anim = std::make_shared<ModelAnimation>(initial, false, true, nullptr);
		m_spy = std::make_shared<SpySegment>(duration);
		anim->setRootSegment(m_spy);
		anim->m_flags = flags;
		return anim;
	}
	const ModelAnimation::instance_data& data(const ModelAnimation& anim) const { return anim.m_instances.at(m_pmi.id); }
	std::string boxes()
	{
		std::string all;
		for (const auto& box : m_presenter.get().boxes) {
			all += box.message + "\n";
		}
		return all;
	}

	test::ScopedPresenter m_presenter;
	polymodel_instance m_pmi = test::bare_instance(4);
	std::shared_ptr<SpySegment> m_spy;
};

TEST_F(AnimationRun, StartRegistersPreparesAndRuns)
{
	auto anim = make(2.0f);
	anim->start(&m_pmi, F);
	EXPECT_EQ(data(*anim).state, Running);
	EXPECT_EQ(data(*anim).duration, 2.0f);
	EXPECT_EQ(data(*anim).time, 0.0f);
	EXPECT_EQ(m_spy->prepared, 1);
	ASSERT_EQ(animation_registry().count(4), 1u);
	EXPECT_EQ(animation_registry()[4].animations.size(), 1u);

	// A second start of a running animation neither prepares nor registers it again.
	anim->start(&m_pmi, F);
	EXPECT_EQ(m_spy->prepared, 1);
	EXPECT_EQ(animation_registry()[4].animations.size(), 1u);

	// A null instance is ignored.
	anim->start(nullptr, F);
}

TEST_F(AnimationRun, ForcedAndInstantStartsChooseTheEnd)
{
	struct Case {
		AnimationDirection direction;
		bool forced;
		bool instant;
		std::optional<float> startTime;
		float time;
	};
	const Case cases[] = {
		{F, true, true, std::nullopt, 2.0f}, {R, true, true, std::nullopt, 0.0f}, {F, true, false, std::nullopt, 0.0f},
		{R, true, false, std::nullopt, 2.0f}, {F, true, false, 0.5f, 0.5f}, {R, true, false, 0.5f, 1.5f},
		{F, false, false, 0.25f, 0.25f},
	};
	for (const Case& c : cases) {
		auto anim = make(2.0f);
		anim->start(&m_pmi, c.direction, c.forced, c.instant, false, c.startTime);
		EXPECT_FLOAT_EQ(data(*anim).time, c.time) << static_cast<int>(c.direction) << c.forced << c.instant;
		EXPECT_EQ(data(*anim).direction, c.direction);
		animation_reset_all();
	}
}

TEST_F(AnimationRun, PauseResumeAndPauseOnReverse)
{
	auto anim = make(2.0f);
	// Nothing to pause before the first start.
	anim->start(&m_pmi, F, false, false, true);
	EXPECT_EQ(data(*anim).state, Stopped);

	anim->start(&m_pmi, F, true, false, false, 1.0f);
	anim->start(&m_pmi, F, false, false, true);
	EXPECT_EQ(data(*anim).state, Paused);
	// Resuming in reverse keeps the old direction and time.
	anim->start(&m_pmi, R);
	EXPECT_EQ(data(*anim).state, Running);
	EXPECT_EQ(data(*anim).direction, F);
	EXPECT_EQ(data(*anim).time, 1.0f);

	anim->m_flags = AnimationFlag::PauseOnReverse;
	anim->start(&m_pmi, R);
	EXPECT_EQ(data(*anim).state, Paused);
	EXPECT_EQ(data(*anim).direction, F);
}

TEST_F(AnimationRun, ReversingMidwayTurnsRoundWhereItIs)
{
	auto anim = make(2.0f);
	anim->start(&m_pmi, F, true, false, false, 1.5f);
	anim->start(&m_pmi, R);
	EXPECT_EQ(data(*anim).direction, R);
	EXPECT_FLOAT_EQ(data(*anim).time, 1.5f);
}

TEST_F(AnimationRun, SteppingAPausedAnimationIsReportedAndChangesNothing)
{
	auto anim = make(2.0f);
	anim->start(&m_pmi, F);
	anim->start(&m_pmi, F, false, false, true);
	SubmodelStateBuffer buffer;
	EXPECT_EQ(anim->step(0.5f, &m_pmi, buffer), Paused);
	EXPECT_NE(boxes().find("Tried to play a paused animation without starting it. Get a coder."), std::string::npos);
	EXPECT_EQ(data(*anim).time, 0.0f);
}

TEST_F(AnimationRun, InitialAnimationsAreNotRegistered)
{
	auto anim = make(1.0f, 0, true);
	anim->start(&m_pmi, F, true, true);
	EXPECT_EQ(animation_registry().count(4), 0u);
	EXPECT_EQ(data(*anim).time, 1.0f);
}

TEST_F(AnimationRun, StopAllAndPruneEmptyTheRegistry)
{
	auto a = make(1.0f);
	auto spyA = m_spy;
	auto b = make(2.0f);
	a->start(&m_pmi, F);
	b->start(&m_pmi, F, true, false, false, 0.5f);
	ASSERT_EQ(animation_registry()[4].animations.size(), 2u);

	a->stop(4, false);
	ModelAnimation::pruneRegistry();
	ASSERT_EQ(animation_registry()[4].animations.size(), 1u);
	EXPECT_EQ(animation_registry()[4].animations[0], b);
	EXPECT_EQ(spyA->halted, 0);

	ModelAnimation::stopAll(&m_pmi);
	EXPECT_EQ(animation_registry().count(4), 0u);
	EXPECT_EQ(data(*b).state, Stopped);
	EXPECT_EQ(data(*b).time, 0.0f);
	EXPECT_EQ(m_spy->halted, 1);
}

TEST_F(AnimationRun, ForceRecalculateNeedsPermission)
{
	auto anim = make(1.0f);
	anim->m_canChangeState = false;
	anim->start(&m_pmi, F);
	anim->forceRecalculate(&m_pmi);
	EXPECT_NE(boxes().find("Attempted to force recalculation of an animation that is not allowed to state-change!"),
		std::string::npos);
	EXPECT_EQ(data(*anim).state, Running);

	anim->m_canChangeState = true;
	anim->forceRecalculate(&m_pmi);
	EXPECT_EQ(data(*anim).state, AnimationState::Recalculate);
	SubmodelStateBuffer buffer;
	anim->step(0.0f, &m_pmi, buffer);
	EXPECT_EQ(data(*anim).state, Running);
	EXPECT_EQ(m_spy->prepared, 2);
}

TEST_F(AnimationRun, StepsFireTheWindowsTheTimePassed)
{
	auto anim = make(2.0f, Loop | Reset);
	anim->start(&m_pmi, F, true, false, false, 1.9f);
	m_spy->windows.clear();
	SubmodelStateBuffer buffer;
	anim->step(0.2f, &m_pmi, buffer);
	EXPECT_NEAR(data(*anim).time, 0.1f, 1e-5f);
	// The time wrapped: the window is split at the end.
	EXPECT_EQ(m_spy->windows, (std::vector<Window>{{0.0f, 0.1f, F}, {1.9f, 2.0f, F}}));

	m_spy->windows.clear();
	anim->step(0.5f, &m_pmi, buffer);
	EXPECT_EQ(m_spy->windows, (std::vector<Window>{{0.1f, 0.6f, F}}));
	EXPECT_NEAR(m_spy->computed.back(), 0.6f, 1e-5f);
}

// The first step of a stopped animation draws its phase; start then chooses the direction itself,
// so the draw is seen through step.
TEST_F(AnimationRun, RandomStartingPhaseSpreadsStartsAndDirections)
{
	int reverse = 0;
	for (int i = 0; i < 200; ++i) {
		auto anim = make(2.0f, AnimationFlag::RandomStartingPhase | Loop);
		anim->m_timeFunction = nullptr;
		SubmodelStateBuffer buffer;
		anim->step(0.0f, &m_pmi, buffer);
		const float t = data(*anim).time;
		EXPECT_GE(t, 0.0f);
		EXPECT_LT(t, 2.0f);
		if (data(*anim).direction == R) {
			++reverse;
			// A reversed start fires its events from the end down to the drawn time.
			EXPECT_EQ(m_spy->windows.back(), (Window{t, 2.0f, R}));
		}
		animation_reset_all();
	}
	// About half; far outside these bounds the draw is not fair.
	EXPECT_GT(reverse, 50);
	EXPECT_LT(reverse, 150);

	// With "reset at completion" a start never runs backwards.
	for (int i = 0; i < 50; ++i) {
		auto anim = make(2.0f, AnimationFlag::RandomStartingPhase | Loop | Reset);
		SubmodelStateBuffer buffer;
		anim->step(0.0f, &m_pmi, buffer);
		EXPECT_EQ(data(*anim).direction, F);
		animation_reset_all();
	}
}

TEST_F(AnimationRun, MultiplayerClientsLeaveStartsToTheServer)
{
	auto anim = make(1.0f);
	anim->m_syncMultiplayer = true;
	anim->m_id = 77;
	const int saved = Game_mode;
	Game_mode = GM_MULTIPLAYER;
	anim->start(&m_pmi, F);
	EXPECT_EQ(anim->m_instances[4].state, Stopped);
	net_player server;
	server.flags = NETINFO_FLAG_AM_MASTER;
	Net_player = &server;
	anim->start(&m_pmi, F);
	EXPECT_EQ(data(*anim).state, Running);
	Net_player = nullptr;
	Game_mode = saved;
}

// ---------------------------------------------------------------------------------------------
// Containers

class Containers : public ::testing::Test {
  protected:
	void prepare(ModelAnimationSegment& segment)
	{
		SubmodelStateBuffer current, base;
		segment.prepare(current, base, &m_pmi);
	}
	polymodel_instance m_pmi = test::bare_instance(2);
};

TEST_F(Containers, SerialRunsChildrenInTurn)
{
	ModelAnimationSegmentSerial serial;
	auto a = std::make_shared<SpySegment>(1.0f);
	auto b = std::make_shared<SpySegment>(2.0f);
	serial.addSegment(a);
	serial.addSegment(b);
	prepare(serial);
	EXPECT_EQ(serial.getDuration(2), 3.0f);
	// Preparing applies each child's end pose to both buffers.
	EXPECT_EQ(a->computed, (std::vector<float>{1.0f, 1.0f}));

	SubmodelStateBuffer buffer;
	a->computed.clear();
	b->computed.clear();
	serial.computeState(buffer, 1.5f, 2);
	EXPECT_EQ(a->computed, std::vector<float>{1.0f});
	EXPECT_EQ(b->computed, std::vector<float>{0.5f});
	// At a boundary the next child starts at its time 0; children after the time are not evaluated.
	serial.computeState(buffer, 1.0f, 2);
	EXPECT_EQ(b->computed.back(), 0.0f);
	b->computed.clear();
	serial.computeState(buffer, 0.5f, 2);
	EXPECT_TRUE(b->computed.empty());
}

TEST_F(Containers, SerialSplitsEventWindowsAcrossChildren)
{
	ModelAnimationSegmentSerial serial;
	auto a = std::make_shared<SpySegment>(1.0f);
	auto b = std::make_shared<SpySegment>(1.0f);
	serial.addSegment(a);
	serial.addSegment(b);
	prepare(serial);
	SubmodelStateBuffer buffer;
	serial.fireEvents(buffer, 0.9f, 1.1f, F, 2);
	EXPECT_EQ(a->windows, (std::vector<Window>{{0.9f, 1.0f, F}}));
	EXPECT_EQ(b->windows, (std::vector<Window>{{0.0f, 0.1f, F}}));
	a->windows.clear();
	b->windows.clear();
	serial.fireEvents(buffer, 1.2f, 1.3f, R, 2);
	EXPECT_TRUE(a->windows.empty());
	EXPECT_EQ(b->windows, (std::vector<Window>{{0.2f, 0.3f, R}}));
}

TEST_F(Containers, AChildOfNoLengthIsStartedOnce)
{
	ModelAnimationSegmentSerial serial;
	auto a = std::make_shared<SpySegment>(1.0f);
	auto b = std::make_shared<SpySegment>(0.0f);
	serial.addSegment(a);
	serial.addSegment(b);
	prepare(serial);
	SubmodelStateBuffer buffer;
	serial.fireEvents(buffer, 0.9f, 1.0f, F, 2);
	EXPECT_EQ(b->windows, (std::vector<Window>{{0.0f, 0.0f, F}}));
	serial.fireEvents(buffer, 1.0f, 1.1f, F, 2);
	EXPECT_EQ(b->windows.size(), 1u);
}

TEST_F(Containers, ParallelRunsChildrenTogether)
{
	ModelAnimationSegmentParallel parallel;
	auto a = std::make_shared<SpySegment>(1.0f);
	auto b = std::make_shared<SpySegment>(3.0f);
	parallel.addSegment(a);
	parallel.addSegment(b);
	prepare(parallel);
	EXPECT_EQ(parallel.getDuration(2), 3.0f);
	SubmodelStateBuffer buffer;
	parallel.computeState(buffer, 1.5f, 2);
	EXPECT_EQ(a->computed.back(), 1.0f);
	EXPECT_EQ(b->computed.back(), 1.5f);
	parallel.fireEvents(buffer, 1.5f, 2.0f, F, 2);
	EXPECT_TRUE(a->windows.empty());
	EXPECT_EQ(b->windows, (std::vector<Window>{{1.5f, 2.0f, F}}));

	// Clones are deep: the copy's children are new objects with the same parameters.
	std::unique_ptr<ModelAnimationSegment> copy(parallel.clone());
	auto* cloned = static_cast<ModelAnimationSegmentParallel*>(copy.get());
	ASSERT_EQ(cloned->m_segments.size(), 2u);
	EXPECT_NE(cloned->m_segments[0], parallel.m_segments[0]);
	EXPECT_TRUE(cloned->m_durations.empty());
}

TEST_F(Containers, DurationOfAnUnpreparedInstanceIsAnError)
{
	ModelAnimationSegmentWait wait(1.0f);
	EXPECT_THROW(wait.getDuration(9), std::out_of_range);
	prepare(wait);
	EXPECT_EQ(wait.getDuration(2), 1.0f);
}

} // namespace
