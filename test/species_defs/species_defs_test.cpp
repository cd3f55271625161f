// The species table: the built-in species, defaults for keys a new species leaves out, "+nocreate"
// changes in modular tables, thruster blocks, borrowing, and tables that end early.

#include "species_defs/species_defs.h"

#include "cfile/cfile_fixture.h"
#include "iff_defs/iff_defs.h"
#include "parse/parse_fixture.h"
#include "ship/ship.h"

#include <gtest/gtest.h>

namespace {

using test::Report;
using Reports = std::vector<Report>;

// A complete entry but for the keys given before and after the thruster blocks.
std::string entry(const std::string& name, const std::string& head, const std::string& tail = "")
{
	return "$Species_Name: " + name + "\n" + head + "+Debris_Texture: debris\n" +
		   "$ThrustAnims:\n+Normal: flame\n+Afterburn: flame_ab\n" +
		   "$ThrustGlows:\n+Normal: glow\n+Afterburn: glow_ab\n" + tail;
}

std::string species_table(const std::string& entries)
{
	return "#SPECIES DEFS\n" + entries + "#END\n";
}

class SpeciesTable : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		presenter->setDefaultAnswer(0);
		species_reset();
		iff_reset();
	}
	void TearDown() override
	{
		species_reset();
		iff_reset();
		Mp = nullptr;
		rewind_parse(nullptr);
		CFileTest::TearDown();
	}

	void table(const std::string& name, const std::string& contents) { write_game("data/tables/" + name, contents); }
	Reports reports() { return test::reports_of(presenter.get()); }

	// The start-up from the IFFs on, over the tables written so far.
	void initialize()
	{
		ASSERT_EQ(init(), 0);
		iff_initialize();
		presenter->boxes.clear();
		species_init();
	}

	const species_info& species(const char* name)
	{
		const int index = species_info_lookup(name);
		EXPECT_GE(index, 0) << name;
		return Species_info.at(static_cast<size_t>(index < 0 ? 0 : index));
	}
	static std::vector<int> color_of(const species_info& s)
	{
		return {s.editor_color[0], s.editor_color[1], s.editor_color[2]};
	}
};

TEST_F(SpeciesTable, BuiltInSpeciesWhenTheGameDataHasNone)
{
	initialize();

	struct Case {
		const char* name;
		const char* iff;
		std::vector<int> color;
		const char* debris;
		const char* flames[2];
		const char* glows[2];
		float awacs;
	};
	const Case cases[] = {
		{"Rodade", "Friendly", {0, 0, 192}, "debris01a", {"thruster01", "thruster01a"},
			{"thrusterglow01", "thrusterglow01a"}, 1.0f},
		{"Khemari", "Friendly", {0, 128, 0}, "debris01b", {"thruster02", "thruster02a"},
			{"thrusterglow02", "thrusterglow02a"}, 1.25f},
		{"Sorvane", "Hostile", {192, 0, 0}, "debris01c", {"thruster03", "thruster03a"},
			{"thrusterglow03", "thrusterglow03a"}, 1.5f},
	};
	ASSERT_EQ(Species_info.size(), std::size(cases));
	for (size_t i = 0; i < std::size(cases); ++i) {
		const auto& c = cases[i];
		const species_info& s = Species_info[i];
		SCOPED_TRACE(c.name);
		EXPECT_STREQ(s.species_name, c.name);
		EXPECT_EQ(s.default_iff, iff_lookup(c.iff));
		EXPECT_EQ(color_of(s), c.color);
		EXPECT_STREQ(s.debris_texture.filename, c.debris);
		EXPECT_EQ(s.debris_texture.bitmap_id, -1);
		EXPECT_STREQ(s.shield_anim.filename, "shieldhit01a");
		EXPECT_STREQ(s.thrust_anims.normal.filename, c.flames[0]);
		EXPECT_STREQ(s.thrust_anims.afterburn.filename, c.flames[1]);
		EXPECT_STREQ(s.thrust_glows.normal.filename, c.glows[0]);
		EXPECT_STREQ(s.thrust_glows.afterburn.filename, c.glows[1]);
		EXPECT_EQ(s.thrust_secondary_glows.normal.filename[0], '\0');
		EXPECT_FLOAT_EQ(s.awacs_multiplier, c.awacs);
		EXPECT_EQ(s.briefing_icons[MAX_BRIEF_ICONS - 1], -1);
		EXPECT_EQ(s.briefing_icons_borrowed_from, -1);
		EXPECT_EQ(s.countermeasure_type, -1);
		// Without warp keys every species shares the default record of each direction.
		ASSERT_GE(s.warpin_params, 0);
		EXPECT_EQ(Warp_param_pool[static_cast<size_t>(s.warpin_params)], warp_params());
		EXPECT_EQ(s.warpout_params, Species_info[0].warpout_params);
		EXPECT_EQ(Warp_param_pool[static_cast<size_t>(s.warpout_params)].direction, WD_WARP_OUT);
	}
	EXPECT_TRUE(reports().empty()) << reports()[0];

	// Later calls keep what was read.
	table("species_defs.tbl", species_table(entry("Other", "$Default IFF: Hostile\n$MIVREL Color: ( 1, 2, 3 )\n",
											  "$AwacsMultiplier: 1.0\n")));
	species_init();
	EXPECT_EQ(Species_info.size(), 3u);
}

