// The .brm reader over files the model writer makes: every record a complete ship fills, the
// version gates, and a table of malformed inputs with the message and the repair each one gets.

#include "model_fixture.h"

#include "ship/ship.h"

#include <cmath>
#include <cstring>

namespace {

using test::ModelTest;
namespace brm = test::brm;

constexpr float EPS = 1e-4f;

void expect_vec(const vec3d& actual, float x, float y, float z)
{
	EXPECT_NEAR(actual.x, x, EPS);
	EXPECT_NEAR(actual.y, y, EPS);
	EXPECT_NEAR(actual.z, z, EPS);
}

class ModelRead : public ModelTest {};

TEST_F(ModelRead, ASampleShipLoadsEveryRecord)
{
	write_texture("sample-hull");
	write_texture("sample-hull-glow");
	write_texture("sample-glow");
	brm::SampleShip options;
	options.length = 16.0f;
	const polymodel* pm = load("ship.brm", brm::sample_ship(options));
	ASSERT_NE(pm, nullptr);

	EXPECT_EQ(pm->version, 2301);
	EXPECT_EQ(pm->n_models, 12);
	EXPECT_EQ(pm->n_detail_levels, 3);
	EXPECT_EQ(pm->detail[2], 2);
	EXPECT_EQ(pm->n_debris, 1);
	EXPECT_EQ(pm->debris_objects[0], 8);
	EXPECT_EQ(pm->n_cross_sections, 2);
	EXPECT_FLOAT_EQ(pm->cross_sections[1].radius, 2.0f);
	EXPECT_EQ(pm->n_lights, 1);
	EXPECT_EQ(pm->lights[0].type, 1);
	EXPECT_FLOAT_EQ(pm->mass, 640.0f);
	EXPECT_STREQ(pm->info_text.get(), "Sample ship written by the model writer");

	// The tree: children from the highest index down.
	const bsp_info& hull = pm->submodel[0];
	EXPECT_EQ(hull.num_children, 4);
	EXPECT_EQ(hull.first_child, 10);
	EXPECT_EQ(pm->submodel[10].next_sibling, 6);
	EXPECT_EQ(pm->submodel[5].depth, 3);

	// The turret base turns about Y and its barrel about X, as turrets do.
	EXPECT_EQ(pm->submodel[4].rotation_type, MOVEMENT_TYPE_TURRET);
	EXPECT_EQ(pm->submodel[4].rotation_axis_id, MOVEMENT_AXIS_Y);
	EXPECT_EQ(pm->submodel[5].rotation_axis_id, MOVEMENT_AXIS_X);
	expect_vec(pm->submodel[5].rotation_axis, 1, 0, 0);
	EXPECT_TRUE(pm->submodel[5].flags[Model::Submodel_flags::Can_move]);
	EXPECT_EQ(pm->submodel[3].rotation_type, MOVEMENT_TYPE_REGULAR);
	EXPECT_TRUE(pm->submodel[9].flags[Model::Submodel_flags::Can_move]) << "a child of a moving submodel moves";
	EXPECT_TRUE(pm->submodel[7].flags[Model::Submodel_flags::Is_thruster]);
	EXPECT_TRUE(pm->submodel[7].flags[Model::Submodel_flags::Nocollide_this_only]);
	EXPECT_TRUE(pm->submodel[10].flags[Model::Submodel_flags::Is_destroyed_piece]);

	// Textures: the base and the glow companion; the thruster texture is never drawn.
	EXPECT_EQ(pm->n_textures, 2);
	EXPECT_GE(pm->maps[0].textures[TM_DIFFUSE].GetTexture(), 0);
	EXPECT_GE(pm->maps[0].textures[TM_GLOW].GetTexture(), 0);
	EXPECT_EQ(pm->maps[0].textures[TM_NORMAL].GetTexture(), -1);
	EXPECT_EQ(pm->maps[1].textures[TM_DIFFUSE].GetTexture(), -1);

	EXPECT_EQ(pm->n_split_planes, 1);
	EXPECT_EQ(pm->shield_points.size(), 1u);

	ASSERT_EQ(pm->n_paths, 4);
	EXPECT_STREQ(pm->paths[0].parent_name, "turret01");
	EXPECT_EQ(pm->paths[0].parent_submodel, 4);
	EXPECT_EQ(pm->paths[0].verts[0].nturrets, 1);
	EXPECT_EQ(pm->paths[0].verts[0].turret_ids[0], 4);

	ASSERT_EQ(pm->n_guns, 2);
	EXPECT_EQ(pm->gun_banks[0].num_slots, 2);
	EXPECT_NEAR(pm->gun_banks[1].external_angle_offset[0], 5.0f * 0.017453292f, EPS);
	ASSERT_EQ(pm->n_missiles, 1);

	ASSERT_EQ(pm->n_docks, 2);
	EXPECT_STREQ(pm->docking_bays[0].name, "Cargo Port");
	EXPECT_EQ(pm->docking_bays[0].type_flags, DOCK_TYPE_CARGO);
	EXPECT_EQ(pm->docking_bays[0].parent_submodel, 0);
	EXPECT_EQ(pm->docking_bays[0].splines[0], 3);
	EXPECT_EQ(pm->docking_bays[1].type_flags, DOCK_TYPE_REARM | DOCK_TYPE_GENERIC);

	ASSERT_EQ(pm->n_thrusters, 1);
	EXPECT_EQ(pm->thrusters[0].num_points, 2);
	EXPECT_FLOAT_EQ(pm->thrusters[0].points[0].radius, 1.5f);

	ASSERT_EQ(pm->n_glow_point_banks, 1);
	EXPECT_EQ(pm->glow_point_banks[0].num_points, 3);
	EXPECT_GE(pm->glow_point_banks[0].glow_bitmap, 0);
	EXPECT_EQ(pm->glow_point_banks[0].glow_neb_bitmap, pm->glow_point_banks[0].glow_bitmap);

	EXPECT_EQ(pm->shield.n_verts, 8);
	EXPECT_EQ(pm->shield.n_tris, 12);
	EXPECT_EQ(pm->shield_collision_tree_size, 40 + 2 * (36 + 4 * 6));
	EXPECT_EQ(pm->n_eyes, 1);

	ASSERT_EQ(pm->n_insignias, 1);
	const insignia& ins = pm->insignias[0];
	EXPECT_EQ(ins.num_faces, 2);
	expect_vec(ins.norm[0], 1, 0, 0);
	EXPECT_FLOAT_EQ(ins.size, 2.0f);
	// offset + the mean of the centroids (4, 1/3, -1/3) and (4, -1/3, 1/3)
	expect_vec(ins.position, 4, 0, 0);

	EXPECT_TRUE((pm->flags & PM_FLAG_VERTEX_BUFFERS_BUILT) != 0);
	EXPECT_EQ(pm->ship_bay->num_paths, 2);
	EXPECT_EQ(pm->ship_bay->path_indexes[1], 2);
}

TEST_F(ModelRead, SubsystemsOfAShipClassAreLinkedWhileLoading)
{
	ship_info sip;
	strcpy(sip.name, "Sample");
	auto add = [&sip](const char* submodel) {
		subsystem_info subsystem;
		strcpy(subsystem.subobj_name, submodel);
		sip.subsystems.push_back(subsystem);
		++sip.n_subsystems;
	};
	add("Radar");
	add("turret01");
	add("engine01s");
	add("enginelarge01");

	brm::SampleShip options;
	options.length = 16.0f;
	const polymodel* pm = load("ship.brm", brm::sample_ship(options), &sip);
	ASSERT_NE(pm, nullptr);
	EXPECT_EQ(sip.model_num, pm->id);

	const subsystem_info& radar = sip.subsystems[0];
	EXPECT_EQ(radar.subobj_num, 3);
	EXPECT_EQ(radar.type, SUBSYSTEM_RADAR);
	EXPECT_TRUE(radar.flags[Model::Subsystem_Flags::Rotates]);
	EXPECT_STREQ(radar.subobj_name, "radar") << "the record takes the name as the model writes it";
	EXPECT_NEAR(pm->submodel[3].intrinsic_rotation_rate, 6.2831855f / 5.0f, EPS);
	EXPECT_FLOAT_EQ(pm->submodel[3].rotation_acceleration, 0.5f);
	EXPECT_EQ(pm->submodel[3].subsys_num, 0);

	const subsystem_info& turret = sip.subsystems[1];
	EXPECT_EQ(turret.type, SUBSYSTEM_TURRET);
	EXPECT_STREQ(turret.name, "Forward Turret");
	EXPECT_NEAR(turret.turret_fov, 0.0f, EPS);
	EXPECT_NEAR(turret.turret_max_fov, std::cos(10.0f * 3.14159265f / 180.0f), EPS);
	EXPECT_EQ(turret.turret_gun_sobj, 5);
	EXPECT_EQ(turret.turret_num_firing_points, 2);
	EXPECT_EQ(pm->submodel[5].subsys_num, 1) << "the barrel shares its base's subsystem";
	EXPECT_EQ(turret.path_num, 0);

	EXPECT_EQ(sip.subsystems[2].subobj_num, 6) << "engine01s matches engine01";
	EXPECT_TRUE(model_logged("is represented as \"engine01s\" in ships.tbl"));
	EXPECT_EQ(pm->thrusters[0].submodel_num, 6);
	EXPECT_EQ(pm->thrusters[0].engine_subsys_index, -1) << "only set when the model has several banks";
	EXPECT_EQ(sip.subsystems[3].subobj_num, -1) << "a special point";
	EXPECT_EQ(sip.subsystems[3].path_num, -2);

	// The subsystem path was moved out to 500 from its second point.
	const model_path& path = pm->paths[0];
	EXPECT_NEAR(vm_point_distance(&path.verts[0].pos, &path.verts[1].pos), 500.0f, 0.01f);
}

// ---------------------------------------------------------------------------------------------

struct VersionCase {
	int version;
	bool accepted;
	const char* warning;
};

TEST_F(ModelRead, VersionsOutsideTheKnownRangeAreRefusedAndNewerOnesWarn)
{
	const VersionCase cases[] = {
		{1899, false, "Bad version (1899) in model file <v.brm>"},
		{1900, true, nullptr},
		{2118, true, nullptr},
		{2150, true, "is version 2150, but the latest supported version on this build of HCO is 2118."},
		{2201, true, nullptr},
		{2250, true, "is version 2250, but the latest supported version on this build of HCO is 2201."},
		{2301, true, nullptr},
		{3099, true, "is version 3099, but the latest supported version on this build of HCO is 2301."},
		{3100, false, "Bad version (3100) in model file <v.brm>"},
	};
	start();
	for (const VersionCase& c : cases) {
		SCOPED_TRACE(c.version);
		brm::Model m = small_model();
		m.version = c.version;
		write_model("v.brm", m);
		cf_rebuild_index();
		presenter->boxes.clear();
		const int id = model_load("v.brm", nullptr, 1);
		EXPECT_EQ(id >= 0, c.accepted);
		if (c.warning != nullptr) {
			EXPECT_TRUE(warned(c.warning));
		} else {
			EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes[0].message;
		}
		model_free_all();
	}
}

TEST_F(ModelRead, VersionGatesDecideWhichFieldsAreRead)
{
	struct Gate {
		int version;
		float mass;               // 50 below 1903, 4.65 m^0.6667 up to 2008, as read from 2009
		float thruster_radius;    // 1.0 below 2005
		bool path_parent;         // from 2002
		bool engine_wash;         // thruster properties from 2117
		bool bank_angle;          // 2118-2199 and from 2201
		bool translation;         // from 2301
		bool shield_tree;         // SLDC converted below 2200, SLC2 read from 2200
	};
	const float m = 100.0f;
	const Gate gates[] = {
		{1902, 50.0f, 1.0f, false, false, false, false, true},
		{2004, 4.65f * std::pow(m, 0.6667f), 1.0f, true, false, false, false, true},
		{2116, m, 2.0f, true, false, false, false, true},
		{2117, m, 2.0f, true, true, false, false, true},
		{2199, m, 2.0f, true, true, true, false, true},
		{2200, m, 2.0f, true, true, false, false, true},
		{2201, m, 2.0f, true, true, true, false, true},
		{2301, m, 2.0f, true, true, true, true, true},
	};
	for (const Gate& gate : gates) {
		SCOPED_TRACE(gate.version);
		brm::Model model = small_model();
		model.version = gate.version;
		model.mass = m;
		model.submodels[1].translation_type = 1;
		model.submodels[1].translation_axis = 2;
		brm::Path path;
		path.name = "$lane";
		path.parent = "left";
		path.vertices.resize(2);
		model.paths = {path};
		brm::Thruster thruster;
		thruster.props = "$engine_subsystem=left";
		thruster.points = {{brm::v3(0, 0, -5), brm::v3(0, 0, -1), 2.0f}};
		model.thrusters = {thruster};
		model.gun_banks = {{{brm::v3(0, 0, 5), brm::v3(0, 0, 1), 90.0f}}};
		model.has_shield = true;
		model.shield = brm::box_shield(brm::v3(-6, -6, -6), brm::v3(6, 6, 6));
		model.shield_tree = brm::shield_tree(model.shield);

		polymodel pm;
		model_read_results results;
		write_model("g.brm", model);
		if (!cfile_is_initialized()) {
			start();
		} else {
			cf_rebuild_index();
		}
		ASSERT_EQ(brm_read_file(&pm, "g.brm", 1, results), 1);
		EXPECT_NEAR(pm.mass, gate.mass, 1e-3f);
		EXPECT_FLOAT_EQ(pm.thrusters[0].points[0].radius, gate.thruster_radius);
		EXPECT_EQ(pm.paths[0].parent_submodel, gate.path_parent ? 1 : -1);
		EXPECT_EQ(results.engine_wash.count(0), gate.engine_wash ? 1u : 0u);
		EXPECT_NEAR(pm.gun_banks[0].external_angle_offset[0], gate.bank_angle ? 1.5707963f : 0.0f, EPS);
		EXPECT_EQ(pm.submodel[1].translation_type, gate.translation ? MOVEMENT_TYPE_REGULAR : MOVEMENT_TYPE_NONE);
		EXPECT_EQ(pm.shield_collision_tree_size, gate.shield_tree ? static_cast<int>(model.shield_tree.size()) : 0);
		EXPECT_EQ(memcmp(pm.shield_collision_tree.get(), model.shield_tree.data(), model.shield_tree.size()), 0)
			<< "a packed tree converts back to the aligned layout";
	}
}

TEST_F(ModelRead, OldFilesHaveTheirDefpointBlocksAlignedUnlessTheOptionKeepsThemAsStored)
{
	// A wedge has 6 points, so its packed point block is 2 bytes short of a multiple of 4.
	const std::string packed = brm::bsp_data(brm::wedge(brm::v3(-1, -1, -1), brm::v3(1, 1, 1), 0),
		brm::BspLayout::SortnormTree, true);
	const std::string aligned = brm::bsp_data(brm::wedge(brm::v3(-1, -1, -1), brm::v3(1, 1, 1), 0),
		brm::BspLayout::SortnormTree, false);
	ASSERT_EQ(aligned.size(), packed.size() + 2);

	brm::Model model = small_model();
	model.version = 2117;
	model.submodels[1].bsp = packed;
	write_model("old.brm", model);
	start();

	polymodel pm;
	model_read_results results;
	ASSERT_EQ(brm_read_file(&pm, "old.brm", 1, results), 1);
	ASSERT_EQ(pm.submodel[1].bsp_data_size, static_cast<int>(aligned.size()));
	// The gap bytes are zero, as the writer pads.
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(pm.submodel[1].bsp_data.get()), aligned.size()), aligned);
	EXPECT_TRUE(model_logged("BSP ALIGN => old.brm:left resized by 2 bytes"));

	const bool saved = Cmdline_no_bsp_align;
	Cmdline_no_bsp_align = true;
	polymodel kept;
	ASSERT_EQ(brm_read_file(&kept, "old.brm", 1, results), 1);
	Cmdline_no_bsp_align = saved;
	EXPECT_EQ(kept.submodel[1].bsp_data_size, static_cast<int>(packed.size()));
}

