#include "object/collideworker.h"

#include "object/collideshipweapon.h"
#include "osapi/dialogs.h"
#include "utils/threading.h"

#include <thread>
#include <utility>

ZRK_vector<std::unique_ptr<collision_worker>> Collision_workers;

namespace {

// Set by the main thread once its sweep and its own responses of the pass are done; until then
// the workers only wait. This orders every deferred test after every main-thread response.
std::atomic<bool> Collision_sweep_done{false};

// Written on the main thread between passes only; the pool's start gate publishes them.
collision_deferred_test_fn Deferred_ship_ship = nullptr;
collision_deferred_test_fn Deferred_ship_weapon = ship_weapon_deferred_test;
collision_deferred_test_fn Deferred_weapon_ship = ship_weapon_deferred_test;

collision_deferred_test_fn* deferred_slot(uint32_t type_code)
{
	switch (type_code) {
	case (OBJ_SHIP << 8) | OBJ_SHIP:
		return &Deferred_ship_ship;
	case (OBJ_SHIP << 8) | OBJ_WEAPON:
		return &Deferred_ship_weapon;
	case (OBJ_WEAPON << 8) | OBJ_SHIP:
		return &Deferred_weapon_ship;
	default:
		return nullptr;
	}
}

void ensure_worker_records(size_t count)
{
	while (Collision_workers.size() > count) {
		Collision_workers.pop_back();
	}
	while (Collision_workers.size() < count) {
		collide_worker_init();
	}
}

// Runs the deferred tests of the working queue and publishes their results in queue order.
void process_working_queue(collision_worker& worker)
{
	for (collision_work_item& item : worker.working) {
		const collision_deferred_test_fn* slot = deferred_slot(item.type_code);
		if (slot == nullptr || *slot == nullptr) {
			dialogs_report_error(__FILE__, __LINE__, "Got non MP-compatible collision type %d!",
				static_cast<int>(item.type_code));
			worker.pending.fetch_sub(1);
			continue;
		}
		collision_work_result result;
		(*slot)(result, item);
		result.a = item.pair.a;
		result.b = item.pair.b;
		result.next_check_time = item.pair.next_check_time;
		{
			std::lock_guard<std::mutex> guard(worker.result_mutex);
			worker.results.push_back(std::move(result));
		}
		worker.processed.fetch_add(1);
		worker.pending.fetch_sub(1);
	}
	worker.working.clear();
}

void take_incoming(collision_worker& worker)
{
	std::lock_guard<std::mutex> guard(worker.queue_mutex);
	std::swap(worker.incoming, worker.working);
	worker.incoming.clear();
}

void apply_result(collision_work_result& result)
{
	collision_pair pair;
	pair.a = result.a;
	pair.b = result.b;
	pair.next_check_time = result.next_check_time;
	if (result.payload.has_value() && result.apply_fn != nullptr) {
		result.apply_fn(&pair, result.payload);
	}
	const uint32_t key =
		(static_cast<uint32_t>(OBJ_INDEX(result.a)) << 16) + static_cast<uint32_t>(OBJ_INDEX(result.b));
	Collision_pair_cache[key].next_check_time = result.never_again ? -1 : result.next_check_time;
}

} // namespace

size_t collide_worker_init()
{
	Collision_workers.push_back(std::make_unique<collision_worker>());
	return Collision_workers.size() - 1;
}

bool collide_set_deferred_test(uint32_t type_code, collision_deferred_test_fn test)
{
	collision_deferred_test_fn* slot = deferred_slot(type_code);
	if (slot == nullptr) {
		return false;
	}
	*slot = test;
	return true;
}

bool collide_has_deferred_test(int type_code)
{
	const collision_deferred_test_fn* slot = deferred_slot(static_cast<uint32_t>(type_code));
	return slot != nullptr && *slot != nullptr;
}