TEST_F(SpeciesTable, NewSpeciesWithoutDefaultsGetTheirNamesDefaults)
{
	struct Case {
		const char* name;
		std::vector<int> color;
		float awacs;
	};
	const Case cases[] = {
		{"Visitors", {0, 0, 0}, 1.0f},
		{"ancient", {192, 0, 192}, 1.0f},
		{"KHEMARI", {0, 128, 0}, 1.25f},
		{"Sorvane", {192, 0, 0}, 1.5f},
	};
	std::string entries;
	for (const auto& c : cases) {
		entries += entry(c.name, "");
	}
	table("species_defs.tbl", species_table(entries));
	initialize();

	ASSERT_EQ(Species_info.size(), std::size(cases));
	Reports expected;
	for (size_t i = 0; i < std::size(cases); ++i) {
		const auto& c = cases[i];
		const species_info& s = Species_info[i];
		SCOPED_TRACE(c.name);
		EXPECT_EQ(s.default_iff, 0);
		EXPECT_EQ(color_of(s), c.color);
		EXPECT_FLOAT_EQ(s.awacs_multiplier, c.awacs);
		char awacs[16];
		snprintf(awacs, sizeof(awacs), "%.2f", static_cast<double>(c.awacs));
		expected.push_back({"Warning", std::string("$Default IFF not specified for species ") + c.name +
										   " in species_defs.tbl!  Defaulting to Friendly.\n"});
		expected.push_back({"Warning", std::string("$MIVREL Color not specified for species ") + c.name +
										   " in species_defs.tbl!  Defaulting to (" + std::to_string(c.color[0]) +
										   ", " + std::to_string(c.color[1]) + ", " + std::to_string(c.color[2]) +
										   ").\n"});
		expected.push_back({"Warning", std::string("$AwacsMultiplier not specified for species ") + c.name +
										   " in species_defs.tbl!  Defaulting to " + awacs + ".\n"});
	}
	EXPECT_EQ(reports(), expected);
}

