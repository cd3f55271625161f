// The collision pair manager: the sort (equal ends go left, NaN), the sweep's output and pair
// order, the filters, the dispatch table's order of objects, the pair cache with its stale
// signatures and rechecks, the early-outs of a pair's first test, and the pass switches.

#include "collide_fixture.h"
#include "asteroid/asteroid.h"
#include "object/collidedebrisship.h"
#include "object/collidedebrisweapon.h"
#include "object/collideshipship.h"
#include "object/collideweaponweapon.h"

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

using Object::Object_Flags;
using test::CollideWorld;
using test::SeenPair;
using test::seen_pairs;
using test::spy_answer;
using test::spy_response;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

class CollidePairs : public CollideWorld {
  protected:
	// Debris objects whose low end on x is the given value (radius 1).
	std::vector<int> debris_with_low_x(const std::vector<float>& lows)
	{
		std::vector<int> objs;
		for (float low : lows) {
			objs.push_back(make(OBJ_DEBRIS, vm_make_vec(low + 1.0f, 0, 0), 1.0f));
		}
		return objs;
	}

	// Ships covering [low, high] on x.
	std::vector<int> ships_on_x(const std::vector<std::pair<float, float>>& spans)
	{
		std::vector<int> objs;
		for (const auto& s : spans) {
			objs.push_back(make_ship(vm_make_vec((s.first + s.second) / 2, 0, 0), (s.second - s.first) / 2));
		}
		return objs;
	}

	static void install_spy_everywhere()
	{
		for (int code : test::all_row_codes()) {
			collide_set_response(code, spy_response);
		}
	}
};

// The sort the pair manager is written from: recursion on the left part, a loop on the right.
void reference_sort(std::vector<int>& list, int left, int right, int axis)
{
	while (right > left) {
		const int pivot_index = left + (right - left) / 2;
		const float pivot = collide_get_collider_endpoint(list[pivot_index], axis, true);
		std::swap(list[pivot_index], list[right]);
		int store = left;
		for (int j = left; j < right; ++j) {
			if (pivot >= collide_get_collider_endpoint(list[j], axis, true)) {
				std::swap(list[store++], list[j]);
			}
		}
		std::swap(list[right], list[store]);
		reference_sort(list, left, store - 1, axis);
		left = store + 1;
	}
}

