// The ship class record: what a new record holds, what copying and moving it do, its built-in
// particle effects and its small queries.

#include "ship/ship.h"

#include "mod_table/mod_table.h"
#include "ship/ship_default_effects.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

class ShipInfo : public ::testing::Test {
  protected:
	~ShipInfo() override { ship_reset_all(); }
};

TEST_F(ShipInfo, NewRecordHoldsTheClassDefaults)
{
	const ship_info info;
	struct Case {
		const char* what;
		std::function<bool(const ship_info&)> holds;
	};
	const Case cases[] = {
		{"no ship type", [](const ship_info& s) { return s.ship_type == -1; }},
		{"no model", [](const ship_info& s) { return s.model_num == -1 && s.target_model_num == -1; }},
		{"hull 100", [](const ship_info& s) { return s.max_hull_strength == 100.0f; }},
		{"no flags", [](const ship_info& s) { return s.flags.none() && s.aiming_flags.none(); }},
		{"scan time 2000", [](const ship_info& s) { return s.scan_time == 2000; }},
		{"one detail level", [](const ship_info& s) { return s.detail_level_count == 1 && s.detail_distance[0] == 0; }},
		{"empty banks",
			[](const ship_info& s) {
				return s.primary_bank_weapons[2] == -1 && s.secondary_bank_weapons[3] == -1 && s.num_primary_banks == 0;
			}},
		{"firing pattern 1 on every primary bank",
			[](const ship_info& s) {
				for (const auto& patterns : s.dynamic_firing_patterns) {
					if (patterns != ZRK_vector<int>{1}) {
						return false;
					}
				}
				return true;
			}},
		{"death roll",
			[](const ship_info& s) {
				return s.death_roll_base_time == 3000 && s.death_roll_z_rotation_cap == 4.725f;
			}},
		{"debris sounds 31 and 88",
			[](const ship_info& s) {
				return s.debris_ambient_sound == gamesnd_id(31) && s.debris_explosion_sound == gamesnd_id(88) &&
					   !s.debris_collision_sound_light.isValid();
			}},
		{"debris shards not loaded", [](const ship_info& s) { return s.generic_debris_num_submodels == -1; }},
		{"shockwave sound 109 and no damage type",
			[](const ship_info& s) {
				return s.shockwave.blast_sound_id == gamesnd_id(109) && s.shockwave.damage_type_idx == -1 &&
					   s.shockwave.damage_type_idx_sav == -1;
			}},
		{"subsystem repair not given", [](const ship_info& s) { return s.subsystem_repair_rate == -2.0f; }},
		{"white shield", [](const ship_info& s) { return s.shield_color[0] == 255 && s.shield_color[2] == 255; }},
		{"no shield icon", [](const ship_info& s) { return s.shield_icon == 255; }},
		{"no point shield controls", [](const ship_info& s) { return s.model_point_shield_controls[3] == -1; }},
		{"no icon close-up", [](const ship_info& s) { return !s.icon_closeup_pos && !s.icon_closeup_zoom; }},
		{"collision physics",
			[](const ship_info& s) {
				return s.collision_physics.both_small_bounce == 5.0f && s.collision_physics.rotation_factor == 0.2f &&
					   s.collision_physics.rotation_magnitude_max == -1.0f &&
					   s.collision_physics.reorient_speed_mult == 1.0f && !s.collision_physics.landing_sound.isValid();
			}},
		{"default damage lightning", [](const ship_info& s) { return s.damage_lightning_type == 1; }},
		{"thruster distortion on",
			[](const ship_info& s) { return s.thruster_distortion && s.thruster_distortion_radius_factor == 2.0f; }},
		{"empty containers",
			[](const ship_info& s) {
				return s.subsystems.empty() && s.n_subsystems == 0 && s.hud_gauges.empty() && s.custom_data.empty() &&
					   s.animations.isEmpty() && s.cockpit_animations.isEmpty();
			}},
	};
	for (const Case& c : cases) {
		EXPECT_TRUE(c.holds(info)) << c.what;
	}
}

TEST(ShipInfoSubRecords, StartWithTheirDefaults)
{
	const path_metadata path;
	EXPECT_EQ(path.arrive_speed_mult, 1.17549435e-38f);
	EXPECT_EQ(path.depart_speed_mult, 1.17549435e-38f);
	const contrail_info trail;
	EXPECT_EQ(trail.alpha_decay_exponent, 1.0f);
	EXPECT_EQ(trail.bitmap_stretch, 1.0f);
	EXPECT_EQ(trail.bitmap.bitmap_id, -1);
	const man_thruster thruster;
	EXPECT_TRUE(thruster.used_for.none());
	EXPECT_EQ(thruster.texture_handle, -1);
	EXPECT_FALSE(thruster.loop_snd.isValid());
	const passive_arc_info arc;
	EXPECT_EQ(arc.submodels, std::make_pair(0, 0));
}