TEST_F(SpeciesTable, KeysOfANewSpecies)
{
	table("species_defs.tbl",
		species_table(entry("Elder", "$Default IFF: hostile\n$MIVREL Colour: ( 10, 20 )\n$MiscAnims:\n",
						  "$AwacsMultiplier: 0.5\n$Countermeasure type: Flare\n$Support ship: Tender\n"
						  "$Borrows Briefing Icons from: Elder\n"
						  "$Warpin type: Hyperspace\n$Warpin time: 2.5\n$Warpout speed: 0\n") +
					  entry("Younger", "$Default IFF: Nobody\n$MIVREL Color: ( 1, 2, 3 )\n",
						  "$AwacsMultiplier: 1.0\n$Borrows Briefing Icons from: elder\n"
						  "$Borrows Flyby Sounds from: Later\n") +
					  entry("Later", "$Default IFF: Hostile\n$MIVREL Color: ( 1, 2, 3 )\n", "$AwacsMultiplier: 1\n")));
	initialize();

	const species_info& elder = species("Elder");
	EXPECT_EQ(elder.default_iff, iff_lookup("Hostile"));
	EXPECT_EQ(color_of(elder), (std::vector<int>{10, 20, 0}));
	EXPECT_FLOAT_EQ(elder.awacs_multiplier, 0.5f);
	EXPECT_STREQ(elder.countermeasure_type_name, "Flare");
	EXPECT_STREQ(elder.support_ship_name, "Tender");
	EXPECT_EQ(elder.briefing_icons_borrowed_from, -1) << "a species cannot borrow from itself";
	const warp_params& warpin = Warp_param_pool.at(static_cast<size_t>(elder.warpin_params));
	EXPECT_EQ(warpin.warp_type, 5);
	EXPECT_EQ(warpin.time, 2500);
	EXPECT_EQ(Warp_param_pool.at(static_cast<size_t>(elder.warpout_params)).speed, 0.0f);

	const species_info& younger = species("Younger");
	EXPECT_EQ(younger.default_iff, 0);
	EXPECT_EQ(younger.briefing_icons_borrowed_from, species_info_lookup("Elder"));
	EXPECT_EQ(younger.flyby_sounds_borrowed_from, -1);

	const Reports expected = {
		{"Warning", "Species Elder for '$Borrows Briefing Icons from' in Species Elder is either invalid or not yet "
					"parsed.The Species doing the borrowing must be defined after the Species it is borrowing from\n"},
		test::parse_warning(
			19, "$Warpout speed: specified as 0 or less on Species 'Elder'; value ignored", "species_defs.tbl"),
		{"Warning", "Species Younger default IFF Nobody not found in iff_defs.tbl!  Defaulting to Friendly.\n"},
		{"Warning", "Species Later for '$Borrows Flyby Sounds from' in Species Younger is either invalid or not yet "
					"parsed.The Species doing the borrowing must be defined after the Species it is borrowing from\n"},
	};
	EXPECT_EQ(reports(), expected);
	EXPECT_EQ(species_info_lookup("LATER"), 2);
	EXPECT_EQ(species_info_lookup("Nobody"), -1);
}

TEST_F(SpeciesTable, ThrusterNamesNoneMeanNoAnimation)
{
	table("species_defs.tbl",
		species_table("$Species_Name: Quiet\n$Default IFF: Friendly\n$MIVREL Color: ( 1, 2, 3 )\n"
					  "+Debris_Texture: debris\n"
					  "$ThrustAnims:\n+Pri_Normal: none\n+Afterburn: <NONE>\n+Sec_Normal: second\n"
					  "+Ter_Afterburn: third\n+Dist_Normal: wobble\n"
					  "$ThrustGlows:\n+Normal: <none>\n+Afterburn: glow\n$AwacsMultiplier: 1\n"));
	initialize();

	const species_info& quiet = species("Quiet");
	EXPECT_EQ(quiet.thrust_anims.normal.filename[0], '\0');
	EXPECT_EQ(quiet.thrust_anims.afterburn.filename[0], '\0');
	EXPECT_EQ(quiet.thrust_anims.normal.first_frame_handle, -1);
	EXPECT_EQ(quiet.thrust_glows.normal.filename[0], '\0');
	EXPECT_STREQ(quiet.thrust_glows.afterburn.filename, "glow");
	EXPECT_STREQ(quiet.thrust_secondary_glows.normal.filename, "second");
	EXPECT_STREQ(quiet.thrust_tertiary_glows.afterburn.filename, "third");
	EXPECT_STREQ(quiet.thrust_distortions.normal.filename, "wobble");
	EXPECT_EQ(quiet.shield_anim.filename[0], '\0');
	EXPECT_TRUE(reports().empty()) << reports()[0];
}