TEST_F(CollidePairs, SortOrdersByLowEndWithEqualEndsLeftOfThePivotAndNaNWhereComparisonsLeaveIt)
{
	struct Case {
		const char* name;
		std::vector<float> lows;
		// Positions in `lows` of the objects, in sorted order.
		std::vector<int> expected;
	};
	const Case cases[] = {
		{"reversed", {5, 3, 1}, {2, 1, 0}},
		{"already sorted", {1, 3, 5}, {0, 1, 2}},
		{"three equal: the pivot ends right of its equals", {2, 2, 2}, {2, 0, 1}},
		{"a NaN never compares low: it stays right", {NaN, 1, 0}, {2, 1, 0}},
		{"a NaN pivot takes nothing left of it", {0, NaN, 1}, {1, 0, 2}},
		{"single", {4}, {0}},
		{"empty", {}, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		obj_init();
		const std::vector<int> objs = debris_with_low_x(c.lows);
		std::vector<int> list = objs;
		collide_sort_colliders(list, 0, static_cast<int>(list.size()) - 1, 0);
		std::vector<int> expected;
		for (int i : c.expected) {
			expected.push_back(objs[static_cast<size_t>(i)]);
		}
		EXPECT_EQ(list, expected);
	}
}

TEST_F(CollidePairs, SortLeavesTheSameOrderAsRecursingOnTheLeftPartWithManyEqualEnds)
{
	std::mt19937 rng(7);
	std::uniform_int_distribution<int> low(0, 5);
	std::vector<float> lows;
	for (int i = 0; i < 300; ++i) {
		lows.push_back(i % 17 == 0 ? NaN : static_cast<float>(low(rng)));
	}
	const std::vector<int> objs = debris_with_low_x(lows);
	std::vector<int> engine = objs;
	std::shuffle(engine.begin(), engine.end(), rng);
	std::vector<int> reference = engine;
	collide_sort_colliders(engine, 0, static_cast<int>(engine.size()) - 1, 0);
	reference_sort(reference, 0, static_cast<int>(reference.size()) - 1, 0);
	EXPECT_EQ(engine, reference);
}

TEST_F(CollidePairs, SortRejectsAnAxisOutsideXYZ)
{
	const std::vector<int> objs = debris_with_low_x({3, 1});
	std::vector<int> list = objs;
	collide_sort_colliders(list, 0, 1, 3);
	EXPECT_EQ(list, objs);
	EXPECT_FALSE(presenter->boxes.empty());
}

TEST_F(CollidePairs, SweepListsOverlappingObjectsOnceAndTestsLaterAgainstEarlier)
{
	struct Case {
		const char* name;
		std::vector<std::pair<float, float>> spans; // already in sorted order
		std::vector<int> out;
		std::vector<std::pair<int, int>> pairs; // (later, earlier), as positions in spans
	};
	const Case cases[] = {
		{"chain", {{0, 2}, {1, 3}, {2.5f, 5}}, {0, 1, 2}, {{1, 0}, {2, 1}}},
		{"apart", {{0, 1}, {5, 6}}, {}, {}},
		{"high end equal to the next low end overlaps", {{0, 1}, {1, 2}}, {0, 1}, {{1, 0}}},
		{"two groups", {{0, 1}, {0.5f, 2}, {10, 11}, {10.5f, 12}}, {0, 1, 2, 3}, {{1, 0}, {3, 2}}},
		{"one long object holds two short ones", {{0, 10}, {1, 2}, {3, 4}}, {0, 1, 2}, {{1, 0}, {2, 0}}},
		{"a lone object before a group", {{-10, -9}, {0, 2}, {1, 3}}, {1, 2}, {{2, 1}}},
	};
	collide_set_response(0x101, spy_response);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		obj_init();
		seen_pairs().clear();
		const std::vector<int> objs = ships_on_x(c.spans);
		std::vector<int> out;
		collide_find_overlaps(out, objs, 0, true);
		std::vector<int> expected_out;
		for (int i : c.out) {
			expected_out.push_back(objs[static_cast<size_t>(i)]);
		}
		EXPECT_EQ(out, expected_out);
		std::vector<SeenPair> expected_pairs;
		for (const auto& p : c.pairs) {
			expected_pairs.push_back({0x101, objs[static_cast<size_t>(p.first)], objs[static_cast<size_t>(p.second)]});
		}
		EXPECT_EQ(seen_pairs(), expected_pairs);
	}
}

TEST_F(CollidePairs, SweepWithoutCheckTestsNothing)
{
	collide_set_response(0x101, spy_response);
	const std::vector<int> objs = ships_on_x({{0, 2}, {1, 3}});
	std::vector<int> out;
	collide_find_overlaps(out, objs, 0, false);
	EXPECT_EQ(out, objs);
	EXPECT_TRUE(seen_pairs().empty());
}

TEST_F(CollidePairs, ExtentsOfShipsWeaponsAndBeams)
{
	const int ship = make_ship(vm_make_vec(1, 2, 3), 2.0f);
	// A weapon covers its whole last-frame path, widened by its radius.
	const int weapon = make_weapon(vm_make_vec(0, 0, 50), 1.0f, -1, 0, 100.0f, 100.0f);
	Beams[3].last_start = vm_make_vec(10, -5, 0);
	Beams[3].last_shot = vm_make_vec(-10, 5, 0);
	const int beam_obj = make(OBJ_BEAM, vm_zero_vector, 100.0f, -1, 3);
	struct Case {
		int objnum;
		int axis;
		float low;
		float high;
	};
	const Case cases[] = {
		{ship, 0, -1, 3}, {ship, 2, 1, 5}, {weapon, 2, -51, 51}, {weapon, 0, -1, 1}, {beam_obj, 0, -10, 10}, {beam_obj, 1, -5, 5},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "object " << c.objnum << " axis " << c.axis);
		EXPECT_FLOAT_EQ(collide_get_collider_endpoint(c.objnum, c.axis, true), c.low);
		EXPECT_FLOAT_EQ(collide_get_collider_endpoint(c.objnum, c.axis, false), c.high);
	}
	Beams[3] = beam();
}

