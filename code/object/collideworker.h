#pragma once
// The collision workers: one record per thread of the pool. During a pass the pair manager queues
// each due ship-weapon pair to the least loaded worker; the worker runs the pair's deferred test,
// which reads the objects and changes nothing, and publishes a result. At the end of the pass the
// main thread applies every result and stores each pair's next test time in the pair cache.
//
// A pass runs in three steps that never overlap: the sweep with the main thread's own responses,
// then the deferred tests on the workers, then the application of their results on the main
// thread. So no deferred test reads an object while the main thread changes it. With no pool
// threads the main thread runs the deferred tests itself, at the same point of the pass.

#include "globalincs/types.h"
#include "object/objcollide.h"

#include <any>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

struct collision_work_item {
	collision_pair pair;
	uint32_t type_code = 0;
};

// Applies a deferred test's outcome on the main thread; `pair` holds the result's a, b and
// next_check_time.
using collision_apply_fn = void (*)(collision_pair* pair, std::any& payload);

struct collision_work_result {
	object* a = nullptr;
	object* b = nullptr;
	int next_check_time = 1;
	bool never_again = false;
	// Whatever the deferred test needs applied; empty when there is nothing to apply.
	std::any payload;
	// Called only when the payload holds a value.
	collision_apply_fn apply_fn = nullptr;
};

// Fills `result` (never_again, payload, apply_fn) and may set the item's next_check_time; reads
// objects and models only.
using collision_deferred_test_fn = void (*)(collision_work_result& result, collision_work_item& item);

struct collision_worker {
	// Items queued to this worker and not yet finished.
	std::atomic<uint64_t> pending{0};
	// Results this worker has published since it entered the current pass. Kept apart from
	// `pending`: the main thread reads pending first, then processed, and a worker publishes a
	// result before it releases the item, so pending 0 with no new results means nothing is left.
	std::atomic<uint64_t> processed{0};
	std::mutex queue_mutex;
	std::mutex result_mutex;
	// Appended by the main thread under queue_mutex.
	ZRK_vector<collision_work_item> incoming;
	// The worker's own while it processes them.
	ZRK_vector<collision_work_item> working;
	// Appended by the worker under result_mutex.
	ZRK_vector<collision_work_result> results;
	// The main thread's own while it applies them.
	ZRK_vector<collision_work_result> applying;
};

// The records, one per pool thread (one when the pool has no threads); they keep their lists'
// capacity between passes.
extern ZRK_vector<std::unique_ptr<collision_worker>> Collision_workers;

// Appends one new worker record and returns its index.
size_t collide_worker_init();

// The deferred tests by type code: 0x101 (ship, ship), 0x102 (ship, weapon) and 0x201 (weapon,
// ship). Installing one for another code fails. The ship-weapon test is there from the start.
bool collide_set_deferred_test(uint32_t type_code, collision_deferred_test_fn test);
bool collide_has_deferred_test(int type_code);

// Opens a pass: records for every pool thread, queueing not done, and the pool's collision task
// started.
void collide_start_workers();
// Queues one pair to the first idle worker, else to the least loaded one (lowest index on ties).
void collide_queue_to_worker(uint32_t type_code, const collision_pair& pair);
// The worker side of one pass (run by pool thread `worker_index`); returns when the pass has ended.
void collide_worker_run(size_t worker_index);
// The main-thread end of a pass: lets the deferred tests run, applies every result, then ends the
// task.
void collide_apply_worker_results();
// Ends the pool's task: every worker has left the pass before this returns.
void collide_wait_workers();