TEST_F(SpeciesTable, ModularTablesChangeSpeciesWithNocreate)
{
	table("a-sdf.tbm", species_table("$Species_Name: khemari\n+nocreate\n$AwacsMultiplier: 2.0\n"
									 "$Species_Name: Unheard\n+nocreate\n$AwacsMultiplier: 3.0\n"
									 "$Species_Name: Rodade\n+nocreate\n$ThrustAnims:\n+Afterburn: none\n"
									 "$ThrustGlows:\n+Normal: newglow\n"));
	initialize();

	ASSERT_EQ(Species_info.size(), 3u);
	const species_info& khemari = species("Khemari");
	EXPECT_FLOAT_EQ(khemari.awacs_multiplier, 2.0f);
	EXPECT_EQ(color_of(khemari), (std::vector<int>{0, 128, 0}));
	EXPECT_STREQ(khemari.debris_texture.filename, "debris01b");
	EXPECT_STREQ(khemari.thrust_anims.normal.filename, "thruster02");
	const species_info& rodade = species("Rodade");
	EXPECT_STREQ(rodade.thrust_anims.normal.filename, "thruster01");
	EXPECT_EQ(rodade.thrust_anims.afterburn.filename[0], '\0');
	EXPECT_STREQ(rodade.thrust_glows.normal.filename, "newglow");
	EXPECT_STREQ(rodade.thrust_glows.afterburn.filename, "thrusterglow01a");
	EXPECT_TRUE(reports().empty()) << reports()[0];
}

TEST_F(SpeciesTable, MissingRequiredKeyEndsThatTableOnly)
{
	// Without "+nocreate" the entry is a new species and needs its debris texture, which the next
	// five lines do not hold.
	table("a-sdf.tbm", species_table("$Species_Name: Khemari\n$AwacsMultiplier: 2.0\n$Countermeasure type: A\n"
									 "$Support ship: B\n$Borrows Flyby Sounds from: Rodade\n$Warpin time: 1\n" +
									 entry("Skipped", "")));
	table("b-sdf.tbm", species_table(entry("Kept", "$Default IFF: Friendly\n$MIVREL Color: ( 1, 2, 3 )\n",
										 "$AwacsMultiplier: 1\n")));
	initialize();

	EXPECT_EQ(species_info_lookup("Skipped"), -1);
	EXPECT_GE(species_info_lookup("Kept"), 0);
	EXPECT_FLOAT_EQ(species("Khemari").awacs_multiplier, 1.25f);
	EXPECT_EQ(Species_info.size(), 4u);
	EXPECT_NE(log_text().find("TABLES: Unable to parse 'a-sdf.tbm'!  Error message = Required string not found.\n"),
		std::string::npos);
	bool reported = false;
	for (const auto& report : reports()) {
		reported = reported ||
				   report == test::parse_error(3, "Missing required token: [+Debris_Texture:]. Found [$AwacsMultiplier: "
												  "2.0] instead.\n",
								 "a-sdf.tbm");
	}
	EXPECT_TRUE(reported);
}

TEST_F(SpeciesTable, TableWithoutItsHeaderReadsNothing)
{
	ASSERT_EQ(init(), 0);
	table("species_defs.tbl", "#SPECIES\n");
	cf_rebuild_index();
	parse_species_table("species_defs.tbl");
	EXPECT_TRUE(Species_info.empty());
	EXPECT_NE(log_text().find("TABLES: Unable to parse 'species_defs.tbl'!"), std::string::npos);
}

} // namespace
