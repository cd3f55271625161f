// Building virtual models: layered and self-referential declarations, the source cache and what a
// source gives back when it is released, loading through the model slots, and the operations that
// change the model being built (renaming, subsystem, submodel and header data).

#include "modelvirtual_fixture.h"

#include "bmpman/bmpman.h"

namespace {

using test::VirtualModelTest;
namespace brm = test::brm;

class VirtualBuild : public VirtualModelTest {};

TEST_F(VirtualBuild, DeclarationsOfOneNameAreAppliedFirstOnTopOfTheRestOnTopOfTheFile)
{
	write_model("ship.brm", base_model());
	// The second declaration renames the file's "hull" to "middle", the first "middle" to "top":
	// only the order first-on-second-on-file gives "top".
	write_table(table(entry("ship.brm", "ship.brm", "$Rename Subobjects:\n+Replace: middle\n+With: top\n")));
	write_table(table(entry("SHIP.brm", "ship.brm",
						  "$Rename Subobjects:\n+Replace: hull\n+With: middle\n$Set Header Data:\n+Set Radius: 77\n")),
		"layer-brm.tbm");
	read_tables();

	const auto built = build("ship.brm");
	EXPECT_EQ(built->result, 2) << "built from declarations";
	EXPECT_EQ(built->find("top"), 0);
	EXPECT_EQ(built->find("middle"), -1);
	EXPECT_FLOAT_EQ(built->pm->rad, 77.0f);
	EXPECT_STREQ(built->pm->filename, "ship.brm") << "the model carries the name it was asked for";
}

TEST_F(VirtualBuild, ADeclarationTakesPartsOfTheFileOfItsOwnName)
{
	write_model("ship.brm", base_model());
	write_table(table(entry("ship.brm", "ship.brm",
		"$Add Subobject:\n+BRM to Add: SHIP.brm\n+Source Subobject: left\n"
		"$Rename Subobjects:\n+Replace: left\n+With: left2\n+Destination Subobject: right\n")));
	read_tables();
	const int id = model_load("ship.brm");
	ASSERT_GE(id, 0);
	const polymodel* pm = model_get(id);
	ASSERT_EQ(pm->n_models, 4) << "the declaration is used up on its chain: the source is the file";
	EXPECT_STREQ(pm->submodel[3].name, "left2");
	EXPECT_EQ(pm->submodel[3].parent, 2);
}

TEST_F(VirtualBuild, NamesThatAreEachOthersBaseEndAtTheMissingFile)
{
	write_table(table(entry("a.brm", "b.brm", "$Set Header Data:\n") + entry("b.brm", "a.brm", "$Set Header Data:\n")));
	read_tables();
	presenter->boxes.clear();
	EXPECT_EQ(model_load("a.brm"), -1);
	EXPECT_TRUE(warned("Can't open model file <a.brm>")) << "the second read of a.brm goes to the file";
	EXPECT_EQ(model_load("b.brm"), -1);
	EXPECT_TRUE(warned("Can't open model file <b.brm>"));
}

TEST_F(VirtualBuild, AVirtualNameLoadsIntoOneSlotAndIsSharedByUseCount)
{
	write_model("base.brm", base_model());
	write_table(table(entry("Virtual.brm", "base.brm", "$Set Header Data:\n+Set Radius: 99\n")));
	read_tables();

	const int id = model_load("virtual.brm");
	ASSERT_GE(id, 0);
	EXPECT_EQ(model_load("VIRTUAL.BRM"), id);
	polymodel* pm = model_get(id);
	EXPECT_STREQ(pm->filename, "virtual.brm");
	EXPECT_EQ(pm->used_this_mission, 2);
	EXPECT_FLOAT_EQ(pm->rad, 99.0f);
	EXPECT_GT(pm->vert_source.Vertex_list_size, 0u) << "loaded like any model";
	EXPECT_TRUE(VirtualBRMBuildCache.empty()) << "the cache lives for one top-level build";
}

TEST_F(VirtualBuild, ANameWhoseDeclarationsWereAllDroppedIsReadFromItsFile)
{
	write_model("plain.brm", base_model());
	write_table(table(entry("plain.brm", "other.brm", "$Unknown:\n")));
	read_tables();
	const auto built = build("plain.brm");
	EXPECT_EQ(built->result, 1);
	EXPECT_EQ(built->pm->n_models, 3);
}

TEST_F(VirtualBuild, PlainSourcesAreReadOncePerBuildAndVirtualSourcesEachTime)
{
	write_model("donor.brm", donor_model());
	write_table(table(entry("made.brm", "donor.brm", "$Set Header Data:\n")));
	read_tables();
	VirtualBRMDefinition user;
	user.name = "user.brm";

	const auto first = virtual_brm_get_source("donor.brm", {}, user);
	ASSERT_NE(first, nullptr);
	EXPECT_TRUE(first->cacheable);
	EXPECT_EQ(virtual_brm_get_source("DONOR.brm", {}, user), first) << "one read shared";

	const auto made = virtual_brm_get_source("made.brm", {}, user);
	ASSERT_NE(made, nullptr);
	EXPECT_FALSE(made->cacheable);
	EXPECT_NE(virtual_brm_get_source("made.brm", {}, user), made) << "built afresh for each use";
	EXPECT_EQ(VirtualBRMBuildCache.size(), 1u) << "only sources read from files are kept";

	// With made.brm's declaration used up on this chain, the name is a plain file read.
	presenter->boxes.clear();
	EXPECT_EQ(virtual_brm_get_source("made.brm", {{"made.brm", 1}}, user), nullptr);
	EXPECT_TRUE(warned("Could not load BRM made.brm for virtual BRM user.brm. Returning original BRM."));

	virtual_brm_clear_cache();
	EXPECT_TRUE(VirtualBRMBuildCache.empty());
	EXPECT_NE(virtual_brm_get_source("donor.brm", {}, user), first);
	virtual_brm_clear_cache();
}

TEST_F(VirtualBuild, ASourceGivesBackWhatTheBuiltModelDidNotTake)
{
	write_model("base.brm", base_model());
	write_model("donor.brm", donor_model());
	// "pod-left" uses only the donor's "pod-a".
	write_table(table(entry("built.brm", "base.brm",
		"$Add Subobject:\n+BRM to Add: donor.brm\n+Source Subobject: pod-left\n+Destination Subobject: hull\n")));
	read_tables();

	// The test holds a load of "pod-b" itself, so the bitmap outlives the donor's release of it.
	const int pod_b = bm_load("pod-b");
	ASSERT_GE(pod_b, 0);
	const int id = model_load("built.brm");
	ASSERT_GE(id, 0);
	polymodel* pm = model_get(id);
	ASSERT_EQ(pm->n_textures, 2);
	const int pod_a = pm->maps[1].textures[TM_BASE].GetTexture();
	ASSERT_GE(pod_a, 0);
	EXPECT_TRUE(bm_is_valid(pod_a)) << "taken: it stays with the built model";
	EXPECT_EQ(bm_get_slot(pod_a)->load_count, 1);
	EXPECT_EQ(bm_get_slot(pod_b)->load_count, 1) << "the donor's load of pod-b was given back";
	const int copied = pm->n_models - 1;
	EXPECT_GT(pm->submodel[copied].buffer.index_ranges.size(), 0u) << "the geometry the copy shares outlives the donor";

	model_unload(id);
	EXPECT_FALSE(bm_is_valid(pod_a)) << "the built model's unload releases what it took";
}

TEST_F(VirtualBuild, TwoOperationsTakingTheSameTextureEachHoldALoadOfIt)
{
	write_model("base.brm", base_model());
	write_model("donor.brm", donor_model());
	write_model("other.brm", donor_model());
	write_table(table(entry("built.brm", "base.brm",
		"$Add Subobject:\n+BRM to Add: donor.brm\n+Source Subobject: pod-left\n+Destination Subobject: hull\n"
		"$Add Subobject:\n+BRM to Add: donor.brm\n+Source Subobject: pod-left\n"
		"$Rename Subobjects:\n+Replace: pod-left\n+With: pod-left2\n+Destination Subobject: hull\n")));
	read_tables();

	// Another model holds the same bitmap all along.
	const int other = model_load("other.brm");
	ASSERT_GE(other, 0);
	const int pod_a = model_get(other)->maps[1].textures[TM_BASE].GetTexture();
	const int built = model_load("built.brm");
	ASSERT_GE(built, 0);
	EXPECT_EQ(model_get(built)->n_textures, 3);
	EXPECT_EQ(model_get(built)->maps[2].textures[TM_BASE].GetTexture(), pod_a);
	model_unload(built);
	EXPECT_TRUE(bm_is_valid(pod_a)) << "the built model gave back only its own loads";
	EXPECT_EQ(bm_get_slot(pod_a)->load_count, 1);
}

// ---------------------------------------------------------------------------------------------
// Operations on the model being built

TEST_F(VirtualBuild, RenamingReachesSubmodelsSubsystemsAndEngineBanks)
{
	brm::Model model = base_model();
	model.submodels[2].props = "$special=subsystem\n";
	model.thrusters[0].props = "$engine_subsystem=Left";
	write_model("base.brm", model);
	write_table(table(entry("renamed.brm", "base.brm",
		"$Rename Subobjects:\n+Replace: LEFT\n+With: port\n+Replace: right\n+With: port\n")));
	read_tables();

	const auto built = build("renamed.brm");
	EXPECT_EQ(built->find("port"), 1) << "names match in any letter case";
	EXPECT_STREQ(built->sm(2).name, "port") << "submodels are renamed each";
	ASSERT_NE(built->subsystem("port"), nullptr);
	EXPECT_EQ(built->subsystem("left"), nullptr);
	EXPECT_EQ(built->subsystem("right"), nullptr);
	EXPECT_EQ(built->results.subsystems.size(), 2u) << "two subsystems renamed to one name: one is kept";
	EXPECT_EQ(built->results.engine_wash.at(0), "port");
}

TEST_F(VirtualBuild, SubsystemDataChangesSpecialPointsAndThePropertiesOfAny)
{
	write_model("base.brm", base_model());
	write_table(table(entry("changed.brm", "base.brm",
		"$Set Subsystem Data:\n+Subsystem: LEFT\n+Set Position: 1 2 3\n+Set Radius: 9\n"
		"+Set Properties: $fov=10\n$end_multi_text\n"
		"$Set Subsystem Data:\n+Subsystem: radar\n+Set Position: 4 5 6\n+Set Radius: 7\n"
		"+Append Properties: $fov=20\n$end_multi_text\n"
		"$Set Subsystem Data:\n+Subsystem: radar\n+Append Properties: $name=Dish\n$end_multi_text\n"
		"$Set Subsystem Data:\n+Subsystem: nothing\n+Set Radius: 1\n")));
	read_tables();
	presenter->boxes.clear();

	const auto built = build("changed.brm");
	ASSERT_EQ(built->result, 2);
	const subsystem_source* left = built->subsystem("left");
	ASSERT_NE(left, nullptr);
	EXPECT_TRUE(warned("Cannot change position of modelled subsystem LEFT in virtual BRM changed.brm. Not modifying "
					   "position"));
	EXPECT_TRUE(warned("Cannot change radius of modelled subsystem LEFT in virtual BRM changed.brm. Not modifying "
					   "radius"));
	EXPECT_FLOAT_EQ(left->pnt.x, -6.0f) << "the submodel's offset";
	EXPECT_FLOAT_EQ(left->radius, 1.0f) << "the submodel's radius";
	EXPECT_EQ(left->props, "$fov=10\n") << "a modelled subsystem's properties change all the same";

	const subsystem_source* radar = built->subsystem("radar");
	ASSERT_NE(radar, nullptr);
	EXPECT_FLOAT_EQ(radar->pnt.z, 6.0f);
	EXPECT_FLOAT_EQ(radar->radius, 7.0f);
	EXPECT_EQ(radar->props, "$special=subsystem\n\n$fov=20\n\n$name=Dish\n");
	EXPECT_TRUE(warned("Failed to find subsystem nothing to change data of in virtual BRM changed.brm. Returning "
					   "original BRM"));
}

TEST_F(VirtualBuild, AppendingToEmptyPropertiesStartsWithALineFeed)
{
	brm::Model model = base_model();
	model.specials = {{"$plain", "", brm::v3(0, 0, 0), 1.0f}};
	model.specials[0].props = "$special=subsystem";
	write_model("base.brm", model);
	write_table(table(entry("changed.brm", "base.brm",
		"$Set Subsystem Data:\n+Subsystem: plain\n+Set Properties:\n$end_multi_text\n"
		"$Set Subsystem Data:\n+Subsystem: plain\n+Append Properties: $fov=5\n$end_multi_text\n")));
	read_tables();
	const auto built = build("changed.brm");
	ASSERT_NE(built->subsystem("plain"), nullptr);
	EXPECT_EQ(built->subsystem("plain")->props, "\n$fov=5\n");
}

TEST_F(VirtualBuild, SubmodelAndHeaderDataChangeTheModel)
{
	write_model("base.brm", base_model());
	write_table(table(entry("changed.brm", "base.brm",
		"$Set Subobject Data:\n+Submodel: Left\n+Set Offset: -9 1 2\n"
		"$Set Subobject Data:\n+Submodel: missing\n+Set Offset: 0 0 0\n"
		"$Set Header Data:\n+Set Radius: 100\n"
		"$Set Header Data:\n$Set Bounding Box:\n+Minimum: -1 -2 -3\n+Maximum: 4 5 6\n") +
		entry("radius.brm", "base.brm", "$Set Header Data:\n+Set Radius: 100\n")));
	read_tables();
	presenter->boxes.clear();

	const auto built = build("changed.brm");
	EXPECT_FLOAT_EQ(built->sm(1).offset.x, -9.0f);
	ASSERT_NE(built->subsystem("left"), nullptr);
	EXPECT_FLOAT_EQ(built->subsystem("left")->pnt.x, -9.0f) << "the subsystem of the same name moves with it";
	EXPECT_TRUE(warned("Failed to find submodel missing to change data of in virtual BRM changed.brm. Returning "
					   "original BRM"));
	EXPECT_FLOAT_EQ(built->pm->rad, 100.0f);
	EXPECT_FLOAT_EQ(built->pm->inner_radius, 100.0f);
	const vec3d expected[8] = {brm::v3(-1, -2, -3), brm::v3(4, -2, -3), brm::v3(4, 5, -3), brm::v3(-1, 5, -3),
		brm::v3(-1, -2, 6), brm::v3(4, -2, 6), brm::v3(4, 5, 6), brm::v3(-1, 5, 6)};
	for (int i = 0; i < 8; ++i) {
		EXPECT_TRUE(vm_vec_same(&built->pm->bounding_box[i], &expected[i])) << "corner " << i;
	}
	EXPECT_FLOAT_EQ(built->pm->maxs.y, 5.0f);

	const auto radius_only = build("radius.brm");
	EXPECT_FLOAT_EQ(radius_only->pm->rad, 100.0f);
	EXPECT_FLOAT_EQ(radius_only->pm->maxs.x, 10.0f) << "the box is left as the file has it";
}

TEST_F(VirtualBuild, ANameTooLongForItsFieldIsTheFatalCheckedCopy)
{
	write_model("base.brm", base_model());
	write_table(table(entry("long.brm", "base.brm",
		"$Rename Subobjects:\n+Replace: left\n+With: " + std::string(32, 'n') + "\n")));
	read_tables();
	presenter->boxes.clear();
	const auto built = build("long.brm");
	EXPECT_TRUE(box_contains("ERANGE: String error. Please Report.\nTrying to put into 32 byte buffer:\n" +
							 std::string(32, 'n')));
	EXPECT_STREQ(built->sm(1).name, "") << "the field is emptied";
}

} // namespace
