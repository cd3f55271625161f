// Model slots: ids with their signatures and stale use, use counts, the post-load steps (detail
// levels, destroyed replacements and live debris, inner radius, subsystem and bay paths), unloading
// with its effect on the classes that hold the model, and the look-ups on a loaded model.

#include "model_fixture.h"

#include "prop/prop.h"
#include "ship/ship.h"
#include "util/recording_renderer.h"
#include "weapon/weapon.h"

#include <climits>
#include <cstring>

namespace {

using test::ModelTest;
namespace brm = test::brm;

class ModelLoad : public ModelTest {};

TEST_F(ModelLoad, IdsNameTheSlotAndTheLoadSoThatStaleIdsAreDetected)
{
	write_model("a.brm", small_model());
	write_model("b.brm", small_model());
	start();

	const int a = model_load("a.brm");
	EXPECT_EQ(a, 300) << "the first model of a fresh program: slot 0 plus 300";
	EXPECT_EQ(model_load("A.BRM"), a) << "the same file, any letter case";
	EXPECT_EQ(model_get(a)->used_this_mission, 2);
	model_unload(a);
	ASSERT_NE(model_get(a), nullptr);
	model_unload(a);
	EXPECT_EQ(Polygon_models[0], nullptr);

	// The next load takes the freed slot under a new signature.
	const int b = model_load("b.brm");
	EXPECT_EQ(b, 600);
	presenter->boxes.clear();
	EXPECT_EQ(model_get(a), nullptr);
	EXPECT_TRUE(box_contains("Index collision between model b.brm and requested model 300."));
	model_unload(a);
	EXPECT_TRUE(warned("Ignoring unload of stale model id 300: slot 0 now holds 'b.brm' (id 600)."));
	EXPECT_NE(model_get(b), nullptr) << "a stale unload leaves the new model alone";

	presenter->boxes.clear();
	EXPECT_EQ(model_get(-1), nullptr);
	EXPECT_TRUE(warned("Invalid model number -1 requested."));
	EXPECT_EQ(model_get(301), nullptr);
	EXPECT_TRUE(box_contains("No model with id 1 found."));
}

TEST_F(ModelLoad, NoNameGivesNoModelAndFullSlotsAreAnErrorFirst)
{
	start();
	presenter->boxes.clear();
	for (const char* name : {"", "none", "<NONE>"}) {
		EXPECT_EQ(model_load(name), -1);
	}
	EXPECT_EQ(model_load(nullptr), -1);
	EXPECT_TRUE(presenter->boxes.empty());

	polymodel placeholders[1];
	for (auto& slot : Polygon_models) {
		slot = &placeholders[0];
	}
	EXPECT_EQ(model_load("none"), -1);
	EXPECT_TRUE(box_contains("Too many models"));
	for (auto& slot : Polygon_models) {
		slot = nullptr;
	}
}

TEST_F(ModelLoad, TheSignatureStartsOverBeforeAnIdWouldPassTheLargestInt)
{
	write_model("a.brm", small_model());
	write_model("b.brm", small_model());
	start();
	Model_signature = (INT_MAX / MAX_POLYGON_MODELS) * MAX_POLYGON_MODELS - MAX_POLYGON_MODELS;
	// The next signature would put the ids of the high slots past the largest int.
	const int a = model_load("a.brm");
	EXPECT_EQ(a, 300);
	const int b = model_load("b.brm");
	EXPECT_EQ(b, 601);
	EXPECT_NE(model_get(a), nullptr);
	EXPECT_NE(model_get(b), nullptr);
}

TEST_F(ModelLoad, TheRendererHearsOfEveryLoadAndUnload)
{
	write_model("a.brm", small_model());
	start();
	std::vector<std::string> heard;
	gr_screen.model_loaded = [&heard](int id) { heard.push_back("loaded " + std::to_string(id)); };
	gr_screen.model_unloaded = [&heard](int id) { heard.push_back("unloaded " + std::to_string(id)); };
	const int id = model_load("a.brm");
	model_load("a.brm");
	model_free_all();
	gr_screen.model_loaded = [](int) {};
	gr_screen.model_unloaded = [](int) {};
	EXPECT_EQ(heard, (std::vector<std::string>{"loaded " + std::to_string(id), "unloaded " + std::to_string(id)}));
}

// ---------------------------------------------------------------------------------------------

brm::Submodel named(int number, const std::string& name, int parent)
{
	brm::Submodel sm;
	sm.number = number;
	sm.name = name;
	sm.parent = parent;
	sm.bsp = brm::bsp_data(brm::box(brm::v3(-1, -1, -1), brm::v3(1, 1, 1), 0), brm::BspLayout::Tmap2Tree);
	return sm;
}

brm::Model model_of(const std::vector<std::pair<std::string, int>>& submodels)
{
	brm::Model m;
	m.textures = {"hull"};
	m.detail_levels = {0};
	for (size_t i = 0; i < submodels.size(); ++i) {
		m.submodels.push_back(named(static_cast<int>(i), submodels[i].first, submodels[i].second));
	}
	return m;
}

TEST_F(ModelLoad, LowerDetailVersionsAreFoundByOneCharacterOfDifference)
{
	struct Case {
		const char* name;
		std::vector<std::pair<std::string, int>> submodels;
		// details of each submodel, in order
		std::vector<std::vector<int>> details;
	};
	const Case cases[] = {
		{"lettered children of one parent",
			{{"base", -1}, {"turreta", 0}, {"turretb", 0}, {"turretc", 0}}, {{}, {2, 3}, {}, {}}},
		{"numbered top-level submodels", {{"detail0", -1}, {"detail1", -1}, {"detail2", -1}},
			{{1, 2}, {2}, {}}},
		{"a difference of letter case only", {{"Detail0", -1}, {"detail0", -1}}, {{}, {}}},
		{"a gap cancels the chain", {{"hull0", -1}, {"hull1", -1}, {"hull3", -1}}, {{}, {}, {}}},
		{"a child needs the letter a", {{"base", -1}, {"gunb", 0}, {"gunc", 0}}, {{}, {}, {}}},
	};
	start();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		write_model("d.brm", model_of(c.submodels));
		cf_rebuild_index();
		const int id = model_load("d.brm");
		ASSERT_GE(id, 0);
		const polymodel* pm = model_get(id);
		for (size_t i = 0; i < c.details.size(); ++i) {
			const bsp_info& sm = pm->submodel[static_cast<int>(i)];
			std::vector<int> details(sm.details, sm.details + sm.num_details);
			EXPECT_EQ(details, c.details[i]) << sm.name;
			for (int lower : details) {
				EXPECT_TRUE(pm->submodel[lower].flags[Model::Submodel_flags::Is_lower_detail]);
			}
		}
		model_free_all();
	}

