#include "ship/ship.h"

#include "object/object.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ReinforcementInit, FreshRecordWithTheName)
{
	reinforcements rf;
	rf.type = RF_TYPE_REPAIR_REARM;
	rf.uses = 7;
	std::strcpy(rf.yes_messages[2], "old");
	reinforcement_init(&rf, "Alpha");
	EXPECT_STREQ(rf.name, "Alpha");
	EXPECT_EQ(rf.type, RF_TYPE_ATTACK_PROTECT);
	EXPECT_EQ(rf.uses, 1);
	EXPECT_EQ(rf.arrival_delay, 0);
	EXPECT_STREQ(rf.yes_messages[2], "");

	reinforcement_init(&rf, nullptr);
	EXPECT_STREQ(rf.name, "");
	// 31 characters fit the 32-byte field.
	reinforcement_init(&rf, "0123456789012345678901234567890");
	EXPECT_EQ(std::strlen(rf.name), 31u);
}

TEST(ReinforcementInit, OverlongNameIsReported)
{
	reinforcements rf;
	EXPECT_DEATH(reinforcement_init(&rf, "01234567890123456789012345678901"), "ERANGE");
}

TEST(ShipCountLive, CountsShipsWhoseObjectsStay)
{
	test::ScopedValue<object> o1(Objects[1], object());
	test::ScopedValue<object> o2(Objects[2], object());
	test::ScopedValue<object> o3(Objects[3], object());
	test::ScopedValue<ship> s1(Ships[1], ship());
	test::ScopedValue<ship> s2(Ships[2], ship());
	test::ScopedValue<ship> s3(Ships[3], ship());
	const int before = ship_count_live();
	for (int i = 1; i <= 3; ++i) {
		Objects[i].type = OBJ_SHIP;
		Objects[i].instance = i;
		Ships[i].objnum = i;
	}
	Objects[3].flags.set(Object::Object_Flags::Should_be_dead);
	EXPECT_EQ(ship_count_live(), before + 2);
}

TEST(ShipSubsystemStrength, ShareOfHitsLeftAndFullWithoutTheType)
{
	ship s;
	EXPECT_FLOAT_EQ(ship_get_subsystem_strength(&s, SUBSYSTEM_ENGINE), 1.0f);
	s.subsys_info[SUBSYSTEM_ENGINE] = {200.0f, 50.0f};
	EXPECT_FLOAT_EQ(ship_get_subsystem_strength(&s, SUBSYSTEM_ENGINE), 0.25f);
	s.subsys_info[SUBSYSTEM_ENGINE] = {200.0f, -5.0f};
	EXPECT_FLOAT_EQ(ship_get_subsystem_strength(&s, SUBSYSTEM_ENGINE), 0.0f);
}

TEST(ShipBankSelection, SkipsEmptyBanksAndWraps)
{
	ship s;
	s.weapons.num_primary_banks = 3;
	s.weapons.primary_bank_weapons[0] = 4;
	s.weapons.primary_bank_weapons[2] = 5;
	std::vector<int> forward;
	for (int press = 0; press < 3; ++press) {
		ASSERT_TRUE(ship_select_next_primary(&s, true));
		forward.push_back(s.weapons.current_primary_bank);
	}
	EXPECT_EQ(forward, (std::vector<int>{0, 2, 0}));
	ASSERT_TRUE(ship_select_next_primary(&s, false));
	EXPECT_EQ(s.weapons.current_primary_bank, 2);
}

} // namespace