void collide_start_workers()
{
	const size_t threads = threaded_worker_count();
	ensure_worker_records(threads > 0 ? threads : 1);
	// The workers sit at the pool's gate: nothing else touches their records now.
	for (const auto& worker : Collision_workers) {
		worker->processed.store(0);
	}
	Collision_sweep_done.store(false);
	Collision_queueing_done.exchange(false);
	if (threads == 0) {
		return;
	}
	threaded_wait_for_ready(threads);
	threaded_set_collision_task(collide_worker_run);
	threaded_task_spin_up();
}

void collide_queue_to_worker(uint32_t type_code, const collision_pair& pair)
{
	if (Collision_workers.empty()) {
		collide_worker_init();
	}
	size_t chosen = 0;
	uint64_t least = UINT64_MAX;
	for (size_t i = 0; i < Collision_workers.size(); ++i) {
		const uint64_t pending = Collision_workers[i]->pending.load();
		if (pending == 0) {
			chosen = i;
			break;
		}
		if (pending < least) {
			least = pending;
			chosen = i;
		}
	}
	collision_worker& worker = *Collision_workers[chosen];
	std::lock_guard<std::mutex> guard(worker.queue_mutex);
	worker.incoming.push_back({pair, type_code});
	worker.pending.fetch_add(1);
}

void collide_worker_run(size_t worker_index)
{
	// A pool thread without a record (the pool grew after the pass began) has nothing queued.
	if (worker_index >= Collision_workers.size()) {
		return;
	}
	collision_worker& worker = *Collision_workers[worker_index];
	worker.processed.store(0);
	for (;;) {
		if (worker.working.empty() && worker.pending.load() == 0 && Collision_queueing_done.load()) {
			return;
		}
		if (!Collision_sweep_done.load()) {
			std::this_thread::yield();
			continue;
		}
		if (!worker.working.empty()) {
			process_working_queue(worker);
		} else if (worker.pending.load() > 0) {
			take_incoming(worker);
		} else {
			std::this_thread::yield();
		}
	}
}

void collide_apply_worker_results()
{
	Collision_sweep_done.store(true);
	if (threaded_worker_count() == 0 && !Collision_workers.empty()) {
		// No pool threads: the main thread is the only worker.
		collision_worker& worker = *Collision_workers[0];
		take_incoming(worker);
		process_working_queue(worker);
	}

	// Every deferred test of the pass ends before the first result is applied: an apply function
	// changes objects that a test still running on another worker may read.
	for (const auto& worker : Collision_workers) {
		while (worker->pending.load() != 0) {
			std::this_thread::yield();
		}
	}

	ZRK_vector<size_t> remaining;
	ZRK_vector<uint64_t> taken(Collision_workers.size(), 0);
	for (size_t i = 0; i < Collision_workers.size(); ++i) {
		remaining.push_back(i);
	}
	while (!remaining.empty()) {
		bool removed = false;
		for (size_t k = 0; k < remaining.size(); ++k) {
			const size_t index = remaining[k];
			collision_worker& worker = *Collision_workers[index];
			const uint64_t pending = worker.pending.load();
			const uint64_t processed = worker.processed.load();
			if (processed > taken[index]) {
				{
					std::lock_guard<std::mutex> guard(worker.result_mutex);
					std::swap(worker.results, worker.applying);
				}
				for (collision_work_result& result : worker.applying) {
					apply_result(result);
				}
				taken[index] += worker.applying.size();
				worker.applying.clear();
			} else if (pending == 0) {
				{
					std::lock_guard<std::mutex> guard(worker.result_mutex);
					worker.results.clear();
				}
				remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(k));
				removed = true;
				break;
			}
		}
		if (!removed && !remaining.empty()) {
			std::this_thread::yield();
		}
	}
	collide_wait_workers();
}

void collide_wait_workers()
{
	const size_t threads = threaded_worker_count();
	if (threads > 0) {
		// Every worker, not only the first: a worker still inside the loop of this pass would
		// otherwise meet the next pass's counts.
		threaded_wait_for_started(threads);
		Collision_queueing_done.exchange(true);
		threaded_wait_for_ready(threads);
	} else {
		Collision_queueing_done.exchange(true);
	}
}