TEST_F(ShipInfo, ShortNameCountsTheClassesPresent)
{
	struct Case {
		int present;
		const char* expected;
	};
	for (const Case c : {Case{0, "ShipClass0"}, Case{3, "ShipClass3"}}) {
		Ship_info.resize(static_cast<size_t>(c.present));
		const ship_info info;
		EXPECT_STREQ(info.short_name, c.expected) << c.present;
	}
}

TEST_F(ShipInfo, ConstructorTakesTheLoadedSettings)
{
	color grid{};
	grid.red = 12;
	test::ScopedValue<int> countermeasure(Default_countermeasure_class, 4);
	test::ScopedValue<int> effect(Default_ship_select_effect, 1);
	test::ScopedValue<color> grid_color(Select_effect_grid_color, grid);
	test::ScopedValue<int> density(Select_effect_grid_density, 9);
	const ship_info info;
	EXPECT_EQ(info.countermeasure_type, 4);
	EXPECT_EQ(info.selection_effect, 1);
	EXPECT_EQ(info.grid_color.red, 12);
	EXPECT_EQ(info.grid_density, 9);
}

// A gauge that carries a value, so a clone can be told apart from a shared gauge.
struct ValueGauge : HudGauge {
	explicit ValueGauge(int v) : value(v) {}
	int value;
};

hud_gauge_entry value_gauge(int value)
{
	return hud_gauge_entry(std::make_unique<ValueGauge>(value),
		[](const HudGauge& g) { return std::make_unique<ValueGauge>(static_cast<const ValueGauge&>(g)); });
}

ship_info filled_record()
{
	ship_info info;
	std::strcpy(info.name, "Falcon");
	info.subsystems.resize(2);
	info.n_subsystems = 2;
	std::strcpy(info.subsystems[0].name, "engine");
	info.custom_data["kind"] = "fast";
	info.hud_gauges.push_back(value_gauge(7));
	info.animations.getSubmodel("arm");
	info.cockpit_animations.getSubmodel("stick");
	info.ship_sounds[gamesnd_id(3)] = gamesnd_id(4);
	info.path_metadata_by_name["bay"].arrive_speed_mult = 2.0f;
	info.glowpoint_overrides[0] = 1;
	info.max_hull_strength = 250.0f;
	return info;
}

TEST_F(ShipInfo, CopySharesNothingWithTheSource)
{
	ship_info source = filled_record();
	ship_info copy;
	copy = source;

	EXPECT_STREQ(copy.name, "Falcon");
	EXPECT_EQ(copy.max_hull_strength, 250.0f);
	ASSERT_EQ(copy.hud_gauges.size(), 1u);
	ASSERT_NE(copy.hud_gauges[0].gauge, nullptr);
	EXPECT_NE(copy.hud_gauges[0].gauge.get(), source.hud_gauges[0].gauge.get());
	EXPECT_NE(copy.animations.getSubmodel("arm"), source.animations.getSubmodel("arm"));
	EXPECT_NE(copy.cockpit_animations.getSubmodel("stick"), source.cockpit_animations.getSubmodel("stick"));

	std::strcpy(copy.subsystems[0].name, "radar");
	copy.subsystems.pop_back();
	copy.custom_data["kind"] = "slow";
	static_cast<ValueGauge&>(*copy.hud_gauges[0].gauge).value = 9;
	copy.ship_sounds.clear();
	copy.path_metadata_by_name["bay"].arrive_speed_mult = 5.0f;
	copy.glowpoint_overrides[0] = 3;

	EXPECT_STREQ(source.subsystems[0].name, "engine");
	EXPECT_EQ(source.subsystems.size(), 2u);
	EXPECT_EQ(source.custom_data["kind"], "fast");
	EXPECT_EQ(static_cast<ValueGauge&>(*source.hud_gauges[0].gauge).value, 7);
	EXPECT_EQ(source.ship_sounds.size(), 1u);
	EXPECT_EQ(source.path_metadata_by_name["bay"].arrive_speed_mult, 2.0f);
	EXPECT_EQ(source.glowpoint_overrides[0], 1);
}

TEST_F(ShipInfo, SelfAssignmentKeepsTheRecord)
{
	ship_info info = filled_record();
	ship_info& same = info;
	info = same;
	EXPECT_EQ(info.subsystems.size(), 2u);
	ASSERT_EQ(info.hud_gauges.size(), 1u);
	ASSERT_NE(info.hud_gauges[0].gauge, nullptr);
	EXPECT_EQ(static_cast<ValueGauge&>(*info.hud_gauges[0].gauge).value, 7);
}