TEST_F(CollidePairs, PairFiltersSkipSameUncollidableImmobileAndParentedPairs)
{
	install_spy_everywhere();
	struct Case {
		const char* name;
		std::function<std::pair<int, int>(CollidePairs&)> setup;
		bool tested;
	};
	const vec3d o = vm_zero_vector;
	const Case cases[] = {
		{"two ships", [&](CollidePairs& t) { return std::make_pair(t.make_ship(o, 5), t.make_ship(o, 5)); }, true},
		{"an object with itself",
			[&](CollidePairs& t) {
				const int s = t.make_ship(o, 5);
				return std::make_pair(s, s);
			},
			false},
		{"one without Collides",
			[&](CollidePairs& t) {
				const int a = t.make_ship(o, 5);
				Objects[a].flags.remove(Object_Flags::Collides);
				return std::make_pair(a, t.make_ship(o, 5));
			},
			false},
		{"both immobile",
			[&](CollidePairs& t) {
				const int a = t.make_ship(o, 5);
				const int b = t.make_ship(o, 5);
				Objects[a].flags.set(Object_Flags::Immobile);
				Objects[b].flags.set(Object_Flags::Immobile);
				return std::make_pair(a, b);
			},
			false},
		{"one immobile",
			[&](CollidePairs& t) {
				const int a = t.make_ship(o, 5);
				Objects[a].flags.set(Object_Flags::Immobile);
				return std::make_pair(a, t.make_ship(o, 5));
			},
			true},
		{"both fixed in position and orientation",
			[&](CollidePairs& t) {
				const int a = t.make_ship(o, 5);
				const int b = t.make_ship(o, 5);
				for (int n : {a, b}) {
					Objects[n].flags.set(Object_Flags::Dont_change_position);
					Objects[n].flags.set(Object_Flags::Dont_change_orientation);
				}
				return std::make_pair(a, b);
			},
			false},
		{"both fixed in position only",
			[&](CollidePairs& t) {
				const int a = t.make_ship(o, 5);
				const int b = t.make_ship(o, 5);
				Objects[a].flags.set(Object_Flags::Dont_change_position);
				Objects[b].flags.set(Object_Flags::Dont_change_position);
				return std::make_pair(a, b);
			},
			true},
		{"a ship and an object it launched",
			[&](CollidePairs& t) {
				const int s = t.make_ship(o, 5);
				return std::make_pair(s, t.make(OBJ_ASTEROID, o, 1, s));
			},
			false},
		{"an object and the ship that launched it",
			[&](CollidePairs& t) {
				const int s = t.make_ship(o, 5);
				return std::make_pair(t.make(OBJ_ASTEROID, o, 1, s), s);
			},
			false},
		{"a launched object that collides with its parent",
			[&](CollidePairs& t) {
				const int s = t.make_ship(o, 5);
				const int w = t.make(OBJ_ASTEROID, o, 1, s);
				Objects[w].flags.set(Object_Flags::Collides_with_parent);
				return std::make_pair(s, w);
			},
			true},
		{"a ship and its own debris",
			[&](CollidePairs& t) {
				const int s = t.make_ship(o, 5);
				return std::make_pair(t.make(OBJ_DEBRIS, o, 2, s), s);
			},
			true},
		{"a ship and a waypoint",
			[&](CollidePairs& t) { return std::make_pair(t.make_ship(o, 5), t.make(OBJ_WAYPOINT, o, 1)); }, false},
		{"two props",
			[&](CollidePairs& t) { return std::make_pair(t.make(OBJ_PROP, o, 1), t.make(OBJ_PROP, o, 1)); }, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		obj_init();
		seen_pairs().clear();
		const auto objs = c.setup(*this);
		collide_pair(&Objects[objs.first], &Objects[objs.second]);
		EXPECT_EQ(!seen_pairs().empty(), c.tested);
	}
}

TEST_F(CollidePairs, EveryResponseGetsItsObjectsInTheFixedTypeOrder)
{
	install_spy_everywhere();
	// The rank of a type as `a`: beam; debris or asteroid; prop; ship; weapon.
	const auto rank = [](int type) {
		switch (type) {
		case OBJ_BEAM:
			return 0;
		case OBJ_DEBRIS:
		case OBJ_ASTEROID:
			return 1;
		case OBJ_PROP:
			return 2;
		case OBJ_SHIP:
			return 3;
		default:
			return 4;
		}
	};
	const auto make_of = [&](int type) {
		switch (type) {
		case OBJ_SHIP:
			return make_ship(vm_zero_vector, 5);
		case OBJ_WEAPON:
			return make_weapon(vm_zero_vector, 1, -1, 1);
		default:
			return make(type, vm_zero_vector, 2);
		}
	};
	const std::vector<int> codes = test::all_row_codes();
	EXPECT_EQ(codes.size(), static_cast<size_t>(COLLISION_DISPATCH_ROWS));
	for (int code : codes) {
		const collision_dispatch_row* row = collide_dispatch_row(code);
		if (row->on_worker) {
			continue;
		}
		SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << code);
		obj_init();
		seen_pairs().clear();
		const int first = make_of(code >> 8);
		const int second = make_of(code & 0xFF);
		collide_pair(&Objects[first], &Objects[second]);
		ASSERT_EQ(seen_pairs().size(), 1u);
		const SeenPair seen = seen_pairs()[0];
		EXPECT_LE(rank(Objects[seen.a].type), rank(Objects[seen.b].type));
		EXPECT_EQ(row->swap, seen.a == second && code >> 8 != (code & 0xFF));
	}
}