// ---------------------------------------------------------------------------------------------
// Malformed inputs

struct Malformed {
	const char* name;
	std::function<void(brm::Model&)> change;
	bool loads;
	// A report that must have been made (a box text); null for none expected.
	const char* message;
	std::function<void(const polymodel*)> check;
};

brm::Submodel extra_submodel(int number, const char* name, int parent)
{
	brm::Submodel sm;
	sm.number = number;
	sm.name = name;
	sm.parent = parent;
	sm.bsp = brm::bsp_data(brm::box(brm::v3(-1, -1, -1), brm::v3(1, 1, 1), 0), brm::BspLayout::Tmap2Tree);
	return sm;
}

std::string count_chunk(int32_t count, size_t trailing_bytes = 0)
{
	brm::Bytes b;
	b.i32(count).raw(std::string(trailing_bytes, '\0'));
	return b.data();
}

TEST_F(ModelRead, MalformedInputsAreReportedAndRepairedOrRefused)
{
	const Malformed cases[] = {
		{"negative path count", [](brm::Model& m) { m.extra_chunks.push_back({"PATH", count_chunk(-1)}); },
			true, "Model 'm.brm' specifies a negative number of paths (-1)!  Treating it as 0.",
			[](const polymodel* pm) { EXPECT_EQ(pm->n_paths, 0); }},
		{"too many eyes",
			[](brm::Model& m) {
				for (int i = 0; i < 12; ++i) {
					m.eyes.push_back({0, brm::v3(0, 0, static_cast<float>(i)), brm::v3(0, 0, 1)});
				}
			},
			true, "Model 'm.brm' specifies 12 eye points, but only 10 are supported!  The rest will be ignored.",
			[](const polymodel* pm) {
				EXPECT_EQ(pm->n_eyes, 10);
				EXPECT_FLOAT_EQ(pm->eyes[9].position.z, 9.0f);
			}},
		{"a count larger than its chunk",
			[](brm::Model& m) { m.extra_chunks.push_back({"SHLD", count_chunk(100000000, 24)}); }, true,
			"Model 'm.brm' specifies 100000000 shield vertices, but the data that follows holds at most 2!",
			[](const polymodel* pm) { EXPECT_EQ(pm->shield.n_verts, 2); }},
		{"65 textures",
			[](brm::Model& m) {
				m.textures.clear();
				for (int i = 0; i < 65; ++i) {
					m.textures.push_back("t" + std::to_string(i));
				}
			},
			false, "Model m.brm has 65 textures, but only 64 are supported!", nullptr},
		{"detail level outside the submodels", [](brm::Model& m) { m.detail_levels = {0, 7}; }, false,
			"Model m.brm detail 1 is 7 which is not a valid submodel!", nullptr},
		{"debris outside the submodels", [](brm::Model& m) { m.debris = {-1}; }, false,
			"Model m.brm debris object 0 is -1 which is not a valid submodel!", nullptr},
		{"submodel number past the count",
			[](brm::Model& m) {
				m.submodel_count = 3;
				m.submodels.push_back(extra_submodel(3, "lost", 0));
			},
			true, "Model 'm.brm' has a subobject numbered 3, but the model only has 3 subobjects!  Skipping it.",
			[](const polymodel* pm) { EXPECT_EQ(pm->n_models, 3); }},
		{"parent past the count", [](brm::Model& m) { m.submodels[2].parent = 3; }, true,
			"Model 'm.brm' subobject 2 claims subobject 3 as its parent, but the model only has 3 subobjects!  "
			"Treating it as parentless.",
			[](const polymodel* pm) {
				EXPECT_EQ(pm->submodel[2].parent, -1);
				EXPECT_EQ(pm->submodel[2].depth, 1);
			}},
		{"ancestry cycle",
			[](brm::Model& m) {
				m.submodels[1].parent = 2;
				m.submodels[2].parent = 1;
			},
			true, "Model 'm.brm' subobject 2 is its own ancestor!  Treating it as parentless.",
			[](const polymodel* pm) {
				EXPECT_EQ(pm->submodel[1].parent, 2);
				EXPECT_EQ(pm->submodel[2].parent, -1);
			}},
		{"inverted boxes",
			[](brm::Model& m) {
				std::swap(m.mins, m.maxs);
				std::swap(m.submodels[1].min.y, m.submodels[1].max.y);
			},
			true, "Inverted bounding box on submodel 'left' of model 'm.brm'!  Swapping values to compensate.",
			[](const polymodel* pm) {
				EXPECT_LT(pm->mins.x, pm->maxs.x);
				EXPECT_FLOAT_EQ(pm->submodel[1].min.y, -1.0f);
				EXPECT_FLOAT_EQ(pm->bounding_box[6].x, pm->maxs.x);
			}},
		{"turret with a submodel past the count",
			[](brm::Model& m) { m.gun_turrets.push_back({1, 9, brm::v3(0, 1, 0), {brm::v3(0, 0, 0)}}); }, true,
			"Model 'm.brm' turret 0 references subobjects 1 and 9, but the model only has 3 subobjects!  Skipping the "
			"turret.",
			nullptr},
		{"turret gun that is not a child of its base",
			[](brm::Model& m) { m.gun_turrets.push_back({1, 2, brm::v3(0, 1, 0), {brm::v3(0, 0, 0)}}); }, true,
			"Model m.brm turret left has a gun submodel that is not an immediate child object of the base", nullptr},
		{"unnamed third dock with one slot",
			[](brm::Model& m) {
				brm::Dock named;
				named.props = "$name=cARGO bay";
				named.slots = {{brm::v3(0, 0, 0), brm::v3(0, 1, 0)}, {brm::v3(1, 0, 0), brm::v3(0, 1, 0)}};
				m.docks = {named, named};
				brm::Dock unnamed;
				unnamed.slots = {{brm::v3(0, 0, 5), brm::v3(0, 1, 0)}};
				m.docks.push_back(unnamed);
			},
			true, "Model 'm.brm' has 1 slots in dock point '<unnamed bay C>'; models must have exactly 2 slots per dock point.",
			[](const polymodel* pm) {
				EXPECT_EQ(pm->docking_bays[0].type_flags, DOCK_TYPE_CARGO);
				EXPECT_STREQ(pm->docking_bays[2].name, "<unnamed bay C>");
				EXPECT_EQ(pm->docking_bays[2].num_slots, 1);
				EXPECT_EQ(pm->docking_bays[2].type_flags, DOCK_TYPE_REARM | DOCK_TYPE_GENERIC);
			}},
		{"duplicate dock names",
			[](brm::Model& m) {
				brm::Dock dock;
				dock.props = "$name=Port";
				dock.slots = {{brm::v3(0, 0, 0), brm::v3(0, 1, 0)}, {brm::v3(1, 0, 0), brm::v3(0, 1, 0)}};
				m.docks = {dock, dock};
			},
			true, "Duplicate docking bay name 'Port' found on model 'm.brm'!", nullptr},
		{"identical dock points along the normal",
			[](brm::Model& m) {
				brm::Dock dock;
				dock.props = "$name=Port";
				dock.slots = {{brm::v3(0, 0, 0), brm::v3(0, 0, 1)}, {brm::v3(0, 0, 0), brm::v3(0, 0, 1)}};
				m.docks = {dock};
			},
			true,
			"Model 'm.brm', docking port 'Port' has docking slot positions that lie on the same axis as the docking "
			"normal.",
			[](const polymodel* pm) {
				expect_vec(pm->docking_bays[0].pnt[1], 0, 0, 10);
				expect_vec(pm->docking_bays[0].norm[0], 0, 1, 0);
			}},
		{"dock with a null normal and a path past the count",
			[](brm::Model& m) {
				brm::Dock dock;
				dock.props = "$name=Port\n$parent_submodel=7";
				dock.paths = {4, -1, -7};
				dock.slots = {{brm::v3(0, 0, 0), brm::v3(0, 0, 0)}, {brm::v3(1, 0, 0), brm::v3(0, 1, 0)}};
				m.docks = {dock};
			},
			true, "On model 'm.brm', path 0 for dockpoint 'Port' is not valid!",
			[](const polymodel* pm) {
				expect_vec(pm->docking_bays[0].norm[0], 0, 0, 1);
				EXPECT_EQ(pm->docking_bays[0].splines[0], -1);
				EXPECT_EQ(pm->docking_bays[0].splines[2], -1) << "a negative index is no path either";
				EXPECT_EQ(pm->docking_bays[0].parent_submodel, -1) << "a numbered parent past the submodels";
			}},
		{"glow bank parent past the count",
			[](brm::Model& m) {
				brm::GlowBank bank;
				bank.parent = 40;
				bank.points = {{}};
				m.glow_banks = {bank};
			},
			true, "glow point bank 0 claims subobject 40 as its parent",
			[](const polymodel* pm) { EXPECT_EQ(pm->glow_point_banks[0].submodel_parent, -1); }},
		{"eyes with parents outside the submodels",
			[](brm::Model& m) {
				m.eyes = {{99, brm::v3(1, 2, 3), brm::v3(1, 0, 0)}, {-4, brm::v3(1, 2, 3), brm::v3(1, 0, 0)}};
			},
			true, nullptr,
			[](const polymodel* pm) {
				for (int i = 0; i < 2; ++i) {
					EXPECT_EQ(pm->eyes[i].parent, 0);
					expect_vec(pm->eyes[i].position, 0, 0, 0);
					expect_vec(pm->eyes[i].normal, 0, 0, 1);
				}
			}},
		{"insignia face outside its vertices",
			[](brm::Model& m) {
				brm::Insignia ins;
				ins.detail_level = -1;
				ins.vertices = {brm::v3(0, 0, 0), brm::v3(1, 0, 0), brm::v3(0, 1, 0)};
				ins.faces = {{{0, 0, 0}, {1, 0, 0}, {5, 0, 0}}};
				m.insignias = {ins};
			},
			true, "Model 'm.brm': insignia face 0 references a vertex outside the insignia's 3 vertices!",
			[](const polymodel* pm) {
				EXPECT_EQ(pm->insignias[0].num_faces, 0);
				EXPECT_EQ(pm->insignias[0].detail_level, -1);
			}},
		{"NaN path, thruster and glow points",
			[](brm::Model& m) {
				const float nan = std::nanf("");
				brm::Path path;
				path.name = "p";
				path.vertices = {{brm::v3(nan, 0, 0), 1.0f, {}}};
				m.paths = {path};
				m.thrusters = {{"", {{brm::v3(0, 0, 0), brm::v3(0, 0, 1), INFINITY}}}};
				brm::GlowBank bank;
				bank.points = {{brm::v3(0, nan, 0), brm::v3(0, 0, 1), 1.0f}};
				m.glow_banks = {bank};
			},
			true, "Model 'm.brm': replaced NaN or infinite values in 1 path point(s) (first in path 'p').",
			[](const polymodel* pm) {
				expect_vec(pm->paths[0].verts[0].pos, 0, 0, 0);
				EXPECT_FLOAT_EQ(pm->thrusters[0].points[0].radius, 1.0f);
				expect_vec(pm->glow_point_banks[0].points[0].position, 0, 0, 0);
			}},
		{"shield triangle outside the shield",
			[](brm::Model& m) {
				m.has_shield = true;
				m.shield = brm::box_shield(brm::v3(-1, -1, -1), brm::v3(1, 1, 1));
				m.shield.triangles[3].verts[1] = 8;
			},
			true, "Ship m.brm has a bogus shield mesh.\nOnly 8 vertices, index 8 found.\n",
			[](const polymodel* pm) {
				EXPECT_EQ(pm->shield.n_tris, 0) << "a mesh that indexes outside itself is not kept";
			}},
		{"submodel split into chunks", [](brm::Model& m) { m.submodels[2].chunk_count = 1; }, true,
			"Model m.brm is split into chunks, which is not supported!", nullptr},
		{"unknown chunk and a chunk longer than its body",
			[](brm::Model& m) {
				m.early_chunks.push_back({"ZZZZ", "abc"});
				// A texture chunk whose body carries bytes the reader never reads.
				brm::Bytes body;
				body.i32(1).str("hull").raw("padding");
				m.textures.clear();
				m.early_chunks.push_back({"TXTR", body.data()});
			},
			true, nullptr,
			[](const polymodel* pm) {
				EXPECT_EQ(pm->n_textures, 1);
				EXPECT_EQ(pm->n_models, 3) << "the chunks after it are found";
			}},
		{"look-at target that does not exist",
			[](brm::Model& m) {
				m.submodels[1].props = "$look_at=nothing";
				m.submodels[1].rotation_axis = 2;
			},
			true, "Could not find $look_at target for m.brm left!",
			[](const polymodel* pm) {
				EXPECT_EQ(pm->submodel[1].rotation_type, MOVEMENT_TYPE_NONE);
				EXPECT_EQ(pm->flags & PM_FLAG_HAS_INTRINSIC_MOTION, 0u);
			}},
		{"look-at target that is itself",
			[](brm::Model& m) {
				m.submodels[1].props = "$look_at=LEFT";
				m.submodels[1].rotation_axis = 2;
			},
			true, "Submodel cannot look at itself!",
			[](const polymodel* pm) { EXPECT_EQ(pm->submodel[1].look_at_submodel, -1); }},
		{"look-at target by name and offset out of range",
			[](brm::Model& m) {
				m.submodels[1].props = "$look_at=right\n$look_at_offset=400";
				m.submodels[1].rotation_axis = 2;
			},
			true, "has a look_at_offset that is outside the range of -360 to 360!",
			[](const polymodel* pm) {
				EXPECT_EQ(pm->submodel[1].look_at_submodel, 2);
				EXPECT_EQ(pm->submodel[1].rotation_type, MOVEMENT_TYPE_INTRINSIC);
				EXPECT_FLOAT_EQ(pm->submodel[1].look_at_offset, -1.0f);
				EXPECT_NE(pm->flags & PM_FLAG_HAS_INTRINSIC_MOTION, 0u);
			}},
		{"unknown $special value", [](brm::Model& m) { m.submodels[1].props = "$special=nonsense"; }, true,
			"Unable to find \"nonsense\" in $special property (for submodel left) allowed token list", nullptr},
		{"free axis without a $rotation_axis",
			[](brm::Model& m) {
				m.submodels[1].rotation_type = 1;
				m.submodels[1].rotation_axis = 3;
			},
			true, "A $rotation_axis was not specified for submodel 'left' on ship m.brm!",
			[](const polymodel* pm) { EXPECT_EQ(pm->submodel[1].rotation_type, MOVEMENT_TYPE_NONE); }},
		{"free axis of zero length",
			[](brm::Model& m) {
				m.submodels[1].rotation_type = 1;
				m.submodels[1].rotation_axis = 3;
				m.submodels[1].props = "$rotation_axis={0,0,0}";
			},
			true, "$rotation_axis on submodel 'left' on ship m.brm has a magnitude near zero!", nullptr},
		{"free axis read and normalised",
			[](brm::Model& m) {
				m.submodels[1].rotation_type = 1;
				m.submodels[1].rotation_axis = 3;
				m.submodels[1].props = "$rotation_axis=[ 0, 3, 4 ]";
			},
			true, nullptr,
			[](const polymodel* pm) {
				expect_vec(pm->submodel[1].rotation_axis, 0, 0.6f, 0.8f);
				EXPECT_EQ(pm->submodel[1].rotation_type, MOVEMENT_TYPE_REGULAR);
			}},
		{"dumb rotation without an axis", [](brm::Model& m) { m.submodels[1].props = "$dumb_rotate:2"; }, true,
			"Intrinsic rotation (e.g. dumb-rotate or look-at) without rotation axis defined on submodel 'left' of model "
			"'m.brm'!",
			[](const polymodel* pm) { EXPECT_EQ(pm->submodel[1].rotation_type, MOVEMENT_TYPE_NONE); }},
		{"dumb rotation with a turn time of 0",
			[](brm::Model& m) {
				m.submodels[1].props = "$dumb_rotate_time=0";
				m.submodels[1].rotation_axis = 1;
			},
			true, "Dumb-Rotation has a turn time of 0 for subsystem 'left' on ship m.brm!",
			[](const polymodel* pm) {
				EXPECT_FLOAT_EQ(pm->submodel[1].intrinsic_rotation_rate, 1.0f);
				expect_vec(pm->submodel[1].rotation_axis, 0, 0, 1);
				EXPECT_TRUE(pm->submodel[1].flags[Model::Submodel_flags::Instant_rotation]);
			}},
		{"texture name too long",
			[](brm::Model& m) { m.textures = {"a-texture-name-that-is-far-too-long"}; }, true,
			"Model 'm.brm', texture 'a-texture-name-that-is-far-too-long' filename is too long!  Truncating to 23 "
			"characters.",
			nullptr},
		{"moment of inertia that is not finite",
			[](brm::Model& m) { m.moment[1] = brm::v3(0, INFINITY, 0); }, true,
			"Moment of inertia values for model m.brm are invalid. This has to be fixed.\n", nullptr},
		{"custom frame given by a right vector only", [](brm::Model& m) { m.submodels[1].props = "$rvec=1,0,0"; },
			true, "Improper custom orientation matrix for subsystem left; you must define an $fvec or $uvec", nullptr},
		{"custom frame that cannot be read", [](brm::Model& m) { m.submodels[1].props = "$fvec=1,x"; }, true,
			"has an improperly formatted $fvec declaration in its properties.", nullptr},
		{"custom frame with an up vector",
			[](brm::Model& m) { m.submodels[2].props = "$uvec=0,0,2 $fvec ignored"; }, true, nullptr,
			[](const polymodel* pm) {
				expect_vec(pm->submodel[2].orientation.uvec, 0, 0, 1);
				EXPECT_FLOAT_EQ(pm->submodel[2].look_at_offset, 0.0f);
			}},
		{"radius of zero", [](brm::Model& m) { m.submodels[2].radius = 0.0f; }, true,
			"Submodel <right> in model <m.brm> has a radius <= 0.00001f\n", nullptr},
		{"no submodels at all",
			[](brm::Model& m) {
				m.submodels.clear();
				m.detail_levels.clear();
			},
			true, "Models without any submodels are not supported!",
			[](const polymodel* pm) { EXPECT_EQ(pm->n_models, 0); }},
	};

	start();
	for (const Malformed& c : cases) {
		SCOPED_TRACE(c.name);
		brm::Model model = small_model();
		c.change(model);
		write_model("m.brm", model);
		cf_rebuild_index();
		presenter->boxes.clear();
		const int id = model_load("m.brm", nullptr, 1);
		EXPECT_EQ(id >= 0, c.loads);
		if (c.message != nullptr) {
			EXPECT_TRUE(warned(c.message)) << (presenter->boxes.empty() ? "no report" : presenter->boxes[0].message);
		}
		if (c.check != nullptr && id >= 0) {
			c.check(model_get(id));
		}
		model_free_all();
	}
}

