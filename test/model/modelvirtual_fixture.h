#pragma once
// Virtual models over a game folder: a test writes its table and the models the table names, reads
// the tables, and builds a name either through the model slots or straight through the reader,
// which keeps the read results (subsystems, engine wash, turrets, texture renumbering) in view.

#include "model_fixture.h"

#include "model/modelvirtual.h"

#include <memory>
#include <string>

namespace test {

class VirtualModelTest : public ModelTest {
  protected:
	void SetUp() override
	{
		ModelTest::SetUp();
		virtual_brms_reset();
		for (const char* texture : {"body", "pod-a", "pod-b", "glowtex"}) {
			write_texture(texture);
		}
	}

	void TearDown() override
	{
		virtual_brms_reset();
		ModelTest::TearDown();
	}

	// One declaration in table text.
	static std::string entry(const std::string& name, const std::string& base, const std::string& operations)
	{
		return "$BRM: " + name + "\n+Base BRM: " + base + "\n" + operations;
	}
	static std::string table(const std::string& entries) { return "#Virtual BRMs\n" + entries + "#End\n"; }

	void write_table(const std::string& text, const std::string& file = "virtual_brms.tbl")
	{
		write_game("data/tables/" + file, text);
	}

	// Starts the file system over what was written and reads the virtual model tables.
	void read_tables()
	{
		start();
		virtual_brms_init();
	}

	// A model read (or built) outside the slots; its bitmaps are given back when it goes.
	struct Built {
		std::unique_ptr<polymodel> pm = std::make_unique<polymodel>();
		model_read_results results;
		int result = 0;

		~Built()
		{
			model_page_out_textures(pm.get(), true);
			model_free_vertex_buffers(pm.get());
		}
		const bsp_info& sm(int i) const { return pm->submodel[i]; }
		int find(const char* name) const { return model_find_submodel_index(pm.get(), name); }
		const subsystem_source* subsystem(const char* name)
		{
			const auto it = virtual_brm_find_subsystem(results.subsystems, name);
			return it != results.subsystems.end() ? &it->second : nullptr;
		}
	};

	// Reads the name as a top-level read does (virtual first, then the file).
	std::unique_ptr<Built> build(const std::string& name)
	{
		auto built = std::make_unique<Built>();
		snprintf(built->pm->filename, sizeof(built->pm->filename), "%s", name.c_str());
		built->result = brm_read_model(built->pm.get(), name.c_str(), 1, built->results);
		virtual_brm_clear_cache();
		return built;
	}

	// The model being built: "hull" (0) with "left" (1) and "right" (2); "left" is a subsystem, a
	// special point "radar" is another, one gun bank, one thruster bank of engine subsystem
	// "engine", one path "$hullpath" on "hull".
	static brm::Model base_model()
	{
		brm::Model m = small_model();
		m.textures = {"body"};
		m.submodels[1].props = "$special=subsystem\n";
		m.specials = {{"$radar", "$special=subsystem\n", brm::v3(0, 4, 0), 1.5f}};
		m.gun_banks = {{{brm::v3(0, 0, 5), brm::v3(0, 0, 1), 0.0f}}};
		brm::Thruster engine;
		engine.props = "$engine_subsystem=engine";
		engine.points = {{brm::v3(0, 0, -6), brm::v3(0, 0, -1), 1.0f}};
		m.thrusters = {engine};
		brm::Path path;
		path.name = "$hullpath";
		path.parent = "hull";
		path.vertices = {{brm::v3(0, 0, 20), 1.0f, {}}, {brm::v3(0, 0, 8), 1.0f, {}}};
		m.paths = {path};
		return m;
	}

