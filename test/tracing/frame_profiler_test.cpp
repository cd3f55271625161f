// The frame profiler: exclusive time per category, the five largest with the rest, the nested
// report with its smoothed history, and the switch.

#include "tracing/FrameProfiler.h"

#include "cmdline/cmdline.h"
#include "io/timer.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint64_t MS = 1'000'000;

class FrameProfilerTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		tracing_reset();
		const char* const names[] = {"FP a", "FP b", "FP c", "FP d", "FP e", "FP f", "FP g"};
		for (int i = 0; i < 7; ++i) {
			tracing_category_init(categories[i], names[i], false);
		}
	}
	void TearDown() override { tracing_reset(); }

	// A Complete event as a scope ends it: begins at start with its sequence, ends with end_sequence.
	trace_event scope(int category, uint64_t start_ms, uint64_t length_ms, int64_t sequence, int64_t end_sequence) const
	{
		trace_event evt;
		evt.category = &categories[category];
		evt.id = categories[category].id;
		evt.type = EventType::Complete;
		evt.timestamp = start_ms * MS;
		evt.duration = length_ms * MS;
		evt.sequence = sequence;
		evt.end_sequence = end_sequence;
		return evt;
	}

	tracing_category categories[7];
};

TEST_F(FrameProfilerTest, AnEmptyFrameIsValidAndEmpty)
{
	FrameProfiler profiler(1);
	EXPECT_FALSE(profiler.getBreakdown().valid);
	profiler.processFrame(false, 0.016f);
	const frame_breakdown breakdown = profiler.getBreakdown();
	EXPECT_TRUE(breakdown.valid);
	EXPECT_EQ(breakdown.total, 0u);
	EXPECT_TRUE(breakdown.top.empty());
	EXPECT_EQ(breakdown.other, 0u);
}

TEST_F(FrameProfilerTest, NestedScopesGiveExclusiveTimes)
{
	FrameProfiler profiler(1);
	// B (4 ms) inside A (10 ms); B ends first, so it is handed over first.
	profiler.addEvent(scope(1, 3, 4, 2, 3));
	profiler.addEvent(scope(0, 0, 10, 1, 4));
	profiler.processFrame(false, 0.016f);
	const frame_breakdown breakdown = profiler.getBreakdown();
	EXPECT_EQ(breakdown.total, 10 * MS);
	ASSERT_EQ(breakdown.top.size(), 2u);
	EXPECT_EQ(breakdown.top[0], std::make_pair(ZRK_string("FP a"), 6 * MS));
	EXPECT_EQ(breakdown.top[1], std::make_pair(ZRK_string("FP b"), 4 * MS));
	EXPECT_EQ(breakdown.other, 0u);

	// The records are gone after processing: the next frame starts empty.
	profiler.processFrame(false, 0.016f);
	EXPECT_EQ(profiler.getBreakdown().total, 0u);
}

TEST_F(FrameProfilerTest, FiveLargestAndTheRest)
{
	FrameProfiler profiler(1);
	uint64_t start = 0;
	int64_t sequence = 1;
	for (int i = 0; i < 7; ++i) {
		const uint64_t length = 7 - static_cast<uint64_t>(i);
		profiler.addEvent(scope(i, start, length, sequence, sequence + 1));
		start += length;
		sequence += 2;
	}
	profiler.processFrame(false, 0.016f);
	const frame_breakdown breakdown = profiler.getBreakdown();
	ASSERT_EQ(breakdown.top.size(), 5u);
	for (size_t i = 0; i < 5; ++i) {
		EXPECT_EQ(breakdown.top[i].second, (7 - i) * MS) << i;
		EXPECT_EQ(breakdown.top[i].first, categories[i].name) << i;
	}
	EXPECT_EQ(breakdown.other, 3 * MS);
	EXPECT_EQ(breakdown.total, 28 * MS);
}