TEST_F(CollidePairs, DispatchRowsAndTheirColumns)
{
	struct Case {
		int code;
		bool exists;
		bool swap;
		bool beam_pretest;
		bool on_worker;
	};
	const Case cases[] = {
		{0x101, true, false, false, false}, {0x102, true, false, false, true}, {0x201, true, true, false, true},
		{0x106, true, true, false, false}, {0x60f, true, true, true, false}, {0xf0d, true, false, true, false},
		{0x1106, true, true, false, false}, {0x611, true, false, false, false}, {0x1111, false, false, false, false},
		{0x105, false, false, false, false}, {0x60d, false, false, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << c.code);
		const collision_dispatch_row* row = collide_dispatch_row(c.code);
		ASSERT_EQ(row != nullptr, c.exists);
		EXPECT_EQ(collide_set_response(c.code, nullptr), c.exists);
		if (row == nullptr) {
			continue;
		}
		EXPECT_EQ(row->swap, c.swap);
		EXPECT_EQ(row->beam_pretest, c.beam_pretest);
		EXPECT_EQ(row->on_worker, c.on_worker);
	}
}

TEST_F(CollidePairs, ARowWithoutResponseTestsNothingAndCachesNothing)
{
	const int a = make_ship(vm_zero_vector, 5);
	const int b = make_ship(vm_zero_vector, 5);
	collide_pair(&Objects[a], &Objects[b]);
	EXPECT_TRUE(Collision_pair_cache.empty());
}

std::vector<std::pair<int, int>> Beam_pretests;
int Beam_pretest_answer = 0;
int record_beam_pretest(object* beam_obj, object* other)
{
	Beam_pretests.emplace_back(OBJ_INDEX(beam_obj), OBJ_INDEX(other));
	return Beam_pretest_answer;
}

TEST_F(CollidePairs, BeamRowsAskTheBeamFirst)
{
	install_spy_everywhere();
	collide_seam::beam_collide_early_out = record_beam_pretest;
	for (int answer : {0, 1}) {
		for (bool beam_first : {true, false}) {
			SCOPED_TRACE(testing::Message() << "early-out " << answer << ", beam first " << beam_first);
			obj_init();
			seen_pairs().clear();
			Beam_pretests.clear();
			Beam_pretest_answer = answer;
			const int beam_obj = make(OBJ_BEAM, vm_zero_vector, 1);
			const int asteroid = make(OBJ_ASTEROID, vm_zero_vector, 1);
			if (beam_first) {
				collide_pair(&Objects[beam_obj], &Objects[asteroid]);
			} else {
				collide_pair(&Objects[asteroid], &Objects[beam_obj]);
			}
			EXPECT_EQ(Beam_pretests, (std::vector<std::pair<int, int>>{{beam_obj, asteroid}}));
			if (answer != 0) {
				EXPECT_TRUE(seen_pairs().empty());
			} else {
				EXPECT_EQ(seen_pairs(), (std::vector<SeenPair>{{0xf0d, beam_obj, asteroid}}));
			}
		}
	}
}

