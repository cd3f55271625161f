// Taking parts of other models into a virtual model: submodel trees with their textures,
// subsystems, turrets and glow banks, and single turrets, engines, glow banks, weapon banks, docks
// and paths, each with the refusals that leave the model as it was.

#include "modelvirtual_fixture.h"

#include "bmpman/bmpman.h"

#include <string>
#include <vector>

namespace {

using test::VirtualModelTest;
namespace brm = test::brm;

class VirtualParts : public VirtualModelTest {
  protected:
	// Writes the base and donor models and one declaration "built.brm" on the base, reads the
	// tables and builds it.
	std::unique_ptr<Built> build_with(const std::string& operations, const brm::Model& base = base_model())
	{
		write_model("base.brm", base);
		write_model("donor.brm", donor_model());
		write_table(table(entry("built.brm", "base.brm", operations)));
		read_tables();
		presenter->boxes.clear();
		return build("built.brm");
	}

	static std::string add_submodel(const std::string& source, const std::string& keys = "")
	{
		return "$Add Subobject:\n+BRM to Add: donor.brm\n+Source Subobject: " + source + "\n" + keys +
			   "+Destination Subobject: hull\n";
	}
};

TEST_F(VirtualParts, ASubtreeIsCopiedInTreeOrderUnderTheDestination)
{
	const auto built = build_with(add_submodel("pod"));
	ASSERT_EQ(built->result, 2);
	ASSERT_EQ(built->pm->n_models, 3 + 4);
	// The donor lists a parent's children by descending number: pod, eye (7), pod-right (3), pod-left (2).
	const std::vector<std::string> names = {"pod", "eye", "pod-right", "pod-left"};
	for (int k = 0; k < 4; ++k) {
		EXPECT_EQ(built->sm(3 + k).name, names[static_cast<size_t>(k)]);
	}
	EXPECT_EQ(built->sm(3).parent, 0);
	// Roots have depth 1: the copy stands one below the destination, as the pod did in the donor.
	EXPECT_EQ(built->sm(3).depth, 2);
	for (int k = 1; k < 4; ++k) {
		EXPECT_EQ(built->sm(3 + k).parent, 3);
		EXPECT_EQ(built->sm(3 + k).depth, 3);
	}
	EXPECT_EQ(built->sm(3).first_child, 4);
	EXPECT_EQ(built->sm(4).next_sibling, 5);
	EXPECT_EQ(built->sm(5).next_sibling, 6);
	EXPECT_EQ(built->sm(6).next_sibling, -1);
	EXPECT_EQ(built->sm(3).next_sibling, -1);

	// The destination's children: right (2), left (1), then the copy at the end.
	EXPECT_EQ(built->sm(0).num_children, 3);
	EXPECT_EQ(built->sm(0).first_child, 2);
	EXPECT_EQ(built->sm(2).next_sibling, 1);
	EXPECT_EQ(built->sm(1).next_sibling, 3);

	// The donor's textures 1 and 2 follow the base's one texture.
	EXPECT_EQ(built->pm->n_textures, 3);
	EXPECT_EQ(built->results.texture_replacements.at(3), (ZRK_map<int, int>{{1, 1}, {2, 2}}));
	EXPECT_EQ(built->results.texture_replacements.at(5), (ZRK_map<int, int>{{2, 2}}));
	EXPECT_EQ(built->results.texture_replacements.count(0), 0u);
	EXPECT_GE(built->pm->maps[2].textures[TM_BASE].GetTexture(), 0);

	ASSERT_NE(built->subsystem("pod"), nullptr) << "the copied submodel's subsystem comes along";
	EXPECT_EQ(built->subsystem("pod")->submodel_num, 3);
	EXPECT_EQ(built->sm(4).look_at_submodel, -1) << "its target was not copied";
	EXPECT_EQ(built->sm(4).rotation_type, MOVEMENT_TYPE_NONE);
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(VirtualParts, CopyingWithoutChildrenTakesOneSubmodelAndBringsNoChildList)
{
	const auto built = build_with(add_submodel("pod", "+Copy Children: no\n"));
	ASSERT_EQ(built->pm->n_models, 4);
	EXPECT_EQ(built->sm(3).num_children, 0);
	EXPECT_EQ(built->sm(3).first_child, -1);
	EXPECT_EQ(built->pm->n_textures, 3);
}

TEST_F(VirtualParts, ANameTheModelHasIsRefusedUnlessItIsRenamed)
{
	brm::Model base = base_model();
	base.submodels[2].name = "pod-left";
	const auto clash = build_with(add_submodel("pod"), base);
	EXPECT_TRUE(warned("Failed to add submodel pod of BRM donor.brm to virtual BRM built.brm, original BRM already "
					   "has a subsystem with the same name as was supposed to be added."));
	EXPECT_EQ(clash->pm->n_models, 3);
	EXPECT_EQ(clash->pm->n_textures, 1);

	virtual_brms_reset();
	const auto renamed = build_with(
		add_submodel("pod", "$Rename Subobjects:\n+Replace: POD-LEFT\n+With: pod-port\n+Replace: pod\n+With: pod2\n"),
		base);
	EXPECT_EQ(renamed->pm->n_models, 7);
	EXPECT_EQ(renamed->find("pod-port"), 6);
	ASSERT_NE(renamed->subsystem("pod2"), nullptr) << "the copied subsystem takes the new name";
	EXPECT_EQ(renamed->subsystem("pod2")->submodel_num, 3);
}

TEST_F(VirtualParts, MissingSubmodelsAndSourcesAreRefused)
{
	struct Case {
		std::string operation;
		std::string message;
	};
	const Case cases[] = {
		{add_submodel("nothing"), "Failed to add submodel nothing of BRM donor.brm to virtual BRM built.brm, "
								  "specified subobject was not found. Returning original BRM"},
		{"$Add Subobject:\n+BRM to Add: donor.brm\n+Source Subobject: pod\n+Destination Subobject: nowhere\n",
			"Failed to add submodel pod of BRM donor.brm to virtual BRM built.brm, specified subobject was not found."},
		{"$Add Subobject:\n+BRM to Add: gone.brm\n+Source Subobject: pod\n+Destination Subobject: hull\n",
			"Could not load BRM gone.brm for virtual BRM built.brm. Returning original BRM."},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.message);
		virtual_brms_reset();
		const auto built = build_with(c.operation);
		EXPECT_EQ(built->result, 2) << "a refused operation does not fail the build";
		EXPECT_TRUE(warned(c.message));
		EXPECT_EQ(built->pm->n_models, 3);
	}
}

TEST_F(VirtualParts, TexturesAreCountedUpToSixtyFourInAll)
{
	for (const int own : {62, 63}) {
		SCOPED_TRACE(own);
		brm::Model base = base_model();
		base.textures.clear();
		for (int i = 0; i < own; ++i) {
			base.textures.push_back("body");
		}
		virtual_brms_reset();
		// "pod" and its children use 2 textures of the donor.
		const auto built = build_with(add_submodel("pod"), base);
		if (own + 2 <= 64) {
			EXPECT_EQ(built->pm->n_models, 7);
			EXPECT_EQ(built->pm->n_textures, 64);
		} else {
			EXPECT_TRUE(warned("Failed to add submodel pod of BRM donor.brm to virtual BRM built.brm, combined BRM has "
							   "too many (over 64) textures."));
			EXPECT_EQ(built->pm->n_models, 3);
			EXPECT_EQ(built->pm->n_textures, own);
		}
	}
}

TEST_F(VirtualParts, TurretsAndGlowBanksComeWithTheSubtreeWhenAsked)
{
	const auto built = build_with(
		add_submodel("turret", "+Copy Turrets: yes\n+Copy Glowpoints: yes\n") +
		add_submodel("pod", "+Copy Glowpoints: yes\n") + add_submodel("pdc", "+Copy Children: no\n+Copy Turrets: yes\n") +
		"$Add Subobject:\n+BRM to Add: donor.brm\n+Source Subobject: barrel\n+Copy Turrets: yes\n"
		"$Rename Subobjects:\n+Replace: barrel\n+With: barrel2\n+Destination Subobject: hull\n");
	// turret 3, barrel 4; pod 5..8; pdc 9; barrel2 10.
	ASSERT_EQ(built->pm->n_models, 11);
	ASSERT_EQ(built->results.turrets.count(3), 1u);
	EXPECT_EQ(built->results.turrets.at(3).gun_submodel, 4);
	ASSERT_EQ(built->results.turrets.count(9), 1u) << "a one-part turret";
	EXPECT_EQ(built->results.turrets.at(9).gun_submodel, 9);
	EXPECT_EQ(built->results.turrets.at(9).firing_points.size(), 2u);
	EXPECT_EQ(built->results.turrets.size(), 2u) << "a barrel alone brings no turret";

	ASSERT_EQ(built->pm->n_glow_point_banks, 1) << "only the bank on the copied pod";
	const glow_point_bank& bank = built->pm->glow_point_banks[0];
	EXPECT_EQ(bank.submodel_parent, 5);
	EXPECT_EQ(bank.num_points, 2);
	EXPECT_GE(bank.glow_bitmap, 0);
}

// ---------------------------------------------------------------------------------------------
// Single parts

TEST_F(VirtualParts, TurretDataGoesOntoSubmodelsOfTheModel)
{
	const auto built = build_with(
		"$Add Turret:\n+BRM to Add: donor.brm\n+Source Turret: turret\n+Destination Turret: left\n"
		"+Destination Barrel: right\n"
		"$Add Turret:\n+BRM to Add: donor.brm\n+Source Turret: PDC\n+Destination Turret: hull\n"
		"+Destination Barrel: left\n");
	ASSERT_EQ(built->results.turrets.count(1), 1u);
	EXPECT_EQ(built->results.turrets.at(1).gun_submodel, 2);
	EXPECT_EQ(built->sm(1).rotation_type, MOVEMENT_TYPE_TURRET);
	EXPECT_EQ(built->sm(2).rotation_type, MOVEMENT_TYPE_TURRET);
	ASSERT_EQ(built->results.turrets.count(0), 1u);
	EXPECT_EQ(built->results.turrets.at(0).gun_submodel, 0) << "a one-part turret ignores the barrel given";
	EXPECT_EQ(built->sm(0).rotation_type, MOVEMENT_TYPE_TURRET);
}

TEST_F(VirtualParts, EnginesAreCopiedByNumberOrBySubsystemName)
{
	const auto built = build_with(
		"$Add Engine:\n+BRM to Add: donor.brm\n+Source Engine: 3\n+Move Engine: 0 0 -10\n"
		"$Add Engine:\n+BRM to Add: donor.brm\n+Source Engine Subsystem: BOOSTERS\n+Destination Subsystem: aft\n"
		"$Add Engine:\n+BRM to Add: donor.brm\n+Source Engine: 2\n"
		"$Add Engine:\n+BRM to Add: donor.brm\n+Source Engine: 4\n+Destination Subsystem: aft\n");
	ASSERT_EQ(built->pm->n_thrusters, 5);
	EXPECT_FLOAT_EQ(built->pm->thrusters[1].points[0].position.z, -13.0f);
	EXPECT_EQ(built->results.engine_wash.at(1), "booster");
	EXPECT_EQ(built->results.engine_wash.at(2), "aft") << "the name differs from the source's by a trailing s";
	EXPECT_EQ(built->results.engine_wash.at(3), "engines") << "two banks of one subsystem work by number";
	EXPECT_EQ(built->results.engine_wash.count(4), 0u) << "a bank without subsystem gets none, whatever is asked";
	EXPECT_NE(built->pm->thrusters[1].points.get(), built->pm->thrusters[2].points.get());
}

TEST_F(VirtualParts, GlowBanksWeaponBanksDocksAndPathsAreCopied)
{
	const auto built = build_with(
		"$Add Glowpoint:\n+BRM to Add: donor.brm\n+Source Glowpoint: 2\n+Move Glowpoint: 0 5 0\n"
		"+Destination Submodel: left\n"
		"$Add Weapon Bank:\n+BRM to Add: donor.brm\n+Type: Primary\n+Source Weapon Bank: 0\n"
		"$Add Weapon Bank:\n+BRM to Add: donor.brm\n+Type: Primary\n+Source Weapon Bank: 1\n"
		"+Destination Weapon Bank: 0\n"
		"$Add Weapon Bank:\n+BRM to Add: donor.brm\n+Type: Secondary\n+Source Weapon Bank: 0\n"
		"$Add Dock Point:\n+BRM to Add: donor.brm\n+Source Dock Point: cargo\n+Rename Dock Point: supply\n"
		"+Rename Path:\n+From: $dock-cargo\n+To: $dock-supply\n+Parent Submodel: left\n"
		"$Add Dock Point:\n+BRM to Add: donor.brm\n+Source Dock Point: service port\n"
		"+Rename Dock Point: CARGO hatch\n"
		"$Add Path:\n+BRM to Add: donor.brm\n+Source Path: $GUNPATH\n+Rename Path: $gun\n+Parent Submodel: right\n"
		"$Add Path:\n+BRM to Add: donor.brm\n+Source Path: $lone\n");
	ASSERT_EQ(built->pm->n_glow_point_banks, 1);
	EXPECT_EQ(built->pm->glow_point_banks[0].submodel_parent, 1);
	EXPECT_FLOAT_EQ(built->pm->glow_point_banks[0].points[0].position.y, 6.0f);

	ASSERT_EQ(built->pm->n_guns, 2);
	EXPECT_EQ(built->pm->gun_banks[0].num_slots, 1) << "replaced by the donor's bank 1";
	EXPECT_EQ(built->pm->gun_banks[1].num_slots, 2) << "appended";
	ASSERT_EQ(built->pm->n_missiles, 1);
	EXPECT_EQ(built->pm->missile_banks[0].num_slots, 1);

	ASSERT_EQ(built->pm->n_docks, 2);
	ASSERT_EQ(built->pm->n_paths, 1 + 2 + 2);
	const dock_bay& supply = built->pm->docking_bays[0];
	EXPECT_STREQ(supply.name, "supply");
	EXPECT_EQ(supply.type_flags, DOCK_TYPE_REARM | DOCK_TYPE_GENERIC);
	EXPECT_EQ(supply.parent_submodel, 1);
	ASSERT_EQ(supply.num_spline_paths, 1);
	EXPECT_EQ(supply.splines[0], 1);
	EXPECT_STREQ(built->pm->paths[1].name, "$dock-supply");
	EXPECT_STREQ(built->pm->paths[1].parent_name, "left");
	EXPECT_EQ(built->pm->paths[1].parent_submodel, 1);
	const dock_bay& hatch = built->pm->docking_bays[1];
	EXPECT_EQ(hatch.type_flags, DOCK_TYPE_CARGO) << "a new name beginning with cargo";
	EXPECT_EQ(hatch.splines[0], 2);
	EXPECT_STREQ(built->pm->paths[2].name, "$dock-service");
	EXPECT_STREQ(built->pm->paths[2].parent_name, "");

	EXPECT_STREQ(built->pm->paths[3].name, "$gun");
	EXPECT_STREQ(built->pm->paths[3].parent_name, "right");
	EXPECT_EQ(built->pm->paths[3].parent_submodel, 2);
	EXPECT_EQ(built->pm->paths[3].verts[0].nturrets, 1);
	EXPECT_STREQ(built->pm->paths[4].name, "$lone");
	EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes.front().message;
}

struct Refusal {
	std::string what;
	std::string operation;
	std::string message;
};

TEST_F(VirtualParts, EachPartIsRefusedWithItsMessageAndLeavesTheModelAsItWas)
{
	const std::string turret = "$Add Turret:\n+BRM to Add: donor.brm\n";
	const std::string engine = "$Add Engine:\n+BRM to Add: donor.brm\n";
	const std::string glow = "$Add Glowpoint:\n+BRM to Add: donor.brm\n";
	const std::string weapon = "$Add Weapon Bank:\n+BRM to Add: donor.brm\n";
	const std::string dock = "$Add Dock Point:\n+BRM to Add: donor.brm\n";
	const std::string path = "$Add Path:\n+BRM to Add: donor.brm\n";
	const std::string tail = "for virtual BRM built.brm. Returning original BRM";
	const Refusal cases[] = {
		{"turret not in the source", turret + "+Source Turret: pod\n+Destination Turret: hull\n",
			"Failed to find turret base pod of BRM donor.brm " + tail},
		{"turret destination missing", turret + "+Source Turret: turret\n+Destination Turret: none\n",
			"Failed to find turret base turret of BRM donor.brm " + tail},
		{"two-part turret without barrel", turret + "+Source Turret: turret\n+Destination Turret: hull\n",
			"Failed to find turret barrel of turret hull of BRM built.brm " + tail},
		{"engine name of two banks", engine + "+Source Engine Subsystem: engines\n",
			"Engine subsystem engines of BRM donor.brm for virtual BRM built.brm is ambiguous. Use engine number "
			"instead. Returning original BRM."},
		{"engine name unknown", engine + "+Source Engine Subsystem: warp\n",
			"Failed to find engine subsystem warp of BRM donor.brm " + tail},
		{"engine number past the banks", engine + "+Source Engine: 5\n", "Engine 5 of BRM donor.brm for virtual BRM built.brm does not exist. Returning original BRM."},
		{"engine number 0", engine + "+Source Engine: 0\n", "Engine 0 of BRM donor.brm for virtual BRM built.brm does not exist."},
		{"glow bank past the banks", glow + "+Source Glowpoint: 3\n+Destination Submodel: hull\n",
			"Glowpoint bank 3 of BRM donor.brm for virtual BRM built.brm does not exist."},
		{"glow bank destination missing", glow + "+Source Glowpoint: 1\n+Destination Submodel: none\n",
			"Failed to find submodel none on virtual BRM built.brm. Returning original BRM"},
		{"weapon bank not in the source", weapon + "+Type: Secondary\n+Source Weapon Bank: 1\n",
			"Source bank 1 on BRM donor.brm for virtual BRM built.brm does not exist. Returning original BRM"},
		{"destination weapon bank past the model's", weapon + "+Type: Primary\n+Source Weapon Bank: 0\n"
			"+Destination Weapon Bank: 1\n", "Destination bank 1 on BRM built.brm for virtual BRM built.brm does not exist. Returning original BRM"},
		{"dock not in the source", dock + "+Source Dock Point: hangar\n",
			"Could not find dockpoint hangar on BRM donor.brm " + tail},
		{"dock with a parent but none given", dock + "+Source Dock Point: cargo port\n",
			"Dockpoint cargo port must have a parent submodel specified " + tail},
		{"dock parent missing", dock + "+Source Dock Point: cargo port\n+Parent Submodel: none\n",
			"Submodel none does not exist on BRM built.brm " + tail},
		{"dock path name taken", dock + "+Source Dock Point: service port\n"
			"+Rename Path:\n+From: $dock-service\n+To: $HULLPATH\n",
			"Path $HULLPATH already exists on BRM built.brm " + tail},
		{"path name taken", path + "+Source Path: $lone\n+Rename Path: $hullpath\n",
			"Path $hullpath already exists on BRM built.brm " + tail},
		{"path not in the source", path + "+Source Path: $nothing\n",
			"Could not find path $nothing on BRM donor.brm " + tail},
		{"path with a parent moved to none", path + "+Source Path: $gunpath\n+Parent Submodel: <NONE>\n",
			"Path $gunpath must have a parent submodel specified " + tail},
		{"path with a parent to a missing submodel", path + "+Source Path: $gunpath\n+Parent Submodel: none\n",
			"Path $gunpath must have a parent submodel specified " + tail},
	};
	for (const Refusal& c : cases) {
		SCOPED_TRACE(c.what);
		virtual_brms_reset();
		const auto built = build_with(c.operation);
		EXPECT_TRUE(warned(c.message)) << (presenter->boxes.empty() ? "" : presenter->boxes.front().message);
		EXPECT_EQ(built->result, 2);
		EXPECT_EQ(built->results.turrets.size(), 0u);
		EXPECT_EQ(built->pm->n_thrusters, 1);
		EXPECT_EQ(built->results.engine_wash.size(), 1u);
		EXPECT_EQ(built->pm->n_glow_point_banks, 0);
		EXPECT_EQ(built->pm->n_guns, 1);
		EXPECT_EQ(built->pm->n_missiles, 0);
		EXPECT_EQ(built->pm->n_docks, 0);
		EXPECT_EQ(built->pm->n_paths, 1);
	}
}

TEST_F(VirtualParts, ThereIsRoomForThreeGunAndFourMissileBanks)
{
	std::string operations;
	for (int i = 0; i < 3; ++i) {
		operations += "$Add Weapon Bank:\n+BRM to Add: donor.brm\n+Type: Primary\n+Source Weapon Bank: 0\n";
	}
	const auto built = build_with(operations);
	EXPECT_EQ(built->pm->n_guns, 3);
	EXPECT_TRUE(warned("No space for additional destination bank on BRM built.brm for virtual BRM built.brm. "
					   "Returning original BRM"));
}

TEST_F(VirtualParts, ACargoDockIsRefusedWhereTheModelHasOneAlready)
{
	const std::string add_cargo =
		"$Add Dock Point:\n+BRM to Add: donor.brm\n+Source Dock Point: cargo\n"
		"+Rename Path:\n+From: $dock-cargo\n+To: $dock-cargo2\n+Parent Submodel: hull\n";
	const auto built = build_with(add_cargo + add_cargo);
	EXPECT_EQ(built->pm->n_docks, 1);
	EXPECT_TRUE(warned("Dockpoint cargo already exists on BRM built.brm for virtual BRM built.brm. Returning original BRM"));
}

TEST_F(VirtualParts, AVirtualSourceIsBuiltBeforeItsPartsAreTaken)
{
	write_model("base.brm", base_model());
	write_model("donor.brm", donor_model());
	// "kit.brm" is the donor with its pod renamed; "built.brm" takes the renamed pod.
	write_table(table(entry("kit.brm", "donor.brm", "$Rename Subobjects:\n+Replace: pod\n+With: kitpod\n") +
					  entry("built.brm", "base.brm",
						  "$Add Subobject:\n+BRM to Add: kit.brm\n+Source Subobject: kitpod\n+Copy Children: no\n"
						  "+Destination Subobject: hull\n")));
	read_tables();
	const int id = model_load("built.brm");
	ASSERT_GE(id, 0);
	EXPECT_EQ(model_find_submodel_index(id, "kitpod"), 3);
	EXPECT_GT(model_get(id)->submodel[3].buffer.index_ranges.size(), 0u);
}

TEST_F(VirtualParts, ASubmodelTakenFromABuiltSourceKeepsTheTextureItShowsThere)
{
	write_model("base.brm", base_model());
	write_model("donor.brm", donor_model());
	// In kit.brm "pod-right" draws the donor's texture 2 ("pod-b") from kit's slot 1.
	write_table(table(entry("kit.brm", "base.brm", add_submodel("pod-right")) +
					  entry("built.brm", "base.brm",
						  "$Add Subobject:\n+BRM to Add: kit.brm\n+Source Subobject: pod-right\n"
						  "+Destination Subobject: left\n")));
	read_tables();
	const auto built = build("built.brm");
	ASSERT_EQ(built->pm->n_models, 4);
	ASSERT_EQ(built->pm->n_textures, 2);
	EXPECT_EQ(built->results.texture_replacements.at(3), (ZRK_map<int, int>{{2, 1}}));
	char name[MAX_FILENAME_LEN] = "";
	const int bitmap = built->pm->maps[1].textures[TM_BASE].GetTexture();
	ASSERT_GE(bitmap, 0);
	bm_get_filename(bitmap, name);
	EXPECT_STREQ(name, "pod-b.tga");
}

} // namespace