TEST_F(ModelRead, AFileWithoutTheMagicIsAFatalErrorAndAMissingFileFollowsTheErrorKind)
{
	write_raw_model("bad.brm", "XXXX" + std::string(20, '\0'));
	start();
	EXPECT_EQ(model_load("bad.brm", nullptr, 1), -1);
	EXPECT_TRUE(box_contains("Bad ID in model file <bad.brm>"));

	presenter->boxes.clear();
	EXPECT_EQ(model_load("missing.brm", nullptr, 0), -1);
	EXPECT_TRUE(presenter->boxes.empty());
	EXPECT_EQ(model_load("missing.brm", nullptr, 1), -1);
	EXPECT_TRUE(warned("Can't open model file <missing.brm>"));
	EXPECT_EQ(model_load("missing.brm", nullptr, 2), -1);
	EXPECT_TRUE(box_contains("Error: Can't open model file <missing.brm>"));
}

TEST_F(ModelRead, AChunkOfNegativeLengthEndsTheReadInsteadOfReadingItAgain)
{
	brm::Model model = small_model();
	brm::Bytes bytes;
	bytes.raw(model.bytes()).raw("GRID").i32(-8);
	write_raw_model("loop.brm", bytes.data() + std::string(8, '\0'));
	start();
	EXPECT_GE(model_load("loop.brm", nullptr, 1), 0);
	EXPECT_TRUE(warned("Model 'loop.brm' has a chunk of negative length (-8)!"));
}

