#pragma once
// A small pool of worker threads that share out the collision work of a frame while the main
// thread waits for them. The workers and the main thread meet in lock step: the workers say they
// are ready, the main thread raises the start flag with the task to run, the workers say they have
// started, run the task with their own index, and come back ready for the next pass.
//
// A pass, on the main thread: threaded_wait_for_ready(n), threaded_task_spin_up(), the main thread's
// own share, threaded_wait_for_started(n), threaded_wait_for_ready(n).

#include <cstddef>
#include <cstdint>

enum class threaded_task : uint8_t { Stop = 0, Collision = 1 };

// The collision work of one worker on its own share of the pairs; null runs nothing.
using threaded_collision_function = void (*)(size_t worker_index);
void threaded_set_collision_task(threaded_collision_function task);

// The body of each worker thread; returns when it is given the stop task.
void threaded_worker_loop(size_t worker_index);

// Starts a pass of collision work: resets the ready count and raises the start flag.
void threaded_task_spin_up();
// Waits until `count` workers are ready for the next start.
void threaded_wait_for_ready(size_t count);
// Waits until `count` workers have taken the current start, then lowers the start flag.
void threaded_wait_for_started(size_t count);

// Unlocked snapshots, for the main thread's own bookkeeping.
bool threaded_any_ready();
bool threaded_any_started();
bool threaded_start_flag();
size_t threaded_worker_count();

// Starts `count` workers with the indexes 0 to count - 1 (nothing when workers run already), and
// stops and joins them again. Nothing at start-up starts them: nothing in the program runs a
// collision pass yet, and -threads is read but has no effect.
void threaded_workers_start(size_t count);
void threaded_workers_stop();