TEST_F(CollidePairs, WeaponPairsNeedHitPointsAndPutTheWeaponWithThemSecond)
{
	collide_set_response(0x202, spy_response);
	Weapon_info.resize(3);
	Weapon_info[2].weapon_hitpoints = 25;
	struct Case {
		int class_a;
		int class_b;
		bool tested;
		bool swapped;
	};
	// Class 0 has no hit points; classes 1 and 2 have some.
	const Case cases[] = {
		{1, 0, true, true},
		{0, 1, true, false},
		{1, 2, true, false},
		{0, 0, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "classes " << c.class_a << ", " << c.class_b);
		obj_init();
		weapon_reset_slots();
		seen_pairs().clear();
		const int a = make_weapon(vm_zero_vector, 1, -1, c.class_a);
		const int b = make_weapon(vm_zero_vector, 1, -1, c.class_b);
		collide_pair(&Objects[a], &Objects[b]);
		if (!c.tested) {
			EXPECT_TRUE(seen_pairs().empty());
			continue;
		}
		ASSERT_EQ(seen_pairs().size(), 1u);
		EXPECT_EQ(seen_pairs()[0].a, c.swapped ? b : a);
		EXPECT_EQ(seen_pairs()[0].b, c.swapped ? a : b);
	}
}

TEST_F(CollidePairs, CacheKeepsAPairUntilItIsDueAndForgetsNeverAgainOnlyForNewObjects)
{
	collide_set_response(0x101, spy_response);
	const int a = make_ship(vm_zero_vector, 5);
	const int b = make_ship(vm_zero_vector, 5);
	const auto test_pair = [&] {
		seen_pairs().clear();
		collide_pair(&Objects[a], &Objects[b]);
		return !seen_pairs().empty();
	};

	spy_answer().next_check_delay_ms = 500;
	EXPECT_TRUE(test_pair());
	const collision_pair_cache_entry* e = entry(a, b);
	ASSERT_NE(e, nullptr);
	EXPECT_TRUE(e->initialized);
	EXPECT_EQ(e->a, &Objects[a]);
	EXPECT_EQ(e->b, &Objects[b]);
	EXPECT_EQ(e->signature_a, Objects[a].signature);
	EXPECT_EQ(e->signature_b, Objects[b].signature);
	EXPECT_EQ(e->next_check_time, timestamp_from_delta_legacy(500));

	advance_ms(499);
	EXPECT_FALSE(test_pair());
	advance_ms(1);
	spy_answer() = {1, 0};
	EXPECT_TRUE(test_pair());
	EXPECT_EQ(entry(a, b)->next_check_time, -1);
	advance_ms(100'000);
	EXPECT_FALSE(test_pair());

	// Another object in slot b: the old entry is refilled and the pair is due at once.
	Objects[b].signature = Object_next_signature++;
	spy_answer() = {0, 0};
	EXPECT_TRUE(test_pair());
	EXPECT_EQ(entry(a, b)->signature_b, Objects[b].signature);
	EXPECT_EQ(entry(a, b)->next_check_time, 1);
	EXPECT_TRUE(test_pair());
}

TEST_F(CollidePairs, RecheckMakesCachedPairsDueAndDropsStaleEntries)
{
	collide_set_response(0x101, spy_response);
	const int a = make_ship(vm_zero_vector, 5);
	const int b = make_ship(vm_zero_vector, 5);
	const int c = make_ship(vm_make_vec(1000, 0, 0), 5);
	spy_answer() = {1, 0};
	collide_sort_and_sweep();
	ASSERT_EQ(seen_pairs().size(), 1u);
	EXPECT_EQ(std::minmax(seen_pairs()[0].a, seen_pairs()[0].b), std::minmax(a, b));
	const uint32_t pair_key = key(seen_pairs()[0].a, seen_pairs()[0].b);
	ASSERT_EQ(Collision_pair_cache.at(pair_key).next_check_time, -1);
	// A stale entry: its second object has gone from the slot since.
	Collision_pair_cache[key(a, c)] = {&Objects[a], &Objects[c], Objects[a].signature, Objects[c].signature + 1, -1, true};

	collide_request_recheck(&Objects[a]);
	collide_request_recheck(&Objects[a]);
	EXPECT_TRUE(Objects[a].flags[Object_Flags::Collision_recheck]);
	EXPECT_EQ(Collision_recheck_objects.size(), 1u);

	seen_pairs().clear();
	spy_answer() = {0, 0};
	collide_sort_and_sweep();
	EXPECT_EQ(seen_pairs().size(), 1u);
	EXPECT_EQ(Collision_pair_cache.count(key(a, c)), 0u);
	EXPECT_FALSE(Objects[a].flags[Object_Flags::Collision_recheck]);
	EXPECT_TRUE(Collision_recheck_objects.empty());
	EXPECT_EQ(Collision_pair_cache.at(pair_key).next_check_time, 1);
}

std::vector<SeenPair> Deferred_seen;
void record_deferred(collision_work_result&, collision_work_item& item)
{
	Deferred_seen.push_back({static_cast<int>(item.type_code), OBJ_INDEX(item.pair.a), OBJ_INDEX(item.pair.b)});
}

TEST_F(CollidePairs, OwnTeamLasersNeverTestAgainstTheTeamsSmallShips)
{
	collide_set_deferred_test(0x102, record_deferred);
	collide_set_deferred_test(0x201, record_deferred);
	struct Case {
		const char* name;
		int shooter_team;
		int target_class;
		int weapon_class;
		bool player_shooter;
		bool stale_parent;
		bool never;
	};
	const Case cases[] = {
		{"own team's laser at a fighter", 0, 0, 0, false, false, true},
		{"another team's laser", 1, 0, 0, false, false, false},
		{"at a cruiser", 0, 1, 0, false, false, false},
		{"a missile", 0, 0, 1, false, false, false},
		{"the player's laser", 0, 0, 0, true, false, false},
		{"a laser of a shooter that has gone", 0, 0, 0, false, true, false},
	};
	for (const Case& c : cases) {
		for (bool weapon_first : {false, true}) {
			SCOPED_TRACE(testing::Message() << c.name << (weapon_first ? ", weapon first" : ", ship first"));
			obj_init();
			ship_reset_slots();
			weapon_reset_slots();
			Deferred_seen.clear();
			const int shooter = make_ship(vm_make_vec(0, 0, -100), 5, c.shooter_team);
			if (c.player_shooter) {
				Objects[shooter].flags.set(Object_Flags::Player_ship);
			}
			const int target = make_ship(vm_zero_vector, 5, 0, c.target_class);
			const int weapon_obj = make_weapon(vm_zero_vector, 1, shooter, c.weapon_class);
			if (c.stale_parent) {
				Objects[shooter].signature = Object_next_signature++;
			}
			collide_start_workers();
			if (weapon_first) {
				collide_pair(&Objects[weapon_obj], &Objects[target]);
			} else {
				collide_pair(&Objects[target], &Objects[weapon_obj]);
			}
			collide_apply_worker_results();
			const collision_pair_cache_entry* e = entry(target, weapon_obj);
			ASSERT_NE(e, nullptr);
			EXPECT_EQ(e->next_check_time == -1, c.never);
			EXPECT_EQ(Deferred_seen.size(), c.never ? 0u : 1u);
			if (!c.never) {
				EXPECT_EQ(Deferred_seen[0], (SeenPair{weapon_first ? 0x201 : 0x102, target, weapon_obj}));
			}
		}
	}
}

TEST_F(CollidePairs, HopelessDebrisWeaponPairsAreDroppedOnTheirFirstTest)
{
	collide_set_response(0x602, spy_response);
	collide_set_response(0x206, spy_response);
	struct Case {
		const char* name;
		vec3d debris_pos;
		float speed;
		bool turns;
		bool player_shooter;
		bool never;
	};
	const Case cases[] = {
		{"the debris lies ahead within reach", vm_make_vec(0, 0, 390), 200, false, true, false},
		{"the debris lies behind the laser", vm_make_vec(0, 0, -100), 200, false, true, true},
		{"too far for the weapon's life", vm_make_vec(0, 0, 2000), 200, false, true, true},
		{"a turning weapon is never judged early", vm_make_vec(0, 0, -100), 200, true, true, false},
		{"an AI shot passing close by", vm_make_vec(0, 0, 100), 200, false, false, true},
		{"an AI shot far enough away", vm_make_vec(0, 0, 390), 200, false, false, false},
	};
	Weapon_info[0].wi_flags.remove(Weapon::Info_Flags::Turns);
	for (const Case& c : cases) {
		for (bool weapon_first : {false, true}) {
			SCOPED_TRACE(testing::Message() << c.name << (weapon_first ? ", weapon first" : ", debris first"));
			obj_init();
			ship_reset_slots();
			weapon_reset_slots();
			seen_pairs().clear();
			if (c.turns) {
				Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Turns);
			} else {
				Weapon_info[0].wi_flags.remove(Weapon::Info_Flags::Turns);
			}
			const int shooter = make_ship(vm_make_vec(5000, 0, 0), 5);
			if (c.player_shooter) {
				Objects[shooter].flags.set(Object_Flags::Player_ship);
			}
			// A laser at the origin flying +z for 2 more seconds; debris of radius 10.
			const int weapon_obj = make_weapon(vm_zero_vector, 1, shooter, 0, c.speed);
			Weapons[Objects[weapon_obj].instance].lifeleft = 2.0f;
			const int debris = make(OBJ_DEBRIS, c.debris_pos, 10);
			if (weapon_first) {
				collide_pair(&Objects[weapon_obj], &Objects[debris]);
			} else {
				collide_pair(&Objects[debris], &Objects[weapon_obj]);
			}
			const collision_pair_cache_entry* e = entry(debris, weapon_obj);
			ASSERT_NE(e, nullptr);
			EXPECT_EQ(e->next_check_time == -1, c.never);
			EXPECT_EQ(seen_pairs().empty(), c.never);
		}
	}
}