TEST_F(ModelRead, SpecialPointsGiveSubsystemsSplitPlanesAndShieldPoints)
{
	brm::Model model = small_model();
	for (int i = 0; i < 6; ++i) {
		model.specials.push_back({"$split" + std::to_string(i), "", brm::v3(0, 0, static_cast<float>(i)), 1.0f});
	}
	model.specials.push_back({"$gas", "$special=subsystem", brm::v3(1, 2, 3), 4.0f});
	model.specials.push_back({"$enginehuge", "", brm::v3(0, 0, -9), 5.0f});
	model.specials.push_back({"$point", "$special shieldpoint", brm::v3(0, 7, 0), 1.0f});
	model.specials.push_back({"$odd", "", brm::v3(0, 0, 0), 1.0f});
	model.specials.push_back({"", "$special", brm::v3(0, 0, 0), 1.0f});
	write_model("s.brm", model);
	start();

	polymodel pm;
	model_read_results results;
	ASSERT_EQ(brm_read_file(&pm, "s.brm", 1, results), 1);
	EXPECT_EQ(pm.n_split_planes, 5);
	EXPECT_FLOAT_EQ(pm.split_planes[4], 4.0f);
	EXPECT_TRUE(warned("Model 's.brm' has more than 5 split planes!  The rest will be ignored."));
	ASSERT_EQ(results.subsystems.count("gas"), 1u);
	EXPECT_EQ(results.subsystems["gas"].submodel_num, -1);
	EXPECT_FLOAT_EQ(results.subsystems["gas"].radius, 4.0f);
	EXPECT_EQ(results.subsystems.count("enginehuge"), 1u);
	ASSERT_EQ(pm.shield_points.size(), 1u);
	EXPECT_FLOAT_EQ(pm.shield_points[0].y, 7.0f);
	EXPECT_TRUE(model_logged("Unknown special object type $odd while reading model s.brm"));
}