TEST_F(FrameProfilerTest, ReportNestsScopesAndCountsInstances)
{
	FrameProfiler profiler(1);
	// A (0..10 ms) holds B twice (1..3 and 5..8 ms); C (12..13 ms) stands alone.
	profiler.addEvent(scope(1, 1, 2, 2, 3));
	profiler.addEvent(scope(1, 5, 3, 4, 5));
	profiler.addEvent(scope(0, 0, 10, 1, 6));
	profiler.addEvent(scope(2, 12, 1, 7, 8));
	profiler.processFrame(true, 0.016f);
	EXPECT_EQ(profiler.getReport(), "  Avg :  Min :  Max :   # : Profile Name\n"
									"----------------------------------------\n"
									"5.0ms : 5.0ms : 5.0ms :   1 : FP a\n"
									"5.0ms : 5.0ms : 5.0ms :   2 : >FP b\n"
									"1.0ms : 1.0ms : 1.0ms :   1 : FP c\n");
	uint64_t average = 0;
	uint64_t minimum = 0;
	uint64_t maximum = 0;
	ASSERT_TRUE(profiler.getHistory("FP b", average, minimum, maximum));
	EXPECT_EQ(average, 5 * MS);
	EXPECT_FALSE(profiler.getHistory("FP d", average, minimum, maximum));
}

TEST(FrameProfilerHistory, TheNewestValueWeighsByTheFrameTime)
{
	ZRK_vector<profile_history_entry> history;
	frame_profiler_store_history(history, "x", 1000, 0.5f);
	ASSERT_EQ(history.size(), 1u);
	EXPECT_EQ(history[0].average, 1000u);
	EXPECT_EQ(history[0].minimum, 1000u);
	EXPECT_EQ(history[0].maximum, 1000u);

	// Half a second: the new value weighs 0.4. A value above the maximum replaces it at once.
	frame_profiler_store_history(history, "x", 2000, 0.5f);
	EXPECT_EQ(history[0].average, 1400u);
	EXPECT_EQ(history[0].minimum, 1400u);
	EXPECT_EQ(history[0].maximum, 2000u);
	frame_profiler_store_history(history, "x", 500, 0.5f);
	EXPECT_EQ(history[0].average, 1040u);
	EXPECT_EQ(history[0].minimum, 500u);
	EXPECT_EQ(history[0].maximum, 1400u);

	// Two seconds cap the weight at 1: the history follows the newest value exactly.
	frame_profiler_store_history(history, "x", 700, 2.0f);
	EXPECT_EQ(history[0].average, 700u);
	EXPECT_EQ(history[0].minimum, 700u);
	EXPECT_EQ(history[0].maximum, 700u);
	EXPECT_EQ(history.size(), 1u);
}

TEST_F(FrameProfilerTest, SwitchingOnAndOff)
{
	test::ScopedValue<bool> json(Cmdline_json_profiling, false);
	EXPECT_FALSE(tracing_frame_profiling_enabled());
	tracing_set_frame_profiling(true);
	ASSERT_TRUE(tracing_frame_profiling_enabled());
	tracing_profiler_sink* first = tracing_frame_profiler_slot().get();
	EXPECT_EQ(first->ownerThread(), tracing_get_tid());
	tracing_set_frame_profiling(true);
	EXPECT_EQ(tracing_frame_profiler_slot().get(), first);

	// Scopes of the owner thread reach the breakdown once recording is on.
	timer_init();
	tracing_set_scope_recording(true);
	{
		tracing_scope outer(categories[3]);
		tracing_scope inner(categories[4]);
		const uint64_t begun = timer_ui_now_ns();
		while (timer_ui_now_ns() - begun < 20000) {
		}
	}
	tracing_process_frame_profile();
	const frame_breakdown breakdown = tracing_get_frame_breakdown();
	EXPECT_TRUE(breakdown.valid);
	bool found = false;
	for (const auto& [name, time] : breakdown.top) {
		if (name == "FP e") {
			found = true;
			EXPECT_GE(time, 20000u);
		}
	}
	EXPECT_TRUE(found);
	EXPECT_GE(breakdown.total, 20000u);

	tracing_set_frame_profiling(false);
	tracing_set_frame_profiling(false);
	EXPECT_FALSE(tracing_frame_profiling_enabled());

	// Without a profiler the breakdown is a coding error.
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	EXPECT_FALSE(tracing_get_frame_breakdown().valid);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Frame profiling must be enabled for this function!"), std::string::npos);
}

} // namespace
