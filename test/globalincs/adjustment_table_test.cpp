// Adjustment sections as the lighting profiles write them.

#include "globalincs/adjustment.h"

#include "parse/parse_fixture.h"

#include <gtest/gtest.h>

namespace {

class AdjustmentTable : public test::ParseTest {};

TEST_F(AdjustmentTable, ItemsInAnyOrder)
{
	parse_text("$Missile light brightness:\n"
			   "  +adjust: 1\n"
			   "  +multiplier: 2\n"
			   "  +default: 0.5\n"
			   "$Beam light radius:\n");
	adjustment a;
	EXPECT_TRUE(adjustment_parse("lighting_profiles.tbl", "$Missile light brightness:", "Default", &a));
	EXPECT_TRUE(reports().empty());
	EXPECT_FLOAT_EQ(a.apply(3.0f), 7.0f);
	EXPECT_FLOAT_EQ(a.apply(-1.0f), 2.0f);
	EXPECT_FALSE(a.has_minimum);
	EXPECT_EQ(rest().find("$Beam light radius:"), 0u);
}

TEST_F(AdjustmentTable, MissingSectionReadsNothing)
{
	parse_text("$Beam light radius:\n  +adjust: 1\n");
	adjustment a;
	EXPECT_FALSE(adjustment_parse("lighting_profiles.tbl", "$Missile light brightness:", "Default", &a));
	EXPECT_FALSE(a.has_adjust);
	EXPECT_EQ(rest().find("$Beam light radius:"), 0u);
}

TEST_F(AdjustmentTable, EmptyAndOverfullSectionsWarn)
{
	parse_text("$Ambient light brightness:\n"
			   "$Cockpit light intensity modifier:\n"
			   "  +minimum: 5\n  +maximum: 4\n  +minimum: 6\n  +adjust: 1\n  +multiplier: 3\n  +default: 2\n");
	adjustment empty;
	EXPECT_TRUE(adjustment_parse("lights.tbl", "$Ambient light brightness:", "Night", &empty));
	adjustment full;
	EXPECT_TRUE(adjustment_parse("lights.tbl", "$Cockpit light intensity modifier:", "Night", &full));
	ASSERT_EQ(reports().size(), 2u);
	EXPECT_EQ(reports()[0].message, "Adjustment config '$Ambient light brightness:' in file 'lights.tbl' profile "
									"'Night' parsed but set no properties, possible malformed table.");
	EXPECT_EQ(reports()[1].message, "Adjustment config '$Cockpit light intensity modifier:' in file 'lights.tbl' "
									"section 'Night' parsed too many properties, possible malformed table.");
	// The repeated minimum overwrote the first; the maximum still comes last.
	EXPECT_FLOAT_EQ(full.minimum, 6.0f);
	EXPECT_FLOAT_EQ(full.apply(10.0f), 4.0f);
}

} // namespace
