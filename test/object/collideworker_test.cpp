// The collision workers: the choice of worker, the application of results at the end of a pass,
// the refusal of codes without a deferred test, and a pass that gives the same results with no
// pool threads, one and several, while main-thread responses move the objects the deferred tests
// read.

#include "collide_fixture.h"

#include "utils/threading.h"

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

namespace {

using test::CollideWorld;

class CollideWorkers : public CollideWorld {
  protected:
	void TearDown() override
	{
		threaded_workers_stop();
		Collision_workers.clear();
		CollideWorld::TearDown();
	}
};

TEST_F(CollideWorkers, QueueingPicksTheFirstIdleWorkerElseTheLeastLoaded)
{
	struct Case {
		std::vector<uint64_t> pending;
		size_t chosen;
	};
	const Case cases[] = {
		{{2, 0, 1}, 1},
		{{0, 0, 0}, 0},
		{{2, 1, 1}, 1},
		{{3, 3, 3}, 0},
		{{4, 3, 0}, 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "chosen " << c.chosen);
		Collision_workers.clear();
		for (uint64_t p : c.pending) {
			Collision_workers[collide_worker_init()]->pending = p;
		}
		collide_queue_to_worker(0x102, collision_pair());
		for (size_t i = 0; i < c.pending.size(); ++i) {
			const bool is_chosen = i == c.chosen;
			EXPECT_EQ(Collision_workers[i]->incoming.size(), is_chosen ? 1u : 0u);
			EXPECT_EQ(Collision_workers[i]->pending.load(), c.pending[i] + (is_chosen ? 1 : 0));
		}
	}
	Collision_workers.clear();
}

// What the deferred spy answers for a target slot: never again, a payload, and the delay it sets.
struct DeferredAnswer {
	bool never_again = false;
	bool payload = true;
	int delay_ms = 700;
};
std::map<int, DeferredAnswer> Deferred_answers;
std::vector<std::tuple<int, int, int, int>> Applied; // a, b, next_check_time, payload value

void apply_spy(collision_pair* pair, std::any& payload)
{
	Applied.emplace_back(OBJ_INDEX(pair->a), OBJ_INDEX(pair->b), pair->next_check_time, std::any_cast<int>(payload));
}

void deferred_spy(collision_work_result& result, collision_work_item& item)
{
	const DeferredAnswer answer = Deferred_answers[OBJ_INDEX(item.pair.b)];
	item.pair.next_check_time = timestamp_from_delta_legacy(answer.delay_ms);
	result.never_again = answer.never_again;
	if (answer.payload) {
		result.payload = OBJ_INDEX(item.pair.b) * 10;
	}
	result.apply_fn = apply_spy;
}

TEST_F(CollideWorkers, ResultsApplyAtTheEndOfThePassInQueueOrder)
{
	collide_set_deferred_test(0x102, deferred_spy);
	collide_set_deferred_test(0x201, deferred_spy);
	const int ship_obj = make_ship(vm_zero_vector, 20, 1);
	const int hit = make_weapon(vm_make_vec(0, 0, 1), 1);
	const int never = make_weapon(vm_make_vec(0, 1, 0), 1);
	const int quiet = make_weapon(vm_make_vec(1, 0, 0), 1);
	Deferred_answers = {{hit, {false, true, 700}}, {never, {true, true, 700}}, {quiet, {false, false, 900}}};
	Applied.clear();

	collide_start_workers();
	for (int w : {hit, never, quiet}) {
		collide_pair(&Objects[w], &Objects[ship_obj]);
	}
	EXPECT_TRUE(Applied.empty());
	EXPECT_EQ(entry(ship_obj, hit)->next_check_time, 1);
	collide_apply_worker_results();

	const int t700 = timestamp_from_delta_legacy(700);
	EXPECT_EQ(Applied, (std::vector<std::tuple<int, int, int, int>>{
						   {ship_obj, hit, t700, hit * 10}, {ship_obj, never, t700, never * 10}}));
	EXPECT_EQ(entry(ship_obj, hit)->next_check_time, t700);
	EXPECT_EQ(entry(ship_obj, never)->next_check_time, -1);
	EXPECT_EQ(entry(ship_obj, quiet)->next_check_time, timestamp_from_delta_legacy(900));
	EXPECT_TRUE(Collision_queueing_done.load());
	EXPECT_EQ(Collision_workers[0]->pending.load(), 0u);
}

TEST_F(CollideWorkers, AnItemWithoutADeferredTestIsReportedAndReleased)
{
	const int a = make_ship(vm_zero_vector, 5);
	const int b = make(OBJ_DEBRIS, vm_zero_vector, 5);
	collide_start_workers();
	collision_pair pair;
	pair.a = &Objects[a];
	pair.b = &Objects[b];
	collide_queue_to_worker(0x106, pair);
	collide_apply_worker_results();
	ASSERT_FALSE(presenter->boxes.empty());
	EXPECT_NE(presenter->boxes.back().message.find("Got non MP-compatible collision type 262!"), std::string::npos);
	EXPECT_EQ(Collision_workers[0]->pending.load(), 0u);
	EXPECT_FALSE(collide_set_deferred_test(0x106, deferred_spy));
}

// A field of overlapping ships and weapons. The main-thread ship-ship response pushes both ships
// apart; the deferred ship-weapon test measures the distance from ship to weapon and reports a hit
// inside a threshold, and applying a hit knocks the weapon away, so that what a deferred test reads
// depends on the main thread's work before and after it in the same pass.
struct FieldHit {
	int ship;
	int weapon;
	float distance;
	bool operator<(const FieldHit& o) const { return std::tie(ship, weapon) < std::tie(o.ship, o.weapon); }
	bool operator==(const FieldHit& o) const
	{
		return ship == o.ship && weapon == o.weapon && distance == o.distance;
	}
};
std::vector<FieldHit> Field_hits;

int push_apart(collision_pair* pair)
{
	pair->a->pos.x -= 1.0f;
	pair->b->pos.x += 1.0f;
	return 0;
}

void apply_field_hit(collision_pair* pair, std::any& payload)
{
	Field_hits.push_back({OBJ_INDEX(pair->a), OBJ_INDEX(pair->b), std::any_cast<float>(payload)});
	// Knocks the weapon away: other ships' deferred tests of the same pass must not see it move.
	pair->b->pos.y += 1000.0f;
	pair->b->flags.set(Object::Object_Flags::Should_be_dead);
}

void measure_field_hit(collision_work_result& result, collision_work_item& item)
{
	const float distance = vm_point_distance(&item.pair.a->pos, &item.pair.b->pos);
	if (distance < item.pair.a->radius * 0.8f) {
		result.payload = distance;
		result.apply_fn = apply_field_hit;
		result.never_again = true;
	} else {
		item.pair.next_check_time = timestamp_from_delta_legacy(static_cast<int>(distance) * 10);
	}
}

struct FieldOutcome {
	std::vector<FieldHit> hits;
	std::map<uint32_t, int> cache;
	std::vector<float> ship_x;
};

FieldOutcome run_field(CollideWorld& world, size_t threads)
{
	CollideWorld::reset_clock();
	obj_init();
	world.ship_reset_slots();
	world.weapon_reset_slots();
	Field_hits.clear();
	std::mt19937 rng(11);
	std::uniform_real_distribution<float> coord(0.0f, 200.0f);
	std::vector<int> ships;
	for (int i = 0; i < 40; ++i) {
		ships.push_back(world.make_ship(vm_make_vec(coord(rng), coord(rng), coord(rng)), 20.0f, i % 3));
	}
	for (int i = 0; i < 200; ++i) {
		world.make_weapon(vm_make_vec(coord(rng), coord(rng), coord(rng)), 1.0f, -1, 0, 300.0f, 10.0f);
	}
	threaded_workers_start(threads);
	for (int pass = 0; pass < 12; ++pass) {
		collide_sort_and_sweep();
		obj_delete_all_that_should_be_dead();
		CollideWorld::advance_ms(40);
	}
	threaded_workers_stop();

	FieldOutcome outcome;
	outcome.hits = Field_hits;
	std::sort(outcome.hits.begin(), outcome.hits.end());
	for (const auto& item : Collision_pair_cache) {
		outcome.cache[item.first] = item.second.next_check_time;
	}
	for (int s : ships) {
		outcome.ship_x.push_back(Objects[s].pos.x);
	}
	return outcome;
}

TEST_F(CollideWorkers, APassGivesTheSameResultsWithNoOneAndManyWorkers)
{
	collide_set_response(0x101, push_apart);
	collide_set_deferred_test(0x102, measure_field_hit);
	collide_set_deferred_test(0x201, measure_field_hit);
	const FieldOutcome inline_run = run_field(*this, 0);
	ASSERT_FALSE(inline_run.hits.empty());
	ASSERT_FALSE(inline_run.cache.empty());
	for (size_t threads : {1u, 4u}) {
		SCOPED_TRACE(testing::Message() << threads << " pool threads");
		const FieldOutcome threaded = run_field(*this, threads);
		EXPECT_EQ(threaded.hits, inline_run.hits);
		EXPECT_EQ(threaded.cache, inline_run.cache);
		EXPECT_EQ(threaded.ship_x, inline_run.ship_x);
	}
}

TEST_F(CollideWorkers, APassWithoutShipWeaponPairsEndsWithEveryWorkerIdle)
{
	collide_set_deferred_test(0x102, measure_field_hit);
	make_ship(vm_zero_vector, 5);
	threaded_workers_start(3);
	for (int pass = 0; pass < 3; ++pass) {
		collide_sort_and_sweep();
	}
	EXPECT_TRUE(Collision_queueing_done.load());
	EXPECT_EQ(Collision_workers.size(), 3u);
	for (const auto& worker : Collision_workers) {
		EXPECT_EQ(worker->pending.load(), 0u);
		EXPECT_EQ(worker->processed.load(), 0u);
	}
	EXPECT_FALSE(threaded_start_flag());
}

} // namespace