// ---------------------------------------------------------------------------------------------
// Helpers of the reader

TEST_F(ModelRead, TheSubmodelTreeIsWalkedParentFirstInSiblingOrder)
{
	polymodel pm;
	pm.n_models = 6;
	pm.submodel = shared_array<bsp_info>::make(6);
	const int parents[] = {-1, 0, 0, 1, 1, 2};
	for (int i = 0; i < 6; ++i) {
		pm.submodel[i].parent = parents[i];
	}
	brm_link_submodel_tree(&pm);
	std::vector<std::pair<int, int>> visits;
	model_iterate_submodel_tree(&pm, 0, [&visits](int mn, int depth) { visits.emplace_back(mn, depth); }, 1);
	// Children run from the highest index down.
	const std::vector<std::pair<int, int>> expected = {{0, 1}, {2, 2}, {5, 3}, {1, 2}, {4, 3}, {3, 3}};
	EXPECT_EQ(visits, expected);

	// A sibling list that loops back (only a record built by hand can have one) still ends.
	pm.submodel[3].next_sibling = 4;
	visits.clear();
	model_iterate_submodel_tree(&pm, 1, [&visits](int mn, int depth) { visits.emplace_back(mn, depth); });
	EXPECT_LE(visits.size(), 6u);

	presenter->boxes.clear();
	model_iterate_submodel_tree(&pm, 6, [](int, int) { ADD_FAILURE(); });
	EXPECT_TRUE(box_contains("submodel must be in range!"));
}