TEST_F(ShipInfo, MoveLeavesTheSourceEmpty)
{
	for (const bool assign : {false, true}) {
		ship_info source = filled_record();
		HudGauge* gauge = source.hud_gauges[0].gauge.get();
		ship_info target = assign ? ship_info() : ship_info(std::move(source));
		if (assign) {
			target = std::move(source);
		}
		EXPECT_EQ(target.hud_gauges[0].gauge.get(), gauge) << assign;
		EXPECT_EQ(target.max_hull_strength, 250.0f) << assign;
		EXPECT_EQ(target.subsystems.size(), 2u) << assign;
		EXPECT_TRUE(source.subsystems.empty()) << assign;
		EXPECT_TRUE(source.hud_gauges.empty()) << assign;
		EXPECT_TRUE(source.custom_data.empty()) << assign;
		EXPECT_TRUE(source.ship_sounds.empty()) << assign;
		EXPECT_TRUE(source.animations.isEmpty()) << assign;
	}
}

TEST_F(ShipInfo, RemovingAClassMovesTheLaterOnesDown)
{
	for (int i = 0; i < 5; ++i) {
		ship_info info = filled_record();
		info.max_hull_strength = 100.0f + static_cast<float>(i);
		info.custom_data["index"] = std::to_string(i);
		Ship_info.push_back(std::move(info));
	}
	Ship_info.erase(Ship_info.begin() + 2);
	ASSERT_EQ(ship_info_size(), 4);
	for (const int i : {2, 3}) {
		EXPECT_EQ(Ship_info[static_cast<size_t>(i)].max_hull_strength, 101.0f + static_cast<float>(i));
		EXPECT_EQ(Ship_info[static_cast<size_t>(i)].custom_data["index"], std::to_string(i + 1));
		EXPECT_EQ(Ship_info[static_cast<size_t>(i)].hud_gauges.size(), 1u);
		EXPECT_EQ(Ship_info[static_cast<size_t>(i)].subsystems.size(), 2u);
	}
}

TEST_F(ShipInfo, DisplayNameNeedsItsFlag)
{
	ship_info info;
	std::strcpy(info.name, "Falcon");
	info.display_name = "Raptor";
	EXPECT_FALSE(info.has_display_name());
	EXPECT_STREQ(info.get_display_name(), "Falcon");
	info.flags.set(Ship::Info_Flags::Has_display_name);
	EXPECT_STREQ(info.get_display_name(), "Raptor");
}

TEST_F(ShipInfo, ClassKindQueries)
{
	using F = Ship::Info_Flags;
	struct Case {
		F flag;
		bool fighter_bomber;
		bool combat;
	};
	const Case cases[] = {{F::Fighter, true, true}, {F::Bomber, true, true}, {F::Cargo, false, false},
		{F::Navbuoy, false, false}, {F::Sentrygun, false, false}, {F::Cruiser, false, true}};
	for (const Case& c : cases) {
		ship_info info;
		info.flags.set(c.flag);
		EXPECT_EQ(info.is_fighter_bomber(), c.fighter_bomber) << static_cast<int>(c.flag);
		EXPECT_EQ(info.is_combat_class(), c.combat) << static_cast<int>(c.flag);
	}
}

TEST(ShipInfoStatic, DamageLightningTypeLookup)
{
	struct Case {
		const char* name;
		int expected;
	};
	for (const Case c : {Case{"None", 0}, Case{"none", 0}, Case{"DEFAULT", 1}, Case{"deFault", 1}, Case{"Defaults", -1},
			 Case{"", -1}, Case{nullptr, -1}}) {
		EXPECT_EQ(ship_info::damage_lightning_type_lookup(c.name), c.expected) << (c.name ? c.name : "(null)");
	}
}

TEST(ShipInfoFlags, BitsThatStoredDataRelyOn)
{
	using F = Ship::Info_Flags;
	struct Case {
		F flag;
		int bit;
	};
	const Case cases[] = {{F::No_collide, 0}, {F::Paths_fixed_up, 3}, {F::Support, 4}, {F::Ballistic_primaries, 6},
		{F::Fighter, 8}, {F::Stealth, 21}, {F::Vortessa, 30}, {F::In_tech_database_by_default, 32},
		{F::Show_ship, 35}, {F::Allow_landings, 44}, {F::Model_point_shields, 50}, {F::Has_display_name, 55},
		{F::Disable_all_generic_explosion_debris, 58}, {F::Afterburner, 5}, {F::Path_fixup, 3},
		{F::Default_in_tech_database_m, 33}, {F::Dyn_primary_linking, 47}};
	for (const Case& c : cases) {
		EXPECT_EQ(static_cast<int>(c.flag), c.bit) << c.bit;
	}
	EXPECT_EQ(flagset<Ship::Info_Flags>::size(), 59u);
	EXPECT_EQ(flagset<Ship::Aiming_Flags>::size(), 5u);
	EXPECT_EQ(static_cast<int>(Ship::Aiming_Flags::Convergence_offset), 4);
}