	// "$lod0_name" gives the name to compare.
	brm::Model m = model_of({{"main", -1}, {"hullb", 0}});
	m.submodels[0].props = "$lod0_name=hulla";
	m.submodels[1].parent = -1;
	write_model("lod.brm", m);
	cf_rebuild_index();
	const polymodel* pm = model_get(model_load("lod.brm"));
	ASSERT_NE(pm, nullptr);
	EXPECT_STREQ(pm->submodel[0].lod0_name, "hulla");
	EXPECT_EQ(pm->submodel[0].num_details, 1);
	EXPECT_EQ(pm->submodel[0].details[0], 1);
}

TEST_F(ModelLoad, DestroyedReplacementsLiveDebrisAndDebrisObjects)
{
	brm::Model m = model_of({{"hull", -1}, {"dish", 0}, {"dish-destroyed", 0}, {"debris-dish-1", -1},
		{"debris-dish-2", -1}, {"chunk", -1}});
	m.debris = {5};
	const polymodel* pm = load("r.brm", m);
	ASSERT_NE(pm, nullptr);
	EXPECT_EQ(pm->submodel[1].destroyed_replacement, 2);
	EXPECT_EQ(pm->submodel[2].replaces_submodel, 1);
	EXPECT_TRUE(pm->submodel[2].flags[Model::Submodel_flags::Is_destroyed_piece]);
	EXPECT_EQ(pm->submodel[1].num_live_debris, 2);
	EXPECT_EQ(pm->submodel[1].live_debris[1], 4);
	EXPECT_TRUE(pm->submodel[3].flags[Model::Submodel_flags::Is_live_debris]);
	EXPECT_TRUE(pm->submodel[5].flags[Model::Submodel_flags::Is_destroyed_piece]);
	EXPECT_EQ(model_find_destroyed_replacement(pm->id, "DISH"), 2);
	EXPECT_TRUE(submodel_is_destroyed_replacement("a-DESTROYED"));
	EXPECT_FALSE(submodel_is_destroyed_replacement("-destroyed"));
	EXPECT_EQ(model_find_submodel_index(pm->id, "Chunk"), 5);
}