TEST_F(ModelRead, SubmodelNamesMatchByNameOrAsANumber)
{
	polymodel pm;
	pm.n_models = 3;
	pm.submodel = shared_array<bsp_info>::make(3);
	strcpy(pm.filename, "n.brm");
	strcpy(pm.submodel[2].name, "Turret01");
	const struct {
		const char* name;
		int index;
		bool warns;
	} cases[] = {{"turret01", 2, false}, {"12", 12, false}, {"", 0, false}, {"-", 0, false}, {"+7", 7, false},
		{"turret", -1, true}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		presenter->boxes.clear();
		int index = 0;
		brm_match_submodel_name(&pm, "owner", "$look_at target", {c.name}, &index);
		EXPECT_EQ(index, c.index);
		EXPECT_EQ(!presenter->boxes.empty(), c.warns);
	}
}

TEST_F(ModelRead, PropertyValuesAndVectors)
{
	const struct {
		const char* text;
		const char* value;
	} values[] = {{" = :value here  \nnext", "value here"}, {"=\n", ""}, {":x\t", "x"}};
	for (const auto& c : values) {
		char out[16];
		brm_copy_property_value(c.text, out, sizeof(out));
		EXPECT_STREQ(out, c.value);
	}
	char small[4];
	brm_copy_property_value("=abcdef", small, sizeof(small));
	EXPECT_STREQ(small, "abc");

	const struct {
		const char* text;
		bool bracketed;
		bool ok;
		vec3d expected;
	} vectors[] = {
		{"=1, 2, 3", false, true, brm::v3(1, 2, 3)},
		{": 1 2 3", false, true, brm::v3(1, 2, 3)},
		{"={1,2,3}", true, true, brm::v3(1, 2, 3)},
		{"=[1,2,3}", true, false, {}},
		{"=1,2,3", true, false, {}},
		{"=1,2 $next=3", false, false, {}},
		{"=1,2\n3", false, true, brm::v3(1, 2, 3)},
	};
	for (const auto& c : vectors) {
		SCOPED_TRACE(c.text);
		vec3d out = brm::v3(9, 9, 9);
		EXPECT_EQ(brm_parse_vector_property(c.text, &out, c.bracketed, "sub", "f.brm"), c.ok);
		if (c.ok) {
			expect_vec(out, c.expected.x, c.expected.y, c.expected.z);
		} else {
			expect_vec(out, 9, 9, 9);
		}
	}
}

