// The prop class tables: categories and their colours, the fallback category and the sort by
// category, modular changes (+remove, +nocreate), the close-up defaults, flags and the readers'
// refusals, over tables and models the test writes.

#include "prop/prop.h"

#include "model/model_fixture.h"

#include "cmdline/cmdline.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PropTable : public test::ModelTest {
  protected:
	void SetUp() override
	{
		ModelTest::SetUp();
		prop_tables_reset();
		write_model("pod.brm", small_model());
	}

	void TearDown() override
	{
		prop_tables_reset();
		ModelTest::TearDown();
	}

	void write_table(const std::string& name, const std::string& text) { write_game("data/tables/" + name, text); }

	void read_tables()
	{
		start();
		prop_init();
	}

	static std::vector<std::string> class_names()
	{
		std::vector<std::string> names;
		for (const prop_info& pip : Prop_info) {
			names.push_back(pip.name);
		}
		return names;
	}

	static const prop_info& info(const char* name)
	{
		const int index = prop_info_lookup(name);
		EXPECT_GE(index, 0) << name;
		return Prop_info[static_cast<size_t>(index < 0 ? 0 : index)];
	}
};

TEST_F(PropTable, ClassesAreSortedByCategoryWithTheUncategorisedLast)
{
	write_table("props.tbl", R"(#PROP CATEGORIES
$Name: Stations
+Color: ( 300 -20 128 )
$Name: Debris
+Color: ( 10 20 )
$Name: stations
+Color: ( 1 2 3 )
#PROPS
$Name: Crate
$BRM file: pod.brm
$Name: Station A
$BRM file: pod.brm
$Category: Stations
$Name: Rock
$BRM file: pod.brm
$Category: debris
$Name: Lost
$BRM file: pod.brm
$Category: Nowhere
$Name: Station B
$BRM file: pod.brm
$Category: STATIONS
#END
)");
	read_tables();

	EXPECT_EQ(class_names(), (std::vector<std::string>{"Station A", "Station B", "Rock", "Crate", "Lost"}));
	ASSERT_EQ(Prop_categories.size(), 3u);
	// A second entry of the same name takes the new spelling and colour.
	EXPECT_EQ(Prop_categories[0].name, "stations");
	EXPECT_EQ(Prop_categories[0].list_color.red, 1);
	EXPECT_EQ(Prop_categories[2].name, "Unknown Category");
	EXPECT_EQ(Prop_categories[2].list_color.red, 128);
	EXPECT_EQ(Prop_categories[2].list_color.alpha, 255);
	EXPECT_EQ(Prop_categories[2].list_color.is_alpha_color, 0);
	EXPECT_EQ(info("Crate").category, 2);
	EXPECT_EQ(info("Lost").category, 2);
	EXPECT_TRUE(warned("Prop 'Crate' has no or invalid category specified!"));
	EXPECT_TRUE(warned("Prop 'Lost' has no or invalid category specified!"));
	EXPECT_EQ(prop_get_category_by_name("UNKNOWN category"), 2);
	EXPECT_EQ(prop_get_category(3), nullptr);
	EXPECT_TRUE(Props_inited);
}

TEST_F(PropTable, CategoryColoursAreClampedAndMissingComponentsAreZero)
{
	write_table("props.tbl", R"(#PROP CATEGORIES
$Name: Bright
+Color: ( 300 -20 128 )
$Name: Short
+Color: ( 10 20 )
#PROPS
#END
)");
	read_tables();
	ASSERT_EQ(Prop_categories.size(), 2u);
	struct Case {
		int r, g, b;
	};
	const Case expected[] = {{255, 0, 128}, {10, 20, 0}};
	for (size_t i = 0; i < 2; ++i) {
		SCOPED_TRACE(Prop_categories[i].name);
		const color& clr = Prop_categories[i].list_color;
		EXPECT_EQ(clr.red, expected[i].r);
		EXPECT_EQ(clr.green, expected[i].g);
		EXPECT_EQ(clr.blue, expected[i].b);
		EXPECT_EQ(clr.alpha, 255);
		EXPECT_EQ(clr.magic, COLOR_MAGIC);
		EXPECT_EQ(clr.alpha_color_index, -1);
	}
}

TEST_F(PropTable, ModularTablesChangeRemoveAndSkipClasses)
{
	write_table("props.tbl", R"(#PROPS
$Name: Crate
$BRM file: pod.brm
$Closeup_zoom: 0.7
$Name: Rock
$BRM file: pod.brm
#END
)");
	write_table("more-prp.tbm", R"(#PROPS
$Name: Crate
+nocreate
$Closeup_zoom: 0.9
$Name: Rock
+remove
$Name: Rock
$BRM file: pod.brm
$Name: Ghost
+nocreate
$BRM file: pod.brm
$Name: Newcomer
$BRM file: pod.brm
#END
)");
	read_tables();

	EXPECT_EQ(class_names(), (std::vector<std::string>{"Crate", "Newcomer"}))
		<< "Rock stays removed even when defined again; Ghost is never created";
	EXPECT_FLOAT_EQ(info("Crate").closeup_zoom, 0.9f) << "a modular entry changes only what it gives";
	EXPECT_STREQ(info("Crate").brm_file, "pod.brm");
	EXPECT_TRUE(model_logged("Removing previously parsed prop 'Rock'\n"));
}

