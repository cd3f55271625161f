// The collision pass over a generated field: 1,000 ships, debris and asteroids and 2,000 weapons,
// a tenth of them crowded into one corner so that many overlap. The pass runs with the worker pool
// at no threads, one and all the machine's threads, against a floor that finds the same pairs by
// testing every pair of objects and calls the same responses inline. The sort and sweep alone is
// measured against the standard sort over the same sweeps.

#include "bench_ratio.h"

#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "object/collideworker.h"
#include "object/objcollide.h"
#include "ship/ship.h"
#include "utils/threading.h"
#include "weapon/weapon.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

namespace {

// The work a response does: enough arithmetic that a pair costs something, no state changed.
int bench_response(collision_pair* pair)
{
	benchmark::DoNotOptimize(vm_point_distance(&pair->a->pos, &pair->b->pos));
	pair->next_check_time = 1;
	return 0;
}

void bench_deferred(collision_work_result& result, collision_work_item& item)
{
	float d = vm_point_distance(&item.pair.a->pos, &item.pair.b->pos);
	for (int i = 0; i < 32; ++i) {
		d = d * 0.999f + 0.001f * vm_point_distance(&item.pair.a->pos, &item.pair.b->last_pos);
	}
	benchmark::DoNotOptimize(d);
	result.never_again = false;
	item.pair.next_check_time = 1;
}

void build_field()
{
	timer_init();
	obj_init();
	ship_reset_all();
	weapon_reset_all();
	Game_detail_flags |= DETAIL_FLAG_COLLISION;
	Ship_info.resize(1);
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	Weapon_info.resize(1);
	Weapon_info[0].subtype = WP_LASER;
	for (int code : {0x101, 0x106, 0x10d, 0x601, 0xd01, 0x206, 0x602, 0x20d, 0xd02}) {
		collide_set_response(code, bench_response);
	}
	collide_set_deferred_test(0x102, bench_deferred);
	collide_set_deferred_test(0x201, bench_deferred);

	std::mt19937 rng(1234);
	std::uniform_real_distribution<float> wide(0.0f, 4000.0f);
	std::uniform_real_distribution<float> crowded(0.0f, 1000.0f);
	std::uniform_real_distribution<float> unit(0.0f, 1.0f);
	flagset<Object::Object_Flags> collides;
	collides.set(Object::Object_Flags::Collides);
	const auto place = [&](int i) {
		auto& d = i % 10 == 0 ? crowded : wide;
		return vm_make_vec(d(rng), d(rng), d(rng));
	};
	int ships = 0;
	for (int i = 0; i < 1000; ++i) {
		const vec3d pos = place(i);
		if (i % 5 < 2) {
			const int objnum = obj_create(OBJ_SHIP, -1, ships, nullptr, &pos, 30.0f + 50.0f * unit(rng), collides);
			Ships[ships].objnum = objnum;
			Ships[ships].ship_info_index = 0;
			Ships[ships].team = i % 3;
			++ships;
		} else {
			const bool debris = i % 5 == 2 || i % 5 == 3;
			obj_create(debris ? OBJ_DEBRIS : OBJ_ASTEROID, -1, 0, nullptr, &pos,
				debris ? 5.0f + 15.0f * unit(rng) : 20.0f + 40.0f * unit(rng), collides);
		}
	}
	for (int i = 0; i < 2000; ++i) {
		const vec3d pos = place(i);
		const int objnum = obj_create(OBJ_WEAPON, -1, i, nullptr, &pos, 1.0f, collides);
		Weapons[i].objnum = objnum;
		Weapons[i].weapon_info_index = 0;
		Weapons[i].lifeleft = 100.0f;
		object& o = Objects[objnum];
		o.phys_info.vel = vm_make_vec(0, 0, 400.0f);
		o.last_pos = pos;
		o.last_pos.z -= 20.0f;
	}
	obj_merge_created_list();
}

bool overlaps(int a, int b)
{
	for (int axis = 0; axis < 3; ++axis) {
		if (collide_get_collider_endpoint(a, axis, false) < collide_get_collider_endpoint(b, axis, true) ||
			collide_get_collider_endpoint(b, axis, false) < collide_get_collider_endpoint(a, axis, true)) {
			return false;
		}
	}
	return true;
}

size_t pool_threads(int setting)
{
	return setting >= 0 ? static_cast<size_t>(setting) : std::max(1u, std::thread::hardware_concurrency());
}

void engine_pass(benchmark::State& state, int threads)
{
	build_field();
	threaded_workers_start(pool_threads(threads));
	for (auto _ : state) {
		collide_sort_and_sweep();
	}
	threaded_workers_stop();
	Collision_workers.clear();
}

// Every pair of colliders, the same filters' outcome by dispatch row, the response or the
// deferred test called at once.
void floor_pass(benchmark::State& state)
{
	build_field();
	const std::vector<int> colliders(Collider_list.begin(), Collider_list.end());
	for (auto _ : state) {
		for (size_t i = 0; i < colliders.size(); ++i) {
			for (size_t j = i + 1; j < colliders.size(); ++j) {
				object* A = &Objects[colliders[i]];
				object* B = &Objects[colliders[j]];
				if (!overlaps(colliders[i], colliders[j]) || collide_parent_reject(A, B)) {
					continue;
				}
				const int code = collide_type_code(A->type, B->type);
				const collision_dispatch_row* row = collide_dispatch_row(code);
				if (row == nullptr) {
					continue;
				}
				collision_pair pair;
				pair.a = row->swap ? B : A;
				pair.b = row->swap ? A : B;
				if (row->on_worker) {
					collision_work_item item{pair, static_cast<uint32_t>(code)};
					collision_work_result result;
					bench_deferred(result, item);
				} else if (row->response != nullptr) {
					row->response(&pair);
				}
			}
		}
	}
}

// The three sorts and sweeps of a pass, without pair tests.
void engine_sort_and_sweep(benchmark::State& state)
{
	build_field();
	const ZRK_vector<int> colliders = Collider_list;
	ZRK_vector<int> list;
	ZRK_vector<int> first;
	ZRK_vector<int> second;
	for (auto _ : state) {
		list = colliders;
		first.clear();
		second.clear();
		collide_sort_colliders(list, 0, static_cast<int>(list.size()) - 1, 0);
		collide_find_overlaps(first, list, 0, false);
		collide_sort_colliders(first, 0, static_cast<int>(first.size()) - 1, 1);
		collide_find_overlaps(second, first, 1, false);
		first.clear();
		collide_sort_colliders(second, 0, static_cast<int>(second.size()) - 1, 2);
		collide_find_overlaps(first, second, 2, false);
		benchmark::DoNotOptimize(first.data());
	}
}

void std_sort(ZRK_vector<int>& list, int axis)
{
	std::sort(list.begin(), list.end(), [axis](int a, int b) {
		return collide_get_collider_endpoint(a, axis, true) < collide_get_collider_endpoint(b, axis, true);
	});
}

void floor_sort_and_sweep(benchmark::State& state)
{
	build_field();
	const ZRK_vector<int> colliders = Collider_list;
	ZRK_vector<int> list;
	ZRK_vector<int> first;
	ZRK_vector<int> second;
	for (auto _ : state) {
		list = colliders;
		first.clear();
		second.clear();
		std_sort(list, 0);
		collide_find_overlaps(first, list, 0, false);
		std_sort(first, 1);
		collide_find_overlaps(second, first, 1, false);
		first.clear();
		std_sort(second, 2);
		collide_find_overlaps(first, second, 2, false);
		benchmark::DoNotOptimize(first.data());
	}
}

} // namespace

int main(int argc, char** argv)
{
	const std::pair<const char*, int> pools[] = {{"CollisionPass/threads:0", 0}, {"CollisionPass/threads:1", 1},
		{"CollisionPass/threads:all", -1}};
	for (const auto& [row, threads] : pools) {
		bench::add_pair(
			row, 1.0, [threads = threads](benchmark::State& state) { engine_pass(state, threads); },
			[](benchmark::State& state) { floor_pass(state); },
			[](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
	}
	bench::add_pair("SortAndSweep", 1.5, engine_sort_and_sweep, floor_sort_and_sweep,
		[](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); });
	return bench::run_with_ratios(argc, argv);
}