TEST_F(ModelRead, CountsAreCappedBySignAndMaximum)
{
	brm::Bytes bytes;
	bytes.i32(-3).i32(12).i32(5).i32(7);
	write_game("data/models/c.brm", bytes.data());
	start();
	CFILE* fp = cfopen(LOCATION, "c.brm", "rb", CF_TYPE_ANY);
	ASSERT_NE(fp, nullptr);
	int raw = -1;
	EXPECT_EQ(brm_read_count(fp, "c.brm", "paths", INT_MAX, &raw), 0);
	EXPECT_EQ(raw, 0);
	EXPECT_EQ(brm_read_count(fp, "c.brm", "eye points", 10, &raw), 10);
	EXPECT_EQ(raw, 12);
	EXPECT_EQ(brm_read_count(fp, "c.brm", "paths", INT_MAX, &raw, 12, 40), 3);
	EXPECT_TRUE(warned("Model 'c.brm' specifies 5 paths, but the data that follows holds at most 3!"));
	EXPECT_EQ(brm_read_count(fp, "c.brm", "paths", INT_MAX, &raw, 4, 100), 7);
	EXPECT_EQ(brm_read_count(fp, "c.brm", "paths"), 0) << "a count past the end of the file";
	cfclose(fp);
}

// ---------------------------------------------------------------------------------------------
// Older layouts

