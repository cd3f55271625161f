#include "ship/ship.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ShipTypes, OldSpellingsFindTheCurrentTypes)
{
	const char* const names[] = {"Fighter", "Sentry Gun", "Escape Pod", "Support", "Super Cap", "Vortessa Device"};
	for (const char* name : names) {
		Ship_types.emplace_back();
		strcpy(Ship_types.back().name, name);
	}

	struct Case {
		const char* name;
		int plain;
		int compat;
	};
	const Case cases[] = {
		{"fighter", 0, 0},
		{"SENTRY GUN", 1, 1},
		{"sentrygun", -1, 1},
		{"EscapePod", -1, 2},
		{"repair_rearm", -1, 3},
		{"supercap", -1, 4},
		{"Vortessa", -1, 5},
		{"repair rearm", -1, -1},
		{"Fight", -1, -1},
		{"", -1, -1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(ship_type_name_lookup(c.name), c.plain);
		EXPECT_EQ(ship_type_name_lookup_compat(c.name), c.compat);
	}

	// An old spelling finds nothing when its current type is not in the tables.
	Ship_types.resize(1);
	EXPECT_EQ(ship_type_name_lookup_compat("supercap"), -1);

	ship_reset_all();
	EXPECT_TRUE(Ship_types.empty());
	EXPECT_EQ(ship_type_name_lookup("Fighter"), -1);
}

} // namespace