	// The model parts are taken from:
	//   0 body            1 pod (subsystem; textures 1 and 2)   2 pod-left (texture 1)
	//   3 pod-right (2)   4 turret (base of a two-part turret)  5 barrel (below the turret)
	//   6 pdc (one-part turret)                                 7 eye (looks at "body")
	// Glow banks: 0 on "pod" (two points), 1 on "body". Thruster banks: 0 and 1 of "engines",
	// 2 of "booster", 3 of none. Gun banks: 2; missile banks: 1. Docks: "Cargo Port" (parent
	// "body", path "$dock-cargo") and "Service Port" (no parent, path "$dock-service"). Paths also
	// "$lone" (no parent) and "$gunpath" (on "turret").
	static brm::Model donor_model()
	{
		brm::Model m;
		m.textures = {"body", "pod-a", "pod-b"};
		m.detail_levels = {0};
		m.radius = 30.0f;
		auto part = [](int number, const char* name, int parent, const vec3d& offset, int texture) {
			brm::Submodel sm;
			sm.number = number;
			sm.name = name;
			sm.parent = parent;
			sm.offset = offset;
			sm.bsp = brm::bsp_data(brm::box(brm::v3(-1, -1, -1), brm::v3(1, 1, 1), texture), brm::BspLayout::Tmap2Tree);
			return sm;
		};
		m.submodels.push_back(part(0, "body", -1, brm::v3(0, 0, 0), 0));
		brm::Submodel pod = part(1, "pod", 0, brm::v3(0, 3, 0), 1);
		brm::Geometry pod_geometry = brm::box(brm::v3(-2, -1, -2), brm::v3(2, 1, 2), 1);
		pod_geometry.polygons[0].texture = 2;
		pod.bsp = brm::bsp_data(pod_geometry, brm::BspLayout::Tmap2Tree);
		pod.props = "$special=subsystem\n";
		m.submodels.push_back(pod);
		m.submodels.push_back(part(2, "pod-left", 1, brm::v3(-3, 0, 0), 1));
		m.submodels.push_back(part(3, "pod-right", 1, brm::v3(3, 0, 0), 2));
		brm::Submodel turret = part(4, "turret", 0, brm::v3(0, -3, 0), 0);
		turret.rotation_type = 2;
		turret.rotation_axis = 2;
		turret.props = "$special=subsystem\n";
		m.submodels.push_back(turret);
		brm::Submodel barrel = part(5, "barrel", 4, brm::v3(0, -1, 1), 0);
		barrel.rotation_type = 2;
		barrel.rotation_axis = 0;
		m.submodels.push_back(barrel);
		brm::Submodel pdc = part(6, "pdc", 0, brm::v3(0, 0, 6), 0);
		pdc.rotation_type = 2;
		pdc.rotation_axis = 2;
		m.submodels.push_back(pdc);
		brm::Submodel eye = part(7, "eye", 1, brm::v3(0, 1, 0), 1);
		eye.props = "$look_at=body\n";
		eye.rotation_axis = 2;
		m.submodels.push_back(eye);

		brm::Turret two_part;
		two_part.base = 4;
		two_part.gun = 5;
		two_part.firing_points = {brm::v3(0, -4, 2)};
		brm::Turret one_part;
		one_part.base = 6;
		one_part.gun = 6;
		one_part.firing_points = {brm::v3(0, 0, 7), brm::v3(0, 0.5f, 7)};
		m.gun_turrets = {two_part};
		m.missile_turrets = {one_part};

		brm::GlowBank on_pod;
		on_pod.parent = 1;
		on_pod.props = "$glow_texture=glowtex";
		on_pod.points = {{brm::v3(-2, 1, 0), brm::v3(0, 1, 0), 0.5f}, {brm::v3(2, 1, 0), brm::v3(0, 1, 0), 0.5f}};
		brm::GlowBank on_body = on_pod;
		on_body.parent = 0;
		on_body.points = {{brm::v3(0, 1, 0), brm::v3(0, 1, 0), 0.25f}};
		m.glow_banks = {on_pod, on_body};

		auto thruster = [](const char* props, float x) {
			brm::Thruster t;
			t.props = props;
			t.points = {{brm::v3(x, 0, -3), brm::v3(0, 0, -1), 1.0f}};
			return t;
		};
		m.thrusters = {thruster("$engine_subsystem=engines", -1), thruster("$engine_subsystem=engines", 1),
			thruster("$engine_subsystem=booster", 0), thruster("", 2)};

		m.gun_banks = {{{brm::v3(-1, 0, 5), brm::v3(0, 0, 1), 0.0f}, {brm::v3(1, 0, 5), brm::v3(0, 0, 1), 0.0f}},
			{{brm::v3(0, -1, 5), brm::v3(0, 0, 1), 0.0f}}};
		m.missile_banks = {{{brm::v3(0, 1, 4), brm::v3(0, 0, 1), 0.0f}}};

		auto path = [](const char* name, const char* parent, float z) {
			brm::Path p;
			p.name = name;
			p.parent = parent;
			p.vertices = {{brm::v3(0, 0, z + 10), 1.0f, {}}, {brm::v3(0, 0, z), 1.0f, {}}};
			return p;
		};
		m.paths = {path("$dock-cargo", "body", 5), path("$dock-service", "", -5), path("$lone", "", 0),
			path("$gunpath", "turret", 1)};
		m.paths[3].vertices[0].turrets = {4};

		brm::Dock cargo;
		cargo.props = "$name=Cargo Port\n$parent_submodel=body\n";
		cargo.paths = {0};
		cargo.slots = {{brm::v3(-1, 0, 5), brm::v3(0, 0, 1)}, {brm::v3(1, 0, 5), brm::v3(0, 0, 1)}};
		brm::Dock service;
		service.props = "$name=Service Port\n";
		service.paths = {1};
		service.slots = {{brm::v3(0, -1, -5), brm::v3(0, -1, 0)}, {brm::v3(0, -1, -4), brm::v3(0, -1, 0)}};
		m.docks = {cargo, service};
		return m;
	}
};

} // namespace test