TEST(ShipInfoFlags, BadMemberAssertsThenThrows)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	flagset<Ship::Info_Flags> flags;
	try {
		flags.set(static_cast<Ship::Info_Flags>(59));
		FAIL() << "no throw";
	} catch (const std::out_of_range& e) {
		EXPECT_STREQ(e.what(), "invalid bitset position");
	}
	EXPECT_FALSE(presenter->boxes.empty());
	EXPECT_TRUE(flags.none());
}

// Counts the effects it makes and hands out numbered handles.
class SpyProvider : public ship_default_effects_provider {
  public:
	particle::ParticleEffectHandle make_effect(const ship_legacy_particle_def& def) override
	{
		std::this_thread::yield();
		kinds_seen[def.kind].fetch_add(1);
		return particle::ParticleEffectHandle(100 + made.fetch_add(1));
	}
	std::atomic<int> made{0};
	std::atomic<int> kinds_seen[3] = {};
};

TEST(ShipBuiltinEffects, EachIsMadeOnceEvenFromSeveralThreads)
{
	SpyProvider spy;
	ship_builtin_effects effects(spy);
	std::vector<std::vector<particle::ParticleEffectHandle>> seen(8);
	std::vector<std::thread> threads;
	for (size_t t = 0; t < seen.size(); ++t) {
		threads.emplace_back([&effects, &seen, t] {
			for (int i = 0; i < static_cast<int>(ship_builtin_effect::NUM_VALUES); ++i) {
				seen[t].push_back(effects.get(static_cast<ship_builtin_effect>(i)));
			}
		});
	}
	for (auto& thread : threads) {
		thread.join();
	}
	EXPECT_EQ(spy.made.load(), static_cast<int>(ship_builtin_effect::NUM_VALUES));
	// Kinds: two spews of kind 2 besides the two death effects, one damage spew, one split spew.
	EXPECT_EQ(spy.kinds_seen[0].load(), 1);
	EXPECT_EQ(spy.kinds_seen[1].load(), 1);
	EXPECT_EQ(spy.kinds_seen[2].load(), 3);
	for (const auto& handles : seen) {
		EXPECT_EQ(handles, seen[0]);
		for (const auto& handle : handles) {
			EXPECT_TRUE(handle.isValid());
		}
	}
}

TEST(ShipBuiltinEffects, DefinitionsOfTheFiveEffects)
{
	struct Case {
		ship_builtin_effect which;
		int kind;
		int min_count;
		int max_count;
		float scale;
		ship_legacy_particle_bitmap bitmap;
		bool normal;
	};
	using B = ship_legacy_particle_bitmap;
	const Case cases[] = {{ship_builtin_effect::Impact_spew, 2, 25, 30, 1.0f, B::Fire, false},
		{ship_builtin_effect::Damage_spew, 0, 0, 1, 1.0f, B::Smoke, false},
		{ship_builtin_effect::Ship_splitting, 1, 40, 80, 1.0f, B::Smoke2, false},
		{ship_builtin_effect::Alternate_death, 2, 15, 30, 50.0f, B::Smoke2, false},
		{ship_builtin_effect::Ship_death, 2, 50, 100, 1.0f, B::Smoke2, true}};
	for (const Case& c : cases) {
		const ship_legacy_particle_def& def = ship_builtin_effect_definition(c.which);
		EXPECT_EQ(def.kind, c.kind) << static_cast<int>(c.which);
		EXPECT_EQ(def.min_count, c.min_count) << static_cast<int>(c.which);
		EXPECT_EQ(def.max_count, c.max_count) << static_cast<int>(c.which);
		EXPECT_EQ(def.scale, c.scale) << static_cast<int>(c.which);
		EXPECT_EQ(def.bitmap, c.bitmap) << static_cast<int>(c.which);
		EXPECT_EQ(def.normal_direction, c.normal) << static_cast<int>(c.which);
	}
}

TEST(ShipBuiltinEffects, StandInRecordsTheDefinitionsOnce)
{
	ship_default_effects_stand_in stand_in;
	ship_builtin_effects effects(stand_in);
	for (int round = 0; round < 2; ++round) {
		EXPECT_FALSE(effects.get(ship_builtin_effect::Ship_death).isValid());
		EXPECT_FALSE(effects.get(ship_builtin_effect::Impact_spew).isValid());
	}
	const auto defs = stand_in.definitions();
	ASSERT_EQ(defs.size(), 2u);
	EXPECT_TRUE(defs[0].normal_direction);
	EXPECT_EQ(defs[1].bitmap, ship_legacy_particle_bitmap::Fire);
}

} // namespace