TEST_F(ModelLoad, TheInnerRadiusIsHalfTheSmallestExtentOrReachesTheEyes)
{
	brm::Model m = small_model();
	m.submodels[0].min = brm::v3(-5, -2, -8);
	m.submodels[0].max = brm::v3(5, 2, 8);
	polymodel* pm = load("i.brm", m);
	ASSERT_NE(pm, nullptr);
	EXPECT_FLOAT_EQ(model_get_inner_radius(pm->id), 2.0f);
	model_free_all();

	m.eyes = {{0, brm::v3(0, 0, 6), brm::v3(0, 0, 1)}, {1, brm::v3(0, 0, 20), brm::v3(0, 0, 1)}};
	write_model("i.brm", m);
	cf_rebuild_index();
	pm = model_get(model_load("i.brm"));
	EXPECT_FLOAT_EQ(pm->inner_radius, 6.1f) << "only eyes on the detail-0 root count";
}

TEST_F(ModelLoad, BayPathsAreNumberedAndGapsReported)
{
	brm::Model m = small_model();
	for (const char* name : {"$bay01", "$Bay03", "$bay00", "$bay40", "$other"}) {
		brm::Path path;
		path.name = name;
		path.vertices.resize(2);
		m.paths.push_back(path);
	}
	polymodel* pm = load("bay.brm", m);
	ASSERT_NE(pm, nullptr);
	ASSERT_NE(pm->ship_bay, nullptr);
	EXPECT_EQ(pm->ship_bay->num_paths, 2);
	EXPECT_EQ(pm->ship_bay->path_indexes[0], 0);
	EXPECT_EQ(pm->ship_bay->path_indexes[1], 0) << "the gap is filled with path 0";
	EXPECT_EQ(pm->ship_bay->path_indexes[2], 1);
	EXPECT_TRUE(warned("Model 'bay.brm' bay path '$bay00' index '2' has an invalid bay number of 0"));
	EXPECT_TRUE(warned("Model 'bay.brm' has too many bay paths - max is 31"));
	EXPECT_TRUE(warned("Model 'bay.brm' does not have a '$bay02' path specified!  A total of 2 bay paths were counted."));
	EXPECT_TRUE(model_has_hangar_bay(pm->id));
	EXPECT_EQ(model_find_bay_path_index(pm->id, "$BAY01"), 0);
	EXPECT_EQ(model_find_bay_path_index(pm->id, "$bay03"), -1) << "only bay numbers up to the count are walked";
	EXPECT_EQ(model_find_bay_path_index(pm->id, "$other"), -1);
}

TEST_F(ModelLoad, SubsystemPathsAreMovedOutToFiveHundred)
{
	brm::Model m = small_model();
	auto path = [](const char* name, const char* parent, vec3d first, vec3d second) {
		brm::Path p;
		p.name = name;
		p.parent = parent;
		p.vertices = {{first, 1.0f, {}}, {second, 1.0f, {}}};
		return p;
	};
	m.paths = {path("near", "$left", brm::v3(0, 100, 0), brm::v3(0, 0, 0)),
		path("same", "rights", brm::v3(1, 1, 1), brm::v3(1, 1, 1)),
		path("far", "hull", brm::v3(0, 0, 600), brm::v3(0, 0, 0))};
	m.submodels[1].props = "$special=subsystem";
	m.submodels[2].props = "$special=subsystem";
	m.submodels[0].props = "$special=subsystem";

	ship_info sip;
	for (const char* name : {"left", "right", "hull", "bridge"}) {
		subsystem_info subsystem;
		strcpy(subsystem.subobj_name, name);
		// As the ship tables leave a record that no submodel has matched yet.
		subsystem.subobj_num = -1;
		sip.subsystems.push_back(subsystem);
	}
	sip.n_subsystems = 4;
	const polymodel* pm = load("p.brm", m, &sip);
	ASSERT_NE(pm, nullptr);
	EXPECT_EQ(sip.subsystems[0].path_num, 0);
	EXPECT_EQ(sip.subsystems[1].path_num, 1) << "matched by name: right and rights";
	EXPECT_EQ(sip.subsystems[2].path_num, 2);
	EXPECT_EQ(sip.subsystems[3].path_num, -2);
	const vec3d near_first = pm->paths[0].verts[0].pos;
	EXPECT_NEAR(near_first.y, 500.0f, 1e-3f);
	const vec3d same_first = pm->paths[1].verts[0].pos;
	EXPECT_NEAR(same_first.x, 501.0f, 1e-3f);
	EXPECT_FLOAT_EQ(pm->paths[2].verts[0].pos.z, 600.0f);
}