TEST_F(ModelRead, PackedBlocksAreAlignedAndBadBlockSizesEndTheWalk)
{
	// A point block of 42 bytes: 10 normal counts, data at 30, one point without normals.
	brm::Bytes block;
	block.i32(1).i32(42).i32(1).i32(0).i32(30);
	block.raw(std::string(10, '\0'));
	block.vec(brm::v3(1, 2, 3));
	brm::Bytes data;
	data.raw(block.data()).i32(0);
	ASSERT_EQ(data.size(), 46u);

	auto bytes_of = [](const std::string& text) {
		shared_array<ubyte> array = shared_array<ubyte>::make(text.size());
		memcpy(array.get(), text.data(), text.size());
		return array;
	};
	shared_array<ubyte> array = bytes_of(data.data());
	EXPECT_EQ(brm_align_bsp_data(array, 46, "f.brm", "sub"), 48);
	int32_t size;
	int32_t offset;
	float x;
	memcpy(&size, array.get() + 4, 4);
	memcpy(&offset, array.get() + 16, 4);
	memcpy(&x, array.get() + offset, 4);
	EXPECT_EQ(size, 44);
	EXPECT_EQ(offset, 32);
	EXPECT_FLOAT_EQ(x, 1.0f);

	// A block already a multiple of 4 is untouched.
	shared_array<ubyte> same = bytes_of(data.data().substr(0, 4) + std::string("\x2c\0\0\0", 4) + data.data().substr(8));
	const ubyte* before = same.get();
	EXPECT_EQ(brm_align_bsp_data(same, 46, "f.brm", "sub"), 46);
	EXPECT_EQ(same.get(), before);

	// Sizes of 0, below the header or past the data take the rest: the walk always moves on.
	for (int32_t bad : {0, -20, 4, 1000}) {
		SCOPED_TRACE(bad);
		brm::Bytes broken;
		broken.i32(2).i32(bad).raw(std::string(14, '\0'));
		shared_array<ubyte> a = bytes_of(broken.data());
		presenter->boxes.clear();
		EXPECT_EQ(brm_align_bsp_data(a, 22, "f.brm", "sub"), 22);
		EXPECT_TRUE(warned("Invalid BSP Chunk size detected during BSP data align: Chunk Type: 2"));
	}
}

TEST_F(ModelRead, PackedShieldTreesConvertOrAreRefusedWhole)
{
	const brm::Shield shield = brm::box_shield(brm::v3(-1, -1, -1), brm::v3(1, 1, 1));
	const std::string aligned = brm::shield_tree(shield);
	const std::string packed = brm::pack_shield_tree(aligned);
	ASSERT_EQ(packed.size() + 9, aligned.size());

	shared_array<ubyte> out;
	int out_size = 0;
	ASSERT_TRUE(brm_convert_sldc_tree(reinterpret_cast<const ubyte*>(packed.data()), static_cast<int>(packed.size()),
		out, &out_size, "t.brm"));
	ASSERT_EQ(out_size, static_cast<int>(aligned.size()));
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.get()), aligned.size()), aligned);
	uint32_t front = 0;
	memcpy(&front, out.get() + 32, 4);
	EXPECT_EQ(front, 40u) << "a packed split node of 37 bytes becomes 40 with the front child right after";

	const struct {
		const char* name;
		size_t at;
		uint32_t value;
	} damage[] = {
		{"back child before the node", 33, static_cast<uint32_t>(-37)},
		{"back child on itself", 33, 0},
		{"back child inside a node", 33, 40},
		{"split node too long", 1, 50},
		{"node size of zero", 1, 0},
		{"node past the data", 1, 1000},
	};
	for (const auto& d : damage) {
		SCOPED_TRACE(d.name);
		std::string broken = packed;
		memcpy(&broken[d.at], &d.value, 4);
		presenter->boxes.clear();
		EXPECT_FALSE(brm_convert_sldc_tree(reinterpret_cast<const ubyte*>(broken.data()),
			static_cast<int>(broken.size()), out, &out_size, "t.brm"));
		EXPECT_EQ(out_size, 0);
		EXPECT_TRUE(warned("Model 't.brm' has a shield collision tree that"));
	}
}

} // namespace