TEST_F(CollidePairs, APassSweepsAllThreeAxesAndHonoursItsSwitches)
{
	collide_set_response(0x101, spy_response);
	const int a = make_ship(vm_zero_vector, 5);
	const int b = make_ship(vm_make_vec(3, 3, 3), 5);
	// Overlaps a and b on x and y, not on z.
	make_ship(vm_make_vec(0, 0, 30), 5);
	struct Case {
		const char* name;
		bool disabled_by_command_line;
		bool detail_flag;
		bool tested;
	};
	const Case cases[] = {
		{"normal", false, true, true},
		{"-dis_collisions", true, true, false},
		{"without the collision detail flag", false, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Collision_pair_cache.clear();
		seen_pairs().clear();
		Cmdline_dis_collisions = c.disabled_by_command_line;
		if (c.detail_flag) {
			Game_detail_flags |= DETAIL_FLAG_COLLISION;
		} else {
			Game_detail_flags &= ~DETAIL_FLAG_COLLISION;
		}
		collide_sort_and_sweep();
		if (c.tested) {
			ASSERT_EQ(seen_pairs().size(), 1u);
			EXPECT_EQ(std::minmax(seen_pairs()[0].a, seen_pairs()[0].b), std::minmax(a, b));
		} else {
			EXPECT_TRUE(seen_pairs().empty());
			EXPECT_TRUE(Collision_pair_cache.empty());
		}
	}
}

TEST_F(CollidePairs, AFastWeaponPairsWithAShipItPassedThroughInItsLastFrame)
{
	collide_set_deferred_test(0x102, record_deferred);
	collide_set_deferred_test(0x201, record_deferred);
	Deferred_seen.clear();
	const int ship_obj = make_ship(vm_zero_vector, 5);
	// Now 100 ahead of the ship, 100 behind it a frame ago.
	const int through = make_weapon(vm_make_vec(0, 0, 100), 1, -1, 0, 6000, 200);
	// A slower weapon whose last frame ended short of the ship.
	const int short_of = make_weapon(vm_make_vec(0, 0, -20), 1, -1, 0, 3000, 50);
	collide_sort_and_sweep();
	// The weapon's extent starts lower on z, so it is the earlier of the pair: (ship, weapon).
	EXPECT_EQ(Deferred_seen, (std::vector<SeenPair>{{0x102, ship_obj, through}}));
	EXPECT_EQ(entry(ship_obj, short_of), nullptr);
}

TEST_F(CollidePairs, APassOverAGivenListTestsOnlyItsObjects)
{
	collide_set_response(0x101, spy_response);
	const int a = make_ship(vm_zero_vector, 5);
	const int b = make_ship(vm_zero_vector, 5);
	const int c = make_ship(vm_zero_vector, 5);
	ZRK_vector<int> list = {c, a};
	collide_sort_and_sweep(&list);
	ASSERT_EQ(seen_pairs().size(), 1u);
	EXPECT_EQ(std::minmax(seen_pairs()[0].a, seen_pairs()[0].b), std::minmax(a, c));
	EXPECT_NE(seen_pairs()[0].a, b);
}

TEST_F(CollidePairs, RemovingAColliderMovesTheLastIntoItsPlaceAndKeepsItsCachedPairs)
{
	collide_set_response(0x101, spy_response);
	const int a = make_ship(vm_zero_vector, 5);
	const int b = make_ship(vm_zero_vector, 5);
	const int c = make_ship(vm_make_vec(100, 0, 0), 5);
	const int d = make_ship(vm_make_vec(200, 0, 0), 5);
	collide_pair(&Objects[a], &Objects[b]);
	ASSERT_EQ(Collision_pair_cache.size(), 1u);

	collide_list_remove(&Objects[b]);
	EXPECT_EQ(Collider_list, (ZRK_vector<int>{a, d, c}));
	EXPECT_TRUE(Objects[b].flags[Object_Flags::Not_in_collision]);
	EXPECT_TRUE(Object_check_records[b].flags[Object_Flags::Not_in_collision]);
	EXPECT_EQ(Collision_pair_cache.size(), 1u);

	collide_list_add(&Objects[b]);
	EXPECT_EQ(Collider_list, (ZRK_vector<int>{a, d, c, b}));
	EXPECT_FALSE(Object_check_records[b].flags[Object_Flags::Not_in_collision]);
}

} // namespace

