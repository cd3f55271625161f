#include "utils/threading.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>

namespace {

constexpr size_t MAX_WORKERS = 8;
std::array<std::atomic<int>, MAX_WORKERS> Runs;

void count_run(size_t worker_index)
{
	if (worker_index < MAX_WORKERS) {
		++Runs[worker_index];
	}
}

class WorkerThreads : public ::testing::Test {
  protected:
	void SetUp() override
	{
		for (auto& runs : Runs) {
			runs = 0;
		}
		threaded_set_collision_task(count_run);
	}
	void TearDown() override
	{
		threaded_workers_stop();
		threaded_set_collision_task(nullptr);
	}

	static void runPass(size_t workers)
	{
		threaded_wait_for_ready(workers);
		threaded_task_spin_up();
		threaded_wait_for_started(workers);
		threaded_wait_for_ready(workers);
	}
};

TEST_F(WorkerThreads, WithoutWorkersSpinUpOnlySetsTheFlags)
{
	ASSERT_EQ(threaded_worker_count(), 0u);
	threaded_task_spin_up();
	EXPECT_TRUE(threaded_start_flag());
	EXPECT_FALSE(threaded_any_ready());
	EXPECT_FALSE(threaded_any_started());

	threaded_wait_for_started(0);
	EXPECT_FALSE(threaded_start_flag());
}

TEST_F(WorkerThreads, EveryWorkerRunsEachPassExactlyOnce)
{
	struct Case {
		size_t workers;
		int passes;
	};
	// Many short passes: a worker that came round again before the start flag was lowered would
	// run a pass twice.
	const Case cases[] = {{1, 200}, {4, 1000}, {MAX_WORKERS, 300}};
	for (const auto& c : cases) {
		for (auto& runs : Runs) {
			runs = 0;
		}
		threaded_workers_start(c.workers);
		ASSERT_EQ(threaded_worker_count(), c.workers);
		for (int pass = 0; pass < c.passes; ++pass) {
			runPass(c.workers);
		}
		EXPECT_FALSE(threaded_start_flag());
		EXPECT_FALSE(threaded_any_started());
		threaded_workers_stop();
		EXPECT_EQ(threaded_worker_count(), 0u);

		for (size_t i = 0; i < MAX_WORKERS; ++i) {
			EXPECT_EQ(Runs[i].load(), i < c.workers ? c.passes : 0) << "worker " << i << " of " << c.workers;
		}
	}
}

TEST_F(WorkerThreads, StopEndsTheLoopWithoutRunningWork)
{
	threaded_workers_start(3);
	threaded_wait_for_ready(3);
	EXPECT_TRUE(threaded_any_ready());
	// Returns only once every worker has left its loop and been joined.
	threaded_workers_stop();
	EXPECT_EQ(threaded_worker_count(), 0u);
	for (const auto& runs : Runs) {
		EXPECT_EQ(runs.load(), 0);
	}
}

} // namespace
