#include "utils/threading.h"

#include "globalincs/types.h"
#include "osapi/dialogs.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

ZRK_vector<std::thread> Workers;

std::mutex Ready_mutex;
std::condition_variable Ready_condition;
// Atomic as well as guarded, so that the unlocked queries read a whole value.
std::atomic<uint64_t> Ready_count{0};

std::mutex Start_mutex;
std::condition_variable Start_condition;
std::atomic<bool> Start_flag{false};
// Numbers each raised start. A worker that finishes its task before the main thread has lowered
// the flag would otherwise see the same start again and run the pass twice.
uint64_t Start_pass = 0;

std::mutex Started_mutex;
std::condition_variable Started_condition;
std::atomic<uint64_t> Started_count{0};

std::atomic<uint8_t> Current_task{static_cast<uint8_t>(threaded_task::Stop)};
std::atomic<threaded_collision_function> Collision_task{nullptr};

void raise_start(threaded_task task)
{
	{
		std::lock_guard<std::mutex> guard(Ready_mutex);
		Ready_count = 0;
	}
	Current_task.exchange(static_cast<uint8_t>(task));
	{
		std::lock_guard<std::mutex> guard(Start_mutex);
		Start_flag = true;
		++Start_pass;
	}
	Start_condition.notify_all();
}

} // namespace

void threaded_set_collision_task(threaded_collision_function task)
{
	Collision_task.store(task);
}

void threaded_worker_loop(size_t worker_index)
{
	uint64_t last_pass = 0;
	for (;;) {
		{
			std::lock_guard<std::mutex> guard(Ready_mutex);
			++Ready_count;
		}
		Ready_condition.notify_all();

		{
			std::unique_lock<std::mutex> lock(Start_mutex);
			Start_condition.wait(lock, [&] { return Start_flag && Start_pass != last_pass; });
			last_pass = Start_pass;
		}

		{
			std::lock_guard<std::mutex> guard(Started_mutex);
			++Started_count;
		}
		Started_condition.notify_all();

		switch (static_cast<threaded_task>(Current_task.load())) {
		case threaded_task::Stop:
			return;
		case threaded_task::Collision:
			if (const threaded_collision_function task = Collision_task.load()) {
				task(worker_index);
			}
			break;
		default:
			dialogs_report_error(LOCATION, "Invalid threaded worker task!");
			break;
		}
	}
}

void threaded_task_spin_up()
{
	raise_start(threaded_task::Collision);
}

void threaded_wait_for_ready(size_t count)
{
	std::unique_lock<std::mutex> lock(Ready_mutex);
	Ready_condition.wait(lock, [count] { return Ready_count >= count; });
}

void threaded_wait_for_started(size_t count)
{
	{
		std::unique_lock<std::mutex> lock(Started_mutex);
		Started_condition.wait(lock, [count] { return Started_count >= count; });
		Started_count = 0;
	}
	std::lock_guard<std::mutex> guard(Start_mutex);
	Start_flag = false;
}

bool threaded_any_ready()
{
	return Ready_count != 0;
}

bool threaded_any_started()
{
	return Started_count != 0;
}

bool threaded_start_flag()
{
	return Start_flag;
}

size_t threaded_worker_count()
{
	return Workers.size();
}

void threaded_workers_start(size_t count)
{
	if (!Workers.empty()) {
		return;
	}
	for (size_t i = 0; i < count; ++i) {
		Workers.emplace_back(threaded_worker_loop, i);
	}
}

void threaded_workers_stop()
{
	if (Workers.empty()) {
		return;
	}
	threaded_wait_for_ready(Workers.size());
	raise_start(threaded_task::Stop);
	for (auto& worker : Workers) {
		worker.join();
	}
	Workers.clear();
	threaded_wait_for_started(0);
	std::lock_guard<std::mutex> guard(Ready_mutex);
	Ready_count = 0;
}