TEST(CollideDispatchDefaults, TheProgramInstallsTheBuiltResponses)
{
	collide_restore_responses();
	struct Case {
		int code;
		collision_response_fn response;
	};
	const Case cases[] = {
		{0x101, collide_ship_ship},
		{0x111, collide_prop_ship},
		{0x1101, collide_prop_ship},
		{0x202, weapon_weapon_collide},
		{0x206, debris_weapon_collide},
		{0x602, debris_weapon_collide},
		{0x601, collide_debris_ship},
		{0x106, collide_debris_ship},
		{0x611, collide_debris_prop},
		{0x1106, collide_debris_prop},
		{0xd01, collide_asteroid_ship},
		{0x10d, collide_asteroid_ship},
		{0xd11, collide_asteroid_prop},
		{0x110d, collide_asteroid_prop},
		{0x20d, asteroid_weapon_collide},
		{0xd02, asteroid_weapon_collide},
		{0x10f, nullptr}, // beams wait for the beam code
	};
	for (const Case& c : cases) {
		const collision_dispatch_row* row = collide_dispatch_row(c.code);
		ASSERT_NE(row, nullptr) << std::hex << c.code;
		EXPECT_EQ(row->response, c.response) << std::hex << c.code;
	}
	collide_set_response(0x101, nullptr);
	collide_restore_responses();
	EXPECT_EQ(collide_dispatch_row(0x101)->response, collide_ship_ship);
}