TEST_F(ModelLoad, DocksAreFoundByTypeNameAndUnnamedLetter)
{
	brm::Model m = small_model();
	const std::vector<brm::DockSlot> slots = {{brm::v3(0, 0, 0), brm::v3(0, 1, 0)}, {brm::v3(1, 0, 0), brm::v3(0, 1, 0)}};
	m.docks = {{"$name=Airlock", {}, slots}, {"$name=Cargo Hatch", {}, slots}, {"", {}, slots}};
	const polymodel* pm = load("dock.brm", m);
	ASSERT_NE(pm, nullptr);
	const int id = pm->id;
	EXPECT_EQ(model_find_dock_index(id, "cargo"), 1);
	EXPECT_EQ(model_find_dock_index(id, "REARM"), 0);
	EXPECT_EQ(model_find_dock_index(id, "airlock"), 0);
	EXPECT_EQ(model_find_dock_index(id, "<unnamed bay C>"), 2);
	EXPECT_EQ(model_find_dock_index(id, "<unnamed bay D>"), -1);
	EXPECT_EQ(model_find_dock_index(id, "nowhere"), -1);
	EXPECT_EQ(model_find_dock_of_type(id, DOCK_TYPE_GENERIC, 1), 2);
	EXPECT_EQ(model_find_dock_of_type(id, DOCK_TYPE_GENERIC, 3), -1);
	EXPECT_EQ(model_get_all_dock_type_flags(id), DOCK_TYPE_CARGO | DOCK_TYPE_REARM | DOCK_TYPE_GENERIC);
	EXPECT_EQ(model_get_num_docks(id), 3);
	EXPECT_STREQ(model_get_dock_name(id, 1), "Cargo Hatch");
}

TEST_F(ModelLoad, UnloadingClearsTheModelFromTheClassesThatHoldIt)
{
	write_model("u.brm", small_model());
	start();
	const int id = model_load("u.brm");
	ASSERT_GE(id, 0);
	Ship_info.resize(1);
	Ship_info[0].model_num = id;
	Ship_info[0].cockpit_model_num = id;
	subsystem_info subsystem;
	subsystem.model_num = id;
	Ship_info[0].subsystems.push_back(subsystem);
	Weapon_info.resize(1);
	Weapon_info[0].external_model_num = id;
	Prop_info.resize(1);
	Prop_info[0].model_num = id;

	model_unload(id);
	EXPECT_EQ(Ship_info[0].model_num, -1);
	EXPECT_EQ(Ship_info[0].cockpit_model_num, -1);
	EXPECT_EQ(Ship_info[0].subsystems[0].model_num, -1);
	EXPECT_EQ(Weapon_info[0].external_model_num, -1);
	EXPECT_EQ(Prop_info[0].model_num, -1);
	Ship_info.clear();
	Weapon_info.clear();
	Prop_info.clear();
}

TEST_F(ModelLoad, AModelThatFailsToReadLeavesItsSlotAndTexturesFree)
{
	brm::Model m = small_model();
	m.detail_levels = {5};
	write_model("f.brm", m);
	start();
	EXPECT_EQ(model_load("f.brm"), -1);
	EXPECT_EQ(Polygon_models[0], nullptr);
	EXPECT_EQ(bm_get_used_slots(), 0) << "the texture the read loaded was given back";
}

TEST_F(ModelLoad, TheListOfUnmatchedSubsystemsIsWrittenUnderAPlainNameInTheTablesFolder)
{
	brm::Model m = small_model();
	m.submodels[1].props = "$special=subsystem";
	write_model("escort.brm", m);
	start();
	ship_info sip;
	subsystem_info other;
	strcpy(other.subobj_name, "engine");
	sip.subsystems.push_back(other);
	sip.n_subsystems = 1;

	const int id = model_load("escort.brm", &sip);
	ASSERT_GE(id, 0);
	EXPECT_TRUE(warned("Not all subsystems in model \"escort.brm\" have a record in ships.tbl."));
	auto tables_file = [this](const std::string& name) {
		for (const std::string& path : {user("data/tables/" + name), game("data/tables/" + name)}) {
			if (test::file_exists(path)) {
				return test::read_file(path);
			}
		}
		return std::string("<missing>");
	};
	EXPECT_EQ(tables_file("escort.subsystems"), "$Subsystem:\t\t\tleft,1,0.0\n");

	// A model name with folders in it names the list by its last part only.
	strcpy(model_get(id)->filename, "data\\..\\..\\sneaky.brm");
	model_subsystem_reset_messages();
	const vec3d origin = vm_zero_vector;
	model_link_subsystem(1, sip.subsystems.data(), 2, 1.0f, &origin, "", "right", id);
	model_subsystem_close_dump();
	EXPECT_EQ(tables_file("sneaky.subsystems"), "$Subsystem:\t\t\tright,1,0.0\n");
	EXPECT_FALSE(test::file_exists(game("../../sneaky.subsystems")));
	EXPECT_FALSE(test::file_exists(game("../sneaky.subsystems")));
}

} // namespace