TEST_F(PropTable, BaseTableFlagsMeantForModularTablesAndDuplicatesAreReported)
{
	write_table("props.tbl", R"(#PROPS
$Name: Crate
+nocreate
$BRM file: pod.brm
$Name: crate
$BRM file: other.brm
$Name: Gone
+remove
$BRM file: pod.brm
#END
)");
	read_tables();
	EXPECT_TRUE(warned("+nocreate flag used for prop in non-modular table"));
	EXPECT_TRUE(warned("+remove flag used for prop in non-modular table"));
	EXPECT_TRUE(warned("Error:  Prop name crate already exists in props.tbl.  All prop class names must be unique."));
	EXPECT_EQ(class_names(), (std::vector<std::string>{"Crate"}));
	EXPECT_STREQ(info("Crate").brm_file, "pod.brm") << "the duplicate changes nothing";
}

TEST_F(PropTable, CloseUpValuesDefaultFromTheModelAndRepairZeroZoom)
{
	write_table("props.tbl", R"(#PROPS
$Name: Plain
$BRM file: pod.brm
$Name: Zoomed
$BRM file: pod.brm
$Closeup_pos: 1, 2, 3
$Closeup_zoom: 0
$Name: Empty
$BRM file: none
#END
)");
	read_tables();
	// The model's box runs from z -10 to 10: twice the larger depth, behind it.
	EXPECT_EQ(info("Plain").closeup_pos.z, -20.0f);
	EXPECT_EQ(info("Plain").closeup_zoom, 0.0f);
	EXPECT_EQ(info("Zoomed").closeup_pos.y, 2.0f);
	EXPECT_EQ(info("Zoomed").closeup_zoom, 0.5f);
	EXPECT_TRUE(model_logged("Prop 'Zoomed' has a $Closeup_zoom value that is less than or equal to 0"));
	EXPECT_EQ(info("Empty").closeup_pos.z, 0.0f);
	EXPECT_TRUE(warned("Prop 'Empty' has no BRM file specified!"));
	EXPECT_FALSE(prop_info_has_model(info("Empty")));
}

TEST_F(PropTable, FlagsDetailDistancesAndCustomData)
{
	write_table("props.tbl", R"(#PROPS
$Name: Flagged
$BRM file: pod.brm
$Detail distance: ( 0 100 200 300 400 500 )
$Flags: ( "no-collide" "no lighting" "sparkly" )
$Custom data:
+Val: owner Kestrel Guild
$end_custom_data
$Custom Strings
$Name: Note
+Value: first
+String: Some
text
$end_multi_text
$end_custom_strings
$Name: Hidden
$BRM file: pod.brm
$Flags: ( "NO_MIVREL" "no_collide" )
#END
)");
	read_tables();
	const prop_info& flagged = info("Flagged");
	EXPECT_TRUE(flagged.flags[Prop::Info_Flags::No_collide]);
	EXPECT_TRUE(flagged.flags[Prop::Info_Flags::No_lighting]);
	EXPECT_FALSE(flagged.flags[Prop::Info_Flags::No_mivrel]);
	EXPECT_TRUE(warned("Bogus string in prop flags: sparkly"));
	EXPECT_EQ(flagged.num_detail_levels, 5);
	EXPECT_EQ(flagged.detail_distance[4], 400);
	ASSERT_EQ(flagged.custom_data.count("owner"), 1u);
	EXPECT_EQ(flagged.custom_data.at("owner"), "Kestrel Guild");
	ASSERT_EQ(flagged.custom_strings.size(), 1u);
	EXPECT_EQ(flagged.custom_strings[0].name, "Note");
	EXPECT_EQ(flagged.custom_strings[0].value, "first");
	EXPECT_NE(flagged.custom_strings[0].text.find("text"), std::string::npos);

	const prop_info& hidden = info("Hidden");
	EXPECT_TRUE(hidden.flags[Prop::Info_Flags::No_mivrel]);
	EXPECT_TRUE(hidden.flags[Prop::Info_Flags::No_collide]);
}

TEST_F(PropTable, AnInvalidModelInAModularTableKeepsTheOldOne)
{
	test::ScopedValue<bool> extra(Cmdline_extra_warn, true);
	write_table("props.tbl", R"(#PROPS
$Name: Crate
$BRM file: pod.brm
#END
)");
	write_table("swap-prp.tbm", R"(#PROPS
$Name: Crate
$BRM file: nothere.brm
#END
)");
	read_tables();
	EXPECT_STREQ(info("Crate").brm_file, "pod.brm");
	EXPECT_TRUE(warned("Prop Crate\nBRM file \"nothere.brm\" invalid!"));
}

TEST_F(PropTable, ATableThatCannotBeParsedIsReportedAndStartUpGoesOn)
{
	write_table("props.tbl", R"(#PROPS
$Name: Crate
$BRM file: pod.brm
)");
	write_table("ok-prp.tbm", R"(#PROPS
$Name: Rock
$BRM file: pod.brm
#END
)");
	read_tables();
	EXPECT_TRUE(model_logged("Unable to parse 'props.tbl'!"));
	EXPECT_NE(prop_info_lookup("Rock"), -1) << "the next table is still read";
	EXPECT_TRUE(Props_inited);
}

} // namespace
